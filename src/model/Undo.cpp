#include "model/Undo.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "base/BinaryStream.h"
#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

struct TPointState {
  bool Exists = false;
  TXYZ P;
};

struct TPointChange {
  int32_t Id = 0;
  TPointState Before, After;
  TPointRecord* Live = nullptr;  // while the step is open
};

// An item as its file record says, plus its exact contour (the record's contour is read with the
// loader's tidying, which must not touch a state being put back) and its place in its kind's list.
struct TItemState {
  bool Exists = false;
  int32_t Id = 0;
  int Index = -1;
  std::vector<uint8_t> Record;
  std::vector<int32_t> Refs;
  bool operator==(const TItemState&) const = default;
};

struct TItemChange {
  int Tag = 0;
  TItemState Before, After;
  TAbstractItem* Live = nullptr;  // while the step is open
};

TItemState CaptureItem(TAbstractItem& item) {
  TItemState st;
  st.Exists = true;
  st.Id = item.Id;
  // New items are at the end of their list: looked for from there.
  const std::vector<TAbstractItem*>& list = item.Street().ItemList(item.KindTag()).All();
  auto at = std::find(list.rbegin(), list.rend(), &item);
  st.Index = at == list.rend() ? -1 : static_cast<int>(list.rend() - at) - 1;
  TWriteStream w;
  item.SaveToStream(w);
  st.Record = w.Bytes();  // a copy of the exact size: the history keeps many
  st.Refs.reserve(static_cast<size_t>(item.Points.Count()));
  for (int i = 0; i < item.Points.Count(); ++i) st.Refs.push_back(item.Points.PointId(i));
  return st;
}

}  // namespace

struct TUndoHistory::TState {
  std::vector<uint8_t> Blocks;
};

struct TUndoHistory::TEntry {
  std::string Name;
  std::vector<TPointChange> Points;
  std::vector<TItemChange> Items;
  bool StreetTouched = false;
  TState StreetBefore, StreetAfter;
  int32_t LastIdBefore = 0, LastIdAfter = 0;
  std::array<int32_t, kKindCount> MaxIdBefore{}, MaxIdAfter{};
  // Lookups of the open step; dropped when it ends.
  std::unordered_map<int32_t, size_t> PointIndex;
  std::unordered_map<const TAbstractItem*, size_t> ItemIndex;

  size_t Memory() const {
    size_t n = sizeof(*this) + Name.size() + Points.capacity() * sizeof(TPointChange) +
               Items.capacity() * sizeof(TItemChange) + StreetBefore.Blocks.capacity() + StreetAfter.Blocks.capacity();
    for (const TItemChange& c : Items)
      n += c.Before.Record.capacity() + c.After.Record.capacity() +
           (c.Before.Refs.capacity() + c.After.Refs.capacity()) * sizeof(int32_t);
    return n;
  }
};

// The street-wide blocks, as the file has them.
TUndoHistory::TState TUndoHistory::CaptureStreet() const {
  TWriteStream w;
  Street.WriteNameBlocks(w);
  Street.WriteStyleBlocks(w);
  return TState{w.Bytes()};  // a copy of the exact size, as the records
}

TUndoHistory::TUndoHistory(TStreetStructure& street) : Street(street) {}
TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::Begin(const std::string& name) {
  if (Applying) return;
  if (Depth++ > 0) return;
  Open = std::make_unique<TEntry>();
  Open->Name = name;
  Open->LastIdBefore = Street.PointStore.LastId();
  for (int tag = 0; tag < kKindCount; ++tag) Open->MaxIdBefore[static_cast<size_t>(tag)] = Street.ItemList(tag).MaxId;
}

void TUndoHistory::End() {
  if (Applying || Depth == 0 || --Depth > 0) return;
  std::unique_ptr<TEntry> e = std::move(Open);
  Finish(*e);
  if (e->Points.empty() && e->Items.empty() && !e->StreetTouched) return;
  Push(std::move(e));
}

// The states after the step, and what did not change in the end left out.
void TUndoHistory::Finish(TEntry& e) {
  e.LastIdAfter = Street.PointStore.LastId();
  for (int tag = 0; tag < kKindCount; ++tag) e.MaxIdAfter[static_cast<size_t>(tag)] = Street.ItemList(tag).MaxId;
  std::erase_if(e.Points, [](TPointChange& c) {
    c.After = TPointState{true, c.Live->P};
    c.Live = nullptr;
    return c.Before.Exists && SameXYZ(c.Before.P, c.After.P);
  });
  std::erase_if(e.Items, [](TItemChange& c) {
    if (c.Live) c.After = CaptureItem(*c.Live);
    c.Live = nullptr;
    return c.Before == c.After;
  });
  if (e.StreetTouched) {
    e.StreetAfter = CaptureStreet();
    e.StreetTouched = e.StreetAfter.Blocks != e.StreetBefore.Blocks;
  }
  e.PointIndex = {};
  e.ItemIndex = {};
  e.Points.shrink_to_fit();
  e.Items.shrink_to_fit();
}

void TUndoHistory::Push(std::unique_ptr<TEntry> e) {
  // A new command forgets what was undone; a saved state among it can no longer be reached.
  if (!Undone.empty()) {
    if (SavedAt > static_cast<long>(Done.size())) SavedAt = -1;
    Undone.clear();
  }
  Done.push_back(std::move(e));
  if (static_cast<int>(Done.size()) > kDepth) {
    Done.erase(Done.begin());
    if (SavedAt >= 0) --SavedAt;
  }
}

void TUndoHistory::Abort() {
  if (Applying || Depth == 0) return;
  Depth = 0;
  std::unique_ptr<TEntry> e = std::move(Open);
  Finish(*e);
  Apply(*e, true);
  SetModifiedFlag();
}

bool TUndoHistory::CanUndo() const { return !Done.empty() && Depth == 0; }
bool TUndoHistory::CanRedo() const { return !Undone.empty() && Depth == 0; }
std::string TUndoHistory::UndoName() const { return Done.empty() ? std::string() : Done.back()->Name; }
std::string TUndoHistory::RedoName() const { return Undone.empty() ? std::string() : Undone.back()->Name; }

bool TUndoHistory::Undo() {
  if (!CanUndo()) return false;
  std::unique_ptr<TEntry> e = std::move(Done.back());
  Done.pop_back();
  Apply(*e, true);
  Undone.push_back(std::move(e));
  SetModifiedFlag();
  return true;
}

bool TUndoHistory::Redo() {
  if (!CanRedo()) return false;
  std::unique_ptr<TEntry> e = std::move(Undone.back());
  Undone.pop_back();
  Apply(*e, false);
  Done.push_back(std::move(e));
  SetModifiedFlag();
  return true;
}

void TUndoHistory::SetModifiedFlag() {
  Street.Modified = SavedAt != static_cast<long>(Done.size());
  if (Street.Modified) Street.EverModified = true;
}

void TUndoHistory::Clear() {
  if (Applying) return;
  Done.clear();
  Undone.clear();
  Open.reset();
  Depth = 0;
  SavedAt = 0;
}

int TUndoHistory::Count() const { return static_cast<int>(Done.size()); }

size_t TUndoHistory::MemoryUsed() const {
  size_t n = 0;
  for (const auto& e : Done) n += e->Memory();
  for (const auto& e : Undone) n += e->Memory();
  return n;
}

void TUndoHistory::MarkSaved() { SavedAt = static_cast<long>(Done.size()); }

// ---- what the open step notes ----

void TUndoHistory::BeforeItemChange(TAbstractItem* item) {
  if (!Open || Applying || !item) return;
  if (Open->ItemIndex.count(item)) return;
  TItemChange c;
  c.Tag = item->KindTag();
  c.Before = CaptureItem(*item);
  c.Live = item;
  Open->ItemIndex.emplace(item, Open->Items.size());
  Open->Items.push_back(std::move(c));
}

void TUndoHistory::ItemCreated(TAbstractItem* item) {
  if (!Open || Applying || !item) return;
  TItemChange c;
  c.Tag = item->KindTag();
  c.Live = item;
  Open->ItemIndex[item] = Open->Items.size();
  Open->Items.push_back(std::move(c));
}

void TUndoHistory::BeforeItemDestroyed(TAbstractItem* item) {
  if (!Open || Applying || !item) return;
  BeforeItemChange(item);
  // Items that take it as their reference axis, and the main axis, lose it with it.
  if (item->Referenced) {
    for (int tag = 0; tag < kKindCount; ++tag)
      for (TAbstractItem* it : Street.ItemList(tag).All())
        if (it != item && it->OwnReferenceAxis() == item) BeforeItemChange(it);
    if (Street.MainAxis() == item) BeforeStreetChange();
  }
  auto at = Open->ItemIndex.find(item);
  Open->Items[at->second].Live = nullptr;
  // The address may be taken by a new item within the same step.
  Open->ItemIndex.erase(at);
}

void TUndoHistory::BeforePointChange(TPointRecord* r, const TXYZ& old) {
  if (!Open || Applying || !r) return;
  if (Open->PointIndex.count(r->Id)) return;
  TPointChange c;
  c.Id = r->Id;
  c.Before = TPointState{true, old};
  c.Live = r;
  Open->PointIndex.emplace(r->Id, Open->Points.size());
  Open->Points.push_back(c);
}

void TUndoHistory::PointCreated(TPointRecord* r) {
  if (!Open || Applying || !r) return;
  TPointChange c;
  c.Id = r->Id;
  c.Live = r;
  Open->PointIndex[r->Id] = Open->Points.size();
  Open->Points.push_back(c);
}

void TUndoHistory::BeforeStreetChange() {
  if (!Open || Applying || Open->StreetTouched) return;
  Open->StreetTouched = true;
  Open->StreetBefore = CaptureStreet();
}

// ---- putting a state back ----

void TUndoHistory::Apply(TEntry& e, bool undo) {
  Applying = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{Applying};
  TPointStructure& store = Street.PointStore;

  // Points that the target state has: put back where missing, moved where they differ.
  std::vector<const TPointChange*> gone;
  for (const TPointChange& c : e.Points) {
    const TPointState& from = undo ? c.After : c.Before;
    const TPointState& to = undo ? c.Before : c.After;
    if (!to.Exists) {
      gone.push_back(&c);
      continue;
    }
    if (!from.Exists) {
      store.RestorePoint(c.Id, to.P);
      continue;
    }
    TPointRecord* r = store.FindById(c.Id);
    if (!r) continue;
    const TXYZ old = r->P;
    r->P = to.P;
    store.PointMoved(r, old);
    for (TPointList* owner : r->Owners) owner->MarkChanged(true);
  }

  // Items looked up by Id: the newest items are near the end of their lists, so a few places are tried
  // from there; past those, one pass over the list makes an index of it.
  std::unordered_map<int, std::unordered_map<int32_t, TAbstractItem*>> byId;
  auto find = [&](int tag, int32_t id) -> TAbstractItem* {
    const std::vector<TAbstractItem*>& all = Street.ItemList(tag).All();
    const size_t near = std::min<size_t>(all.size(), 32);
    for (size_t k = 0; k < near; ++k)
      if (all[all.size() - 1 - k]->Id == id) return all[all.size() - 1 - k];
    auto [it, fresh] = byId.try_emplace(tag);
    if (fresh)
      for (TAbstractItem* item : Street.ItemList(tag).All()) it->second.emplace(item->Id, item);
    auto f = it->second.find(id);
    return f == it->second.end() ? nullptr : f->second;
  };

  // Items that go, then items that come back, in the order of their places, then every item of the target
  // state loaded from its record.
  std::vector<const TItemChange*> coming;
  // From the last: the newest items are nearest the end of their lists.
  for (auto ci = e.Items.rbegin(); ci != e.Items.rend(); ++ci) {
    const TItemChange& c = *ci;
    const TItemState& from = undo ? c.After : c.Before;
    const TItemState& to = undo ? c.Before : c.After;
    if (from.Exists && !to.Exists) {
      if (TAbstractItem* item = find(c.Tag, from.Id)) {
        byId[c.Tag].erase(from.Id);
        Street.ItemList(c.Tag).Delete(item);
      }
    } else if (!from.Exists && to.Exists) {
      coming.push_back(&c);
    }
  }
  std::stable_sort(coming.begin(), coming.end(), [undo](const TItemChange* a, const TItemChange* b) {
    const TItemState& ta = undo ? a->Before : a->After;
    const TItemState& tb = undo ? b->Before : b->After;
    return ta.Index < tb.Index;
  });
  std::vector<TAbstractItem*> made;
  for (const TItemChange* c : coming) {
    const TItemState& to = undo ? c->Before : c->After;
    TAbstractItem* item = Street.ItemList(c->Tag).InsertRestored(to.Index, to.Id);
    made.push_back(item);
  }
  // Placed after the deletions above, so that the lookups below see the fresh items.
  byId.clear();

  std::vector<TAbstractItem*> loaded;
  for (const TItemChange& c : e.Items) {
    const TItemState& from = undo ? c.After : c.Before;
    const TItemState& to = undo ? c.Before : c.After;
    if (!to.Exists) continue;
    TAbstractItem* item = find(c.Tag, to.Id);
    if (!item && from.Exists) item = find(c.Tag, from.Id);
    if (!item) continue;
    TItemList& list = Street.ItemList(c.Tag);
    if (std::find(made.begin(), made.end(), item) == made.end()) list.ResetItem(item);
    TReadStream r(to.Record.data(), to.Record.size(), "undo");
    item->LoadFromStream(r);
    item->Id = to.Id;
    item->Discard = false;  // a state in the making (an area of two points so far) is kept as it was
    std::vector<TPointRecord*> refs;
    refs.reserve(to.Refs.size());
    for (int32_t id : to.Refs)
      if (TPointRecord* p = store.FindById(id)) refs.push_back(p);
    item->Points.AssignRecords(refs);
    loaded.push_back(item);
  }
  for (TAbstractItem* item : loaded) {
    if (item->HasRefAxisSet()) item->RefAxis().ResolveReferences();
    item->AfterStreetLoaded();
  }

  // Points that the target state lacks (their owners are gone by now).
  std::vector<TPointRecord*> remove;
  for (const TPointChange* c : gone)
    if (TPointRecord* r = store.FindById(c->Id); r && r->Owners.empty()) remove.push_back(r);
  store.RemovePoints(remove);

  store.SetLastId(undo ? e.LastIdBefore : e.LastIdAfter);
  for (int tag = 0; tag < kKindCount; ++tag)
    Street.ItemList(tag).RestoreMaxId((undo ? e.MaxIdBefore : e.MaxIdAfter)[static_cast<size_t>(tag)]);

  if (e.StreetTouched) {
    const TState& to = undo ? e.StreetBefore : e.StreetAfter;
    TReadStream r(to.Blocks.data(), to.Blocks.size(), "undo");
    Street.MarkingParamsValue.clear();
    // A state without a table of its own takes the default table at its next use, as when it is opened.
    Street.MarkingDefaultsTried = false;
    Street.ReadNameBlocks(r);
    Street.ReadStyleBlocks(r);
    Street.ReadDrawOptionsIntoFields();
    Street.MainAxisRef->ResolveReferences();
    Street.InvalidateAll();
  }
  store.DropBounds();
}

TUndoStep::TUndoStep(TStreetStructure& street, const std::string& name) : Street(street) {
  Street.History().Begin(name);
}
TUndoStep::~TUndoStep() { Street.History().End(); }

void NoteItemChange(TAbstractItem* item) {
  if (item) item->Street().History().BeforeItemChange(item);
}
void NoteStreetChange(TStreetStructure& street) { street.History().BeforeStreetChange(); }

}  // namespace ulitsa
