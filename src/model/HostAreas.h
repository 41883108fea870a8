#pragma once
// Finding the host area of many points at once.
#include <cstdint>
#include <utility>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;

// The areas of a street (the items of the closed kinds, tag order, then list order) indexed by the boxes
// of their polylines in a grid, so that the host area of a point is looked for only among the areas whose
// box holds it. Those are tested in the scan order with the test TAbstractItem::HostArea uses, so the
// answer is always HostArea's, points on shared edges, at corners and in holes included: an area's own
// test never holds outside its polyline's box. The index is made from the street as it is; make a new one
// after the street changes.
class THostAreaIndex {
 public:
  explicit THostAreaIndex(TStreetStructure& street);
  // As item.HostArea(): the host of the item's point 0, nullptr for an item without points.
  TAbstractItem* HostArea(const TAbstractItem& item) const;
  // The first area (tag order, list order) whose own test puts the point inside it; nullptr when none does.
  TAbstractItem* HostAreaOf(const TXYZ& p) const;

 private:
  struct TBox {
    double X0, Y0, X1, Y1;
  };
  static uint64_t Key(int64_t cx, int64_t cy);
  bool Inside(uint32_t area, const TXYZ& p) const;
  TAbstractItem* Linear(const TXYZ& p) const;
  std::vector<TAbstractItem*> Areas;  // in the scan order
  std::vector<TBox> Boxes;            // each area's box, a little widened
  double Cell = 1;
  std::vector<std::pair<uint64_t, uint32_t>> Cells;  // (cell key, area) for every cell a box covers, sorted
  std::vector<uint32_t> Everywhere;                  // areas too large for the cells or without a usable box, ascending
};

}  // namespace ulitsa
