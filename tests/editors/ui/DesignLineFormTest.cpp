// The design line dialog: the page it opens on, live edits, Cancel, and returning to "Стандартные" before
// "Ok" clearing the line style.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "editors/ui/DesignLineForm.h"
#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;

namespace {

// Agrees to every question and counts them, so a test can tell both that the copy was allowed and
// how often it was asked about.
class TAnsweringUi : public IEditorModuleUi {
 public:
  ulitsa::testing::TScriptedInputDialogs Input;
  int Asked = 0;
  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string&) override { return ++Asked, true; }
};

// The line starts with the named style "Бордюр", the second of the two styles, which is why the
// dialog should open on the styles page with that row current.
class DesignLineFormTest : public ::testing::Test {
 protected:
  DesignLineFormTest() {
    S.LineDefs.Styles = {{"Изгородь", 2, 0.8f, 0, {}}, {"Бордюр", 1, 0.2f, 0, {}}};
    Line = static_cast<TDesignLineItem*>(S.ItemList(TDesignLineItem::kTag).AddNew());
    Line->Points.InsertNewPoint(0, {0, 0, 0});
    Line->Points.InsertNewPoint(1, {10, 0, 0});
    Line->ExtStyle = "Бордюр";
    Line->Width = 0.3f;
  }
  TStreetStructure S;
  TDesignLineItem* Line = nullptr;
  TAnsweringUi Ui;
};

}  // namespace

// Changes made on either page reach the line at once. Cancel must therefore bring back the saved
// bytes, including the named style and the width.
TEST_F(DesignLineFormTest, OpensOnTheStylesPageEditsLiveAndCancelPutsBack) {
  const auto before = S.SaveToBytes();
  TDesignLineEditModel model(*Line);
  TDesignLineEditorForm form(model, {Line}, Ui);
  EXPECT_EQ(form.windowTitle(), "Оформит.линия");
  EXPECT_EQ(form.Pages->currentIndex(), 1);
  EXPECT_EQ(form.StylesList->currentItem()->text(), "Бордюр");
  form.Pages->setCurrentIndex(0);
  form.WidthEdit->setValue(0.7);
  EXPECT_FLOAT_EQ(Line->Width, 0.7f) << "stored at once";
  form.StyleBox->setCurrentIndex(1);
  EXPECT_EQ(Line->Style, 1);
  form.CancelButton->click();
  EXPECT_EQ(S.SaveToBytes(), before);
}

// Picking a named style stores it immediately. Ok looks at the page that is open: on the standard
// page the line ends with no named style, although one was chosen a moment before.
TEST_F(DesignLineFormTest, BackToTheStandardPageBeforeOkClearsTheLineStyle) {
  TDesignLineItem* other = static_cast<TDesignLineItem*>(S.ItemList(TDesignLineItem::kTag).AddNew());
  TDesignLineEditModel model(*Line);
  TDesignLineEditorForm form(model, {Line, other}, Ui);
  form.StylesList->setCurrentRow(0);
  EXPECT_EQ(Line->ExtStyle, "Изгородь");
  form.Pages->setCurrentIndex(0);
  form.OkButton->click();
  EXPECT_EQ(Line->ExtStyle, "");
  // The second line in the list is the reason for the question, and it comes once for the whole
  // dialog. The 0.3 that reaches the other line is the width the fixture gave to Line.
  EXPECT_EQ(Ui.Asked, 1);
  EXPECT_FLOAT_EQ(other->Width, 0.3f) << "Yes: the other line takes the six fields";
}
