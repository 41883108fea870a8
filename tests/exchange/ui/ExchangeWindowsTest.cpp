#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <filesystem>

#include "base/Cp1251.h"
#include "exchange/ui/ExchangeWindows.h"
#include "items/AreaTestSupport.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "session/Settings.h"
#include "support/Files.h"

using namespace ulitsa;
using ulitsa::testing::WriteText;

namespace {

// Links to a street without a file whose commands keep their errors in `errors`.
TExchangeLinks TestLinks(std::function<TStreetStructure*()> street, std::vector<std::string>& errors) {
  TExchangeLinks links;
  links.Street = std::move(street);
  links.StreetFile = [] { return std::string(); };
  links.Command = [&errors](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  };
  links.Refresh = [] {};
  return links;
}

class ExchangeWindowsTest : public ::testing::Test {
 protected:
  ExchangeWindowsTest() {
    Dir = std::filesystem::temp_directory_path() / ("ulitsa-exchange-ui-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Links = TestLinks([this] { return &Street; }, Errors);
    Links.Refresh = [this] { ++Refreshes; };
  }
  ~ExchangeWindowsTest() override { std::filesystem::remove_all(Dir); }
  TScopedSettingsStore Settings;
  std::filesystem::path Dir;
  TStreetStructure Street;
  TExchangeLinks Links;
  std::vector<std::string> Errors;
  int Refreshes = 0;
};

// The folder's CAD files are listed (and the folder stored); a chosen file's text shows, Windows-1251 read
// as such; its whole text imports into the kind chosen, and a cut-short one shows an error and changes
// nothing.
TEST_F(ExchangeWindowsTest, TextImportListsTheFolderAndImportsTheShownText) {
  WriteText(Dir / "LI_Борт ПЧ.pll", Utf8ToCp1251("LWPolyLine\n2\n0;0;0;\n10;0;0;\n"));
  WriteText(Dir / "b.pnt", "BlockRef\n\n0\n1;1;0;\n");
  WriteText(Dir / "bad.pll", "LWPolyLine\n3\n0;0;0;\n");
  WriteText(Dir / "other.dat", "x");
  TTextImportForm form(Links);
  form.SetFolder(QString::fromStdString(Dir.string()));
  EXPECT_EQ(RegReadString(TTextImportForm::kSection, "ImportDir"), Dir.string());
  ASSERT_EQ(form.FileListBox->count(), 3);
  EXPECT_EQ(form.DirLabel->text().toStdString(), Dir.string());

  form.FileListBox->setCurrentRow(1);  // the sort puts "LI_..." after "b.pnt" and "bad.pll"
  const QString curbFile = QString::fromStdString("LI_Борт ПЧ.pll");
  form.ChooseFile(curbFile);
  EXPECT_TRUE(form.TextMemo->toPlainText().startsWith("LWPolyLine"));
  const auto lineKinds = TTextImportForm::KindsForFile(curbFile);
  EXPECT_NE(std::find(lineKinds.begin(), lineKinds.end(), TagOf(TKind::Bort)), lineKinds.end());
  EXPECT_EQ(std::find(lineKinds.begin(), lineKinds.end(), TagOf(TKind::Kolod)), lineKinds.end());
  const auto pointKinds = TTextImportForm::KindsForFile("b.PNT");
  EXPECT_NE(std::find(pointKinds.begin(), pointKinds.end(), TagOf(TKind::Kolod)), pointKinds.end());
  EXPECT_EQ(std::find(pointKinds.begin(), pointKinds.end(), TagOf(TKind::SubLayer)), pointKinds.end());

  form.ImportIntoKind(TagOf(TKind::Bort));
  EXPECT_EQ(Street.ItemList(TKind::Bort).Count(), 1);
  EXPECT_TRUE(Errors.empty());

  form.ChooseFile("bad.pll");
  form.ImportIntoKind(TagOf(TKind::Bort));
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Street.ItemList(TKind::Bort).Count(), 1);

  form.AutoImportSB->click();
  EXPECT_EQ(Street.ItemList(TKind::Bort).Count(), 2);
  EXPECT_EQ(Street.ItemList(TKind::Bort).Items(1)->GroupName(), "Line_Борт ПЧ");
  EXPECT_GT(Refreshes, 0);
}

// "Имп. текст" takes the lines selected in the text: only a selection that starts a text record, which
// becomes labels that the view is then centred on; a selection cut short is an error that adds nothing.
TEST_F(ExchangeWindowsTest, SelectedTextRecordsBecomeLabels) {
  int shown = 0;
  Links.ShowSelection = [&shown] { ++shown; };
  TTextImportForm form(Links);
  form.TextMemo->setPlainText("LWPolyLine\n2\n0;0;0;\n1;0;0;\nText\n4;5;0;\n 0\n\"ул. Мира\"\nText\n6;7;0;\n 0\n\"B\"");
  auto select = [&form](int fromLine, int lines) {
    QTextCursor c(form.TextMemo->document()->findBlockByNumber(fromLine));
    if (lines < 0)
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    else
      c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines);
    form.TextMemo->setTextCursor(c);
  };
  select(0, 4);
  EXPECT_FALSE(form.CanImportSelectedText());
  form.ImportSelectedText();
  EXPECT_EQ(Street.ItemList(TKind::TextLabel).Count(), 0);

  select(4, 6);  // the first record and half of the second
  ASSERT_TRUE(form.CanImportSelectedText());
  form.ImportSelectedText();
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Street.ItemList(TKind::TextLabel).Count(), 0);

  select(4, -1);  // both records, to the end of the text
  form.ImportSelectedText();
  const TItemList& labels = Street.ItemList(TKind::TextLabel);
  ASSERT_EQ(labels.Count(), 2);
  EXPECT_EQ(static_cast<TTextLabelItem*>(labels.Items(0))->Text, "ул. Мира");
  EXPECT_EQ(labels.Items(1)->Points.GetPoint(0).Y, 7);
  EXPECT_EQ(Street.Selection.Count(), 2);
  EXPECT_EQ(shown, 1);
}

// The window on a host: typed points preview the street transformed, the item control is off while it
// lives; equal source points are refused; "Ok" applies; closing puts the drawing back.
class TransformWindowTest : public ulitsa::testing::TEditorTest {
 protected:
  TransformWindowTest() {
    Links = TestLinks([this] { return Street; }, Errors);
    Links.SetItemsEnabled = [this](bool on) { ItemsOn = on; };
  }
  TExchangeLinks Links;
  std::vector<std::string> Errors;
  bool ItemsOn = true;
};

TEST_F(TransformWindowTest, TypedPointsPreviewAndApply) {
  auto* curb = dynamic_cast<TBortItem*>(Street->ItemList(TKind::Bort).AddNew());
  curb->Points.InsertNewPoint(0, {0, 0, 0});
  curb->Points.InsertNewPoint(1, {10, 0, 0});
  auto form = std::make_unique<TStreetTransformForm>(Host, Links);
  EXPECT_FALSE(ItemsOn);
  TStreetTransform t;
  t.Points[0] = {true, {0, 0, 0}, {5, 5, 0}};
  t.Points[1] = {true, {0, 0, 0}, {9, 9, 0}};
  form->SetTransform(t);
  form->Apply();  // refused: the two source points are the same
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(curb->Points.GetPoint(1).X, 10);

  form->Fields[1][0]->setValue(10);  // typed: point 2 from (10, 0) to (9, 9)
  form->Fields[1][2]->setValue(25);
  form->Fields[1][3]->setValue(5);
  EXPECT_FALSE(Street->Matrix.IsIdentity());
  EXPECT_EQ(form->ParamsText(), "Параметры преобразования:\nСдвиг X: 5\nСдвиг Y: 5\nПоворот: 0\nМасштаб: 2");
  form->MovPointsSB->click();
  EXPECT_EQ(Host.ActiveMode(), &form->Tool().MovRefPointsMode);
  form->OkSB->click();
  EXPECT_NEAR(curb->Points.GetPoint(1).X, 25, 1e-9);
  EXPECT_NEAR(curb->Points.GetPoint(1).Y, 5, 1e-9);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  form.reset();
  EXPECT_TRUE(ItemsOn);
  EXPECT_TRUE(Street->Matrix.IsIdentity());
  EXPECT_EQ(Host.ActiveMode(), nullptr);
}

}  // namespace
