/*
 * Exercises planar geometry helpers on points that carry a Z: vector algebra, turns and angles,
 * triangles, line crossings, mitered corner offsets, clipping inside triangles, and planes. The
 * expected numbers are small enough to work out by hand, and many cases run again with the points
 * shifted by kFar or the corners listed in another order. Exact comparison is kept for results
 * that must not pick up rounding, while computed ones go through ExpectNear or a tolerance.
 * Tolerances are looser for shifted cases, because a double near 6.5 million has a spacing of
 * about 1e-9. Angles and turns are positive counter-clockwise, and signed distances are positive
 * to the left of a directed line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geom/VectorMath.h"

using namespace ulitsa;

namespace {

constexpr double kPi = std::numbers::pi;
// A survey-scale origin: eastings and northings of real streets.
const TXYZ kFar = MakeXYZ(6543210.0, 543210.0);

// The tolerance applies to X, Y and Z separately, not to the distance between the points. The
// checks are non-fatal, so one call can report several wrong coordinates, with `what` added to the
// message.
void ExpectNear(const TXYZ& actual, const TXYZ& expected, double tol, const char* what = "") {
  EXPECT_NEAR(actual.X, expected.X, tol) << what;
  EXPECT_NEAR(actual.Y, expected.Y, tol) << what;
  EXPECT_NEAR(actual.Z, expected.Z, tol) << what;
}

// False for infinities as well as NaN, in Z too, so a division by zero in a single coordinate is
// caught.
bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

}  // namespace

// ---- points and vectors ----

TEST(VectorBasics, ComparisonsAndSums) {
  EXPECT_TRUE(SameXY(MakeXYZ(1, 2, 3), MakeXYZ(1, 2, 7)));
  // The comparison is exact: a difference of 1e-7 already makes two points different. Z plays no
  // part, as the line above shows with 3 against 7.
  EXPECT_FALSE(SameXY(MakeXYZ(1, 2), MakeXYZ(1, 2.0000001)));
  EXPECT_EQ(CompareSingle(2, 1), 1);
  EXPECT_EQ(CompareSingle(1, 2), -1);
  EXPECT_EQ(CompareSingle(1, 1), 0);
  // NaN is neither greater nor less than 1, so the answer is 0. A result of 0 therefore does not
  // prove that the arguments are equal.
  EXPECT_EQ(CompareSingle(NAN, 1), 0);
  EXPECT_DOUBLE_EQ(SlopeXY(MakeXYZ(1, 1), MakeXYZ(3, 5)), 2);

  const std::vector<TXYZ> p = {MakeXYZ(1, 1, 1), MakeXYZ(2, 2, 2), MakeXYZ(4, 4, 4)};
  // The second argument is the index of the last point to add, not a count: index 2 adds three
  // points, 1 + 2 + 4 = 7.
  EXPECT_TRUE(SameXYZ(SumXYZ(p, 2), MakeXYZ(7, 7, 7)));
  EXPECT_TRUE(SameXYZ(SumXYZ(p, 1), MakeXYZ(3, 3, 3)));
  EXPECT_TRUE(SameXYZ(SumXYZ(p, 0), p[0]));
  // An index below zero behaves like 0, so a non-empty list gives at least its first point.
  EXPECT_TRUE(SameXYZ(SumXYZ(p, -3), p[0]));
  EXPECT_TRUE(SameXYZ(SumXYZ(p, 10), MakeXYZ(7, 7, 7)));  // never past the end
  EXPECT_TRUE(SameXYZ(SumXYZ({}, 2), TXYZ{}));
}

TEST(VectorBasics, LengthsOfZeroVectorsStayFinite) {
  // (3, 4) has length 5, so reaching length 10 doubles both coordinates.
  ExpectNear(SetVecLength(MakeXYZ(3, 4, 0), 10), MakeXYZ(6, 8, 0), 1e-12);
  ExpectNear(UnitVectorAB(kFar, kFar + MakeXYZ(0, -7)), MakeXYZ(0, -1), 1e-12);
  // A zero vector has no direction to scale. It must come back as exact zeros, which also rules
  // out the NaN of 0/0.
  EXPECT_TRUE(SameXYZ(SetVecLength(TXYZ{}, 5), TXYZ{}));
  EXPECT_TRUE(SameXYZ(UnitVectorAB(kFar, kFar), TXYZ{}));
}

TEST(VectorBasics, Rotate90ReducesQuarterTurnsModuloFour) {
  const TXYZ v = MakeXYZ(3, 1, 5);
  // The range goes more than two full turns each way. Negative counts matter because -1 % 4 is -1
  // in C++, so a plain remainder would not reach the case for three quarter turns.
  for (int k = -9; k <= 9; ++k) {
    const TXYZ r = Rotate90(v, k);
    ExpectNear(r, RotateXY(v, k * kPi / 2), 1e-12, "quarter turns");
    EXPECT_EQ(r.Z, 5);
  }
  // These comparisons are exact, unlike the ones against RotateXY: a quarter turn swaps and
  // negates coordinates, (3, 1) to (-1, 3), and must not bring in the rounding of a sine or
  // cosine.
  EXPECT_TRUE(SameXYZ(Rotate90(v, -1), Rotate90(v, 3)));
  EXPECT_TRUE(SameXYZ(Rotate90(v, 4), v));
  EXPECT_TRUE(SameXYZ(Rotate90(v, 1), MakeXYZ(-1, 3, 5)));
}

TEST(VectorBasics, RotationsAreCounterClockwise) {
  ExpectNear(RotateXY(MakeXYZ(1, 0, 2), kPi / 2), MakeXYZ(0, 1, 2), 1e-15);
  // (3, 4) has length 5, so the cosine is 3/5 and the sine 4/5, and (1, 0) lands on (0.6, 0.8).
  ExpectNear(RotateByDir(MakeXYZ(1, 0), 3, 4), MakeXYZ(0.6, 0.8), 1e-15);  // direction need not be unit
  ExpectNear(RotateByDir(MakeXYZ(2, 1), -5, 0), MakeXYZ(-2, -1), 1e-15);
  EXPECT_TRUE(SameXYZ(RotateByDir(MakeXYZ(2, 1), 0, 0), MakeXYZ(2, 1)));  // no direction, no turn
  // The mirror is the line through the origin along the second argument. The diagonal swaps X and
  // Y; the X axis, given below with length 5, flips just the sign of Y.
  ExpectNear(MirrorByDir(MakeXYZ(1, 0), MakeXYZ(1, 1)), MakeXYZ(0, 1), 1e-15);
  ExpectNear(MirrorByDir(MakeXYZ(2, 3), MakeXYZ(5, 0)), MakeXYZ(2, -3), 1e-15);
}

TEST(VectorBasics, AnglesLieInZeroToTwoPi) {
  EXPECT_DOUBLE_EQ(VecAngle(MakeXYZ(1, 0)), 0);
  EXPECT_DOUBLE_EQ(VecAngle(MakeXYZ(0, 1)), kPi / 2);
  EXPECT_DOUBLE_EQ(VecAngle(MakeXYZ(-1, 0)), kPi);
  EXPECT_DOUBLE_EQ(VecAngle(MakeXYZ(0, -1)), 3 * kPi / 2);
  // atan2 gives -1e-300 here, and -1e-300 + 2*pi rounds to 2*pi itself.
  const double tiny = VecAngle(MakeXYZ(1, -1e-300));
  // The range is half open: 0 belongs to it and 2*pi does not, so a plain "add 2*pi when negative"
  // would fail the second check.
  EXPECT_GE(tiny, 0);
  EXPECT_LT(tiny, 2 * kPi);

  // A vector measured against itself must give 0. A rounding error slightly below zero would come
  // out close to 2*pi if it were wrapped.
  for (const TXYZ& u : {MakeXYZ(1, 0), MakeXYZ(-3, 2), MakeXYZ(0, -0.01)}) EXPECT_NEAR(AngleBetween(u, u), 0, 1e-15);
  // The angle runs counter-clockwise from the first vector to the second, so swapping them turns a
  // quarter into three quarters. The lengths have no influence.
  EXPECT_NEAR(AngleBetween(MakeXYZ(3, 0), MakeXYZ(0, 1)), kPi / 2, 1e-15);
  EXPECT_NEAR(AngleBetween(MakeXYZ(0, 1), MakeXYZ(3, 0)), 3 * kPi / 2, 1e-15);
  // Each line is given by two points. The directions (1, 1) and (-1, 1) stand at 45 and 135
  // degrees, which leaves 90 between them.
  EXPECT_NEAR(AngleOfLines(kFar, kFar + MakeXYZ(1, 1), kFar, kFar + MakeXYZ(-1, 1)), kPi / 2, 1e-9);
}

// ---- triangles and lines ----

TEST(Triangles, SignedAreaAndTriangleLists) {
  const TXYZ a = MakeXYZ(0, 0), b = MakeXYZ(4, 0), c = MakeXYZ(0, 3);
  // Half the cross product of the sides from a: 4 * 3 / 2 = 6, positive because a, b, c run
  // counter-clockwise.
  EXPECT_DOUBLE_EQ(TriArea(a, b, c), 6);
  EXPECT_DOUBLE_EQ(TriArea(a, c, b), -6);
  EXPECT_TRUE(IsLeftTurn(a, b, c));
  EXPECT_FALSE(IsLeftTurn(a, c, b));
  // The point (9, 0) lies beyond b, so the question is whether it is on the line, not on the
  // segment.
  EXPECT_TRUE(IsCollinear(a, b, MakeXYZ(9, 0)));
  EXPECT_DOUBLE_EQ(TriAreaAbs(a, c, b), 6);
  // Two complete triples, one of each winding; the dangling point is ignored.
  EXPECT_DOUBLE_EQ(TrianglesArea(std::vector<TXYZ>{a, b, c, a, c, b, MakeXYZ(100, 100)}), 12);
  EXPECT_EQ(TrianglesArea({}), 0);
}

// `d` is the signed distance from the line and `t` the position of the foot point as a fraction of
// the line's length. For (1, 1) over a line of length 2 that gives d = 1 and t = 1/2.
TEST(Triangles, ProjectOnLine) {
  auto pr = ProjectOnLine(MakeXYZ(1, 1), MakeXYZ(0, 0), MakeXYZ(2, 0));
  EXPECT_DOUBLE_EQ(pr.d, 1);
  EXPECT_DOUBLE_EQ(pr.t, 0.5);
  EXPECT_DOUBLE_EQ(ProjectOnLine(MakeXYZ(1, -1), MakeXYZ(0, 0), MakeXYZ(2, 0)).d, -1);
  // Far from the origin, along an oblique line.
  const TXYZ dir = MakeXYZ(60, 80);      // length 100
  const TXYZ left = MakeXYZ(-0.8, 0.6);  // unit, to the left of dir
  // The point is built from its answer: 0.3 of the way along `dir`, then 2 to the left. Since
  // `left` is a unit vector square to `dir`, the projection has to return these two numbers.
  pr = ProjectOnLine(kFar + dir * 0.3 + left * 2, kFar, kFar + dir);
  EXPECT_NEAR(pr.d, 2, 1e-9);
  EXPECT_NEAR(pr.t, 0.3, 1e-10);
  // A line of zero length: the distance from its point.
  pr = ProjectOnLine(kFar + MakeXYZ(3, 4), kFar, kFar);
  EXPECT_DOUBLE_EQ(pr.d, 5);
  // Without a direction the fraction would be 0/0, so it is fixed at 0. The distance here is
  // unsigned, as there is no left or right.
  EXPECT_EQ(pr.t, 0);
}

// Edges and corners follow different rules: a point on an edge counts as outside, while one that
// coincides with a corner counts as inside. For example (2, 0) gives false and (4, 0) gives true.
TEST(Triangles, PointInTriangleIgnoresWinding) {
  const TXYZ a = MakeXYZ(0, 0), b = MakeXYZ(4, 0), c = MakeXYZ(0, 4);
  struct Case {
    TXYZ p;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {MakeXYZ(1, 1), true, "interior"},
      {MakeXYZ(5, 5), false, "outside"},
      {MakeXYZ(2, 0), false, "on an edge"},
      {MakeXYZ(2, 2), false, "on the long edge"},
      {MakeXYZ(-1, 0), false, "on an edge's line, beyond the vertex"},
      {MakeXYZ(0, 0), true, "vertex a"},
      {MakeXYZ(4, 0), true, "vertex b"},
      {MakeXYZ(0, 4), true, "vertex c"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(PointInTriangle(k.p, a, b, c), k.inside) << k.what << " (counter-clockwise)";
    EXPECT_EQ(PointInTriangle(k.p, a, c, b), k.inside) << k.what << " (clockwise)";
    // The coordinates of kFar are whole numbers, so adding these small integers is exact. Points
    // on an edge stay exactly on it, and the strict edge rule can be tested far from the origin
    // too.
    EXPECT_EQ(PointInTriangle(kFar + k.p, kFar + a, kFar + c, kFar + b), k.inside) << k.what << " (far)";
  }
}

TEST(Triangles, DegenerateTriangleContainsNothing) {
  const TXYZ a = MakeXYZ(0, 0), b = MakeXYZ(2, 0), c = MakeXYZ(4, 0);
  // The corners themselves are among the points. The rule that a corner counts as inside must give
  // way when the triangle has no area, whether its corners are in line or two of them coincide.
  for (const TXYZ& p : {a, b, c, MakeXYZ(1, 0), MakeXYZ(1, 1), MakeXYZ(9, 9)}) {
    EXPECT_FALSE(PointInTriangle(p, a, b, c));
    EXPECT_FALSE(PointInTriangle(p, a, a, c));
  }
}

TEST(Triangles, PointInTriangles) {
  const std::vector<TXYZ> square = {MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(4, 4),  MakeXYZ(0, 0),
                                    MakeXYZ(4, 4), MakeXYZ(0, 4), MakeXYZ(10, 10)};
  // (3, 1) lies below the diagonal and (1, 3) above it, so the two checks need different triangles
  // of the list.
  EXPECT_TRUE(PointInTriangles(MakeXYZ(3, 1), square));
  EXPECT_TRUE(PointInTriangles(MakeXYZ(1, 3), square));
  EXPECT_FALSE(PointInTriangles(MakeXYZ(5, 1), square));
  EXPECT_FALSE(PointInTriangles(MakeXYZ(10, 10), square));  // only in the incomplete triple
  EXPECT_FALSE(PointInTriangles(MakeXYZ(1, 1), {}));
}

// `t` is the position of the crossing along a->b and `s` its position along c->d, both as
// fractions of the length. Values outside 0 to 1 are valid: in the second row the lines meet at
// (3, 3), three lengths along either of them.
TEST(Lines, LineParamsCases) {
  struct Case {
    const char* what;
    TXYZ a, b, c, d;
    bool ok;
    double t, s;
  };
  const Case cases[] = {
      {"oblique crossing", MakeXYZ(0, 0), MakeXYZ(2, 2), MakeXYZ(0, 2), MakeXYZ(2, 0), true, 0.5, 0.5},
      {"crossing beyond both segments", MakeXYZ(0, 0), MakeXYZ(1, 1), MakeXYZ(3, 0), MakeXYZ(3, 1), true, 3, 3},
      {"vertical a->b", MakeXYZ(1, 0), MakeXYZ(1, 4), MakeXYZ(0, 1), MakeXYZ(4, 1), true, 0.25, 0.25},
      // X extent below 0.001 m: treated as vertical, so s ignores the slight lean exactly.
      {"nearly vertical a->b", MakeXYZ(1, 0), MakeXYZ(1.0005, 4), MakeXYZ(0, 1), MakeXYZ(4, 1), true, 0.25, 0.25},
      {"two verticals", MakeXYZ(0, 0), MakeXYZ(0, 1), MakeXYZ(1, 0), MakeXYZ(1, 1), false, 0, 0},
      {"a->b shorter than the guard", MakeXYZ(0, 0), MakeXYZ(0, 0.0005), MakeXYZ(-1, 0), MakeXYZ(1, 0), false, 0, 0},
      {"horizontal a->b", MakeXYZ(0, 1), MakeXYZ(4, 1), MakeXYZ(1, 0), MakeXYZ(1, 4), true, 0.25, 0.25},
      {"two horizontals", MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(0, 1), MakeXYZ(4, 1), false, 0, 0},
      {"horizontal and nearly horizontal", MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(0, 1), MakeXYZ(4, 1.0005), false, 0,
       0},
      {"parallel oblique", MakeXYZ(0, 0), MakeXYZ(1, 2), MakeXYZ(1, 0), MakeXYZ(2, 2), false, 0, 0},
  };
  for (const Case& k : cases) {
    const auto r = LineParams(k.a, k.b, k.c, k.d);
    // Fatal on purpose: past this line the presence of a result agrees with the table, so the code
    // below can rely on it.
    ASSERT_EQ(r.has_value(), k.ok) << k.what;
    // Rows without a crossing end here. Their t and s are fillers, and the optional holds nothing
    // to read.
    if (!r) continue;
    // Compared to within a few units in the last place. In the nearly vertical row the true
    // crossing is at X = 1.000125, which would give s = 0.25003125, so 0.25 is reached just
    // because the lean is dropped.
    EXPECT_DOUBLE_EQ(r->t, k.t) << k.what;
    EXPECT_DOUBLE_EQ(r->s, k.s) << k.what;
    // The same at survey coordinates (the guards are absolute, so the cases do not change).
    const auto far = LineParams(kFar + k.a, kFar + k.b, kFar + k.c, kFar + k.d);
    ASSERT_TRUE(far.has_value()) << k.what;
    EXPECT_NEAR(far->t, k.t, 1e-6) << k.what;
    EXPECT_NEAR(far->s, k.s, 1e-6) << k.what;
  }
}

TEST(Lines, DeterminantFormAndIntersectionPoint) {
  const TXYZ a = MakeXYZ(0, 0), b = MakeXYZ(2, 2), c = MakeXYZ(0, 2), d = MakeXYZ(2, 0);
  auto r = LineParamsDet(a, b, c, d);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->t, 0.5);
  EXPECT_DOUBLE_EQ(r->s, 0.5);
  r = LineParamsDet(MakeXYZ(0, 0), MakeXYZ(1, 3), MakeXYZ(5, -1), MakeXYZ(2, 4));
  ASSERT_TRUE(r);
  // The parameters are not whole here (t = 11/7, s = 8/7), so the test compares the points they
  // give on the two lines. Both must be the same place.
  ExpectNear(LerpXYZ(MakeXYZ(0, 0), MakeXYZ(1, 3), r->t), LerpXYZ(MakeXYZ(5, -1), MakeXYZ(2, 4), r->s), 1e-12);
  // Only exactly parallel lines fail: the nearly horizontal pair that LineParams guards still crosses.
  EXPECT_FALSE(LineParamsDet(MakeXYZ(0, 0), MakeXYZ(1, 2), MakeXYZ(1, 0), MakeXYZ(2, 2)));
  r = LineParamsDet(MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(0, 1), MakeXYZ(4, 1.0005));
  ASSERT_TRUE(r);
  // The second line rises 0.0005 over its length and starts at Y = 1, so it gets down to Y = 0 at
  // s = -1 / 0.0005 = -2000.
  EXPECT_NEAR(r->s, -2000, 1e-6);

  const auto hit = LineIntersection(kFar, kFar + MakeXYZ(2, 2, 2), kFar + MakeXYZ(0, 2), kFar + MakeXYZ(2, 0));
  ASSERT_TRUE(hit);
  // Z comes from the first line, which climbs from 0 to 2 and is at 1 halfway. The second line
  // stays at Z = 0, so in space the two do not meet.
  ExpectNear(hit->P, kFar + MakeXYZ(1, 1, 1), 1e-6);
  EXPECT_NEAR(hit->t, 0.5, 1e-9);
  EXPECT_FALSE(LineIntersection(a, MakeXYZ(0, 1), MakeXYZ(1, 0), MakeXYZ(1, 1)));
}

// ---- miters ----

TEST(Miter, StraightCornerGivesThePerpendicular) {
  // The edges are 3-4-5 triangles, so the unit direction is (0.6, 0.8) and the left normal (-0.8,
  // 0.6).
  const TXYZ a = kFar, b = kFar + MakeXYZ(3, 4), c = kFar + MakeXYZ(6, 8);
  const std::vector<double> d = {0, 1, -2.5};
  const TXYZArray pts = MiterOffsets(a, b, c, d);
  ASSERT_EQ(pts.size(), d.size());
  // `u` points backwards, from b to a, so its left normal is the right normal of the path. The
  // minus sign in the loop turns that round: positive distances go left of a->b and negative ones
  // right.
  const TXYZ u = UnitVectorAB(b, a);
  for (size_t i = 0; i < d.size(); ++i) ExpectNear(pts[i], b - Rotate90(u, 1) * d[i], 1e-9);
  // Within the angle tolerance of straight: the left unit normal of the incoming edge.
  const TXYZ bent = b + RotateXY(MakeXYZ(3, 4), MiterAngleTolerance / 2);
  ExpectNear(MiterVector(a, b, bent, 1), MakeXYZ(-0.8, 0.6), 1e-12);
  // Exactly folding back: the same normal, for any distance.
  ExpectNear(MiterVector(a, b, a, 2), MakeXYZ(-1.6, 1.2), 1e-12);
  // Tolerance 0 demands an exact zero vector, so a corner with no offset stays on b without
  // rounding.
  ExpectNear(MiterVector(a, b, a, 0), TXYZ{}, 0);
}

TEST(Miter, OffsetPointsLieAtTheirDistanceFromBothEdges) {
  const TXYZ a = kFar, b = kFar + MakeXYZ(10, 0);
  const std::vector<double> d = {2, -1.5, 0.1};
  // Turns from 150 degrees left to 150 degrees right, all blunt enough to stay within the miter limit.
  for (double turnDeg : {-150.0, -90.0, -30.0, -5.0, 5.0, 45.0, 90.0, 135.0, 150.0}) {
    const TXYZ c = b + RotateXY(MakeXYZ(7, 0), turnDeg * kPi / 180);
    const TXYZArray pts = MiterOffsets(a, b, c, d);
    // A mitered point is where the two shifted edges meet, so its signed distance to both edge
    // lines must be the requested one. At a turn of 150 degrees it lies |d| / cos(75 degrees),
    // about 3.86 |d|, from b, which must still be within MiterLimit.
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_NEAR(ProjectOnLine(pts[i], a, b).d, d[i], 1e-8) << turnDeg << " incoming";
      EXPECT_NEAR(ProjectOnLine(pts[i], b, c).d, d[i], 1e-8) << turnDeg << " outgoing";
      // MiterOffsets returns positions and MiterVector a displacement from the corner, hence the
      // subtraction of b.
      ExpectNear(pts[i] - b, MiterVector(a, b, c, d[i]), 1e-8, "MiterVector");
    }
  }
}

TEST(Miter, HairpinIsBoundedAndFinite) {
  const TXYZ a = kFar, b = kFar + MakeXYZ(10, 0);
  // Without a bound the length would be |d| / sin(backDeg / 2): about 4.13 |d| at 28 degrees and
  // about 1146 |d| at 0.1. All four angles are past the limit.
  for (double backDeg : {0.1, 1.0, 10.0, 28.0}) {
    for (double side : {1.0, -1.0}) {
      // The outgoing edge returns towards a, backDeg off the incoming one.
      const TXYZ c = b + RotateXY(MakeXYZ(-7, 0), side * backDeg * kPi / 180);
      for (double d : {2.0, -0.5}) {
        const TXYZ v = MiterVector(a, b, c, d);
        ASSERT_TRUE(Finite(v));
        // The bounded vector keeps the full limit length; it does not fall back to the plain
        // offset distance.
        EXPECT_NEAR(VecLength(v), MiterLimit * std::fabs(d), 1e-9) << backDeg;
        // Still on the offset's side of the incoming edge, and along the corner's bisector.
        EXPECT_GT(ProjectOnLine(b + v, a, b).d * d, 0) << backDeg;
        const TXYZ bis = UnitVectorAB(b, a) + UnitVectorAB(b, c);
        // The sum of the two unit vectors leaving b lies on the bisector, and a zero cross product
        // means v is parallel to it. That leaves the sense open, which the check before it
        // settles.
        EXPECT_NEAR(v.X * bis.Y - v.Y * bis.X, 0, 1e-9) << backDeg;
      }
    }
  }
}

TEST(Miter, ZeroLengthEdgesNeverGiveNaN) {
  const TXYZ a = kFar, b = kFar + MakeXYZ(0, 5), c = kFar + MakeXYZ(5, 5);
  ExpectNear(MiterVector(b, b, c, 2), MakeXYZ(0, 2), 1e-12);   // no incoming edge: left of b->c
  ExpectNear(MiterVector(a, b, b, 2), MakeXYZ(-2, 0), 1e-12);  // no outgoing edge: left of a->b
  // With all three points equal there is no direction at all. The result still has one entry per
  // distance, and they all sit on b.
  const TXYZArray pts = MiterOffsets(b, b, b, std::vector<double>{1, 2});
  ASSERT_EQ(pts.size(), 2u);
  for (const TXYZ& p : pts) EXPECT_TRUE(SameXYZ(p, b));
}

// ---- lengths and areas inside triangles ----

TEST(InsideTriangles, SegmentInTriangleLength) {
  const TXYZ v1 = MakeXYZ(0, 0), v2 = MakeXYZ(4, 0), v3 = MakeXYZ(0, 4);
  const double r2 = std::sqrt(2.0);
  struct Case {
    const char* what;
    TXYZ a, b;
    double length;
  };
  // The long side is the line x + y = 4. At y = 1 the triangle reaches from x = 0 to x = 3, hence
  // 3 for the segment that crosses it. A run along an edge counts in full, while touching a corner
  // adds nothing.
  const Case cases[] = {
      {"wholly inside", MakeXYZ(1, 1), MakeXYZ(2, 1), 1},
      {"through two edges", MakeXYZ(-1, 1), MakeXYZ(5, 1), 3},
      {"from inside out", MakeXYZ(1, 1), MakeXYZ(1, 9), 2},
      {"from outside in", MakeXYZ(1, 9), MakeXYZ(1, 1), 2},
      {"through a vertex into the inside", MakeXYZ(-1, -1), MakeXYZ(3, 3), 2 * r2},
      {"starting on a vertex, going in", MakeXYZ(0, 0), MakeXYZ(1, 1), r2},
      {"starting on a vertex, going out", MakeXYZ(0, 0), MakeXYZ(-1, -1), 0},
      {"vertex to the opposite edge", MakeXYZ(0, 0), MakeXYZ(2, 2), 2 * r2},
      {"grazing a vertex from outside", MakeXYZ(3, -1), MakeXYZ(5, 1), 0},
      {"along an edge", MakeXYZ(1, 0), MakeXYZ(3, 0), 2},
      {"outside", MakeXYZ(5, 5), MakeXYZ(6, 1), 0},
      {"a point", MakeXYZ(1, 1), MakeXYZ(1, 1), 0},
  };
  // Each row runs with both windings, and then shifted with the corners starting from another one,
  // since the length must not depend on how the triangle is listed.
  for (const Case& k : cases) {
    EXPECT_NEAR(SegmentInTriangleLength(k.a, k.b, v1, v2, v3), k.length, 1e-12) << k.what;
    EXPECT_NEAR(SegmentInTriangleLength(k.a, k.b, v1, v3, v2), k.length, 1e-12) << k.what << " (clockwise)";
    EXPECT_NEAR(SegmentInTriangleLength(kFar + k.a, kFar + k.b, kFar + v2, kFar + v3, kFar + v1), k.length, 1e-8)
        << k.what << " (far)";
  }
  // The length runs along the segment in 3D.
  EXPECT_NEAR(SegmentInTriangleLength(MakeXYZ(1, 1, 0), MakeXYZ(2, 1, 1), v1, v2, v3), r2, 1e-12);
  // This segment runs along a triangle squashed onto the X axis. An edge run would count for a
  // real triangle, but one without area contains no length.
  EXPECT_EQ(SegmentInTriangleLength(MakeXYZ(-1, 0), MakeXYZ(5, 0), v1, v2, MakeXYZ(8, 0)), 0);
}

TEST(InsideTriangles, PolylineCountsSharedEdgesOnce) {
  // A 4 x 4 square as two triangles sharing the diagonal (0,0)-(4,4).
  const std::vector<TXYZ> square = {MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(4, 4),
                                    MakeXYZ(0, 0), MakeXYZ(4, 4), MakeXYZ(0, 4)};
  const std::vector<TXYZ> across = {MakeXYZ(-1, 1), MakeXYZ(5, 1), MakeXYZ(5, 3), MakeXYZ(2, 3)};
  // By segment: y = 1 is inside from x = 0 to 4, the segment at x = 5 is outside, and y = 3 is
  // inside from x = 4 back to 2.
  EXPECT_NEAR(PolylineInTrianglesLength(across, square), 4 + 0 + 2, 1e-12);
  const std::vector<TXYZ> diagonal = {MakeXYZ(0, 0), MakeXYZ(4, 4)};
  // The diagonal is an edge of both triangles, so adding their separate lengths would give twice
  // this value.
  EXPECT_NEAR(PolylineInTrianglesLength(diagonal, square), 4 * std::sqrt(2.0), 1e-12);
  const std::vector<TXYZ> border = {MakeXYZ(-2, 0), MakeXYZ(6, 0)};
  // The border belongs to one triangle and still counts in full, so halving edge runs to correct
  // for the diagonal would give 2 here instead of 4.
  EXPECT_NEAR(PolylineInTrianglesLength(border, square), 4, 1e-12);
  EXPECT_EQ(PolylineInTrianglesLength(across, {}), 0);
  EXPECT_EQ(PolylineInTrianglesLength(std::vector<TXYZ>{MakeXYZ(1, 1)}, square), 0);
}

TEST(InsideTriangles, TriangleOverlapArea) {
  // A triangle of side 6 is 3 * r3 high and has area 9 * r3. Two thirds of that gives the 6 * r3
  // expected for the hexagram.
  const double r3 = std::sqrt(3.0);
  const TXYZ a = MakeXYZ(0, 0), b = MakeXYZ(4, 0), c = MakeXYZ(0, 4);
  struct Case {
    const char* what;
    TXYZ t1[3], t2[3];
    double area;
  };
  const Case cases[] = {
      {"itself", {a, b, c}, {a, b, c}, 8},
      {"itself, other winding", {a, b, c}, {c, b, a}, 8},
      {"sharing only an edge", {a, b, c}, {b, MakeXYZ(4, 4), c}, 0},
      {"sharing only a vertex", {a, b, c}, {b, MakeXYZ(8, 0), MakeXYZ(8, 4)}, 0},
      {"second below 1e-5 m^2", {a, b, c}, {MakeXYZ(1, 1), MakeXYZ(2, 1), MakeXYZ(3, 1.000001)}, 0},
      {"first below 1e-5 m^2", {a, a, c}, {a, b, c}, 0},
      {"half-overlapping", {a, b, c}, {MakeXYZ(2, 0), MakeXYZ(6, 0), MakeXYZ(2, 4)}, 2},
      {"contained", {a, b, c}, {MakeXYZ(1, 1), MakeXYZ(2, 1), MakeXYZ(1, 2)}, 0.5},
      {"boxes touch, triangles apart", {a, b, c}, {MakeXYZ(4, 4), MakeXYZ(6, 4), MakeXYZ(6, 6)}, 0},
      {"far apart", {a, b, c}, {MakeXYZ(10, 10), MakeXYZ(12, 10), MakeXYZ(10, 12)}, 0},
      // A hexagram: the hexagon in the middle is two thirds of either triangle.
      {"hexagram",
       {MakeXYZ(0, 0), MakeXYZ(6, 0), MakeXYZ(3, 3 * r3)},
       {MakeXYZ(6, 2 * r3), MakeXYZ(0, 2 * r3), MakeXYZ(3, -r3)},
       6 * r3},
  };
  for (const Case& k : cases) {
    // The overlap must not depend on which triangle comes first or which corner starts it. The row
    // therefore runs as written, swapped, and shifted with the first triangle's corners rotated.
    EXPECT_NEAR(TriangleOverlapArea(k.t1[0], k.t1[1], k.t1[2], k.t2[0], k.t2[1], k.t2[2]), k.area, 1e-12) << k.what;
    EXPECT_NEAR(TriangleOverlapArea(k.t2[0], k.t2[1], k.t2[2], k.t1[0], k.t1[1], k.t1[2]), k.area, 1e-12)
        << k.what << " (swapped)";
    EXPECT_NEAR(TriangleOverlapArea(kFar + k.t1[1], kFar + k.t1[2], kFar + k.t1[0], kFar + k.t2[0], kFar + k.t2[1],
                                    kFar + k.t2[2]),
                k.area, 1e-7)
        << k.what << " (far)";
  }
}

TEST(InsideTriangles, TrianglesOverlapAreaSumsPairs) {
  const std::vector<TXYZ> square = {MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(4, 4),
                                    MakeXYZ(0, 0), MakeXYZ(4, 4), MakeXYZ(0, 4)};
  const std::vector<TXYZ> strip = {MakeXYZ(-1, 1), MakeXYZ(9, 1),  MakeXYZ(9, 2), MakeXYZ(-1, 1),
                                   MakeXYZ(9, 2),  MakeXYZ(-1, 2), MakeXYZ(0, 0)};
  // The four pairs give 8 + 0 + 0 + 8: each triangle covers itself, and the two halves share just
  // the diagonal, which has no area.
  EXPECT_NEAR(TrianglesOverlapArea(square, square), 16, 1e-12);
  // The strip is 1 high and 10 long, and 4 of that length lies over the square. Its seventh point
  // starts an incomplete triple and adds nothing.
  EXPECT_NEAR(TrianglesOverlapArea(square, strip), 4, 1e-12);
  EXPECT_EQ(TrianglesOverlapArea(square, {}), 0);
  EXPECT_EQ(TrianglesOverlapArea({}, square), 0);
}

// ---- planes ----

TEST(Planes, ValueParameterAndClipping) {
  const TPlane pl = PlaneByNormal(MakeXYZ(0, 0, 1), MakeXYZ(0, 0, 3));  // z = 1, normal up
  // The normal runs from the first point to the second, (0, 0, 2), and is not scaled to unit
  // length. D = -(2 * 1) then puts the plane through the first point.
  EXPECT_EQ(pl.C, 2);
  EXPECT_EQ(pl.D, -2);
  // 2 * 2 - 2 = 2, although the point is 1 above the plane: the value is the distance times the
  // length of the normal. Its sign tells the side.
  EXPECT_DOUBLE_EQ(PlaneValue(pl, MakeXYZ(5, 5, 2)), 2);
  EXPECT_DOUBLE_EQ(PlaneLineParam(pl, MakeXYZ(0, 0, 0), MakeXYZ(0, 0, 4)), 0.25);

  struct Case {
    const char* what;
    TXYZ p, q;
    bool kept;
    TXYZ p2, q2;
  };
  const TXYZ up = MakeXYZ(1, 1, 3), down = MakeXYZ(3, 1, -1), on = MakeXYZ(0, 0, 1);
  // `up` and `down` have plane values 4 and -4, so the cut falls halfway between them, at (2, 1,
  // 1). A segment wholly below is refused with its ends unchanged, and one that touches the plane
  // with p is kept, shrunk to a single point.
  const Case cases[] = {
      {"both above", up, MakeXYZ(0, 0, 2), true, up, MakeXYZ(0, 0, 2)},
      {"both below", down, MakeXYZ(0, 0, 0), false, down, MakeXYZ(0, 0, 0)},
      {"p above", up, down, true, up, MakeXYZ(2, 1, 1)},
      {"q above", down, up, true, MakeXYZ(2, 1, 1), up},
      {"p on the plane", on, down, true, on, on},
  };
  for (const Case& k : cases) {
    // Clipping moves the end points in place, so the call works on copies and the table row stays
    // intact.
    TXYZ p = k.p, q = k.q;
    EXPECT_EQ(ClipSegmentToPlane(pl, p, q), k.kept) << k.what;
    ExpectNear(p, k.p2, 1e-12, k.what);
    ExpectNear(q, k.q2, 1e-12, k.what);
  }
}
