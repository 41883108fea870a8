#include <gtest/gtest.h>

#include <algorithm>

#include "base/BinaryStream.h"
#include "editors/AxisEditor.h"
#include "editors/AxisEditorDialog.h"
#include "editors/AxisEditorTestSupport.h"
#include "plan/PlanTestSupport.h"
#include "session/dialogs/DialogFakes.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// A host over a street with two axes and a curb around the view's centre (1000, 2000), 0.25 m per pixel:
// axis A along y = 2000, axis B along y = 2010, and the curb along y = 2001, nearer a click at y = 2001.2 than A.
class AxisEditorHost : public PlanHostFixture {
 protected:
  AxisEditorHost()
      : ItemEditor(Host, ContextModuleClassOf<TItemEditorModule>(Services)),
        AxisEditor(Host, ContextModuleClassOf<TAxisEditorModule>(Services)) {
    Services.AxisEditor = &AxisUi;
    TStreetStructure& s = Street();
    A = AddAxis(s, "A", {{980, 2000, 0}, {1020, 2000, 0}});
    B = AddAxis(s, "B", {{980, 2010, 0}, {1020, 2010, 0}});
    NearCurb = AddItem(s, kCurb, {{980, 2001, 0}, {1020, 2001, 0}});
  }
  TStreetStructure& Street() { return Holder.CurrentStreet(); }
  TItemEditorModule* ItemModule() {
    return dynamic_cast<TItemEditorModule*>(Host.FindModule(TItemEditorModule::kClassName));
  }
  TAxisEditorModule* AxisModule() {
    return dynamic_cast<TAxisEditorModule*>(Host.FindModule(TAxisEditorModule::kClassName));
  }
  // A press and a release of the left button over a plan point.
  void ClickAt(const TXYZ& plan) {
    const TXYZ px = Window.Render.WorldToScreenExact(plan);
    Host.MouseDown(Mouse(px.X, px.Y, TMouseButton::Left, Held(TMouseButton::Left)));
    Host.MouseUp(Mouse(px.X, px.Y, TMouseButton::Left));
  }
  void Execute(TFloatingAction& a) {
    Host.RunEvent([&] { a.Button().Click(); });
  }

  TScriptedAxisUi AxisUi;
  TEditorServices Services;
  TContextModuleRegistration ItemEditor, AxisEditor;
  TAxisItem *A = nullptr, *B = nullptr;
  TAbstractItem* NearCurb = nullptr;
};

TEST_F(AxisEditorHost, PickingModeLinksToTheAxisUnderThePointerOnly) {
  ASSERT_NEAR(Host.PixelSize(400, 300), 0.25, 1e-3);  // reach: 2.5 m
  TMouseEvents before(Host, "before");
  Host.SetMouseMode(&before);
  Curb->SetReferenceAxis(B);
  Select({Curb, Curb2});
  TItemEditorModule* m = ItemModule();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ReferAxisInfo.GetInfo(), "***");
  EXPECT_EQ(m->ReferAxisInfo.TextColor, uicolor::Grey);

  // Esc keeps every link and gives the pointer back to the mode before.
  Execute(m->ReferAxis);
  ASSERT_EQ(Host.ActiveMode(), &m->ReferAxisMode);
  EXPECT_TRUE(Host.KeyDown(Key(vk::Escape)));
  EXPECT_EQ(Host.ActiveMode(), &before);
  EXPECT_EQ(Curb->OwnReferenceAxis(), B);
  EXPECT_EQ(Curb2->OwnReferenceAxis(), nullptr);
  EXPECT_FALSE(Host.KeyDown(Key(vk::Escape)));  // Esc outside the mode is not the mode's

  // The curb is nearer the click than axis A; only axes are picked.
  Execute(m->ReferAxis);
  ClickAt({1000, 2001.2, 0});
  EXPECT_EQ(Curb->OwnReferenceAxis(), A);
  EXPECT_EQ(Curb2->OwnReferenceAxis(), A);
  EXPECT_EQ(Host.ActiveMode(), &before);
  EXPECT_EQ(m->ReferAxisInfo.GetInfo(), "A");
  EXPECT_EQ(m->ReferAxisInfo.TextColor, uicolor::Black);

  // A release with no axis within ten pixels leaves the items without a link of their own.
  Execute(m->ReferAxis);
  ClickAt({1000, 2005, 0});  // 5 m from either axis, 4 m from the curb
  EXPECT_EQ(Curb->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(Curb2->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(m->ReferAxisInfo.GetInfo(), "nil");
  EXPECT_TRUE(StreetInvariantsHold(Street()));
}

TEST_F(AxisEditorHost, PickingModeWaitsForItsOwnPressAndEndsWithTheSelection) {
  Select({Curb});
  TItemEditorModule* m = ItemModule();
  Execute(m->ReferAxis);
  const TXYZ px = Window.Render.WorldToScreenExact({1000, 2000, 0});
  Host.MouseUp(Mouse(px.X, px.Y));  // a release without its press in this mode
  EXPECT_EQ(Host.ActiveMode(), &m->ReferAxisMode);
  EXPECT_EQ(Curb->OwnReferenceAxis(), nullptr);
  Host.MouseDown(Mouse(px.X, px.Y, TMouseButton::Right, Held(TMouseButton::Right)));
  Host.MouseUp(Mouse(px.X, px.Y, TMouseButton::Right));  // the right button picks nothing
  EXPECT_EQ(Host.ActiveMode(), &m->ReferAxisMode);

  Select({});  // without a selection the mode and its module go
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  EXPECT_EQ(ItemModule(), nullptr);
}

TEST_F(AxisEditorHost, NotesAskForTheOthersAfterTheDialogEvenWhenCancelled) {
  Curb->SetComment("старый");
  Curb2->SetComment("другой");
  Select({Curb, Curb2, Walk});
  TItemEditorModule* m = ItemModule();
  EXPECT_EQ(m->CommentInfo.GetInfo(), "старый(***)");
  EXPECT_EQ(m->CommentInfo.TextColor, uicolor::Grey);

  struct TCase {
    std::optional<std::string> Answer;
    bool Yes;
    std::string First, Others;
  };
  for (const TCase& c :
       {TCase{std::string("новый"), false, "новый", "другой"}, TCase{std::nullopt, true, "новый", "новый"},
        TCase{std::string("третий"), true, "третий", "третий"}}) {
    Curb2->SetComment("другой");
    Walk->SetComment("другой");
    AxisUi.Questions.clear();
    AxisUi.Input.Answers = {c.Answer};
    AxisUi.ConfirmAnswers = {c.Yes};
    m->CommentInfo.Click();
    EXPECT_EQ(AxisUi.Input.Prompts.back(), "Борт:примечание");
    EXPECT_EQ(AxisUi.Questions, std::vector<std::string>{"Установить для остальных выбранных ?"});
    EXPECT_EQ(Curb->Comment(), c.First);
    EXPECT_EQ(Curb2->Comment(), c.Others);
    EXPECT_EQ(Walk->Comment(), c.Others);
  }
  EXPECT_EQ(m->CommentInfo.GetInfo(), "третий");

  // One item: no question; the second note has its own prompt.
  Select({Walk});
  AxisUi.Questions.clear();
  AxisUi.Input.Answers = {std::string("второе")};
  ItemModule()->Comment2Info.Click();
  EXPECT_EQ(AxisUi.Input.Prompts.back(), "Тротуар:примечание2");
  EXPECT_EQ(Walk->Comment2(), "второе");
  EXPECT_TRUE(AxisUi.Questions.empty());
}

TEST_F(AxisEditorHost, GroupComesFromTheStreetsGroupsForEverySelectedItem) {
  Street().GroupTable = {"Ремонт=OFF", "Новые=ON"};
  Curb->SetGroupName("Новые");
  Select({Curb, Curb2});
  TItemEditorModule* m = ItemModule();
  EXPECT_EQ(m->GroupInfo.GetInfo(), "***");
  AxisUi.Input.Choices = {std::nullopt};
  m->GroupInfo.Click();
  EXPECT_EQ(Curb2->GroupName(), "");
  AxisUi.Input.Choices = {std::string("Ремонт")};
  m->GroupInfo.Click();
  EXPECT_EQ(AxisUi.Input.ChoiceCaptions.back(), "Имя группы");
  EXPECT_EQ(AxisUi.Input.ChoiceLists.back(), (std::vector<std::string>{"Ремонт", "Новые"}));
  EXPECT_EQ(Curb->GroupName(), "Ремонт");
  EXPECT_EQ(Curb2->GroupName(), "Ремонт");
  EXPECT_FALSE(Curb->Active);  // the group is off
  EXPECT_TRUE(AxisUi.Questions.empty());
  EXPECT_EQ(m->GroupInfo.GetInfo(), "Ремонт");
}

TEST_F(AxisEditorHost, SpaceBarOffersTheClickableCellsOfTheGrid) {
  Select({Curb});
  AxisUi.MenuAnswer = std::nullopt;
  EXPECT_TRUE(Host.KeyDown(Key(vk::Space)));
  ASSERT_EQ(AxisUi.Menus.size(), 1u);
  const std::vector<std::string>& menu = AxisUi.Menus[0];
  auto at = std::find(menu.begin(), menu.end(), "Примечание2");
  ASSERT_NE(at, menu.end());
  EXPECT_EQ(std::count(menu.begin(), menu.end(), "Ссылочная ось"), 0);  // shown, but not clickable

  AxisUi.MenuAnswer = static_cast<size_t>(at - menu.begin());
  AxisUi.Input.Answers = {std::string("из меню")};
  Host.KeyDown(Key(vk::Space));
  EXPECT_EQ(Curb->Comment2(), "из меню");
}

TEST_F(AxisEditorHost, AxisCommandsFollowTheAxisSelection) {
  Select({Curb});
  EXPECT_EQ(AxisModule(), nullptr);
  Select({A, B});
  TAxisEditorModule* m = AxisModule();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Axis.Enabled);
  EXPECT_FALSE(m->AxisSelectReferenced.Enabled);

  // The dialog opens on the current (first) axis with the whole selection.
  AxisUi.OnEditAxis = [&](TAxisEditorModel& model) {
    EXPECT_EQ(&model.Axis(), A);
    model.SetDrawMarks(true);
    AxisUi.ThreeWayAnswers = {TYesNoCancel::Yes};
    EXPECT_TRUE(model.Ok(AxisUi));
  };
  Execute(m->Axis);
  EXPECT_EQ(AxisUi.AxisDialogs, 1);
  EXPECT_TRUE(B->DrawMarks);

  // The main axis stands for every item without a link of its own.
  SetMainAxis(Street(), A);
  Curb->SetReferenceAxis(B);
  Select({A});
  m = AxisModule();
  EXPECT_TRUE(m->AxisSelectReferenced.Enabled);
  Execute(m->AxisSelectReferenced);
  const std::vector<TAbstractItem*> sel = Selection().All();
  EXPECT_EQ(std::count(sel.begin(), sel.end(), Curb), 0);
  for (TAbstractItem* it : {static_cast<TAbstractItem*>(A), static_cast<TAbstractItem*>(B), Curb2, Walk, NearCurb})
    EXPECT_EQ(std::count(sel.begin(), sel.end(), it), 1) << it->KindName();
  EXPECT_EQ(AxisModule(), nullptr);  // not only axes any more
}

// ---- the axis dialog without its window ----

class AxisDialogTest : public ::testing::Test {
 protected:
  AxisDialogTest() {
    A = AddAxis(Street, "A", {{0, 0, 0}, {100, 0, 0}});
    B = AddAxis(Street, "B", {{0, 5, 0}, {100, 5, 0}});
    Curb = AddItem(Street, TagOf(TKind::Bort), {{0, 1, 0}, {10, 1, 0}});
    B->SetRightName("Правая");
    B->Color = MakeColor(1, 2, 3, 255);
    Street.Modified = false;
  }
  std::vector<uint8_t> Bytes() const { return Street.SaveToBytes(); }

  TScopedSettingsStore Settings;
  TStreetStructure Street;
  TAxisItem *A = nullptr, *B = nullptr;
  TAbstractItem* Curb = nullptr;
  TScriptedAxisUi Ui;
};

TEST_F(AxisDialogTest, EveryControlGoesIntoTheAxisAtOnce) {
  int redraws = 0;
  TAxisEditorModel m(*A, {A}, [&] { ++redraws; });
  EXPECT_EQ(m.StepText(), "50");
  EXPECT_EQ(m.WidthText(), "50");
  EXPECT_EQ(m.LeftName(), "");
  m.SetMain(true);
  m.SetDrawMarks(true);
  m.SetDrawContour(true);
  m.SetShortMarks(true);
  EXPECT_TRUE(m.SetStepText("100"));
  EXPECT_TRUE(m.SetWidthText("25.5"));
  m.SetColor(UiRgb(200, 100, 50));
  m.SetTechFlags("PasspSq");
  m.SetLeftName("Л");
  m.SetCenterName("Ц");
  m.SetRightName("П");
  EXPECT_EQ(redraws, 11);
  EXPECT_EQ(Street.MainAxis(), A);
  EXPECT_EQ(Curb->ReferenceAxis(), A);
  EXPECT_TRUE(A->DrawMarks && A->DrawContour && A->ShortMarks);
  EXPECT_EQ(A->MarkStep(), 100.0f);
  EXPECT_EQ(A->MarkWidth, 25.5f);
  EXPECT_EQ(A->Color, MakeColor(200, 100, 50, 255));
  EXPECT_TRUE(A->HasTechFlag("passpsq"));
  EXPECT_EQ(A->LeftName(), "Л");
  EXPECT_EQ(A->CenterName(), "Ц");
  EXPECT_EQ(A->RightName(), "П");
  EXPECT_EQ(m.Color(), UiRgb(200, 100, 50));
  EXPECT_TRUE(Street.Modified);

  // Not a number, or a step of zero or below: ignored.
  for (const char* text : {"", "abc", "1e999", "nan", "0", "-5"}) EXPECT_FALSE(m.SetStepText(text)) << text;
  EXPECT_FALSE(m.SetWidthText("широко"));
  EXPECT_EQ(A->MarkStep(), 100.0f);
  EXPECT_EQ(A->MarkWidth, 25.5f);
  m.SetMain(false);
  EXPECT_EQ(Street.MainAxis(), nullptr);

  EXPECT_TRUE(m.Ok(Ui));  // one item selected: no question
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_TRUE(m.Closed());
}

TEST_F(AxisDialogTest, CancelPutsTheStreetBackExactly) {
  SetMainAxis(Street, B);
  Street.Modified = false;
  const std::vector<uint8_t> before = Bytes();
  {
    TAxisEditorModel m(*A, {A, B});
    m.SetMain(true);
    m.SetLeftName("новое");  // the name was empty: the block sequence alone would not clear it
    m.SetStepText("10");
    m.SetColor(UiRgb(9, 9, 9));
    m.Cancel();
    EXPECT_TRUE(m.Closed());
  }
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(Street.MainAxis(), B);
  EXPECT_EQ(A->StoredLeftName(), "");
  EXPECT_FALSE(Street.Modified);

  {  // closed without Ok: the same as Cancel
    TAxisEditorModel m(*A, {A});
    m.SetShortMarks(true);
  }
  EXPECT_EQ(Bytes(), before);
}

TEST_F(AxisDialogTest, OkOnSeveralAsksAndCopiesOnYesOnly) {
  struct TCase {
    TYesNoCancel Answer;
    bool Closes, Copied;
  };
  for (const TCase& c : {TCase{TYesNoCancel::Cancel, false, false}, TCase{TYesNoCancel::No, true, false},
                         TCase{TYesNoCancel::Yes, true, true}}) {
    B->SetRightName("Правая");
    B->DrawMarks = false;
    TAxisEditorModel m(*A, {A, Curb, B});
    m.SetDrawMarks(true);
    Ui.Questions.clear();
    Ui.ThreeWayAnswers = {c.Answer};
    EXPECT_EQ(m.Ok(Ui), c.Closes);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Установить для остальных выбранных ?"});
    EXPECT_EQ(m.Closed(), c.Closes);
    EXPECT_EQ(B->DrawMarks, c.Copied);
    // The copy is A's settings exactly: B's own right-side name goes, since A has none.
    EXPECT_EQ(B->StoredRightName(), c.Copied ? "" : "Правая");
    EXPECT_EQ(B->Comment(), "B");  // the name is the item's note, not a setting
    EXPECT_EQ(B->Color, c.Copied ? A->Color : MakeColor(1, 2, 3, 255));
    if (!c.Closes) m.Cancel();
  }
}

}  // namespace
