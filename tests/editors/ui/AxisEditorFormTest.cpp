/*
 * Drives the axis dialog through its real controls and compares the result with the axis and the
 * saved street. Edits reach the axis as soon as a control changes; Ok keeps them and may copy them
 * to the other selected axes, while Cancel or Escape restores the street to its earlier bytes.
 * Further tests cover the text form of the custom colours, the registration of the road modules on
 * a plan host, and the message boxes and popup menu, which are answered from callbacks set up
 * before the blocking call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "editors/AxisEditorDialog.h"
#include "editors/AxisEditorTestSupport.h"
#include "editors/ui/AxisEditorForm.h"
#include "editors/ui/QtColorChooser.h"
#include "editors/ui/RoadObjectEditors.h"
#include "gui/DialogTestSupport.h"
#include "plan/PlanTestSupport.h"
#include "session/Settings.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Axis A gets values that differ from a plain axis and B gets a left name of its own, so both
// showing and copying the settings can be told from defaults.
class AxisEditorFormTest : public ::testing::Test {
 protected:
  AxisEditorFormTest() {
    A = AddAxis(Street, "A", {{0, 0, 0}, {100, 0, 0}});
    B = AddAxis(Street, "B", {{0, 5, 0}, {100, 5, 0}});
    A->ShortMarks = true;
    A->SetMarkStep(10);
    A->TechFlags = "PasspSq";
    A->SetCenterName("середина");
    A->Color = MakeColor(10, 20, 30, 255);
    B->SetLeftName("Левая");
    // Building the axes may have marked the street as changed. The flag is cleared so that the
    // Cancel test can check that it stays false.
    Street.Modified = false;
  }

  TScopedSettingsStore Settings;
  TStreetStructure Street;
  TAxisItem *A = nullptr, *B = nullptr;
  TScriptedAxisUi Ui;
};

// Edits every kind of control and reads the values straight from the axis, then once more from a
// saved and reloaded street.
TEST_F(AxisEditorFormTest, ControlsShowTheAxisAndEditItAtOnce) {
  int redraws = 0;
  // With A as the only target there is nothing to copy to, so Ok later asks no question. The
  // callback counts the redraws that live edits request.
  TAxisEditorModel model(*A, {A}, [&] { ++redraws; });
  TAxisEditorForm form(model, Ui);
  form.show();
  EXPECT_FALSE(form.MainCB->isChecked());
  EXPECT_FALSE(form.MarksCB->isChecked());
  EXPECT_TRUE(form.ShortMarksCB->isChecked());
  EXPECT_EQ(form.StepBox->currentText(), "10");
  EXPECT_EQ(form.WidthBox->currentText(), "50");
  EXPECT_EQ(form.StepBox->count(), 3);
  EXPECT_EQ(form.WidthBox->itemText(1), "25");
  EXPECT_EQ(form.TechEdit->text(), "PasspSq");
  // A side name that was never set leaves the edit empty and shows the default only as a
  // placeholder, so the default is not mistaken for stored text.
  EXPECT_EQ(form.LeftEdit->text(), "");
  EXPECT_EQ(form.LeftEdit->placeholderText(), "нечет.");
  EXPECT_EQ(form.CenterEdit->text(), "середина");

  form.MainCB->click();
  EXPECT_EQ(Street.MainAxis(), A);
  form.MarksCB->click();
  form.ContourCB->click();
  form.ShortMarksCB->click();
  form.StepBox->setEditText("100");
  form.WidthBox->setEditText("шир");  // not a number: ignored
  form.WidthBox->setEditText("12.5");
  TypeText(form.LeftEdit, "L");
  form.RightEdit->setFocus();
  TypeText(form.RightEdit, "R");
  // TypeText adds to what is there, so the old "PasspSq" has to be cleared first.
  form.TechEdit->clear();
  TypeText(form.TechEdit, "x");

  // The colour window receives the custom colour list from the settings, and the list is written
  // back once it closes. The button then shows the chosen colour in hex: 250, 128, 0 becomes
  // fa8000.
  Ui.ColorAnswer = UiRgb(250, 128, 0);
  RegWriteString("CustomColors", "List", "ColorA=00FF00");
  form.ColorButton->click();
  EXPECT_EQ(Ui.ColorsSeen, "ColorA=00FF00");
  EXPECT_EQ(RegReadString("CustomColors", "List"), "ColorA=FFFFFF");  // as the dialog left them
  EXPECT_TRUE(form.ColorButton->styleSheet().contains("#fa8000"));

  EXPECT_TRUE(A->DrawMarks);
  EXPECT_TRUE(A->DrawContour);
  EXPECT_FALSE(A->ShortMarks);
  EXPECT_EQ(A->MarkStep(), 100.0f);
  EXPECT_EQ(A->MarkWidth, 12.5f);
  EXPECT_EQ(A->LeftName(), "L");
  EXPECT_EQ(A->RightName(), "R");
  EXPECT_EQ(A->TechFlags, "x");
  EXPECT_EQ(A->Color, MakeColor(250, 128, 0, 255));
  EXPECT_GT(redraws, 0);

  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(model.Closed());
  EXPECT_TRUE(Ui.Questions.empty());
  // What the dialog left is what the street file keeps.
  TStreetStructure copy;
  LoadStreet(copy, Street.SaveToBytes());
  const TAxisItem* read = AsAxis(copy.MainAxis());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->MarkStep(), 100.0f);
  EXPECT_EQ(read->StoredRightName(), "R");
  EXPECT_EQ(read->Color, MakeColor(250, 128, 0, 255));
}

// Compares whole saved streets, so any field that was not put back would show, even one that has
// no control in the dialog.
TEST_F(AxisEditorFormTest, CancelAndEscapeLeaveTheStreetAsItWas) {
  const std::vector<uint8_t> before = Street.SaveToBytes();
  // Both ways out must behave alike. Each pass starts from the street the previous one restored,
  // so an incomplete restore would also spoil the second pass.
  for (bool escape : {false, true}) {
    TAxisEditorModel model(*A, {A});
    TAxisEditorForm form(model, Ui);
    form.show();
    form.MainCB->click();
    TypeText(form.LeftEdit, "Z");
    form.StepBox->setEditText("77");
    if (escape)
      PressKey(&form, Qt::Key_Escape);
    else
      form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Street.SaveToBytes(), before) << escape;
    // The street had no main axis at first, so undoing the click on MainCB means going back to
    // none.
    EXPECT_EQ(Street.MainAxis(), nullptr);
    EXPECT_FALSE(Street.Modified);
  }
}

TEST_F(AxisEditorFormTest, EnterActsAsOk) {
  TAxisEditorModel model(*A, {A});
  TAxisEditorForm form(model, Ui);
  form.show();
  // The key goes to the edit inside the combo box, where Return could be used up by the box
  // itself. It still has to reach the dialog as Ok.
  form.StepBox->lineEdit()->setFocus();
  form.StepBox->setEditText("20");
  PressKey(form.StepBox->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(A->MarkStep(), 20.0f);
}

// With two axes selected, Ok asks whether to copy. Cancel returns to the open dialog, Yes copies
// all settings, and No closes it with the change on the first axis only.
TEST_F(AxisEditorFormTest, OkOnSeveralAxesCopiesOnYesOnlyAndCancelKeepsTheDialog) {
  TAxisEditorModel model(*A, {A, B});
  TAxisEditorForm form(model, Ui);
  form.show();
  form.MarksCB->click();
  // The live edit is already on A at this point; Cancel only stops the closing and the copying, so
  // B must still be without marks.
  Ui.ThreeWayAnswers = {TYesNoCancel::Cancel};
  form.OkButton->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(model.Closed());
  EXPECT_FALSE(B->DrawMarks);

  Ui.ThreeWayAnswers = {TYesNoCancel::Yes};
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Two presses of Ok gave two questions: the cancelled one is asked again, not remembered.
  EXPECT_EQ(Ui.Questions, (std::vector<std::string>(2, "Установить для остальных выбранных ?")));
  EXPECT_TRUE(B->DrawMarks);
  // The step was not touched in the dialog and is copied all the same, and B's own left name gives
  // way to A's empty one. The comment stays, as it is not among the copied settings.
  EXPECT_EQ(B->MarkStep(), 10.0f);
  EXPECT_EQ(B->CenterName(), "середина");
  EXPECT_EQ(B->StoredLeftName(), "");  // A's settings exactly
  EXPECT_EQ(B->Comment(), "B");

  // After the copy both axes have ShortMarks set. Clearing it on A and answering No must leave B's
  // value true.
  TAxisEditorModel again(*A, {A, B});
  TAxisEditorForm second(again, Ui);
  second.show();
  second.ShortMarksCB->click();
  Ui.ThreeWayAnswers = {TYesNoCancel::No};
  second.OkButton->click();
  EXPECT_EQ(second.result(), QDialog::Accepted);
  EXPECT_FALSE(A->ShortMarks);
  EXPECT_TRUE(B->ShortMarks);  // not copied
}

TEST(CustomColorsText, ReadsItsLinesAndWritesAllSixteen) {
  // Qt keeps its custom colours per process, not per dialog. White in all sixteen slots first
  // makes any slot the text leaves alone easy to recognise.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
  // The text mixes good lines with ones to skip: no '=' sign, no hex number, and letter Q, one
  // past the sixteenth slot P. None of them may stop the lines after it from being read.
  LoadCustomColors("ColorA=0000FF\r\nColorB=FFFFFFFF\r\nbad line\r\nColorC=zz\r\nColorQ=123456\r\nColorP=FF8000");
  // Red is in the low byte: 0000FF gives red 255. FF8000 splits into blue FF, green 80 and red 00,
  // that is QColor(0, 128, 255).
  EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));  // blue in the high byte
  EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::white));  // not set: left as it was
  EXPECT_EQ(QColorDialog::customColor(2), QColor(Qt::white));
  EXPECT_EQ(QColorDialog::customColor(15), QColor(0, 128, 255));
  const std::string saved = SavedCustomColors();
  EXPECT_EQ(saved.substr(0, 15), "ColorA=0000FF\r\n");
  EXPECT_NE(saved.find("ColorP=FF8000\r\n"), std::string::npos);
  // Unset slots are written too, so there is one line for each of the sixteen.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 16);
  // Other colours are put in before reading back; without this the old values would still be there
  // and the comparison would prove nothing.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::black);
  LoadCustomColors(saved);
  EXPECT_EQ(SavedCustomColors(), saved);
}

// ---- the program's windows behind the editors ----

class RoadObjectEditorsTest : public PlanHostFixture {
 protected:
  TStreetStructure& Street() { return Holder.CurrentStreet(); }
};

// Checks that the modules exist on the host just as long as the registering object does, and that
// the axis command opens the real dialog with the window object passed in the services.
TEST_F(RoadObjectEditorsTest, RegisteringPutsTheModulesOnTheHostWithTheServicesWindows) {
  auto has = [&](const std::string& name) {
    for (const TContextModuleClass& c : Host.RegisteredContextModules())
      if (c.Name == name) return true;
    return false;
  };
  TQtRoadEditorsUi ui(nullptr);
  TEditorServices services;
  services.AxisEditor = &ui;
  services.BortEditor = &ui;
  services.MarkingEditor = &ui;
  TAxisItem* axis = AddAxis(Street(), "Ось 1", {{0, 0, 0}, {50, 0, 0}});
  {
    TRoadObjectEditors editors(Host, services);
    EXPECT_TRUE(has("TBortEditorModule") && has("TItemEditorModule") && has("TAxisEditorModule"));

    // The axis command opens the axis dialog over the selected axis; Ok closes it.
    Select({axis});
    auto* m = dynamic_cast<TAxisEditorModule*>(Host.FindModule(TAxisEditorModule::kClassName));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Ui(), &ui);
    bool seen = false;
    // The answer has to be prepared before the click, because the click does not return until the
    // modal dialog is closed.
    AnswerNextModal([&](QDialog* d) {
      auto* form = qobject_cast<TAxisEditorForm*>(d);
      seen = form != nullptr;
      // An unexpected dialog is closed at once, so the test fails on the seen flag instead of
      // waiting for ever.
      if (!form) return d->reject();
      form->MarksCB->click();
      form->OkButton->click();
    });
    Host.RunEvent([&] { m->Axis.Button().Click(); });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(axis->DrawMarks);
    // Emptying the selection while the modules are still registered makes the later Select({axis})
    // a real change, so the host has to look for matching modules again.
    Select({});
  }
  EXPECT_FALSE(has("TBortEditorModule") || has("TItemEditorModule") || has("TAxisEditorModule"));
  // Without the registration no axis module comes with an axis selection.
  Select({axis});
  EXPECT_EQ(Host.FindModule(TAxisEditorModule::kClassName), nullptr);
}

TEST(QtRoadEditorsUi, QuestionsAndMenuAnswerWhatWasChosen) {
  TQtRoadEditorsUi ui;
  // Prepares a click on one button of the next message box and checks its text. Each call covers
  // one box only, so it is repeated before every question.
  auto answer = [](QMessageBox::StandardButton b) {
    AnswerNextModal([b](QDialog* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "Установить для остальных выбранных ?");
      box->button(b)->click();
    });
  };
  answer(QMessageBox::Yes);
  EXPECT_TRUE(ui.Confirm("Установить для остальных выбранных ?"));
  answer(QMessageBox::No);
  EXPECT_FALSE(ui.Confirm("Установить для остальных выбранных ?"));
  answer(QMessageBox::Cancel);
  EXPECT_EQ(ui.AskYesNoCancel("Установить для остальных выбранных ?"), TYesNoCancel::Cancel);
  answer(QMessageBox::No);
  EXPECT_EQ(ui.AskYesNoCancel("Установить для остальных выбранных ?"), TYesNoCancel::No);

  // The popup blocks as well. A zero timer fires once the menu runs its event loop, and by then
  // the menu is the active popup.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    // The result counts from 0, so the third entry comes back as 2.
    menu->setActiveAction(menu->actions()[2]);
    PressKey(menu, Qt::Key_Return);
  });
  EXPECT_EQ(ui.PopupMenu({"Группа", "Примечание", "Примечание2"}), std::optional<size_t>(2));
}

}  // namespace
