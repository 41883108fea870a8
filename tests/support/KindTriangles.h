#pragma once
// What an item drew into its kind's recording batches, for the kinds' drawing tests.
#include <utility>
#include <vector>

#include "model/StreetStructure.h"

namespace ulitsa::testing {

// Live triangles of an item in every batch of its kind, with the batch index.
inline std::vector<std::pair<size_t, const TRecordedPrim*>> KindTriangles(TStreetStructure& street,
                                                                          TAbstractItem* item) {
  std::vector<std::pair<size_t, const TRecordedPrim*>> out;
  auto& batches = street.KindBatches(item->KindTag());
  for (size_t i = 0; i < batches.size(); ++i)
    if (auto* b = dynamic_cast<TRecordingBatch*>(batches[i].get()))
      for (const TRecordedPrim* p : b->LivePrimitives(item))
        if (p->Verts.size() == 3) out.emplace_back(i, p);
  return out;
}

}  // namespace ulitsa::testing
