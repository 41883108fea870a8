#pragma once
// The items of one kind in a street, in creation and file order.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/AbstractItem.h"

namespace ulitsa {

class TItemList {
 public:
  TItemList(TStreetStructure& street, int tag);
  ~TItemList();
  TItemList(const TItemList&) = delete;
  TItemList& operator=(const TItemList&) = delete;

  const TKindInfo& KindClass() const { return *Kind; }
  int Tag() const { return Kind->Tag; }
  TItemList* Self() { return this; }

  // A new item with an Id that no item of the list holds (see TakeFreeIds).
  TAbstractItem* AddNew();
  // An item about to be read: the record brings its Id, kept as it is (LoadFromStream, blocks).
  TAbstractItem* AddForReading();
  int Count() const { return static_cast<int>(List.size()); }
  bool Empty() const { return List.empty(); }
  TAbstractItem* Items(int i) const { return List[static_cast<size_t>(i)]; }
  const std::vector<TAbstractItem*>& All() const { return List; }
  TAbstractItem* FindById(int32_t id) const;
  int IndexOf(const TAbstractItem* item) const;
  // The nearest active item not in `exclude`; the first wins a tie; nil when none can be picked.
  TAbstractItem* Nearest(const TXYZ& p, const std::vector<TAbstractItem*>* exclude, double* distance = nullptr);
  // Takes every item of `other` (same kind, another street), each with a free Id of this list.
  void AppendFrom(TItemList& other);
  void Renumber(int32_t first);
  // Draws the overlay of every active item that can show in the view, in list order (see TOverlayIndex).
  void DrawOverlays(const TDxDrawParams& params, int mode);
  // The same by visiting every active item of the list: what DrawOverlays draws, at the cost of the street.
  void DrawOverlaysOfAll(const TDxDrawParams& params, int mode);
  void InvalidateAll();
  // Frees the items from the last to the first.
  void Clear();
  // Frees one item (it leaves every set and its kind's batches).
  void Delete(TAbstractItem* item);
  // A copy of an item in this list with its own new Id, sharing the item's points and reference axis.
  TAbstractItem* Duplicate(const TAbstractItem* item);
  // Undo: a fresh item of the kind with the given Id, put at index `at`.
  TAbstractItem* InsertRestored(int at, int32_t id);
  // Undo: the item is made afresh in place (see TKindInfo::Reset), out of the rebuild queue.
  void ResetItem(TAbstractItem* item);

  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;

  // The highest Id given or read so far: no item of the list holds a higher one.
  int32_t MaxId = 0;
  // Undo: MaxId as a step saved it, never below an Id the list holds.
  void RestoreMaxId(int32_t saved);
  bool Dirty = false;

  // Items whose contour changed since the last rebuild.
  void Queue(TAbstractItem* item);
  // Rebuilds the primitives of every queued item.
  void RebuildChanged();
  size_t QueuedCount() const { return Changed.size(); }

 private:
  friend class TAbstractItem;
  void Detach(TAbstractItem* item);  // the item is being destroyed: forget it
  // A new item of the kind, not yet in the list (the kind's batches are made with its first item).
  TAbstractItem* CreateItem();
  // Takes the item out of the rebuild queue.
  void Unqueue(TAbstractItem* item);
  TStreetStructure& Street;
  const TKindInfo* Kind;
  std::vector<TAbstractItem*> List;  // owned
  std::vector<TAbstractItem*> Changed;
  // Made at the first drawing of overlays, dropped with the list's items (Clear).
  std::unique_ptr<TOverlayIndex> Overlays;
};

}  // namespace ulitsa
