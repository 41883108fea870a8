// The survey run generator: a small run along the demo street, read back through the survey file.
#include "demo/SurveyGenerator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <tuple>

#include "demo/DemoStreet.h"
#include "geom/MatrixShell.h"
#include "items/AreaItems.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "model/StreetStructure.h"
#include "render/RecordingRenderer.h"
#include "video/CameraModel.h"
#include "video/FVideo.h"
#include "video/FrameCodec.h"

namespace ulitsa {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;
constexpr int kFrames = 40;

double Wrap(double a) { return std::remainder(a, 2 * kPi); }

// Mean colour of a block of pixels.
struct TMean {
  double R = 0, G = 0, B = 0;
};
TMean MeanOf(const TFrameImage& im, double x0, double y0, double x1, double y1) {
  TMean m;
  int n = 0;
  for (int y = int(y0 * im.Height); y < int(y1 * im.Height); ++y)
    for (int x = int(x0 * im.Width); x < int(x1 * im.Width); ++x, ++n) {
      m.R += RedOf(im.At(x, y));
      m.G += GreenOf(im.At(x, y));
      m.B += BlueOf(im.At(x, y));
    }
  return {m.R / n, m.G / n, m.B / n};
}

class SurveyGeneratorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("ulitsa-survey-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Street = std::make_unique<TStreetStructure>();
    MakeDemoStreet(*Street, kSurveyStreetPoints);
    TSurveyRunOptions o;
    o.Frames = kFrames;
    Info = WriteSurveyRun(*Street, Dir / "run.FVideo", Dir / "run.LVideo", o);
  }
  static void TearDownTestSuite() {
    Street.reset();
    fs::remove_all(Dir);
  }
  static TPointList& Axis() { return Street->MainAxis()->Points; }

  static inline fs::path Dir;
  static inline std::unique_ptr<TStreetStructure> Street;
  static inline TSurveyRunInfo Info;
};

TEST_F(SurveyGeneratorTest, RunReadsBackThroughTheSurveyFile) {
  TFVideoFile file(Dir / "run.FVideo", false);
  EXPECT_EQ(fs::path(file.FramesFileName()).filename(), "run.LVideo");
  EXPECT_EQ(file.Width(), 128);
  EXPECT_EQ(file.Height(), 96);
  EXPECT_EQ(file.Quality(), 2);
  ASSERT_EQ(file.StreamCount(), 3);
  const std::vector<TSurveyPose> drive = MakeSurveyDrive(*Street, kFrames);
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const TFVideoStream& st = file.Stream(s);
    EXPECT_EQ(st.GetCamParams(), SurveyCameras()[size_t(s)].Params);
    ASSERT_EQ(st.FrameCount(), kFrames);
    ASSERT_EQ(st.TelemetryCount(), kFrames);
    EXPECT_EQ(st.FrameTime(0), 0);
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_EQ(st.GetRawTelemetry(i), drive[size_t(i)].Telemetry) << i;
      if (i > 0) {
        EXPECT_GT(st.FrameTime(i), st.FrameTime(i - 1)) << i;
      }
    }
  }
  EXPECT_EQ(Info.Streams, 3);
  EXPECT_EQ(Info.FramesPerStream, kFrames);
  EXPECT_EQ(Info.DurationMs, file.Stream(0).FrameTime(kFrames - 1));
  EXPECT_EQ(Info.PathLength, file.Stream(0).GetRawTelemetry(kFrames - 1).Path);

  // The same street and options make the same frames.
  TSurveyRunOptions o;
  o.Frames = kFrames;
  WriteSurveyRun(*Street, Dir / "again.FVideo", Dir / "again.LVideo", o);
  EXPECT_TRUE(fs::file_size(Dir / "run.LVideo") == fs::file_size(Dir / "again.LVideo"));
  TFVideoFile again(Dir / "again.FVideo", false);
  for (int i = 0; i < kFrames; i += 13)
    EXPECT_EQ(again.Stream(2).ReadFrameBlock(i), file.Stream(2).ReadFrameBlock(i)) << i;
}

TEST_F(SurveyGeneratorTest, DriveFollowsTheStreetWithAStopAndAUTurn) {
  TFVideoFile file(Dir / "run.FVideo", false);
  const auto t = file.Stream(0).RawTelemetry();
  ASSERT_EQ(t.size(), size_t(kFrames));
  const double length = Axis().Length();
  int longestStop = 0, stop = 0, wraps = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    // On the street, at survey coordinates: in the outer lanes or between them, along the axis.
    const auto at = Axis().LocatePoint({t[i].X, t[i].Y, 0});
    ASSERT_TRUE(at);
    EXPECT_LE(std::abs(at->Offset), 7.125 + 1e-3);
    EXPECT_GT(at->Chainage, 0);
    EXPECT_LT(at->Chainage, length);
    EXPECT_GT(t[i].Heading, -kPi);
    EXPECT_LE(t[i].Heading, kPi);
    EXPECT_LT(std::abs(t[i].Pitch), 0.04);
    EXPECT_LT(std::abs(t[i].Roll), 0.03);
    if (i == 0) continue;
    const double dx = t[i].X - t[i - 1].X, dy = t[i].Y - t[i - 1].Y, chord = std::hypot(dx, dy);
    const double travelled = t[i].Path - t[i - 1].Path;
    EXPECT_GE(travelled, chord - 1e-9);
    EXPECT_LE(travelled, chord * 1.03 + 1e-9);
    if (chord == 0) {
      longestStop = std::max(longestStop, ++stop);
    } else {
      stop = 0;
      // The heading follows the direction of travel: in a turn the way between two frames runs between
      // their headings.
      const double turn = Wrap(t[i].Heading - t[i - 1].Heading), way = Wrap(std::atan2(dy, dx) - t[i - 1].Heading);
      EXPECT_GE(way, std::min(0.0, turn) - 0.01);
      EXPECT_LE(way, std::max(0.0, turn) + 0.01);
    }
    if (t[i - 1].Heading > kPi / 2 && t[i].Heading < -kPi / 2) ++wraps;
  }
  EXPECT_GE(longestStop, 2) << "frames standing still";
  EXPECT_EQ(wraps, 1) << "the heading passes +pi once, in the U-turn";
  // Out in the right lane, back in the left one; uphill ahead, downhill back.
  EXPECT_LT(Axis().LocatePoint({t.front().X, t.front().Y, 0})->Offset, -7);
  EXPECT_GT(Axis().LocatePoint({t.back().X, t.back().Y, 0})->Offset, 7);
  EXPECT_LT(t.front().Z, t[kFrames / 2].Z);
  EXPECT_GT(t[kFrames / 4].Pitch, 0);
  EXPECT_LT(t[kFrames - 3].Pitch, 0);
}

TEST_F(SurveyGeneratorTest, FramesShowTheRoadAheadTheSkyAboveAndTheLawnAside) {
  TFVideoFile file(Dir / "run.FVideo", false);
  TBrelPegCoder decoder(file.Width(), file.Height(), file.Quality());
  const TFrameImage front = decoder.DecodeFrame(file.Stream(0).ReadFrameBlock(0));
  const TMean road = MeanOf(front, 0.4, 0.8, 0.6, 1.0);
  EXPECT_NEAR(road.R, 97, 15);
  EXPECT_NEAR(road.G, road.R, 6);
  EXPECT_NEAR(road.B, road.R, 8);
  const TMean sky = MeanOf(front, 0, 0, 1, 0.2);
  EXPECT_GT(sky.B, 170);
  EXPECT_GT(sky.B, sky.R + 40);
  // The right camera looks across the curb and the sidewalk at the lawn.
  const TFrameImage right = decoder.DecodeFrame(file.Stream(2).ReadFrameBlock(0));
  const TMean lawn = MeanOf(right, 0.3, 0.45, 0.7, 0.55);
  EXPECT_GT(lawn.G, lawn.R + 30);
  EXPECT_GT(lawn.G, lawn.B + 30);
}

// The reference camera must see the plan where the video view will draw it.
TEST(SurveyCameraTest, SeesWhatTheVideoViewProjects) {
  // A camera 2 m up looking ahead with a 90 degree view: the road point 10 m ahead lies on the vertical centre
  // line, a tenth of the frame width below the centre.
  TCamParams level{0, 0, 2, 0, 0, 0, kPi / 2};
  const TReferenceCamera at0(TTelemetryRec{}, level, 640, 480);
  const auto p = at0.GroundPoint(319.5, 240 + 64 - 0.5);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->X, 10, 1e-9);
  EXPECT_NEAR(p->Y, 0, 1e-9);
  EXPECT_FALSE(at0.GroundPoint(319.5, 236)) << "just above the horizon";
  EXPECT_FALSE(at0.GroundPoint(100, 10)) << "the sky";

  // Any pose and camera: the ground point of a pixel, projected through the view's chain, lands on the pixel.
  TTelemetryRec pose;
  pose.X = 452700.25;
  pose.Y = 6164010.5;
  pose.Heading = 2.9;
  pose.Pitch = 0.012;
  pose.Roll = -0.02;
  for (TCamParams cam : {SurveyCameras()[0].Params, SurveyCameras()[1].Params, SurveyCameras()[2].Params}) {
    cam.Roll = 0.05;
    TMatrixShell view, projection;
    view.Translate(true, -pose.X, -pose.Y, 0);
    view.RotateZ(true, pose.Heading + kPi);
    view.RotateX(true, pose.Roll);
    view.RotateY(true, -pose.Pitch);
    projection.Translate(true, cam.X, cam.Y, cam.Z);
    projection.RotateZ(true, cam.Heading);
    projection.RotateX(true, cam.Roll);
    projection.RotateY(true, cam.Pitch - kPi / 2);
    projection.Perspective(true, 1, 40, cam.ViewAngle, 1);
    projection.RotateZ(true, kPi / 2);
    const TReferenceCamera camera(pose, cam, 160, 120);
    int seen = 0;
    for (double row = 0.5; row < 120; row += 17)
      for (double col = 0.5; col < 160; col += 23) {
        const auto g = camera.GroundPoint(col, row);
        if (!g) continue;
        ++seen;
        TXYZ q = *g;
        view.TransformPoint(q);
        projection.TransformPoint(q);
        EXPECT_NEAR(q.X, (col + 0.5 - 80) / 80, 1e-6) << col << " " << row;
        EXPECT_NEAR(q.Y, (60 - row - 0.5) / 80, 1e-6) << col << " " << row;
      }
    EXPECT_GT(seen, 20) << cam.Heading;
  }
}

// The generator's pixel of a road point: the pixel whose centre's ray meets the road there, found by Newton
// steps on the reference camera's rays (independently of the view's projection).
std::optional<TXYZ> GeneratorPixel(const TReferenceCamera& cam, const TXYZ& target, const TXYZ& start) {
  TXYZ q = start;
  for (int it = 0; it < 8; ++it) {
    const auto g = cam.GroundPoint(q.X - 0.5, q.Y - 0.5);
    const auto gx = cam.GroundPoint(q.X + 0.5, q.Y - 0.5), gy = cam.GroundPoint(q.X - 0.5, q.Y + 0.5);
    if (!g || !gx || !gy) return std::nullopt;
    const double a = gx->X - g->X, b = gy->X - g->X, c = gx->Y - g->Y, d = gy->Y - g->Y;
    const double det = a * d - b * c;
    if (det == 0) return std::nullopt;
    const double ex = target.X - g->X, ey = target.Y - g->Y;
    q.X += (d * ex - b * ey) / det;
    q.Y += (a * ey - c * ex) / det;
  }
  return q;
}

// What the generator drew lands, projected by the view from what the run file holds (telemetry with its
// attitude detrended, the platform section, each stream's camera), within a pixel of where the generator put
// it: marking stripes, curb lines and house corners, in every camera, before and after the U-turn.
TEST_F(SurveyGeneratorTest, ViewProjectsTheDrawnPlanWhereTheGeneratorPutIt) {
  TFVideoFile file(Dir / "run.FVideo", false);
  const std::vector<TSurveyPose> drive = MakeSurveyDrive(*Street, kFrames);
  EXPECT_EQ(file.GetPlatform(), SurveyPlatform());
  // Feature points: along marking lines and curbs every metre, and the corners of the houses.
  std::vector<std::pair<const char*, TXYZ>> features;
  for (int tag : {TLineRazmetItem::kTag, TBortItem::kTag})
    for (TAbstractItem* item : Street->ItemList(tag).All()) {
      item->Points.UpdatePolyline();
      const auto& pl = item->Points.Polyline;
      for (size_t i = 0; i + 1 < pl.size(); ++i)
        for (double t = 0; t < 1; t += 1 / std::max(1.0, Distance(pl[i], pl[i + 1])))
          features.push_back({tag == TBortItem::kTag ? "curb" : "marking", LerpXYZ(pl[i], pl[i + 1], t)});
    }
  for (TAbstractItem* item : Street->ItemList(THouseItem::kTag).All())
    for (int i = 0; i < item->Points.Count(); ++i) features.push_back({"house", item->Points.GetPoint(i)});

  const int uturn = kFrames * 3 / 4;  // the drive is back on the left by then
  ASSERT_GT(std::abs(Wrap(drive[kFrames - 2].Telemetry.Heading - drive[2].Telemetry.Heading)), 2.5);
  const int w = file.Width(), h = file.Height();
  for (int s = 0; s < file.StreamCount(); ++s)
    for (int frame : {2, 8, uturn + 2, kFrames - 2}) {
      SCOPED_TRACE("stream " + std::to_string(s) + " frame " + std::to_string(frame));
      const TVideoCamera view(file.Stream(s).GetTelemetry(frame), file.GetPlatform(), file.Stream(s).GetCamParams(), w,
                              h);
      const TReferenceCamera generator(SurveyRenderPoses(drive)[size_t(frame)], SurveyCameras()[size_t(s)].Params, w, h,
                                       SurveyPlatform());
      std::map<std::string, int> checked;
      for (const auto& [what, f] : features) {
        const auto p = view.Project(f);
        if (!p || p->X < 1 || p->Y < 1 || p->X > w - 1 || p->Y > h - 1 || Distance(view.Centre(), f) > 40) continue;
        const auto q = GeneratorPixel(generator, f, *p);
        ASSERT_TRUE(q) << what;
        EXPECT_LT(std::hypot(p->X - q->X, p->Y - q->Y), 1.0) << what << " at " << p->X << " " << p->Y;
        ++checked[what];
      }
      EXPECT_GT(checked["curb"] + checked["marking"] + checked["house"], 0) << "nothing drawn in view";
    }
}

// Stereo measuring on the run: curb points the generator drew, picked on two frames of the front camera,
// are placed where they are. Picked exactly (the mouse events carry fractions) the rays meet at the point to
// the millimetre, at survey coordinates; picked on whole pixels of the frame shown twenty times enlarged,
// within 5 cm. The same ray twice is refused.
TEST_F(SurveyGeneratorTest, StereoPlacesAPointPickedOnTwoFrames) {
  TFVideoFile file(Dir / "run.FVideo", false);
  const int w = file.Width(), h = file.Height();
  TRecordingRenderer r(w * 20, h * 20);
  auto pick = [&](int frame, const TXYZ& p, bool exact) -> std::optional<TRay> {
    SetupVideoTransforms(r, file.Stream(0).GetTelemetry(frame), file.GetPlatform(), file.Stream(0).GetCamParams(),
                         ComputeFrameRect(w, h, r.Width(), r.Height(), 1));
    bool behind = false;
    const TXYZ whole = r.WorldToScreenChecked(p, behind);
    const TXYZ s = exact ? r.WorldToScreenExact(p) : whole;
    if (behind || s.X < 0 || s.Y < 0 || s.X >= r.Width() || s.Y >= r.Height()) return std::nullopt;
    const TXYZ nearPoint = r.ScreenToWorldNear(s.X, s.Y), farPoint = r.ScreenToWorldFar(s.X, s.Y);
    return TRay{nearPoint, UnitVectorAB(nearPoint, farPoint)};
  };
  int placed = 0;
  for (TAbstractItem* item : Street->ItemList(TBortItem::kTag).All()) {
    item->Points.UpdatePolyline();
    // The curb line every half metre.
    const TXYZArray& line = item->Points.Polyline;
    std::vector<TXYZ> along;
    for (size_t i = 0; i + 1 < line.size(); ++i)
      for (double t = 0; t < 1; t += 0.5 / std::max(0.5, Distance(line[i], line[i + 1])))
        along.push_back(line[i] + (line[i + 1] - line[i]) * t);
    for (const TXYZ& p : along) {
      for (bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "whole pixels");
        const auto a = pick(3, p, exact), b = pick(4, p, exact);
        if (!a || !b || Distance(a->Origin, p) > 30) continue;
        const TStereoResult hit = StereoIntersect(*a, *b);
        ASSERT_TRUE(hit.Point) << hit.Refusal;
        EXPECT_LT(Distance(*hit.Point, p), exact ? 0.001 : 0.05) << p.X << " " << p.Y;
        EXPECT_LT(hit.Residual, exact ? 0.001 : 0.05);
        placed += exact;
        const TStereoResult same = StereoIntersect(*a, *a);
        EXPECT_FALSE(same.Point);
        EXPECT_STREQ(same.Refusal, StereoParallelMessage);
      }
    }
  }
  EXPECT_GT(placed, 0) << "no curb point in both frames";
}

// The decoded front frame is bright where the view puts the centre of a marking stripe and asphalt grey
// half a metre beside it.
TEST_F(SurveyGeneratorTest, DecodedFrameIsBrightOnAProjectedStripeAndGreyBesideIt) {
  fs::path fv = Dir / "wide.FVideo";
  TSurveyRunOptions o;
  o.Width = 320;
  o.Height = 240;
  o.Frames = 4;
  o.Streams = 2;
  WriteSurveyRun(*Street, fv, Dir / "wide.LVideo", o);
  TFVideoFile file(fv, false);
  TBrelPegCoder decoder(file.Width(), file.Height(), file.Quality());
  const TSurveyScene scene(*Street);
  const TFrameImage image = decoder.DecodeFrame(file.Stream(0).ReadFrameBlock(0));
  const TVideoCamera view(file.Stream(0).GetTelemetry(0), file.GetPlatform(), file.Stream(0).GetCamParams(),
                          file.Width(), file.Height());
  auto grey = [&](const TXYZ& px) {
    const uint32_t c = image.At(int(px.X), int(px.Y));
    return (RedOf(c) + GreenOf(c) + BlueOf(c)) / 3.0;
  };
  int stripes = 0;
  for (TAbstractItem* item : Street->ItemList(TLineRazmetItem::kTag).All()) {
    item->Points.UpdatePolyline();
    const auto& pl = item->Points.Polyline;
    for (size_t i = 0; i + 1 < pl.size(); ++i) {
      const TXYZ dir = UnitVectorAB(pl[i], pl[i + 1]);
      const TXYZ side{-dir.Y * 0.5, dir.X * 0.5, 0};
      for (double t = 0; t < 1; t += 0.25 / std::max(0.25, Distance(pl[i], pl[i + 1]))) {
        // The middle of the painted width across the line (a line may be drawn beside its points).
        const TXYZ on = LerpXYZ(pl[i], pl[i + 1], t);
        double lo = 1, hi = -1;
        for (double k = -0.6; k <= 0.6; k += 0.01) {
          const TXYZ q = on + side * k;
          if (scene.SurfaceAt(q.X, q.Y) == TSurface::Marking) lo = std::min(lo, k), hi = std::max(hi, k);
        }
        if (hi < lo) continue;
        const TXYZ f = on + side * ((lo + hi) / 2);
        // A stripe's middle: marking 0.3 m either way along it, asphalt on both sides.
        if (scene.SurfaceAt(f.X, f.Y) != TSurface::Marking) continue;
        const TXYZ a = f - dir * 0.3, b = f + dir * 0.3;
        if (scene.SurfaceAt(a.X, a.Y) != TSurface::Marking || scene.SurfaceAt(b.X, b.Y) != TSurface::Marking) continue;
        const TXYZ l = f + side, r = f - side;
        if (scene.SurfaceAt(l.X, l.Y) != TSurface::Roadway || scene.SurfaceAt(r.X, r.Y) != TSurface::Roadway) continue;
        if (Distance(view.Centre(), f) > 12) continue;
        const auto p = view.Project(f), pl2 = view.Project(l);
        if (!p || !pl2 || p->X < 0 || p->Y < 0 || p->X >= 320 || p->Y >= 240) continue;
        if (pl2->X < 0 || pl2->Y < 0 || pl2->X >= 320 || pl2->Y >= 240) continue;
        ++stripes;
        EXPECT_GT(grey(*p), 185) << f.X << " " << f.Y;
        EXPECT_NEAR(grey(*pl2), 97, 25) << f.X << " " << f.Y;
      }
    }
  }
  EXPECT_GT(stripes, 0) << "no stripe near the front camera";
}

// The scene's grid against every item of the street, asked one by one.
TEST_F(SurveyGeneratorTest, SceneFindsWhatLiesThereAsTheItemsDo) {
  const TSurveyScene scene(*Street);
  auto at = [&](double s, double d) { return Axis().OffsetPointAtParam(d, Axis().ParamAtChainage(s)); };
  struct TCase {
    double S, D;
    TSurface Expected;
  };
  for (const TCase& c :
       {TCase{30, -7, TSurface::Roadway}, TCase{30, -9, TSurface::Curb}, TCase{30, -10.5, TSurface::Sidewalk},
        TCase{30, -15, TSurface::Lawn}, TCase{30, 0, TSurface::Strip}, TCase{30, -1.4, TSurface::Rails},
        TCase{41, -5.25, TSurface::Marking}, TCase{45, -5.25, TSurface::Roadway}, TCase{30, -60, TSurface::Ground},
        TCase{-50, 0, TSurface::Ground}}) {
    const TXYZ p = at(c.S, c.D);
    EXPECT_EQ(scene.SurfaceAt(p.X, p.Y), c.Expected) << c.S << " " << c.D;
  }

  // Random points away from markings and rails, whose drawing depends on more than the item.
  auto tagged = [&](TKind kind) { return Street->ItemList(kind).All(); };
  auto near = [&](TKind kind, const TXYZ& p, double r) {
    for (TAbstractItem* item : tagged(kind))
      if (auto d = item->DistanceTo(p); d && *d <= r) return true;
    return false;
  };
  const std::pair<TKind, TSurface> areas[] = {{TKind::RoadWay, TSurface::Roadway},
                                              {TKind::RazdPol, TSurface::Strip},
                                              {TKind::Trotuar, TSurface::Sidewalk},
                                              {TKind::Gazon, TSurface::Lawn},
                                              {TKind::House, TSurface::House}};
  std::mt19937_64 rnd(7);
  std::uniform_real_distribution<double> along(-20, Axis().Length() + 20), aside(-45, 45);
  int checked = 0;
  for (int k = 0; k < 3000; ++k) {
    const TXYZ p = at(along(rnd), aside(rnd));
    if (near(TKind::LineRazmet, p, 0.3) || near(TKind::TramWay, p, 0.8)) continue;
    TSurface expected = TSurface::Ground;
    if (near(TKind::Bort, p, 0.15)) {
      expected = TSurface::Curb;
    } else {
      for (const auto& [kind, surface] : areas)
        if (expected == TSurface::Ground && near(kind, p, 0)) expected = surface;
    }
    ++checked;
    ASSERT_EQ(scene.SurfaceAt(p.X, p.Y), expected) << std::setprecision(12) << p.X << " " << p.Y;
  }
  EXPECT_GT(checked, 2000);
}

TEST_F(SurveyGeneratorTest, RefusesWhatItCannotDrive) {
  TSurveyRunOptions o;
  for (auto [streams, frames, width] : {std::tuple{1, 10, 128}, {4, 10, 128}, {3, 1, 128}, {3, 10, 100}}) {
    o.Streams = streams;
    o.Frames = frames;
    o.Width = width;
    EXPECT_THROW(WriteSurveyRun(*Street, Dir / "bad.FVideo", Dir / "bad.LVideo", o), EUlitsaError);
  }
  TStreetStructure shortStreet;
  MakeDemoStreet(shortStreet, 200);
  EXPECT_THROW(MakeSurveyDrive(shortStreet, 10), EUlitsaError);
  TStreetStructure empty;
  EXPECT_THROW(MakeSurveyDrive(empty, 10), EUlitsaError);
  EXPECT_FALSE(fs::exists(Dir / "bad.FVideo"));
  EXPECT_FALSE(fs::exists(Dir / "bad.LVideo"));
}

}  // namespace
}  // namespace ulitsa
