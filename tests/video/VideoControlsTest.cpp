// The video view's commands on a host without a display: what is offered in which view, the keys, the
// information cells of the current frame, the vehicle's position taken from the plan, and corrections moved
// on the plan and undone.
#include "video/VideoControls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "plan/PlanTestSupport.h"
#include "session/dialogs/DialogFakes.h"

namespace ulitsa {
namespace {

namespace fs = std::filesystem;
using namespace ulitsa::testing;

// The width of five pads short values with leading spaces, so 7.5 gives "  7.5" while 100 gives
// "100.0". A comparison with a cell's text therefore checks the padding as well as the number.
std::string Fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5.1f", v);
  return buf;
}

// The survey run is written once for the suite, and each test opens its own fresh copy of it. A
// correction saved into that copy cannot reach the next test, because the constructor overwrites
// the copy from the untouched original.
class VideoControlsTest : public PlanHostFixture {
 protected:
  // The process id keeps test processes that run side by side out of each other's directory.
  // Removing the directory first clears whatever an earlier process with the same id left there.
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("ulitsa-controls-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    TStreetStructure street;
    MakeDemoStreet(street, kSurveyStreetPoints);
    WriteSurveyRun(street, Dir / "run.FVideo", Dir / "run.LVideo", TSurveyRunOptions{.Width = 64, .Height = 48});
  }
  static void TearDownTestSuite() { fs::remove_all(Dir); }

  // Hooks() runs while the members are still being initialised. It may take the address of Dialogs
  // only because Dialogs is declared before Controls.
  VideoControlsTest() : Controls(Host, Drawer, Hooks()) {
    fs::copy_file(Dir / "run.FVideo", Dir / "mine.FVideo", fs::copy_options::overwrite_existing);
    Controls.OpenFiles({(Dir / "mine.FVideo").string()});
  }
  // Switching views is reduced to one flag: ShowVideo sets VideoShown and IsVideoCurrent reads it
  // back, so a test sees a switch by looking at the flag. The lambdas keep a pointer to the
  // fixture and must not outlive it. The pixel size is fixed and has to agree with the scale in
  // LookAt.
  TVideoControlHooks Hooks() {
    TVideoControlHooks h;
    h.IsVideoCurrent = [this] { return VideoShown; };
    h.ShowVideo = [this] { VideoShown = true; };
    h.PlanPixelSize = [] { return 0.25; };
    h.Dialogs = &Dialogs;
    return h;
  }
  void Refresh() {
    Host.RunEvent([&] { Host.Refresh(); });
  }
  // The recording window shows the plan around p at 0.25 m a pixel.
  void LookAt(const TXYZ& p) {
    // The visible range is -1 to 1 on both axes, so a scale of 0.01 shows 2 / 0.01 = 200 m across
    // 800 pixels. The vertical scale of 0.01333 shows 150 m over 600 pixels. Both come to 0.25 m a
    // pixel; without the 800 / 600 factor the two directions would differ.
    Window.Render.View.LoadIdentity();
    Window.Render.View.Translate(true, -p.X, -p.Y, 0);
    Window.Render.View.Scale(true, 0.01, 0.01 * 800 / 600, 0.01);
  }
  // The result depends on the current view, so call LookAt before working out any mouse position.
  TXYZ Px(const TXYZ& p) const { return Window.Render.WorldToScreenExact(p); }

  static inline fs::path Dir;
  TScriptedInputDialogs Dialogs;
  bool VideoShown = false;
  TVideoPlanDrawer2 Drawer;
  // Declared last, so that the drawer and dialogs it is given are built before it and destroyed
  // after it.
  TVideoPlanControls2 Controls;
};

TEST_F(VideoControlsTest, FrameCommandsBelongToTheVideoViewAndTakeTheirKeys) {
  Refresh();
  for (TFloatingAction* a : {&Controls.PlayForw, &Controls.FastRev, &Controls.ZoomUp, &Controls.NoDrawOver})
    EXPECT_FALSE(a->Visible) << a->Hint << " in the plan view";
  EXPECT_TRUE(Controls.CarPosition.Visible && Controls.CarPosition.Enabled);
  VideoShown = true;
  Refresh();
  for (TFloatingAction* a : {&Controls.PlayForw, &Controls.FastRev, &Controls.ZoomUp, &Controls.NoDrawOver})
    EXPECT_TRUE(a->Visible && a->Enabled) << a->Hint;
  EXPECT_FALSE(Controls.CamLeft.Enabled) << "no camera left of the first";
  EXPECT_TRUE(Controls.CamRight.Enabled);
  for (const auto& cam : Controls.Cams) EXPECT_FALSE(cam->Visible);

  Drawer.SetFrame(5);
  Host.RunEvent([&] { Host.KeyDown(Key(vk::Down)); });
  EXPECT_EQ(Drawer.Frame(), 6);
  Host.RunEvent([&] { Host.KeyDown(Key(vk::Prior)); });
  EXPECT_EQ(Drawer.Frame(), 0);
  TShiftState ctrl;
  ctrl.Ctrl = true;
  // Eight presses go past the upper zoom limit, so this checks the clamp and not the size of one
  // step.
  for (int i = 0; i < 8; ++i) Host.RunEvent([&] { Host.KeyDown(Key(vk::Up, ctrl)); });
  EXPECT_EQ(Drawer.Zoom(), 2.0);
  Drawer.SetFrame(9);
  Drawer.UpdateTime();
  Refresh();  // the cameras are offered once the frame has a time
  // The digit keys count cameras from 1 and stream indices count from 0, so Ctrl+3 selects stream
  // 2.
  Host.RunEvent([&] { Host.KeyDown(Key('3', ctrl)); });
  EXPECT_EQ(Drawer.StreamIndex(), 2);
  EXPECT_EQ(Drawer.Frame(), 9) << "the same moment";
}

TEST_F(VideoControlsTest, CellsTellTheRunTheMomentAndTheAttitude) {
  VideoShown = true;
  Drawer.SetFrame(3);
  Drawer.UpdateTime();
  // The cell's callback is called directly and fills the string, so its text can be checked
  // without drawing anything.
  auto text = [](TInfoStringAction& c) {
    std::string s;
    c.OnGetInfo(c, s);
    return s;
  };
  EXPECT_EQ(text(Controls.FileNameInfo), "mine.FVideo");
  EXPECT_EQ(text(Controls.DateInfo), "18.06.2024");
  EXPECT_EQ(text(Controls.TimeInfo).substr(0, 3), "10:") << text(Controls.TimeInfo);
  const TTelemetryRec t = *Drawer.CurrentTelemetry();
  char heading[32];
  // The heading is stored in radians. The expected text is worked out from the telemetry in
  // degrees, with one decimal and a closing full stop, so it holds whatever course the demo street
  // takes.
  std::snprintf(heading, sizeof heading, "%3.1f.", t.Heading * 180 / std::numbers::pi);
  EXPECT_EQ(text(Controls.BetaInfo), heading);
  EXPECT_NE(text(Controls.AlphaInfo).find("°("), std::string::npos);
  EXPECT_TRUE(Controls.VideoPathInfo.OnGetValid(Controls.VideoPathInfo));
  VideoShown = false;
  EXPECT_FALSE(Controls.VideoPathInfo.OnGetValid(Controls.VideoPathInfo)) << "path and attitude in the video view";
  EXPECT_FALSE(Controls.CorrectionX.OnGetValid(Controls.CorrectionX));
}

TEST_F(VideoControlsTest, VehiclePositionFromThePlanShowsTheFrameThere) {
  // With heading h the vehicle faces (cos h, sin h), and a quarter turn clockwise gives (sin h,
  // -cos h) for its right side. At heading 0 the point lies at (0, -1) from the vehicle.
  const TTelemetryRec at = Drawer.CurrentStream()->GetTelemetry(12);
  // A metre to the right of the vehicle at frame 12.
  const TXYZ right{at.X + std::sin(at.Heading), at.Y - std::cos(at.Heading), 0};
  LookAt(right);
  Refresh();
  Host.RunEvent([&] { Controls.CarPosition.Button().Click(); });
  ASSERT_EQ(Host.ActiveMode(), &Controls.CarPosMode);
  const TXYZ px = Px(right);
  Host.RunEvent([&] { Host.MouseDown(Mouse(px.X, px.Y)); });
  Host.RunEvent([&] { Host.MouseUp(Mouse(px.X, px.Y)); });
  EXPECT_TRUE(VideoShown);
  EXPECT_NE(Host.ActiveMode(), &Controls.CarPosMode) << "the mode is left once the frame is found";
  EXPECT_TRUE(Drawer.Frame() == 12 || Drawer.Frame() == 11) << Drawer.Frame();
}

TEST_F(VideoControlsTest, CorrectionMovedOnThePlanAndUndone) {
  VideoShown = true;
  Drawer.SetFrame(6);
  Refresh();
  Host.RunEvent([&] { Controls.AddCorrection.Button().Click(); });
  ASSERT_EQ(Drawer.Current()->CorrectionCount(), 1);
  // This is a copy, so it keeps the old position while the drag below changes the telemetry.
  const TTelemetryRec before = *Drawer.CurrentTelemetry();
  VideoShown = false;
  LookAt({before.X, before.Y, 0});
  Refresh();
  ASSERT_EQ(Host.ActiveMode(), &Controls.MoveCorrectionMode);
  // Right press picks the nearest correction, a left drag carries it to the plan point under the pointer.
  Controls.SelectedCorrection = -1;
  // Both points are projected in the same view. At 0.25 m a pixel the drag of 2 m and 1 m is 8
  // pixels across and 4 pixels vertically.
  const TXYZ from = Px({before.X, before.Y, 0}), to = Px({before.X + 2, before.Y + 1, 0});
  Host.RunEvent([&] { Host.MouseDown(Mouse(from.X, from.Y, TMouseButton::Right, Held(TMouseButton::Right))); });
  Host.RunEvent([&] { Host.MouseUp(Mouse(from.X, from.Y, TMouseButton::Right)); });
  EXPECT_EQ(Controls.SelectedCorrection, 0);
  Host.RunEvent([&] { Host.MouseDown(Mouse(from.X, from.Y, TMouseButton::Left, Held(TMouseButton::Left))); });
  Host.RunEvent([&] { Host.MouseMove(Mouse(to.X, to.Y, TMouseButton::Left, Held(TMouseButton::Left))); });
  Host.RunEvent([&] { Host.MouseUp(Mouse(to.X, to.Y, TMouseButton::Left)); });
  // The tolerance is wider than for the undo below because the dragged position has been converted
  // to pixels and back.
  EXPECT_NEAR(Drawer.CurrentTelemetry()->X, before.X + 2, 1e-3);
  EXPECT_NEAR(Drawer.CurrentTelemetry()->Y, before.Y + 1, 1e-3);
  ASSERT_TRUE(Controls.CanUndo());
  // The press, move and release together make one undo step. The second undo then removes the
  // correction itself and leaves the list empty.
  Controls.Undo();
  EXPECT_NEAR(Drawer.CurrentTelemetry()->X, before.X, 1e-6);
  Controls.Undo();
  EXPECT_EQ(Drawer.Current()->CorrectionCount(), 0);
  EXPECT_FALSE(Controls.CanUndo());
}

// Clicking the path cell sets the path the current frame shows; the correction cells edit the selected
// correction (an unchanged answer changes nothing, not even the undo list).
TEST_F(VideoControlsTest, CellClicksSetThePathAndEditTheCorrection) {
  VideoShown = true;
  Drawer.SetFrame(10);
  auto text = [](TInfoStringAction& c) {
    std::string s;
    c.OnGetInfo(c, s);
    return s;
  };
  Dialogs.Answers = {"100"};
  Controls.VideoPathInfo.OnClick(Controls.VideoPathInfo);
  EXPECT_EQ(Dialogs.Prompts.back(), "Установить путь");
  EXPECT_EQ(text(Controls.VideoPathInfo), "100.0");
  Drawer.SetFrame(11);
  // Setting the path at frame 10 shifts the other frames too. If frame 11 lies 2 m further along,
  // its cell must read 102.0.
  const double step = Drawer.CurrentTelemetry()->Path - Drawer.CurrentStream()->GetTelemetry(10).Path;
  EXPECT_EQ(text(Controls.VideoPathInfo), Fixed(100 + step));

  Refresh();
  Host.RunEvent([&] { Controls.AddCorrection.Button().Click(); });
  ASSERT_EQ(Controls.SelectedCorrection, 0);
  const double x = Drawer.Current()->Correction(0).X;
  const size_t steps = Controls.CanUndo() ? 1 : 0;
  // An empty optional stands for a cancelled dialog. The exact comparison after it shows that the
  // coordinate was not even rewritten with a rounded value.
  Dialogs.Answers = {std::nullopt};
  Controls.CorrectionX.OnClick(Controls.CorrectionX);  // cancelled
  EXPECT_EQ(Drawer.Current()->Correction(0).X, x);
  // std::to_string keeps six decimals, so the answer can be off by up to 0.0000005, which is
  // within the tolerance below.
  Dialogs.Answers = {std::to_string(x + 2.5)};
  Controls.CorrectionX.OnClick(Controls.CorrectionX);
  EXPECT_EQ(Dialogs.Prompts.back(), "Точка коррекции, X");
  EXPECT_NEAR(Drawer.Current()->Correction(0).X, x + 2.5, 1e-6);
  EXPECT_NEAR(Drawer.CurrentTelemetry()->X, Drawer.Current()->Correction(0).X, 1e-6) << "the vehicle follows";
  Controls.Undo();
  // Exact equality holds because undo brings back the stored coordinate; subtracting 2.5 again
  // could leave a rounding error.
  EXPECT_EQ(Drawer.Current()->Correction(0).X, x);
  EXPECT_EQ(steps, 1u);
}

}  // namespace
}  // namespace ulitsa
