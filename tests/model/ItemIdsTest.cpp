// Item Ids at the end of their range: reading keeps every stored Id, and a new, duplicated, pasted or merged
// item takes an Id that no item of its kind holds, through undo and redo too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "support/Files.h"

using namespace ulitsa;

namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
const std::filesystem::path kAtTop =
    std::filesystem::path(ULITSA_SOURCE_DIR) / "fuzz/regressions/street_reader/item-id-at-int32-max.pdr";

void Load(TStreetStructure& s, const std::vector<uint8_t>& b) {
  TReadStream r(b.data(), b.size(), "test.pdr");
  s.LoadFromStream(r);
}

// Every list's Ids in list order.
std::map<int, std::vector<int32_t>> IdsOf(TStreetStructure& s) {
  std::map<int, std::vector<int32_t>> ids;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (const TAbstractItem* it : s.ItemList(tag).All()) ids[tag].push_back(it->Id);
  return ids;
}

::testing::AssertionResult IdsUnique(TStreetStructure& s) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    std::set<int32_t> seen;
    for (const TAbstractItem* it : s.ItemList(tag).All()) {
      if (!seen.insert(it->Id).second)
        return ::testing::AssertionFailure() << KindByTag(tag).Name << ": Id " << it->Id << " repeated";
      if (it->Id > s.ItemList(tag).MaxId)
        return ::testing::AssertionFailure() << KindByTag(tag).Name << ": Id " << it->Id << " above MaxId";
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> KindsAtTop(TStreetStructure& s) {
  std::vector<int> tags;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (s.ItemList(tag).FindById(kTop)) tags.push_back(tag);
  return tags;
}

}  // namespace

TEST(ItemIds, AStreetWithAnIdAtTheTopKeepsEveryIdUniqueThroughEveryCommandAndItsUndo) {
  const std::vector<uint8_t> file = ulitsa::testing::ReadBytes(kAtTop);
  ASSERT_FALSE(file.empty()) << kAtTop;
  TStreetStructure s;
  Load(s, file);
  const std::vector<int> top = KindsAtTop(s);
  ASSERT_FALSE(top.empty());
  ASSERT_TRUE(IdsUnique(s));
  // Reading keeps the stored Ids: written and read again, every list has the same ones.
  const auto stored = IdsOf(s);
  {
    TStreetStructure again;
    Load(again, s.SaveToBytes());
    EXPECT_EQ(IdsOf(again), stored);
  }

  const int tag = top[0];
  TItemList& list = s.ItemList(tag);
  std::vector<std::map<int, std::vector<int32_t>>> states{stored};
  auto step = [&](const char* name, auto&& command) {
    s.History().Begin(name);
    command();
    s.History().End();
    EXPECT_TRUE(IdsUnique(s)) << name;
    states.push_back(IdsOf(s));
  };

  step("create", [&] {
    for (int t = 0; t < kKindCount; ++t) {
      TAbstractItem* it = s.ItemList(t).AddNew();
      it->Points.InsertNewPoint(0, {1, 1, 0});
      EXPECT_GT(it->Id, 0) << KindByTag(t).Name;
    }
  });
  step("duplicate", [&] {
    const TAbstractItem* copy = list.Duplicate(list.FindById(kTop));
    EXPECT_GT(copy->Id, 0);
    EXPECT_NE(copy->Id, kTop);
  });
  step("paste", [&] {
    TConnectedItems selection(nullptr);
    for (TAbstractItem* it : list.All()) selection.AddItem(it);
    TWriteStream w;
    selection.SaveIndependent(w);
    const int before = list.Count();
    for (int i = 0; i < 2; ++i) {
      auto pasted = std::make_unique<TConnectedItems>(nullptr);
      TReadStream r(w.Bytes().data(), w.Bytes().size());
      pasted->LoadIndependent(r, s);
    }
    EXPECT_GE(list.Count(), before + 2);  // the item at the top at least, twice
  });
  step("merge", [&] {
    TStreetStructure other;
    Load(other, file);  // the same Ids again
    const int before = s.ItemCount(), brought = other.ItemCount();
    s.AppendStreet(other);
    EXPECT_EQ(s.ItemCount(), before + brought);
  });
  step("create after", [&] { list.AddNew()->Points.InsertNewPoint(0, {2, 2, 0}); });

  // Undone step by step back to the file's Ids, and redone to the same Ids as before.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(s.History().Undo());
    EXPECT_EQ(IdsOf(s), states[i - 1]) << "undo to state " << i - 1;
    EXPECT_TRUE(IdsUnique(s));
  }
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(s.History().Redo());
    EXPECT_EQ(IdsOf(s), states[i]) << "redo to state " << i;
  }
  // After an undo, a new item still takes a free Id.
  ASSERT_TRUE(s.History().Undo());
  list.AddNew();
  EXPECT_TRUE(IdsUnique(s));
}

TEST(ItemIds, NewIdsFollowTheHighestWhileTheyFitAndThenFillTheLowestGaps) {
  struct Case {
    std::vector<int32_t> Held;  // in list order
    std::vector<int32_t> Next;  // the Ids that new items take, one after another
  };
  const Case cases[] = {
      {{}, {1, 2}},        {{1, 2, 3}, {4, 5}},          {{7, 2}, {8, 9}},        {{kTop - 1}, {kTop, 1, 2}},
      {{kTop}, {1, 2, 3}}, {{2, kTop, 1, 4}, {3, 5, 6}}, {{-5, 0, kTop}, {1, 2}},
  };
  for (const Case& c : cases) {
    TStreetStructure s;
    TItemList& list = s.ItemList(TagOf(TKind::Kolod));
    for (int32_t id : c.Held) list.AddNew()->Id = id;
    list.RestoreMaxId(0);
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.Next.size(); ++i) got.push_back(list.AddNew()->Id);
    EXPECT_EQ(got, c.Next) << "first held " << (c.Held.empty() ? 0 : c.Held[0]);

    // Appended from another street, the same Ids come in one go.
    TStreetStructure t;
    TItemList& into = t.ItemList(TagOf(TKind::Kolod));
    for (int32_t id : c.Held) into.AddNew()->Id = id;
    into.RestoreMaxId(0);
    TStreetStructure other;
    for (size_t i = 0; i < c.Next.size(); ++i) other.ItemList(TagOf(TKind::Kolod)).AddNew();
    t.AppendStreet(other);
    got.clear();
    for (size_t i = c.Held.size(); i < static_cast<size_t>(into.Count()); ++i)
      got.push_back(into.Items(static_cast<int>(i))->Id);
    EXPECT_EQ(got, c.Next) << "appended, first held " << (c.Held.empty() ? 0 : c.Held[0]);
  }
}

TEST(PointIds, NewAndAppendedPointsTakeFreeIdsOnceAReadIdIsAtTheTop) {
  struct Case {
    std::vector<int32_t> Read;  // as a file brings them
    std::vector<int32_t> New;   // two added points, then two appended from another store
  };
  const Case cases[] = {
      {{1, 2, 5}, {6, 7, 8, 9}},
      {{1, kTop, 3}, {2, 4, 5, 6}},
      {{kTop - 1}, {kTop, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    TStreetStructure s;
    TPointStructure& store = s.PointStore;
    for (int32_t id : c.Read) store.NewPoint(id);
    std::vector<int32_t> got{store.AddPointRecord({1, 0, 0})->Id, store.AddPointRecord({2, 0, 0})->Id};
    TStreetStructure other;
    other.PointStore.AddPointRecord({3, 0, 0});
    other.PointStore.AddPointRecord({4, 0, 0});
    const std::vector<TPointRecord*> brought = other.PointStore.All();
    store.AppendFrom(other.PointStore);
    for (const TPointRecord* r : brought) got.push_back(r->Id);
    EXPECT_EQ(got, c.New) << "first read " << c.Read[0];
    std::set<int32_t> ids;
    const std::vector<TPointRecord*> all = store.All();  // a copy: finding by Id may sort the store
    for (const TPointRecord* r : all) {
      EXPECT_TRUE(ids.insert(r->Id).second) << r->Id;
      EXPECT_EQ(store.FindById(r->Id), r);
    }
  }
}
