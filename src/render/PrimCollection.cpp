/*
 * Adding a primitive writes a pooled record and a culling entry in All_, and files the entry's
 * position under a grid cell. Draw runs the rest in a fixed order: Purge once enough records are
 * deleted, Recull to refresh Visible_, FillBuffer to turn the visible records into Buffer_ and
 * Points_, then the draw calls. Cells hold positions in All_ while Visible_ and Recent_ hold
 * record pointers, so removing records goes through Purge, which repairs them all together.
 * BufferValid_ ties the steps: whatever changes the visible records clears it, and the next Draw
 * that has something visible refills.
 */
#include "render/PrimCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "geom/LineSimplify.h"

namespace ulitsa {

// Adds no field of its own: the vertices start right behind this header, in the same pool slot.
struct TDxPrimCollection::TRecord : TPrimRecord {};

namespace {

bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// The casts through uint32_t keep a negative iy from spreading its sign bits over ix: (1, -1)
// gives 0x00000001FFFFFFFF.
uint64_t CellKey(int32_t ix, int32_t iy) {
  return static_cast<uint64_t>(static_cast<uint32_t>(ix)) << 32 | static_cast<uint32_t>(iy);
}

// floor rather than truncation, so an offset of -10 with size 64 falls in cell -1 and not in 0
// with its positive neighbours. The clamp comes before the cast because converting a double
// outside the int32_t range is undefined.
int32_t CellCoord(double offset, double size) {
  return static_cast<int32_t>(std::clamp(std::floor(offset / size), -2.0e9, 2.0e9));
}

}  // namespace

// Records of one size carved from blocks; freed records are reused first. Blocks go with the pool.
class TDxPrimCollection::TPool {
 public:
  // The slot size is rounded up to a multiple of the pointer alignment, so consecutive slots in a
  // block stay aligned and a free one can hold the link to the next; with 8-byte pointers, 90
  // becomes 96.
  explicit TPool(size_t recordSize) : Size((recordSize + alignof(void*) - 1) / alignof(void*) * alignof(void*)) {}
  TRecord* New() {
    void* p;
    if (FreeList) {
      p = FreeList;
      FreeList = *static_cast<void**>(FreeList);
    } else {
      // Used counts slots of the last block, so a new block is started when that one is full and
      // the count begins again.
      if (Blocks.empty() || Used == kPerBlock) {
        Blocks.emplace_back(new std::byte[Size * kPerBlock]);
        Used = 0;
      }
      p = Blocks.back().get() + Size * Used++;
    }
    // A reused slot still holds old bytes; the value initialisation resets owner, mask and the
    // deleted flag. The vertices behind the header are left for the caller to fill.
    return new (p) TRecord{};
  }
  // The link overwrites the first bytes of the record, so nothing of it may be read after this
  // call. No destructor runs, as the record has nothing to release.
  void Free(TRecord* r) {
    *reinterpret_cast<void**>(r) = FreeList;
    FreeList = r;
  }

 private:
  static constexpr size_t kPerBlock = 4096;
  size_t Size;
  std::vector<std::unique_ptr<std::byte[]>> Blocks;
  size_t Used = 0;
  void* FreeList = nullptr;
};

TDxPrimCollection::TDxPrimCollection(std::shared_ptr<TDxFrameCounters> counters) : Counters_(std::move(counters)) {}

// Defined here because destroying the pool pointer needs the complete TPool, which the header only
// declares.
TDxPrimCollection::~TDxPrimCollection() = default;

TDxVertex* TDxPrimCollection::Verts(TRecord* r) { return reinterpret_cast<TDxVertex*>(r + 1); }

TDxPrimCollection::TRecord* TDxPrimCollection::NewRecord() {
  // Guarantees that the address just past the header is aligned for a vertex, which Verts relies
  // on.
  static_assert(sizeof(TRecord) % alignof(TDxVertex) == 0 && alignof(TRecord) <= alignof(void*));
  // The pool waits for the first record because its slot size depends on the virtual VertsPerPrim,
  // which would still give the base class's 0 during construction.
  if (!Pool_)
    Pool_ = std::make_unique<TPool>(sizeof(TRecord) + static_cast<size_t>(VertsPerPrim()) * sizeof(TDxVertex));
  return Pool_->New();
}

// ---- adding ----

void TDxPrimCollection::AddPrimitive(TAbstractItem* item, const TXYZ* verts) { AddUntextured(item, verts); }

void TDxPrimCollection::AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) {
  const int n = VertsPerPrim();
  // The base batch has 0 vertices per primitive and so stores nothing; the upper bound protects
  // the fixed array below.
  if (n <= 0 || n > kMaxVerts) return;
  TXYZ p[kMaxVerts];
  double cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = verts[i].P;
    LocalMatrix.TransformPoint(p[i]);
    // Degenerate geometry upstream: such a primitive could never be culled or drawn sensibly.
    if (!Finite(p[i])) return;
    cx += p[i].X;
    cy += p[i].Y;
  }
  cx /= n;
  cy /= n;
  double radius = 0;
  // The Manhattan radius is at least the true one, so culling with it errs towards keeping. For a
  // line from (0, 0) to (6, 8) the centre is (3, 4) and the radius 7, where the true one is 5.
  for (int i = 0; i < n; ++i) radius = std::max(radius, std::fabs(p[i].X - cx) + std::fabs(p[i].Y - cy));
  // Comes after the finite check, so a rejected primitive cannot fix the origin. The origin then
  // has to stay put while records exist, since their vertices and cells are measured from it.
  if (!HasOrigin_) {
    Origin_ = {std::nearbyint(p[0].X), std::nearbyint(p[0].Y), std::nearbyint(p[0].Z)};
    HasOrigin_ = true;
  }
  TRecord* r = NewRecord();
  r->Owner = item;
  r->Mask = Mask_;
  TDxVertex* v = Verts(r);
  for (int i = 0; i < n; ++i)
    v[i] = TDxVertex{static_cast<float>(p[i].X - Origin_.X), static_cast<float>(p[i].Y - Origin_.Y),
                     static_cast<float>(p[i].Z - Origin_.Z), Color_,
                     static_cast<float>(verts[i].U),         static_cast<float>(verts[i].V)};
  All_.push_back(TEntry{r, cx, cy, static_cast<float>(radius)});
  // The entry has to be in All_ first: AddToCell reads it back by index.
  AddToCell(static_cast<uint32_t>(All_.size() - 1));
  Recent_.push_back(r);
  // Tested against the last culling, so a new primitive shows without waiting for a re-cull.
  // Appending keeps Visible_ in insertion order, and one out of reach leaves the draw buffer
  // valid.
  if (PassesCull(All_.back())) {
    Visible_.push_back(r);
    BufferValid_ = false;
  }
}

void TDxPrimCollection::AddToCell(uint32_t index) {
  const TEntry& e = All_[index];
  const int32_t ix = CellCoord(e.X - Origin_.X, CellSize), iy = CellCoord(e.Y - Origin_.Y, CellSize);
  // Consecutive primitives mostly fall in one cell (the segments of one line).
  if (LastCell_ >= Cells_.size() || Cells_[LastCell_].IX != ix || Cells_[LastCell_].IY != iy) {
    // The would-be index is offered as the value, so a new key already points at the cell pushed
    // next, while a known key keeps its own index.
    const auto [at, added] = CellIndex_.try_emplace(CellKey(ix, iy), static_cast<uint32_t>(Cells_.size()));
    if (added) Cells_.push_back(TCell{ix, iy, 0, {}});
    LastCell_ = at->second;
  }
  TCell& c = Cells_[LastCell_];
  // Adding can only raise these radii; Purge works them out again from the survivors.
  c.MaxRadius = std::max(c.MaxRadius, e.Radius);
  MaxRadius_ = std::max(MaxRadius_, e.Radius);
  c.Items.push_back(index);
}

// ---- the item protocol ----

void TDxPrimCollection::MarkDeleted(TPrimList& list) {
  for (TPrimRecord* r : list)
    if (!r->Deleted) {
      r->Deleted = true;
      ++DeletedCount_;
      // The record may still be in Visible_; refilling the buffer is what takes it off the screen
      // before it is freed.
      BufferValid_ = false;
    }
  list.clear();
}

void TDxPrimCollection::RemoveItem(const TAbstractItem* item) {
  Purge([item](const TPrimRecord* r) { return r->Owner == item; });
}

template <class Pred>
void TDxPrimCollection::Purge(Pred pred) {
  // The lists that refer to records first, while every record is alive.
  std::erase_if(Recent_, pred);
  if (std::erase_if(Visible_, pred) > 0) BufferValid_ = false;
  constexpr uint32_t kGone = UINT32_MAX;
  // Old position in All_ to new one: removing the second of four records gives 0, kGone, 1, 2. The
  // cells are rewritten from it below.
  std::vector<uint32_t> remap(All_.size());
  size_t kept = 0;
  for (size_t i = 0; i < All_.size(); ++i) {
    TRecord* r = All_[i].Rec;
    if (pred(r)) {
      // Read before Free, which overwrites the record. Keeping the count right here matters to
      // RemoveItem, whose records may already have been marked deleted.
      if (r->Deleted) --DeletedCount_;
      Pool_->Free(r);
      remap[i] = kGone;
    } else {
      remap[i] = static_cast<uint32_t>(kept);
      All_[kept++] = All_[i];
    }
  }
  // Nothing was removed, so positions, cells and radii still hold.
  if (kept == All_.size()) return;
  All_.resize(kept);
  // Every cell keeps its survivors in order; empty cells go.
  size_t cells = 0;
  MaxRadius_ = 0;
  for (size_t k = 0; k < Cells_.size(); ++k) {
    TCell& c = Cells_[k];
    size_t w = 0;
    c.MaxRadius = 0;
    for (uint32_t i : c.Items)
      if (remap[i] != kGone) {
        c.Items[w++] = remap[i];
        c.MaxRadius = std::max(c.MaxRadius, All_[remap[i]].Radius);
      }
    c.Items.resize(w);
    if (w == 0) continue;
    MaxRadius_ = std::max(MaxRadius_, c.MaxRadius);
    // Survivors slide down over dropped cells; the test avoids moving a cell onto itself.
    if (cells != k) Cells_[cells] = std::move(c);
    ++cells;
  }
  // Cell indices shift only when a cell was dropped, and then the whole key map is rebuilt.
  // LastCell_ may be left stale, which AddToCell catches by checking its range and coordinates.
  if (cells != Cells_.size()) {
    Cells_.resize(cells);
    CellIndex_.clear();
    for (size_t i = 0; i < Cells_.size(); ++i)
      CellIndex_[CellKey(Cells_[i].IX, Cells_[i].IY)] = static_cast<uint32_t>(i);
  }
}

// Record lists still held by items dangle afterwards, because the pool goes as a whole. Mask,
// colour, texture and the last culling view are kept; the next primitive chooses a new origin.
void TDxPrimCollection::ClearAll() {
  Recent_.clear();
  Visible_.clear();
  All_.clear();
  Pool_.reset();
  Cells_.clear();
  CellIndex_.clear();
  MaxRadius_ = 0;
  DeletedCount_ = 0;
  HasOrigin_ = false;
  Origin_ = {};
  LocalMatrix.LoadIdentity();
  BufferValid_ = false;
}

// The buffer is not invalidated here: Draw compares the mask it was filled under, so setting the
// same mask again costs nothing.
void TDxPrimCollection::SetMask(uint32_t mask) { Mask_ = mask; }

// ---- texture ----

TTextureSurface* TDxPrimCollection::OwnTexture() { return &Texture_.Own(); }

void TDxPrimCollection::UseTexture(const TTextureSurface* t) { Texture_.Use(t); }

void TDxPrimCollection::LoadTexture(const std::filesystem::path& path) { OwnTexture()->LoadFromFile(path); }

// ---- culling and drawing ----

// Deleted records may pass: filling the draw buffer skips them, and culling need not read the records.
bool TDxPrimCollection::PassesCull(const TEntry& e) const {
  // Record centres count as Z = 0, so the height difference is the view centre's own height. At
  // height 30 and 40 m away in plan the distance is 50; with radius 5 the record passes when the
  // cull radius exceeds 25.
  const double dx = e.X - CullCenter_.X, dy = e.Y - CullCenter_.Y, dz = CullCenter_.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) - e.Radius - CullMargin < CullRadius_;
}

bool TDxPrimCollection::CellInReach(const TCell& c) const {
  // The plan distance from the cull centre to the cell's square is at most the distance to any centre in it.
  const double x0 = Origin_.X + c.IX * CellSize, y0 = Origin_.Y + c.IY * CellSize;
  // Zero when the centre lies within the cell's strip, else the gap to the nearer edge: for a
  // strip from 64 to 128, a centre at 40 gives 24.
  const double dx = std::max({x0 - CullCenter_.X, CullCenter_.X - (x0 + CellSize), 0.0});
  const double dy = std::max({y0 - CullCenter_.Y, CullCenter_.Y - (y0 + CellSize), 0.0});
  return std::sqrt(dx * dx + dy * dy) - c.MaxRadius - CullMargin < CullRadius_;
}

void TDxPrimCollection::Recull(const TXYZ& center, double radius) {
  CullCenter_ = center;
  CullRadius_ = radius;
  Visible_.clear();
  BufferValid_ = false;
  // The records of the cells in reach, unless they are a good part of the batch anyway.
  const size_t enough = All_.size() / 4;
  size_t candidates = 0;
  Scratch_.clear();
  // Gathers the cells in reach and counts their records, so that the loops below can stop once a
  // full scan is the better choice.
  const auto consider = [&](uint32_t i) {
    if (!CellInReach(Cells_[i])) return;
    Scratch_.push_back(i);
    candidates += Cells_[i].Items.size();
  };
  // The square of cells that can hold a centre in reach, when it has fewer cells than the batch.
  const double reach = (radius + CullMargin + MaxRadius_) / CellSize + 1;
  // Compares roughly (2 x reach) squared lookups with the number of cells. Radius 100, margin 20
  // and largest radius 8 give reach 3, so the square is walked when the batch has more than 36
  // cells.
  if (reach * reach * 4 < static_cast<double>(Cells_.size())) {
    const int32_t cx = CellCoord(center.X - Origin_.X, CellSize), cy = CellCoord(center.Y - Origin_.Y, CellSize);
    const int32_t w = static_cast<int32_t>(std::ceil(reach));
    for (int32_t iy = cy - w; iy <= cy + w && candidates <= enough; ++iy)
      for (int32_t ix = cx - w; ix <= cx + w; ++ix)
        if (const auto at = CellIndex_.find(CellKey(ix, iy)); at != CellIndex_.end()) consider(at->second);
  } else {
    for (uint32_t i = 0; i < Cells_.size() && candidates <= enough; ++i) consider(i);
  }
  // Above a quarter of the batch, All_ is scanned in order, which needs no sorting. Scratch_ may
  // be incomplete here because the loops stopped early, and it is not used.
  if (candidates > enough) {
    for (const TEntry& e : All_)
      if (PassesCull(e)) Visible_.push_back(e.Rec);
    return;
  }
  std::vector<uint32_t> passed;
  for (uint32_t ci : Scratch_)
    for (uint32_t i : Cells_[ci].Items)
      if (PassesCull(All_[i])) passed.push_back(i);
  std::sort(passed.begin(), passed.end());  // drawn in the order added
  Visible_.reserve(passed.size());
  for (uint32_t i : passed) Visible_.push_back(All_[i].Rec);
}

void TDxPrimCollection::FillBuffer(int level) {
  // Notes what the buffer is about to be filled for; Draw compares these values to decide on a
  // refill.
  BufferMask_ = Mask_;
  BufferLevel_ = level;
  BufferMap_ = PixelMap_;
  BufferValid_ = true;
  // Cleared for every route, since the plain copy makes no points and old ones would otherwise
  // still be drawn.
  Points_.clear();
  if (level >= 0 && PrimKind() == TPrimitiveKind::LineList) {
    FillThinnedLines(level);
    return;
  }
  if (level >= 0 && PrimKind() == TPrimitiveKind::TriangleList) {
    FillTinyTriangles();
    return;
  }
  const size_t n = static_cast<size_t>(VertsPerPrim());
  // The buffer is sized for all visible records before the skipping, so BufferVertices_, not its
  // size, tells how much is in use.
  if (Buffer_.size() < Visible_.size() * n) Buffer_.resize(Visible_.size() * n);
  TDxVertex* out = Buffer_.data();
  for (TRecord* r : Visible_) {
    if (r->Deleted || (r->Mask != 0 && (r->Mask & Mask_) == 0)) continue;
    std::memcpy(out, Verts(r), n * sizeof(TDxVertex));
    out += n;
  }
  BufferVertices_ = static_cast<size_t>(out - Buffer_.data());
}

int TDxPrimCollection::LodLevel(const TdxRenderer& r) const {
  if (!Thinning) return -1;
  // Textured lines keep every line (their texture runs along them); textured triangles become points
  // that sample the texture where the triangle would at the pixel centre.
  if (!(PrimKind() == TPrimitiveKind::LineList && !Texture_.Get()) && PrimKind() != TPrimitiveKind::TriangleList)
    return -1;
  const TViewport& v = r.Viewport();
  if (v.Width <= 0 || v.Height <= 0) return -1;
  const double x0 = v.X, y0 = v.Y, x1 = v.X + v.Width - 1.0, y1 = v.Y + v.Height - 1.0;
  // Only a plan seen from above: a height must not move a point on the screen.
  const TXYZ c = r.ScreenToPlan((x0 + x1) / 2, (y0 + y1) / 2);
  // Raises the view's middle point by 100 m and sees whether its image moves. The negated test
  // also turns thinning off when a coordinate is not a number.
  const TXYZ a = r.WorldToScreenExact(c), b = r.WorldToScreenExact(TXYZ{c.X, c.Y, c.Z + 100});
  if (!(std::fabs(a.X - b.X) < 1e-3 && std::fabs(a.Y - b.Y) < 1e-3)) return -1;
  // The smallest pixel among the middle and the four corners is taken, so the tolerance suits the
  // whole view.
  double px = r.PixelSize((x0 + x1) / 2, (y0 + y1) / 2);
  for (double x : {x0, x1})
    for (double y : {y0, y1}) px = std::min(px, r.PixelSize(x, y));
  if (!(px >= LodMinPixel)) return -1;
  // At 0.3 m a pixel the ratio is 6, log2 about 2.58 and the level 2; the tolerance becomes 0.05 x
  // 4 / 8 = 0.025 m, below an eighth of the pixel.
  return static_cast<int>(std::min(40.0, std::floor(std::log2(px / LodMinPixel))));
}

void TDxPrimCollection::FillThinnedLines(int level) {
  const double tolerance = std::ldexp(LodMinPixel, level) / 8;
  // The chains: runs of visible lines of one owner and colour, each starting where the last one ended.
  std::vector<TDxVertex> pts;
  std::vector<size_t> starts;
  const TPrimRecord* owner = nullptr;
  auto same = [](const TDxVertex& a, const TDxVertex& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Color == b.Color;
  };
  for (TRecord* r : Visible_) {
    if (r->Deleted || (r->Mask != 0 && (r->Mask & Mask_) == 0)) continue;
    const TDxVertex* v = Verts(r);
    // A line that continues the chain adds just its end point: A-B and B-C are stored as A, B, C.
    // Otherwise both its points open a new chain.
    if (!(starts.empty() || owner == nullptr || r->Owner != owner->Owner || !same(pts.back(), v[0]) ||
          v[1].Color != v[0].Color)) {
      pts.push_back(v[1]);
    } else {
      starts.push_back(pts.size());
      pts.push_back(v[0]);
      pts.push_back(v[1]);
    }
    owner = r;
  }
  // An end mark, so that the last chain's length is also the difference of two neighbouring
  // starts.
  starts.push_back(pts.size());
  // Points two chains share (or one chain twice) stay where they are.
  auto key = [](const TDxVertex& v) {
    // The key is the bit pattern of X and Y; Z is left out, as height does not move a point in
    // this view.
    uint32_t x, y;
    std::memcpy(&x, &v.X, 4);
    std::memcpy(&y, &v.Y, 4);
    return static_cast<uint64_t>(x) << 32 | y;
  };
  std::unordered_map<uint64_t, uint32_t> uses;
  uses.reserve(pts.size());
  for (const TDxVertex& v : pts) ++uses[key(v)];

  Buffer_.clear();
  // Must be emptied whenever Points_ is, since it holds indices into it; FillBuffer has just
  // cleared Points_.
  PixelAt_.clear();
  TXYZArray line;
  std::vector<uint8_t> keep;
  for (size_t c = 0; c + 1 < starts.size(); ++c) {
    const size_t first = starts[c], count = starts[c + 1] - first;
    line.resize(count);
    keep.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const TDxVertex& v = pts[first + i];
      line[i] = TXYZ{v.X, v.Y, v.Z};
      keep[i] = uses[key(v)] > 1;
    }
    // The indices count from the start of this chain, hence the added first below.
    const std::vector<int32_t> kept = SimplifiedIndices(line, tolerance, keep);
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
      const TDxVertex &a = pts[first + kept[i]], &b = pts[first + kept[i + 1]];
      if (!TinyLines_ || !AddTinyLine(a, b)) {
        Buffer_.push_back(a);
        Buffer_.push_back(b);
      }
    }
  }
  BufferVertices_ = Buffer_.size();
}

void TDxPrimCollection::LightPixel(double px, double py, TColor color, float u, float v) {
  const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(px))) << 32 |
                       static_cast<uint32_t>(static_cast<int32_t>(py));
  // The offered value is the index the new point will get; a pixel already lit returns its
  // existing point instead.
  const auto [it, fresh] = PixelAt_.try_emplace(key, Points_.size());
  TDxVertex& q = fresh ? Points_.emplace_back() : Points_[it->second];
  if (fresh) {
    // The pixel centre back in batch offsets.
    const TPixelMap& m = PixelMap_;
    // Inverts the pixel map, so the callers must rule out a zero determinant. With A = 10, E =
    // -10, B = D = 0, C = 400 and F = 300, pixel (420, 290) gives X = 2, Y = 1.
    const double det = m.A * m.E - m.B * m.D, dx = px - m.C, dy = py - m.F;
    q.X = static_cast<float>((m.E * dx - m.B * dy) / det);
    q.Y = static_cast<float>((m.A * dy - m.D * dx) / det);
  }
  q.Color = color;
  q.U = u;
  q.V = v;
}

bool TDxPrimCollection::AddTinyLine(const TDxVertex& a, const TDxVertex& b) {
  const TPixelMap& m = PixelMap_;
  const double ax = m.A * a.X + m.B * a.Y + m.C, ay = m.D * a.X + m.E * a.Y + m.F;
  const double bx = m.A * b.X + m.B * b.Y + m.C, by = m.D * b.X + m.E * b.Y + m.F;
  const double major = std::max(std::fabs(bx - ax), std::fabs(by - ay));
  // A map that cannot be inverted leaves the line to be drawn normally, because LightPixel divides
  // by this determinant.
  if (!(major < TinyLinePixels) || m.A * m.E - m.B * m.D == 0) return false;
  ForEachLinePixel(ax, ay, bx, by, [&](double px, double py, double) { LightPixel(px, py, a.Color, a.U, a.V); });
  return true;
}

void TDxPrimCollection::FillTinyTriangles() {
  const TPixelMap& m = PixelMap_;
  const double det = m.A * m.E - m.B * m.D;
  Buffer_.clear();
  PixelAt_.clear();
  for (TRecord* r : Visible_) {
    if (r->Deleted || (r->Mask != 0 && (r->Mask & Mask_) == 0)) continue;
    const TDxVertex* v = Verts(r);
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = m.A * v[i].X + m.B * v[i].Y + m.C;
      y[i] = m.D * v[i].X + m.E * v[i].Y + m.F;
    }
    const double x0 = std::min({x[0], x[1], x[2]}), x1 = std::max({x[0], x[1], x[2]});
    const double y0 = std::min({y[0], y[1], y[2]}), y1 = std::max({y[0], y[1], y[2]});
    // Both extents must fit; a larger triangle, or one under a map that cannot be inverted, is
    // copied unchanged.
    if (!(x1 - x0 <= TinyPixels && y1 - y0 <= TinyPixels) || det == 0) {
      Buffer_.insert(Buffer_.end(), v, v + 3);
      continue;
    }
    // The pixel centres (whole numbers) inside the triangle or on its edges.
    ForEachTrianglePixel(x, y, [&](double px, double py, const double* w) {
      // The weights blend the corners' texture coordinates at the pixel centre: weights 0.5, 0.25,
      // 0.25 with U of 0, 1, 1 give 0.5. The colour is the first vertex's.
      LightPixel(px, py, v[0].Color, static_cast<float>(w[0] * v[0].U + w[1] * v[1].U + w[2] * v[2].U),
                 static_cast<float>(w[0] * v[0].V + w[1] * v[1].V + w[2] * v[2].V));
    });
  }
  BufferVertices_ = Buffer_.size();
}

void TDxPrimCollection::Draw(const TDxDrawParams& params) {
  // The division is whole-number: 95 records are purged from 9 deleted on, and in a batch of fewer
  // than 10 a single one is enough.
  if (DeletedCount_ > 0 && DeletedCount_ >= All_.size() / 10) {
    Purge([](const TPrimRecord* r) { return r->Deleted; });
    DeletedCount_ = 0;
  }
  if (All_.empty()) return;
  const size_t n = static_cast<size_t>(VertsPerPrim());
  if (Counters_) Counters_->TotalPoints += n * All_.size();
  // The margin in PassesCull pays for this delay: a 12 m move with a 5 m larger radius sums to 17,
  // and the old visible set still covers the view.
  if (std::fabs(params.ViewRadius - CullRadius_) + Distance(params.Center, CullCenter_) >= CullMargin)
    Recull(params.Center, params.ViewRadius);
  if (Visible_.empty()) return;
  const int level = params.Renderer ? LodLevel(*params.Renderer) : -1;
  if (level >= 0) {
    const TdxRenderer& r = *params.Renderer;
    // Projecting the origin and the points one metre along X and Y gives the map's columns as
    // differences, and its constant part as the origin's own pixel.
    const TXYZ s0 = r.WorldToScreenExact(Origin_), sx = r.WorldToScreenExact(Origin_ + TXYZ{1, 0, 0}),
               sy = r.WorldToScreenExact(Origin_ + TXYZ{0, 1, 0});
    PixelMap_ = TPixelMap{sx.X - s0.X, sy.X - s0.X, s0.X, sx.Y - s0.Y, sy.Y - s0.Y, s0.Y};
  } else {
    PixelMap_ = TPixelMap{};
  }
  const bool tinyLines = params.Renderer && params.Renderer->TinyDrawsAsPixels;
  // A pure pan leaves the shape equal and so keeps the buffer. Without a level the map is all
  // zeros, so zooming does not force a refill either.
  if (!BufferValid_ || BufferMask_ != Mask_ || BufferLevel_ != level || !BufferMap_.SameShape(PixelMap_) ||
      (level >= 0 && TinyLines_ != tinyLines)) {
    // Set before filling, because FillThinnedLines reads it.
    TinyLines_ = tinyLines;
    FillBuffer(level);
  }
  if (Counters_) Counters_->DrawnPoints += BufferVertices_ + Points_.size();
  // The counters above are updated even without a renderer; drawing stops here.
  if (!params.Renderer || BufferVertices_ + Points_.size() == 0) return;

  TdxRenderer& r = *params.Renderer;
  TVertexOriginScope origin(r, Origin_);
  // Unbinds the texture on leaving the function, also when a draw call throws; an untextured batch
  // leaves the renderer's texture alone.
  struct TUnbind {
    TdxRenderer* R;
    ~TUnbind() {
      if (R) R->SetTexture(nullptr);
    }
  } unbind{Texture_.Get() ? &r : nullptr};
  if (Texture_.Get()) Texture_.Get()->Bind(r);
  DrawBuffer(r, PrimKind(), Buffer_, BufferVertices_);
  DrawBuffer(r, TPrimitiveKind::PointList, Points_, Points_.size());
}

void TDxPrimCollection::DrawBuffer(TdxRenderer& r, TPrimitiveKind kind, const std::vector<TDxVertex>& buffer,
                                   size_t count) {
  // Taking the address of an element in an empty buffer would be invalid.
  if (count == 0) return;
  size_t at = 0;
  // Strictly greater, so the final call always has vertices left: 6000 go as 3000 and 3000, 7500
  // as 3000, 3000 and 1500.
  for (; count - at > ChunkVertices; at += ChunkVertices)
    r.DrawVertices(kind, PrimitivesForVertices(kind, ChunkVertices), &buffer[at]);
  r.DrawVertices(kind, PrimitivesForVertices(kind, count - at), &buffer[at]);
}

}  // namespace ulitsa
