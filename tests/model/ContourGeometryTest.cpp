#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/FakeContourOwner.h"
#include "model/PointStructure.h"
#include "render/PrimBatch.h"

using namespace ulitsa;
using ulitsa::fakes::FakeItem;
using ulitsa::fakes::FakeStreet;

namespace {

constexpr double kPi = std::numbers::pi;
// Kinds as the tests need them: open lines, areas of two kinds, a point-like kind, the curve.
constexpr int kLine = TagOf(TKind::Bort), kSidewalk = TagOf(TKind::Trotuar), kRoadway = TagOf(TKind::RoadWay),
              kLawn = TagOf(TKind::Gazon), kManhole = TagOf(TKind::Kolod);
constexpr bool kOpen = false, kClosed = true;

struct Geometry : ::testing::Test {
  Geometry() { Store.SetStreet(&Street); }

  FakeItem& Make(int tag, bool closed, std::initializer_list<TXYZ> pts, bool pointLike = false) {
    Items.push_back(std::make_unique<FakeItem>(Store, Street, tag, closed, pointLike));
    Items.back()->Add(pts);
    return *Items.back();
  }
  FakeItem& Curve(std::initializer_list<TXYZ> pts) { return Make(kCurveTag, kOpen, pts); }

  TPointStructure Store;
  FakeStreet Street;
  std::vector<std::unique_ptr<FakeItem>> Items;  // after the store: freed first
};

void ExpectNear(const TXYZ& a, const TXYZ& b, double tol, const std::string& what = "") {
  EXPECT_NEAR(a.X, b.X, tol) << what;
  EXPECT_NEAR(a.Y, b.Y, tol) << what;
}

bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// The absolute points of an SVG path of "M", "l" and "c" commands with relative pairs: the start and the
// end of every segment, and the controls of cubics.
struct TParsedPath {
  std::vector<TXYZ> Ends;
  std::vector<std::pair<TXYZ, TXYZ>> Controls;
  int Cubics = 0, Lines = 0;
};
TParsedPath ParsePath(const std::string& s) {
  TParsedPath out;
  std::vector<std::string> w;
  std::string cur;
  for (char ch : s.substr(3, s.size() - 4)) {  // inside d=" ... "
    if (ch == ' ') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  TXYZ at;
  char cmd = 0;
  for (size_t k = 0; k < w.size();) {
    if (w[k] == "M" || w[k] == "l" || w[k] == "c" || w[k] == "z") {
      cmd = w[k][0];
      if (cmd == 'c') ++out.Cubics;
      if (cmd == 'l') ++out.Lines;
      ++k;
      continue;
    }
    const int pairs = cmd == 'c' ? 3 : 1;
    TXYZ pair[3];
    for (int j = 0; j < pairs; ++j, k += 2) pair[j] = {std::stod(w[k]), std::stod(w[k + 1]), 0};
    if (cmd == 'c') out.Controls.push_back({at + pair[0], at + pair[1]});
    at = cmd == 'M' ? pair[0] : at + pair[pairs - 1];
    out.Ends.push_back(at);
  }
  return out;
}

}  // namespace

// ---- stationing ----

TEST_F(Geometry, StationingAlongARightAngledLine) {
  TPointList& c = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}).Points;
  EXPECT_EQ(c.Length(), 20);
  struct Case {
    double T;
    TXYZ Point;
    double Chainage, Direction;
    TXYZ OffsetLeft1;  // OffsetPointAtParam(1, T)
    int Edge;
  };
  const Case cases[] = {
      {0, {0, 0, 0}, 0, 0, {0, 1, 0}, 0},
      {0.5, {5, 0, 0}, 5, 0, {4.5, 1, 0}, 0},
      {1, {10, 0, 0}, 10, kPi / 2, {9, 1, 0}, 1},  // the miter at the corner
      {1.5, {10, 5, 0}, 15, kPi / 2, {9, 5.5, 0}, 1},
      {2, {10, 10, 0}, 20, kPi / 2, {9, 10, 0}, 1},
      {-1, {-10, 0, 0}, -10, 0, {-10, 1, 0}, 0},       // before the start: along the first segment
      {2.5, {10, 15, 0}, 25, kPi / 2, {9, 15, 0}, 1},  // beyond the end: along the last
  };
  for (const Case& k : cases) {
    const std::string at = "t = " + std::to_string(k.T);
    ExpectNear(c.PointAtParam(k.T), k.Point, 1e-12, at);
    EXPECT_NEAR(c.ChainageAtParam(k.T), k.Chainage, 1e-12) << at;
    EXPECT_NEAR(c.DirectionAtParam(k.T), k.Direction, 1e-12) << at;
    ExpectNear(c.OffsetPointAtParam(1, k.T), k.OffsetLeft1, 1e-12, at);
    EXPECT_EQ(c.EdgeAtParam(k.T), k.Edge) << at;
    EXPECT_NEAR(c.ParamAtChainage(k.Chainage), k.T, 1e-12) << at;
  }
  EXPECT_EQ(c.EdgeAtParam(-3), 0);
  EXPECT_EQ(c.EdgeAtParam(7), 1);
  const TXYZArray off = c.OffsetPolyline(1);
  ASSERT_EQ(off.size(), 3u);
  ExpectNear(off[1], {9, 1, 0}, 1e-12);
  EXPECT_EQ(c.PolylineToVariant(), (std::vector<double>{0, 0, 10, 0, 10, 10}));
}

TEST_F(Geometry, ParamOfPointBesideACornerAndOutsideTheEnds) {
  TPointList& c = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}).Points;
  // Inside the corner the miter line x + y = 10 parts the zones. The fraction is measured along the
  // segment's offset copy through the point.
  EXPECT_NEAR(*c.ParamOfPoint({9, 0.5, 0}), 9 / 9.5, 1e-12);
  EXPECT_NEAR(*c.ParamOfPoint({9.5, 2, 0}), 1 + 1.5 / 9.5, 1e-12);
  // Outside the corner too: still the first segment's zone.
  EXPECT_NEAR(*c.ParamOfPoint({10.5, -2, 0}), 10.5 / 12, 1e-12);
  // Before the start a negative parameter; beyond the end one above the last point.
  EXPECT_NEAR(*c.ParamOfPoint({-3, 1, 0}), -3.0 / 9, 1e-12);
  EXPECT_NEAR(*c.ParamOfPoint({9, 13, 0}), 1 + 12.0 / 9, 1e-12);

  TPointList& straight = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}}).Points;
  for (double d : {2.0, -2.0}) {
    auto at = straight.LocatePoint({5, d, 0});
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->Offset, d, 1e-12);
    EXPECT_NEAR(at->T, 0.5, 1e-12);
    EXPECT_NEAR(at->Chainage, 5, 1e-12);
  }
  auto past = straight.LocatePoint({13, -1, 0});  // outside every zone: the nearer end segment
  ASSERT_TRUE(past);
  EXPECT_NEAR(past->T, 1.3, 1e-12);
  EXPECT_NEAR(past->Offset, -1, 1e-12);
}

TEST_F(Geometry, SegmentCrossingInPolylineOrder) {
  TPointList& u = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}).Points;
  const TXYZ a{5, -1, 0}, b{5, 11, 0};  // crosses the first and the third segment
  auto first = u.SegmentCrossing(a, b);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->T, 0.5, 1e-12);
  EXPECT_NEAR(first->U, 1.0 / 12, 1e-12);
  auto second = u.SegmentCrossing(a, b, 1);
  ASSERT_TRUE(second);
  EXPECT_NEAR(second->T, 2.5, 1e-12);
  EXPECT_NEAR(second->U, 11.0 / 12, 1e-12);
  EXPECT_FALSE(u.SegmentCrossing(a, b, 2.6));
  EXPECT_FALSE(u.SegmentCrossing({5, 1, 0}, {5, 9, 0}));  // inside, touching nothing
}

// Offset points along gentle random polylines at survey coordinates locate back to their parameter and
// offset. Turns are kept gentle so that the zones of neighbouring segments do not overlap within the
// offsets used.
TEST_F(Geometry, LocatePointInvertsOffsetPointAtParam) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> turn(0.05, 0.35), step(4, 10), frac(0.05, 0.95), offset(-2, 2);
  std::bernoulli_distribution left(0.5);
  for (int tag : {kLine, kCurveTag}) {
    for (int run = 0; run < 10; ++run) {
      FakeItem& item = Make(tag, kOpen, {});
      TXYZ p{612345.0 + run * 100, 7012345.0, 0};
      double heading = turn(rng) * 10;
      for (int i = 0; i < 10; ++i) {
        item.Points.InsertNewPoint(i, p);
        heading += left(rng) ? turn(rng) : -turn(rng);
        const double len = step(rng);
        p = p + TXYZ{len * std::cos(heading), len * std::sin(heading), 0};
      }
      TPointList& c = item.Points;
      c.UpdatePolyline();
      const int segments = static_cast<int>(c.Polyline.size()) - 1;
      // Splined polylines are dense and nearly straight between samples, where miters become plain
      // normals: a little looser there.
      const double tol = tag == kLine ? 1e-7 : 1e-5;
      for (int k = 0; k < 40; ++k) {
        const double t = std::uniform_int_distribution<int>(0, segments - 1)(rng) + frac(rng);
        const double d = offset(rng);
        const TXYZ q = c.OffsetPointAtParam(d, t);
        auto at = c.LocatePoint(q);
        ASSERT_TRUE(at) << t;
        EXPECT_NEAR(at->T, t, tol) << "tag " << tag << " run " << run;
        EXPECT_NEAR(at->Offset, d, tol) << "tag " << tag << " run " << run << " t " << t;
        EXPECT_NEAR(at->Chainage, c.ChainageAtParam(t), tol);
        auto param = c.ParamOfPoint(q);
        ASSERT_TRUE(param);
        EXPECT_NEAR(*param, at->T, 1e-12);
        EXPECT_NEAR(c.ParamAtChainage(c.ChainageAtParam(t)), t, 1e-9);
      }
    }
  }
}

// ---- splines ----

TEST_F(Geometry, SplinePassesThroughItsPointsAndTwoPointsAreStraight) {
  FakeItem& curve = Curve(
      {{612000, 7012000, 0}, {612010, 7012004, 0}, {612018, 7011999, 0}, {612030, 7012002, 0}, {612033, 7012012, 0}});
  TPointList& c = curve.Points;
  c.UpdatePolyline();
  ASSERT_EQ(c.VertexStart.size(), 5u);
  EXPECT_EQ(c.VertexStart.back(), static_cast<int32_t>(c.Polyline.size()) - 1);
  for (int i = 0; i < c.Count(); ++i) {
    const TXYZ& on = c.Polyline[static_cast<size_t>(c.VertexStart[static_cast<size_t>(i)])];
    EXPECT_EQ(on.X, c.GetPoint(i).X) << i;
    EXPECT_EQ(on.Y, c.GetPoint(i).Y) << i;
  }

  TPointList& two = Curve({{0, 0, 0}, {10, 5, 0}}).Points;
  two.UpdatePolyline();
  ASSERT_EQ(two.Polyline.size(), 5u);  // the fewest samples of a span, and the end point
  for (const TXYZ& p : two.Polyline) EXPECT_NEAR(TriArea({0, 0, 0}, {10, 5, 0}, p), 0, 1e-12);
  EXPECT_NEAR(two.Length(), std::hypot(10, 5), 1e-12);
}

// The sample count of a span grows with the bend of its derivatives: for the right-angled curve of arm a
// the triangle of derivatives has area 45h - 13.5h^2 with h = 0.333 a / sqrt 2 (worked by hand).
TEST_F(Geometry, SplineSampleCountFollowsTheBend) {
  struct Case {
    double Arm;
    int Samples;
  };
  for (Case k : {Case{1, 4}, Case{3, 27}, Case{5, 77}, Case{10, 100}}) {
    const double a = k.Arm;
    TPointList& c = Curve({{0, 0, 0}, {a, 0, 0}, {a, a, 0}}).Points;
    c.UpdatePolyline();
    ASSERT_EQ(c.VertexStart.size(), 3u);
    EXPECT_EQ(c.VertexStart[1] - c.VertexStart[0], k.Samples) << a;
    EXPECT_EQ(c.VertexStart[2] - c.VertexStart[1], k.Samples) << a;
  }
}

TEST_F(Geometry, SplineFlagTakesEffectOnlyWhereAllowed) {
  const std::initializer_list<TXYZ> pts = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 4, 0}};
  FakeItem& line = Make(kLine, kOpen, pts);
  TPointList& c = line.Points;
  c.UpdatePolyline();
  ASSERT_EQ(c.Polyline.size(), 4u);
  ASSERT_TRUE(c.Changed);
  c.SetSpline(true);  // already marked changed, polyline valid: still dropped
  EXPECT_FALSE(c.PolylineValid);
  c.UpdatePolyline();
  TPointList& curve = Curve(pts).Points;
  curve.UpdatePolyline();
  ASSERT_EQ(c.Polyline.size(), curve.Polyline.size());  // the same smooth curve as a curve item's
  for (size_t k = 0; k < c.Polyline.size(); ++k) ExpectNear(c.Polyline[k], curve.Polyline[k], 1e-12);

  // An inner point shared with another line stops the spline; a point-like neighbour does not.
  FakeItem& manhole = Make(kManhole, kOpen, {}, /*pointLike=*/true);
  manhole.Share(c, 1);
  EXPECT_TRUE(c.CanSpline());
  FakeItem& other = Make(kLine, kOpen, {{10, 20, 0}});
  other.Share(c, 2);
  EXPECT_FALSE(c.CanSpline());
  c.UpdatePolyline();
  EXPECT_EQ(c.Polyline.size(), 4u);
  FakeItem& atEnd = Make(kLine, kOpen, {{-5, -5, 0}});
  atEnd.Share(curve, 0);  // end points may be shared
  EXPECT_TRUE(curve.CanSpline());

  EXPECT_FALSE(Make(kSidewalk, kClosed, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).Points.CanSpline());
  EXPECT_FALSE(Make(kManhole, kOpen, {{0, 0, 0}, {1, 0, 0}}, true).Points.CanSpline());
}

// ---- edges that follow a curve ----

TEST_F(Geometry, PolygonEdgeFollowsACurveWhicheverWayItRuns) {
  FakeItem& curve = Curve({{0, 0, 0}, {10, 3, 0}, {20, 0, 0}, {30, -5, 0}});
  FakeItem& lot = Make(kSidewalk, kClosed, {});
  lot.Share(curve.Points, 1);
  lot.Share(curve.Points, 2);
  lot.Add({{20, -10, 0}, {10, -10, 0}});
  TPointList& c = lot.Points;
  TPointList& cv = curve.Points;
  c.UpdatePolyline();
  ASSERT_EQ(c.VertexStart.size(), 5u);
  const int from = cv.VertexStart[1], to = cv.VertexStart[2];
  ASSERT_EQ(c.VertexStart[1] - c.VertexStart[0], to - from);
  for (int k = 0; k < to - from; ++k)
    EXPECT_EQ(c.Polyline[static_cast<size_t>(k)].Y, cv.Polyline[static_cast<size_t>(from + k)].Y) << k;
  EXPECT_EQ(c.VertexStart[2], c.VertexStart[1] + 1);  // the other edges are straight
  EXPECT_EQ(c.EdgeAtParam((to - from) / 2.0), 0);
  EXPECT_EQ(c.EdgeAtParam(c.VertexStart[1] + 0.5), 1);

  const TXYZArray before = c.Polyline;
  cv.Reverse();  // now the edge runs backwards along the curve
  EXPECT_FALSE(c.PolylineValid);
  c.UpdatePolyline();
  ASSERT_EQ(c.Polyline.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) ExpectNear(c.Polyline[k], before[k], 1e-9, std::to_string(k));

  // Moving a curve point that the lot does not share still reshapes the lot's curved edge.
  c.PolylineValid = true;
  cv.SetPoint(3, {0, 6, 0});  // the curve's point 0 before the reversal
  EXPECT_FALSE(c.PolylineValid);
  c.UpdatePolyline();
  double moved = 0;
  for (int k = 0; k < c.VertexStart[1]; ++k)
    moved = std::max(moved, Distance(c.Polyline[static_cast<size_t>(k)], before[static_cast<size_t>(k)]));
  EXPECT_GT(moved, 0.01);
  // The curved edge is part of the outline, sample by sample.
  TRecordingBatch batch(2);
  c.AddOutline(batch, lot.AsItem());
  EXPECT_EQ(batch.LiveCount(lot.AsItem()), static_cast<int>(c.Polyline.size()) - 1);
}

// ---- degenerate contours ----

TEST_F(Geometry, DegenerateContoursGiveFiniteValuesOnly) {
  struct Case {
    const char* Name;
    int Tag;
    bool Closed, Spline;
    std::vector<TXYZ> Points;
    std::vector<std::pair<int, TXYZ>> MoveAfter;  // SetPoint afterwards: records at one position
  };
  const std::vector<Case> cases = {
      {"empty", kLine, kOpen, false, {}, {}},
      {"one point", kLine, kOpen, false, {{1, 1, 0}}, {}},
      {"coincident pair", kLine, kOpen, false, {{1, 1, 0}, {2, 2, 0}}, {{1, {1, 1, 0}}}},
      {"coincident curve",
       kCurveTag,
       kOpen,
       false,
       {{1, 1, 0}, {2, 2, 0}, {3, 1, 0}},
       {{1, {1, 1, 0}}, {2, {1, 1, 0}}}},
      {"zero-length inner edge", kLine, kOpen, true, {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}, {10, 0, 0}}, {{2, {5, 0, 0}}}},
      {"hairpin curve", kCurveTag, kOpen, false, {{0, 0, 0}, {10, 0, 0}, {0, 0.0001, 0}}, {}},
      {"collapsed area",
       kSidewalk,
       kClosed,
       false,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
       {{1, {0, 0, 0}}, {2, {0, 0, 0}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    FakeItem& item = Make(k.Tag, k.Closed, {});
    TPointList& c = item.Points;
    for (const TXYZ& p : k.Points) c.InsertNewPoint(c.Count(), p);
    for (const auto& [i, p] : k.MoveAfter) c.SetPoint(i, p);
    c.Spline = k.Spline;
    c.UpdatePolyline();
    if (c.Count() < 2) {
      EXPECT_TRUE(c.Polyline.empty());
      EXPECT_FALSE(c.PolylineValid);
      EXPECT_FALSE(c.LocatePoint({1, 1, 0}));
      EXPECT_FALSE(c.ParamOfPoint({1, 1, 0}));
      EXPECT_EQ(c.SvgPath(IdentityMatrix(), 0), "");
      EXPECT_TRUE(c.PolylineToVariant().empty());
      EXPECT_FALSE(c.SegmentCrossing({-5, -5, 0}, {5, 5, 0}));
    }
    for (size_t j = 0; j < c.Polyline.size(); ++j) {
      EXPECT_TRUE(Finite(c.Polyline[j]) && Finite(c.Normals[j]) && std::isfinite(c.Chainage[j])) << j;
    }
    EXPECT_TRUE(std::isfinite(c.Length()));
    for (double t : {-1.0, 0.0, 0.5, 1.0, 2.5, 100.0}) {
      EXPECT_TRUE(Finite(c.PointAtParam(t))) << t;
      EXPECT_TRUE(Finite(c.OffsetPointAtParam(1.5, t))) << t;
      EXPECT_TRUE(std::isfinite(c.ChainageAtParam(t)) && std::isfinite(c.DirectionAtParam(t))) << t;
      EXPECT_TRUE(std::isfinite(c.ParamAtChainage(t))) << t;
      EXPECT_GE(c.EdgeAtParam(t), 0);
    }
    for (TXYZ q : {TXYZ{1, 1, 0}, TXYZ{0, 0, 0}, TXYZ{-3, 7, 0}, TXYZ{5, 0, 0}}) {
      if (auto at = c.LocatePoint(q)) {
        EXPECT_TRUE(std::isfinite(at->T) && std::isfinite(at->Offset) && std::isfinite(at->Chainage));
      }
      if (auto t = c.ParamOfPoint(q)) {
        EXPECT_TRUE(std::isfinite(*t));
      }
    }
    EXPECT_EQ(c.SvgPath(IdentityMatrix(), 1).find("nan"), std::string::npos);
    for (const TXYZ& p : c.OffsetPolyline(2)) EXPECT_TRUE(Finite(p));
    const TXYZArray before = c.GetPoints();
    c.Orthogonalize(8);
    for (const TXYZ& p : c.GetPoints()) EXPECT_TRUE(Finite(p));
    if (c.Length() == 0) {
      const TXYZArray after = c.GetPoints();
      for (size_t j = 0; j < after.size(); ++j) EXPECT_TRUE(SameXYZ(after[j], before[j])) << j;
    }
  }
}

// ---- edges, snapshots, orthogonalizing ----

TEST_F(Geometry, EdgeAndSnapshotOperationsMoveSharedPoints) {
  FakeItem& line = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  FakeItem& neighbour = Make(kLine, kOpen, {{20, 20, 0}});
  neighbour.Share(line.Points, 2);
  TPointList& c = line.Points;
  EXPECT_NEAR(c.EdgeDirection(1), kPi / 2, 1e-15);
  EXPECT_NEAR(c.EdgeLength(2), std::hypot(10, 10), 1e-12);  // the last point's next is point 0
  EXPECT_EQ(c.EdgeLength(3), 0);
  c.SetEdgeLength(0, 4);
  ExpectNear(c.GetPoint(1), {4, 0, 0}, 1e-12);
  c.SetEdgeDirection(1, kPi);  // keeps the length sqrt(36 + 100)
  ExpectNear(c.GetPoint(2), {4 - std::hypot(6, 10), 0, 0}, 1e-12);

  neighbour.Points.UpdatePolyline();
  c.TakeSnapshot({4, 0, 0});
  c.RotateSnapshot({4, 0, 0}, kPi / 2);
  ExpectNear(c.GetPoint(0), {4, -4, 0}, 1e-12);
  ExpectNear(c.GetPoint(1), {4, 0, 0}, 1e-12);
  EXPECT_FALSE(neighbour.Points.PolylineValid);  // told through the shared point
  ExpectNear(neighbour.Points.GetPoint(1), c.GetPoint(2), 0);
  c.ScaleSnapshot({0, 0, 0}, 2);
  ExpectNear(c.GetPoint(0), {-8, 0, 0}, 1e-12);
  c.MoveSnapshot({1, 1, 0});
  ExpectNear(c.GetPoint(0), {-3, 1, 0}, 1e-12);
  ExpectNear(c.GetPoint(1), {1, 1, 0}, 1e-12);
}

TEST_F(Geometry, OrthogonalizeSquaresAHouseAndKeepsItsMeanDirection) {
  const double c = kPi / 4;
  // The length-weighted mean deviation of the edges from the nearest multiple of c.
  auto meanDeviation = [&](const TPointList& p, int edges) {
    double sum = 0, total = 0;
    for (int i = 0; i < edges; ++i) {
      const double a = p.EdgeDirection(i);
      sum += p.EdgeLength(i) * (a - c * std::nearbyint(a / c));
      total += p.EdgeLength(i);
    }
    return sum / total;
  };
  TPointList& house =
      Make(kSidewalk, kClosed,
           {{612000, 7012000, 0}, {612012, 7012000.4, 0}, {612011.7, 7012008.3, 0}, {611999.8, 7012007.8, 0}})
          .Points;
  const double e = meanDeviation(house, 4);
  ASSERT_GT(std::fabs(e), 0.01);
  house.Orthogonalize(8);
  for (int i = 0; i < 4; ++i) {
    const double a = house.EdgeDirection(i);
    EXPECT_NEAR(a - c * std::nearbyint(a / c), e, 1e-9) << i;  // every edge at the old mean deviation
    const double turn = AngleBetween(house.GetPoint((i + 1) % 4) - house.GetPoint(i),
                                     house.GetPoint((i + 2) % 4) - house.GetPoint((i + 1) % 4));
    EXPECT_NEAR(turn, kPi / 2, 1e-9) << i;  // right angles
  }

  // An open line: its mean deviation comes from its own edges only.
  TPointList& line = Make(kLine, kOpen, {{0, 0, 0}, {10, 0.2, 0}, {10.3, 10, 0}}).Points;
  const double open = meanDeviation(line, 2);
  ASSERT_GT(std::fabs(open - meanDeviation(line, 3)), 1e-3);  // a closing edge would change it
  const TXYZ start = line.GetPoint(0);
  line.Orthogonalize(8);
  for (int i = 0; i < 2; ++i) {
    const double a = line.EdgeDirection(i);
    EXPECT_NEAR(a - c * std::nearbyint(a / c), open, 1e-9) << i;
  }
  EXPECT_TRUE(SameXYZ(line.GetPoint(0), start));
  const TXYZ end = line.GetPoint(2);
  line.Orthogonalize(0);  // no step: nothing moves
  EXPECT_TRUE(SameXYZ(line.GetPoint(2), end));
}

// ---- neighbours and outlines ----

TEST_F(Geometry, SharedEdgesAndNeighbourKinds) {
  FakeItem& a = Make(kSidewalk, kClosed, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  FakeItem& b = Make(kSidewalk, kClosed, {});
  b.Share(a.Points, 1);
  b.Add({{20, 0, 0}, {20, 10, 0}});
  b.Share(a.Points, 2);  // b's last and first points: a's edge 1
  FakeItem& curb = Make(kLine, kOpen, {});
  curb.Share(a.Points, 0);
  curb.Share(a.Points, 1);
  curb.Name = "Бортовой камень";
  FakeItem& lawn = Make(kLawn, kClosed, {});
  lawn.Share(a.Points, 1);
  lawn.Share(a.Points, 0);
  lawn.Add({{5, -5, 0}});
  lawn.Comment = "вНЕ ГРАНИЦ";
  FakeItem& road = Make(kRoadway, kClosed, {{0, -10, 0}, {10, -10, 0}});
  road.Share(a.Points, 1);
  road.Share(a.Points, 0);
  road.Name = "Проезжая часть";

  auto edge1 = a.Points.SharedEdges(1);
  ASSERT_EQ(edge1.size(), 1u);
  EXPECT_EQ(edge1[0].Other, &b.Points);
  EXPECT_EQ(edge1[0].First, 0);
  EXPECT_EQ(edge1[0].Second, 3);
  auto edge0 = a.Points.SharedEdges(0);
  ASSERT_EQ(edge0.size(), 3u);
  EXPECT_EQ(edge0[1].Other, &lawn.Points);
  EXPECT_EQ(edge0[1].First, 1);  // runs the other way in the lawn
  EXPECT_EQ(edge0[1].Second, 0);
  EXPECT_TRUE(a.Points.SharedEdges(2).empty());
  EXPECT_TRUE(a.Points.SharedEdges(-1).empty());
  EXPECT_TRUE(a.Points.SharedEdges(4).empty());
  EXPECT_TRUE(curb.Points.SharedEdges(1).empty());  // an open line has no closing edge
  EXPECT_EQ(curb.Points.SharedEdges(0).size(), 3u);

  EXPECT_EQ(a.Points.NeighbourKinds(TTagSet::All()), "Бортовой камень/Проезжая часть");
  EXPECT_EQ(a.Points.NeighbourKinds(TTagSet::Of({kRoadway})), "Проезжая часть");
  EXPECT_EQ(a.Points.NeighbourKinds(TTagSet::Of({kLawn})), "");
  lawn.Comment.clear();
  EXPECT_EQ(a.Points.NeighbourKinds(TTagSet::Of({kLawn})), "kind4");
}

TEST_F(Geometry, OutlineLeavesOutEdgesSharedWithTheSameKind) {
  // Two sidewalks side by side, and a roadway along the first one's left edge.
  FakeItem& a = Make(kSidewalk, kClosed, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  FakeItem& b = Make(kSidewalk, kClosed, {});
  b.Share(a.Points, 1);
  b.Add({{20, 0, 0}, {20, 10, 0}});
  b.Share(a.Points, 2);
  FakeItem& road = Make(kRoadway, kClosed, {{-10, 10, 0}, {-10, 0, 0}});
  road.Share(a.Points, 0);
  road.Share(a.Points, 3);
  TRecordingBatch batch(2);
  for (FakeItem* f : {&a, &b, &road}) f->Points.AddOutline(batch, f->AsItem());
  EXPECT_EQ(batch.LiveCount(a.AsItem()), 3);  // not the edge shared with b; the one along the road is drawn
  EXPECT_EQ(batch.LiveCount(b.AsItem()), 3);
  EXPECT_EQ(batch.LiveCount(road.AsItem()), 4);

  FakeItem& stub = Make(kLine, kOpen, {{0, 20, 0}, {5, 20, 0}});
  stub.Points.AddOutline(batch, stub.AsItem());
  EXPECT_EQ(batch.LiveCount(stub.AsItem()), 0);  // a polyline of two points has no outline

  // Straight outlines replace what the item drew before.
  for (int pass = 0; pass < 2; ++pass) {
    a.Points.AddStraightOutline(batch, a.AsItem());
    stub.Points.AddStraightOutline(batch, stub.AsItem());
  }
  EXPECT_EQ(batch.LiveCount(a.AsItem()), 4);
  EXPECT_EQ(batch.LiveCount(stub.AsItem()), 1);
}

// ---- SVG ----

TEST_F(Geometry, SvgPathTexts) {
  TMatrix4 m = IdentityMatrix();
  TPointList& open = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}).Points;
  EXPECT_EQ(open.SvgPath(m, 0), "d=\" M 0.00 0.00 l 10.00 0.00 0.00 5.00 \"");
  TPointList& square = Make(kSidewalk, kClosed, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}).Points;
  EXPECT_EQ(square.SvgPath(m, 0), "d=\" M 0.00 0.00 l 10.00 0.00 0.00 10.00 -10.00 0.00 0.00 -10.00 z\"");

  // An edge on a curve of two points: one cubic with both controls at the curve's midpoint.
  FakeItem& side = Make(kCurveTag, kOpen, {});
  side.Share(square, 1);
  side.Share(square, 2);
  EXPECT_EQ(square.SvgPath(m, 0),
            "d=\" M 0.00 0.00 l 10.00 0.00 c 0.00 5.00 0.00 5.00 0.00 10.00 l -10.00 0.00 0.00 -10.00 z\"");
  // Running backwards along a curve, the contour's left is the curve's right.
  FakeItem& back = Make(kLine, kOpen, {});
  back.Share(side.Points, 1);
  back.Share(side.Points, 0);
  EXPECT_EQ(back.Points.SvgPath(m, 1), "d=\" M 11.00 10.00 c 0.00 -5.00 0.00 -5.00 0.00 -10.00 \"");

  // Offset and transformed: scale 2, then shift by (100, 50).
  TPointList& bar = Make(kLine, kOpen, {{0, 0, 0}, {10, 0, 0}}).Points;
  m(0, 0) = m(1, 1) = 2;
  m(3, 0) = 100;
  m(3, 1) = 50;
  EXPECT_EQ(bar.SvgPath(m, 1), "d=\" M 100.00 52.00 l 20.00 0.00 \"");

  // A splined line is written as its own Bezier spans (handles worked by hand).
  TPointList& smooth = Make(kLine, kOpen, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}}).Points;
  smooth.SetSpline(true);
  const std::string path = smooth.SvgPath(IdentityMatrix(), 0);
  EXPECT_EQ(path, "d=\" M 0.00 0.00 c 2.23 2.98 6.28 5.00 10.00 5.00 3.72 0.00 7.77 -2.02 10.00 -5.00 \"");
  const TParsedPath parsed = ParsePath(path);
  EXPECT_EQ(parsed.Cubics, 1);
  ASSERT_EQ(parsed.Ends.size(), 3u);
  ExpectNear(parsed.Ends[2], {20, 0, 0}, 1e-9);
}

TEST_F(Geometry, SvgPathOfAnOffsetCurvedEdgeMatchesTheOffsetPolyline) {
  FakeItem& curve = Curve({{0, 0, 0}, {10, 4, 0}, {20, 0, 0}, {30, 3, 0}});
  FakeItem& lot = Make(kSidewalk, kClosed, {});
  lot.Share(curve.Points, 2);
  lot.Share(curve.Points, 1);  // backwards along the curve
  lot.Add({{15, 20, 0}});
  const TParsedPath p = ParsePath(lot.Points.SvgPath(IdentityMatrix(), 0.5));
  ASSERT_EQ(p.Ends.size(), 4u);
  EXPECT_EQ(p.Cubics, 1);
  const TXYZArray off = lot.Points.OffsetPolyline(0.5);
  const int32_t end = lot.Points.VertexStart[1];
  ExpectNear(p.Ends[0], off[0], 0.006);
  ExpectNear(p.Ends[1], off[static_cast<size_t>(end)], 0.011);  // rounding of two relative pairs
  ExpectNear(p.Ends[3], off.back(), 0.03);
  // The cubic's middle lies on the offset side of the curved edge, not on the other.
  ASSERT_EQ(p.Controls.size(), 1u);
  const TXYZ mid = (p.Ends[0] + p.Controls[0].first * 3 + p.Controls[0].second * 3 + p.Ends[1]) * 0.125;
  auto at = lot.Points.LocatePoint(mid);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->Offset, 0.5, 0.05);
  EXPECT_LT(at->T, end);

  // On a longer curve the edge's controls are those of the curve's own spline there.
  const std::initializer_list<TXYZ> pts = {{0, 50, 0}, {10, 53, 0}, {20, 50, 0}, {30, 54, 0}, {40, 49, 0}, {50, 52, 0}};
  FakeItem& wavy = Curve(pts);
  FakeItem& smooth = Make(kLine, kOpen, pts);
  smooth.Points.SetSpline(true);
  FakeItem& piece = Make(kLine, kOpen, {});
  piece.Share(wavy.Points, 3);
  piece.Share(wavy.Points, 4);
  const TParsedPath whole = ParsePath(smooth.Points.SvgPath(IdentityMatrix(), 0));
  const TParsedPath part = ParsePath(piece.Points.SvgPath(IdentityMatrix(), 0));
  ASSERT_EQ(whole.Controls.size(), 5u);
  ASSERT_EQ(part.Controls.size(), 1u);
  ExpectNear(part.Controls[0].first, whole.Controls[3].first, 0.03);
  ExpectNear(part.Controls[0].second, whole.Controls[3].second, 0.03);
  FakeItem& backwards = Make(kLine, kOpen, {});
  backwards.Share(wavy.Points, 4);
  backwards.Share(wavy.Points, 3);
  const TParsedPath back = ParsePath(backwards.Points.SvgPath(IdentityMatrix(), 0));
  ASSERT_EQ(back.Controls.size(), 1u);
  ExpectNear(back.Controls[0].first, whole.Controls[3].second, 0.03);
  ExpectNear(back.Controls[0].second, whole.Controls[3].first, 0.03);
}
