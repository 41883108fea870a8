#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "gui/DialogTestSupport.h"
#include "model/StreetStructure.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"
#include "session/ui/GroupsEditorForm.h"
#include "session/ui/OptionsForms.h"

using namespace ulitsa;
using namespace ulitsa::testing;

TEST(MiscOptionsDialog, ShowsAndSetsEachOption) {
  TScopedSettingsStore scope;
  RegWriteBool("PointsEditorModule", "AllowSuperConnect", false);
  TFakeOptionsHost host;
  host.Minutes = 15;
  TMiscOptionsForm form(host);
  EXPECT_EQ(form.windowTitle(), "Настройки разные");
  EXPECT_EQ(form.AutoSaveSpinEdit->value(), 15);
  EXPECT_EQ(form.AutoSaveSpinEdit->minimum(), 1);
  EXPECT_EQ(form.AutoSaveSpinEdit->maximum(), 60);
  EXPECT_FALSE(form.SelectedPolygonHatchBox->isChecked());
  EXPECT_EQ(host.Refreshes, 0);

  form.SelectedPolygonHatchBox->click();
  EXPECT_TRUE(host.Hatch);
  EXPECT_EQ(host.Refreshes, 1);
  form.AutoSaveSpinEdit->setValue(30);
  EXPECT_EQ(host.Minutes, 30);
  form.FVideoReadOnlyCB->click();
  EXPECT_TRUE(RegReadBool("MainForm", "FVideoReadOnly", false));
  form.SuperConnectRB->click();
  EXPECT_TRUE(RegReadBool("PointsEditorModule", "AllowSuperConnect", false));
  EXPECT_TRUE(form.SuperConnectRB_Temp->isChecked());
  EXPECT_TRUE(host.Session);
  form.SuperConnectRB_Temp->click();
  EXPECT_FALSE(host.Session);
  EXPECT_TRUE(RegReadBool("PointsEditorModule", "AllowSuperConnect", false));
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

namespace {

class DrawOptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Street.DrawOptions = {"RazmerRound=0.123456789", "StopsYellow=1", "ZnakScale=80"};
    LoadStreet(Street, Street.SaveToBytes());
    File = Street.SaveToBytes();
  }
  TStreetStructure Street;
  std::vector<uint8_t> File;
  int Refreshes = 0;
};

}  // namespace

TEST_F(DrawOptionsDialog, ControlsShowTheStreetAndOkOnNothingEditedKeepsTheFile) {
  TMiscDrawOptionsForm form(Street, [&] { ++Refreshes; });
  EXPECT_TRUE(form.NoEdgesRB->isChecked());
  EXPECT_TRUE(form.StopsYellowSolidRB->isChecked());
  EXPECT_TRUE(form.RWGrayRB->isChecked());
  EXPECT_TRUE(form.ZnakTxtLabelsCB->isChecked());  // a missing "ZnakTxtLabels" shows checked
  EXPECT_EQ(form.ZnakScaleEdit->text(), "80");
  EXPECT_EQ(form.RazmerScaleEdit->text(), "100");
  EXPECT_EQ(form.RazmerRoundEdit->text(), "0.123456789");
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Refreshes, 0);
  EXPECT_EQ(Street.SaveToBytes(), File);
}

TEST_F(DrawOptionsDialog, EditsChangeTheStreetLiveAndCancelPutsEverythingBack) {
  TMiscDrawOptionsForm form(Street, [&] { ++Refreshes; });
  form.SetColorPicker([](QWidget*, const QColor& c) -> std::optional<QColor> {
    EXPECT_EQ(c, QColor(0, 0, 0));
    return QColor(255, 128, 0);
  });
  form.UpdateAllEdgesRB->click();
  EXPECT_EQ(Street.GetOptionText("UpdateAllEdges"), "1");
  EXPECT_EQ(Street.GetOptionText("UpdateDiffTagEdges"), "0");
  EXPECT_EQ(Street.GetOptionText("RWWhite"), "0");
  EXPECT_EQ(Street.GetOptionText("ZnakTxtLabels"), "1");

  form.RazmerScaleEdit->selectAll();
  TypeText(form.RazmerScaleEdit, "250");
  EXPECT_EQ(Street.RazmerScale(), 2.5f);
  form.RazmerRoundEdit->selectAll();
  TypeText(form.RazmerRoundEdit, "0.5");
  EXPECT_EQ(Street.RazmerRound(), 0.5);
  form.RazmerColorShape->click();
  EXPECT_EQ(static_cast<uint32_t>(Street.RazmerColor()), 0xFFFF8000u);
  form.ZnakScaleEdit->selectAll();
  TypeText(form.ZnakScaleEdit, "5x");  // a letter is no part of a number: the last good text stays
  EXPECT_EQ(Street.GetOptionText("ZnakScale"), "5");
  EXPECT_GT(Refreshes, 5);
  EXPECT_TRUE(Street.Modified);

  form.CancelButton->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(Street.SaveToBytes(), File);
  EXPECT_EQ(Street.RazmerScale(), 1);
  EXPECT_EQ(Street.RazmerRound(), 0.123456789);
  EXPECT_EQ(Street.RazmerColor(), 0);
  EXPECT_FALSE(Street.Modified);
}

TEST_F(DrawOptionsDialog, ClosingTheWindowIsCancel) {
  auto form = std::make_unique<TMiscDrawOptionsForm>(Street, [&] { ++Refreshes; });
  form->show();
  form->RWWhiteRB->click();
  EXPECT_EQ(Street.GetOptionText("RWWhite"), "1");
  PressKey(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Street.SaveToBytes(), File);
}

TEST(PassportDataDialog, OkWritesTheFieldsAndCancelNothing) {
  TStreetStructure street;
  street.StreetName = "Ленина";
  street.DrawOptions = {"CodeBTI=77"};
  {
    TMiscValuesForm form(street);
    EXPECT_EQ(form.windowTitle(), "Данные для паспорта");
    ASSERT_EQ(form.Edits.size(), 9u);
    EXPECT_EQ(form.Edits[0]->text(), "Ленина");
    EXPECT_EQ(form.Edits[4]->text(), "77");
    form.Edits[0]->setText("Мира");
    form.CancelButton->click();
  }
  EXPECT_EQ(street.StreetName, "Ленина");
  EXPECT_FALSE(street.Modified);

  TMiscValuesForm form(street);
  form.Edits[0]->setText("Мира");
  form.Edits[6]->setText("Б");
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(street.StreetName, "Мира");
  EXPECT_EQ(street.GetOptionText("CategoryVN"), "Б");
  EXPECT_EQ(street.DrawOptions, (std::vector<std::string>{"CodeBTI=77", "CategoryVN=Б"}));
  EXPECT_TRUE(street.Modified);
}

TEST(InfoCellsDialog, ChoosingACategoryListsItsCellsAndChecksStoreVisibility) {
  TScopedSettingsStore scope;
  RegWriteBool(InfoCellSection("TInfoStringAction", "План", "Угол"), "Visible", false);
  TFakeInfoCells cells;
  cells.Cells = {{"TInfoStringAction", "План", "Масштаб", true},
                 {"TInfoStringAction", "Остановка", "Название", true},
                 {"TInfoStringAction", "План", "Угол", true}};
  TInfoActionStateForm form(cells);
  EXPECT_EQ(form.windowTitle(), "Строка состояния");
  ASSERT_EQ(form.CategoriesList->count(), 2);
  EXPECT_EQ(form.CellsList->count(), 0);
  form.CategoriesList->setCurrentRow(0);
  ASSERT_EQ(form.CellsList->count(), 2);
  EXPECT_EQ(form.CellsList->item(1)->text(), "Угол");
  EXPECT_EQ(form.CellsList->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.CellsList->item(1)->checkState(), Qt::Unchecked);

  form.CellsList->item(1)->setCheckState(Qt::Checked);
  form.CellsList->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(cells.Cells[2].Visible);
  EXPECT_FALSE(cells.Cells[0].Visible);
  EXPECT_TRUE(RegReadBool(InfoCellSection("TInfoStringAction", "План", "Угол"), "Visible", false));
  EXPECT_FALSE(RegReadBool(InfoCellSection("TInfoStringAction", "План", "Масштаб"), "Visible", true));

  form.CategoriesList->setCurrentRow(1);
  ASSERT_EQ(form.CellsList->count(), 1);
  EXPECT_EQ(form.CellsList->item(0)->text(), "Название");
  EXPECT_TRUE(cells.Cells[1].Visible);  // listing changes nothing
}

TEST(GroupsDialog, MenuCommandsAskForNamesAndOkWritesTheTable) {
  TScopedSettingsStore scope;
  TStreetStructure street;
  street.GroupTable = {"Деревья=ON", "Люки=OFF"};
  TAbstractItem* hatch = street.ItemList(TKind::Kolod).AddNew();
  hatch->SetGroupName("Люки");
  int refreshes = 0;
  TScriptedInputDialogs ui;
  TGroupsEditorForm form(
      street, [&] { ++refreshes; }, &ui);
  EXPECT_EQ(form.windowTitle(), "Группы");
  ASSERT_EQ(form.GroupsList->count(), 2);
  EXPECT_EQ(form.GroupsList->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.GroupsList->item(1)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(form.DeleteAction->isEnabled());  // nothing selected
  EXPECT_FALSE(form.RenameAction->isEnabled());

  ui.Answers = {"Деревья", "Кусты"};
  form.AddAction->trigger();  // a duplicate: the message, nothing added
  EXPECT_EQ(ui.Messages, std::vector<std::string>{"Группа \"Деревья\"уже существует."});
  EXPECT_EQ(form.GroupsList->count(), 2);
  form.AddAction->trigger();
  ASSERT_EQ(form.GroupsList->count(), 3);
  EXPECT_EQ(form.GroupsList->item(2)->text(), "Кусты");
  EXPECT_EQ(form.GroupsList->item(2)->checkState(), Qt::Checked);

  form.GroupsList->setCurrentRow(1);
  EXPECT_TRUE(form.RenameAction->isEnabled());
  ui.Answers = {"Колодцы"};
  form.RenameAction->trigger();
  EXPECT_EQ(ui.Shown.back(), "Люки");
  EXPECT_EQ(form.GroupsList->item(1)->text(), "Колодцы");
  EXPECT_EQ(hatch->GroupName(), "Колодцы");  // at once, before OK
  EXPECT_EQ(refreshes, 1);

  form.GroupsList->item(1)->setCheckState(Qt::Checked);
  form.GroupsList->setCurrentRow(0);
  form.DeleteAction->trigger();
  ASSERT_EQ(form.GroupsList->count(), 2);
  EXPECT_FALSE(hatch->Active);
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(street.GroupTable, (std::vector<std::string>{"Колодцы=ON", "Кусты=ON"}));
  EXPECT_TRUE(hatch->Active);
}

TEST(GroupsDialog, ClosingWithoutOkKeepsTheTableButRenamesStay) {
  TScopedSettingsStore scope;
  TStreetStructure street;
  street.GroupTable = {"Деревья=ON", "Люки=OFF"};
  TScriptedInputDialogs ui;
  {
    TGroupsEditorForm form(street, nullptr, &ui);
    form.GroupsList->item(0)->setCheckState(Qt::Unchecked);
    form.GroupsList->setCurrentRow(0);
    ui.Answers = {"Клены"};
    form.RenameAction->trigger();
    form.move(70, 80);
    form.reject();
  }
  EXPECT_EQ(street.GroupTable, (std::vector<std::string>{"Клены=ON", "Люки=OFF"}));
  EXPECT_TRUE(RegSectionExists("GroupsEditorForm\\Pos"));
}
