/*
 * Keeps an ordered list of pointers to items, either growing or with a fixed number of slots, and
 * registers every such set in its street's list or, without a street, in a program-wide one. Once
 * a set passes 16 places, a count per item backs the membership test, so changes to the member
 * list have to be matched in the counts. References are saved as kind ident and Id; reading only
 * collects them, and a later resolving step turns them into pointers once the items exist. The
 * self-contained block carries points and items together and is read into a scratch street, which
 * is then merged into the target.
 */
#include "model/ConnectedItems.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "model/StreetStructure.h"

namespace ulitsa {

namespace {
// Marks a set that stands in no list, so that a second Unregister does nothing.
constexpr size_t kNoSlot = static_cast<size_t>(-1);

// Never destroyed: sets held by objects of static duration leave it at the program's end.
std::vector<TConnectedItems*>& UnboundList() {
  static auto* list = new std::vector<TConnectedItems*>;
  return *list;
}
}  // namespace

const std::vector<TConnectedItems*>& TConnectedItems::Unbound() { return UnboundList(); }

TConnectedItems::TConnectedItems(TStreetStructure* street) : StreetRef(street), IsFixed(false) { Register(); }

// A negative capacity gives a fixed set with no slots.
TConnectedItems::TConnectedItems(TStreetStructure* street, int capacity)
    : StreetRef(street), IsFixed(true), Members(static_cast<size_t>(std::max(capacity, 0)), nullptr) {
  Register();
}

TConnectedItems::~TConnectedItems() { Unregister(); }

// Sets live in a list with their own position in it, so that joining and leaving cost nothing even when a
// street holds a set for every item.
void TConnectedItems::Register() {
  auto& list = StreetRef ? StreetRef->Sets : UnboundList();
  SlotInList = list.size();
  list.push_back(this);
}

void TConnectedItems::Unregister() {
  if (SlotInList == kNoSlot) return;
  auto& list = StreetRef ? StreetRef->Sets : UnboundList();
  if (SlotInList < list.size() && list[SlotInList] == this) {
    // The last set fills the gap, so it has to learn its new position: when slot 1 of 4 leaves,
    // the set from slot 3 moves to 1. If this set is itself the last, it is written over itself
    // and popped.
    list[SlotInList] = list.back();
    list[SlotInList]->SlotInList = SlotInList;
    list.pop_back();
  }
  SlotInList = kNoSlot;
}

void TConnectedItems::Rebind(TStreetStructure* street) {
  // Has to come before StreetRef changes, because Unregister uses StreetRef to find the list the
  // set stands in.
  Unregister();
  StreetRef = street;
  Register();
  for (TAbstractItem* it : Members)
    if (it && StreetRef) it->Referenced = true;
}

// Gives the first place of an item held several times. Unlike Contains, it accepts nil and then
// finds the first empty slot.
int TConnectedItems::IndexOf(const TAbstractItem* item) const {
  auto it = std::find(Members.begin(), Members.end(), item);
  return it == Members.end() ? -1 : static_cast<int>(it - Members.begin());
}

std::vector<TAbstractItem*> TConnectedItems::Present() const {
  std::vector<TAbstractItem*> out;
  out.reserve(Members.size());
  for (TAbstractItem* it : Members)
    if (it) out.push_back(it);
  return out;
}

bool TConnectedItems::Contains(const TAbstractItem* item) const {
  if (!item) return false;
  if (Counts) return Counts->contains(item);
  return std::find(Members.begin(), Members.end(), item) != Members.end();
}

// Call it after Members has changed: when the 17th place is filled, the counts are made from
// Members, which must already include the new item. Once made, the counts stay even if the set
// shrinks below the limit again.
void TConnectedItems::Gained(const TAbstractItem* item) {
  if (Counts) {
    if (item) ++(*Counts)[item];
  } else if (Members.size() > kCountedFrom) {
    Counts = std::make_unique<std::unordered_map<const TAbstractItem*, int>>();
    for (const TAbstractItem* m : Members)
      if (m) ++(*Counts)[m];
  }
}

// An entry is erased when its count reaches 0, because Contains asks only whether the entry
// exists.
void TConnectedItems::Lost(const TAbstractItem* item) {
  if (!Counts || !item) return;
  auto it = Counts->find(item);
  if (it != Counts->end() && --it->second <= 0) Counts->erase(it);
}

// An index out of range is ignored. Unlike AddItem, this lets the same item stand in several
// places, which is why the counts hold numbers and not just presence.
void TConnectedItems::Put(int i, TAbstractItem* item) {
  if (i < 0 || i >= Count()) return;
  Lost(Members[static_cast<size_t>(i)]);
  Members[static_cast<size_t>(i)] = item;
  Gained(item);
  if (StreetRef && item) item->Referenced = true;
}

// Growing adds nil places, which are not counted; shrinking first takes the dropped places out of
// the counts. Fixed sets and negative sizes are left as they are.
void TConnectedItems::SetCount(int n) {
  if (IsFixed || n < 0) return;
  for (size_t i = static_cast<size_t>(n); i < Members.size(); ++i) Lost(Members[i]);
  Members.resize(static_cast<size_t>(n), nullptr);
}

// A fixed set raises the error even for nil or an item it already holds; otherwise both are
// silently ignored.
void TConnectedItems::AddItem(TAbstractItem* item) {
  if (IsFixed) throw EUlitsaError("TConnctedItems.AddItem: Fixed length");
  if (!item || Contains(item)) return;
  Members.push_back(item);
  Gained(item);
  if (StreetRef) item->Referenced = true;
}

void TConnectedItems::RemoveItem(const TAbstractItem* item) {
  if (!Contains(item)) return;
  if (IsFixed) {
    // The slots of a fixed set keep their positions, so each place of the item becomes nil and the
    // length stays.
    std::replace(Members.begin(), Members.end(), const_cast<TAbstractItem*>(item),
                 static_cast<TAbstractItem*>(nullptr));
  } else if (Counts) {
    // Each place of the item, looking from the end: deleting a selection last item first finds each at
    // once.
    for (int n = Counts->at(item); n > 0; --n) {
      const auto at = std::find(Members.rbegin(), Members.rend(), item);
      // The base of a reverse iterator lies one past its element, so stepping on once first gives
      // the element itself. In [A, B, A], removing A erases index 2, then index 0.
      Members.erase(std::next(at).base());
    }
  } else {
    std::erase(Members, item);
  }
  if (Counts) Counts->erase(item);
}

// The predicate is asked about each member twice, once for the counts and once for the removal, so
// it must answer the same both times and must not change the set.
void TConnectedItems::RemoveWhere(const std::function<bool(const TAbstractItem*)>& leaves) {
  auto gone = [&](TAbstractItem* m) { return m && leaves(m); };
  for (TAbstractItem* m : Members)
    if (gone(m)) Lost(m);
  if (IsFixed)
    std::replace_if(Members.begin(), Members.end(), gone, nullptr);
  else
    std::erase_if(Members, gone);
}

// Gives up one place only; other places of the same item remain. In a growing set the later
// members move down by one.
void TConnectedItems::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  Lost(Members[static_cast<size_t>(i)]);
  if (IsFixed)
    Members[static_cast<size_t>(i)] = nullptr;
  else
    Members.erase(Members.begin() + i);
}

// The new index is the place in the finished list: moving A to 2 in [A, B, C] gives [B, C, A].
// Only the first place of the item moves, and the counts stay right because the membership does
// not change.
void TConnectedItems::MoveItem(const TAbstractItem* item, int newIndex) {
  int i = IndexOf(item);
  if (i < 0 || newIndex < 0 || newIndex >= Count() || i == newIndex) return;
  TAbstractItem* m = Members[static_cast<size_t>(i)];
  Members.erase(Members.begin() + i);
  Members.insert(Members.begin() + newIndex, m);
}

// References read but not yet resolved are dropped too, so a later ResolveReferences cannot bring
// members back.
void TConnectedItems::Clear() {
  Pending.clear();
  Counts.reset();
  if (IsFixed)
    std::fill(Members.begin(), Members.end(), nullptr);
  else
    Members.clear();
}

void TConnectedItems::FreeMembers() {
  while (!Members.empty()) {
    TAbstractItem* it = Members.back();
    // The item leaves the set before it is deleted, and the loop looks at the back afresh each
    // time, so no pointer or index is carried across the deletion.
    Members.pop_back();
    Lost(it);
    if (it) it->Street().ItemList(it->KindTag()).Delete(it);
  }
}

int TConnectedItems::TagCount(const TTagSet& tags) const {
  int n = 0;
  for (const TAbstractItem* it : Members)
    if (it && tags.Has(it->KindTag())) ++n;
  return n;
}

// Records are told apart by address, so two outlines of 4 points that share 2 of them give 6
// records, not 8.
std::vector<TPointRecord*> TConnectedItems::CollectPoints() const {
  std::vector<TPointRecord*> out;
  std::unordered_set<const TPointRecord*> seen;
  for (const TAbstractItem* it : Members)
    if (it)
      for (TPointRecord* r : it->Points.Records())
        if (seen.insert(r).second) out.push_back(r);
  return out;
}

void TConnectedItems::MoveBy(const TXYZ& v) {
  for (TPointRecord* r : CollectPoints()) {
    TXYZ old = r->P;
    r->P = r->P + v;
    for (TPointList* c : r->Owners)
      if (c->Store()) {
        // The store hears of each moved record once, with its old position, through the first
        // owning contour that has a store.
        c->Store()->PointMoved(r, old);
        break;
      }
  }
  for (TAbstractItem* it : Members)
    if (it) {
      it->Points.MarkChanged(true);
      it->MarkKindDirty();
      it->Street().PointStore.DropBounds();
    }
}

// ---- the "CONNECTD" block ----

void TConnectedItems::LoadFromStream(TReadStream& s) {
  Pending.clear();
  // The block is optional: without it the members stay as they were and nothing is pending.
  if (!s.PeekIdent("CONNECTD")) return;
  TReadStream::TScope scope(s, "TConnectedItems.LoadFromStream");
  int32_t n = s.ReadCount(12);
  if (IsFixed) {
    if (Count() < n) throw EUlitsaError("TConnectedItems.LoadFromStream: Fixed, but Size>Capacity");
  } else {
    // The nil places hold the order: pending reference i is later put into place i.
    Members.assign(static_cast<size_t>(n), nullptr);
    Counts.reset();
  }
  Pending.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TPendingRef r;
    r.Ident = s.ReadIdent();
    r.Id = s.ReadInt32();
    Pending.push_back(std::move(r));
  }
}

void TConnectedItems::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("CONNECTD");
  s.WriteInt32(Count());
  for (const TAbstractItem* it : Members) {
    if (it) {
      s.WriteIdent(it->KindIdent());
      s.WriteInt32(it->Id);
    } else {
      // Empty places are written as well, so that the count and the position of every other member
      // match on reading.
      s.WriteIdent("EMPTYCLS");
      s.WriteInt32(-1);
    }
  }
}

void TConnectedItems::ResolveReferences() {
  if (Pending.empty() || !StreetRef) return;
  ResolveIn(*StreetRef, false);
}

void TConnectedItems::ResolveIn(TStreetStructure& street, bool keepUnresolved) {
  for (size_t i = 0; i < Pending.size() && i < Members.size(); ++i) {
    // A reference already settled among the copies of a block must not be looked up again in a
    // later street, where another item could have the same kind and Id.
    if (Pending[i].Settled) continue;
    TAbstractItem* item = nullptr;
    if (auto tag = FindTagByIdent(Pending[i].Ident)) item = street.ItemList(*tag).FindById(Pending[i].Id);
    if (item || !keepUnresolved) {
      // Without keepUnresolved, a reference that finds nothing puts nil in its place.
      Put(static_cast<int>(i), item);
      Pending[i].Settled = true;
    }
  }
  if (!keepUnresolved) Pending.clear();
}

// ---- the self-contained block ----

void TConnectedItems::SaveIndependent(TWriteStream& s) const {
  std::vector<TPointRecord*> pts = CollectPoints();
  s.WriteIdent("ITMSINDP");
  s.WriteIdent("PNTCOORD");
  s.WriteInt32(static_cast<int32_t>(pts.size()));
  for (const TPointRecord* r : pts) {
    s.WriteFloat(NarrowToFloat(r->P.X));
    s.WriteFloat(NarrowToFloat(r->P.Y));
    s.WriteFloat(NarrowToFloat(r->P.Z));
    s.WriteInt32(r->Id);
  }
  // Nil places are left out here, so the count written equals the number of item records that
  // follow.
  const std::vector<TAbstractItem*> items = Present();
  s.WriteIdent("ITEMS   ");
  s.WriteInt32(static_cast<int32_t>(items.size()));
  for (const TAbstractItem* it : items) it->SaveToStream(s);
  // The exact coordinates, so that copying never moves a point.
  s.WriteIdent("PNTCRD64");
  s.WriteInt32(static_cast<int32_t>(pts.size()));
  for (const TPointRecord* r : pts) {
    s.WriteDouble(r->P.X);
    s.WriteDouble(r->P.Y);
    s.WriteDouble(r->P.Z);
    s.WriteInt32(r->Id);
  }
}

namespace {

// Block points are kept outside any street, because the same list may have to fill two scratch
// streets in turn.
struct TBlockPoint {
  TXYZ P;
  int32_t Id;
};

// Reads the items of the block into a street whose store holds the block's points.
void ReadBlockItems(TReadStream& s, TStreetStructure& temp, const std::vector<TBlockPoint>& points,
                    std::vector<TAbstractItem*>& out) {
  for (const TBlockPoint& p : points) {
    TPointRecord* r = temp.PointStore.NewPoint(p.Id);
    r->P = p.P;
  }
  temp.PointStore.SetUnsorted();
  s.RequireIdent("ITEMS   ", "TConnectedItems.LoadIndependent: Ident<>ITEMS   ");
  int32_t m = s.ReadCount(20);
  for (int32_t i = 0; i < m; ++i) {
    // TagFromStream puts the position back, so the item then reads its record from the beginning.
    int tag = TagFromStream(s);
    TItemList& list = temp.ItemList(tag);
    TAbstractItem* item = list.AddForReading();
    item->LoadFromStream(s);
    if (item->Discard)
      list.Delete(item);
    else {
      list.MaxId = std::max(list.MaxId, item->Id);
      out.push_back(item);
    }
  }
}

}  // namespace

// All reading goes into the scratch street and the target receives the items only in the last
// step, so an error while reading the block adds nothing to it.
void TConnectedItems::LoadIndependent(TReadStream& s, TStreetStructure& target) {
  TReadStream::TScope scope(s, "TConnectedItems.LoadIndependent");
  s.RequireIdent("ITMSINDP", "TConnectedItems.LoadIndependent: Ident<>ITMSINDP");
  s.RequireIdent("PNTCOORD", "TConnectedItems.LoadIndependent: Ident<>PNTCOORD");
  int32_t p = s.ReadCount(16);
  std::vector<TBlockPoint> points(static_cast<size_t>(p));
  for (auto& pt : points) {
    float x = s.ReadFloat(), y = s.ReadFloat();
    // The height is read only to move past it; block points come in at Z 0.
    s.ReadFloat();
    pt.P = TXYZ{x, y, 0};
    pt.Id = s.ReadInt32();
    if (!std::isfinite(x) || !std::isfinite(y)) s.Fail("point " + std::to_string(pt.Id) + " has no finite coordinates");
  }
  const size_t itemsAt = s.Position();
  // The block's lines find their types in the default table the target street would take.
  auto temp = std::make_unique<TStreetStructure>(nullptr, target.DefaultMarkingSource());
  std::vector<TAbstractItem*> items;
  ReadBlockItems(s, *temp, points, items);
  if (s.PeekIdent("PNTCRD64")) {
    // Read again on the exact coordinates: 32-bit positions may have made distinct points equal.
    int32_t n = s.ReadCount(28);
    std::unordered_map<int32_t, TXYZ> exact;
    for (int32_t i = 0; i < n; ++i) {
      double x = s.ReadDouble(), y = s.ReadDouble();
      s.ReadDouble();
      int32_t id = s.ReadInt32();
      if (!std::isfinite(x) || !std::isfinite(y)) s.Fail("point " + std::to_string(id) + " has no finite coordinates");
      exact[id] = TXYZ{x, y, 0};
    }
    const size_t end = s.Position();
    // A point whose Id is not in the exact table keeps its 32-bit coordinates.
    for (auto& pt : points)
      if (auto it = exact.find(pt.Id); it != exact.end()) pt.P = it->second;
    temp = std::make_unique<TStreetStructure>(nullptr, target.DefaultMarkingSource());
    // These pointers belong to the scratch street just replaced, so they must go before the second
    // reading fills the list.
    items.clear();
    s.Seek(itemsAt);
    ReadBlockItems(s, *temp, points, items);
    // The second reading stops in front of the exact table; this moves the stream behind it, to
    // the end of the block.
    s.Seek(end);
  }
  // References among the block's own items go to the copies; others are looked up in the target.
  for (TConnectedItems* set : std::vector<TConnectedItems*>(temp->Sets)) set->ResolveIn(*temp, true);
  // The items are finished as a street's are when it is read (a sign of two points takes its third), so
  // that the street they go into writes what it reads back.
  for (TAbstractItem* it : items) it->AfterStreetLoaded();
  for (TAbstractItem* it : items) {
    // AddItem would raise an error on a fixed set; its items still go into the target but do not
    // become members.
    if (IsFixed) break;
    AddItem(it);
  }
  target.AppendStreet(*temp);
}

}  // namespace ulitsa
