// The video view's drawer on a small demo run: stepping, zoom, switching cameras, opening failures,
// corrections that move the vehicle and are kept when the run is closed.
#include "video/VideoDrawer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "base/Error.h"
#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "video/FVideoWriter.h"
#include "video/FrameEncoder.h"

namespace ulitsa {
namespace {

namespace fs = std::filesystem;

class VideoDrawerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("ulitsa-drawer-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    TStreetStructure street;
    MakeDemoStreet(street, kSurveyStreetPoints);
    TSurveyRunOptions o;
    o.Width = 64;
    o.Height = 48;
    o.Frames = 20;
    WriteSurveyRun(street, Dir / "run.FVideo", Dir / "run.LVideo", o);
  }
  static void TearDownTestSuite() { fs::remove_all(Dir); }
  // A fresh copy of the run that may be written.
  fs::path Copy(const std::string& name) {
    fs::copy_file(Dir / "run.FVideo", Dir / (name + ".FVideo"), fs::copy_options::overwrite_existing);
    return Dir / (name + ".FVideo");
  }
  static inline fs::path Dir;
};

TEST_F(VideoDrawerTest, StepsStayInsideTheStreamAndZoomIsClamped) {
  TVideoPlanDrawer2 d;
  d.Step(1);  // nothing open: ignored
  EXPECT_EQ(d.Frame(), -1);
  ASSERT_FALSE(d.OpenVideo(Dir / "run.FVideo", false));
  EXPECT_EQ(d.Frame(), 0);
  struct Case {
    int from, delta, to;
  } cases[] = {{19, 1, 19}, {5, -10, 0}, {18, 10, 19}, {3, 1, 4}, {0, -1, 0}};
  for (const Case& c : cases) {
    d.SetFrame(c.from);
    d.Step(c.delta);
    EXPECT_EQ(d.Frame(), c.to) << c.from << " " << c.delta;
    EXPECT_EQ(d.Time(), d.CurrentStream()->FrameTime(c.to));
  }
  for (int i = 0; i < 8; ++i) d.ZoomUp();
  EXPECT_EQ(d.Zoom(), 2.0);
  for (int i = 0; i < 20; ++i) d.ZoomDown();
  EXPECT_EQ(d.Zoom(), 0.5);
}

TEST_F(VideoDrawerTest, CamerasSwitchAtTheSameMomentAndSeekFindsTheNearestFrame) {
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(Dir / "run.FVideo", false));
  d.SetFrame(7);
  d.UpdateTime();
  const int64_t t = d.Time();
  EXPECT_FALSE(d.CamLeft()) << "no stream below 0";
  EXPECT_TRUE(d.CamRight());
  EXPECT_EQ(d.StreamIndex(), 1);
  EXPECT_EQ(d.Time(), t);
  EXPECT_TRUE(d.SelectCamera(2));
  EXPECT_EQ(d.StreamIndex(), 2);
  EXPECT_FALSE(d.CanSelectCamera(3)) << "the run has three streams";
  EXPECT_FALSE(d.CamRight());
  d.SeekTime(d.CurrentStream()->FrameTime(12) + 10);
  EXPECT_EQ(d.Frame(), 12);
}

TEST_F(VideoDrawerTest, FailedOpenReportsAndKeepsTheOpenRuns) {
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(Dir / "run.FVideo", false));
  d.SetFrame(4);
  const auto error = d.OpenVideo(Dir / "missing.FVideo", false);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("     Проблема с открытием файла:\r", 0), 0u) << *error;
  EXPECT_NE(error->find("missing.FVideo\r"), std::string::npos);
  EXPECT_EQ(d.FileCount(), 1);
  EXPECT_EQ(d.Frame(), 4);
  d.CloseCurrent();
  EXPECT_EQ(d.FileCount(), 0);
  EXPECT_EQ(d.Frame(), -1);
  EXPECT_FALSE(d.CurrentTelemetry());
}

TEST_F(VideoDrawerTest, CorrectionsMoveTheVehicleAndAreKeptOnClose) {
  const fs::path run = Copy("corrected");
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(run, true));
  d.SetFrame(6);
  const TTelemetryRec before = *d.CurrentTelemetry();
  const int i = d.AddCorrection();
  ASSERT_EQ(i, 0);
  EXPECT_EQ(d.Current()->Correction(0).Frame, 6);
  EXPECT_NEAR(d.CurrentTelemetry()->X, before.X, 1e-6) << "a correction where the vehicle is moves nothing";
  // Dragging 100 pixels to the right in the front camera drags the drawn plan to the right with the
  // mouse: the vehicle moves a metre to its left.
  d.DragCorrection(i, 100, 0);
  const TTelemetryRec after = *d.CurrentTelemetry();
  const TXYZ left{-std::sin(before.Heading), std::cos(before.Heading), 0};
  EXPECT_NEAR(after.X - before.X, left.X, 1e-6);
  EXPECT_NEAR(after.Y - before.Y, left.Y, 1e-6);
  // And 50 pixels up: the plan goes up the frame, further away, as the vehicle moves half a metre back.
  d.DragCorrection(i, 0, 50);
  EXPECT_NEAR(d.CurrentTelemetry()->X - after.X, -0.5 * std::cos(before.Heading), 1e-6);
  EXPECT_NEAR(d.CurrentTelemetry()->Y - after.Y, -0.5 * std::sin(before.Heading), 1e-6);
  const TTelemetryRec moved = *d.CurrentTelemetry();
  d.CloseCurrent();

  TFVideoFile reopened(run, false);
  reopened.ReadCorrectionsSection();
  ASSERT_EQ(reopened.CorrectionCount(), 1);
  EXPECT_NEAR(reopened.Stream(0).GetTelemetry(6).X, moved.X, 1e-6);
  // A read-only run takes no corrections.
  TVideoPlanDrawer2 ro;
  ASSERT_FALSE(ro.OpenVideo(Dir / "run.FVideo", false));
  EXPECT_EQ(ro.AddCorrection(), -1);
}

}  // namespace
}  // namespace ulitsa

namespace ulitsa {
namespace {

// A stream's "TextureGrid" replaces the mesh's grid when it is exactly the grid's size; a stream without one
// (or with one of another size) keeps the grid of the stream before.
TEST_F(VideoDrawerTest, StreamsBringTheirLensGridOrKeepThePreviousOne) {
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(Copy("grids"), true));
  TLensGrid moved = TLensGrid::Identity({64, 48, 64, 48});
  moved.At(5, -3).X = 0.9f;
  const std::vector<uint8_t> bytes = moved.ToBytes();
  d.Current()->Stream(1).Sections().Set(fvsections::TextureGrid, bytes);
  d.Current()->Stream(2).Sections().Set(fvsections::TextureGrid, std::span(bytes).first(bytes.size() - 1));
  const std::vector<uint8_t> identity = d.Mesh().Grid().ToBytes();
  d.SelectStream(1);
  EXPECT_EQ(d.Mesh().Grid().ToBytes(), bytes);
  d.SelectStream(2);
  EXPECT_EQ(d.Mesh().Grid().ToBytes(), bytes) << "one byte short: ignored";
  d.SelectStream(0);
  EXPECT_EQ(d.Mesh().Grid().ToBytes(), bytes) << "no grid: the previous one stays";
  EXPECT_NE(identity, bytes);
}

TEST_F(VideoDrawerTest, TrajectoryImportNeedsARunAndIsOneUndoStep) {
  TStreetStructure street;
  try {
    ImportTrajectory(street, nullptr);
    ADD_FAILURE() << "no run: refused";
  } catch (const EUlitsaError& e) {
    EXPECT_STREQ(e.what(), NoOpenVideoMessage);
  }
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(Dir / "run.FVideo", false));
  TAbstractItem* line = ImportTrajectory(street, d.Current());
  EXPECT_EQ(street.ItemList(TKind::DesignLine).Count(), 1);
  EXPECT_EQ(line->Comment(), "run.FVideo");
  EXPECT_GT(line->Points.Count(), 1);
  EXPECT_EQ(street.Selection.Count(), 1);
  street.History().Undo();
  EXPECT_EQ(street.ItemList(TKind::DesignLine).Count(), 0);
}

}  // namespace
}  // namespace ulitsa

namespace ulitsa {
namespace {

// Cameras switch at the current moment: a stream whose nearest frame is more than 10 s away is skipped, unless
// the current time is 0 (any stream then).
TEST_F(VideoDrawerTest, CameraSwitchSkipsStreamsTooFarInTime) {
  const fs::path run = Dir / "late.FVideo";
  {
    TFVideoWriterOptions o;
    o.Width = o.Height = 16;
    o.Quality = 2;
    TFVideoWriter w(run, Dir / "late.LVideo", o);
    for (int s = 0; s < 3; ++s) w.AddStream(SurveyCameras()[size_t(s)].Params);
    const std::vector<uint8_t> block = TBrelPegEncoder(16, 16, 2).PackImage(TFrameImage(16, 16, 0xFF808080u));
    // Streams 0 and 2 every second from 0 s; stream 1 only from 30 s on.
    for (int s = 0; s < 3; ++s)
      for (int k = 0; k < 20; ++k) {
        TTelemetryRec t;
        t.Time = (s == 1 ? 30000 : 0) + 1000 * k;
        t.X = k;
        t.Path = k;
        w.AddFrame(s, block, t);
      }
    w.Finish();
  }
  TVideoPlanDrawer2 d;
  ASSERT_FALSE(d.OpenVideo(run, false));
  d.SetFrame(5);  // 5 s
  d.UpdateTime();
  EXPECT_FALSE(d.CanSelectCamera(1)) << "25 s away";
  EXPECT_TRUE(d.CamRight());
  EXPECT_EQ(d.StreamIndex(), 2) << "stream 1 skipped";
  EXPECT_EQ(d.Frame(), 5);
  EXPECT_TRUE(d.CamLeft());
  EXPECT_EQ(d.StreamIndex(), 0) << "and back over it";
  d.SetFrame(0);  // time 0: any stream
  d.UpdateTime();
  ASSERT_EQ(d.Time(), 0);
  EXPECT_TRUE(d.CamRight());
  EXPECT_EQ(d.StreamIndex(), 1);
}

}  // namespace
}  // namespace ulitsa
