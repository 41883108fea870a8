#include "model/ItemList.h"

#include "model/Undo.h"

#include <algorithm>
#include <limits>

#include "model/ConnectedItems.h"
#include "model/FreeIds.h"
#include "model/StreetStructure.h"

namespace ulitsa {

TItemList::TItemList(TStreetStructure& street, int tag) : Street(street), Kind(&KindByTag(tag)) {}

TItemList::~TItemList() { Clear(); }

TAbstractItem* TItemList::CreateItem() {
  if (List.empty() && Street.KindBatches(Kind->Tag).empty() && Kind->CreateKindCollections)
    Kind->CreateKindCollections(Street);
  return Kind->Create(Street);
}

TAbstractItem* TItemList::AddNew() {
  const int32_t id = TakeFreeIds(MaxId, 1, List)[0];
  TAbstractItem* item = CreateItem();
  List.push_back(item);
  if (Overlays) Overlays->Appended(item);
  item->Id = id;
  Street.SetModified();
  Street.History().ItemCreated(item);
  return item;
}

TAbstractItem* TItemList::AddForReading() {
  TAbstractItem* item = CreateItem();
  List.push_back(item);
  if (Overlays) Overlays->Appended(item);
  // Counted as a new Id while that fits, so that the Ids given after reading stay what they always were.
  if (MaxId < std::numeric_limits<int32_t>::max()) ++MaxId;
  item->Id = MaxId;
  Street.SetModified();
  Street.History().ItemCreated(item);
  return item;
}

void TItemList::RestoreMaxId(int32_t saved) {
  MaxId = saved;
  for (const TAbstractItem* it : List) MaxId = std::max(MaxId, it->Id);
}

TAbstractItem* TItemList::InsertRestored(int at, int32_t id) {
  TAbstractItem* item = CreateItem();
  at = std::clamp(at, 0, Count());
  List.insert(List.begin() + at, item);
  if (Overlays) Overlays->Inserted(item);
  item->Id = id;
  return item;
}

void TItemList::ResetItem(TAbstractItem* item) {
  item->ForgetPrimitives();
  Unqueue(item);
  item->Points.AssignRecords({});
  const bool referenced = item->Referenced;
  const int32_t slot = item->OverlaySlot;
  Kind->Reset(item);
  item->Referenced = referenced;
  item->OverlaySlot = slot;
  if (Overlays) Overlays->Touch(item);
}

TAbstractItem* TItemList::FindById(int32_t id) const {
  for (TAbstractItem* it : List)
    if (it->Id == id) return it;
  return nullptr;
}

int TItemList::IndexOf(const TAbstractItem* item) const {
  auto it = std::find(List.begin(), List.end(), item);
  return it == List.end() ? -1 : static_cast<int>(it - List.begin());
}

TAbstractItem* TItemList::Nearest(const TXYZ& p, const std::vector<TAbstractItem*>* exclude, double* distance) {
  TAbstractItem* best = nullptr;
  double bestD = 0;
  for (TAbstractItem* it : List) {
    if (!it->Active) continue;
    if (exclude && std::find(exclude->begin(), exclude->end(), it) != exclude->end()) continue;
    std::optional<double> d = it->DistanceTo(p);
    if (d && (!best || *d < bestD)) {
      best = it;
      bestD = *d;
    }
  }
  if (distance) *distance = bestD;
  return best;
}

void TItemList::AppendFrom(TItemList& other) {
  if (&other == this || other.List.empty()) return;
  // The other list's index lets go of its items before they join this one's.
  other.Overlays.reset();
  if (List.empty() && Street.KindBatches(Kind->Tag).empty() && Kind->CreateKindCollections)
    Kind->CreateKindCollections(Street);
  const std::vector<int32_t> ids = TakeFreeIds(MaxId, other.List.size(), List);
  for (size_t i = 0; i < other.List.size(); ++i) {
    TAbstractItem* it = other.List[i];
    // What it drew belongs to the other street's batches.
    it->ForgetPrimitives();
    if (it->QueuedForRebuild) it->QueuedForRebuild = false;
    it->Id = ids[i];
    it->StreetRef = &Street;
    it->Points.SetStore(&Street.PointStore);
    List.push_back(it);
    if (Overlays) Overlays->Appended(it);
    Street.History().ItemCreated(it);
    it->Points.MarkChanged(true);
  }
  other.List.clear();
  other.Changed.clear();
  Dirty = true;
  Street.SetModified();
}

void TItemList::Renumber(int32_t first) {
  for (size_t i = 0; i < List.size(); ++i) List[i]->Id = first + static_cast<int32_t>(i);
  MaxId = List.empty() ? first - 1 : List.back()->Id;
}

void TItemList::DrawOverlays(const TDxDrawParams& params, int mode) {
  if (!Kind->DrawsOverlay || List.empty()) return;
  if (!Overlays) Overlays = std::make_unique<TOverlayIndex>(List);
  TdxRenderer* r = params.Renderer;
  // A view drawn whole before, with nothing changed since: what the overlays handed the device then is
  // handed again, the index not asked.
  TWideDrawingKey key;
  const bool keeps = r && r->TinyDrawsAsPixels;
  if (keeps) {
    key = WideDrawingKey(params, mode);
    if (Overlays->MayReplayWide(*r, key)) {
      key.Active = ActiveHash();
      if (Overlays->ReplayWide(*r, key)) return;
    }
  }
  const std::vector<TAbstractItem*>* seen = Overlays->InView(params, List);
  if (seen) {
    for (TAbstractItem* it : *seen)
      if (it->Active) it->DrawOverlay(params, mode);
    return;
  }
  // A view over most of the street: what the overlays hand the device is kept for the frames to come.
  if (!keeps || !Overlays->KeepsWideDrawing(*r)) return DrawOverlaysOfAll(params, mode);
  key.Active = ActiveHash();
  r->BeginCapture(Overlays->WideCapture(*r));
  DrawOverlaysOfAll(params, mode);
  Overlays->WideCaptured(*r, key, r->EndCapture());
}

TWideDrawingKey TItemList::WideDrawingKey(const TDxDrawParams& params, int mode) const {
  TWideDrawingKey k;
  k.Renderer = params.Renderer->Serial();
  k.State = params.Renderer->CurrentState();
  k.World = params.Renderer->World.GetMatrix();
  k.View = params.Renderer->View.GetMatrix();
  k.Projection = params.Renderer->Projection.GetMatrix();
  k.Port = params.Renderer->Viewport();
  k.Width = params.Renderer->Width();
  k.Height = params.Renderer->Height();
  k.Center = params.Center;
  k.ViewRadius = params.ViewRadius;
  k.Mode = mode;
  k.StreetChanges = Street.ChangeCount;
  k.IndexChanges = Overlays ? Overlays->Changes() : 0;
  return k;
}

uint64_t TItemList::ActiveHash() const {
  // Items are shown and hidden without a change of the street.
  uint64_t h = 1469598103934665603ull;
  for (const TAbstractItem* it : List) h = (h ^ (it->Active ? 1u : 0u)) * 1099511628211ull;
  return h;
}

void TItemList::DrawOverlaysOfAll(const TDxDrawParams& params, int mode) {
  if (!Kind->DrawsOverlay) return;
  for (TAbstractItem* it : List)
    if (it->Active) it->DrawOverlay(params, mode);
}

void TItemList::InvalidateAll() {
  for (TAbstractItem* it : List) it->Points.MarkChanged(true);
}

void TItemList::Queue(TAbstractItem* item) {
  ++item->ChangeStamp;
  ++Street.ChangeCount;
  if (Overlays) Overlays->Touch(item);
  Dirty = true;
  if (item->QueuedForRebuild) return;
  item->QueuedForRebuild = true;
  Changed.push_back(item);
}

void TItemList::RebuildChanged() {
  // Rebuilding may queue more items (a neighbour's shape follows): take them in the same pass.
  for (size_t i = 0; i < Changed.size(); ++i) {
    TAbstractItem* it = Changed[i];
    it->QueuedForRebuild = false;
    it->RebuildIfChanged();
    ++it->ChangeStamp;
    ++Street.ChangeCount;
    if (Overlays) Overlays->Touch(it);
  }
  Changed.clear();
  Dirty = false;
}

namespace {
// Looking from the end: deleting many items, the last first, finds each at once.
void EraseFromEnd(std::vector<TAbstractItem*>& v, const TAbstractItem* item) {
  auto it = std::find(v.rbegin(), v.rend(), item);
  if (it != v.rend()) v.erase(std::next(it).base());
}
}  // namespace

void TItemList::Unqueue(TAbstractItem* item) {
  if (!item->QueuedForRebuild) return;
  EraseFromEnd(Changed, item);
  item->QueuedForRebuild = false;
}

void TItemList::Detach(TAbstractItem* item) {
  Unqueue(item);
  if (Overlays) Overlays->Remove(item);
  EraseFromEnd(List, item);
}

void TItemList::Delete(TAbstractItem* item) {
  if (!item) return;
  Street.History().BeforeItemDestroyed(item);
  item->ForgetPrimitives();
  Street.ForgetItem(item);
  Detach(item);
  Street.SetModified();
  delete item;
}

TAbstractItem* TItemList::Duplicate(const TAbstractItem* item) {
  TWriteStream w;
  item->SaveToStream(w);
  TAbstractItem* copy = AddNew();
  const int32_t id = copy->Id;
  TReadStream r(w.Bytes().data(), w.Bytes().size(), "copy");
  copy->LoadFromStream(r);
  copy->Id = id;
  if (copy->HasRefAxisSet()) copy->RefAxis().ResolveReferences();
  return copy;
}

void TItemList::Clear() {
  Overlays.reset();
  while (!List.empty()) {
    TAbstractItem* item = List.back();
    Street.ForgetItem(item);
    List.pop_back();
    item->QueuedForRebuild = false;
    delete item;
  }
  Changed.clear();
  MaxId = 0;
  Dirty = false;
}

void TItemList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TItemList.LoadFromStream");
  s.RequireIdent("ITEMLIST", "TItemList.LoadFromStream: ident ITEMLIST not found");
  s.RequireIdent(Kind->Ident, std::string("TItemList.LoadFromStream: ident ") + Kind->Ident + " not found");
  // An item record is at least its "ITEM    " ident, its kind ident and its Id.
  int32_t n = s.ReadCount(20);
  for (int32_t i = 0; i < n; ++i) {
    if ((i & 255) == 255) s.ReportProgress();
    TAbstractItem* item = AddForReading();
    item->LoadFromStream(s);
    if (item->Discard)
      Delete(item);
    else
      MaxId = std::max(MaxId, item->Id);
  }
}

void TItemList::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("ITEMLIST");
  s.WriteIdent(Kind->Ident);
  s.WriteInt32(static_cast<int32_t>(List.size()));
  // Items and their point records lie all over memory: each is asked for a few items ahead, the item
  // itself eight ahead (the common fields and the first of its kind's, eight cache lines: a prefetch
  // beyond the object is harmless), its list of references and its comment four ahead, the records it
  // references two ahead.
  const size_t n = List.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) {
      const auto* item = reinterpret_cast<const char*>(List[i + 8]);
      for (int line = 0; line < 8; ++line) __builtin_prefetch(item + 64 * line);
    }
    if (i + 4 < n) {
      const TAbstractItem* item = List[i + 4];
      __builtin_prefetch(item->Points.Records().data());
      // Texts longer than a few characters lie in heap blocks of their own.
      if (!item->Comment().empty()) __builtin_prefetch(item->Comment().data());
    }
    if (i + 2 < n) {
      const auto& refs = List[i + 2]->Points.Records();
      for (size_t k = 0; k < refs.size() && k < 16; ++k) __builtin_prefetch(refs[k]);
    }
    List[i]->SaveToStream(s);
    if ((i & 255) == 255) s.ReportProgress();
  }
}

}  // namespace ulitsa
