// The camera chain of the video view: where a street point lands in the frame for the vehicle's pose, the
// platform, the camera and the zoom; the frame rectangle; rays back from pixels; stereo measuring.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/RecordingRenderer.h"
#include "video/CameraModel.h"

namespace ulitsa {
namespace {

constexpr double kPi = std::numbers::pi;

TCamParams Camera(double height, double fovDegrees = 90) {
  TCamParams c;
  c.Z = height;
  c.ViewAngle = fovDegrees * kPi / 180;
  return c;
}

TEST(FrameRect, CentredKeepsAspectAndFollowsTheZoom) {
  struct Case {
    int fw, fh, bw, bh;
    double zoom;
    TFrameRect want;
  } cases[] = {
      {640, 480, 640, 480, 1, {0, 0, 640, 480}},
      {640, 480, 800, 480, 1, {80, 0, 720, 480}},       // wider box: bars left and right
      {640, 480, 640, 600, 1, {0, 60, 640, 540}},       // taller box: bars above and below
      {640, 480, 640, 480, 2, {-320, -240, 960, 720}},  // zoomed in past the box
      {640, 480, 640, 480, 0.5, {160, 120, 480, 360}},
      {640, 360, 1000, 1000, 1, {0, 219, 1000, 781}},  // 16:9, 562.5 rounds to even
      {0, 480, 640, 480, 1, {320, 240, 320, 240}},     // no frame yet
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeFrameRect(c.fw, c.fh, c.bw, c.bh, c.zoom), c.want)
        << c.fw << "x" << c.fh << " in " << c.bw << "x" << c.bh << " zoom " << c.zoom;
}

// Vehicle, platform and camera poses against the pixel a point must land on in a 640 x 480 box showing a
// 640 x 480 frame. With a 90 degree view angle a point d metres ahead and h below the camera is h / d half
// frame widths (320 px) below the centre, a point l to the left l / d half widths to the left.
TEST(VideoChain, PointsLandWhereTheCameraSawThem) {
  struct Case {
    const char* what;
    TTelemetryRec pose;
    TPlatformParams platform;
    TCamParams cam;
    double zoom;
    int boxWidth;
    TXYZ point;
    double u, v;
  } cases[] = {
      {"road point 10 m ahead, camera 2 m up", {}, {}, Camera(2), 1, 640, {10, 0, 0}, 320, 304},
      {"camera at road level", {}, {}, Camera(0), 1, 640, {10, 0, 0}, 320, 240},
      {"5 m to the left", {}, {}, Camera(0), 1, 640, {10, 5, 0}, 160, 240},
      {"vehicle elsewhere, heading north",
       {0, 0, 100, 50, 0, kPi / 2, 0, 0},
       {},
       Camera(2),
       1,
       640,
       {100, 60, 0},
       320,
       304},
      {"vehicle heading across +-pi", {0, 0, 0, 0, 0, -kPi, 0, 0}, {}, Camera(2), 1, 640, {-10, 0, 0}, 320, 304},
      {"camera turned to the left", {}, {}, {0, 0, 2, kPi / 2, 0, 0, kPi / 2}, 1, 640, {0, 10, 0}, 320, 304},
      {"camera pitched down onto the point",
       {},
       {},
       {0, 0, 2, 0, std::atan(0.2), 0, kPi / 2},
       1,
       640,
       {10, 0, 0},
       320,
       240},
      {"vehicle pitch cancels camera pitch",
       {0, 0, 0, 0, 0, 0, 0.2, 0},
       {},
       {0, 0, 0, 0, 0.2, 0, kPi / 2},
       1,
       640,
       {10, 0, 0},
       320,
       240},
      {"camera rolled a quarter turn", {}, {}, {0, 0, 2, 0, 0, kPi / 2, kPi / 2}, 1, 640, {10, 0, 0}, 384, 240},
      {"camera offset forward", {}, {}, {5, 0, 2, 0, 0, 0, kPi / 2}, 1, 640, {10, 0, 0}, 320, 368},
      {"platform forward", {}, {5, 0, 0, 0, 0, 0}, Camera(2), 1, 640, {10, 0, 0}, 320, 368},
      {"platform to the left", {}, {0, 5, 0, 0, 0, 0}, Camera(2), 1, 640, {10, 5, 0}, 320, 304},
      {"platform and camera heights add", {}, {0, 0, 1, 0, 0, 0}, Camera(1), 1, 640, {10, 0, 0}, 320, 304},
      {"platform turned to the right", {}, {0, 0, 0, -kPi / 2, 0, 0}, Camera(2), 1, 640, {0, -10, 0}, 320, 304},
      {"zoom 2 doubles the offsets", {}, {}, Camera(2), 2, 640, {10, 0, 0}, 320, 368},
      {"wider box: frame centred", {}, {}, Camera(2), 1, 800, {10, 0, 0}, 400, 304},
      {"a point at camera height is on the centre row", {}, {}, Camera(2), 1, 640, {10, 0, 2}, 320, 240},
      {"a point above the camera is above the centre", {}, {}, Camera(2), 1, 640, {10, 0, 4}, 320, 176},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRecordingRenderer r(c.boxWidth, 480);
    SetupVideoTransforms(r, c.pose, c.platform, c.cam, ComputeFrameRect(640, 480, c.boxWidth, 480, c.zoom));
    bool behind = false;
    const TXYZ s = r.WorldToScreenExact(c.point);
    r.WorldToScreenChecked(c.point, behind);
    EXPECT_FALSE(behind);
    // The last quarter turn is the float nearest pi / 2: a few millionths of a pixel.
    EXPECT_NEAR(s.X, c.u, 1e-4);
    EXPECT_NEAR(s.Y, c.v, 1e-4);
    // And back: a road point is found again under its pixel (not on the horizon of a level camera).
    if (c.point.Z == 0 && c.v != 240) {
      const TXYZ back = r.ScreenToPlan(s.X, s.Y);
      EXPECT_NEAR(back.X, c.point.X, 1e-4);
      EXPECT_NEAR(back.Y, c.point.Y, 1e-4);
    }
  }
}

TEST(VideoChain, RaisedPointsRiseOnTheFrameAndRoadPointsStayPut) {
  // Camera 2 m up, pitched down 10 degrees, on a platform offset and turned: a pole standing on the road
  // 12 m ahead climbs the frame from its foot, and its foot is where the road point alone would be.
  const TTelemetryRec pose{0, 0, 5000, 7000, 150, 0.3, 0.01, -0.02};
  const TPlatformParams platform{0.4, -0.2, 0.3, 0.05, 0.02, 0.01};
  const TCamParams cam{1.2, 0.3, 2, 0.1, 10 * kPi / 180, 0, 70 * kPi / 180};
  const TVideoCamera camera(pose, platform, cam, 640, 480);
  const TXYZ foot{pose.X + 12 * std::cos(0.35), pose.Y + 12 * std::sin(0.35), 0};
  double lastV = 1e9;
  for (double h : {0.0, 0.5, 1.0, 2.0, 3.0}) {
    const auto p = camera.Project({foot.X, foot.Y, h});
    ASSERT_TRUE(p) << h;
    EXPECT_LT(p->Y, lastV) << "a point " << h << " m up";
    lastV = p->Y;
  }
  // The camera's centre is where the chain puts it: above the road by the platform's and camera's heights.
  EXPECT_NEAR(camera.Centre().Z, 2.3, 0.05);
  const auto g = camera.GroundPoint(camera.Project(foot)->X, camera.Project(foot)->Y);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->X, foot.X, 1e-6);
  EXPECT_NEAR(g->Y, foot.Y, 1e-6);
}

TEST(VideoCamera, MatchesTheRendererAndRefusesPointsBehind) {
  const TTelemetryRec pose{0, 0, 351234.5, 6171234.25, 0, 2.5, 0.01, 0.005};
  const TPlatformParams platform{0.2, 0.1, 0.15, 0.01, -0.03, 0};
  const TCamParams cam{0.8, 0.5, 2.3, kPi / 2, 0.35, 0.02, 80 * kPi / 180};
  const TVideoCamera camera(pose, platform, cam, 320, 240);
  TRecordingRenderer r(320, 240);
  SetupVideoTransforms(r, pose, platform, cam, ComputeFrameRect(320, 240, 320, 240, 1));
  // The left camera looks along heading 2.5 + pi / 2; points to its side and behind it.
  const double look = 2.5 + kPi / 2;
  const TXYZ seen{pose.X + 8 * std::cos(look), pose.Y + 8 * std::sin(look), 0.5};
  const auto p = camera.Project(seen);
  ASSERT_TRUE(p);
  const TXYZ s = r.WorldToScreenExact(seen);
  EXPECT_NEAR(p->X, s.X, 1e-4);
  EXPECT_NEAR(p->Y, s.Y, 1e-4);
  EXPECT_FALSE(camera.Project({pose.X - 8 * std::cos(look), pose.Y - 8 * std::sin(look), 0}));
  // The ray of that pixel passes through the point.
  const TRay ray = camera.PixelRay(p->X, p->Y);
  const TXYZ d = seen - ray.Origin;
  const double along = d.X * ray.Direction.X + d.Y * ray.Direction.Y + d.Z * ray.Direction.Z;
  EXPECT_NEAR(Distance(ray.Origin + ray.Direction * along, seen), 0, 1e-5);
  EXPECT_GT(along, 0);
}

TEST(Stereo, ClosestApproachResidualAndRefusals) {
  const TXYZ target{10, 2, 1};
  auto toward = [&](const TXYZ& from, const TXYZ& at) { return TRay{from, UnitVectorAB(from, at)}; };
  // Two rays through the target meet there.
  auto hit = StereoIntersect(toward({0, 0, 2}, target), toward({3, -4, 2}, target));
  ASSERT_TRUE(hit.Point);
  EXPECT_NEAR(Distance(*hit.Point, target), 0, 1e-9);
  EXPECT_NEAR(hit.Residual, 0, 1e-9);
  // Skew rays 0.2 m apart: the middle of the gap, and the gap as the residual.
  hit = StereoIntersect(toward({0, 0, 2}, {10, 2, 1.1}), toward({3, -4, 2}, {10, 2, 0.9}));
  ASSERT_TRUE(hit.Point);
  EXPECT_NEAR(hit.Point->Z, 1, 0.01);
  EXPECT_NEAR(hit.Residual, 0.2, 0.01);
  // Parallel and nearly parallel rays, and rays that meet behind a camera.
  for (const TXYZ& second : {TXYZ{0, 1, 2}, TXYZ{0.01, 0.05, 2}}) {
    const TRay a = toward({0, 0, 2}, target);
    const auto r = StereoIntersect(a, TRay{second, a.Direction});
    EXPECT_FALSE(r.Point);
    EXPECT_STREQ(r.Refusal, StereoParallelMessage);
  }
  const auto behind = StereoIntersect(toward({0, 0, 2}, target), TRay{{3, -4, 2}, UnitVectorAB(target, {3, -4, 2})});
  EXPECT_FALSE(behind.Point);
  EXPECT_STREQ(behind.Refusal, StereoBehindMessage);
}

}  // namespace
}  // namespace ulitsa
