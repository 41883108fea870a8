// The points editor's commands on the model: every command keeps the shared-point invariants, every refusal
// leaves the street's bytes and its Modified flag as they were, and the results of adding, deleting,
// connecting, cutting, splitting, joining and moving are the ones a user expects of shared points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/Undo.h"
#include "plan/PointCommands.h"
#include "plan/PointsEditorFixture.h"
#include "session/dialogs/DialogFakes.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// The cast is unchecked, so the item passed in must really be a TPolygonItem. The tests here pass
// only sidewalks and the parts cut from them.
double AreaOf(TAbstractItem* it) { return static_cast<TPolygonItem*>(it)->Area(); }

// Looks for the record itself, not for a point at the same place. Two contours can have separate
// points with equal coordinates, as after a disconnect, and such a pair is not shared.
bool Holds(const TAbstractItem* it, const TPointRecord* r) { return it->Points.IndexOf(r) >= 0; }

// The contour's points as (x, y) pairs, for messages and comparisons.
std::vector<std::pair<double, double>> Coords(const TAbstractItem* it, const TXYZ& o = {}) {
  // Taking off the origin brings points near (450000, 6100000) back to small numbers. The callers
  // then compare with ==, which works because values such as 5 and 2.5 are exact in a double even
  // with that offset. Z is dropped.
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < it->Points.Count(); ++i)
    out.push_back({it->Points.GetPoint(i).X - o.X, it->Points.GetPoint(i).Y - o.Y});
  return out;
}

// One row of a table-driven test. Setup runs before the street's bytes are saved, so whatever it
// adds is not counted as the command's doing. Run may select items after that snapshot, so the
// refusal test also relies on the selection not being part of the saved bytes.
struct TCommandCase {
  const char* Name;
  // Returns true when the command reports a change. Commands that answer with a new item or a
  // count are reduced to a bool inside the lambda.
  std::function<bool(TEditStreet&)> Run;
  // What the street needs beyond the fixture before the command.
  std::function<void(TEditStreet&)> Setup = nullptr;
};

// One of every command, each on a street of its own.
const std::vector<TCommandCase>& EveryCommand() {
  // The lambdas capture nothing and reach the street only through their argument, so one list
  // built on first use can serve a fresh street for each case.
  static const std::vector<TCommandCase> cases = {
      {"add into a shared edge", [](TEditStreet& e) { return AddPoint(e.Street, *e.Walk1, 1, e.At(10, 2.5), true); }},
      {"add at the end", [](TEditStreet& e) { return AddPoint(e.Street, *e.Curb, 2, e.At(25, 0)); }},
      {"move a shared point", [](TEditStreet& e) { return MovePoint(e.Street, *e.Walk1, 1, e.At(10, -1)); }},
      {"delete", [](TEditStreet& e) { return DeletePoint(e.Street, *e.Walk1, 1); }},
      {"delete everywhere", [](TEditStreet& e) { return DeletePointEverywhere(e.Street, *e.Walk1, 1); }},
      {"connect", [](TEditStreet& e) { return ConnectPoint(e.Street, *e.Line, 0, e.D(), TConnectKind::Replace); }},
      {"connect, insert",
       [](TEditStreet& e) { return ConnectPoint(e.Street, *e.Line, 3, e.C(), TConnectKind::Insert); }},
      {"connect, merge",
       [](TEditStreet& e) {
         // The curb's first point (0, 0) is also walk1's, so a merge has to switch both to the
         // line's first point. Neither of them holds that point yet, so neither loses a vertex.
         return ConnectPoint(e.Street, *e.Curb, 0, e.Line->Points.Record(0), TConnectKind::Merge);
       }},
      {"disconnect", [](TEditStreet& e) { return DisconnectPoint(e.Street, *e.Walk2, 0); }},
      {"rotate edge", [](TEditStreet& e) { return RotateEdge(e.Street, *e.Walk1, 1, e.At(12, 5)); }},
      {"edge length", [](TEditStreet& e) { return SetEdgeLength(e.Street, *e.Walk1, 0, 12); }},
      {"edge angle", [](TEditStreet& e) { return SetEdgeAngle(e.Street, *e.Line, 0, kPi / 4); }},
      {"coordinate", [](TEditStreet& e) { return SetPointCoordinate(e.Street, *e.Walk2, 0, 0, e.O.X + 11); }},
      {"spline", [](TEditStreet& e) { return ToggleSpline(e.Street, *e.Line); }},
      {"invert", [](TEditStreet& e) { return InvertDirection(e.Street, *e.Curb); }},
      {"arrange angles", [](TEditStreet& e) { return ArrangeAngles(e.Street, *e.Line); }},
      {"move selection",
       [](TEditStreet& e) {
         // Both sidewalks hold the points at (10, 0) and (10, 5), so this move meets shared points
         // inside the selection itself.
         e.Select({e.Walk1, e.Walk2});
         return MoveSelection(e.Street, {3, 4, 0});
       }},
      {"rotate selection",
       [](TEditStreet& e) {
         // The centre is a point that both selected items share, so it stays put while their other
         // shared point goes from (10, 0) to (0, 10). The curb's far end is turned as well.
         e.Select({e.Walk1, e.Curb});
         return RotateSelection(e.Street, e.At(0, 0), kPi / 2);
       }},
      {"scale selection",
       [](TEditStreet& e) {
         // The manhole's point (0, 5) also belongs to walk1, which is not selected. Scaling by 2
         // about (10, 0) sends it to (-10, 10), so walk1 has to follow at that corner.
         e.Select({e.Walk2, e.Manhole});
         return ScaleSelection(e.Street, e.At(10, 0), 2);
       }},
      {"cut an area",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Walk1, e.At(4, -1), e.At(4, 6)) != nullptr; }},
      {"cut a shared curb",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Curb, e.At(15, -1), e.At(15, 1)) != nullptr; }},
      {"split between", [](TEditStreet& e) { return SplitBetween(e.Street, *e.Walk1, 0, 2) != nullptr; }},
      {"split at", [](TEditStreet& e) { return SplitAt(e.Street, *e.Curb, 1) != nullptr; }},
      {"join", [](TEditStreet& e) { return JoinItems(e.Street, *e.Walk1, *e.Walk2); }},
      {"join lines",
       [](TEditStreet& e) {
         // Splits from the back. Cutting at 2 leaves vertices 0 to 2 in the line, so index 1 is
         // still an inner vertex for the next split. Cutting at 1 first would leave two vertices
         // and no vertex 2.
         TAbstractItem* tail = SplitAt(e.Street, *e.Line, 2);
         TAbstractItem* mid = SplitAt(e.Street, *e.Line, 1);
         // The first two pieces listed do not touch each other; only mid links them, so the join
         // cannot depend on the order given. Three pieces need two joins, which is the count
         // returned.
         return JoinLines(e.Street, {tail, e.Line, mid}) == 2 && e.Street.ItemList(TEditStreet::kLine).Count() == 1;
       }},
      {"stereo",
       [](TEditStreet& e) {
         // Both rays climb from y = -20 to y = 20, one with x = 10t and the other with x = 20 -
         // 20t. They meet at t = 2/3, so vertex 1 moves from (10, 10.5) to about (6.67, 6.67).
         return StereoPlacePoint(e.Street, *e.Line, 1, e.At(0, -20), e.At(10, 20), e.At(20, -20), e.At(0, 20));
       }},
  };
  return cases;
}

TEST(PointCommands, EveryCommandKeepsTheSharedPointInvariants) {
  for (const TCommandCase& c : EveryCommand()) {
    SCOPED_TRACE(c.Name);
    TStreetStructure s;
    // The large origin makes each command work on big coordinates, where rounding is far coarser
    // than near zero. At 6100000 neighbouring doubles lie about 1e-9 apart.
    TEditStreet e(s, {450000, 6100000, 0});
    const std::vector<uint8_t> before = s.SaveToBytes();
    // A failed ASSERT leaves the whole test function, so the cases after it do not run. The checks
    // below assume that the command took effect.
    ASSERT_TRUE(c.Run(e));
    EXPECT_TRUE(StreetInvariantsHold(s));
    EXPECT_TRUE(s.Modified);
    // Comparing the bytes shows that the command really changed the street and did not merely
    // answer true.
    EXPECT_NE(s.SaveToBytes(), before);
    // A command must not return with an undo step still open. The refusal test asks the same, so
    // an early return has to leave the history in order too.
    EXPECT_FALSE(s.History().InStep());
  }
}

TEST(PointCommands, RefusedCommandsLeaveTheStreetUnchanged) {
  const std::vector<TCommandCase> refusals = {
      {"delete at the kind's minimum", [](TEditStreet& e) { return DeletePoint(e.Street, *e.Manhole, 0); }},
      {"delete everywhere at the minimum",
       [](TEditStreet& e) { return DeletePointEverywhere(e.Street, *e.Manhole, 0); }},
      {"add beyond the maximum", [](TEditStreet& e) { return AddPoint(e.Street, *e.Manhole, 0, e.At(1, 1)); }},
      {"add onto a neighbour", [](TEditStreet& e) { return AddPoint(e.Street, *e.Walk1, 0, e.At(10, 0), true); }},
      {"add after no vertex", [](TEditStreet& e) { return AddPoint(e.Street, *e.Walk1, 7, e.At(3, 3)); }},
      {"move a missing vertex", [](TEditStreet& e) { return MovePoint(e.Street, *e.Walk1, 4, e.At(3, 3)); }},
      {"move nowhere", [](TEditStreet& e) { return MovePoint(e.Street, *e.Walk1, 1, e.At(10, 0)); }},
      {"move to NaN",
       [](TEditStreet& e) {
         // NaN compares false with everything, so a plain test for "too close" or "not moved"
         // would let it through. It has to be turned away in its own right.
         return MovePoint(e.Street, *e.Walk1, 1, {NAN, 0, 0});
       }},
      {"connect to an own point",
       [](TEditStreet& e) { return ConnectPoint(e.Street, *e.Walk1, 0, e.C(), TConnectKind::Replace); }},
      {"connect beyond the maximum",
       [](TEditStreet& e) { return ConnectPoint(e.Street, *e.Manhole, 0, e.C(), TConnectKind::Insert); }},
      {"merge leaving a contour below its minimum",
       // walk1 holds both B and C: it could drop B and keep three points, but a triangle on B and C cannot.
       [](TEditStreet& e) { return ConnectPoint(e.Street, *e.Curb, 1, e.C(), TConnectKind::Merge); },
       [](TEditStreet& e) {
         // Moving the curb's (10, 0) onto (10, 5) would leave walk1 and walk2 with three points
         // each but this triangle with two. One owner's limit therefore refuses the whole merge,
         // and the byte comparison would show an owner that had been changed before the limit was
         // noticed.
         TAbstractItem* tri = e.Street.ItemList(TEditStreet::kSidewalk).AddNew();
         AppendShared(tri, e.Walk1, 1);
         AppendShared(tri, e.Walk1, 2);
         tri->Points.InsertNewPoint(2, e.At(15, 2));
       }},
      {"disconnect an unshared point", [](TEditStreet& e) { return DisconnectPoint(e.Street, *e.Line, 1); }},
      {"rotate the last edge of a line", [](TEditStreet& e) { return RotateEdge(e.Street, *e.Curb, 2, e.At(30, 5)); }},
      {"rotate towards the vertex itself", [](TEditStreet& e) { return RotateEdge(e.Street, *e.Curb, 0, e.At(0, 0)); }},
      {"negative edge length", [](TEditStreet& e) { return SetEdgeLength(e.Street, *e.Walk1, 0, -1); }},
      {"NaN edge length", [](TEditStreet& e) { return SetEdgeLength(e.Street, *e.Walk1, 0, NAN); }},
      {"infinite angle", [](TEditStreet& e) { return SetEdgeAngle(e.Street, *e.Walk1, 0, INFINITY); }},
      {"coordinate of axis 3", [](TEditStreet& e) { return SetPointCoordinate(e.Street, *e.Walk1, 0, 3, 1); }},
      {"spline of an area", [](TEditStreet& e) { return ToggleSpline(e.Street, *e.Walk1); }},
      {"spline of a curb sharing inner points", [](TEditStreet& e) { return ToggleSpline(e.Street, *e.Curb); }},
      {"invert a manhole", [](TEditStreet& e) { return InvertDirection(e.Street, *e.Manhole); }},
      {"arrange a sidewalk", [](TEditStreet& e) { return ArrangeAngles(e.Street, *e.Walk1); }},
      {"move an empty selection",
       [](TEditStreet& e) {
         return MoveSelection(e.Street, {1, 0, 0});
       }},
      {"move by nothing",
       [](TEditStreet& e) {
         // With an item selected, the zero distance is the only ground left for refusing. The
         // empty selection is covered by the case above.
         e.Select({e.Walk1});
         return MoveSelection(e.Street, {0, 0, 0});
       }},
      {"scale by 0",
       [](TEditStreet& e) {
         // A factor of 0 would pull every selected point onto the centre, and no later scaling
         // could bring the shape back.
         e.Select({e.Walk1});
         return ScaleSelection(e.Street, e.At(0, 0), 0);
       }},
      {"scale by 1",
       [](TEditStreet& e) {
         e.Select({e.Walk1});
         return ScaleSelection(e.Street, e.At(0, 0), 1);
       }},
      {"cut missing the item",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Walk1, e.At(-5, -5), e.At(-1, 20)) != nullptr; }},
      {"cut an area crossed once",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Walk1, e.At(4, -1), e.At(4, 2)) != nullptr; }},
      {"cut a line at its end",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Curb, e.At(20, -1), e.At(20, 1)) != nullptr; }},
      {"cut along an edge",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Walk1, e.At(0, -1), e.At(0, 6)) != nullptr; }},
      {"cut a manhole",
       [](TEditStreet& e) { return CutAlongLine(e.Street, *e.Manhole, e.At(-1, 4), e.At(1, 6)) != nullptr; }},
      {"cut a selection it misses",
       [](TEditStreet& e) {
         // The cut runs at x = 40, while walk1 ends at x = 10 and the line at x = 30. Nothing is
         // crossed, so the count is 0 and the street stays as it was.
         e.Select({e.Walk1, e.Line});
         return CutSelectionAlongLine(e.Street, e.At(40, -5), e.At(40, 20)) != 0;
       }},
      {"split between neighbours", [](TEditStreet& e) { return SplitBetween(e.Street, *e.Walk1, 1, 2) != nullptr; }},
      {"split between first and last",
       [](TEditStreet& e) { return SplitBetween(e.Street, *e.Walk1, 0, 3) != nullptr; }},
      {"split an open line between", [](TEditStreet& e) { return SplitBetween(e.Street, *e.Line, 0, 2) != nullptr; }},
      {"split at the first vertex", [](TEditStreet& e) { return SplitAt(e.Street, *e.Line, 0) != nullptr; }},
      {"split at the last vertex", [](TEditStreet& e) { return SplitAt(e.Street, *e.Line, 3) != nullptr; }},
      {"split an area at a vertex", [](TEditStreet& e) { return SplitAt(e.Street, *e.Walk1, 1) != nullptr; }},
      {"join other kinds", [](TEditStreet& e) { return JoinItems(e.Street, *e.Walk1, *e.Curb); }},
      {"join lines that do not touch",
       [](TEditStreet& e) {
         return JoinLines(e.Street, {e.Line, e.Curb}) != 0;
       }},
      {"stereo with parallel rays",
       [](TEditStreet& e) {
         // The second ray drifts only 0.001 sideways over a length of 40. Its line would meet x =
         // 0 about 200000 units away, on the far side of the cameras, so there is no usable
         // crossing.
         return StereoPlacePoint(e.Street, *e.Line, 1, e.At(0, -20), e.At(0, 20), e.At(5, -20), e.At(5.001, 20));
       }},
      {"stereo crossing behind the camera",
       [](TEditStreet& e) {
         // The two lines do cross, at (10, 10), but each ray heads towards negative y. The
         // crossing lies one ray length behind both starting points.
         return StereoPlacePoint(e.Street, *e.Line, 1, e.At(0, 0), e.At(-10, -10), e.At(20, 0), e.At(30, -10));
       }},
  };
  for (const TCommandCase& c : refusals) {
    SCOPED_TRACE(c.Name);
    TStreetStructure s;
    TEditStreet e(s, {450000, 6100000, 0});
    if (c.Setup) c.Setup(e);
    // Cleared after the street and its extras are built, so a true value below can come only from
    // the command.
    s.Modified = false;
    const std::vector<uint8_t> before = s.SaveToBytes();
    // Counted separately from the bytes, so a record created by a refused command and left behind
    // is noticed even if saving does not write it.
    const int points = s.PointStore.Count();
    // EXPECT rather than ASSERT, so one command that wrongly succeeds does not hide the results of
    // the cases after it.
    EXPECT_FALSE(c.Run(e));
    EXPECT_EQ(s.SaveToBytes(), before);
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(s.PointStore.Count(), points);
    EXPECT_FALSE(s.History().InStep());
  }
}

TEST(PointCommands, AddingIntoASharedEdgeKeepsTheNeighbourJoined) {
  TStreetStructure s;
  TEditStreet e(s);
  // B-C is walk1's edge 1 and walk2's closing edge (C last, B first).
  TPointRecord *b = e.B(), *c = e.C();
  // The point goes in after vertex 1 and becomes vertex 2, which is then selected, while (10, 5)
  // moves up to index 3. The last argument asks for the other owners of the edge to take it too.
  ASSERT_TRUE(AddPoint(s, *e.Walk1, 1, e.At(10, 2.5), true));
  TPointRecord* p = e.Walk1->Points.Record(2);
  EXPECT_EQ(e.Walk1->Points.SelectedIndex, 2);
  EXPECT_EQ(Coords(e.Walk1), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 2.5}, {10, 5}, {0, 5}}));
  // walk2 takes it at the lower place of its closing edge, in front of B: C ... then p, then B again.
  ASSERT_EQ(e.Walk2->Points.Count(), 5);
  EXPECT_EQ(e.Walk2->Points.Record(0), p);
  EXPECT_EQ(e.Walk2->Points.Record(1), b);
  EXPECT_EQ(e.Walk2->Points.Record(4), c);
  // Two owners on one record show that the sidewalks share the new vertex. Two separate points at
  // (10, 2.5) would look the same in the coordinates but come apart on the next move.
  EXPECT_EQ(p->Owners.size(), 2u);
  EXPECT_TRUE(StreetInvariantsHold(s));

  // An edge shared the plain way (curb A-B, in the same order as walk1's edge 0) takes the point after its
  // lower place; without Ctrl only the item itself takes one.
  ASSERT_TRUE(AddPoint(s, *e.Walk1, 0, e.At(7, 0), true));
  EXPECT_EQ(Coords(e.Curb), (std::vector<std::pair<double, double>>{{0, 0}, {7, 0}, {10, 0}, {20, 0}}));
  ASSERT_TRUE(AddPoint(s, *e.Walk1, 0, e.At(3, 0), false));
  EXPECT_EQ(e.Curb->Points.Count(), 4);
  // Walk1 has taken all three points, going from 4 to 7 vertices. The curb took only the one at
  // (7, 0), so it stays at 4.
  EXPECT_EQ(e.Walk1->Points.Count(), 7);
  EXPECT_TRUE(StreetInvariantsHold(s));
}

TEST(PointCommands, AddingToAnEmptyContourSelectsTheFirstVertex) {
  TStreetStructure s;
  TAbstractItem* line = s.ItemList(TEditStreet::kLine).AddNew();
  line->Points.SelectedIndex = 5;  // stale
  // On an empty contour the index is not used as a place to insert after, so a leftover 5 is
  // accepted. On a contour with vertices an index past the end is refused, as in "add after no
  // vertex".
  ASSERT_TRUE(AddPoint(s, *line, line->Points.SelectedIndex, {1, 2, 0}));
  EXPECT_EQ(line->Points.Count(), 1);
  EXPECT_EQ(line->Points.SelectedIndex, 0);
  // A point item keeps its selection inside its single point.
  TAbstractItem* hole = s.ItemList(TEditStreet::kManhole).AddNew();
  // An index of -1 is accepted here because the manhole is still empty. Once it has its point, a
  // second one is refused.
  ASSERT_TRUE(AddPoint(s, *hole, -1, {3, 3, 0}));
  EXPECT_EQ(hole->Points.SelectedIndex, 0);
}

TEST(PointCommands, DeletingEverywhereSparesOwnersAtTheirMinimum) {
  {
    TStreetStructure s;
    TEditStreet e(s);
    TPointRecord* b = e.B();
    // The point at (10, 0) has three owners, and each can spare it: both sidewalks go from 4 to 3
    // vertices and the curb from 3 to 2.
    ASSERT_TRUE(DeletePointEverywhere(s, *e.Walk1, 1));
    for (TAbstractItem* it : {e.Walk1, e.Walk2, e.Curb}) EXPECT_FALSE(Holds(it, b)) << it->KindName();
    // The selection steps back to the vertex before the deleted one: from 1 to 0 here, and from 3
    // to 2 in the next block.
    EXPECT_EQ(e.Walk1->Points.SelectedIndex, 0);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
  {
    // D is also the manhole's only point: walk1 loses it, the manhole keeps it.
    TStreetStructure s;
    TEditStreet e(s);
    TPointRecord* d = e.D();
    ASSERT_TRUE(DeletePointEverywhere(s, *e.Walk1, 3));
    EXPECT_FALSE(Holds(e.Walk1, d));
    EXPECT_TRUE(Holds(e.Manhole, d));
    EXPECT_EQ(e.Walk1->Points.SelectedIndex, 2);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
}

TEST(PointCommands, ConnectTargetIsAnotherContoursPointWithinTheRadius) {
  TStreetStructure s;
  TEditStreet e(s);
  // The line's own L0 lies nearer to the pointer than walk1's D, which is still found.
  e.Line->Points.SetPoint(0, e.At(0, 5.02));
  const TXYZ pointer = e.At(0, 5.03);
  // The pointer is 0.03 from the sidewalk's corner and 0.01 from the line's own first point. The
  // line's own point does not count, so radius 0.5 finds the corner, and radius 0.02 finds nothing
  // although the own point lies inside it.
  EXPECT_EQ(FindConnectTarget(s, *e.Line, pointer, 0.5, TTagSet::All()), e.D());
  EXPECT_EQ(FindConnectTarget(s, *e.Line, pointer, 0.02, TTagSet::All()), nullptr);
  // Points of hidden kinds are no targets.
  EXPECT_EQ(FindConnectTarget(s, *e.Line, pointer, 0.5, TTagSet::Of({TEditStreet::kLine})), nullptr);
  EXPECT_EQ(FindConnectTarget(s, *e.Walk1, e.At(20.1, 0), 0.5, TTagSet::All()), e.Walk2->Points.Record(1));
}

TEST(PointCommands, ConnectingReplacesInsertsOrMergesEverywhere) {
  {
    TStreetStructure s;
    TEditStreet e(s);
    TPointRecord* old = e.Line->Points.Record(0);
    ASSERT_TRUE(ConnectPoint(s, *e.Line, 0, e.D(), TConnectKind::Replace));
    EXPECT_EQ(e.Line->Points.Record(0), e.D());
    // The replaced record has lost its last owner but is still read here, so the command must not
    // destroy it at once.
    EXPECT_TRUE(old->Owners.empty());
    EXPECT_EQ(e.Line->Points.Count(), 4);
  }
  {
    TStreetStructure s;
    TEditStreet e(s);
    // Insert keeps the vertex it is called on and puts the shared point after it. The line grows
    // from 4 to 5 vertices, and the new one at index 1 is selected.
    ASSERT_TRUE(ConnectPoint(s, *e.Line, 0, e.D(), TConnectKind::Insert));
    EXPECT_EQ(e.Line->Points.Record(1), e.D());
    EXPECT_EQ(e.Line->Points.Count(), 5);
    EXPECT_EQ(e.Line->Points.SelectedIndex, 1);
  }
  {
    // Merging the curb's B into walk2's F: walk1 and the curb take F for B; walk2, which holds both, drops B.
    TStreetStructure s;
    TEditStreet e(s);
    TPointRecord *b = e.B(), *f = e.Walk2->Points.Record(2);
    ASSERT_TRUE(ConnectPoint(s, *e.Curb, 1, f, TConnectKind::Merge));
    EXPECT_TRUE(b->Owners.empty());
    EXPECT_EQ(e.Walk1->Points.Record(1), f);
    EXPECT_EQ(e.Curb->Points.Record(1), f);
    EXPECT_EQ(e.Walk2->Points.Count(), 3);
    // At first only walk2 held this point. Walk1 and the curb bring it to three owners, and walk2
    // must not be counted twice although it held both merged points.
    EXPECT_EQ(f->Owners.size(), 3u);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
}

TEST(PointCommands, DisconnectingGivesTheVertexAPointOfItsOwn) {
  TStreetStructure s;
  TEditStreet e(s);
  TPointRecord* b = e.B();
  ASSERT_TRUE(DisconnectPoint(s, *e.Walk2, 0));
  TPointRecord* fresh = e.Walk2->Points.Record(0);
  EXPECT_NE(fresh, b);
  EXPECT_TRUE(SameXYZ(fresh->P, b->P));
  EXPECT_EQ(fresh->Owners.size(), 1u);
  // Moving the vertex proves the separation: walk2 goes to x = 11 while walk1's corner stays at x
  // = 10. Right after the disconnect both still lie at the same place.
  ASSERT_TRUE(MovePoint(s, *e.Walk2, 0, e.At(11, 0)));
  EXPECT_EQ(e.Walk1->Points.GetPoint(1).X, 10);
  EXPECT_TRUE(StreetInvariantsHold(s));
}

TEST(PointCommands, RotatingAnEdgeKeepsItsLengthAndTurnsOrientedPointItems) {
  TStreetStructure s;
  TEditStreet e(s);
  // The target gives only a direction. The edge is 10 long and the target 3 away, straight down
  // from (0, 0), so the far end lands at (0, -10) and not at (0, -3).
  ASSERT_TRUE(RotateEdge(s, *e.Walk1, 0, e.At(0, -3)));
  EXPECT_NEAR(e.Walk1->Points.GetPoint(1).X, 0, 1e-12);
  EXPECT_NEAR(e.Walk1->Points.GetPoint(1).Y, -10, 1e-12);
  EXPECT_NEAR(e.Curb->Points.GetPoint(1).Y, -10, 1e-12);  // the shared B went with it
  // Two gratings (oriented point items) selected: turning one turns the other to the same direction.
  constexpr int kGrate = TagOf(TKind::Reshet);
  TAbstractItem* g1 = MakeItem(s, kGrate, {{50, 0, 0}, {51, 0, 0}});
  TAbstractItem* g2 = MakeItem(s, kGrate, {{60, 0, 0}, {60, 2, 0}});
  e.Select({g1, g2});
  ASSERT_TRUE(RotateEdge(s, *g1, 0, {50, -5, 0}));
  // Straight down is reported as 3π/2, not as -π/2. Only the direction passes from the first
  // grating to the second, which keeps its own length of 2.
  EXPECT_NEAR(static_cast<TOrientPointItem*>(g2)->Direction(), 1.5 * kPi, 1e-12);
  EXPECT_NEAR(g2->Points.EdgeLength(0), 2, 1e-12);
}

TEST(PointCommands, CuttingAnOpenLineCrossedTwiceCutsAtTheFirstCrossing) {
  TStreetStructure s;
  const TXYZ o{450000, 6100000, 0};
  TAbstractItem* v = MakeItem(s, TEditStreet::kLine, {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, o);
  v->SetComment("канава");
  // At y = 5 the cut meets the line at (5, 5) and again at (15, 5). The item keeps its start up to
  // the first crossing and the new item takes all the rest; the second crossing does not become a
  // vertex.
  TAbstractItem* rest = CutAlongLine(s, *v, o + TXYZ{-5, 5, 0}, o + TXYZ{25, 5, 0});
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(Coords(v, o), (std::vector<std::pair<double, double>>{{0, 0}, {5, 5}}));
  EXPECT_EQ(Coords(rest, o), (std::vector<std::pair<double, double>>{{5, 5}, {10, 10}, {20, 0}}));
  // Both parts hold the same record at the cut, so moving that end later moves both.
  EXPECT_EQ(v->Points.Record(1), rest->Points.Record(0));
  EXPECT_EQ(rest->Comment(), "канава");
  EXPECT_EQ(rest->KindTag(), TEditStreet::kLine);
  EXPECT_TRUE(StreetInvariantsHold(s));
}

TEST(PointCommands, CuttingAClosedAreaSplitsItBetweenTwoSharedCrossings) {
  struct TCase {
    const char* Name;
    TXYZ A, B;
    // The cut at x = 4 makes (4, 0) and (4, 5), so 2. The one from (-2, -1) to (12, 6) passes
    // through the corners (0, 0) and (10, 5), so 0. The one along y = x meets the corner (0, 0)
    // and then (5, 5), so 1.
    int NewPoints;  // crossings that are not vertices
  } cases[] = {
      {"across two edges", {4, -1, 0}, {4, 6, 0}, 2},
      {"across the closing edge", {-1, 2, 0}, {11, 3, 0}, 2},
      {"through two corners", {-2, -1, 0}, {12, 6, 0}, 0},
      {"through a corner and an edge", {-1, -1, 0}, {6, 6, 0}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreetStructure s;
    TEditStreet e(s, {450000, 6100000, 0});
    const double whole = AreaOf(e.Walk1);
    const int points = s.PointStore.Count();
    TAbstractItem* part = CutAlongLine(s, *e.Walk1, e.O + c.A, e.O + c.B);
    ASSERT_NE(part, nullptr);
    EXPECT_NEAR(AreaOf(e.Walk1) + AreaOf(part), whole, 1e-6);
    // A split into nothing and the whole would also give the right sum, so each part must have a
    // real area of its own.
    EXPECT_GT(AreaOf(part), 1);
    EXPECT_GT(AreaOf(e.Walk1), 1);
    // A crossing at a corner must reuse the corner's record. A second point at the same place
    // would raise this count.
    EXPECT_EQ(s.PointStore.Count(), points + c.NewPoints);
    // The copy runs from one crossing to the other; the item holds both of them too.
    const TPointRecord* first = part->Points.Record(0);
    const TPointRecord* last = part->Points.Record(part->Points.Count() - 1);
    EXPECT_TRUE(Holds(e.Walk1, first));
    EXPECT_TRUE(Holds(e.Walk1, last));
    // Both parts hold the two crossings.
    EXPECT_EQ(e.Walk1->Points.Count() + part->Points.Count(), 4 + c.NewPoints + 2);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
}

TEST(PointCommands, CuttingTheSelectionCutsEveryItemItCrosses) {
  TStreetStructure s;
  TEditStreet e(s);
  e.Select({e.Walk1, e.Walk2, e.Curb, e.Line, e.Manhole});
  // A cut at x = 15 crosses walk2, the curb and the line; walk1 and the manhole lie beside it.
  EXPECT_EQ(CutSelectionAlongLine(s, e.At(15, -2), e.At(15, 12)), 3);
  EXPECT_EQ(s.ItemList(TEditStreet::kSidewalk).Count(), 3);
  EXPECT_EQ(s.ItemList(TEditStreet::kCurb).Count(), 2);
  EXPECT_EQ(s.ItemList(TEditStreet::kLine).Count(), 2);
  EXPECT_EQ(e.Walk1->Points.Count(), 4);
  // Walk2 and the curb run along the same edge and are both cut at (15, 0), so the shared-point
  // rules are checked where two items were cut at one place.
  EXPECT_TRUE(StreetInvariantsHold(s));
}

TEST(PointCommands, SplittingKeepsBothPartsOnTheSharedVertex) {
  TStreetStructure s;
  TEditStreet e(s);
  TAbstractItem* tail = SplitAt(s, *e.Line, 1);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(Coords(e.Line), (std::vector<std::pair<double, double>>{{0, 10}, {10, 10.5}}));
  EXPECT_EQ(Coords(tail), (std::vector<std::pair<double, double>>{{10, 10.5}, {20, 10}, {30, 10.5}}));
  // The vertex at the split stays selected in both parts: it is the last one of the line and the
  // first one of the tail.
  EXPECT_EQ(e.Line->Points.SelectedIndex, 1);
  EXPECT_EQ(tail->Points.SelectedIndex, 0);
  EXPECT_EQ(e.Line->Points.Record(1), tail->Points.Record(0));

  // The vertex between indices 0 and 2 leaves walk1 for the new part, while the two named vertices
  // stay in both. The diagonal from (0, 0) to (10, 5) becomes an edge of each.
  TAbstractItem* half = SplitBetween(s, *e.Walk1, 0, 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(Coords(e.Walk1), (std::vector<std::pair<double, double>>{{0, 0}, {10, 5}, {0, 5}}));
  EXPECT_EQ(Coords(half), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 5}}));
  EXPECT_TRUE(StreetInvariantsHold(s));
}

TEST(PointCommands, JoiningTwoLinesInEveryOrientation) {
  for (bool reverseA : {false, true})
    for (bool reverseB : {false, true}) {
      SCOPED_TRACE(std::to_string(reverseA) + std::to_string(reverseB));
      TStreetStructure s;
      TAbstractItem* a = MakeItem(s, TEditStreet::kCurb, {{0, 0, 0}, {1, 0, 0}});
      TAbstractItem* b = s.ItemList(TEditStreet::kCurb).AddNew();
      // The second curb starts on the first one's own record, so the two touch by sharing a point.
      // Reversing either one then puts that point at its start or at its end.
      AppendShared(b, a, 1);
      b->Points.InsertNewPoint(1, {2, 0, 0});
      if (reverseA) a->Points.Reverse();
      if (reverseB) b->Points.Reverse();
      s.Modified = false;
      ASSERT_TRUE(JoinItems(s, *a, *b));
      EXPECT_EQ(s.ItemList(TEditStreet::kCurb).Count(), 1);
      std::vector<std::pair<double, double>> got = Coords(a);
      // The joined line may run either way, depending on how its parts were turned. The result is
      // brought to rising x before comparing, so only the order of the vertices matters.
      if (got.front().first > got.back().first) std::reverse(got.begin(), got.end());
      EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}}));
      EXPECT_TRUE(StreetInvariantsHold(s));
    }
}

TEST(PointCommands, JoiningFiveShuffledSegmentsMakesOneLine) {
  // The fixed seed repeats the same turns and orders on each run with the same library, so a
  // failing round can be run again.
  std::mt19937 rng(7);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    TStreetStructure s;
    std::vector<TAbstractItem*> segs;
    TAbstractItem* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
      TAbstractItem* seg = s.ItemList(TEditStreet::kCurb).AddNew();
      if (prev)
        AppendShared(seg, prev, prev->Points.Count() - 1);
      else
        seg->Points.InsertNewPoint(0, {0, 0, 0});
      // Each segment ends one unit further in x, so x alone tells a vertex's place in the chain.
      // The y value switches between 0 and 0.5, which keeps the line from being straight.
      seg->Points.InsertNewPoint(1, {i + 1.0, (i % 2) * 0.5, 0});
      segs.push_back(seg);
      prev = seg;
    }
    // Turned only after the whole chain is built. The loop above attaches each segment to the last
    // vertex of the one before, and an earlier reversal would attach it to the wrong end.
    for (TAbstractItem* seg : segs)
      if (rng() % 2) seg->Points.Reverse();
    std::shuffle(segs.begin(), segs.end(), rng);
    // Five segments make one line after four joins, and the six vertices left show that each
    // shared end was kept once.
    EXPECT_EQ(JoinLines(s, segs), 4);
    ASSERT_EQ(s.ItemList(TEditStreet::kCurb).Count(), 1);
    std::vector<std::pair<double, double>> got = Coords(s.ItemList(TEditStreet::kCurb).Items(0));
    if (got.front().first > got.back().first) std::reverse(got.begin(), got.end());
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[static_cast<size_t>(i)].first, i);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
}

TEST(PointCommands, MovingRotatingAndScalingASelectionMovesSharedPointsOnce) {
  struct TCase {
    const char* Name;
    std::function<bool(TEditStreet&)> Run;
    std::function<TXYZ(const TXYZ&)> Expect;  // where a selected point goes, relative to the origin
  } cases[] = {
      {"move",
       [](TEditStreet& e) {
         return MoveSelection(e.Street, {3, -4, 0});
       },
       [](const TXYZ& p) {
         return p + TXYZ{3, -4, 0};
       }},
      {"rotate", [](TEditStreet& e) { return RotateSelection(e.Street, e.At(10, 0), kPi / 2); },
       [](const TXYZ& p) {
         // A quarter turn counter-clockwise about (10, 0): the corner (0, 5) goes to (5, -10), and
         // (10, 0) stays where it is.
         return TXYZ{10 - p.Y, p.X - 10, 0};
       }},
      {"scale", [](TEditStreet& e) { return ScaleSelection(e.Street, e.At(10, 0), 2); },
       [](const TXYZ& p) {
         return TXYZ{10 + 2 * (p.X - 10), 2 * p.Y, 0};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreetStructure s;
    TEditStreet e(s, {450000, 6100000, 0});
    e.Select({e.Walk1, e.Walk2});
    std::vector<std::pair<TPointRecord*, TXYZ>> before;
    // The store lists each record once, however many items share it, and the position is copied
    // before the command runs. The pointers must stay valid through the command, since they are
    // read again afterwards.
    for (TPointRecord* r : s.PointStore.All()) before.push_back({r, r->P - e.O});
    ASSERT_TRUE(c.Run(e));
    for (auto [r, p] : before) {
      const bool selected = Holds(e.Walk1, r) || Holds(e.Walk2, r);
      // A point shared by both selected sidewalks must move once: under the move it goes by (3,
      // -4), and moving it once per owner would give (6, -8). Points outside the selection must
      // stay where they were.
      const TXYZ want = selected ? c.Expect(p) : p;
      EXPECT_NEAR(r->P.X - e.O.X, want.X, 1e-6) << r->Id;
      EXPECT_NEAR(r->P.Y - e.O.Y, want.Y, 1e-6) << r->Id;
    }
    // The curb, not selected, follows at the points it shares (A, B, E) and its polyline is rebuilt.
    EXPECT_TRUE(StreetInvariantsHold(s));
    e.Curb->Points.UpdatePolyline();
    // Vertex 1 of the curb and vertex 1 of walk1 are the same shared point, so the curb's polyline
    // must pass through its new position.
    EXPECT_TRUE(SameXYZ(e.Curb->Points.Polyline[1], e.Walk1->Points.GetPoint(1)));
  }
}

TEST(PointCommands, StereoRaysCrossInThePlan) {
  // In plan the rays follow y = x and x + y = 10, which cross at (5, 5). Their heights there
  // differ, -1 on the first and -4 on the second, so they do not meet in space; heights are
  // ignored and the result has Z = 0.
  const std::optional<TXYZ> p = StereoIntersection({0, 0, 2}, {20, 20, -10}, {10, 0, 2}, {0, 10, -10});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->X, 5, 1e-12);
  EXPECT_NEAR(p->Y, 5, 1e-12);
  EXPECT_EQ(p->Z, 0);
  // Looking straight down gives a ray with no plan direction.
  EXPECT_FALSE(StereoIntersection({0, 0, 2}, {0, 0, -10}, {10, 0, 2}, {0, 10, -10}));
}

TEST(PointCommands, EdgeLengthAndAngleKeepTheOtherMeasure) {
  TStreetStructure s;
  TEditStreet e(s);
  ASSERT_TRUE(SetEdgeLength(s, *e.Walk1, 3, 2.5));  // the closing edge D-A
  // The start of the edge, (0, 5), stays and its far end moves. Shortened from 5 to 2.5, the edge
  // now ends at (0, 2.5), and the curb follows because it shares that point.
  EXPECT_NEAR(e.Walk1->Points.GetPoint(0).Y, 2.5, 1e-12);
  EXPECT_NEAR(e.Curb->Points.GetPoint(0).Y, 2.5, 1e-12);
  ASSERT_TRUE(SetEdgeAngle(s, *e.Line, 0, kPi / 2));
  // The edge from (0, 10) to (10, 10.5) is about 10.012 long. Turned straight up it keeps that
  // length, so its far end comes to x = 0 and y of about 20.012.
  EXPECT_NEAR(e.Line->Points.EdgeLength(0), std::hypot(10, 0.5), 1e-12);
  EXPECT_NEAR(e.Line->Points.GetPoint(1).X, 0, 1e-12);
}

}  // namespace
