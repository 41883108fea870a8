/*
 * Checks the shift, turn and scale that two pairs of reference points define for a whole street.
 * Transform builds such a definition, and ApplyStreetTransform moves the points of the street in
 * place. The tests look at where the points land, at the parameters as text, and at the refused,
 * incomplete and undone cases by comparing the street's saved bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Error.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/StreetTransform.h"
#include "items/AreaItems.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Marks both pairs as set; a pair left unmarked does not count, as the test with one pair shows.
TStreetTransform Transform(TXYZ f0, TXYZ f1, TXYZ t0, TXYZ t1) {
  TStreetTransform t;
  t.Points[0] = {true, f0, t0};
  t.Points[1] = {true, f1, t1};
  return t;
}

// Survey coordinates in the millions: both reference points land where they must to well under a
// millimetre, and areas scale by the square of the scale.
TEST(StreetTransformTest, MapsBothPointsAndScalesAreasBySquare) {
  struct TCase {
    TXYZ F0, F1, T0, T1;
    double Scale;
  };
  // In order: a quarter turn with doubling, a quarter turn at survey coordinates, a halving about
  // a fixed point, and a plain shift.
  for (const TCase& c :
       {TCase{{0, 0}, {10, 0}, {5, 5}, {5, 25}, 2},
        TCase{{500000, 6000000}, {500100, 6000050}, {1200, 3400}, {1150, 3500}, 1},
        TCase{{3, 4}, {7, 1}, {3, 4}, {5, 2.5}, 0.5}, TCase{{0, 0}, {1, 1}, {100, 100}, {101, 101}, 1}}) {
    TStreetStructure street;
    // Each item begins at one of the reference points, so its point 0 shows where that reference
    // lands. The roadway is a right triangle with legs 4 and 3: area 6, and 24 at scale 2.
    auto* road = Make<TRoadWayItem>(street, {c.F0, {c.F0.X + 4, c.F0.Y}, {c.F0.X + 4, c.F0.Y + 3}});
    auto* curb = Make<TBortItem>(street, {c.F1, {c.F1.X + 1, c.F1.Y + 1}});
    // Taken first, because the transform changes the items themselves.
    const double area = road->Area();
    ApplyStreetTransform(street, Transform(c.F0, c.F1, c.T0, c.T1));
    const TXYZ p0 = road->Points.GetPoint(0), p1 = curb->Points.GetPoint(0);
    EXPECT_NEAR(p0.X, c.T0.X, 1e-7);
    EXPECT_NEAR(p0.Y, c.T0.Y, 1e-7);
    EXPECT_NEAR(p1.X, c.T1.X, 1e-7);
    EXPECT_NEAR(p1.Y, c.T1.Y, 1e-7);
    EXPECT_NEAR(road->Area(), area * c.Scale * c.Scale, 1e-6 * area);
    EXPECT_NEAR(curb->Points.Length(), std::sqrt(2.0) * c.Scale, 1e-9);
  }
}

TEST(StreetTransformTest, ParametersOfAShiftAndOfADoubling) {
  EXPECT_EQ(TStreetTransform{}.ParamsText(), "Преобразование не определено.");
  EXPECT_EQ(Transform({0, 0}, {1, 0}, {3, -2}, {4, -2}).ParamsText(),
            "Параметры преобразования:\rСдвиг X: 3\rСдвиг Y: -2\rПоворот: 0\rМасштаб: 1");
  const std::string doubling = Transform({0, 0}, {1, 0}, {0, 0}, {2, 0}).ParamsText();
  EXPECT_NE(doubling.find("\rМасштаб: 2"), std::string::npos) << doubling;
  // The X axis goes to the Y axis, so a counter-clockwise turn is positive and given in degrees.
  // The separators on both sides make sure that 90 is the whole value.
  const std::string turn = Transform({0, 0}, {1, 0}, {0, 0}, {0, 1}).ParamsText();
  EXPECT_NE(turn.find("\rПоворот: 90\r"), std::string::npos) << turn;
}

// Two equal "from" points are refused and one point alone changes nothing; an applied transform is one
// undo step that puts every point back.
TEST(StreetTransformTest, RefusalsAndUndo) {
  TStreetStructure street;
  Make<TBortItem>(street, {{1, 2}, {3, 4}, {5, 1}});
  const std::vector<uint8_t> before = street.SaveToBytes();
  // Two equal points have no distance or direction between them, so neither scale nor turn can be
  // derived.
  EXPECT_THROW(ApplyStreetTransform(street, Transform({1, 1}, {1, 1}, {0, 0}, {5, 5})), EUlitsaError);
  TStreetTransform one;
  one.Points[0] = {true, {1, 2}, {10, 20}};
  ApplyStreetTransform(street, one);
  // The bytes were saved before both calls, so this also shows that the refused transform had
  // changed nothing.
  EXPECT_EQ(street.SaveToBytes(), before);
  EXPECT_FALSE(street.History().CanUndo());

  // A quarter turn, a scale of 3 and a shift of 10 along X: the point (1, 2) becomes (-6, 3) and
  // then (4, 3).
  ApplyStreetTransform(street, Transform({0, 0}, {1, 0}, {10, 0}, {10, 3}));
  EXPECT_NE(street.SaveToBytes(), before);
  ASSERT_TRUE(street.History().Undo());
  EXPECT_EQ(street.SaveToBytes(), before);
}

}  // namespace
