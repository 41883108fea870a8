// The coordinate tool driven through the host as the window drives it: its keys, the two mouse modes, the
// read-outs, the info cells and the overlay.
#include "plan/ContourCoordsModule.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PlanTestSupport.h"
#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class ContourCoordsModuleTest : public PlanHostFixture {
 protected:
  static constexpr int kLawn = TagOf(TKind::Gazon);

  ContourCoordsModuleTest() : Module(Host, Dialogs) {
    TStreetStructure& s = Street();
    // In the middle of the view (1000, 2000 at 0.25 m per pixel): a curb and, away from it, a lawn.
    Line = Make(s, kCurb, {{1000, 2000, 0}, {1010, 2000, 0}, {1010, 2010, 0}});
    Lawn = Make(s, kLawn, {{1020, 2020, 0}, {1030, 2020, 0}, {1030, 2030, 0}, {1020, 2030, 0}});
  }
  TStreetStructure& Street() { return Holder.CurrentStreet(); }
  const TContourCoords* Coords() { return ContourCoordsOf(Street()); }
  TXYZ Pixel(const TXYZ& plan) { return Window.Render.WorldToScreenExact(plan); }
  void Click(const TXYZ& plan, TMouseButton b, TShiftState extra = {}) {
    const TXYZ px = Pixel(plan);
    TShiftState s = extra;
    s.SetHeld(b, true);
    Host.MouseDown(Mouse(px.X, px.Y, b, s));
    s.SetHeld(b, false);
    Host.MouseUp(Mouse(px.X, px.Y, b, s));
  }
  void Show() {
    Host.RunEvent([&] { Module.SetVisible(true); });
  }
  static bool SamePoints(const TXYZArray& a, const TXYZArray& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TXYZ& p, const TXYZ& q) {
             return std::abs(p.X - q.X) < 1e-9 && std::abs(p.Y - q.Y) < 1e-9;
           });
  }
  std::vector<std::string> CellTexts() {
    std::vector<std::string> out;
    for (const TInfoCell& c : Host.InfoCells().Collect())
      if (c.Action.Get() == &Module.AxisStartInfo || c.Action.Get() == &Module.AxisFinInfo) out.push_back(c.Text);
    return out;
  }

  TScriptedInputDialogs Dialogs;
  TContourCoordsModule Module;
  TAbstractItem* Line = nullptr;
  TAbstractItem* Lawn = nullptr;
};

TEST_F(ContourCoordsModuleTest, KeysActOnlyWhileThePanelIsShown) {
  EXPECT_FALSE(Host.KeyDown(Key('U')));
  EXPECT_EQ(Coords(), nullptr);
  Show();
  EXPECT_TRUE(Host.KeyDown(Key('U')));
  ASSERT_NE(Coords(), nullptr);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(Host.ActiveMode(), &Module.ContourSelectMode);
  EXPECT_EQ(Window.Cursor(), 35);
  EXPECT_TRUE(Host.KeyDown(Key('0')));
  EXPECT_EQ(Host.ActiveMode(), &Module.RefSelectMode);
  EXPECT_EQ(Window.Cursor(), 27);
  // X without a selected vertex is disabled and not taken; Ctrl+U is no key of the panel.
  EXPECT_FALSE(Host.KeyDown(Key('X')));
  TShiftState ctrl;
  ctrl.Ctrl = true;
  EXPECT_FALSE(Host.KeyDown(Key('U', ctrl)));
  Host.RunEvent([&] { Module.SetVisible(false); });
  EXPECT_FALSE(Host.KeyDown(Key('0')));
}

TEST_F(ContourCoordsModuleTest, LeftClicksLayTheContourPointByPoint) {
  Show();
  Host.KeyDown(Key('U'));
  Click({1002, 2003, 0}, TMouseButton::Left);
  EXPECT_EQ(Module.ClickCount(), 1);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{1002, 2003, 0}, {1003, 2003, 0}}));
  Click({1005, 2003, 0}, TMouseButton::Left);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{1002, 2003, 0}, {1005, 2003, 0}}));
  // Ctrl snaps to the nearest point: the curb's corner.
  TShiftState ctrl;
  ctrl.Ctrl = true;
  Click({1009, 2011, 0}, TMouseButton::Left, ctrl);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{1002, 2003, 0}, {1005, 2003, 0}, {1010, 2010, 0}}));
  // Snapping to the same point again gives no segment of no length.
  Click({1011, 2009, 0}, TMouseButton::Left, ctrl);
  EXPECT_EQ(Coords()->Count(), 3);
  // U starts again from none.
  Host.KeyDown(Key('U'));
  Click({1001, 2001, 0}, TMouseButton::Left);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{1001, 2001, 0}, {1002, 2001, 0}}));

  // A line picked in between: the count of left clicks goes on, so the second left click pairs the line's
  // first point with it and the third goes on at the end; after U the first left click drops the line.
  Click({1005, 2001, 0}, TMouseButton::Right);
  ASSERT_TRUE(SamePoints(Coords()->Points(), Line->Points.GetPoints()));
  Click({1030, 2030, 0}, TMouseButton::Left);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {Line->Points.GetPoint(0), {1030, 2030, 0}}));
  Click({1030, 2040, 0}, TMouseButton::Left);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {Line->Points.GetPoint(0), {1030, 2030, 0}, {1030, 2040, 0}}));
  Host.KeyDown(Key('U'));
  Click({1005, 2001, 0}, TMouseButton::Right);
  Click({1030, 2030, 0}, TMouseButton::Left);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{1030, 2030, 0}, {1031, 2030, 0}}));
  EXPECT_EQ(Module.ClickCount(), 1);
}

TEST_F(ContourCoordsModuleTest, RightClickTakesTheNearestLineButNoArea) {
  Show();
  Host.KeyDown(Key('U'));
  // On the lawn's edge, 14 m from the curb: areas are not measuring contours.
  Click({1025, 2020, 0}, TMouseButton::Right);
  EXPECT_TRUE(SamePoints(Coords()->Points(), {{0, 0, 0}, {1, 0, 0}}));
  // 1 m from the curb (within 10 pixels of 0.25 m).
  Click({1005, 2001, 0}, TMouseButton::Right);
  EXPECT_TRUE(SamePoints(Coords()->Points(), Line->Points.GetPoints()));
  // Beyond 10 pixels nothing is taken.
  Click({1005, 2004, 0}, TMouseButton::Right);
  EXPECT_TRUE(SamePoints(Coords()->Points(), Line->Points.GetPoints()));
}

TEST_F(ContourCoordsModuleTest, ZeroFollowsThePointerWhileTheLeftButtonIsHeld) {
  Show();
  // Without a system the mode's context fails at once.
  Host.KeyDown(Key('0'));
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  SetContourCoords(Street(), Line->Points.GetPoints());
  Host.KeyDown(Key('0'));
  ASSERT_EQ(Host.ActiveMode(), &Module.RefSelectMode);
  const TXYZ a = Pixel({1004, 2002, 0}), b = Pixel({1006, 2001, 0}), c = Pixel({1008, 2003, 0});
  Host.MouseDown(Mouse(a.X, a.Y, TMouseButton::Left, Held(TMouseButton::Left)));
  EXPECT_NEAR(Coords()->ZeroPoint().X, 1004, 1e-9);
  Host.MouseMove(Mouse(b.X, b.Y, TMouseButton::Left, Held(TMouseButton::Left)));
  EXPECT_NEAR(Coords()->ZeroPoint().X, 1006, 1e-9);
  Host.MouseUp(Mouse(c.X, c.Y, TMouseButton::Left));
  EXPECT_NEAR(Coords()->ZeroPoint().X, 1008, 1e-9);
  const TLocalPoint l = Coords()->PlanToLocal({1008, 2003, 0});
  EXPECT_NEAR(l.X, 0, 1e-9);
  EXPECT_NEAR(l.Y, 0, 1e-9);
  // Moves without the button leave the zero.
  Host.MouseMove(Mouse(a.X, a.Y));
  EXPECT_NEAR(Coords()->ZeroPoint().X, 1008, 1e-9);
}

TEST_F(ContourCoordsModuleTest, ReadoutsAndInfoCellsFollowTheSelection) {
  SetContourCoords(Street(), {{990, 1990, 0}, {1100, 1990, 0}}).SetZero({1000, 2000, 0});
  Select({Curb, Line});
  Show();
  EXPECT_EQ(Module.EditX.Caption, "X");
  EXPECT_FALSE(Module.EditX.Enabled);
  EXPECT_TRUE(Module.ArrangeX.Enabled);
  EXPECT_FALSE(Module.Grid.Enabled);
  // Curb runs from x = 0 to 10, the curb in view from 1000 to 1010: X from -1000 to 10.
  EXPECT_EQ(CellTexts(), (std::vector<std::string>{"Начало по оси = -1000.00", "Конец по оси = 10.00"}));
  Host.RunEvent([&] {
    Line->Points.SelectedIndex = 2;
    Select({Line});
  });
  EXPECT_EQ(Module.EditX.Caption, "X= 10.00");
  EXPECT_EQ(Module.EditY.Caption, "Y= 10.00");
  EXPECT_EQ(CellTexts(), (std::vector<std::string>{"Начало по оси =  0.00", "Конец по оси = 10.00"}));
  // The X key edits the vertex's X.
  Dialogs.Answers = {"4"};
  EXPECT_TRUE(Host.KeyDown(Key('X')));
  EXPECT_NEAR(Line->Points.GetPoint(2).X, 1004, 1e-9);
  EXPECT_EQ(Module.EditX.Caption, "X= 4.00");
  // Shown only with the panel, a system and a current item.
  Host.RunEvent([&] { Module.SetVisible(false); });
  EXPECT_TRUE(CellTexts().empty());
  Show();
  Select({});
  EXPECT_TRUE(CellTexts().empty());
  EXPECT_FALSE(Module.ArrangeX.Enabled);
}

TEST_F(ContourCoordsModuleTest, OverlayIsDrawnOnlyWhileThePanelIsShown) {
  SetContourCoords(Street(), Line->Points.GetPoints());
  auto frame = [&] {
    Window.Render.BeginDraw();
    TDxDrawParams p{&Window.Render, {1000, 2000, 0}, 200};
    Host.CallDrawProcs(p);
    const std::vector<TRecordedDraw> draws = Window.Render.Draws;
    Window.Render.EndDraw();
    return draws;
  };
  EXPECT_TRUE(frame().empty());
  Show();
  const std::vector<TRecordedDraw> shown = frame();
  ASSERT_FALSE(shown.empty());
  for (const TRecordedDraw& d : shown)
    for (const TDxVertex& v : d.Vertices) EXPECT_EQ(v.Color, TContourCoordsModule::kOverlayColor);
  // Setting the zero adds the zero point's cross and square.
  SetContourCoords(Street(), Line->Points.GetPoints());
  Host.KeyDown(Key('0'));
  ASSERT_EQ(Host.ActiveMode(), &Module.RefSelectMode);
  EXPECT_GT(frame().size(), shown.size());
}

}  // namespace
