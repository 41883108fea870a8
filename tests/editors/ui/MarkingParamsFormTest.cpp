/*
 * Drives the dialog for the road marking parameters. The dialog works on a copy of the street's
 * table: selecting a name fills the edits, typing changes the copy, and only Ok hands the table
 * and the options of the other page to the street. The tests compare saved street bytes to show
 * that nothing leaks out earlier. The picture and template windows are replaced by pickers that
 * return fixed paths, so no file window opens.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "editors/ui/MarkingParamsForm.h"
#include "gui/DialogTestSupport.h"
#include "items/MarkingItems.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

const std::string kDataRoot = std::string(ULITSA_SOURCE_DIR) + "/data";

// Builds a table entry in which only the name and the period vary; the other values are shared,
// and the tests check how they are formatted, such as 0.05 shown as "0.050".
TLnParam Entry(const std::string& name, float period) {
  TLnParam p;
  p.SetName(name);
  p.SetTextureFile("Razm_Solid.bmp");
  p.SetPeriod(period);
  p.SetDisp1(0.05f);
  p.SetDisp2(-0.05f);
  p.SetSqCoeff(1);
  return p;
}

// Sets up two entries and a line that uses the second one. ULITSA_DATA has to be set before a form
// is made, as the preview pictures are looked up in the data folder.
class MarkingParamsFormTest : public ::testing::Test {
 protected:
  MarkingParamsFormTest() {
    setenv("ULITSA_DATA", kDataRoot.c_str(), 1);
    SetParamTable(Street, {Entry("1.1", 3), Entry("1.5", 12)});
    auto* line = static_cast<TLineRazmetItem*>(Street.ItemList(TLineRazmetItem::kTag).AddNew());
    line->Points.InsertNewPoint(0, {0, 0, 0});
    line->Points.InsertNewPoint(1, {10, 0, 0});
    line->SetGostName("1.5");
    // The street is saved and loaded once before the reference bytes are taken, so the later
    // comparisons start from a street in its loaded state.
    LoadStreet(Street, Street.SaveToBytes());
    Before = Street.SaveToBytes();
  }
  ~MarkingParamsFormTest() override { unsetenv("ULITSA_DATA"); }
  // Replaces the text of an edit as typing does.
  static void Retype(QLineEdit* e, const QString& text) {
    // With the whole text selected, del() removes it all, and the new text is then typed key by
    // key so that the form sees real edits.
    e->selectAll();
    e->del();
    TypeText(e, text);
  }

  TScopedSettingsStore Settings;
  TStreetStructure Street;
  std::vector<uint8_t> Before;
};

}  // namespace

// Edits the second entry, leaves it, comes back, and finally presses Ok, checking at each stage
// which of the two tables has changed.
TEST_F(MarkingParamsFormTest, EditsGoToTheCopyAndOkGivesItToTheStreet) {
  TMarkingParamsForm form(Street);
  EXPECT_EQ(form.windowTitle(), "Параметры разметки");
  ASSERT_EQ(form.NamesList->count(), 2);
  EXPECT_EQ(form.NamesList->item(1)->text(), "1.5");
  EXPECT_EQ(form.NamesList->currentRow(), 0);
  EXPECT_EQ(form.PeriodEdit->text(), "3.0");
  EXPECT_EQ(form.Disp1Edit->text(), "0.050");
  EXPECT_EQ(form.SqCoeffEdit->text(), "1.0000");
  EXPECT_FALSE(form.TexturePreview->pixmap().isNull());

  form.NamesList->setCurrentRow(1);
  EXPECT_EQ(form.PeriodEdit->text(), "12.0");
  Retype(form.PeriodEdit, "4");
  // Text that is not a number stays in the edit but does not reach the entry, so the coefficient
  // is still 1.
  Retype(form.SqCoeffEdit, "x");
  Retype(form.DescriptionEdit, "Прерывистая");
  form.FlagBoxes[TMarkingParamsModel::Yellow]->click();
  const TLnParam& edited = form.Model().Table()[1];
  EXPECT_EQ(edited.Period(), 4.0f);
  EXPECT_EQ(edited.SqCoeff(), 1.0f) << "not a number: the entry keeps its value";
  EXPECT_EQ(edited.Description(), "Прерывистая");
  EXPECT_TRUE(edited.Yellow());
  EXPECT_EQ(Street.SaveToBytes(), Before) << "only the copy changed";

  // With no row selected the edits are emptied and disabled. This emptying must not be taken for
  // typing, or it would wipe the entry; the return to row 1 checks that.
  form.NamesList->setCurrentRow(-1);
  EXPECT_FALSE(form.ParamsBox->isEnabled());
  EXPECT_EQ(form.PeriodEdit->text(), "");
  form.NamesList->setCurrentRow(1);
  EXPECT_EQ(form.PeriodEdit->text(), "4.0") << "the copy kept the edit";

  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(ParamTable(Street).size(), 2u);
  EXPECT_EQ(ParamTable(Street)[1].Period(), 4.0f);
  EXPECT_TRUE(ParamTable(Street)[1].Yellow());
  EXPECT_TRUE(Street.Modified);
}

// The arrow and plastic options follow the same rule as the table: they wait for Ok. The second
// form on the same street shows that the options can be accepted alone.
TEST_F(MarkingParamsFormTest, CancelLeavesTheStreetAsItWasOtherPageIncluded) {
  {
    TMarkingParamsForm form(Street);
    EXPECT_TRUE(form.SmallArrowsRB->isChecked());
    form.NamesList->setCurrentRow(1);
    Retype(form.PeriodEdit, "4");
    form.BigArrowsRB->click();
    form.ZebraPlasticCB->click();
    form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(Street.SaveToBytes(), Before);
  EXPECT_FALSE(Street.Modified);

  TMarkingParamsForm form(Street);
  form.BigArrowsRB->click();
  form.IslandPlasticCB->click();
  form.OkButton->click();
  EXPECT_EQ(Street.ArrowBig, 1);
  EXPECT_EQ(Street.IslandPlastic, 1);
  EXPECT_EQ(Street.ZebraPlastic, 0);
  // The 4 typed into the cancelled form is gone, and the new form started from the street's own
  // 12.
  EXPECT_EQ(ParamTable(Street)[1].Period(), 12.0f);
}

// Only the file name of the chosen picture is stored, whatever folder it came from. The tooltip
// tells which file the preview really shows.
TEST_F(MarkingParamsFormTest, PictureDialogKeepsTheFileNameAndThePreviewFallsBack) {
  TMarkingParamsForm form(Street);
  QString initial;
  form.PictureDialog.SetPicker([&](QWidget*, const QString&, const QString& start, const QString& filter) {
    initial = start;
    EXPECT_EQ(filter, "Bitmaps (*.bmp)");
    return QStringList{"/elsewhere/Razm_Dash1x3.bmp"};
  });
  form.TextureButton->click();
  // The window starts at the entry's present picture inside the marking folder.
  EXPECT_EQ(initial, QString::fromStdString(TMarkingParamsModel::MarkingDirectory()) + "/Razm_Solid.bmp");
  EXPECT_EQ(form.TextureEdit->text(), "Razm_Dash1x3.bmp");
  EXPECT_EQ(form.Model().Table()[0].TextureFile(), "Razm_Dash1x3.bmp");
  EXPECT_TRUE(form.TexturePreview->toolTip().endsWith("Razm_Dash1x3.bmp"));

  // A name with no file behind it is still stored as typed; only the preview changes to
  // EmptyTex.bmp, so it is never blank.
  Retype(form.TextureEdit, "none.bmp");
  EXPECT_EQ(form.Model().Table()[0].TextureFile(), "none.bmp");
  EXPECT_TRUE(form.TexturePreview->toolTip().endsWith("EmptyTex.bmp"));
  EXPECT_FALSE(form.TexturePreview->pixmap().isNull());
}

// Saves the table as a template, opens a supplied one and then tries a missing one, with errors
// collected in a list instead of being shown.
TEST_F(MarkingParamsFormTest, TemplatesOpenAndSave) {
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa_marking_form_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TMarkingParamsForm form(Street);
  QStringList errors;
  form.ShowError = [&](const QString& text) { errors << text; };
  // The name has no extension on purpose; the form has to add .LnRazmet itself.
  const QString saved = QString::fromStdString((dir / "Копия").string());
  form.SaveTemplateDialog.SetPicker(
      [&](QWidget*, const QString&, const QString&, const QString&) { return QStringList{saved}; });
  form.SaveTemplateButton->click();
  ASSERT_TRUE(std::filesystem::exists(dir / "Копия.LnRazmet")) << "the extension is added";
  EXPECT_EQ(ReadLnRazmetFile(dir / "Копия.LnRazmet").size(), 2u);

  QString toOpen = QString::fromStdString(kDataRoot + "/DataFiles/Разметка/Default.LnRazmet");
  // The picker holds toOpen by reference, so assigning another path below changes the next answer
  // without setting a new picker.
  form.OpenTemplateDialog.SetPicker([&](QWidget*, const QString&, const QString&, const QString& filter) {
    EXPECT_EQ(filter, "*.LnRazmet (*.LnRazmet)");
    return QStringList{toOpen};
  });
  form.OpenTemplateButton->click();
  // The opened template replaces the two entries of the fixture, and the selection goes to the
  // first row.
  EXPECT_GT(form.NamesList->count(), 10);
  EXPECT_EQ(form.NamesList->currentRow(), 0);
  EXPECT_TRUE(errors.isEmpty());

  toOpen = QString::fromStdString((dir / "нет.LnRazmet").string());
  const int count = form.NamesList->count();
  form.OpenTemplateButton->click();
  // A failed open reports one error and must leave the table from the previous template in place.
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(form.NamesList->count(), count);
  std::filesystem::remove_all(dir);
}
