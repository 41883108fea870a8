// A recording batch reuses the records of deleted primitives: whatever the order of rebuilds, its live
// primitives are those added and not deleted, in the order they were added, each with its own owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/PrimBatch.h"

namespace ulitsa {
namespace {

// Owners are only compared, never used: addresses of plain storage stand for items.
alignas(64) char OwnerStorage[4][64];
TAbstractItem* Owner(size_t i) { return reinterpret_cast<TAbstractItem*>(OwnerStorage[i]); }

struct TPrim {
  TAbstractItem* Owner;
  uint32_t Color;
};

TEST(RecordingBatch, RebuiltItemsKeepTheirOwnPrimitivesInTheOrderAdded) {
  TRecordingBatch batch(2);
  std::vector<TPrimList> lists(4);
  std::vector<TPrim> live;  // what the batch must hold, in the order added
  std::mt19937 random(7);
  uint32_t color = 0;
  // An item rebuilt as the model rebuilds it: its primitives deleted, new ones added, the new ones taken.
  // Sometimes the new ones are deleted again before they are taken (a rebuild that drops what it just made).
  const auto rebuild = [&](size_t item, int count, bool dropFirst) {
    batch.ForgetRecent();
    batch.MarkDeleted(lists[item]);
    std::erase_if(live, [&](const TPrim& p) { return p.Owner == Owner(item); });
    const auto add = [&] {
      batch.SetColor(++color);
      const TXYZ v[2] = {{static_cast<double>(color), 0, 0}, {0, static_cast<double>(item), 0}};
      batch.AddPrimitive(Owner(item), v);
    };
    if (dropFirst) {
      add();
      add();
      TPrimList made;
      batch.TakeRecent(made);
      batch.MarkDeleted(made);
    }
    const size_t before = live.size();
    for (int k = 0; k < count; ++k) {
      add();
      live.push_back({Owner(item), color});
    }
    batch.TakeRecent(lists[item]);
    ASSERT_EQ(lists[item].size(), live.size() - before) << "the item holds exactly what it added";
  };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // Mostly the same item again (a dragged point), now and then another one.
    const size_t item = random() % 3 == 0 ? random() % 4 : 1;
    rebuild(item, static_cast<int>(random() % 4), random() % 5 == 0);
    const std::vector<const TRecordedPrim*> got = batch.LivePrimitives();
    ASSERT_EQ(got.size(), live.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->Owner, live[i].Owner);
      EXPECT_EQ(got[i]->Color, live[i].Color);
      EXPECT_EQ(got[i]->Verts.at(0).P.X, live[i].Color) << "its own vertices";
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(static_cast<size_t>(batch.LiveCount(Owner(i))), lists[i].size());
  }
}

}  // namespace
}  // namespace ulitsa
