/*
 * Finds the items whose overlays can show in a view, without visiting the whole list. Each item
 * has an entry, and the item's OverlaySlot holds that entry's place in Entries. Changes just put
 * an item on Stale; the next InView asks its extent and files it under grid cells, Large or
 * Anywhere before searching. InView gives the items in list order, or nullptr when the caller
 * should walk the list itself.
 */
#include "model/OverlayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "model/AbstractItem.h"

namespace ulitsa {

TOverlayBox PointBox(const TXYZ& p, double m) { return {p.X - m, p.Y - m, p.X + m, p.Y + m}; }

// The view is taken as a square of half side ViewRadius about Center; touching sides count as
// meeting.
bool ViewMeets(const TDxDrawParams& params, const TOverlayBox& box) {
  const TXYZ& c = params.Center;
  const double r = params.ViewRadius;
  // Written so that a view or a box that is not finite meets everything.
  return !(box.X0 > c.X + r || box.X1 < c.X - r || box.Y0 > c.Y + r || box.Y1 < c.Y - r);
}

// An item that gives no extent may show anywhere, while an extent of no boxes shows nowhere.
bool OverlayMayShow(TAbstractItem& item, const TDxDrawParams& params) {
  std::vector<TOverlayBox> boxes;
  if (!item.OverlayExtent(boxes)) return true;
  return std::any_of(boxes.begin(), boxes.end(), [&](const TOverlayBox& b) { return ViewMeets(params, b); });
}

namespace {

// CellKey packs each cell coordinate into 32 bits, so coordinates outside this range would share
// keys.
constexpr double kMinCell = std::numeric_limits<int32_t>::min(), kMaxCell = std::numeric_limits<int32_t>::max();

struct TCellRange {
  int64_t X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  // Multiplied as doubles because two spans of up to 2^32 cells would overflow int64_t.
  double Count() const { return static_cast<double>(X1 - X0 + 1) * static_cast<double>(Y1 - Y0 + 1); }
};

// The cells a box meets; nothing when a side lies beyond the grid or is not finite.
std::optional<TCellRange> CellsOf(double x0, double y0, double x1, double y1) {
  // Floor rather than truncation: -0.5 of a cell belongs to cell -1, not to cell 0.
  const double c[4] = {std::floor(x0 / TOverlayIndex::kCell), std::floor(y0 / TOverlayIndex::kCell),
                       std::floor(x1 / TOverlayIndex::kCell), std::floor(y1 / TOverlayIndex::kCell)};
  for (double v : c)
    if (!(v >= kMinCell && v <= kMaxCell)) return std::nullopt;
  return TCellRange{static_cast<int64_t>(c[0]), static_cast<int64_t>(c[1]), static_cast<int64_t>(c[2]),
                    static_cast<int64_t>(c[3])};
}

uint64_t CellKey(int64_t x, int64_t y) {
  // The inner casts keep a negative y from spilling its sign into x's half: cell (1, -1) gives
  // 0x00000001FFFFFFFF.
  return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
}

void EraseOne(std::vector<TAbstractItem*>& v, const TAbstractItem* item) {
  auto it = std::find(v.rbegin(), v.rend(), item);
  if (it != v.rend()) v.erase(std::next(it).base());
}

}  // namespace

TOverlayIndex::TOverlayIndex(const std::vector<TAbstractItem*>& items) {
  Entries.reserve(items.size());
  for (TAbstractItem* it : items) Appended(it);
}

TOverlayIndex::~TOverlayIndex() {
  // Writes to the items, so they must still be alive here; TItemList::Clear drops the index before
  // it deletes them.
  for (TEntry& e : Entries) e.Item->OverlaySlot = -1;
}

TOverlayIndex::TEntry* TOverlayIndex::Find(const TAbstractItem* item) {
  const int32_t slot = item->OverlaySlot;
  if (slot < 0 || static_cast<size_t>(slot) >= Entries.size()) return nullptr;
  TEntry& e = Entries[static_cast<size_t>(slot)];
  // Comparing the pointer rejects a slot number that belongs to another item's entry.
  return e.Item == item ? &e : nullptr;
}

void TOverlayIndex::Add(TAbstractItem* item, uint64_t order) {
  if (Find(item)) return;
  item->OverlaySlot = static_cast<int32_t>(Entries.size());
  TEntry& e = Entries.emplace_back();
  e.Item = item;
  e.Order = order;
  // The extent is not asked yet: TItemList adds an item before its points are read.
  Stale.push_back(item);
}

void TOverlayIndex::Appended(TAbstractItem* item) { Add(item, NextOrder++); }

void TOverlayIndex::Inserted(TAbstractItem* item) {
  // The order 0 is a placeholder; OrderStale makes InView renumber the entries from the list
  // before it sorts.
  Add(item, 0);
  OrderStale = true;
}

void TOverlayIndex::Touch(TAbstractItem* item) {
  TEntry* e = Find(item);
  // An item already waiting is not queued twice.
  if (!e || e->Where == TWhere::Stale) return;
  Unplace(*e);
  Stale.push_back(item);
}

void TOverlayIndex::Remove(TAbstractItem* item) {
  TEntry* e = Find(item);
  if (!e) return;
  if (e->Where == TWhere::Stale)
    EraseOne(Stale, item);
  else
    Unplace(*e);
  const auto slot = static_cast<size_t>(item->OverlaySlot);
  if (slot + 1 != Entries.size()) {
    // The last entry fills the gap: removing slot 1 of 4 moves slot 3 to slot 1 and updates that
    // item's OverlaySlot. Entries may be shuffled because the list order is kept in Order.
    Entries[slot] = std::move(Entries.back());
    Entries[slot].Item->OverlaySlot = static_cast<int32_t>(slot);
  }
  Entries.pop_back();
  item->OverlaySlot = -1;
}

void TOverlayIndex::Unplace(TEntry& e) {
  switch (e.Where) {
    case TWhere::Stale: return;
    case TWhere::Anywhere: EraseOne(Anywhere, e.Item); break;
    case TWhere::Large: EraseOne(Large, e.Item); break;
    case TWhere::Cells:
      for (const TOverlayBox& b : e.Boxes) {
        // Recomputed from the stored, already widened boxes, so it gives the cells Place used.
        // Place files an entry under Cells after every box has given a range, so the result can be
        // dereferenced.
        const TCellRange r = *CellsOf(b.X0, b.Y0, b.X1, b.Y1);
        for (int64_t x = r.X0; x <= r.X1; ++x)
          for (int64_t y = r.Y0; y <= r.Y1; ++y) {
            auto cell = Cells.find(CellKey(x, y));
            // Two boxes of one item can share a cell, which the first may have emptied and erased.
            if (cell == Cells.end()) continue;
            std::vector<TAbstractItem*>& v = cell->second;
            v.erase(std::remove(v.begin(), v.end(), e.Item), v.end());
            // Keeps Cells.size() the number of occupied cells, which InView weighs against the
            // size of the view.
            if (v.empty()) Cells.erase(cell);
          }
      }
      break;
  }
  e.Boxes.clear();
  e.Where = TWhere::Stale;
}

void TOverlayIndex::Place(TEntry& e) {
  e.Boxes.clear();
  if (!e.Item->OverlayExtent(e.Boxes)) {
    e.Boxes.clear();
    e.Where = TWhere::Anywhere;
    Anywhere.push_back(e.Item);
    return;
  }
  double cells = 0;
  for (TOverlayBox& b : e.Boxes) {
    // Widened by a little more than the rounding of the items' own distance tests.
    const double m = 1e-9 * (1 + std::max({std::fabs(b.X0), std::fabs(b.Y0), std::fabs(b.X1), std::fabs(b.Y1)}));
    b = {b.X0 - m, b.Y0 - m, b.X1 + m, b.Y1 + m};
    const auto r = CellsOf(b.X0, b.Y0, b.X1, b.Y1);
    if (!r || b.X0 > b.X1 || b.Y0 > b.Y1) {
      e.Boxes.clear();
      e.Where = TWhere::Anywhere;
      Anywhere.push_back(e.Item);
      return;
    }
    cells += r->Count();
  }
  // Bounds the work of filing one item; cells shared by two of its boxes count twice. The boxes
  // are kept, as InView tests Large items by them.
  if (cells > static_cast<double>(kMaxCells)) {
    e.Where = TWhere::Large;
    Large.push_back(e.Item);
    return;
  }
  e.Where = TWhere::Cells;
  for (const TOverlayBox& b : e.Boxes) {
    const TCellRange r = *CellsOf(b.X0, b.Y0, b.X1, b.Y1);
    for (int64_t x = r.X0; x <= r.X1; ++x)
      for (int64_t y = r.Y0; y <= r.Y1; ++y) {
        std::vector<TAbstractItem*>& v = Cells[CellKey(x, y)];
        // All of an item's cells are filled in this one call, so if it is already in a cell it is
        // the last there.
        if (v.empty() || v.back() != e.Item) v.push_back(e.Item);
      }
  }
}

void TOverlayIndex::RefreshStale() {
  // Taken out first: an item's answer must not find itself queued again.
  std::vector<TAbstractItem*> stale;
  stale.swap(Stale);
  for (TAbstractItem* item : stale)
    if (TEntry* e = Find(item); e && e->Where == TWhere::Stale) Place(*e);
  stale.clear();
  // Gives the emptied vector's memory back for reuse, unless items were queued meanwhile.
  if (Stale.empty()) Stale.swap(stale);
}

const std::vector<TAbstractItem*>* TOverlayIndex::InView(const TDxDrawParams& params,
                                                         const std::vector<TAbstractItem*>& list) {
  RefreshStale();
  if (OrderStale) {
    for (size_t i = 0; i < list.size(); ++i)
      if (TEntry* e = Find(list[i])) e->Order = i;
    // Items appended later then sort after the whole list.
    NextOrder = list.size();
    OrderStale = false;
  }
  const TXYZ& c = params.Center;
  const double r = params.ViewRadius;
  const auto view = CellsOf(c.X - r, c.Y - r, c.X + r, c.Y + r);
  if (!view || !(r >= 0)) return nullptr;
  // The stamp marks entries already looked at in this query. When it wraps to 0, old marks are
  // cleared so that none can equal a new stamp.
  if (++Stamp == 0) {
    for (TEntry& e : Entries) e.Stamp = 0;
    Stamp = 1;
  }
  Found.clear();
  // Tests an item once however many cells lead to it, and against its real boxes, since sharing a
  // cell with the view does not mean meeting it.
  const auto take = [&](TAbstractItem* item) {
    TEntry& e = Entries[static_cast<size_t>(item->OverlaySlot)];
    if (e.Stamp == Stamp) return;
    e.Stamp = Stamp;
    for (const TOverlayBox& b : e.Boxes)
      if (ViewMeets(params, b)) {
        Found.push_back(item);
        return;
      }
  };
  for (TAbstractItem* item : Anywhere) {
    Entries[static_cast<size_t>(item->OverlaySlot)].Stamp = Stamp;
    Found.push_back(item);
  }
  for (TAbstractItem* item : Large) take(item);
  // Takes the shorter walk: a view of 50 by 50 cells would need 2500 lookups, so with 300 occupied
  // cells those are walked instead.
  if (view->Count() <= static_cast<double>(Cells.size())) {
    for (int64_t x = view->X0; x <= view->X1; ++x)
      for (int64_t y = view->Y0; y <= view->Y1; ++y) {
        auto cell = Cells.find(CellKey(x, y));
        if (cell == Cells.end()) continue;
        for (TAbstractItem* item : cell->second) take(item);
      }
  } else {
    // A view over most of the grid: each occupied cell is looked at once.
    for (const auto& [key, items] : Cells) {
      // Undoes CellKey; the cast to int32_t brings negative coordinates back.
      const auto x = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
      const auto y = static_cast<int32_t>(static_cast<uint32_t>(key));
      if (x < view->X0 || x > view->X1 || y < view->Y0 || y > view->Y1) continue;
      for (TAbstractItem* item : items) take(item);
    }
  }
  // Walking the list in its own order costs less than putting most of it back in order.
  if (Found.size() * 2 > list.size()) return nullptr;
  std::sort(Found.begin(), Found.end(), [this](const TAbstractItem* a, const TAbstractItem* b) {
    return Entries[static_cast<size_t>(a->OverlaySlot)].Order < Entries[static_cast<size_t>(b->OverlaySlot)].Order;
  });
  // Points at the index's own buffer, which the next InView refills.
  return &Found;
}

}  // namespace ulitsa
