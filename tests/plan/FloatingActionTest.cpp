// Floating actions: the category table, the button rows of the action panel, the buttons' behaviour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plan/FloatingAction.h"
#include "plan/PlanHost.h"

using namespace ulitsa;

namespace {

// Builds actions on a host without a window and reads back what the host's registry makes of them:
// category groups, button rows and state updates. An action joins the registry when it is
// constructed and leaves it when it is destroyed, so scopes and unique_ptr resets drive the tests.
// The button tests call the mouse methods directly and compare the hook names gathered in one log.
// Retiring an owner takes its actions out of layout and updates while the objects still exist.
std::vector<std::string> CategoryNames(const TPlanHost& Host) {
  std::vector<std::string> out;
  for (const TFloatingCategory& c : Host.Actions().Categories()) out.push_back(c.Name);
  return out;
}

TEST(FloatingActionTest, CategoriesKeepTheOrderOfFirstAppearanceAndIgnoreLetterCase) {
  TPlanHost Host;
  auto view = std::make_unique<TFloatingAction>(Host, "Управление видом");
  TFloatingAction items(Host, "Управление объектами");
  // Differs from the first name only in letter case, so it joins that category, which keeps the
  // spelling of the action that opened it.
  auto view2 = std::make_unique<TFloatingAction>(Host, "УПРАВЛЕНИЕ ВИДОМ");
  EXPECT_EQ(CategoryNames(Host), (std::vector<std::string>{"Управление видом", "Управление объектами"}));
  ASSERT_EQ(Host.Actions().Categories()[0].Actions.size(), 2u);

  // The category goes with its last action, and comes back at the end.
  view.reset();
  // view2 still holds the category, so losing the action that opened it must not remove it.
  EXPECT_EQ(Host.Actions().Categories()[0].Actions.size(), 1u);
  view2.reset();
  EXPECT_EQ(CategoryNames(Host), std::vector<std::string>{"Управление объектами"});
  TFloatingAction again(Host, "управление видом");
  EXPECT_EQ(CategoryNames(Host), (std::vector<std::string>{"Управление объектами", "управление видом"}));
  EXPECT_EQ(Host.Actions().All(), (std::vector<TFloatingAction*>{&items, &again}));
}

TEST(FloatingActionTest, ButtonsStandInRowsByCategory) {
  TPlanHost Host;
  // Row 0: two 28 x 28 buttons and a hidden one; row 1: a 16 x 16 button without images; an empty row; row 2.
  TFloatingAction a(Host, "Вид"), hidden(Host, "Вид"), b(Host, "Вид");
  TFloatingAction plain(Host, "Точки");
  TFloatingAction gone(Host, "Пусто");
  TFloatingAction c(Host, "Объекты");
  a.Images = b.Images = hidden.Images = c.Images = &Img24x24;
  hidden.Visible = false;
  gone.Visible = false;
  EXPECT_EQ(plain.ButtonSize().Width, 16);
  EXPECT_EQ(a.ButtonSize().Height, 28);

  const TButtonArrangement r = Host.Actions().ArrangeButtons();
  ASSERT_EQ(r.Buttons.size(), 4u);
  struct TWant {
    TFloatingAction* Action;
    int X, Y, W, H;
  };
  // Row 1 starts at 28 and row 2 at 28 + 16 = 44, which makes the height 44 + 28 = 72. The row
  // whose only button is hidden adds nothing. The width is that of the widest row, 2 x 28 = 56.
  const TWant want[] = {{&a, 0, 0, 28, 28}, {&b, 28, 0, 28, 28}, {&plain, 0, 28, 16, 16}, {&c, 0, 44, 28, 28}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Buttons[i].Action, want[i].Action);
    EXPECT_EQ(r.Buttons[i].X, want[i].X);
    EXPECT_EQ(r.Buttons[i].Y, want[i].Y);
    EXPECT_EQ(r.Buttons[i].Width, want[i].W);
    EXPECT_EQ(r.Buttons[i].Height, want[i].H);
  }
  EXPECT_EQ(r.Width, 56);
  EXPECT_EQ(r.Height, 72);

  // Actions of a retired owner take no place.
  TComponentOwner owner(Host);
  TFloatingAction owned(&owner, "Вид");
  owned.Images = &Img24x24;
  // The owned action registered through its owner and joins the first row: 3 x 28 = 84.
  EXPECT_EQ(Host.Actions().ArrangeButtons().Width, 84);
  owner.Retire();
  EXPECT_EQ(Host.Actions().ArrangeButtons().Width, 56);
}

class FloatingButtonTest : public ::testing::Test {
 protected:
  FloatingButtonTest() {
    A.BeforeExecute = [this](TFloatingAction&) { Log.push_back("before"); };
    A.OnExecute = [this](TFloatingAction&) { Log.push_back("execute"); };
    A.AfterExecute = [this](TFloatingAction&) { Log.push_back("after"); };
    A.OnMouseDown = [this](TFloatingAction&, const TPlanMouseEvent&) { Log.push_back("down"); };
    A.OnMouseUp = [this](TFloatingAction&, const TPlanMouseEvent&) { Log.push_back("up"); };
    A.Button().OnChanged = [this] { ++Repaints; };
  }
  TPlanHost Host;
  // Declared after Host because it registers there; it is also destroyed first, while the registry
  // still exists.
  TFloatingAction A{Host, "Вид"};
  TFloatingButton& B = A.Button();
  std::vector<std::string> Log;
  int Repaints = 0;
};

TEST_F(FloatingButtonTest, ToggleStaysPressedUntilTheNextClick) {
  A.Toggle = true;
  B.MouseDown({});
  // A toggle button changes in Click, not on the mouse press.
  EXPECT_FALSE(B.Pressed());
  B.MouseUp({});
  B.Click();
  EXPECT_TRUE(A.IsPressed());
  B.MouseLeave();
  EXPECT_TRUE(A.IsPressed());
  B.Click();
  EXPECT_FALSE(A.IsPressed());
  // "down" and "up" occur once because the second Click came without mouse events; the execute
  // hooks run for releasing as well as for pressing.
  EXPECT_EQ(Log, (std::vector<std::string>{"down", "up", "before", "execute", "after", "before", "execute", "after"}));
}

TEST_F(FloatingButtonTest, PlainButtonIsPressedOnlyWhileHeld) {
  B.MouseEnter();
  EXPECT_TRUE(B.Hot());
  B.MouseDown({});
  EXPECT_TRUE(B.Pressed());
  B.MouseUp({});
  EXPECT_FALSE(B.Pressed());
  B.MouseDown({});
  B.MouseLeave();
  EXPECT_FALSE(B.Pressed());
  EXPECT_FALSE(B.Hot());
  A.SetPressed(true);
  B.Click();
  EXPECT_FALSE(B.Pressed());
  // Only a lower bound: the number of notifications for a step that clears two flags, as
  // MouseLeave does here, is left open.
  EXPECT_GE(Repaints, 6);
}

TEST_F(FloatingButtonTest, DisabledButtonIsNeitherClickedNorPressedNorHot) {
  A.Enabled = false;
  B.MouseEnter();
  B.MouseDown({});
  B.Click();
  EXPECT_FALSE(B.Hot());
  EXPECT_FALSE(B.Pressed());
  EXPECT_TRUE(Log.empty());
}

TEST(FloatingActionTest, UpdateAllStatesSkipsActionsBeingDestroyed) {
  TPlanHost Host;
  TComponentOwner owner(Host);
  TFloatingAction live(Host, "Вид"), dying(&owner, "Вид");
  int liveUpdates = 0, dyingUpdates = 0;
  live.OnUpdateState = [&](TFloatingAction&) { ++liveUpdates; };
  dying.OnUpdateState = [&](TFloatingAction&) { ++dyingUpdates; };
  EXPECT_FALSE(live.StateCurrent());
  Host.Actions().UpdateAllStates();
  EXPECT_TRUE(live.StateCurrent());
  owner.Retire();
  Host.Actions().UpdateAllStates();
  // live is updated in both passes, dying only in the one before Retire.
  EXPECT_EQ(liveUpdates, 2);
  EXPECT_EQ(dyingUpdates, 1);
}

TEST(FloatingActionTest, ActionDestroyedByAnUpdateHookIsNotVisitedAfterwards) {
  TPlanHost Host;
  TFloatingAction killer(Host, "Вид");
  auto victim = std::make_unique<TFloatingAction>(Host, "Вид");
  int victimUpdates = 0;
  victim->OnUpdateState = [&](TFloatingAction&) { ++victimUpdates; };
  // Runs in the middle of the walk, and killer, created first, is visited first. A walk over plain
  // copied pointers would go on to the freed victim.
  killer.OnUpdateState = [&](TFloatingAction&) { victim.reset(); };
  Host.Actions().UpdateAllStates();
  EXPECT_EQ(victimUpdates, 0);
  EXPECT_EQ(Host.Actions().All(), std::vector<TFloatingAction*>{&killer});
}

}  // namespace
