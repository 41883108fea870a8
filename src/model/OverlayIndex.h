#pragma once
// The overlay items of one kind list by where they can draw, so that a frame visits the overlays that can
// show in its view, not every item of the street. An item answers its extent (TAbstractItem::OverlayExtent);
// the index keeps it in the cells of a grid over the street that its boxes meet and asks again only when the
// item changed (the kind list tells it, as it queues items for rebuilding). Items that may draw anywhere are
// visited in every frame.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/PrimBatch.h"

namespace ulitsa {

class TAbstractItem;

// A box of street X, Y (ends included).
struct TOverlayBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// The box of a point, and of a point with a margin `m` on every side.
TOverlayBox PointBox(const TXYZ& p, double m = 0);
// Whether the square of the view (Center ± ViewRadius) meets the box.
bool ViewMeets(const TDxDrawParams& params, const TOverlayBox& box);
// Whether the item's overlay extent lets it draw in the view.
bool OverlayMayShow(TAbstractItem& item, const TDxDrawParams& params);

class TOverlayIndex {
 public:
  // Every item of the list, in the list's order.
  explicit TOverlayIndex(const std::vector<TAbstractItem*>& items);
  ~TOverlayIndex();
  TOverlayIndex(const TOverlayIndex&) = delete;
  TOverlayIndex& operator=(const TOverlayIndex&) = delete;

  // The item was put at the end of the list.
  void Appended(TAbstractItem* item);
  // The item was put somewhere else in the list: the order is taken from the list again at the next query.
  void Inserted(TAbstractItem* item);
  void Remove(TAbstractItem* item);
  // The item's extent may have changed: it is asked again at the next query.
  void Touch(TAbstractItem* item);

  // Every item that may draw in the view, in the order of `list` (the kind list the index follows); nil
  // when the view covers about as much of the street as the items do, and walking the list costs no more.
  const std::vector<TAbstractItem*>* InView(const TDxDrawParams& params, const std::vector<TAbstractItem*>& list);

  // Grid cells are this many metres square.
  static constexpr double kCell = 64;
  // An item whose boxes cover more cells is tested box by box in every frame instead.
  static constexpr int64_t kMaxCells = 256;

 private:
  enum class TWhere : uint8_t { Stale, Anywhere, Cells, Large };
  struct TEntry {
    TAbstractItem* Item = nullptr;
    uint64_t Order = 0;
    uint32_t Stamp = 0;
    TWhere Where = TWhere::Stale;
    std::vector<TOverlayBox> Boxes;
  };
  // The item's entry; nil for an item the index does not hold.
  TEntry* Find(const TAbstractItem* item);
  void Add(TAbstractItem* item, uint64_t order);
  // Takes the entry out of the cells and lists it is in; it becomes stale.
  void Unplace(TEntry& e);
  void Place(TEntry& e);
  void RefreshStale();
  std::vector<TEntry> Entries;
  std::unordered_map<uint64_t, std::vector<TAbstractItem*>> Cells;
  std::vector<TAbstractItem*> Anywhere, Large, Stale;
  std::vector<TAbstractItem*> Found;
  uint64_t NextOrder = 0;
  uint32_t Stamp = 0;
  bool OrderStale = false;
};

}  // namespace ulitsa
