/*
 * Draws line defects and area defects through the same two helpers: one makes a kind's pair of
 * batches, which must exist before the other can add an item's refreshed polyline to both.
 */
#include "items/DefectItems.h"

#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

void DefectCollections(TStreetStructure& street, int tag) {
  auto& b = street.KindBatches(tag);
  // DrawDefect finds the batches by position, so the line batch must stay first and the triangle
  // batch second.
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  for (auto& batch : b) batch->SetColor(kDefectColor);
}

void DrawDefect(TAbstractItem* item, std::vector<std::unique_ptr<IPrimBatch>>& b) {
  item->Points.UpdatePolyline();
  // The batch count is checked because b[1] is indexed below.
  if (b.size() < 2 || item->Points.Count() < 2 || item->Points.Polyline.size() < 2) return;
  // A closed kind's polyline ends with its first point again.
  const TXYZArray& line = item->Points.Polyline;
  for (auto& batch : b) {
    batch->SetMask(DrawClassOrdinary);
    batch->SetColor(kDefectColor);
  }
  b[0]->AddPolyline(item, line);
  // Offsets 0.1 and -0.1 centre the band on the line.
  b[1]->AddMarkingRibbon(item, line, 0.1, -0.1, 10, 0, 1);
}

}  // namespace

void TLnDefectItem::CreateKindCollections(TStreetStructure& street) { DefectCollections(street, kTag); }
void TLnDefectItem::RebuildPrimitives() { DrawDefect(this, KindBatches()); }

void TSqDefectItem::CreateKindCollections(TStreetStructure& street) { DefectCollections(street, kTag); }
void TSqDefectItem::RebuildPrimitives() { DrawDefect(this, KindBatches()); }

}  // namespace ulitsa
