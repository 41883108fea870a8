// Seeded random sequences of the editing commands: every command that changes the street is one undo step,
// undoing them all gives the original file bytes back and redoing them all the final ones.
#include <gtest/gtest.h>

#include <random>

#include "PointsEditorFixture.h"
#include "model/Undo.h"
#include "plan/PointCommands.h"
#include "support/StreetInvariants.h"

namespace ulitsa {
namespace {

// Runs 25 seeded sequences of 50 random commands on a street and checks its undo history against
// saved bytes. AllItems lists the candidates, RandomCommand picks an item and runs one command on
// it, and the test stores a snapshot in states whenever the bytes differ from the last one. So
// states[k] is the street after k undo steps, and the walks back and forward compare each step
// with its snapshot.
std::vector<TAbstractItem*> AllItems(TStreetStructure& s) {
  std::vector<TAbstractItem*> v;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All()) v.push_back(it);
  return v;
}

void RandomCommand(TStreetStructure& s, std::mt19937& rng) {
  // pick(n) gives 0 to n - 1 and needs n of at least 1: for n = 0 the unsigned bound n - 1 wraps
  // round to a huge value.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto coord = [&] { return std::uniform_real_distribution<double>(-5, 35)(rng); };
  auto at = [&] { return TXYZ{coord(), coord(), 0}; };
  std::vector<TAbstractItem*> items = AllItems(s);
  if (items.empty()) return;
  TAbstractItem& it = *items[pick(items.size())];
  const int n = it.Points.Count();
  // For an item without points i is 0 but names no point, so the cases that use i as an index test
  // n first.
  const int i = n > 0 ? static_cast<int>(pick(n)) : 0;
  s.Selection.Clear();
  s.Selection.AddItem(&it);
  // Half the time a second item is drawn from the same list, which may turn out to be the first
  // one again.
  if (pick(2)) s.Selection.AddItem(items[pick(items.size())]);
  switch (pick(16)) {
    case 0: AddPoint(s, it, n > 0 ? i : -1, at(), pick(2)); break;
    case 1:
      if (n > 0) MovePoint(s, it, i, at());
      break;
    case 2:
      if (n > 0) DeletePoint(s, it, i);
      break;
    case 3:
      if (n > 0) DeletePointEverywhere(s, it, i);
      break;
    case 4:
      if (n > 0)
        if (TPointRecord* t = FindConnectTarget(s, it, it.Points.GetPoint(i), 8, TTagSet::All()))
          ConnectPoint(s, it, i, t, static_cast<TConnectKind>(pick(3)));
      break;
    case 5:
      if (n > 0) DisconnectPoint(s, it, i);
      break;
    case 6:
      // coord() lies between -5 and 35, so the new length is between 0.5 and 4.5 and stays
      // positive.
      if (n > 1) SetEdgeLength(s, it, i, 1 + coord() / 10);
      break;
    case 7:
      if (n > 1) SetEdgeAngle(s, it, i, coord() / 10);
      break;
    case 8: InvertDirection(s, it); break;
    case 9: ToggleSpline(s, it); break;
    case 10: ArrangeAngles(s, it); break;
    case 11: MoveSelection(s, {coord() / 10, coord() / 10, 0}); break;
    // The scale factor is 0.5, 0.9 or 1.3, so the selection both shrinks and grows but never
    // collapses to nothing.
    case 12: pick(2) ? RotateSelection(s, at(), coord() / 20) : ScaleSelection(s, at(), 0.5 + pick(3) * 0.4); break;
    case 13: CutAlongLine(s, it, at(), at()); break;
    case 14:
      if (n > 2) SplitAt(s, it, i);
      break;
    case 15: JoinLines(s, std::vector<TAbstractItem*>(s.Selection.All().begin(), s.Selection.All().end())); break;
  }
}

TEST(UndoCommands, RandomCommandSequencesUndoAndRedoExactly) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    TStreetStructure s;
    testing::TEditStreet fixture(s);
    s.Modified = false;
    std::mt19937 rng(seed);
    std::vector<std::vector<uint8_t>> states{s.SaveToBytes()};
    for (int k = 0; k < 50; ++k) {
      RandomCommand(s, rng);
      ASSERT_FALSE(s.History().InStep());
      ASSERT_TRUE(testing::StreetInvariantsHold(s));
      // A command that changed nothing stores no snapshot; if it still recorded a step, the count
      // would be one too high at the next change.
      if (s.SaveToBytes() != states.back()) {
        states.push_back(s.SaveToBytes());
        // A command that changed the street is exactly one step.
        ASSERT_EQ(s.History().Count(), static_cast<int>(states.size()) - 1);
      }
    }
    // k is unsigned and stops at 1, because states[0] is the street before the first command and
    // has nothing to undo.
    for (size_t k = states.size() - 1; k > 0; --k) {
      ASSERT_TRUE(s.History().Undo());
      ASSERT_EQ(s.SaveToBytes(), states[k - 1]) << "undoing step " << k;
      ASSERT_TRUE(testing::StreetInvariantsHold(s));
    }
    EXPECT_FALSE(s.Modified);
    for (size_t k = 1; k < states.size(); ++k) {
      ASSERT_TRUE(s.History().Redo());
      ASSERT_EQ(s.SaveToBytes(), states[k]) << "redoing step " << k;
    }
  }
}

}  // namespace
}  // namespace ulitsa
