/*
 * Runs the curb editor module without a window: a scripted interface answers its dialogs, while
 * the tests read the cells' text, the curbs' fields and the questions put. The fixture hands that
 * script to the module through Services, so answers have to be queued before the edit that
 * consumes them. The cells follow the current selection, which lets one module serve several
 * Select calls in a test.
 */
#include <gtest/gtest.h>

#include <deque>

#include "editors/BortEditor.h"
#include "items/AreaTestSupport.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;
using ulitsa::testing::TScriptedInputDialogs;

namespace {

class TScriptedBortUi : public IBortEditorUi {
 public:
  TScriptedInputDialogs Input;
  std::deque<bool> ConfirmAnswers;
  std::vector<std::string> Questions;
  std::optional<TUiColor> ColorAnswer;
  std::string ColorsSeen;
  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& q) override {
    Questions.push_back(q);
    // An empty queue means No, so the other curbs keep their values unless a test queues true.
    const bool a = ConfirmAnswers.empty() ? false : ConfirmAnswers.front();
    if (!ConfirmAnswers.empty()) ConfirmAnswers.pop_front();
    return a;
  }
  bool ChooseColor(TUiColor& c, std::string& custom) override {
    ColorsSeen = custom;
    // The list is replaced before the Cancel check, so a cancelled choice hands back new custom
    // colours too.
    custom = "CustomA=FFFFFF";
    if (!ColorAnswer) return false;
    c = *ColorAnswer;
    return true;
  }
};

class BortEditorTest : public ulitsa::testing::TEditorTest {
 protected:
  BortEditorTest() {
    Services.BortEditor = &Ui;
    // The lengths, 10 m for A and 4 m for B, are what the area cell multiplies by the physical
    // width.
    A = Curb({0, 0, 0}, {10, 0, 0});
    B = Curb({0, 5, 0}, {4, 5, 0});
  }
  // The dictionary is set through a free function, not held by the fixture; clearing it keeps one
  // test's widths out of the next.
  ~BortEditorTest() override { SetCurbWidthDictionary(nullptr); }
  TBortItem* Curb(TXYZ p, TXYZ q) {
    auto* c = dynamic_cast<TBortItem*>(Street->ItemList(TBortItem::kTag).AddNew());
    c->Points.InsertNewPoint(0, p);
    c->Points.InsertNewPoint(1, q);
    return c;
  }

  TScriptedBortUi Ui;
  TEditorServices Services;
  TBortItem *A = nullptr, *B = nullptr;
};

}  // namespace

TEST_F(BortEditorTest, CellsShowTheCommonValueOrGreyStars) {
  SetCurbWidthDictionary(std::make_unique<TCurbWidthDictionary>(TCurbWidthDictionary::FromText("БР 100.30.15=0.15")));
  TBortEditorModule m(Host, Services);
  Select({A});
  EXPECT_TRUE(TBortEditorModule::IsContextActive(Host));
  EXPECT_EQ(m.BortDrawWidth.GetInfo(), "0.20");
  EXPECT_EQ(m.BortColor.GetInfo(), "R 100; G 100; B 255;");
  EXPECT_EQ(m.BortWidth.GetInfo(), "0.00");  // no mark yet
  A->BortGost = "БР 100.30.15";
  EXPECT_EQ(m.BortWidth.GetInfo(), "0.15");
  // 0.15 × 10 = 1.5, padded on the left to five characters.
  EXPECT_EQ(m.BortSq.GetInfo(), "  1.5");

  Select({A, B});
  EXPECT_FALSE(m.BortWidth.IsValid());  // physical width: exactly one curb
  EXPECT_TRUE(m.BortGost.IsValid());
  EXPECT_EQ(m.BortGost.GetInfo(), "***");
  EXPECT_EQ(m.BortGost.TextColor, uicolor::Grey);
  // Two empty kinds count as equal, so the cell is blank and black, not starred.
  EXPECT_EQ(m.BortKind.GetInfo(), "");
  EXPECT_EQ(m.BortKind.TextColor, uicolor::Black);
  B->BortGost = "БР 100.30.15";
  EXPECT_EQ(m.BortSq.GetInfo(), "  2.1");  // 0.15 × (10 + 4)

  // One item that is not a curb is enough to invalidate the curb cells, although A is still
  // selected.
  auto* walk = Street->ItemList(TKind::Trotuar).AddNew();
  Select({A, walk});
  EXPECT_FALSE(m.BortGost.IsValid());
  EXPECT_FALSE(m.BortSq.IsValid());
}

TEST_F(BortEditorTest, KindAsksAfterCancelGostOnlyAfterOk) {
  TBortEditorModule m(Host, Services);
  Select({A, B});
  A->BortGost = "X";
  B->BortGost = "Y";
  Ui.Input.Answers = {std::nullopt};  // cancel the mark
  m.EditGost();
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_EQ(A->BortGost, "X");

  Ui.Input.Answers = {std::nullopt};  // cancel the kind: still asked
  A->BortKind = "Гранит";
  Ui.ConfirmAnswers = {true};
  m.EditKind();
  ASSERT_EQ(Ui.Questions.size(), 1u);
  EXPECT_EQ(Ui.Questions[0], "Установить для остальных выбранных ?");
  EXPECT_EQ(Ui.Input.Prompts.back(), "Тип борта");
  EXPECT_EQ(B->BortKind, "Гранит");  // Yes copies the first curb's value

  Ui.Input.Answers = {std::string("БР 100.30.18")};
  Ui.ConfirmAnswers = {false};
  m.EditGost();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Марка борта");
  EXPECT_EQ(A->BortGost, "БР 100.30.18");
  EXPECT_EQ(B->BortGost, "Y");  // No keeps the others
}

TEST_F(BortEditorTest, DrawWidthRefusesTextAndColourIsStoredOpaque) {
  Select({A});
  {
    // The inner block destroys the module before the last checks, because the custom colours reach
    // the settings only then.
    TBortEditorModule m(Host, Services);
    Ui.Input.Answers = {std::string("широко")};
    m.EditDrawWidth();
    EXPECT_EQ(A->DrawWidth, 0.2f);
    EXPECT_EQ(Ui.Input.Messages, std::vector<std::string>{"Неверный формат числа."});
    Ui.Input.Answers = {std::string("0.45")};
    m.EditDrawWidth();
    EXPECT_EQ(A->DrawWidth, 0.45f);
    EXPECT_TRUE(A->Points.Changed);

    // Written after the module exists: a list read at the moment of the click would pass "stored"
    // to the dialog.
    RegWriteString("CustomColors", "List", "stored");
    Ui.ColorAnswer = UiRgb(10, 20, 30);
    m.EditColor();
    EXPECT_EQ(A->Color, MakeColor(10, 20, 30, 255));
  }
  EXPECT_EQ(Ui.ColorsSeen, "");                                        // read when the module was made
  EXPECT_EQ(RegReadString("CustomColors", "List"), "CustomA=FFFFFF");  // stored when it ended
}
