// The curvilinear coordinate system: local <-> plan on straight, L- and U-shaped contours, the zero, the
// drawn offset curve, degenerate contours; and the street commands that move points by local coordinates.
#include "plan/ContourCoords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using ulitsa::testing::StreetInvariantsHold;
using ulitsa::testing::TScriptedInputDialogs;

namespace {

constexpr double kEps = 1e-9;

// East 10 m, then north 10 m: a 90 degree left turn at (10, 0).
const TXYZArray kL{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
// East, north, then back west: a U open to the west, 10 m wide.
const TXYZArray kU{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

void ExpectNear(const TXYZ& a, const TXYZ& b, const std::string& what) {
  EXPECT_NEAR(a.X, b.X, kEps) << what;
  EXPECT_NEAR(a.Y, b.Y, kEps) << what;
}

struct TMappingCase {
  const char* Name;
  TXYZArray Contour;
  std::optional<TXYZ> Zero;
  double X, Y;     // local
  TXYZ Plan;       // the same point on the plan
  double Segment;  // segment index + fraction of the point
  friend void PrintTo(const TMappingCase& c, std::ostream* os) { *os << c.Name; }
};

class ContourCoordsMapping : public ::testing::TestWithParam<TMappingCase> {};

// Each point must map both ways: local to plan, and plan back to the same local coordinates.
TEST_P(ContourCoordsMapping, LocalAndPlanAgree) {
  const TMappingCase& c = GetParam();
  TContourCoords cc(c.Contour);
  if (c.Zero) cc.SetZero(*c.Zero);
  ExpectNear(cc.LocalToPlan(c.X, c.Y), c.Plan, "LocalToPlan");
  const TLocalPoint l = cc.PlanToLocal(c.Plan);
  EXPECT_NEAR(l.X, c.X, kEps);
  EXPECT_NEAR(l.Y, c.Y, kEps);
  EXPECT_NEAR(l.SegmentPos, c.Segment, kEps);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ContourCoordsMapping,
                         ::testing::Values(
                             // One click gives a straight axis eastward from it.
                             TMappingCase{"SingleClickAxis", {{1000, 2000, 0}}, std::nullopt, 3, 2, {1003, 2002, 0}, 3},
                             TMappingCase{"BeforeStart", kL, std::nullopt, -5, 0, {-5, 0, 0}, -0.5},
                             // At the vertex of a left turn the offset point lies on both offset lines.
                             TMappingCase{"LeftTurnVertex", kL, std::nullopt, 10, 1, {9, 1, 0}, 1},
                             TMappingCase{"BeyondEndRightSide", kL, std::nullopt, 25, -2, {12, 15, 0}, 2.5},
                             TMappingCase{"ZeroMoved", kL, TXYZ{4, 3, 0}, 0, 0, {4, 3, 0}, 4.0 / 7},
                             // (3, 5) is 5 m from the first and from the last leg: the first one counts.
                             TMappingCase{"EquidistantTakesEarlierSegment", kU, std::nullopt, 6, 5, {3, 5, 0}, 0.6},
                             // Right below the vertex, on its miter line, outside the turn.
                             TMappingCase{"RightSideOnVertexLine", kL, std::nullopt, 10, -2, {12, -2, 0}, 1}),
                         [](const ::testing::TestParamInfo<TMappingCase>& i) { return std::string(i.param.Name); });

TEST(ContourCoords, RoundTripOnLShapedContour) {
  TContourCoords cc(kL);
  // Plan -> local -> plan holds everywhere, inside and outside the turn and beyond both ends.
  for (double x = -5.3; x < 16; x += 0.7)
    for (double y = -5.3; y < 16; y += 0.7) {
      const TLocalPoint l = cc.PlanToLocal({x, y, 0});
      ExpectNear(cc.LocalToPlan(l.X, l.Y), {x, y, 0}, "plan " + std::to_string(x) + ", " + std::to_string(y));
    }
  // Local -> plan -> local holds where offsets do not reach past the inner corner's reach.
  for (double x : {-5.0, -1.0, 0.0, 3.0, 9.5, 10.0, 10.5, 17.0, 20.0, 24.0})
    for (double y : {-8.0, -2.5, 0.0, 1.0, 6.5}) {
      const TLocalPoint l = cc.PlanToLocal(cc.LocalToPlan(x, y));
      EXPECT_NEAR(l.X, x, kEps) << x << ", " << y;
      EXPECT_NEAR(l.Y, y, kEps) << x << ", " << y;
    }
}

TEST(ContourCoords, SetZeroMakesThePointTheOrigin) {
  TContourCoords cc(kU);
  for (const TXYZ& q : {TXYZ{4, 3, 0}, TXYZ{-7, 12, 0}, TXYZ{10, 10, 0}, TXYZ{15, -4, 0}}) {
    cc.SetZero(q);
    const TLocalPoint l = cc.PlanToLocal(q);
    EXPECT_EQ(l.X, 0);
    EXPECT_EQ(l.Y, 0);
    ExpectNear(cc.LocalToPlan(0, 0), q, "zero");
    ExpectNear(cc.ZeroPoint(), q, "zero point");
  }
}

// Repeated points (and contours with fewer than two distinct points) build a system without NaN that
// answers as the contour without the repeats.
TEST(ContourCoords, DuplicatedPointsGiveNoNaN) {
  struct TCase {
    TXYZArray Contour, Clean;
  } cases[] = {
      {{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}}, kL},
      {{{5, 5, 0}, {5, 5, 0}, {5, 5, 0}}, {{5, 5, 0}}},
      {{{5, 5, 1}, {5, 5, 2}}, {{5, 5, 0}}},  // equal on the plan, only the height differs
      {{}, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const TCase& c : cases) {
    const TContourCoords cc(c.Contour), clean(c.Clean);
    ASSERT_EQ(cc.Count(), clean.Count());
    for (int i = 0; i < cc.Count(); ++i) {
      EXPECT_TRUE(std::isfinite(cc.OffsetVectors()[i].X) && std::isfinite(cc.OffsetVectors()[i].Y));
      EXPECT_EQ(cc.Stations()[i], clean.Stations()[i]);
    }
    for (const TXYZ& q : {TXYZ{3, 4, 0}, TXYZ{10, 0, 0}, TXYZ{-2, -2, 0}, TXYZ{5, 5, 0}}) {
      const TLocalPoint l = cc.PlanToLocal(q), lc = clean.PlanToLocal(q);
      ASSERT_TRUE(std::isfinite(l.X) && std::isfinite(l.Y) && std::isfinite(l.SegmentPos));
      EXPECT_EQ(l.X, lc.X);
      EXPECT_EQ(l.Y, lc.Y);
      const TXYZ p = cc.LocalToPlan(l.X, l.Y);
      ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    }
  }
}

TEST(ContourCoords, PlanSystemIgnoresHeights) {
  const TContourCoords cc({{0, 0, 30}, {3, 4, -10}});
  EXPECT_EQ(cc.Stations()[1], 5);
  const TXYZ left = cc.LocalToPlan(5, 1);
  ExpectNear(left, {3 - 0.8, 4 + 0.6, 0}, "unit normal offset");
  EXPECT_EQ(left.Z, 0);
}

TEST(ContourCoords, PolylineAtFollowsTheOffsetLine) {
  TContourCoords cc(kL);
  const TXYZArray p = cc.PolylineAt(1, 5, 15);
  ASSERT_EQ(p.size(), 3u);
  ExpectNear(p[0], {4.5, 1, 0}, "start");
  ExpectNear(p[1], {9, 1, 0}, "the vertex's offset point");
  ExpectNear(p[2], {9, 5.5, 0}, "end");
  // Stations equal to a vertex's belong to the segment after it.
  EXPECT_EQ(cc.FindSegment(0), 1);
  EXPECT_EQ(cc.FindSegment(10), 2);
  EXPECT_EQ(cc.FindSegment(25), 2);
  // A vertex at the very start of the stretch is not repeated.
  EXPECT_EQ(cc.PolylineAt(0, 10, 20).size(), 2u);
}

// ---- the street commands ----

class ContourCoordsCommands : public ::testing::Test {
 protected:
  static constexpr int kCurb = TagOf(TKind::Bort), kSidewalk = TagOf(TKind::Trotuar);

  ContourCoordsCommands() {
    // Two curbs meeting at (10, 2) and a sidewalk, not selected, sharing that point.
    A = Make(kCurb, {{0, 2, 1.5}, {10, 2, 1.5}});
    B = Make(kCurb, {});
    B->Points.InsertPoint(0, A->Points.Record(1));
    B->Points.InsertNewPoint(1, {20, 6, 0});
    W = Make(kSidewalk, {{30, 30, 0}, {40, 30, 0}});
    W->Points.InsertPoint(2, A->Points.Record(1));
    // Straight eastward from (-100, 0), the zero at (10, 5): local = plan - (10, 5).
    SetContourCoords(S, {{-100, 0, 0}, {100, 0, 0}}).SetZero({10, 5, 0});
    S.Selection.AddItem(A);
    S.Selection.AddItem(B);
    S.Modified = false;
  }
  TAbstractItem* Make(int tag, std::initializer_list<TXYZ> pts) {
    TAbstractItem* it = S.ItemList(tag).AddNew();
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  // The command changed nothing at all.
  void ExpectUntouched(const std::vector<uint8_t>& before) {
    EXPECT_FALSE(S.Modified);
    EXPECT_EQ(S.SaveToBytes(), before);
  }

  TStreetStructure S;
  TAbstractItem *A = nullptr, *B = nullptr, *W = nullptr;
  TScriptedInputDialogs Ui;
};

TEST_F(ContourCoordsCommands, MoveSelectionMovesEverySharedPointOnce) {
  ASSERT_TRUE(MoveSelectionLocal(S, 2, -1));
  ExpectNear(A->Points.GetPoint(0), {2, 1, 0}, "A0");
  ExpectNear(A->Points.GetPoint(1), {12, 1, 0}, "shared point");
  ExpectNear(B->Points.GetPoint(1), {22, 5, 0}, "B1");
  EXPECT_EQ(A->Points.GetPoint(0).Z, 1.5);  // heights stay
  ExpectNear(W->Points.GetPoint(2), {12, 1, 0}, "the sidewalk keeps the shared point");
  EXPECT_TRUE(W->Points.Changed);
  EXPECT_TRUE(S.Modified);
  EXPECT_TRUE(StreetInvariantsHold(S));
}

TEST_F(ContourCoordsCommands, ArrangeGivesOneCoordinateAndKeepsTheOther) {
  ASSERT_TRUE(ArrangeSelection(S, TLocalAxis::X, 3));  // plan X = 13
  for (const TAbstractItem* it : {A, B})
    for (int i = 0; i < it->Points.Count(); ++i) EXPECT_NEAR(it->Points.GetPoint(i).X, 13, kEps);
  EXPECT_NEAR(A->Points.GetPoint(0).Y, 2, kEps);
  EXPECT_NEAR(B->Points.GetPoint(1).Y, 6, kEps);
  ASSERT_TRUE(ArrangeSelection(S, TLocalAxis::Y, 0));  // plan Y = 5
  for (const TAbstractItem* it : {A, B})
    for (int i = 0; i < it->Points.Count(); ++i) EXPECT_NEAR(it->Points.GetPoint(i).Y, 5, kEps);
  EXPECT_TRUE(StreetInvariantsHold(S));
}

TEST_F(ContourCoordsCommands, EditMovesTheSelectedVertexOrTheSelection) {
  A->Points.SelectedIndex = 0;  // local (-10, -3)
  Ui.Answers = {"7", "1.5"};
  ASSERT_TRUE(EditLocalCoordinate(S, Ui, TLocalAxis::X, TMoveTarget::Point));
  EXPECT_EQ(Ui.Prompts.back(), "X");
  EXPECT_EQ(Ui.Shown.back(), "-10.00");
  ExpectNear(A->Points.GetPoint(0), {17, 2, 0}, "vertex to X = 7");
  ExpectNear(A->Points.GetPoint(1), {10, 2, 0}, "the rest stays");
  // The whole selection by the change of Y: -3 -> 1.5.
  ASSERT_TRUE(EditLocalCoordinate(S, Ui, TLocalAxis::Y, TMoveTarget::All));
  EXPECT_EQ(Ui.Prompts.back(), "Y");
  ExpectNear(A->Points.GetPoint(0), {17, 6.5, 0}, "A0");
  ExpectNear(B->Points.GetPoint(1), {20, 10.5, 0}, "B1");
  EXPECT_TRUE(StreetInvariantsHold(S));
}

TEST_F(ContourCoordsCommands, RefusedEditsLeaveTheStreetAsItWas) {
  A->Points.SelectedIndex = 1;
  const std::vector<uint8_t> before = S.SaveToBytes();
  Ui.Answers = {std::nullopt, "0.00", "abc", std::nullopt};
  EXPECT_FALSE(EditLocalCoordinate(S, Ui, TLocalAxis::X, TMoveTarget::Point));  // cancelled
  EXPECT_FALSE(EditLocalCoordinate(S, Ui, TLocalAxis::X, TMoveTarget::All));    // OK on the shown value
  EXPECT_FALSE(EditLocalCoordinate(S, Ui, TLocalAxis::Y, TMoveTarget::Point));  // not a number
  EXPECT_EQ(Ui.Messages, std::vector<std::string>{kBadNumberMessage});
  EXPECT_FALSE(ArrangeSelectionAsked(S, Ui, TLocalAxis::Y));  // cancelled
  ExpectUntouched(before);
  // Without a selected vertex nothing is asked.
  A->Points.SelectedIndex = -1;
  EXPECT_FALSE(EditLocalCoordinate(S, Ui, TLocalAxis::X, TMoveTarget::Point));
  EXPECT_EQ(Ui.Prompts.size(), 4u);
  // Without a system nothing is asked and nothing moves.
  S.ContourCoords.reset();
  EXPECT_FALSE(ArrangeSelectionAsked(S, Ui, TLocalAxis::X));
  EXPECT_FALSE(MoveSelectionLocal(S, 1, 1));
  EXPECT_FALSE(ArrangeSelection(S, TLocalAxis::X, 1));
  EXPECT_EQ(Ui.Prompts.size(), 4u);
  ExpectUntouched(before);
}

TEST_F(ContourCoordsCommands, AlignOffersTheReferenceVertex) {
  // No vertex selected: vertex 0 of the current item, local (-10, -3).
  Ui.Answers = {"-10.00"};
  ASSERT_TRUE(ArrangeSelectionAsked(S, Ui, TLocalAxis::X));
  EXPECT_EQ(Ui.Prompts.back(), "Выровнять по X");
  EXPECT_EQ(Ui.Shown.back(), "-10.00");
  // The reference vertex itself stays exactly where it was.
  EXPECT_EQ(A->Points.GetPoint(0).X, 0);
  EXPECT_NEAR(B->Points.GetPoint(1).X, 0, kEps);
  // The selected vertex when there is one: the shared point, local Y -3.
  A->Points.SelectedIndex = 1;
  Ui.Answers = {"-3.00"};
  ASSERT_TRUE(ArrangeSelectionAsked(S, Ui, TLocalAxis::Y));
  EXPECT_EQ(Ui.Shown.back(), "-3.00");
  EXPECT_NEAR(B->Points.GetPoint(1).Y, 2, kEps);
}

TEST_F(ContourCoordsCommands, ReadoutsAndRangeComeFromTheModel) {
  EXPECT_EQ(LocalReadoutCaption(S, TLocalAxis::X), "X");
  A->Points.SelectedIndex = 1;
  EXPECT_EQ(LocalReadoutCaption(S, TLocalAxis::X), "X= 0.00");
  EXPECT_EQ(LocalReadoutCaption(S, TLocalAxis::Y), "Y= -3.00");
  const std::optional<TLocalRange> r = SelectionLocalRange(*ContourCoordsOf(S), S.Selection);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->Min, -10, kEps);
  EXPECT_NEAR(r->Max, 10, kEps);
  // A system is not part of the street: setting one leaves the street unmodified.
  SetContourCoords(S, kL);
  EXPECT_FALSE(S.Modified);
}

}  // namespace
