/*
 * Finds the first item of a closed kind that contains a point, in order of kind tag and then of
 * the item list. The constructor records each area's bounding box and enters its index into a grid
 * of cells, or into Everywhere when the grid does not suit it. A query merges the point's cell
 * with Everywhere and runs the exact test on candidates whose box holds the point. Boxes and item
 * pointers are taken at construction, so later changes to the street call for a new index.
 */
#include "model/HostAreas.h"

#include <algorithm>
#include <cmath>

#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/Kinds.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// Cell numbers stay well inside 32 bits; a box or point beyond is handled without the grid.
constexpr double kCellLimit = 1e9;
// A box over 32 x 32 cells still fits; 33 x 33 = 1089 goes to Everywhere.
constexpr int64_t kMaxCellsPerArea = 1024;

bool TestedInside(TAbstractItem* area, const TXYZ& p) {
  const auto d = area->DistanceTo(p);
  return d && *d == 0;
}

}  // namespace

uint64_t THostAreaIndex::Key(int64_t cx, int64_t cy) {
  // The casts to 32 bits stop a negative cy from sign-extending over the cx half: (2, -1) gives
  // 0x00000002FFFFFFFF.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

THostAreaIndex::THostAreaIndex(TStreetStructure& street) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* it : street.ItemList(tag).All()) {
      it->Points.UpdatePolyline();
      TBox b{INFINITY, INFINITY, -INFINITY, -INFINITY};
      bool finite = true;
      for (const TXYZ& q : it->Points.Polyline) {
        if (!FiniteXY(q)) finite = false;
        b.X0 = std::min(b.X0, q.X);
        b.Y0 = std::min(b.Y0, q.Y);
        b.X1 = std::max(b.X1, q.X);
        b.Y1 = std::max(b.Y1, q.Y);
      }
      if (!finite || it->Points.Polyline.empty()) {
        b = {-INFINITY, -INFINITY, INFINITY, INFINITY};  // tested for every point
      } else {
        // Widened by far more than the rounding of a fill's corners computed from the polyline.
        const double pad = 1e-9 * (std::max({std::fabs(b.X0), std::fabs(b.X1), std::fabs(b.Y0), std::fabs(b.Y1)}) +
                                   std::max(b.X1 - b.X0, b.Y1 - b.Y0)) +
                           1e-9;
        b = {b.X0 - pad, b.Y0 - pad, b.X1 + pad, b.Y1 + pad};
      }
      Areas.push_back(it);
      Boxes.push_back(b);
    }
  }
  // Cells of about the median box's size.
  std::vector<double> sizes;
  // Unbounded boxes are left out, as they have no size to compare.
  for (const TBox& b : Boxes)
    if (std::isfinite(b.X1 - b.X0) && std::isfinite(b.Y1 - b.Y0)) sizes.push_back(std::max(b.X1 - b.X0, b.Y1 - b.Y0));
  if (!sizes.empty()) {
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<ptrdiff_t>(sizes.size() / 2), sizes.end());
    // With sizes 2, 5 and 100 the cell is 5, so one huge area does not coarsen the grid. The
    // minimum keeps the divisions below away from zero.
    Cell = std::max(sizes[sizes.size() / 2], 1e-3);
  }
  for (uint32_t i = 0; i < Boxes.size(); ++i) {
    const TBox& b = Boxes[i];
    const double c0 = std::floor(b.X0 / Cell), c1 = std::floor(b.X1 / Cell);
    const double r0 = std::floor(b.Y0 / Cell), r1 = std::floor(b.Y1 / Cell);
    const bool usable = std::fabs(c0) < kCellLimit && std::fabs(c1) < kCellLimit && std::fabs(r0) < kCellLimit &&
                        std::fabs(r1) < kCellLimit;
    // Infinite or NaN cell numbers fail the comparisons above, so those areas land in Everywhere
    // too.
    if (!usable || (c1 - c0 + 1) * (r1 - r0 + 1) > kMaxCellsPerArea) {
      Everywhere.push_back(i);
      continue;
    }
    for (auto r = static_cast<int64_t>(r0); r <= static_cast<int64_t>(r1); ++r)
      for (auto c = static_cast<int64_t>(c0); c <= static_cast<int64_t>(c1); ++c) Cells.emplace_back(Key(c, r), i);
  }
  // Sorted by key, then by area index: the binary search needs the first, the merge in HostAreaOf
  // the second.
  std::sort(Cells.begin(), Cells.end());
}

bool THostAreaIndex::Inside(uint32_t area, const TXYZ& p) const {
  const TBox& b = Boxes[area];
  return p.X >= b.X0 && p.X <= b.X1 && p.Y >= b.Y0 && p.Y <= b.Y1 && TestedInside(Areas[area], p);
}

TAbstractItem* THostAreaIndex::Linear(const TXYZ& p) const {
  for (TAbstractItem* it : Areas)
    if (TestedInside(it, p)) return it;
  return nullptr;
}

TAbstractItem* THostAreaIndex::HostArea(const TAbstractItem& item) const {
  return item.Points.Empty() ? nullptr : HostAreaOf(item.Points.GetPoint(0));
}

TAbstractItem* THostAreaIndex::HostAreaOf(const TXYZ& p) const {
  const double cx = std::floor(p.X / Cell), cy = std::floor(p.Y / Cell);
  // A point the grid cannot place (far away, or not a number) is tested against every area.
  if (!(std::fabs(cx) < kCellLimit && std::fabs(cy) < kCellLimit)) return Linear(p);
  const uint64_t key = Key(static_cast<int64_t>(cx), static_cast<int64_t>(cy));
  // Index 0 is the lowest, so this lands on the key's first entry, if it has one.
  auto cell = std::lower_bound(Cells.begin(), Cells.end(), std::make_pair(key, uint32_t{0}));
  auto every = Everywhere.begin();
  // Both lists ascend: merged, the candidates come in the scan order.
  while (true) {
    const bool fromCell = cell != Cells.end() && cell->first == key;
    const bool fromEvery = every != Everywhere.end();
    if (!fromCell && !fromEvery) return nullptr;
    uint32_t area;
    // The lower index goes first: a cell with 3 and 7 and Everywhere with 5 are tested as 3, 5, 7.
    // An area is in just one of the two lists, so there are no ties.
    if (fromCell && (!fromEvery || cell->second < *every))
      area = (cell++)->second;
    else
      area = *every++;
    if (Inside(area, p)) return Areas[area];
  }
}

}  // namespace ulitsa
