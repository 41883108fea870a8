#include "render/PrimBatch.h"

#include <algorithm>

namespace ulitsa {

struct TPrimRecord {
  TAbstractItem* Owner = nullptr;
  uint32_t Mask = 0;
  uint32_t Color = 0;
  bool Deleted = false;
  std::vector<TXYZ> Verts;
};

TRecordingBatch::TRecordingBatch(int vertsPerPrim) : Verts(vertsPerPrim) {}
TRecordingBatch::~TRecordingBatch() = default;

void TRecordingBatch::AddPrimitive(TAbstractItem* item, const TXYZ* verts) {
  auto r = std::make_unique<TPrimRecord>();
  r->Owner = item;
  r->Mask = Mask;
  r->Color = Color;
  r->Verts.assign(verts, verts + Verts);
  Recent.push_back(r.get());
  All.push_back(std::move(r));
}

void TRecordingBatch::MarkDeleted(TPrimList& list) {
  for (TPrimRecord* r : list)
    if (!r->Deleted) {
      r->Deleted = true;
      ++DeletedCount;
    }
  // Compact once the deleted records are the majority.
  if (DeletedCount * 2 > All.size()) {
    std::erase_if(Recent, [](TPrimRecord* r) { return r->Deleted; });
    std::erase_if(All, [](auto& r) { return r->Deleted; });
    DeletedCount = 0;
  }
  list.clear();
}

void TRecordingBatch::RemoveItem(const TAbstractItem* item) {
  std::erase_if(Recent, [&](TPrimRecord* r) { return r->Owner == item; });
  std::erase_if(All, [&](auto& r) {
    if (r->Owner != item) return false;
    if (r->Deleted) --DeletedCount;
    return true;
  });
}

int TRecordingBatch::LiveCount(const TAbstractItem* item) const {
  return static_cast<int>(std::count_if(All.begin(), All.end(), [&](auto& r) {
    return !r->Deleted && (!item || r->Owner == item);
  }));
}

}  // namespace ulitsa
