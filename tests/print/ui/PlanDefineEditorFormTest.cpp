// The sheet editor window: its controls edit the sheet, its outputs write files, Stop leaves no file, and
// the printer setup keeps its printer's settings.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "print/ui/PlanSheetForms.h"
#include "render/PrimCollection.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

class TScriptedSheetUi : public ulitsa::testing::TScriptedEditorUi<IPlanDefineEditorUi> {
 public:
  void EditSheet(TPlanDefineEditorModel&) override {}
};

class PlanDefineEditorFormTest : public ::testing::Test {
 protected:
  PlanDefineEditorFormTest() : Street(&Batches) {
    ulitsa::testing::Make<TRoadWayItem>(Street, {{30, 50, 0}, {80, 50, 0}, {80, 60, 0}, {30, 60, 0}});
    Sheet = ulitsa::testing::Make<TPlanDefineItem>(Street, {{0, 0, 0}, {10, 0, 0}});
    Sheet->InitNew();
    Sheet->DPI = 100;
    Dir = fs::temp_directory_path() / ("ulitsa-sheet-form-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  ~PlanDefineEditorFormTest() override { fs::remove_all(Dir); }
  TDxBatchFactory Batches;
  TStreetStructure Street;
  TPlanDefineItem* Sheet = nullptr;
  TScriptedSheetUi Ui;
  fs::path Dir;
};

}  // namespace

TEST_F(PlanDefineEditorFormTest, ControlsShowAndEditTheSheet) {
  TPlanDefineEditorModel model(*Sheet, {Sheet}, Ui);
  TPlanDefineEditorForm form(model, Ui);
  EXPECT_EQ(form.windowTitle().toStdString(), Sheet->SheetName());
  EXPECT_EQ(form.HEdit->value(), 297);
  EXPECT_EQ(form.ScaleBox->currentText(), "500");
  EXPECT_EQ(form.DPIBox->currentText(), "100");
  EXPECT_FALSE(form.KillStampSB[0]->isEnabled());
  form.HEdit->setValue(420);
  form.ITopEdit->setValue(15);
  emit form.ScaleBox->textActivated("1000");
  emit form.DPIBox->textActivated("180");
  EXPECT_EQ(Sheet->FormatHeight, 420);
  EXPECT_EQ(Sheet->IndentTop, 15);
  EXPECT_DOUBLE_EQ(Sheet->Scale, 0.001);
  EXPECT_EQ(Sheet->DPI, 180);
  Sheet->CreateStamp(TStampCorner::BottomRight);
  form.KillStampSB[0]->click();  // no stamp there: nothing happens
  form.HEdit->setValue(297);     // refills the form
  EXPECT_TRUE(form.KillStampSB[3]->isEnabled());
  form.KillStampSB[3]->click();
  EXPECT_EQ(Sheet->Stamp(TStampCorner::BottomRight), nullptr);
}

TEST_F(PlanDefineEditorFormTest, OutputsWriteTheirFilesAndStopLeavesNone) {
  TPlanDefineEditorModel model(*Sheet, {Sheet}, Ui);
  TPlanDefineEditorForm form(model, Ui);
  form.WritePdf((Dir / "a.pdf").string());
  form.WriteBitmap((Dir / "a.png").string());
  form.WritePacked((Dir / "a.PdrPrint").string());
  for (const char* f : {"a.pdf", "a.png", "a.PdrPrint"}) EXPECT_TRUE(fs::exists(Dir / f)) << f;
  EXPECT_FALSE(form.Running());
  for (const char* f : {"b.png", "b.PdrPrint", "b.pdf"}) {
    SCOPED_TRACE(f);
    QTimer::singleShot(0, form.StopSB, [&] { form.StopSB->click(); });
    const std::string path = (Dir / f).string();
    if (fs::path(f).extension() == ".png") form.WriteBitmap(path);
    if (fs::path(f).extension() == ".PdrPrint") form.WritePacked(path);
    if (fs::path(f).extension() == ".pdf") form.WritePdf(path);
    EXPECT_FALSE(fs::exists(Dir / f));
    EXPECT_TRUE(form.OkSB->isEnabled());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 3);
}

// Printing places the printable area at the sheet's indents on the sheet's paper: a printer writing PDF,
// rasterised by poppler at 300 dpi, shows the frame's band (a sheet pixel inside the frame, 0.3 mm wide:
// from 20.1 mm = 237 px across and 10.1 mm = 119 px down at 100 dpi) within 2 px, what the printer's own
// page geometry in whole points leaves.
TEST_F(PlanDefineEditorFormTest, PrintingPutsTheFrameAtTheIndents) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((Dir / "p.pdf").string()));
  SetSheetPaper(printer, Sheet->FormatHeight, Sheet->FormatWidth);
  PrintSheet(*Sheet, printer, true);
  const std::string cmd = "cd '" + Dir.string() + "' && pdftoppm -r 300 -png -singlefile p.pdf page";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const QImage page(QString::fromStdString((Dir / "page.png").string()));
  ASSERT_NEAR(page.width(), 2480, 1);
  auto inked = [&](int x, int y) { return QColor(page.pixel(x, y)).lightness() < 128; };
  int left = 0;
  while (left < page.width() && !inked(left, 1500)) ++left;
  int top = 0;
  while (top < page.height() && !inked(1200, top)) ++top;
  EXPECT_NEAR(left, 237, 2);
  EXPECT_NEAR(top, 119, 2);
}
