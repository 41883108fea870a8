// The reports' locator gives LocateOnLine's answers bit for bit, on the demo street and on awkward lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/DemoStreet.h"
#include "reports/AxisLocator.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

::testing::AssertionResult SameLocation(TAbstractItem& line, TReportAxes& axes, const TXYZ& p) {
  const auto expected = LocateOnLine(line, p);
  const auto got = axes.Locate(line, p);
  if (expected.has_value() != got.has_value())
    return ::testing::AssertionFailure() << "located " << got.has_value() << ", expected " << expected.has_value();
  if (expected && (expected->T != got->T || expected->Offset != got->Offset || expected->Chainage != got->Chainage))
    return ::testing::AssertionFailure() << "at (" << p.X << ", " << p.Y << "): T " << got->T << " vs " << expected->T
                                         << ", offset " << got->Offset << " vs " << expected->Offset
                                         << ", chainage " << got->Chainage << " vs " << expected->Chainage;
  return ::testing::AssertionSuccess();
}

// Points all over the line's surroundings: its vertices, midpoints, and random points in and far around
// its box.
std::vector<TXYZ> ProbePoints(TAbstractItem& line, int random, uint32_t seed) {
  line.Points.UpdatePolyline();
  std::vector<TXYZ> out;
  const TXYZArray& poly = line.Points.Polyline;
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  const size_t stride = poly.size() / 500 + 1;  // at most about 500 vertices and midpoints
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

}  // namespace

TEST(AxisLocator, AgreesWithLocateOnLineOnAwkwardLines) {
  struct TCase {
    const char* Name;
    std::vector<TXYZ> Points;
    bool Spline;
  };
  std::vector<TCase> cases = {
      {"two points", {{0, 0, 0}, {10, 0, 0}}, false},
      {"L-shaped", {{0, 0, 0}, {100, 0, 0}, {100, 80, 0}}, false},
      {"the same reversed", {{100, 80, 0}, {100, 0, 0}, {0, 0, 0}}, false},
      {"hairpin", {{0, 0, 0}, {100, 0, 0}, {0, 1, 0}}, false},
      {"zigzag", {{0, 0, 0}, {5, 30, 0}, {10, 0, 0}, {15, 30, 0}, {20, 0, 0}, {25, 31, 0}}, false},
      {"one long segment among short ones",
       {{0, 0, 0}, {1, 0.1, 0}, {2, 0, 0}, {3, 0.1, 0}, {4000, 3000, 0}, {4001, 3000.2, 0}}, false},
      {"spline", {{0, 0, 0}, {30, 20, 0}, {60, -10, 0}, {90, 25, 0}, {120, 0, 0}}, true},
      {"at survey coordinates", {{6543210.25, 7412345.5, 0}, {6543290.75, 7412385.125, 0}, {6543400, 7412300, 0}}, false},
      {"a closed loop", {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}, {0, 0.5, 0}}, false},
  };
  // Wandering lines of sharp turns and folds: long and limited miters reach far from their segments.
  for (uint32_t seed : {3u, 4u, 5u}) {
    std::vector<TXYZ> wander;
    std::mt19937 rnd(seed);
    std::uniform_real_distribution<double> step(-4.0 * seed, 4.0 * seed);
    for (TXYZ p{0, 0, 0}; wander.size() < (seed == 5 ? 40u : 300u); p = {p.X + step(rnd) + seed, p.Y + step(rnd), 0}) wander.push_back(p);
    cases.push_back({"wandering", wander, seed == 5});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreetStructure s;
    TAbstractItem* axis = s.ItemList(TAxisItem::kTag).AddNew();
    for (const TXYZ& p : c.Points) axis->Points.InsertNewPoint(axis->Points.Count(), p);
    axis->Points.SetSpline(c.Spline);
    TReportAxes axes;
    int failures = 0;
    for (const TXYZ& p : ProbePoints(*axis, 1500, 7))
      if (!SameLocation(*axis, axes, p) && ++failures <= 5) ADD_FAILURE() << SameLocation(*axis, axes, p).message();
    EXPECT_EQ(failures, 0);
  }
  // A line without a drawn polyline locates nothing.
  TStreetStructure s;
  TAbstractItem* single = MakeItem(s, TAxisItem::kTag, {{1, 1, 0}});
  TReportAxes axes;
  EXPECT_FALSE(axes.Locate(*single, {1, 1, 0}));
}

TEST(AxisLocator, AgreesWithAxisColumnsOnTheDemoStreet) {
  TStreetStructure s;
  MakeDemoStreet(s, 10000);
  TAbstractItem* axis = s.MainAxis();
  ASSERT_NE(axis, nullptr);
  TReportAxes axes;
  int failures = 0, items = 0;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All()) {
      ++items;
      const TAxisColumns expected = AxisColumns(*it);
      const TAxisColumns got = axes.Columns(*it);
      const bool same = expected.Axis == got.Axis && expected.Side == got.Side && expected.Start == got.Start &&
                        expected.End == got.End;
      if (!same && ++failures <= 5)
        ADD_FAILURE() << it->KindName() << " #" << it->Id << ": " << got.Side << " " << got.StartText() << " "
                      << got.EndText() << " vs " << expected.Side << " " << expected.StartText() << " "
                      << expected.EndText();
    }
  EXPECT_EQ(failures, 0) << "of " << items << " items";
  for (const TXYZ& p : ProbePoints(*axis, 2000, 11)) ASSERT_TRUE(SameLocation(*axis, axes, p));
}
