// Contour geometry: the dense polyline of a contour (straight edges, edges that follow a curve item, or a
// smooth spline through the points), its chainages and miter vectors, and what is built on them:
// stationing, locating points, shared edges, outlines, orthogonalizing and SVG paths.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "base/Numbers.h"
#include "base/Text.h"
#include "model/PointStructure.h"
#include "model/PolylineLocator.h"

namespace ulitsa {

namespace {

// Spline handles lie this far along the neighbouring edge (deliberately not 1/3: drawings depend on it).
constexpr double kHandleFactor = 0.333;
// One sample of a spline span per this much area of the triangle of its derivatives.
constexpr double kSampleArea = 0.1;
constexpr int kMinSpanSamples = 4;
constexpr int kMaxSpanSamples = 100;
// Comment of items that lie outside the passport's boundary: they are nobody's neighbour.
constexpr const char* kOutsideBoundsComment = "Вне границ";

// Calls f(pa, pb) for every pair of positions in c where record a stands at pa and record b next to it at
// pb (pb = pa +- 1; with `wrap` the last and first positions are neighbours too). Stops when f answers true.
template <class F>
bool ForEachNeighbourPair(const TPointList& c, const TPointRecord* a, const TPointRecord* b, bool wrap, F&& f) {
  const int n = c.Count();
  for (int pa = 0; pa < n; ++pa) {
    if (c.Record(pa) != a) continue;
    int after = pa + 1, before = pa - 1;
    if (wrap) {
      if (after == n) after = 0;
      if (before < 0) before = n - 1;
    }
    if (after < n && after != pa && c.Record(after) == b && f(pa, after)) return true;
    if (before >= 0 && before != pa && before != after && c.Record(before) == b && f(pa, before)) return true;
  }
  return false;
}

bool IsCurve(const TPointList* c) { return c->Item() && c->Item()->KindTag() == kCurveTag; }
bool IsClosedKind(const TPointList& c) { return c.Item() && c.Item()->IsClosed(); }
// The item draws its contour as a smooth curve through the points.
bool SplineApplies(const TPointList& c) { return IsCurve(&c) || (c.Spline && c.CanSpline()); }
int NextIndex(const TPointList& c, int i) { return i + 1 >= c.Count() ? 0 : i + 1; }

// An edge that follows a curve: the curve and the positions of the edge's two points in it.
struct TFollow {
  TPointList* Curve = nullptr;
  int From = 0, To = 0;
};

// The first curve among the owners of point i on which point i and the next are neighbours, with its
// polyline up to date. Splined contours follow nothing.
std::optional<TFollow> FollowedCurve(const TPointList& c, int i) {
  const TPointRecord* a = c.Record(i);
  const TPointRecord* b = c.Record(NextIndex(c, i));
  for (TPointList* o : a->Owners) {
    if (o == &c || !IsCurve(o)) continue;
    TFollow f{o, 0, 0};
    if (!ForEachNeighbourPair(*o, a, b, false, [&](int pa, int pb) {
          f.From = pa;
          f.To = pb;
          return true;
        }))
      continue;
    o->UpdatePolyline();
    if (static_cast<size_t>(std::max(f.From, f.To)) < o->VertexStart.size()) return f;
  }
  return std::nullopt;
}

// The Bezier control array of the smooth curve through p: p[i] at 3i and two handles between neighbours.
TXYZArray BezierControls(std::span<const TXYZ> p) {
  const size_t n = p.size();
  if (n < 2) return {};
  TXYZArray b(3 * n - 2);
  for (size_t i = 0; i < n; ++i) b[3 * i] = p[i];
  if (n == 2) {
    b[1] = b[2] = MidXYZ(p[0], p[1]);
    return b;
  }
  for (size_t i = 1; i + 1 < n; ++i) {
    const TXYZ u = UnitVectorAB(p[i + 1], p[i]), back = UnitVectorAB(p[i], p[i - 1]);
    const TXYZ a = UnitVectorAB(p[i - 1], p[i]), w = UnitVectorAB(p[i], p[i + 1]);
    b[3 * i - 1] = p[i] + SetVecLength(MidXYZ(u, back), kHandleFactor * Distance(p[i], p[i - 1]));
    b[3 * i + 1] = p[i] + SetVecLength(MidXYZ(a, w), kHandleFactor * Distance(p[i + 1], p[i]));
  }
  // The end handles mirror their neighbour's about the end edge.
  b[1] = p[0] - MirrorByDir(b[2] - p[1], p[1] - p[0]);
  b[3 * n - 4] = p[n - 1] - MirrorByDir(b[3 * n - 5] - p[n - 2], p[n - 2] - p[n - 1]);
  return b;
}

// The two handles of span j (from p[j] to p[j+1]) of the curve through p. They depend on p[j-1..j+2] only.
std::pair<TXYZ, TXYZ> SpanHandles(std::span<const TXYZ> p, size_t j) {
  const size_t lo = j > 0 ? j - 1 : 0, hi = std::min(p.size() - 1, j + 2);
  const TXYZArray b = BezierControls(p.subspan(lo, hi - lo + 1));
  const size_t k = 3 * (j - lo);
  return {b[k + 1], b[k + 2]};
}

// Appends the samples B(0), B(1/d) ... B((d-1)/d) of the cubic span q[0..3].
void AppendSpan(const TXYZ* q, TXYZArray& out) {
  // Coefficients relative to q[0], so that survey coordinates keep their precision.
  const TXYZ r1 = q[1] - q[0], r2 = q[2] - q[0], r3 = q[3] - q[0];
  const TXYZ a3 = r3 - r2 * 3 + r1 * 3, a2 = r2 * 3 - r1 * 6, a1 = r1 * 3;
  const TXYZ d0 = a1, dm = a3 * 0.75 + a2 + a1, d1 = a3 * 3 + a2 * 2 + a1;
  const double want = std::nearbyint(std::fabs(TriArea(d0, dm, d1)) / kSampleArea) - 1;
  const int d = want > kMaxSpanSamples   ? kMaxSpanSamples
                : want > kMinSpanSamples ? static_cast<int>(want)
                                         : kMinSpanSamples;  // NaN too
  for (int k = 0; k < d; ++k) {
    const double t = static_cast<double>(k) / d;
    out.push_back({q[0].X + ((a3.X * t + a2.X) * t + a1.X) * t, q[0].Y + ((a3.Y * t + a2.Y) * t + a1.Y) * t, 0});
  }
}

// The unit normal to the left of a->b; zero for coincident points.
TXYZ LeftUnitNormal(const TXYZ& a, const TXYZ& b) { return Rotate90(UnitVectorAB(a, b), 1); }

// Index of the polyline segment that parameter t lies on, clamped to the segments (m >= 2 points).
size_t SegmentOf(double t, size_t m) {
  if (!(t >= 1)) return 0;  // NaN too
  if (t >= static_cast<double>(m - 2)) return m - 2;
  return static_cast<size_t>(t);
}

void AppendPair(std::string& s, const TXYZ& v) {
  s += FormatFixedWidth(v.X, 3, 2);
  s += ' ';
  s += FormatFixedWidth(v.Y, 3, 2);
  s += ' ';
}

}  // namespace

// ---- the polyline ----

void TPointList::UpdatePolyline() {
  if (PolylineValid) return;
  Locator.reset();  // it reads the arrays about to be rebuilt
  Polyline.clear();
  VertexStart.clear();
  Chainage.clear();
  Normals.clear();
  const int n = Count();
  if (n < 2) return;  // stays invalid: looked at again on every demand
  if (SplineApplies(*this)) {
    const TXYZArray pts = GetPoints();
    const TXYZArray b = BezierControls(pts);
    for (int i = 0; i + 1 < n; ++i) {
      VertexStart.push_back(static_cast<int32_t>(Polyline.size()));
      AppendSpan(&b[3 * static_cast<size_t>(i)], Polyline);
    }
    Polyline.push_back({pts.back().X, pts.back().Y, 0});
  } else {
    const bool closed = IsClosedKind(*this);
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
      VertexStart.push_back(static_cast<int32_t>(Polyline.size()));
      if (auto f = FollowedCurve(*this, i)) {
        const TPointList& c = *f->Curve;
        const int s = c.VertexStart[static_cast<size_t>(f->From)], e = c.VertexStart[static_cast<size_t>(f->To)];
        if (s < e)
          for (int k = s; k < e; ++k) Polyline.push_back(c.Polyline[static_cast<size_t>(k)]);
        else
          for (int k = s; k > e; --k) Polyline.push_back(c.Polyline[static_cast<size_t>(k)]);
      } else {
        Polyline.push_back(GetPoint(i));
      }
    }
    Polyline.push_back(closed ? GetPoint(0) : GetPoint(n - 1));
  }
  VertexStart.push_back(static_cast<int32_t>(Polyline.size() - 1));
  const size_t m = Polyline.size();
  Chainage.resize(m);
  Chainage[0] = 0;
  for (size_t k = 0; k + 1 < m; ++k) Chainage[k + 1] = Chainage[k] + Distance(Polyline[k], Polyline[k + 1]);
  Normals.resize(m);
  Normals[0] = LeftUnitNormal(Polyline[0], Polyline[1]);
  for (size_t k = 1; k + 1 < m; ++k) Normals[k] = MiterVector(Polyline[k - 1], Polyline[k], Polyline[k + 1], 1);
  Normals[m - 1] = LeftUnitNormal(Polyline[m - 2], Polyline[m - 1]);
  PolylineValid = true;
}

double TPointList::Length() {
  UpdatePolyline();
  return Chainage.empty() ? 0 : Chainage.back();
}

// ---- edges ----

double TPointList::EdgeLength(int i) const {
  if (i < 0 || i >= Count()) return 0;
  return Distance(GetPoint(i), GetPoint(NextIndex(*this, i)));
}

double TPointList::EdgeDirection(int i) const {
  if (i < 0 || i >= Count()) return 0;
  return VecAngle(GetPoint(NextIndex(*this, i)) - GetPoint(i));
}

void TPointList::SetEdgeLength(int i, double len) {
  if (i < 0 || i >= Count() || Count() < 2 || !std::isfinite(len)) return;
  const int next = NextIndex(*this, i);
  TXYZ dir = UnitVectorAB(GetPoint(i), GetPoint(next));
  if (dir.X == 0 && dir.Y == 0 && dir.Z == 0) dir = {1, 0, 0};  // a zero-length edge points east
  SetPoint(next, GetPoint(i) + dir * len);
}

void TPointList::SetEdgeDirection(int i, double a) {
  if (i < 0 || i >= Count() || Count() < 2 || !std::isfinite(a)) return;
  const int next = NextIndex(*this, i);
  const double len = EdgeLength(i);
  const TXYZ& p = GetPoint(i);
  SetPoint(next, {p.X + len * std::cos(a), p.Y + len * std::sin(a), GetPoint(next).Z});
}

void TPointList::Orthogonalize(int n) {
  if (n <= 0 || Count() < 2) return;
  const double c = 2 * std::numbers::pi / n;
  const bool closed = IsClosedKind(*this);
  const int edges = closed ? Count() : Count() - 1;  // an open line has no closing edge
  double sum = 0, total = 0;
  for (int i = 0; i < edges; ++i) {
    const double a = EdgeDirection(i), len = EdgeLength(i);
    sum += len * (a - c * std::nearbyint(a / c));
    total += len;
  }
  if (!(total > 0) || !std::isfinite(sum)) return;  // nothing has a direction
  const double e = sum / total;
  for (int i = 0; i + 1 < Count(); ++i) SetEdgeDirection(i, c * std::nearbyint(EdgeDirection(i) / c) + e);
  if (!closed || Count() < 3) return;
  // Point 0 goes where the snapped closing edge and the snapped first edge meet.
  const TXYZ p0 = GetPoint(0), p1 = GetPoint(1), last = GetPoint(Count() - 1);
  const double a1 = e + c * std::nearbyint(VecAngle(p0 - p1) / c);
  const double a2 = e + c * std::nearbyint(VecAngle(p0 - last) / c);
  const auto hit =
      LineIntersection(p1, p1 + TXYZ{std::cos(a1), std::sin(a1), 0}, last, last + TXYZ{std::cos(a2), std::sin(a2), 0});
  if (hit) SetPoint(0, {hit->P.X, hit->P.Y, p0.Z});
}

// ---- snapshots: moving, turning and scaling from the positions before the drag ----

void TPointList::TakeSnapshot(const TXYZ& origin) {
  Snapshot.resize(Refs.size());
  for (size_t i = 0; i < Refs.size(); ++i) Snapshot[i] = Refs[i]->P - origin;
}

void TPointList::MoveSnapshot(const TXYZ& v) {
  const int n = std::min(Count(), static_cast<int>(Snapshot.size()));
  for (int i = 0; i < n; ++i) SetPoint(i, Snapshot[static_cast<size_t>(i)] + v);
}

void TPointList::RotateSnapshot(const TXYZ& v, double a) {
  const int n = std::min(Count(), static_cast<int>(Snapshot.size()));
  for (int i = 0; i < n; ++i) SetPoint(i, RotateXY(Snapshot[static_cast<size_t>(i)], a) + v);
}

void TPointList::ScaleSnapshot(const TXYZ& v, double k) {
  const int n = std::min(Count(), static_cast<int>(Snapshot.size()));
  for (int i = 0; i < n; ++i) SetPoint(i, Snapshot[static_cast<size_t>(i)] * k + v);
}

// ---- stationing ----

TXYZ TPointList::PointAtParam(double t) {
  UpdatePolyline();
  if (Polyline.size() < 2) return {};
  const size_t h = SegmentOf(t, Polyline.size());
  return LerpXYZ(Polyline[h], Polyline[h + 1], t - static_cast<double>(h));
}

double TPointList::ChainageAtParam(double t) {
  UpdatePolyline();
  if (Polyline.size() < 2) return 0;
  const size_t h = SegmentOf(t, Polyline.size());
  return Chainage[h] + (Chainage[h + 1] - Chainage[h]) * (t - static_cast<double>(h));
}

double TPointList::DirectionAtParam(double t) {
  UpdatePolyline();
  if (Polyline.size() < 2) return 0;
  const size_t h = SegmentOf(t, Polyline.size());
  return VecAngle(Polyline[h + 1] - Polyline[h]);
}

double TPointList::ParamAtChainage(double s) {
  UpdatePolyline();
  if (Chainage.size() < 2) return 0;
  // The segment that ends at the first chainage not below s; beyond the end, the last one.
  const auto last = Chainage.end() - 1;
  size_t k = static_cast<size_t>(std::lower_bound(Chainage.begin(), last, s) - Chainage.begin());
  k = k > 0 ? k - 1 : 0;
  const double len = Chainage[k + 1] - Chainage[k];
  return static_cast<double>(k) + (len > 0 ? (s - Chainage[k]) / len : 0);
}

TXYZ TPointList::OffsetPointAtParam(double d, double t) {
  UpdatePolyline();
  const size_t m = Polyline.size();
  if (m < 2) return {};
  const double high = static_cast<double>(m - 1);
  if (!(t >= 0)) return Polyline[0] + (Polyline[1] - Polyline[0]) * t + Normals[0] * d;
  if (t >= high) return Polyline[m - 1] + (Polyline[m - 1] - Polyline[m - 2]) * (t - high) + Normals[m - 1] * d;
  const size_t h = static_cast<size_t>(t);
  return LerpXYZ(Polyline[h] + Normals[h] * d, Polyline[h + 1] + Normals[h + 1] * d, t - static_cast<double>(h));
}

int TPointList::EdgeAtParam(double t) {
  UpdatePolyline();
  if (Polyline.size() < 2 || VertexStart.size() < 2) return 0;
  const auto h = static_cast<int32_t>(SegmentOf(t, Polyline.size()));
  const auto it = std::upper_bound(VertexStart.begin(), VertexStart.end(), h);
  const int edge = static_cast<int>(it - VertexStart.begin()) - 1;
  return std::clamp(edge, 0, static_cast<int>(VertexStart.size()) - 2);
}

std::optional<TPointList::TCrossing> TPointList::SegmentCrossing(const TXYZ& a, const TXYZ& b, double after) {
  UpdatePolyline();
  if (TPolylineLocator* l = PolylineLocator()) return l->Crossing(a, b, after);
  return CrossingByScan(Polyline, a, b, after);
}

void TPointList::TLocatorDeleter::operator()(TPolylineLocator* l) const { delete l; }

TPolylineLocator* TPointList::PolylineLocator() {
  if (Polyline.size() < TPolylineLocator::kMinSegments + 1) return nullptr;
  if (!Locator || !Locator->Reads(Polyline, Normals, Chainage))
    Locator.reset(new TPolylineLocator(Polyline, Normals, Chainage));
  return Locator.get();
}

std::optional<TPointList::TLocation> TPointList::LocatePoint(const TXYZ& p) {
  UpdatePolyline();
  if (TPolylineLocator* l = PolylineLocator()) return l->Locate(p);
  return LocateByScan(Polyline, Normals, Chainage, p);
}

std::optional<double> TPointList::ParamOfPoint(const TXYZ& p) {
  UpdatePolyline();
  if (TPolylineLocator* l = PolylineLocator()) return l->Param(p);
  return ParamByScan(Polyline, Normals, p);
}

TXYZArray TPointList::OffsetPolyline(double d) {
  UpdatePolyline();
  TXYZArray out(Polyline.size());
  for (size_t k = 0; k < Polyline.size(); ++k) out[k] = Polyline[k] + Normals[k] * d;
  return out;
}

std::vector<double> TPointList::PolylineToVariant() {
  UpdatePolyline();
  std::vector<double> out;
  out.reserve(Polyline.size() * 2);
  for (const TXYZ& p : Polyline) {
    out.push_back(p.X);
    out.push_back(p.Y);
  }
  return out;
}

// ---- neighbours ----

std::vector<TPointList::TEdgeDef> TPointList::SharedEdges(int i) const {
  std::vector<TEdgeDef> out;
  const int n = Count();
  if (n < 2 || i < 0 || i >= n || (i == n - 1 && !IsClosedKind(*this))) return out;
  const TPointRecord* a = Refs[static_cast<size_t>(i)];
  const TPointRecord* b = Refs[static_cast<size_t>(NextIndex(*this, i))];
  std::vector<const TPointList*> seen;  // a contour holding the point twice is listed twice in Owners
  for (TPointList* c : a->Owners) {
    if (c == this || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    seen.push_back(c);
    ForEachNeighbourPair(*c, a, b, IsClosedKind(*c), [&](int pa, int pb) {
      out.push_back({c, pa, pb});
      return false;
    });
  }
  return out;
}

std::string TPointList::NeighbourKinds(const TTagSet& tags) const {
  std::string out;
  for (const TEdgeDef& e : SharedEdges(0)) {
    const IContourOwner* item = e.Other->Item();
    if (!item || !tags.Has(item->KindTag()) || SameText(item->GetComment(), kOutsideBoundsComment)) continue;
    out += item->KindName();
    out += '/';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

bool TPointList::CanSpline() const {
  if (!Owner || Owner->IsPointLike() || Owner->IsClosed()) return false;
  for (int i = 1; i + 1 < Count(); ++i)
    for (const TPointList* c : Refs[static_cast<size_t>(i)]->Owners)
      if (c != this && !(c->Item() && c->Item()->IsPointLike())) return false;
  return true;
}

void TPointList::SetSpline(bool flag) {
  if (flag != Spline) BeforeChange();
  Spline = flag;
  MarkChanged(true);  // drops the polyline even when the contour is already marked changed
}

// ---- output ----

std::string TPointList::SvgPath(const TMatrix4& m, double d) {
  UpdatePolyline();
  if (Count() < 2 || Polyline.size() < 2) return {};
  auto offsetAt = [](const TPointList& c, int i, double dist) {
    const size_t k = static_cast<size_t>(c.VertexStart[static_cast<size_t>(i)]);
    return c.Polyline[k] + c.Normals[k] * dist;
  };
  const bool spline = SplineApplies(*this);
  const bool closed = IsClosedKind(*this);
  const int edges = static_cast<int>(VertexStart.size()) - 1;
  // A splined contour is written with its own Bezier spans.
  TXYZArray own;
  if (spline) {
    TXYZArray pts(static_cast<size_t>(Count()));
    for (int j = 0; j < Count(); ++j) pts[static_cast<size_t>(j)] = offsetAt(*this, j, d);
    own = BezierControls(pts);
  }

  std::string s = "d=\" M ";
  AppendPair(s, TransformXYZ(m, offsetAt(*this, 0, d)));
  char previous = 0;
  for (int i = 0; i < edges; ++i) {
    const TXYZ start = offsetAt(*this, i, d), end = offsetAt(*this, i + 1, d);
    std::optional<std::pair<TXYZ, TXYZ>> handles;
    if (spline) {
      handles = std::pair{own[3 * static_cast<size_t>(i) + 1], own[3 * static_cast<size_t>(i) + 2]};
    } else if (auto f = FollowedCurve(*this, i)) {
      // The curve's handles between the two points, from its points offset to this contour's left.
      const bool forward = f->To > f->From;
      const int j = std::min(f->From, f->To), lo = std::max(j - 1, 0), hi = std::min(j + 2, f->Curve->Count() - 1);
      TXYZArray pts;
      for (int q = lo; q <= hi; ++q) pts.push_back(offsetAt(*f->Curve, q, forward ? d : -d));
      auto [h1, h2] = SpanHandles(pts, static_cast<size_t>(j - lo));
      handles = forward ? std::pair{h1, h2} : std::pair{h2, h1};
    }
    const TXYZ origin = TransformXYZ(m, start);
    if (handles) {
      if (previous != 'c') s += "c ";
      previous = 'c';
      AppendPair(s, TransformXYZ(m, handles->first) - origin);
      AppendPair(s, TransformXYZ(m, handles->second) - origin);
    } else {
      if (previous != 'l') s += "l ";
      previous = 'l';
    }
    AppendPair(s, TransformXYZ(m, end) - origin);
  }
  if (closed) s += 'z';
  s += '"';
  return s;
}

void TPointList::AddOutline(IPrimBatch& batch, TAbstractItem* owner) {
  UpdatePolyline();
  if (Polyline.size() < 3) return;
  const int tag = Owner ? Owner->KindTag() : -1;
  const int edges = static_cast<int>(VertexStart.size()) - 1;
  for (int i = 0; i < edges; ++i) {
    const TPointRecord* a = Refs[static_cast<size_t>(i)];
    const TPointRecord* b = Refs[static_cast<size_t>(NextIndex(*this, i))];
    // An edge between two items of the same kind belongs to neither outline.
    bool shared = false;
    for (const TPointList* c : a->Owners)
      if (c != this && c->Item() && c->Item()->KindTag() == tag &&
          ForEachNeighbourPair(*c, a, b, true, [](int, int) { return true; })) {
        shared = true;
        break;
      }
    if (!shared)
      batch.AddPolylineRange(owner, Polyline, VertexStart[static_cast<size_t>(i) + 1],
                             VertexStart[static_cast<size_t>(i)]);
  }
}

void TPointList::AddStraightOutline(IPrimBatch& batch, TAbstractItem* owner) {
  batch.RemoveItem(owner);
  const int n = Count();
  if (n < 2) return;
  const int edges = IsClosedKind(*this) ? n : n - 1;
  for (int i = 0; i < edges; ++i) {
    const TXYZ seg[2] = {GetPoint(i), GetPoint(NextIndex(*this, i))};
    batch.AddPrimitive(owner, seg);
  }
}

}  // namespace ulitsa
