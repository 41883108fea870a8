// The plan drawer's view and the navigation commands, driven through the host as the window drives them:
// keys, wheel and drags by scripted events, with the view read back from the street.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "model/StreetStructure.h"
#include "plan/MainPlanControls.h"
#include "plan/PlanDrawer.h"
#include "plan/PlanTestSupport.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class PlanNavigationTest : public PlanHostFixture {
 protected:
  PlanNavigationTest() : Drawer(Host), Controls(Host, Drawer, [this] { return PlanShown; }) {
    SetView({1000, 2000, 0}, 0.01, 0);
  }
  void SetView(const TXYZ& c, double scale, double angle) {
    Drawer.SetCenter(c);
    Drawer.SetScale(scale);
    Drawer.SetAngle(angle);
    Drawer.SetupView();
  }
  TStreetStructure& Street() { return Holder.CurrentStreet(); }
  // The plan point under a pixel in the view as it stands now.
  TXYZ PlanAt(double x, double y) {
    Drawer.SetupView();
    return Window.Render.ScreenToPlan(x, y);
  }
  void Press(TKeyCode key, TShiftState s = {}) {
    Host.KeyDown(Key(key, s));
    Host.KeyUp(Key(key, s));
  }
  // A left-button drag from (x0, y0) through (x1, y1), in the active mode.
  void Drag(double x0, double y0, double x1, double y1, TMouseButton b = TMouseButton::Left, bool viaMiddle = true) {
    Host.MouseDown(Mouse(x0, y0, b, Held(b)));
    if (viaMiddle) Host.MouseMove(Mouse((x0 + x1) / 2, (y0 + y1) / 2, b, Held(b)));
    Host.MouseMove(Mouse(x1, y1, b, Held(b)));
    Host.MouseUp(Mouse(x1, y1, b));
  }
  // Gives a street's curbs a batch of their own, to count its draws.
  static void AddBatch(TStreetStructure& s) { s.KindBatches(kCurb).push_back(std::make_unique<TRecordingBatch>(2)); }
  static int BatchDraws(TStreetStructure& s) {
    int n = 0;
    for (int tag = 0; tag < kKindCount; ++tag)
      for (auto& b : s.KindBatches(tag)) n += static_cast<TRecordingBatch&>(*b).Draws;
    return n;
  }

  bool PlanShown = true;
  TMainPlanDrawer Drawer;
  TMainPlanControls Controls;
};

TEST_F(PlanNavigationTest, ScreenToPlanInvertsTheViewAtEveryAngleAndScale) {
  struct TCase {
    TXYZ Center;
    double Scale, Angle;
  } cases[] = {
      {{0, 0, 0}, 0.02, 0}, {{1000, 2000, 0}, 0.01, 0.7}, {{-35.5, 12, 0}, 0.5, -2.9}, {{5e5, 6e6, 0}, 1e-4, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Angle);
    SetView(c.Center, c.Scale, c.Angle);
    const TdxRenderer& r = Window.Render;
    // The centre sits in the middle of the window; both axes have PixelsPerMetre pixels per metre.
    const TXYZ mid = r.WorldToScreenExact(Drawer.GetCenter());
    EXPECT_NEAR(mid.X, 400, 1e-3);
    EXPECT_NEAR(mid.Y, 300, 1e-3);
    const double ppm = Drawer.PixelsPerMetre();
    EXPECT_NEAR(ppm, 800 * Drawer.GetScale() / 2, 1e-9);
    for (const TXYZ& px : {TXYZ{0, 0, 0}, TXYZ{799, 13, 0}, TXYZ{250.5, 599, 0}}) {
      const TXYZ p = r.ScreenToPlan(px);
      const TXYZ back = r.WorldToScreenExact(p);
      EXPECT_NEAR(back.X, px.X, 1e-3);
      EXPECT_NEAR(back.Y, px.Y, 1e-3);
      const TXYZ q = r.ScreenToPlan(px.X + ppm, px.Y);  // one metre further along the screen's x
      EXPECT_NEAR(std::hypot(q.X - p.X, q.Y - p.Y), 1, 1e-3);
    }
  }
  // Counter-clockwise turn: at angle 90 degrees the plan's +X points up the screen.
  SetView({0, 0, 0}, 0.02, M_PI / 2);
  const TXYZ east = Window.Render.WorldToScreenExact({10, 0, 0});
  EXPECT_NEAR(east.X, 400, 1e-3);
  EXPECT_LT(east.Y, 300);
}

TEST_F(PlanNavigationTest, ShowAllAndTheUnsetScale) {
  // The fixture's street: points from (0, 0) to (10, 5).
  Press(vk::Home, {.Ctrl = true});
  EXPECT_NEAR(Drawer.GetCenter().X, 5, 1e-6);
  EXPECT_NEAR(Drawer.GetCenter().Y, 2.5, 1e-6);
  EXPECT_NEAR(Drawer.GetScale(), 1.0 / 11, 1e-7);
  EXPECT_EQ(Drawer.GetAngle(), 0);

  // A 50 m x 20 m box.
  Street().Clear();
  Make(Street(), kCurb, {{-20, 100, 0}, {30, 80, 0}});
  Drawer.ShowAll();
  EXPECT_NEAR(Drawer.GetScale(), 1.0 / 51, 1e-7);
  EXPECT_NEAR(Drawer.GetCenter().X, 5, 1e-5);
  EXPECT_NEAR(Drawer.GetCenter().Y, 90, 1e-5);

  // One point: the origin at 0.01.
  Holder.CurrentStreet().Clear();
  Holder.CurrentStreet().PointStore.AddPoint({7, 8, 0});
  Drawer.ShowAll();
  EXPECT_EQ(Drawer.GetCenter().X, 0);
  EXPECT_EQ(Drawer.GetCenter().Y, 0);
  EXPECT_NEAR(Drawer.GetScale(), 0.01, 1e-9);

  // A scale of 0 is drawn at 0.02 (a view 100 m wide) and keeps it.
  Street().ViewDef.Scale = 0;
  Window.Render.BeginDraw();
  Drawer.Paint(TTagSet::All());
  Window.Render.EndDraw();
  EXPECT_FLOAT_EQ(Street().ViewDef.Scale, 0.02f);
  EXPECT_NEAR(PlanAt(800, 300).X - PlanAt(0, 300).X, 100, 1e-3);
}

TEST_F(PlanNavigationTest, ScaleStaysFiniteAndPositive) {
  for (double bad : {std::numeric_limits<double>::infinity(), std::nan(""), -std::numeric_limits<double>::infinity()}) {
    Drawer.SetScale(0.01);
    Drawer.SetScale(bad);
    EXPECT_FLOAT_EQ(Street().ViewDef.Scale, 0.01f) << bad;
  }
  Drawer.SetScale(-5);
  EXPECT_GT(Drawer.GetScale(), 0);
  Drawer.SetScale(1e30);
  EXPECT_LE(Drawer.GetScale(), TMainPlanDrawer::kMaxScale);
  for (int i = 0; i < 400; ++i) Press(vk::Prior);  // PgUp, far beyond any sensible zoom
  EXPECT_TRUE(std::isfinite(Drawer.GetScale()));
  EXPECT_NEAR(Drawer.GetScale(), TMainPlanDrawer::kMaxScale, 1e-3);
  Drawer.SetCenter({std::nan(""), 0, 0});
  EXPECT_TRUE(std::isfinite(Drawer.GetCenter().X));
}

TEST_F(PlanNavigationTest, KeysShiftTurnAndZoomTheView) {
  const double ppm = Drawer.PixelsPerMetre();  // 4 pixels per metre
  Press(vk::Left);
  EXPECT_NEAR(Drawer.GetCenter().X, 1000 - 100 / ppm, 1e-3);
  Press(vk::Up);
  EXPECT_NEAR(Drawer.GetCenter().Y, 2000 + 100 / ppm, 1e-3);
  Press(vk::End);
  EXPECT_NEAR(Drawer.GetAngle(), TMainPlanControls::kRotStep, 1e-7);
  Press(vk::Home);
  Press(vk::Home);
  EXPECT_NEAR(Drawer.GetAngle(), -TMainPlanControls::kRotStep, 1e-7);
  // Turned, a shift moves along the screen: "right" goes along the turned x axis.
  SetView({0, 0, 0}, 0.01, M_PI / 2);
  const TXYZ before = PlanAt(500, 300);
  Press(vk::Right);
  const TXYZ mid = PlanAt(400, 300);
  EXPECT_NEAR(mid.X, before.X, 1e-3);
  EXPECT_NEAR(mid.Y, before.Y, 1e-3);
  Press(vk::Prior);
  EXPECT_NEAR(Drawer.GetScale(), 0.01 * std::sqrt(2.0), 1e-7);
  Press(vk::Next);
  EXPECT_NEAR(Drawer.GetScale(), 0.01, 1e-7);
  Press(vk::F(5));
  EXPECT_EQ(Host.ActiveMode(), &Controls.ShiftViewMode);
  Press(vk::F(8));
  EXPECT_EQ(Host.ActiveMode(), &Controls.RotateMode);
}

TEST_F(PlanNavigationTest, NothingWhileAnotherViewIsShown) {
  Press(vk::F(6));
  ASSERT_EQ(Host.ActiveMode(), &Controls.SelectAreaMode);
  PlanShown = false;
  Host.RunEvent([&] { Host.Refresh(); });
  EXPECT_EQ(Host.ActiveMode(), nullptr);  // the mode's context failed
  EXPECT_FALSE(Window.Shows(&Controls.ShowAll));
  const TPlanView v = Drawer.View();
  Press(vk::Left);
  Press(vk::Prior);
  EXPECT_FALSE(Controls.MouseWheel(400, 300, 120, false));
  EXPECT_EQ(Drawer.View().Center.X, v.Center.X);
  EXPECT_EQ(Drawer.View().Scale, v.Scale);
}

TEST_F(PlanNavigationTest, WheelZoomKeepsThePointUnderThePointer) {
  for (double angle : {0.0, 1.1}) {
    for (int delta : {120, -120}) {
      for (bool ctrl : {false, true}) {
        SetView({1000, 2000, 0}, 0.01, angle);
        const TXYZ p = PlanAt(300, 200);
        ASSERT_TRUE(Controls.MouseWheel(300, 200, delta, ctrl));
        const TXYZ q = PlanAt(300, 200);
        EXPECT_NEAR(q.X, p.X, 2e-3);
        EXPECT_NEAR(q.Y, p.Y, 2e-3);
        EXPECT_NEAR(Drawer.GetScale(), 0.01 * std::pow(1.1, -(delta > 0 ? 1 : -1) * (ctrl ? 10 : 1)), 1e-7);
      }
    }
  }
  // At the smallest scale the wheel zooms no further out, but in.
  SetView({0, 0, 0}, 1e-6, 0);
  Controls.MouseWheel(400, 300, 120, false);
  EXPECT_NEAR(Drawer.GetScale(), 1e-6, 1e-12);
  Controls.MouseWheel(400, 300, -120, false);
  EXPECT_NEAR(Drawer.GetScale(), 1.1e-6, 1e-12);
  // Outside the box nothing happens.
  EXPECT_FALSE(Controls.MouseWheel(-1, 300, 120, false));
  EXPECT_FALSE(Controls.MouseWheel(400, 600, 120, false));
}

TEST_F(PlanNavigationTest, WheelZonesTurnAndShift) {
  EXPECT_EQ(TMainPlanControls::WheelZone(99, 74, 800, 600), 0);
  EXPECT_EQ(TMainPlanControls::WheelZone(100, 75, 800, 600), 4);
  EXPECT_EQ(TMainPlanControls::WheelZone(701, 300, 800, 600), 5);
  EXPECT_EQ(TMainPlanControls::WheelZone(700, 526, 800, 600), 7);
  struct TCase {
    double X, Y;
    double Turn;    // degrees, for delta +1
    double DX, DY;  // centre move in metres (angle 0, 4 px per metre), for delta +1
  } cases[] = {{10, 10, -1, 0, 0},     {790, 590, -1, 0, 0},   {790, 10, 1, 0, 0},    {10, 590, 1, 0, 0},
               {400, 10, 0, 0, -12.5}, {400, 590, 0, 0, 12.5}, {10, 300, 0, 12.5, 0}, {790, 300, 0, -12.5, 0}};
  for (const TCase& c : cases) {
    for (int sign : {1, -1}) {
      SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y << " " << sign);
      SetView({1000, 2000, 0}, 0.01, 0);
      ASSERT_TRUE(Controls.MouseWheel(c.X, c.Y, 120 * sign, true));
      EXPECT_NEAR(Drawer.GetAngle(), sign * 10 * c.Turn * M_PI / 180, 1e-6);
      EXPECT_NEAR(Drawer.GetCenter().X - 1000, sign * 10 * c.DX, 1e-3);
      EXPECT_NEAR(Drawer.GetCenter().Y - 2000, sign * 10 * c.DY, 1e-3);
      EXPECT_FLOAT_EQ(Drawer.GetScale(), 0.01f);
    }
  }
}

TEST_F(PlanNavigationTest, ShiftDragKeepsTheGrabbedPointUnderThePointer) {
  Host.SetMouseMode(&Controls.ShiftViewMode);
  SetView({1000, 2000, 0}, 0.01, 0.6);
  const TXYZ grabbed = PlanAt(200, 150);
  Drag(200, 150, 520, 410);
  const TXYZ now = PlanAt(520, 410);
  EXPECT_NEAR(now.X, grabbed.X, 0.01);
  EXPECT_NEAR(now.Y, grabbed.Y, 0.01);
  // A drag with Shift held, or with the right button, does not move the view.
  const TXYZ c = Drawer.GetCenter();
  Host.MouseDown(Mouse(100, 100, TMouseButton::Left, {.Shift = true, .Left = true}));
  Host.MouseMove(Mouse(300, 300, TMouseButton::Left, {.Shift = true, .Left = true}));
  Drag(100, 100, 300, 300, TMouseButton::Right);
  EXPECT_EQ(Drawer.GetCenter().X, c.X);
}

TEST_F(PlanNavigationTest, SelectAreaFitsTheRectangle) {
  Host.SetMouseMode(&Controls.SelectAreaMode);
  // 19 x 200 pixels: too narrow, nothing changes.
  Drag(100, 100, 119, 300);
  EXPECT_FLOAT_EQ(Drawer.GetScale(), 0.01f);
  EXPECT_FLOAT_EQ(Drawer.GetCenter().X, 1000);
  // 200 x 100 pixels around (300, 250): that point becomes the centre, the scale grows by min(6, 4).
  const TXYZ target = PlanAt(300, 250);
  Host.MouseDown(Mouse(200, 200, TMouseButton::Left, Held(TMouseButton::Left)));
  Host.MouseMove(Mouse(400, 300, TMouseButton::Left, Held(TMouseButton::Left)));
  ASSERT_TRUE(Controls.SelectionRect());
  Window.Render.BeginDraw();
  Host.CallDrawProcs({&Window.Render, {}, 100});
  EXPECT_EQ(Window.Render.Draws.size(), 1u);  // the rectangle
  Window.Render.EndDraw();
  Host.MouseUp(Mouse(400, 300));
  EXPECT_FALSE(Controls.SelectionRect());
  EXPECT_NEAR(Drawer.GetCenter().X, target.X, 1e-3);
  EXPECT_NEAR(Drawer.GetCenter().Y, target.Y, 1e-3);
  EXPECT_NEAR(Drawer.GetScale(), 0.04, 1e-7);
}

TEST_F(PlanNavigationTest, ZoomDragScalesByDistanceFromTheCentre) {
  Host.SetMouseMode(&Controls.ZoomMode);
  // Moves closer to the centre than a tenth of the width (80 pixels) are ignored.
  Drag(600, 300, 450, 300, TMouseButton::Left, false);
  EXPECT_FLOAT_EQ(Drawer.GetScale(), 0.01f);
  Drag(600, 300, 400, 100, TMouseButton::Right, false);  // any button: 200 -> 200 pixels
  EXPECT_NEAR(Drawer.GetScale(), 0.01, 1e-7);
  Drag(500, 300, 400, 600, TMouseButton::Left, false);  // 100 -> 300 pixels
  EXPECT_NEAR(Drawer.GetScale(), 0.03, 1e-7);
}

TEST_F(PlanNavigationTest, RotateDragTurnsByThePointersAngleAboutTheCentre) {
  Host.SetMouseMode(&Controls.RotateMode);
  // From right of the centre to above it (screen y down): a quarter turn the plan follows.
  const TXYZ grabbed = PlanAt(600, 300);
  Drag(600, 300, 400, 100);
  EXPECT_NEAR(std::abs(Drawer.GetAngle()), M_PI / 2, 1e-6);
  const TXYZ now = PlanAt(400, 100);
  EXPECT_NEAR(now.X, grabbed.X, 1e-2);
  EXPECT_NEAR(now.Y, grabbed.Y, 1e-2);
}

TEST_F(PlanNavigationTest, AllStreetsDrawsOnlyOtherStreetsOnScreen) {
  TStreetStructure& current = Street();
  Holder.NewStreet();
  TStreetStructure& near = Holder.CurrentStreet();
  Make(near, kCurb, {{995, 1995, 0}, {1005, 2005, 0}});
  Holder.NewStreet();
  TStreetStructure& far = Holder.CurrentStreet();
  Make(far, kCurb, {{-9000, -9000, 0}, {-8990, -8990, 0}});
  for (TStreetStructure* s : {&current, &near, &far}) AddBatch(*s);
  Holder.SetCurrent(0);
  ASSERT_EQ(&Holder.CurrentStreet(), &current);
  SetView({1000, 2000, 0}, 0.01, 0);

  auto paint = [&] {
    Window.Render.BeginDraw();
    Drawer.Paint(TTagSet::All());
    Window.Render.EndDraw();
  };
  paint();
  EXPECT_EQ(BatchDraws(near), 0);
  Controls.AllStreetsDraw.Button().Click();
  EXPECT_TRUE(Drawer.AllStreets);
  paint();
  EXPECT_GT(BatchDraws(near), 0);
  EXPECT_EQ(BatchDraws(far), 0);
  EXPECT_GT(BatchDraws(current), 0);
  EXPECT_EQ(Window.Render.Tint(), OpaqueWhite);
  Controls.AllStreetsDraw.Button().Click();
  EXPECT_FALSE(Drawer.AllStreets);
}

// Controls freed while one of their modes is active take it off the host while they are still whole: the
// refresh that follows asks their buttons' states, and those ask the plan-current test the controls were
// given, which must not have been freed by then.
TEST_F(PlanNavigationTest, ControlsFreedWithTheirModeActiveAreWholeForTheLastRefresh) {
  int asked = 0;
  // A test with state of its own, kept by the controls.
  const std::string name = "the plan view is the window's current drawer";
  auto controls = std::make_unique<TMainPlanControls>(Host, Drawer, [&asked, name] {
    ++asked;
    return !name.empty();
  });
  Host.SetMouseMode(&controls->ShiftViewMode);
  ASSERT_EQ(Host.ActiveMode(), &controls->ShiftViewMode);
  ASSERT_GT(asked, 0);
  controls.reset();
  EXPECT_EQ(Host.ActiveMode(), nullptr);
}

}  // namespace
