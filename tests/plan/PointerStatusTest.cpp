// The status line's account of the pointer: the scale of a view, the text, and the station and offset on the
// street's main axis.
#include "plan/PointerStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "items/AxisItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TAbstractItem& MakeAxis(TStreetStructure& s, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(TAxisItem::kTag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return *it;
}

}  // namespace

TEST(PointerStatus, ScaleIsTheGroundSizeOfAPixelOverItsSizeOnTheScreen) {
  struct TCase {
    double MetresPerPixel, Dpi, Expected;
  };
  const double inch = 0.0254;
  for (const TCase& c : {
           TCase{inch / 96 * 500, 96, 500},      // a 96 dpi pixel showing 500 of its own sizes
           TCase{inch / 192 * 2000, 192, 2000},  // a denser screen
           TCase{inch / 96 * 250, 0, 250},       // no size known: 96 dpi
           TCase{inch / 96 * 250, kNaN, 250},    //
           TCase{inch / 96 * 250, -72, 250},     //
           TCase{0, 96, 0},                      // no view: no scale
           TCase{-1, 96, 0},                     //
           TCase{kNaN, 96, 0},                   //
       }) {
    SCOPED_TRACE(testing::Message() << c.MetresPerPixel << " m/px at " << c.Dpi << " dpi");
    EXPECT_NEAR(ScaleDenominator(c.MetresPerPixel, c.Dpi), c.Expected, 1e-9 * std::max(1.0, c.Expected));
  }
}

TEST(PointerStatus, TextGivesCentimetresAWholeScaleAndTheSideOfTheAxis) {
  struct TCase {
    TPointerStatus Status;
    std::string Expected;
  };
  const TCase cases[] = {
      {{{2150.374, 7412.086, 0}, 500.4, {}, {}}, "E 2150.37  N 7412.09   1:500"},
      {{{-12.3456, 0.004, 3}, 1999.6, {}, {}}, "E -12.35  N 0.00   1:2000"},
      {{{-0.004, -0.0049, 0}, 0, {}, {}}, "E 0.00  N 0.00"},
      {{{10, 20, 0}, 100, 30.0, 5.0}, "E 10.00  N 20.00   1:100   ось: 30.00 м, смещение 5.00 м слева"},
      {{{10, 20, 0}, 100, 140.004, -5.126}, "E 10.00  N 20.00   1:100   ось: 140.00 м, смещение 5.13 м справа"},
      {{{10, 20, 0}, 100, 0.0, -0.003}, "E 10.00  N 20.00   1:100   ось: 0.00 м, смещение 0.00 м"},
  };
  for (const TCase& c : cases) EXPECT_EQ(PointerStatusText(c.Status), c.Expected);
}

TEST(PointerStatus, StationAndOffsetAreMeasuredAlongTheMainAxisOnly) {
  TStreetStructure street;
  TAbstractItem& main = MakeAxis(street, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
  MakeAxis(street, {{0, 50, 0}, {50, 50, 0}});
  const double mpp = 0.0254 / 96 * 500;

  // An axis that is not the main one gives no station.
  TPointerStatus none = PointerStatusAt(street, {30, 45, 0}, mpp, 96);
  EXPECT_FALSE(none.Station);
  EXPECT_FALSE(none.Offset);
  EXPECT_EQ(PointerStatusText(none), "E 30.00  N 45.00   1:500");

  SetMainAxis(street, &main);
  // East 100 m, then north 100 m. Off the axis the station is read at the point's fraction along the
  // offset leg, whose ends move along the miters (the reports' chainage): at the bend the left leg is
  // shorter, the right one longer.
  struct TCase {
    TXYZ P;
    double Station, Offset;
  };
  for (const TCase& c : {
           TCase{{30, 5, 0}, 100 * 30 / 95.0, 5},            // left of the first leg
           TCase{{30, -2.5, 0}, 100 * 30 / 102.5, -2.5},     // right of it
           TCase{{105, 40, 0}, 100 + 100 * 45 / 105.0, -5},  // right of the second leg
           TCase{{97, 70, 0}, 100 + 100 * 67 / 97.0, 3},     // left of it
           TCase{{60, 0, 0}, 60, 0},                         // on the axis
           TCase{{100, 100, 0}, 200, 0},                     // its end
       }) {
    SCOPED_TRACE(testing::Message() << c.P.X << ", " << c.P.Y);
    const TPointerStatus s = PointerStatusAt(street, c.P, mpp, 96);
    EXPECT_DOUBLE_EQ(s.Plan.X, c.P.X);
    EXPECT_DOUBLE_EQ(s.Plan.Y, c.P.Y);
    EXPECT_NEAR(s.ScaleDenominator, 500, 1e-9);
    ASSERT_TRUE(s.Station && s.Offset);
    EXPECT_NEAR(*s.Station, c.Station, 1e-9);
    EXPECT_NEAR(*s.Offset, c.Offset, 1e-9);
  }
  EXPECT_EQ(PointerStatusText(PointerStatusAt(street, {105, 40, 0}, mpp, 96)),
            "E 105.00  N 40.00   1:500   ось: 142.86 м, смещение 5.00 м справа");

  // A main axis of a single point is not drawn: no station.
  TStreetStructure lone;
  TAbstractItem& dot = MakeAxis(lone, {{5, 5, 0}});
  SetMainAxis(lone, &dot);
  EXPECT_FALSE(PointerStatusAt(lone, {6, 6, 0}, mpp, 96).Station);
}
