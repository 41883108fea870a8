// Undo and redo put a street back byte for byte, step by step, whatever the commands did.
#include <gtest/gtest.h>

#include <random>

#include "demo/DemoStreet.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "support/StreetInvariants.h"

namespace ulitsa {
namespace {

constexpr int kSidewalk = TagOf(TKind::Trotuar), kCurb = TagOf(TKind::Bort), kAxis = TagOf(TKind::Axis),
              kManhole = TagOf(TKind::Kolod);

// Takes point records, not coordinates, so passing one record to two calls makes both items share
// that point.
TAbstractItem* AddItem(TStreetStructure& s, int tag, const std::vector<TPointRecord*>& pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (TPointRecord* r : pts) it->Points.InsertPoint(it->Points.Count(), r);
  return it;
}

// Two sidewalks sharing an edge, a curb along them, an axis and a manhole.
struct TFixture {
  TStreetStructure S;
  // Built outside any undo step, so the history starts empty and cannot be undone past this
  // street.
  TFixture() {
    auto p = [&](double x, double y) { return S.PointStore.AddPointRecord({x, y, 0}); };
    // Records are reused on purpose: b belongs to both sidewalks and the curb, so moving it
    // changes three items at once.
    TPointRecord *a = p(0, 0), *b = p(10, 0), *c = p(20, 0), *d = p(20, 3), *e = p(10, 3), *f = p(0, 3);
    AddItem(S, kSidewalk, {a, b, e, f});
    AddItem(S, kSidewalk, {b, c, d, e});
    AddItem(S, kCurb, {a, b, c});
    TAbstractItem* axis = AddItem(S, kAxis, {p(-5, -4), p(25, -4)});
    axis->SetComment("Ось 1");
    AddItem(S, kManhole, {p(5, 1.5)});
    S.SetMainAxis(axis);
    // Makes the freshly built street count as the saved state, which the tests expect to get back
    // after undoing everything.
    S.Modified = false;
  }
  std::vector<TAbstractItem*> All() {
    std::vector<TAbstractItem*> v;
    for (int tag = 0; tag < kKindCount; ++tag)
      for (TAbstractItem* it : S.ItemList(tag).All()) v.push_back(it);
    return v;
  }
};

// One random change of the street, each kind of change the model knows.
int RandomCommand(TFixture& f, std::mt19937& rng) {
  TStreetStructure& s = f.S;
  // Gives an index from 0 to n - 1. n must be at least 1, because n - 1 would wrap around for 0;
  // hence the checks for empty contours below.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto coord = [&] { return std::uniform_real_distribution<double>(-10, 30)(rng); };
  // Collected anew for each command, since earlier ones may have deleted or pasted items.
  std::vector<TAbstractItem*> items = f.All();
  // Lives until the function returns, so all that one case does becomes a single history entry, or
  // none if nothing changed.
  TUndoStep step(s, "random");
  const size_t what = pick(9);
  switch (what) {
    case 0: {  // move a point, shared or not
      TAbstractItem* it = items[pick(items.size())];
      if (it->Points.Count() > 0)
        it->Points.SetPoint(static_cast<int>(pick(it->Points.Count())), {coord(), coord(), 0});
      break;
    }
    case 1: {  // add a new point to a contour
      TAbstractItem* it = items[pick(items.size())];
      // Count() + 1 positions, so the point can also go after the last: a contour of 4 points
      // allows 0 to 4.
      if (!it->IsPointLike())
        it->Points.InsertNewPoint(static_cast<int>(pick(it->Points.Count() + 1)), {coord(), coord(), 0});
      break;
    }
    case 2: {  // take a point out of a contour that can spare it
      TAbstractItem* it = items[pick(items.size())];
      if (it->Points.Count() > it->MinPointCount()) it->Points.DeletePoint(static_cast<int>(pick(it->Points.Count())));
      break;
    }
    case 3: {  // a new curb on existing and new points
      // The first point is an existing record, so the new curb shares it with whatever already
      // uses it.
      TPointRecord* r = s.PointStore.Point(static_cast<int>(pick(s.PointStore.Count())));
      AddItem(s, kCurb, {r, s.PointStore.AddPointRecord({coord(), coord(), 0})});
      break;
    }
    case 4:  // delete an item (the axis too, which others refer to)
      // Keeps at least three items in the street, so pick(items.size()) has something to choose
      // from in later commands.
      if (items.size() > 3) {
        TAbstractItem* it = items[pick(items.size())];
        s.ItemList(it->KindTag()).Delete(it);
      }
      break;
    case 5:  // notes and group
      items[pick(items.size())]->SetComment("примечание " + std::to_string(pick(100)));
      break;
    case 6: {  // reverse or connect two contours at a point
      TAbstractItem* a = items[pick(items.size())];
      TAbstractItem* b = items[pick(items.size())];
      // Shares a's first point with b, unless b already holds that record and would get it twice.
      // The same item picked twice, or an empty contour, falls through to the reversal.
      if (a != b && a->Points.Count() > 0 && b->Points.Count() > 0 && b->Points.IndexOf(a->Points.Record(0)) < 0)
        b->Points.ReplaceRecord(0, a->Points.Record(0));
      else
        a->Points.Reverse();
      break;
    }
    case 7: {  // street-wide values: an option, the main axis, the reference axis of an item
      // Three changes in one step, which a single undo must take back together. The axis is null
      // once all axes are deleted, and the reference is then cleared.
      s.SetOptionText("Opt" + std::to_string(pick(3)), std::to_string(pick(100)));
      TAbstractItem* axis = s.ItemList(kAxis).Empty() ? nullptr : s.ItemList(kAxis).Items(0);
      s.SetMainAxis(pick(2) ? axis : nullptr);
      items[pick(items.size())]->SetReferenceAxis(axis);
      break;
    }
    case 8: {  // paste a copy of some items (new items and new points)
      // Copies through the clipboard's byte form, not directly. Both picks may hit the same item,
      // so adding an item twice is exercised as well.
      TConnectedItems copy(nullptr);
      copy.AddItem(items[pick(items.size())]);
      copy.AddItem(items[pick(items.size())]);
      TWriteStream w;
      copy.SaveIndependent(w);
      TReadStream r(w.Bytes().data(), w.Bytes().size(), "clipboard");
      TConnectedItems pasted(nullptr);
      pasted.LoadIndependent(r, s);
      pasted.MoveBy({1, 1, 0});
      break;
    }
  }
  return static_cast<int>(what);
}

TEST(Undo, RandomSequencesUndoToTheOriginalAndRedoToTheFinalBytes) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    TFixture f;
    std::mt19937 rng(seed);
    const auto original = f.S.SaveToBytes();
    std::vector<std::vector<uint8_t>> states{original};
    // kinds[k] is the command that led to states[k]; the original state came from no command and
    // gets -1. Used only in failure messages.
    std::vector<int> kinds{-1};
    for (int i = 0; i < 60; ++i) {
      const int what = RandomCommand(f, rng);
      ASSERT_TRUE(testing::StreetInvariantsHold(f.S));
      // A command may change nothing, such as setting a note to the text it already has. It adds
      // no state here, just as it must leave no history entry.
      if (f.S.SaveToBytes() != states.back()) {
        states.push_back(f.S.SaveToBytes());
        kinds.push_back(what);
      }
    }
    // With 4 idle commands out of 60 there are 57 states and 56 entries. This needs a history
    // depth of at least 60, or the oldest entries would be gone.
    ASSERT_EQ(f.S.History().Count(), static_cast<int>(states.size()) - 1);
    // Each undo goes back exactly one state.
    for (size_t k = states.size() - 1; k > 0; --k) {
      ASSERT_TRUE(f.S.History().Undo());
      ASSERT_EQ(f.S.SaveToBytes(), states[k - 1]) << "after undoing step " << k << ", a change of kind " << kinds[k];
      ASSERT_TRUE(testing::StreetInvariantsHold(f.S));
    }
    EXPECT_FALSE(f.S.History().Undo());
    EXPECT_FALSE(f.S.Modified) << "back at the saved state";
    for (size_t k = 1; k < states.size(); ++k) {
      ASSERT_TRUE(f.S.History().Redo());
      ASSERT_EQ(f.S.SaveToBytes(), states[k]) << "after redoing step " << k;
    }
    EXPECT_TRUE(f.S.Modified);
    // The street still works after it all: a new command, undone.
    const auto final = f.S.SaveToBytes();
    RandomCommand(f, rng);
    // If the new command changed nothing, Undo would take back the last step of the run instead,
    // so the comparison is skipped.
    if (f.S.History().CanUndo() && f.S.SaveToBytes() != final) {
      f.S.History().Undo();
      EXPECT_EQ(f.S.SaveToBytes(), final);
    }
  }
}

TEST(Undo, StepsThatChangeNothingLeaveNoEntryAndNestedStepsAreOne) {
  TFixture f;
  {
    TUndoStep step(f.S, "nothing");
    f.S.ItemList(kSidewalk).Items(0)->SetComment("");  // already empty
  }
  EXPECT_EQ(f.S.History().Count(), 0);
  {
    TUndoStep outer(f.S, "outer");
    f.S.ItemList(kCurb).Items(0)->Points.SetPoint(0, {1, 1, 0});
    // Destroyed before outer, in reverse order of declaration, so the inner step ends first and
    // the entry carries the outer name.
    TUndoStep inner(f.S, "inner");
    f.S.ItemList(kCurb).Items(0)->Points.SetPoint(1, {2, 2, 0});
  }
  EXPECT_EQ(f.S.History().Count(), 1);
  EXPECT_EQ(f.S.History().UndoName(), "outer");
}

TEST(Undo, AbortPutsBackWhatTheStepChangedSoFar) {
  TFixture f;
  const auto before = f.S.SaveToBytes();
  // Begun by hand instead of through TUndoStep, because the step has to end in Abort.
  f.S.History().Begin("refused");
  f.S.ItemList(kCurb).Items(0)->Points.InsertNewPoint(1, {7, -1, 0});
  f.S.ItemList(kSidewalk).Items(0)->SetComment("x");
  f.S.History().Abort();
  EXPECT_EQ(f.S.SaveToBytes(), before);
  EXPECT_FALSE(f.S.Modified);
  EXPECT_FALSE(f.S.History().CanUndo());
}

TEST(Undo, ModifiedFollowsTheSavedStateAndADeletedAxisComesBackAsTheReference) {
  TFixture f;
  TAbstractItem* axis = f.S.ItemList(kAxis).Items(0);
  TAbstractItem* curb = f.S.ItemList(kCurb).Items(0);
  {
    TUndoStep step(f.S, "ref");
    curb->SetReferenceAxis(axis);
  }
  // The saved state lies one step into the history, so the flag can be checked on both sides of
  // it: undoing the first step leaves it, redoing returns to it.
  f.S.History().MarkSaved();
  f.S.Modified = false;
  {
    TUndoStep step(f.S, "delete axis");
    f.S.ItemList(kAxis).Delete(axis);
  }
  EXPECT_EQ(curb->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(f.S.MainAxis(), nullptr);
  ASSERT_TRUE(f.S.History().Undo());
  EXPECT_FALSE(f.S.Modified);
  ASSERT_EQ(f.S.ItemList(kAxis).Count(), 1);
  // The axis is looked up in the list again, as the pointer taken before the deletion may no
  // longer be valid. The curb's pointer is still used, so undo must keep that object.
  EXPECT_EQ(curb->OwnReferenceAxis(), f.S.ItemList(kAxis).Items(0));
  EXPECT_EQ(f.S.MainAxis(), f.S.ItemList(kAxis).Items(0));
  EXPECT_EQ(f.S.ItemList(kAxis).Items(0)->Comment(), "Ось 1");
  ASSERT_TRUE(f.S.History().Undo());
  EXPECT_TRUE(f.S.Modified) << "before the save";
  ASSERT_TRUE(f.S.History().Redo());
  EXPECT_FALSE(f.S.Modified);
}

TEST(Undo, HistoryKeepsItsDepthAndANewCommandDropsTheRedoBranch) {
  TFixture f;
  TAbstractItem* curb = f.S.ItemList(kCurb).Items(0);
  // Every round sets a different X, so each step is a real change and the history overflows by 20
  // entries.
  for (int i = 0; i < TUndoHistory::kDepth + 20; ++i) {
    TUndoStep step(f.S, "move");
    curb->Points.SetPoint(0, {static_cast<double>(i), -1, 0});
  }
  EXPECT_EQ(f.S.History().Count(), TUndoHistory::kDepth);
  f.S.History().Undo();
  EXPECT_TRUE(f.S.History().CanRedo());
  {
    TUndoStep step(f.S, "other");
    curb->SetComment("x");
  }
  EXPECT_FALSE(f.S.History().CanRedo());
}

}  // namespace
}  // namespace ulitsa

namespace ulitsa {
namespace {

TEST(Undo, PasteOfManyItemsOfADemoStreetUndoesAndRedoes) {
  TStreetStructure s;
  MakeDemoStreet(s, 3000, 2);
  s.Modified = false;
  TConnectedItems copy(nullptr);
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All()) copy.AddItem(it);
  TWriteStream w;
  copy.SaveIndependent(w);
  const auto before = s.SaveToBytes();
  // Each round ends with an undo, so the second one starts from the same bytes and pastes while a
  // redo entry is still waiting.
  for (int round = 0; round < 2; ++round) {
    {
      TUndoStep step(s, "paste");
      TReadStream r(w.Bytes().data(), w.Bytes().size(), "clipboard");
      TConnectedItems pasted(nullptr);
      pasted.LoadIndependent(r, s);
      // Moved inside the step, so one undo removes both the paste and the shift.
      pasted.MoveBy({5, 5, 0});
    }
    const auto pasted = s.SaveToBytes();
    ASSERT_TRUE(s.History().Undo());
    ASSERT_EQ(s.SaveToBytes(), before);
    ASSERT_TRUE(testing::StreetInvariantsHold(s));
    ASSERT_TRUE(s.History().Redo());
    ASSERT_EQ(s.SaveToBytes(), pasted);
    ASSERT_TRUE(s.History().Undo());
  }
}

}  // namespace
}  // namespace ulitsa
