/*
 * Breaks polylines, triangle lists and ribbons into primitives of a fixed vertex count and keeps
 * them as records tied to drawing items. The shape adders do nothing when VertsPerPrim does not
 * suit the shape; their output ends in AddPrimitive or AddTexturedPrimitive. TRecordingBatch
 * stores it there: All owns the records in the order added, Recent points at them, and Spare keeps
 * discarded ones for reuse. Deletion marks records and may compact later, so readers skip marked
 * ones. TBatchTexture holds its own texture or a borrowed one whose destruction it watches.
 */
#include "render/PrimBatch.h"

#include <algorithm>
#include <cmath>

namespace ulitsa {

namespace {

// Offset of a square end: the direction d turned a quarter turn (k = 1 to the left, -1 to the right),
// in the plan, at distance off.
TXYZ EndOffset(const TXYZ& from, const TXYZ& to, double off, int k) {
  return Rotate90(SetVecLength(TXYZ{to.X - from.X, to.Y - from.Y, 0}, off), k);
}

// A period that is zero, negative or not finite counts as 1.
double PlanarPeriod(double period) { return std::isfinite(period) && period > 0 ? period : 1; }

}  // namespace

// Adds a point on both sides of a real corner and keeps the corner. Points (0, 0), (10, 0), (10,
// 10) with width 1 give (0, 0), (9, 0), (10, 0), (10, 1), (10, 10). The line is straight at the
// added points, so a mitred ribbon is skewed only in the short pieces beside the corner.
TXYZArray BevelMarkingCorners(std::span<const TXYZ> p, double width) {
  TXYZArray out;
  if (p.empty()) return out;
  out.reserve(p.size() * 3);
  out.push_back(p[0]);
  // The share of a segment cut off at a corner: the band width over its length, at most 0.3.
  const auto share = [&](const TXYZ& a, const TXYZ& b) {
    const double len = Distance(a, b);
    // The cap at both ends leaves at least the middle 0.4 of a segment, so its added points cannot
    // cross; a segment of no length takes the cap instead of dividing by zero.
    return len > 0 ? std::min(width / len, 0.3) : 0.3;
  };
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    // A sine under 0.3 means a turn of less than about 17.5 degrees, or one almost straight back;
    // neither is bevelled.
    if (std::fabs(std::sin(AngleOfLines(p[i - 1], p[i], p[i], p[i + 1]))) < 0.3) {
      out.push_back(p[i]);
      continue;
    }
    out.push_back(LerpXYZ(p[i - 1], p[i], 1 - share(p[i - 1], p[i])));
    out.push_back(p[i]);
    out.push_back(LerpXYZ(p[i], p[i + 1], share(p[i], p[i + 1])));
  }
  if (p.size() > 1) out.push_back(p.back());
  return out;
}

// ---- TBatchTexture ----

TBatchTexture::~TBatchTexture() { Listen(false); }

void TBatchTexture::Listen(bool on) {
  // Listening mirrors the registration, so adding and removing stay paired however often this is
  // called.
  if (on == Listening) return;
  if (on)
    TTextureSurface::AddListener(this);
  else
    TTextureSurface::RemoveListener(this);
  Listening = on;
}

TTextureSurface& TBatchTexture::Own() {
  Listen(false);
  OwnedTexture = std::make_unique<TTextureSurface>();
  Ref = OwnedTexture.get();
  return *OwnedTexture;
}

void TBatchTexture::Use(const TTextureSurface* t) {
  OwnedTexture.reset();
  Ref = t;
  Listen(t != nullptr);
}

void TBatchTexture::TextureDestroyed(const TTextureSurface* t) {
  if (Ref == t) Ref = nullptr;
}

// ---- IPrimBatch adders ----

void IPrimBatch::AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) {
  // This default drops U and V, while AddUntextured goes the other way. A class whose AddPrimitive
  // calls AddUntextured must therefore override this method, or the two would call each other
  // without end.
  const int n = VertsPerPrim();
  if (n <= 0 || n > kMaxVerts) return;
  TXYZ p[kMaxVerts];
  for (int i = 0; i < n; ++i) p[i] = verts[i].P;
  AddPrimitive(item, p);
}

void IPrimBatch::AddUntextured(TAbstractItem* item, const TXYZ* verts) {
  const int n = VertsPerPrim();
  if (n <= 0 || n > kMaxVerts) return;
  TPrimVertex v[kMaxVerts];
  for (int i = 0; i < n; ++i) v[i].P = verts[i];
  AddTexturedPrimitive(item, v);
}

void IPrimBatch::AddPrimitives(TAbstractItem* item, const TXYZ* verts, size_t count) {
  const size_t n = static_cast<size_t>(std::max(VertsPerPrim(), 0));
  if (n == 0) return;
  for (size_t k = 0; k < count; ++k) AddPrimitive(item, verts + k * n);
}

void IPrimBatch::AddSegments(TAbstractItem* item, std::span<const TXYZ> p) {
  if (VertsPerPrim() != 2) return;
  AddPrimitives(item, p.data(), p.size() / 2);
}

void IPrimBatch::AddPolylineRange(TAbstractItem* item, std::span<const TXYZ> p, int last, int first) {
  if (VertsPerPrim() != 2) return;
  const int n = static_cast<int>(p.size());
  // last is the index of the final point: first 1 and last 3 give segments 1-2 and 2-3. Ends out
  // of range are cut to the points there are.
  for (int k = std::max(first, 0); k < last && k + 1 < n; ++k) AddPrimitive(item, &p[static_cast<size_t>(k)]);
}

void IPrimBatch::AddPolyline(TAbstractItem* item, std::span<const TXYZ> p) {
  AddPolylineRange(item, p, static_cast<int>(p.size()) - 1, 0);
}

void IPrimBatch::AddClosedPolyline(TAbstractItem* item, std::span<const TXYZ> p) {
  if (VertsPerPrim() != 2 || p.size() < 2) return;
  AddPolyline(item, p);
  const TXYZ closing[2] = {p.back(), p.front()};
  AddPrimitive(item, closing);
}

void IPrimBatch::AddTriangleList(TAbstractItem* item, std::span<const TXYZ> p) {
  if (VertsPerPrim() != 3) return;
  AddPrimitives(item, p.data(), p.size() / 3);
}

void IPrimBatch::AddQuads(TAbstractItem* item, std::span<const TXYZ> p) {
  if (VertsPerPrim() != 3) return;
  for (size_t k = 0; k + 3 < p.size(); k += 4) {
    const TXYZ a[3] = {p[k], p[k + 1], p[k + 3]};
    const TXYZ b[3] = {p[k + 2], p[k + 3], p[k]};
    AddPrimitive(item, a);
    AddPrimitive(item, b);
  }
}

void IPrimBatch::AddPlanarTextured(TAbstractItem* item, std::span<const TXYZ> p, double periodX, double periodY) {
  if (VertsPerPrim() != 3 || p.size() < 3) return;
  periodX = PlanarPeriod(periodX);
  periodY = PlanarPeriod(periodY);
  // Whole periods below the first point: the texture repeats, so they need not be carried in 32-bit U, V.
  const double x0 = std::floor(p[0].X / periodX) * periodX;
  const double y0 = std::floor(p[0].Y / periodY) * periodY;
  // One origin serves the whole list, so neighbouring triangles agree. With period 2 and a first X
  // of 5001.5, x0 is 5000 and U starts at 0.75.
  for (size_t k = 0; k + 2 < p.size(); k += 3) {
    TPrimVertex v[3];
    for (size_t i = 0; i < 3; ++i) v[i] = {p[k + i], (p[k + i].X - x0) / periodX, (p[k + i].Y - y0) / periodY};
    AddTexturedPrimitive(item, v);
  }
}

void IPrimBatch::AddRibbon(TAbstractItem* item, std::span<const TXYZ> p, int first, int last, double offsetA,
                           double offsetB, double period, double va, double vb) {
  const int n = static_cast<int>(p.size());
  if (VertsPerPrim() != 3 || n < 2 || first < 0 || last >= n || last <= first) return;
  const auto at = [&](int i) -> const TXYZ& { return p[static_cast<size_t>(i)]; };
  // A period of zero or not finite means untextured, with U and V at 0. Otherwise U counts periods
  // from first: segments of 10 and 5 with period 5 run 0 to 2, then 2 to 3.
  const bool textured = period != 0 && std::isfinite(period);
  if (!textured) va = vb = 0;
  TXYZ sa = at(first) + EndOffset(at(first), at(first + 1), offsetA, 1);
  TXYZ sb = at(first) + EndOffset(at(first), at(first + 1), offsetB, 1);
  double s = 0;  // centre-line length before the current segment
  // The quad of the segment ending at point g, from (sa, sb) to (ea, eb).
  const auto quad = [&](int g, const TXYZ& ea, const TXYZ& eb) {
    const double len = Distance(at(g - 1), at(g));
    const double u0 = textured ? s / period : 0, u1 = textured ? (s + len) / period : 0;
    const TPrimVertex v0{sa, u0, va}, v1{sb, u0, vb}, v2{eb, u1, vb}, v3{ea, u1, va};
    const TPrimVertex t1[3] = {v0, v1, v2}, t2[3] = {v2, v3, v0};
    AddTexturedPrimitive(item, t1);
    AddTexturedPrimitive(item, t2);
    // The end edge becomes the next start edge, so adjoining quads share both points and leave no
    // gap; quads must therefore be made in order.
    sa = ea;
    sb = eb;
    s += len;
  };
  for (int g = first + 1; g < last; ++g) {
    const TXYZ m = MiterVector(at(g - 1), at(g), at(g + 1), 1);
    quad(g, at(g) + m * offsetA, at(g) + m * offsetB);
  }
  // The end is square to the last segment: the backward direction turned to the right is the left.
  quad(last, at(last) + EndOffset(at(last), at(last - 1), offsetA, -1),
       at(last) + EndOffset(at(last), at(last - 1), offsetB, -1));
}

void IPrimBatch::AddMarkingRibbon(TAbstractItem* item, std::span<const TXYZ> p, double offsetA, double offsetB,
                                  double period, double va, double vb) {
  if (period != 0) {
    const TXYZArray bevelled = BevelMarkingCorners(p, std::fabs(offsetA - offsetB));
    AddRibbon(item, bevelled, 0, static_cast<int>(bevelled.size()) - 1, offsetA, offsetB, period, va, vb);
  } else {
    AddRibbon(item, p, 0, static_cast<int>(p.size()) - 1, offsetA, offsetB, period, va, vb);
  }
}

// ---- TRecordingBatch ----

TRecordingBatch::TRecordingBatch(int vertsPerPrim) : Verts(std::clamp(vertsPerPrim, 0, kMaxVerts)) {}
TRecordingBatch::~TRecordingBatch() = default;

void TRecordingBatch::AddPrimitive(TAbstractItem* item, const TXYZ* verts) { AddUntextured(item, verts); }

void TRecordingBatch::AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) {
  if (Verts == 0) return;
  // A record given up by an earlier compaction is taken again: an edit's few primitives then cost no
  // allocation in the heap of a large street.
  std::unique_ptr<TRecordedPrim> r;
  if (Spare.empty()) {
    r = std::make_unique<TRecordedPrim>();
  } else {
    r = std::move(Spare.back());
    Spare.pop_back();
    r->Deleted = false;
  }
  r->Owner = item;
  // The record takes the mask, colour and matrix of this moment; changing them later does not
  // reach it.
  r->Mask = Mask;
  r->Color = Color;
  r->Verts.assign(verts, verts + Verts);
  for (TPrimVertex& v : r->Verts) LocalMatrix.TransformPoint(v.P);
  Recent.push_back(r.get());
  All.push_back(std::move(r));
}

void TRecordingBatch::MarkDeleted(TPrimList& list) {
  for (TPrimRecord* r : list)
    if (!r->Deleted) {
      r->Deleted = true;
      ++DeletedCount;
    }
  // The last ones added (an item rebuilt again, as while a point is dragged) leave at once, for its next
  // primitives; the others when the deleted records are the majority.
  bool popped = false;
  while (!All.empty() && All.back()->Deleted) {
    Spare.push_back(std::move(All.back()));
    All.pop_back();
    --DeletedCount;
    popped = true;
  }
  // Moved records still exist in Spare with Deleted set, so Recent can be filtered by reading
  // them; the flag is reset only on reuse.
  if (popped) std::erase_if(Recent, [](TPrimRecord* r) { return r->Deleted; });
  if (DeletedCount * 2 > All.size()) {
    std::erase_if(Recent, [](TPrimRecord* r) { return r->Deleted; });
    // Closes the gaps in order: with A and B deleted and C live, A and B go to Spare, C moves to
    // slot 0 and one slot is left.
    size_t live = 0;
    for (auto& r : All)
      if (r->Deleted)
        Spare.push_back(std::move(r));
      else if (&All[live++] != &r)
        All[live - 1] = std::move(r);
    All.resize(live);
    DeletedCount = 0;
  }
  // The records may soon be reused for other primitives, so the caller's pointers must go.
  list.clear();
}

void TRecordingBatch::RemoveItem(const TAbstractItem* item) {
  // Recent goes first, since its test reads records that the next step frees; these do not go to
  // Spare.
  std::erase_if(Recent, [&](TPrimRecord* r) { return r->Owner == item; });
  std::erase_if(All, [&](auto& r) {
    if (r->Owner != item) return false;
    if (r->Deleted) --DeletedCount;
    return true;
  });
}

void TRecordingBatch::ClearAll() {
  Recent.clear();
  All.clear();
  Spare.clear();
  DeletedCount = 0;
  LocalMatrix.LoadIdentity();
}

TTextureSurface* TRecordingBatch::OwnTexture() { return &Tex.Own(); }

void TRecordingBatch::UseTexture(const TTextureSurface* t) { Tex.Use(t); }

void TRecordingBatch::LoadTexture(const std::filesystem::path& path) {
  // Gives the batch a new texture and notes the path; the file is not read here.
  OwnTexture();
  LoadedTexture = path;
}

int TRecordingBatch::LiveCount(const TAbstractItem* item) const {
  return static_cast<int>(
      std::count_if(All.begin(), All.end(), [&](auto& r) { return !r->Deleted && (!item || r->Owner == item); }));
}

// The pointers follow the order of adding and hold only until their records are removed or reused;
// a null item takes every owner.
std::vector<const TRecordedPrim*> TRecordingBatch::LivePrimitives(const TAbstractItem* item) const {
  std::vector<const TRecordedPrim*> out;
  for (const auto& r : All)
    if (!r->Deleted && (!item || r->Owner == item)) out.push_back(r.get());
  return out;
}

}  // namespace ulitsa
