// Locating points and crossing segments through a contour's segment grid gives the answers of the plain
// scan bit for bit, on awkward lines and on the demo street, and the grid follows the contour when its
// polyline changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoStreet.h"
#include "model/FakeContourOwner.h"
#include "model/ItemList.h"
#include "model/PolylineLocator.h"
#include "model/StreetStructure.h"

using namespace ulitsa;
using ulitsa::fakes::FakeItem;
using ulitsa::fakes::FakeStreet;

namespace {

constexpr int kLine = TagOf(TKind::Bort);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

std::string Text(const std::optional<TPointList::TLocation>& l) {
  if (!l) return "none";
  std::ostringstream s;
  s.precision(17);
  s << "T " << l->T << ", offset " << l->Offset << ", chainage " << l->Chainage;
  return s.str();
}
std::string Text(const std::optional<double>& t) {
  if (!t) return "none";
  std::ostringstream s;
  s.precision(17);
  s << *t;
  return s.str();
}
bool Same(const std::optional<TPointList::TLocation>& a, const std::optional<TPointList::TLocation>& b) {
  return a.has_value() == b.has_value() &&
         (!a || (SameBits(a->T, b->T) && SameBits(a->Offset, b->Offset) && SameBits(a->Chainage, b->Chainage)));
}
bool Same(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || SameBits(*a, *b));
}

template <class T>
::testing::AssertionResult Agree(const char* what, const TXYZ& p, const T& got, const T& expected) {
  if (Same(got, expected)) return ::testing::AssertionSuccess();
  std::ostringstream at;
  at.precision(17);
  at << "(" << p.X << ", " << p.Y << ")";
  return ::testing::AssertionFailure() << what << " at " << at.str() << ": " << Text(got) << ", the plain scan "
                                       << Text(expected);
}

// LocatePoint and ParamOfPoint of the contour against the plain scan of its polyline as it is now.
::testing::AssertionResult ContourAgrees(TPointList& c, const TXYZ& p) {
  const auto located = c.LocatePoint(p);  // brings the polyline up to date
  const auto param = c.ParamOfPoint(p);
  if (auto r = Agree("LocatePoint", p, located, LocateByScan(c.Polyline, c.Normals, c.Chainage, p)); !r) return r;
  return Agree("ParamOfPoint", p, param, ParamByScan(c.Polyline, c.Normals, p));
}

bool Same(const std::optional<TPointList::TCrossing>& a, const std::optional<TPointList::TCrossing>& b) {
  return a.has_value() == b.has_value() && (!a || (SameBits(a->T, b->T) && SameBits(a->U, b->U)));
}
std::string Text(const std::optional<TPointList::TCrossing>& x) {
  if (!x) return "none";
  std::ostringstream s;
  s.precision(17);
  s << "T " << x->T << ", U " << x->U;
  return s.str();
}

// SegmentCrossing of a-b against the plain scan, for every crossing in turn along the polyline.
::testing::AssertionResult CrossingsAgree(TPointList& c, const TXYZ& a, const TXYZ& b) {
  for (double after = -1;;) {
    const auto got = c.SegmentCrossing(a, b, after);
    const auto expected = CrossingByScan(c.Polyline, a, b, after);
    if (!Same(got, expected))
      return ::testing::AssertionFailure()
             << "SegmentCrossing after " << after << ": " << Text(got) << ", the plain scan " << Text(expected);
    if (!got) return ::testing::AssertionSuccess();
    after = got->T;
  }
}

// The same for a locator made on the arrays, whatever their length.
::testing::AssertionResult LocatorAgrees(TPolylineLocator& l, const TPointList& c, const TXYZ& p) {
  if (auto r = Agree("Locate", p, l.Locate(p), LocateByScan(c.Polyline, c.Normals, c.Chainage, p)); !r) return r;
  return Agree("Param", p, l.Param(p), ParamByScan(c.Polyline, c.Normals, p));
}

// Points all over the line's surroundings: its vertices and segment midpoints (at most about 500 of each),
// random points in and far around its box and near its vertices, and two far away.
std::vector<TXYZ> ProbePoints(TPointList& line, int random, uint32_t seed) {
  line.UpdatePolyline();
  std::vector<TXYZ> out;
  const TXYZArray& poly = line.Polyline;
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  const size_t stride = poly.size() / 500 + 1;
  for (size_t k = 0; k < poly.size(); ++k) {
    if (k % stride == 0) {
      out.push_back(poly[k]);
      if (k + 1 < poly.size()) out.push_back(LerpXYZ(poly[k], poly[k + 1], 0.5));
    }
    minX = std::min(minX, poly[k].X), maxX = std::max(maxX, poly[k].X);
    minY = std::min(minY, poly[k].Y), maxY = std::max(maxY, poly[k].Y);
  }
  const double margin = std::max(maxX - minX, maxY - minY) + 10;
  std::mt19937 rnd(seed);
  std::uniform_real_distribution<double> x(minX - margin, maxX + margin), y(minY - margin, maxY + margin);
  std::uniform_real_distribution<double> near(-15, 15);
  for (int i = 0; i < random; ++i) {
    out.push_back({x(rnd), y(rnd), 0});
    if (!poly.empty()) {
      const TXYZ& v = poly[static_cast<size_t>(i) % poly.size()];
      out.push_back({v.X + near(rnd), v.Y + near(rnd), 0});
    }
  }
  out.push_back({minX - 1e7, minY + 3, 0});
  out.push_back({maxX + 1e9, maxY - 1e9, 0});
  return out;
}

// Every edge split into `parts` equal pieces (the closing edge of a closed contour stays whole).
std::vector<TXYZ> Densified(const std::vector<TXYZ>& pts, int parts) {
  std::vector<TXYZ> out;
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    for (int k = 0; k < parts; ++k) out.push_back(LerpXYZ(pts[i], pts[i + 1], static_cast<double>(k) / parts));
  if (!pts.empty()) out.push_back(pts.back());
  return out;
}

struct Contours : ::testing::Test {
  Contours() { Store.SetStreet(&Street); }
  FakeItem& Make(int tag, bool closed, const std::vector<TXYZ>& pts) {
    Items.push_back(std::make_unique<FakeItem>(Store, Street, tag, closed));
    for (const TXYZ& p : pts) Items.back()->Points.InsertNewPoint(Items.back()->Points.Count(), p);
    return *Items.back();
  }
  TPointStructure Store;
  FakeStreet Street;
  std::vector<std::unique_ptr<FakeItem>> Items;  // after the store: freed first
};

}  // namespace

TEST_F(Contours, AwkwardLinesAgreeWithThePlainScan) {
  struct TCase {
    std::string Name;
    std::vector<TXYZ> Points;
    bool Spline = false, Closed = false;
  };
  std::vector<TCase> cases = {
      {"two points", {{0, 0, 0}, {10, 0, 0}}},
      {"L-shaped", {{0, 0, 0}, {100, 0, 0}, {100, 80, 0}}},
      {"the same reversed", {{100, 80, 0}, {100, 0, 0}, {0, 0, 0}}},
      {"hairpin", {{0, 0, 0}, {100, 0, 0}, {0, 1, 0}}},
      {"zigzag", {{0, 0, 0}, {5, 30, 0}, {10, 0, 0}, {15, 30, 0}, {20, 0, 0}, {25, 31, 0}}},
      {"one long segment among short ones",
       {{0, 0, 0}, {1, 0.1, 0}, {2, 0, 0}, {3, 0.1, 0}, {4000, 3000, 0}, {4001, 3000.2, 0}}},
      {"spline", {{0, 0, 0}, {30, 20, 0}, {60, -10, 0}, {90, 25, 0}, {120, 0, 0}}, true},
      {"at survey coordinates",
       {{6543210.25, 7412345.5, 0}, {6543290.75, 7412385.125, 0}, {6543400, 7412300, 0}, {6543410, 7412301, 0}}},
      {"a closed loop", {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}, {0, 0.5, 0}}, false, true},
      {"heights along the line", {{0, 0, 0}, {10, 0, 5}, {20, 3, -2}, {30, 0, 40}}},
  };
  // Wandering lines of sharp turns and folds: long and limited miters reach far from their segments.
  for (uint32_t seed : {3u, 4u, 5u}) {
    std::vector<TXYZ> wander;
    std::mt19937 rnd(seed);
    std::uniform_real_distribution<double> step(-4.0 * seed, 4.0 * seed);
    for (TXYZ p{0, 0, 0}; wander.size() < (seed == 5 ? 40u : 300u); p = {p.X + step(rnd) + seed, p.Y + step(rnd), 0})
      wander.push_back(p);
    cases.push_back({"wandering " + std::to_string(seed), wander, seed == 5});
  }
  // Short lines again, long enough for the contour to keep a grid of them.
  for (size_t i = 0, n = cases.size(); i < n; ++i)
    if (cases[i].Points.size() < 20 && !cases[i].Spline)
      cases.push_back({cases[i].Name + ", densified", Densified(cases[i].Points, 9), false, cases[i].Closed});

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPointList& line = Make(kLine, c.Closed, c.Points).Points;
    line.SetSpline(c.Spline);
    line.UpdatePolyline();
    TPolylineLocator direct(line.Polyline, line.Normals, line.Chainage);
    EXPECT_TRUE(direct.Indexed());
    int failures = 0;
    const std::vector<TXYZ> probes = ProbePoints(line, 1500, 7);
    for (const TXYZ& p : probes) {
      for (const auto& r : {ContourAgrees(line, p), LocatorAgrees(direct, line, p)})
        if (!r && ++failures <= 5) ADD_FAILURE() << r.message();
    }
    // Segments between probes: short ones near the line, long ones across it, some from a vertex.
    for (size_t i = 0; i + 7 < probes.size(); ++i)
      for (size_t j : {i + 1, i + 7})
        if (const auto r = CrossingsAgree(line, probes[i], probes[j]); !r && ++failures <= 5)
          ADD_FAILURE() << r.message();
    EXPECT_EQ(failures, 0);
  }
}

TEST_F(Contours, PointsAndLinesWithNonFiniteNumbers) {
  std::vector<TXYZ> pts;
  for (int i = 0; i < 40; ++i) pts.push_back({i * 5.0, 10 * std::sin(i * 0.3), 0});
  TPointList& line = Make(kLine, false, pts).Points;
  for (const TXYZ& p : {TXYZ{kNaN, 0, 0}, TXYZ{0, kNaN, 0}, TXYZ{kInf, 3, 0}, TXYZ{50, -kInf, 0}, TXYZ{50, 3, kNaN}}) {
    EXPECT_TRUE(ContourAgrees(line, p));
    EXPECT_TRUE(CrossingsAgree(line, p, {50, -5, 0}));
  }

  // A line through a point at infinity is located by the plain scan.
  pts[17] = {kInf, 3, 0};
  TPointList& broken = Make(kLine, false, pts).Points;
  broken.UpdatePolyline();
  TPolylineLocator direct(broken.Polyline, broken.Normals, broken.Chainage);
  EXPECT_FALSE(direct.Indexed());
  for (const TXYZ& p : ProbePoints(broken, 50, 3)) {
    EXPECT_TRUE(ContourAgrees(broken, p));
    EXPECT_TRUE(LocatorAgrees(direct, broken, p));
    EXPECT_TRUE(CrossingsAgree(broken, p, {p.X + 30, p.Y - 20, 0}));
  }

  // Without a polyline nothing is located.
  TPointList& single = Make(kLine, false, {{1, 1, 0}}).Points;
  EXPECT_FALSE(single.LocatePoint({1, 1, 0}));
  EXPECT_FALSE(single.ParamOfPoint({1, 1, 0}));
}

// A line long enough to keep a grid, one contour sharing one of its points, and a curve on which one of its
// edges lies (the edge follows the curve); each change of the line's geometry must reach the locating.
TEST_F(Contours, TheGridFollowsTheContour) {
  struct TCase {
    const char* Name;
    std::function<void(FakeItem& line, FakeItem& neighbour, FakeItem& curve)> Change;
  } cases[] = {
      {"a point of its own moved",
       [](FakeItem& l, FakeItem&, FakeItem&) {
         l.Points.SetPoint(12, {60, 9, 0});
       }},
      {"the shared point moved by the other contour",
       [](FakeItem&, FakeItem& n, FakeItem&) {
         n.Points.SetPoint(1, {101, -6, 0});
       }},
      {"the curve it follows changed",
       [](FakeItem&, FakeItem&, FakeItem& c) {
         c.Points.SetPoint(0, {140, -20, 0});
       }},
      {"a point inserted",
       [](FakeItem& l, FakeItem&, FakeItem&) {
         l.Points.InsertNewPoint(5, {26, 8, 0});
       }},
      {"a point deleted", [](FakeItem& l, FakeItem&, FakeItem&) { l.Points.DeletePoint(33); }},
      {"reversed", [](FakeItem& l, FakeItem&, FakeItem&) { l.Points.Reverse(); }},
      {"a point replaced by another record",
       [](FakeItem& l, FakeItem&, FakeItem&) {
         l.Points.ReplaceRecord(10, l.Points.Store()->AddPointRecord({48, -7, 0}));
       }},
      {"its records put back as they were before an edit (undo)",
       [](FakeItem& l, FakeItem&, FakeItem&) {
         std::vector<TPointRecord*> r = l.Points.Records();
         r.erase(r.begin() + 3, r.begin() + 8);
         l.Points.AssignRecords(r);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TXYZ> pts;
    for (int i = 0; i < 40; ++i) pts.push_back({i * 5.0, 4 * std::sin(i * 0.4), 0});
    FakeItem& line = Make(kLine, false, pts);
    FakeItem& neighbour = Make(kLine, false, {{100, -5, 0}});
    neighbour.Share(line.Points, 20);
    FakeItem& curve = Make(kCurveTag, false, {{145, -12, 0}});
    curve.Share(line.Points, 30);
    curve.Share(line.Points, 31);
    curve.Add({{160, 14, 0}});

    line.Points.UpdatePolyline();
    ASSERT_GT(line.Points.Polyline.size(), TPolylineLocator::kMinSegments + 1);
    const std::vector<TXYZ> probes = ProbePoints(line.Points, 300, 5);
    std::vector<std::optional<TPointList::TLocation>> before;
    for (const TXYZ& p : probes) before.push_back(line.Points.LocatePoint(p));  // the grid is made and used

    c.Change(line, neighbour, curve);
    int failures = 0, moved = 0;
    for (size_t i = 0; i < probes.size(); ++i) {
      if (const auto r = ContourAgrees(line.Points, probes[i]); !r && ++failures <= 5) ADD_FAILURE() << r.message();
      if (i + 3 < probes.size())
        if (const auto r = CrossingsAgree(line.Points, probes[i], probes[i + 3]); !r && ++failures <= 5)
          ADD_FAILURE() << r.message();
      moved += !Same(line.Points.LocatePoint(probes[i]), before[i]);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(moved, 0) << "the change must move some answers, or the test shows nothing";
    Items.clear();
  }
}

TEST(PolylineLocatorDemo, AgreesWithThePlainScanOnTheDemoStreet) {
  TStreetStructure s;
  MakeDemoStreet(s, 10000);
  TAbstractItem* axis = s.MainAxis();
  ASSERT_NE(axis, nullptr);
  TPointList& a = axis->Points;
  a.UpdatePolyline();
  ASSERT_GT(a.Polyline.size(), TPolylineLocator::kMinSegments + 1) << "the main axis keeps a grid";
  // Every vertex of every item, as the reports locate them on the main axis.
  int failures = 0, vertices = 0;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All())
      for (int i = 0; i < it->Points.Count(); ++i, ++vertices)
        if (const auto r = ContourAgrees(a, it->Points.GetPoint(i)); !r && ++failures <= 5)
          ADD_FAILURE() << it->KindName() << " #" << it->Id << ": " << r.message();
  EXPECT_EQ(failures, 0) << "of " << vertices << " vertices";
  for (const TXYZ& p : ProbePoints(a, 2000, 11)) ASSERT_TRUE(ContourAgrees(a, p));

  // The longest contours of the street other than the axis, closed ones among them.
  std::vector<TPointList*> longest;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All())
      if (it != axis) longest.push_back(&it->Points);
  std::partial_sort(longest.begin(), longest.begin() + 4, longest.end(),
                    [](TPointList* x, TPointList* y) { return x->Length() > y->Length(); });
  for (size_t i = 0; i < 4; ++i)
    for (const TXYZ& p : ProbePoints(*longest[i], 500, 13 + static_cast<uint32_t>(i)))
      ASSERT_TRUE(ContourAgrees(*longest[i], p));
}
