#include "model/PointStructure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include <sys/mman.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "model/FreeIds.h"

namespace ulitsa {

namespace {

void RemoveOneOwner(TPointRecord* r, const TPointList* c) {
  auto& o = r->Owners;
  for (size_t k = o.size(); k-- > 0;)
    if (o[k] == c) {
      o.erase_at(k);
      return;
    }
}

// The first record of an Id-sorted list whose Id is not below id.
std::vector<TPointRecord*>::iterator LowerBoundById(std::vector<TPointRecord*>& points, int32_t id) {
  return std::lower_bound(points.begin(), points.end(), id, [](const TPointRecord* a, int32_t v) { return a->Id < v; });
}

bool Owns(const TPointRecord* r, const TPointList* c) {
  return std::find(r->Owners.begin(), r->Owners.end(), c) != r->Owners.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// A uniform grid over the store's points for nearest-point queries. Built on the first query, kept up to
// date as points are added or moved, dropped when the store is cleared, appended to or read.

struct TPointStructure::TGrid {
  double Cell = 1, OX = 0, OY = 0;
  std::unordered_map<uint64_t, std::vector<TPointRecord*>> Cells;
  int64_t MinCX = 0, MaxCX = -1, MinCY = 0, MaxCY = -1;

  static int64_t Clamp(double v) {
    if (!(v > -1e15)) return -1000000000000000LL;  // NaN lands here too
    if (v > 1e15) return 1000000000000000LL;
    return static_cast<int64_t>(std::floor(v));
  }
  int64_t CX(double x) const { return Clamp((x - OX) / Cell); }
  int64_t CY(double y) const { return Clamp((y - OY) / Cell); }
  static uint64_t Key(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
  }
  void Add(TPointRecord* r) {
    int64_t cx = CX(r->P.X), cy = CY(r->P.Y);
    Cells[Key(cx, cy)].push_back(r);
    if (MaxCX < MinCX) {
      MinCX = MaxCX = cx;
      MinCY = MaxCY = cy;
    } else {
      MinCX = std::min(MinCX, cx);
      MaxCX = std::max(MaxCX, cx);
      MinCY = std::min(MinCY, cy);
      MaxCY = std::max(MaxCY, cy);
    }
  }
  void Remove(TPointRecord* r, const TXYZ& at) {
    auto it = Cells.find(Key(CX(at.X), CY(at.Y)));
    if (it == Cells.end()) return;
    auto& v = it->second;
    auto f = std::find(v.begin(), v.end(), r);
    if (f != v.end()) {
      *f = v.back();
      v.pop_back();
    }
  }
  const std::vector<TPointRecord*>* At(int64_t cx, int64_t cy) const {
    auto it = Cells.find(Key(cx, cy));
    return it == Cells.end() ? nullptr : &it->second;
  }
};

TPointStructure::TChunk TPointStructure::MakeChunk(size_t n) {
  constexpr size_t kHuge = size_t{2} << 20;
  const size_t bytes = n * sizeof(TPointRecord);
  const size_t align = bytes >= kHuge ? kHuge : size_t{64};  // records on cache lines
  void* p = std::aligned_alloc(align, (bytes + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (align == kHuge) madvise(p, (bytes + align - 1) / align * align, MADV_HUGEPAGE);
#endif
  auto* records = static_cast<TPointRecord*>(p);
  std::uninitialized_default_construct_n(records, n);
  return TChunk(records, TChunkDeleter{n});
}

void TPointStructure::TChunkDeleter::operator()(TPointRecord* p) const {
  std::destroy_n(p, Count);
  std::free(p);
}

TPointStructure::TPointStructure() = default;
TPointStructure::~TPointStructure() { Clear(); }

TPointRecord* TPointStructure::Allocate() {
  if (ChunkUsed == ChunkSize) {
    ChunkSize = std::clamp<size_t>(Points.size(), 1024, 1 << 16);
    Chunks.push_back(MakeChunk(ChunkSize));
    ChunkUsed = 0;
  }
  return &Chunks.back()[ChunkUsed++];
}

TPointRecord* TPointStructure::NewPoint(int32_t id) {
  TPointRecord* r = Allocate();
  r->Id = id;
  if (!Points.empty() && id <= Points.back()->Id) Sorted = false;
  LastIdValue = std::max(LastIdValue, id);
  Points.push_back(r);
  BoundsValid = false;
  if (NearGrid) NearGrid->Add(r);
  if (StreetLink) StreetLink->PointAdded(r);
  return r;
}

TPointRecord* TPointStructure::AddPointRecord(const TXYZ& p) {
  const int32_t id = TakeFreeIds(LastIdValue, 1, Points)[0];
  TPointRecord* r = Allocate();
  r->Id = id;
  r->P = p;
  if (!Points.empty() && r->Id <= Points.back()->Id) Sorted = false;
  Points.push_back(r);
  BoundsValid = false;
  if (NearGrid) NearGrid->Add(r);
  if (StreetLink) StreetLink->PointAdded(r);
  return r;
}

TPointRecord* TPointStructure::RestorePoint(int32_t id, const TXYZ& p) {
  TPointRecord* r = Allocate();
  r->Id = id;
  r->P = p;
  if (!Sorted || Points.empty() || id > Points.back()->Id) {
    Points.push_back(r);
  } else {
    auto it = LowerBoundById(Points, id);
    Points.insert(it, r);
  }
  BoundsValid = false;
  if (NearGrid) NearGrid->Add(r);
  return r;
}

void TPointStructure::RemovePoints(const std::vector<TPointRecord*>& records) {
  if (records.empty()) return;
  std::unordered_set<const TPointRecord*> gone(records.begin(), records.end());
  for (const TPointRecord* r : records)
    if (!r->Owners.empty()) throw EUlitsaError("TPointStructure.RemovePoints: the point still has owners");
  DenseCount = 0;
  if (NearGrid)
    for (TPointRecord* r : records) NearGrid->Remove(r, r->P);
  // The records are taken out of the store (their memory stays with the store's chunks). They are mostly
  // the newest ones, at the end: only the part of the store from the first of them on is gone through.
  size_t from = 0;
  if (Sorted) {
    from = Points.size();
    for (const TPointRecord* r : records) {
      auto it = LowerBoundById(Points, r->Id);
      from = std::min(from, static_cast<size_t>(it - Points.begin()));
    }
  }
  Points.erase(std::remove_if(Points.begin() + static_cast<std::ptrdiff_t>(from), Points.end(),
                              [&](const TPointRecord* r) { return gone.count(r) != 0; }),
               Points.end());
  BoundsValid = false;
}

void TPointStructure::SortById() {
  std::stable_sort(Points.begin(), Points.end(),
                   [](const TPointRecord* a, const TPointRecord* b) { return a->Id < b->Id; });
  Sorted = true;
}

TPointRecord* TPointStructure::FindById(int32_t id) {
  const uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(id) - DenseFirst);
  if (k < DenseCount && DenseBase[k].Id == id) return DenseBase + k;
  if (!Sorted) SortById();
  if (Points.empty()) return nullptr;
  // Ids are mostly dense: try the place that the first Id implies before searching.
  const int64_t guess = static_cast<int64_t>(id) - Points.front()->Id;
  if (guess >= 0 && guess < static_cast<int64_t>(Points.size()) && Points[static_cast<size_t>(guess)]->Id == id)
    return Points[static_cast<size_t>(guess)];
  auto it = LowerBoundById(Points, id);
  return it != Points.end() && (*it)->Id == id ? *it : nullptr;
}

TTagSet TPointStructure::OwnerTags(const TPointRecord& r) {
  TTagSet s;
  for (const TPointList* c : r.Owners)
    if (c->Item() && c->Item()->IsActive()) s.Include(c->Item()->KindTag());
  return s;
}

void TPointStructure::DropGrid() { NearGrid.reset(); }

TPointStructure::TGrid& TPointStructure::Grid() {
  if (NearGrid) return *NearGrid;
  NearGrid = std::make_unique<TGrid>();
  TBounds b = GetBounds();
  double w = std::max(b.MaxX - b.MinX, 1.0), h = std::max(b.MaxY - b.MinY, 1.0);
  double n = std::max<double>(static_cast<double>(Points.size()), 1.0);
  double cell = std::sqrt(w * h / n) * 2;  // about four points a cell where the points are even
  if (!std::isfinite(cell)) cell = 1;
  cell = std::clamp(cell, 0.5, 1e5);
  // A street is long and thin: its points fill a small part of their bounding box, so the cells shrink
  // until the occupied ones hold a few points each.
  for (int pass = 0;; ++pass) {
    NearGrid->Cells.clear();
    NearGrid->MinCX = NearGrid->MinCY = 0;
    NearGrid->MaxCX = NearGrid->MaxCY = -1;
    NearGrid->Cell = cell;
    NearGrid->OX = std::isfinite(b.MinX) ? b.MinX : 0;
    NearGrid->OY = std::isfinite(b.MinY) ? b.MinY : 0;
    NearGrid->Cells.reserve(Points.size() / 2 + 1);
    for (TPointRecord* r : Points) NearGrid->Add(r);
    const double perCell = n / static_cast<double>(std::max<size_t>(NearGrid->Cells.size(), 1));
    if (perCell <= 8 || cell <= 0.5 || pass == 6) break;
    cell = std::max(cell / std::min(4.0, std::sqrt(perCell / 2)), 0.5);
  }
  return *NearGrid;
}

void TPointStructure::PointMoved(TPointRecord* r, const TXYZ& old) {
  if (StreetLink) StreetLink->PointMovedFrom(r, old);
  BoundsValid = false;
  if (NearGrid) {
    NearGrid->Remove(r, old);
    NearGrid->Add(r);
  }
}

std::optional<int32_t> TPointStructure::FindNearest(TXYZ& p, const TTagSet& tags) {
  if (Points.empty()) return std::nullopt;
  TGrid& g = Grid();
  const int64_t cx = g.CX(p.X), cy = g.CY(p.Y);
  // Rings of cells around the query's cell; cells beyond the occupied extent are never visited.
  int64_t rStart = std::max({int64_t{0}, g.MinCX - cx, cx - g.MaxCX, g.MinCY - cy, cy - g.MaxCY});
  int64_t rEnd = std::max({cx - g.MinCX, g.MaxCX - cx, cy - g.MinCY, g.MaxCY - cy});
  TPointRecord* best = nullptr;
  double bestD = std::numeric_limits<double>::infinity();
  auto consider = [&](TPointRecord* r) {
    double d = Distance(p, r->P);
    if (d < bestD || (d == bestD && best && r->Id > best->Id)) {
      if (!OwnerTags(*r).Meets(tags)) return;
      best = r;
      bestD = d;
    }
  };
  // Far-flung points stretch the grid over more cells than there are points; past that many cells a plain
  // pass over the points is cheaper.
  const uint64_t budget = 8 * static_cast<uint64_t>(Points.size()) + 1024;
  uint64_t visited = 0;
  auto visit = [&](int64_t x, int64_t y) {
    ++visited;
    if (x < g.MinCX || x > g.MaxCX || y < g.MinCY || y > g.MaxCY) return;
    const auto* cell = g.At(x, y);
    if (!cell) return;
    for (TPointRecord* r : *cell) consider(r);
  };
  for (int64_t r = rStart; r <= rEnd; ++r) {
    if (visited > budget) {
      best = nullptr;
      bestD = std::numeric_limits<double>::infinity();
      for (TPointRecord* rec : Points) consider(rec);
      break;
    }
    // Every point not yet seen lies at least (r - 1) cells away.
    if (best && bestD < static_cast<double>(r - 1) * g.Cell) break;
    if (r == 0) {
      visit(cx, cy);
      continue;
    }
    for (int64_t x = cx - r; x <= cx + r; ++x) {
      visit(x, cy - r);
      visit(x, cy + r);
    }
    for (int64_t y = cy - r + 1; y <= cy + r - 1; ++y) {
      visit(cx - r, y);
      visit(cx + r, y);
    }
  }
  if (!best) return std::nullopt;
  p = best->P;
  return best->Id;
}

void TPointStructure::PointsNear(const TXYZ& p, const TTagSet& tags, double radius, TXYZArray& out) {
  if (Points.empty() || !(radius >= 0)) return;
  TGrid& g = Grid();
  int64_t x0 = std::max(g.CX(p.X - radius), g.MinCX), x1 = std::min(g.CX(p.X + radius), g.MaxCX);
  int64_t y0 = std::max(g.CY(p.Y - radius), g.MinCY), y1 = std::min(g.CY(p.Y + radius), g.MaxCY);
  std::vector<TPointRecord*> found;
  auto take = [&](TPointRecord* r) {
    if (Distance(p, r->P) <= radius && OwnerTags(*r).Meets(tags)) found.push_back(r);
  };
  const double cells = (static_cast<double>(x1 - x0) + 1) * (static_cast<double>(y1 - y0) + 1);
  if (x1 < x0 || y1 < y0) return;
  if (cells > 8.0 * static_cast<double>(Points.size()) + 1024) {
    for (TPointRecord* r : Points) take(r);
  } else {
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        if (const auto* cell = g.At(x, y))
          for (TPointRecord* r : *cell) take(r);
  }
  // Store order, whatever the grid's.
  std::sort(found.begin(), found.end(), [](const TPointRecord* a, const TPointRecord* b) { return a->Id < b->Id; });
  for (TPointRecord* r : found) out.push_back(r->P);
}

TPointStructure::TBounds TPointStructure::GetBounds() {
  if (BoundsValid) return Bounds;
  Bounds = TBounds{};
  if (!Points.empty()) {
    Bounds.MinX = Bounds.MaxX = Points[0]->P.X;
    Bounds.MinY = Bounds.MaxY = Points[0]->P.Y;
    for (const TPointRecord* r : Points) {
      Bounds.MinX = std::min(Bounds.MinX, r->P.X);
      Bounds.MaxX = std::max(Bounds.MaxX, r->P.X);
      Bounds.MinY = std::min(Bounds.MinY, r->P.Y);
      Bounds.MaxY = std::max(Bounds.MaxY, r->P.Y);
    }
  }
  BoundsValid = true;
  return Bounds;
}

void TPointStructure::AppendFrom(TPointStructure& other) {
  if (&other == this) return;
  if (!other.Sorted) other.SortById();
  const std::vector<int32_t> ids = TakeFreeIds(LastIdValue, other.Points.size(), Points);
  for (size_t i = 0; i < other.Points.size(); ++i) {
    TPointRecord* r = other.Points[i];
    r->Id = ids[i];
    if (!Points.empty() && r->Id <= Points.back()->Id) Sorted = false;
    Points.push_back(r);
    if (StreetLink) StreetLink->PointAdded(r);
  }
  for (auto& c : other.Chunks) Chunks.push_back(std::move(c));
  // New records keep coming from a fresh chunk of ours.
  ChunkUsed = ChunkSize = 0;
  other.Chunks.clear();
  other.DenseCount = 0;
  other.Points.clear();
  other.ChunkUsed = other.ChunkSize = 0;
  other.BoundsValid = false;
  other.DropGrid();
  BoundsValid = false;
  DropGrid();
}

void TPointStructure::Renumber(int32_t first) {
  DenseCount = 0;
  if (!Sorted) SortById();
  for (size_t i = 0; i < Points.size(); ++i) Points[i]->Id = first + static_cast<int32_t>(i);
  if (!Points.empty()) LastIdValue = std::max(LastIdValue, Points.back()->Id);
}

void TPointStructure::Clear() {
  DropGrid();
  Points.clear();
  Chunks.clear();
  ChunkUsed = ChunkSize = 0;
  DenseBase = nullptr;
  DenseCount = 0;
  LastIdValue = 0;
  BoundsValid = false;
  Sorted = true;
}

void TPointStructure::SetStreet(IStreetLink* street) {
  if (StreetLink) throw EUlitsaError("TPointStructure : SetStreet - Street<>nil");
  StreetLink = street;
}

TPointStructure::TMergeResult TPointStructure::MergeEqualPoints(double tolerance) {
  TMergeResult result;
  if (!(tolerance > 0)) return result;
  std::vector<TPointRecord*> list;
  list.reserve(Points.size());
  for (TPointRecord* r : Points)
    if (!r->Owners.empty()) list.push_back(r);
  std::stable_sort(list.begin(), list.end(),
                   [](const TPointRecord* a, const TPointRecord* b) { return a->P.X < b->P.X; });
  // Cells of the tolerance's size: only the 3x3 cells around a base can hold its partners, so the work
  // stays O(n log n) whatever the layout (a street running exactly north has every X nearly equal).
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
  cells.reserve(list.size());
  auto cellOf = [&](const TXYZ& p) { return std::pair{TGrid::Clamp(p.X / tolerance), TGrid::Clamp(p.Y / tolerance)}; };
  for (uint32_t i = 0; i < list.size(); ++i) {
    auto [cx, cy] = cellOf(list[i]->P);
    cells[TGrid::Key(cx, cy)].push_back(i);  // ascending sweep order inside each cell
  }
  std::unordered_set<TPointList*> seen;
  auto noteChanged = [&](TPointList* c) {
    if (seen.insert(c).second) result.Changed.push_back(c);
  };
  std::vector<uint32_t> partners;
  for (uint32_t bi = 0; bi < list.size(); ++bi) {
    TPointRecord* b = list[bi];
    if (b->Owners.empty()) continue;  // merged away: never a target
    partners.clear();
    auto [cx, cy] = cellOf(b->P);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(TGrid::Key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (uint32_t pi : it->second)
          if (pi > bi && !list[pi]->Owners.empty() && Distance(b->P, list[pi]->P) <= tolerance) partners.push_back(pi);
      }
    std::sort(partners.begin(), partners.end());
    for (uint32_t pi : partners) {
      TPointRecord* p = list[pi];
      for (size_t k = p->Owners.size(); k-- > 0;) {
        TPointList* c = p->Owners[k];
        int pos = c->IndexOf(p);
        if (pos < 0) continue;
        noteChanged(c);
        if (!Owns(b, c))
          c->ReplaceRecord(pos, b);
        else
          c->DeletePoint(pos);
      }
      p->Owners.clear();
      ++result.Merges;
    }
  }
  // A contour that lost a point between two references of one record must not hold it twice in a row.
  for (TPointList* c : result.Changed) {
    for (int i = c->Count() - 1; i > 0; --i)
      if (c->Record(i) == c->Record(i - 1)) c->DeletePoint(i);
    c->MarkChanged(true);
  }
  if (result.Merges > 0) {
    DropBounds();
    if (StreetLink) StreetLink->SetModified();
  }
  return result;
}

void TPointStructure::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TPointStructure.LoadFromStream");
  s.RequireIdent("PNTSTRCT", "TPointStructure.LoadFromStream: Ident<>PNTSTRCT");
  int32_t n = s.ReadCount(28);
  Points.reserve(Points.size() + static_cast<size_t>(n));
  DropGrid();
  // One chunk for exactly the records of the file; later records come from chunks of their own.
  DenseCount = 0;
  if (n > 0) {
    Chunks.push_back(MakeChunk(static_cast<size_t>(n)));
    ChunkUsed = ChunkSize = static_cast<size_t>(n);
  }
  TPointRecord* const block = n > 0 ? Chunks.back().get() : nullptr;
  bool ascending = true;
  int32_t prev = Points.empty() ? std::numeric_limits<int32_t>::min() : Points.back()->Id;
  // The records are read straight from the stream's bytes (the count was checked against what is left):
  // Id, X, Y and Z, 28 bytes a record, little-endian as the machine.
  const size_t start = s.Position();
  const uint8_t* bytes = s.Data() + start;
  for (int32_t i = 0; i < n; ++i, bytes += 28) {
    int32_t id;
    double x, y;
    std::memcpy(&id, bytes, 4);
    std::memcpy(&x, bytes + 4, 8);
    std::memcpy(&y, bytes + 12, 8);  // Z: plans are flat
    if (!std::isfinite(x) || !std::isfinite(y)) {
      s.Seek(start + static_cast<size_t>(i) * 28 + 28);
      s.Fail("point " + std::to_string(id) + " has no finite coordinates");
    }
    TPointRecord* r = block + i;
    r->Id = id;
    r->P = TXYZ{x, y, 0};
    Points.push_back(r);
    if (id <= prev) ascending = false;
    prev = id;
    LastIdValue = std::max(LastIdValue, id);
  }
  s.Seek(start + static_cast<size_t>(n) * 28);
  BoundsValid = false;
  if (n > 0) {
    DenseBase = block;
    DenseFirst = block[0].Id;
    DenseCount = static_cast<uint64_t>(n);
  }
  if (!ascending) {
    SortById();
    for (size_t i = 1; i < Points.size(); ++i)
      if (Points[i]->Id == Points[i - 1]->Id) s.Fail("duplicate point Id " + std::to_string(Points[i]->Id));
  }
}

void TPointStructure::SaveToStream(TWriteStream& s) const {
  std::vector<TPointRecord*> sorted;
  const std::vector<TPointRecord*>* pts = &Points;
  if (!Sorted) {
    sorted = Points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TPointRecord* a, const TPointRecord* b) { return a->Id < b->Id; });
    pts = &sorted;
  }
  s.WriteIdent("PNTSTRCT");
  s.WriteInt32(static_cast<int32_t>(pts->size()));
  // The records go in one run, 28 bytes each (Id, X, Y, Z, little-endian as the machine).
  uint8_t* out = s.Extend(pts->size() * 28);
  const size_t n = pts->size();
  for (size_t i = 0; i < n; ++i, out += 28) {
    if (i + 8 < n) __builtin_prefetch((*pts)[i + 8]);
    const TPointRecord* r = (*pts)[i];
    std::memcpy(out, &r->Id, 4);
    std::memcpy(out + 4, &r->P.X, 8);
    std::memcpy(out + 12, &r->P.Y, 8);
    std::memcpy(out + 20, &r->P.Z, 8);
  }
}

// ---------------------------------------------------------------------------------------------------------

TPointList::TPointList(IContourOwner* item, TPointStructure* store) : Owner(item), PointStore(store) {}

TPointList::~TPointList() { Detach(); }

void TPointList::Detach() {
  const bool quiet = PointStore && PointStore->TearingDown;
  // The owner is being destroyed: a point that this contour holds twice must not call back into it.
  Owner = nullptr;
  if (quiet) {
    // The whole street goes: the records lose their owners with the store.
    Refs.clear();
  }
  ReleaseRefs();
  Polyline.clear();
  VertexStart.clear();
  Chainage.clear();
  Normals.clear();
  Snapshot.clear();
  PolylineValid = false;
}

void TPointList::Clear() {
  while (!Refs.empty()) DeletePoint(Count() - 1);
}

void TPointList::ReleaseRefs() {
  // From the end, so that every shared neighbour is told (without calling back into this contour's owner,
  // which may be half destroyed).
  while (!Refs.empty()) {
    TPointRecord* r = Refs.back();
    Refs.pop_back();
    RemoveOneOwner(r, this);
    InvalidateOwnersOf(r);
  }
}

void TPointList::AssignRecords(const std::vector<TPointRecord*>& records) {
  ReleaseRefs();
  Refs = records;
  for (TPointRecord* r : Refs) r->Owners.push_back(this);
  if (SelectedIndex >= Count()) SelectedIndex = Count() - 1;
  MarkChanged(true);
}

int TPointList::IndexOfId(int32_t id) const {
  for (size_t i = 0; i < Refs.size(); ++i)
    if (Refs[i]->Id == id) return static_cast<int>(i);
  return -1;
}

int TPointList::IndexOf(const TPointRecord* r) const {
  auto it = std::find(Refs.begin(), Refs.end(), r);
  return it == Refs.end() ? -1 : static_cast<int>(it - Refs.begin());
}

// Every contour that references r is told that its geometry changed.
void TPointList::InvalidateOwnersOf(const TPointRecord* r) {
  for (TPointList* c : r->Owners) {
    c->Changed = true;
    c->PolylineValid = false;
    if (c->Owner) c->Owner->MarkKindDirty();
    if (c != this && c->Owner && c->Owner->KindTag() == kCurveTag) c->InvalidateCurveFollowers();
  }
}

// Edges that follow a curve depend on curve points they do not share, so a change of the curve reaches
// every contour that touches it.
void TPointList::InvalidateCurveFollowers() {
  for (TPointRecord* r : Refs)
    for (TPointList* c : r->Owners)
      if (c != this) {
        c->Changed = true;
        c->PolylineValid = false;
        if (c->Owner) c->Owner->MarkKindDirty();
      }
}

void TPointList::MarkSelf(bool notify) {
  Changed = true;
  PolylineValid = false;
  if (Owner) {
    if (notify) Owner->ContourChanged();
    Owner->MarkStreetModified();
    Owner->MarkKindDirty();
    if (Owner->KindTag() == kCurveTag) InvalidateCurveFollowers();
  }
}

void TPointList::PointChanged(int i) {
  if (i >= 0 && i < Count()) InvalidateOwnersOf(Refs[static_cast<size_t>(i)]);
  MarkSelf(true);
}

void TPointList::MarkChanged(bool flag) {
  if (!flag) {
    Changed = false;
    return;
  }
  // Even when already marked: a contour can be Changed with a polyline built since (picking, reports).
  for (TPointRecord* r : Refs) InvalidateOwnersOf(r);
  MarkSelf(true);
}

void TPointList::SetPoint(int i, const TXYZ& p) {
  TPointRecord* r = Refs[static_cast<size_t>(i)];
  TXYZ old = r->P;
  r->P = p;
  if (PointStore) PointStore->PointMoved(r, old);
  PointChanged(i);
}

// A point exactly equal to its neighbour at the insertion place is refused: the one before, and the one
// that will follow it (point 0 when appending to a closed contour; none at the start of an open one).
bool TPointList::EqualsNeighbourAt(int i, const TXYZ& p) const {
  const bool closed = Owner && Owner->IsClosed();
  const TPointRecord* following = nullptr;
  if (i < Count())
    following = Refs[static_cast<size_t>(i)];
  else if (closed && !Refs.empty())
    following = Refs[0];
  if (i == 0 && !closed) following = nullptr;
  return (i > 0 && SameXYZ(p, Refs[static_cast<size_t>(i - 1)]->P)) || (following && SameXYZ(p, following->P));
}

bool TPointList::InsertPoint(int i, TPointRecord* r) {
  if (!r || i < 0 || i > Count() || EqualsNeighbourAt(i, r->P)) return false;
  BeforeChange();
  r->Owners.push_back(this);
  Refs.insert(Refs.begin() + i, r);
  PointChanged(i);
  return true;
}

bool TPointList::InsertPointById(int i, int32_t id) {
  return PointStore ? InsertPoint(i, PointStore->FindById(id)) : false;
}

bool TPointList::InsertNewPoint(int i, const TXYZ& p) {
  // Tested before the record is made, so that a refused point leaves no orphan in the store.
  if (!PointStore || i < 0 || i > Count() || EqualsNeighbourAt(i, p)) return false;
  return InsertPoint(i, PointStore->AddPointRecord(p));
}

void TPointList::DeletePoint(int i) {
  if (i < 0 || i >= Count()) return;
  BeforeChange();
  TPointRecord* r = Refs[static_cast<size_t>(i)];
  RemoveOneOwner(r, this);
  Refs.erase(Refs.begin() + i);
  // Taking out the point between two references of one record would leave it twice in a row.
  const bool closed = Owner && Owner->IsClosed();
  if (Count() > 1) {
    size_t at = static_cast<size_t>(i);
    if (at < Refs.size() && at > 0 && Refs[at] == Refs[at - 1]) {
      RemoveOneOwner(Refs[at], this);
      Refs.erase(Refs.begin() + i);
    } else if (closed && (at == 0 || at == Refs.size()) && Refs.front() == Refs.back()) {
      RemoveOneOwner(Refs.back(), this);
      Refs.pop_back();
    }
  }
  for (TPointList* c : std::vector<TPointList*>(r->Owners.begin(), r->Owners.end())) {
    int pos = c->IndexOf(r);
    if (pos >= 0) c->PointChanged(pos);
  }
  if (SelectedIndex >= Count()) SelectedIndex = Count() - 1;
  MarkSelf(true);
}

void TPointList::ReplaceRecord(int i, TPointRecord* r) {
  if (!r || i < 0 || i >= Count()) return;
  TPointRecord* old = Refs[static_cast<size_t>(i)];
  if (old == r) return;
  BeforeChange();
  RemoveOneOwner(old, this);
  r->Owners.push_back(this);
  Refs[static_cast<size_t>(i)] = r;
  InvalidateOwnersOf(old);
  PointChanged(i);
}

TXYZArray TPointList::GetPoints() const {
  TXYZArray a;
  a.reserve(Refs.size());
  for (const TPointRecord* r : Refs) a.push_back(r->P);
  return a;
}

void TPointList::Reverse() {
  BeforeChange();
  std::reverse(Refs.begin(), Refs.end());
  if (SelectedIndex >= 0) SelectedIndex = Count() - SelectedIndex - 1;
  PolylineValid = false;
  MarkChanged(true);
}

void TPointList::LoadFromStream(TReadStream& s) {
  if (!s.PeekIdent("PNTLIST ")) return;
  TReadStream::TScope scope(s, "TPointList.LoadFromStream");
  if (s.PeekIdent("PNTLSTSP")) Spline = s.ReadBool();
  int32_t n = s.ReadCount(4);
  Refs.reserve(Refs.size() + static_cast<size_t>(n));
  // Appended as InsertPointById would (unknown Ids skipped, a point equal to its neighbour refused), and
  // the contour is marked changed once at the end instead of after every point. The Ids are read in runs
  // whose records are fetched together.
  const bool closed = Owner && Owner->IsClosed();
  constexpr int32_t kRun = 16;
  int32_t ids[kRun];
  for (int32_t from = 0; from < n; from += kRun) {
    const int32_t m = std::min(kRun, n - from);
    s.ReadBytes(ids, static_cast<size_t>(m) * 4);  // little-endian as the machine
    if (PointStore)
      for (int32_t k = 0; k < m; ++k) PointStore->PrefetchId(ids[k]);
    if (!PointStore) continue;
    for (int32_t k = 0; k < m; ++k) {
      TPointRecord* r = PointStore->FindById(ids[k]);
      if (!r) continue;
      // EqualsNeighbourAt(Count(), r->P): the last point, and the first when the contour is closed.
      if (!Refs.empty() && (SameXYZ(r->P, Refs.back()->P) || (closed && SameXYZ(r->P, Refs.front()->P)))) continue;
      r->Owners.push_back(this);
      Refs.push_back(r);
    }
  }
  // Points closer than a millimetre to their predecessor are dropped.
  for (int j = Count() - 2; j >= 0; --j)
    if (Distance(Refs[static_cast<size_t>(j)]->P, Refs[static_cast<size_t>(j + 1)]->P) < 0.001) DeletePoint(j + 1);
  if (Refs.empty()) return;
  if (PointStore && PointStore->HoldBackPropagation) {
    // The street marks the neighbours when it is whole.
    Changed = true;
    InvalidatePolyline();
    if (Owner) {
      Owner->ContourChanged();
      Owner->MarkKindDirty();
    }
    return;
  }
  MarkChanged(true);
}

void TPointList::SaveToStream(TWriteStream& s) const {
  if (Refs.empty()) return;
  s.WriteIdent("PNTLIST ");
  s.WriteIdent("PNTLSTSP");
  s.WriteBool(Spline);
  s.WriteInt32(static_cast<int32_t>(Refs.size()));
  uint8_t* out = s.Extend(Refs.size() * 4);
  for (const TPointRecord* r : Refs) {
    std::memcpy(out, &r->Id, 4);
    out += 4;
  }
}

}  // namespace ulitsa
