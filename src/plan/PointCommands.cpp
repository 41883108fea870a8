#include "plan/PointCommands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/StreetStructure.h"
#include "model/Undo.h"

namespace ulitsa {

namespace {

// A crossing closer than this to a vertex is taken as the vertex itself, and two crossings this close as one.
constexpr double kSameSpot = 1e-6;
// Rays whose plan directions differ by less than this (the sine of half a degree) give no stereo point.
const double kMinRayAngleSine = std::sin(0.5 * std::numbers::pi / 180);

bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

TAbstractItem* ItemOf(const TPointList* c) { return c ? dynamic_cast<TAbstractItem*>(c->Item()) : nullptr; }

int MinPoints(const TPointList* c) { return c->Item() ? c->Item()->MinPointCount() : 0; }

// The contours using a point, each once, in the order they took it.
std::vector<TPointList*> DistinctOwners(const TPointRecord* r) {
  std::vector<TPointList*> out;
  for (TPointList* c : r->Owners)
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

int Occurrences(const TPointList& c, const TPointRecord* r) {
  return static_cast<int>(std::count(c.Records().begin(), c.Records().end(), r));
}

std::vector<TPointList*> SelectedContours(TStreetStructure& street) {
  std::vector<TPointList*> out;
  for (TAbstractItem* it : street.Selection.Present())
    if (!it->Points.Empty()) out.push_back(&it->Points);
  return out;
}

// Sets the selection's points from snapshots taken about one origin, so that a point shared by two selected
// contours is given the same place by both.
template <class Place>
bool TransformSelection(TStreetStructure& street, const char* name, const TXYZ& origin, Place place) {
  const std::vector<TPointList*> contours = SelectedContours(street);
  if (contours.empty()) return false;
  TUndoStep step(street, name);
  for (TPointList* c : contours) c->TakeSnapshot(origin);
  for (TPointList* c : contours) place(*c);
  for (TPointList* c : contours) c->ClearSnapshot();
  return true;
}

// ---- splitting ----

// A point of a contour as it will stand after planned insertions: an existing record, or a new point.
struct TPlanned {
  const TPointRecord* Rec = nullptr;  // nullptr: a new point
  TXYZ P;
};

std::vector<TPlanned> PlanOf(const TPointList& c) {
  std::vector<TPlanned> out;
  out.reserve(static_cast<size_t>(c.Count()));
  for (const TPointRecord* r : c.Records()) out.push_back({r, r->P});
  return out;
}

// How many of the points a contour rebuilt from them keeps: appending refuses a point equal to the one before
// (and, closed, to the first).
int KeptCount(const std::vector<TPlanned>& pts, size_t from, size_t to, bool closed) {
  std::vector<TXYZ> kept;
  for (size_t k = from; k <= to && k < pts.size(); ++k) {
    const TXYZ& p = pts[k].P;
    if (!kept.empty() && (SameXYZ(p, kept.back()) || (closed && SameXYZ(p, kept.front())))) continue;
    kept.push_back(p);
  }
  return static_cast<int>(kept.size());
}

// The item keeps pts[0..lo] and pts[hi..], the new item pts[lo..hi] (hi may be pts.size(): past the end of an
// open contour). Both parts must lie within the kind's point limits.
bool PartsFit(const TAbstractItem& item, const std::vector<TPlanned>& pts, int lo, int hi) {
  const int n = static_cast<int>(pts.size());
  if (lo < 0 || hi <= lo || hi > n) return false;
  const int lower = item.MinPointCount(), upper = item.MaxPointCount();
  const int source = lo + 1 + (n - hi);
  const int copy = KeptCount(pts, static_cast<size_t>(lo), static_cast<size_t>(std::min(hi, n - 1)), item.IsClosed());
  if (source < lower || source > upper || copy < lower || copy > upper || copy < 2) return false;
  // The two ends the item keeps become neighbours: they must be different points.
  if (hi < n && pts[static_cast<size_t>(lo)].Rec &&
      pts[static_cast<size_t>(lo)].Rec == pts[static_cast<size_t>(hi)].Rec)
    return false;
  return true;
}

// Splits as PartsFit describes, on the contour as it stands.
TAbstractItem* DoSplit(TStreetStructure& street, TAbstractItem& item, int lo, int hi) {
  TPointList& c = item.Points;
  const std::vector<TPointRecord*> recs = c.Records();
  const int n = static_cast<int>(recs.size());
  TAbstractItem* copy = street.ItemList(item.KindTag()).Duplicate(&item);
  // The copy's contour is rebuilt from the records themselves: reading a contour back drops points that lie
  // within a millimetre of each other, which would shift the positions.
  copy->Points.Clear();
  for (int k = lo; k <= std::min(hi, n - 1); ++k)
    copy->Points.InsertPoint(copy->Points.Count(), recs[static_cast<size_t>(k)]);
  copy->Points.SelectedIndex = -1;
  for (int k = hi - 1; k > lo; --k) c.DeletePoint(k);
  return copy;
}

// A crossing of a contour's polyline with a cut segment.
struct TCrossAt {
  double T = 0;     // parameter on the polyline
  TXYZ P;           // where it is
  int Edge = 0;     // the contour edge it lies on
  int Vertex = -1;  // the vertex it lies on, if it does
};

// The first `want` crossings along the polyline, one per place.
std::vector<TCrossAt> Crossings(TPointList& c, const TXYZ& a, const TXYZ& b, size_t want) {
  std::vector<TCrossAt> out;
  const int n = c.Count();
  double after = 0;
  while (out.size() < want) {
    const auto x = c.SegmentCrossing(a, b, after);
    if (!x || !(x->T > after)) break;
    after = x->T;
    TCrossAt k;
    k.T = x->T;
    k.P = c.PointAtParam(x->T);
    if (!out.empty() && Distance(k.P, out.back().P) <= kSameSpot) continue;  // the same place again (a vertex)
    k.Edge = c.EdgeAtParam(x->T);
    const int next = k.Edge + 1 < n ? k.Edge + 1 : 0;
    if (Distance(k.P, c.GetPoint(k.Edge)) <= kSameSpot)
      k.Vertex = k.Edge;
    else if (Distance(k.P, c.GetPoint(next)) <= kSameSpot)
      k.Vertex = next;
    out.push_back(k);
  }
  return out;
}

// The contour with the crossings that are not on vertices inserted after their edges; `at` receives the
// position of each crossing in it.
struct TCutPlan {
  std::vector<TPlanned> Points;
  std::vector<int> At;
  struct TInsert {
    int Pos;  // insertion place in the contour as it stands
    TXYZ P;
    double T;
  };
  std::vector<TInsert> Inserts;
};

std::optional<TCutPlan> PlanCut(const TPointList& c, const std::vector<TCrossAt>& xs) {
  TCutPlan plan;
  for (const TCrossAt& x : xs)
    if (x.Vertex < 0) plan.Inserts.push_back({x.Edge + 1, x.P, x.T});
  std::sort(plan.Inserts.begin(), plan.Inserts.end(), [](const TCutPlan::TInsert& l, const TCutPlan::TInsert& r) {
    return l.Pos != r.Pos ? l.Pos < r.Pos : l.T < r.T;
  });
  const std::vector<TPlanned> old = PlanOf(c);
  std::vector<int> newAt;  // final position of each insert
  std::vector<int> oldAt(old.size());
  size_t k = 0;
  for (size_t v = 0; v <= old.size(); ++v) {
    for (; k < plan.Inserts.size() && plan.Inserts[k].Pos == static_cast<int>(v); ++k) {
      newAt.push_back(static_cast<int>(plan.Points.size()));
      plan.Points.push_back({nullptr, plan.Inserts[k].P});
    }
    if (v < old.size()) {
      oldAt[v] = static_cast<int>(plan.Points.size());
      plan.Points.push_back(old[v]);
    }
  }
  // A new point equal to a neighbour would be refused by the contour.
  const size_t m = plan.Points.size();
  for (int at : newAt) {
    const size_t i = static_cast<size_t>(at);
    if (SameXYZ(plan.Points[i].P, plan.Points[(i + m - 1) % m].P) ||
        SameXYZ(plan.Points[i].P, plan.Points[(i + 1) % m].P))
      return std::nullopt;
  }
  for (const TCrossAt& x : xs) {
    if (x.Vertex >= 0) {
      plan.At.push_back(oldAt[static_cast<size_t>(x.Vertex)]);
    } else {
      const auto it = std::find_if(plan.Inserts.begin(), plan.Inserts.end(),
                                   [&](const TCutPlan::TInsert& ins) { return ins.T == x.T; });
      plan.At.push_back(newAt[static_cast<size_t>(it - plan.Inserts.begin())]);
    }
  }
  return plan;
}

void ApplyInserts(TPointList& c, const TCutPlan& plan) {
  // From the last place back, the later crossing first where two share an edge.
  for (auto it = plan.Inserts.rbegin(); it != plan.Inserts.rend(); ++it) c.InsertNewPoint(it->Pos, it->P);
}

}  // namespace

// ---- the item being edited ----

TAbstractItem* PointsEditItem(TStreetStructure& street) {
  const TConnectedItems& sel = street.Selection;
  if (sel.Count() == 0) return nullptr;
  TAbstractItem* it = sel.Items(0);
  return it && it->MaxPointCount() > 0 ? it : nullptr;
}

int NearestVertex(const TAbstractItem& item, const TXYZ& p) {
  int best = -1;
  double bestD = 0;
  for (int i = 0; i < item.Points.Count(); ++i) {
    const double d = Distance(item.Points.GetPoint(i), p);
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

bool ValidVertex(const TAbstractItem& item, int index) { return index >= 0 && index < item.Points.Count(); }

bool VertexStartsEdge(const TAbstractItem& item, int index) {
  const int n = item.Points.Count();
  return n >= 2 && ValidVertex(item, index) && (item.IsClosed() || index < n - 1);
}

bool IsDirectedKind(int tag) { return IsKindTag(tag) && KindTraits(KindOf(tag)).Directed; }

bool CanArrangeAngles(int tag) {
  static const TTagSet kinds = TTagSet::Of({TKind::House, TKind::DesignFigure, TKind::DesignLine});
  return kinds.Has(tag);
}

int PointUsers(const TAbstractItem& item, int index) {
  if (!ValidVertex(item, index)) return 0;
  return static_cast<int>(DistinctOwners(item.Points.Record(index)).size());
}

// ---- contour edits ----

bool AddPoint(TStreetStructure& street, TAbstractItem& item, int after, const TXYZ& p, bool intoNeighbours) {
  TPointList& c = item.Points;
  const int n = c.Count();
  if (n >= item.MaxPointCount() || !Finite(p)) return false;
  if (n == 0) after = -1;
  if (after < -1 || after >= n) return false;
  std::vector<TPointList::TEdgeDef> shared;
  if (intoNeighbours && after >= 0) shared = c.SharedEdges(after);
  TUndoStep step(street, pointcmd::kAddPoint);
  if (!c.InsertNewPoint(after + 1, p)) return false;
  TPointRecord* r = c.Record(after + 1);
  // Within one contour from the highest place down, so that earlier places stay where they are.
  std::sort(shared.begin(), shared.end(), [](const TPointList::TEdgeDef& a, const TPointList::TEdgeDef& b) {
    if (a.Other != b.Other) return a.Other < b.Other;
    return std::max(a.First, a.Second) > std::max(b.First, b.Second);
  });
  for (const TPointList::TEdgeDef& e : shared) {
    TPointList& o = *e.Other;
    const TAbstractItem* owner = ItemOf(&o);
    if (owner && o.Count() >= owner->MaxPointCount()) continue;
    const int lo = std::min(e.First, e.Second), hi = std::max(e.First, e.Second);
    // Between adjacent places; the closing edge (last and first) takes it in front of the first.
    o.InsertPoint(hi - lo == 1 ? hi : lo, r);
  }
  c.SelectedIndex = std::min(after + 1, item.MaxPointCount() - 1);
  return true;
}

bool MovePoint(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& p) {
  if (!ValidVertex(item, index) || !Finite(p) || SameXYZ(item.Points.GetPoint(index), p)) return false;
  TUndoStep step(street, pointcmd::kMovePoint);
  item.Points.SetPoint(index, p);
  return true;
}

bool DeletePoint(TStreetStructure& street, TAbstractItem& item, int index) {
  TPointList& c = item.Points;
  if (!ValidVertex(item, index) || c.Count() <= item.MinPointCount()) return false;
  TUndoStep step(street, pointcmd::kDeletePoint);
  c.DeletePoint(index);
  c.SelectedIndex = c.Empty() ? -1 : std::max(index - 1, 0);
  return true;
}

bool DeletePointEverywhere(TStreetStructure& street, TAbstractItem& item, int index) {
  TPointList& c = item.Points;
  if (!ValidVertex(item, index)) return false;
  TPointRecord* r = c.Record(index);
  if (c.Count() - Occurrences(c, r) < item.MinPointCount()) return false;
  TUndoStep step(street, pointcmd::kDeletePoint);
  std::vector<TPointList*> owners = DistinctOwners(r);
  for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
    TPointList& o = **it;
    if (o.Count() - Occurrences(o, r) < MinPoints(&o)) continue;  // that item cannot spare it
    for (int pos = o.IndexOf(r); pos >= 0; pos = o.IndexOf(r)) o.DeletePoint(pos);
  }
  c.SelectedIndex = c.Empty() ? -1 : std::max(index - 1, 0);
  return true;
}

TPointRecord* FindConnectTarget(TStreetStructure& street, const TAbstractItem& item, const TXYZ& p, double radius,
                                const TTagSet& tags) {
  if (!Finite(p) || !(radius >= 0)) return nullptr;
  const TPointList& own = item.Points;
  TPointStructure& store = street.PointStore;
  TXYZ at = p;
  const auto id = store.FindNearest(at, tags);
  if (!id || Distance(at, p) > radius) return nullptr;
  TPointRecord* nearest = store.FindById(*id);
  if (nearest && own.IndexOf(nearest) < 0) return nearest;
  // The nearest point is this contour's own: look further only when the radius holds more points than ours.
  TXYZArray near;
  store.PointsNear(p, tags, radius, near);
  int ownNear = 0;
  std::vector<const TPointRecord*> seen;
  for (const TPointRecord* r : own.Records())
    if (std::find(seen.begin(), seen.end(), r) == seen.end()) {
      seen.push_back(r);
      if (Distance(r->P, p) <= radius && TPointStructure::OwnerTags(*r).Meets(tags)) ++ownNear;
    }
  if (static_cast<int>(near.size()) <= ownNear) return nullptr;
  TPointRecord* best = nullptr;
  double bestD = radius;
  for (TPointRecord* r : store.All()) {
    const double d = Distance(r->P, p);
    if (d > bestD || (best && d == bestD && r->Id < best->Id)) continue;
    if (own.IndexOf(r) >= 0 || !TPointStructure::OwnerTags(*r).Meets(tags)) continue;
    best = r;
    bestD = d;
  }
  return best;
}

bool ConnectPoint(TStreetStructure& street, TAbstractItem& item, int index, TPointRecord* target, TConnectKind kind) {
  TPointList& c = item.Points;
  if (!ValidVertex(item, index) || !target || c.IndexOf(target) >= 0) return false;
  TPointRecord* r = c.Record(index);
  switch (kind) {
    case TConnectKind::Replace: {
      TUndoStep step(street, pointcmd::kConnectPoint);
      c.ReplaceRecord(index, target);
      return true;
    }
    case TConnectKind::Insert: {
      if (c.Count() >= item.MaxPointCount()) return false;
      // The contour refuses a point equal to either neighbour of its place.
      const int n = c.Count();
      const TPointRecord* following = index + 1 < n ? c.Record(index + 1) : item.IsClosed() ? c.Record(0) : nullptr;
      if (SameXYZ(target->P, r->P) || (following && SameXYZ(target->P, following->P))) return false;
      TUndoStep step(street, pointcmd::kConnectPoint);
      c.InsertPoint(index + 1, target);
      c.SelectedIndex = index + 1;
      return true;
    }
    case TConnectKind::Merge: {
      const std::vector<TPointList*> owners = DistinctOwners(r);
      // A contour that holds both points drops the merged one: it must be able to spare it.
      for (const TPointList* o : owners)
        if (o->IndexOf(target) >= 0 && o->Count() - Occurrences(*o, r) < MinPoints(o)) return false;
      TUndoStep step(street, pointcmd::kConnectPoint);
      for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
        TPointList& o = **it;
        for (int pos = o.IndexOf(r); pos >= 0; pos = o.IndexOf(r)) {
          if (o.IndexOf(target) >= 0)
            o.DeletePoint(pos);
          else
            o.ReplaceRecord(pos, target);
        }
      }
      return true;
    }
  }
  return false;
}

bool DisconnectPoint(TStreetStructure& street, TAbstractItem& item, int index) {
  if (PointUsers(item, index) < 2) return false;
  TUndoStep step(street, pointcmd::kDisconnect);
  TPointRecord* fresh = street.PointStore.AddPointRecord(item.Points.GetPoint(index));
  item.Points.ReplaceRecord(index, fresh);
  return true;
}

bool RotateEdge(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& towards) {
  if (!VertexStartsEdge(item, index) || !Finite(towards)) return false;
  const TXYZ d = towards - item.Points.GetPoint(index);
  if (d.X == 0 && d.Y == 0) return false;
  TUndoStep step(street, pointcmd::kRotateEdge);
  item.Points.SetEdgeDirection(index, VecAngle(d));
  if (auto* orient = dynamic_cast<TOrientPointItem*>(&item)) {
    const double a = orient->Direction();
    for (TAbstractItem* it : street.Selection.Present())
      if (auto* other = dynamic_cast<TOrientPointItem*>(it); other && other != orient && !other->Points.Empty())
        other->SetDirection(a);
  }
  return true;
}

bool SetEdgeLength(TStreetStructure& street, TAbstractItem& item, int index, double length) {
  if (!VertexStartsEdge(item, index) || !std::isfinite(length) || length < 0) return false;
  if (item.Points.EdgeLength(index) == length) return false;
  TUndoStep step(street, pointcmd::kEdgeLen);
  item.Points.SetEdgeLength(index, length);
  return true;
}

bool SetEdgeAngle(TStreetStructure& street, TAbstractItem& item, int index, double radians) {
  if (!VertexStartsEdge(item, index) || !std::isfinite(radians) || !(item.Points.EdgeLength(index) > 0)) return false;
  if (item.Points.EdgeDirection(index) == radians) return false;
  TUndoStep step(street, pointcmd::kEdgeAngle);
  item.Points.SetEdgeDirection(index, radians);
  return true;
}

bool SetPointCoordinate(TStreetStructure& street, TAbstractItem& item, int index, int axis, double value) {
  if (!ValidVertex(item, index) || axis < 0 || axis > 2 || !std::isfinite(value)) return false;
  TXYZ p = item.Points.GetPoint(index);
  double& v = axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
  if (v == value) return false;
  v = value;
  TUndoStep step(street, pointcmd::kCoordinate);
  item.Points.SetPoint(index, p);
  return true;
}

bool ToggleSpline(TStreetStructure& street, TAbstractItem& item) {
  if (!item.Points.CanSpline()) return false;
  TUndoStep step(street, pointcmd::kSpline);
  NoteItemChange(&item);
  item.Points.SetSpline(!item.Points.Spline);
  return true;
}

bool InvertDirection(TStreetStructure& street, TAbstractItem& item) {
  if (!IsDirectedKind(item.KindTag()) || item.Points.Count() < 2) return false;
  TUndoStep step(street, pointcmd::kInvert);
  item.Points.Reverse();
  return true;
}

bool ArrangeAngles(TStreetStructure& street, TAbstractItem& item) {
  if (!CanArrangeAngles(item.KindTag()) || item.Points.Count() <= 3) return false;
  TUndoStep step(street, pointcmd::kArrange);
  item.Points.Orthogonalize(8);
  return true;
}

// ---- the selection ----

bool MoveSelection(TStreetStructure& street, const TXYZ& v) {
  if (!Finite(v) || (v.X == 0 && v.Y == 0 && v.Z == 0)) return false;
  return TransformSelection(street, pointcmd::kMoveAll, TXYZ{}, [&](TPointList& c) { c.MoveSnapshot(v); });
}

bool RotateSelection(TStreetStructure& street, const TXYZ& center, double angle) {
  if (!Finite(center) || !std::isfinite(angle) || angle == 0) return false;
  return TransformSelection(street, pointcmd::kRotateAll, center,
                            [&](TPointList& c) { c.RotateSnapshot(center, angle); });
}

bool ScaleSelection(TStreetStructure& street, const TXYZ& center, double factor) {
  if (!Finite(center) || !std::isfinite(factor) || factor == 0 || factor == 1) return false;
  return TransformSelection(street, pointcmd::kScale, center, [&](TPointList& c) { c.ScaleSnapshot(center, factor); });
}

// ---- cutting, splitting and joining ----

TAbstractItem* CutAlongLine(TStreetStructure& street, TAbstractItem& item, const TXYZ& a, const TXYZ& b) {
  TPointList& c = item.Points;
  if (item.IsPointLike() || c.Count() < 2 || !Finite(a) || !Finite(b)) return nullptr;
  const bool closed = item.IsClosed();
  const std::vector<TCrossAt> xs = Crossings(c, a, b, closed ? 2 : 1);
  if (xs.size() < (closed ? 2u : 1u)) return nullptr;
  const std::optional<TCutPlan> plan = PlanCut(c, xs);
  if (!plan) return nullptr;
  const int n = static_cast<int>(plan->Points.size());
  int lo = plan->At[0], hi = closed ? plan->At[1] : n;
  if (lo > hi) std::swap(lo, hi);
  if (!PartsFit(item, plan->Points, lo, hi)) return nullptr;
  TUndoStep step(street, pointcmd::kDrop);
  ApplyInserts(c, *plan);
  return DoSplit(street, item, lo, hi);
}

int CutSelectionAlongLine(TStreetStructure& street, const TXYZ& a, const TXYZ& b) {
  TUndoStep step(street, pointcmd::kDrop);
  int cut = 0;
  for (TAbstractItem* it : street.Selection.Present())
    if (CutAlongLine(street, *it, a, b)) ++cut;
  return cut;
}

TAbstractItem* SplitBetween(TStreetStructure& street, TAbstractItem& item, int i, int j) {
  if (!item.IsClosed() || item.IsPointLike() || !ValidVertex(item, i) || !ValidVertex(item, j)) return nullptr;
  const int lo = std::min(i, j), hi = std::max(i, j);
  if (!PartsFit(item, PlanOf(item.Points), lo, hi)) return nullptr;
  TUndoStep step(street, pointcmd::kDrop);
  return DoSplit(street, item, lo, hi);
}

TAbstractItem* SplitAt(TStreetStructure& street, TAbstractItem& item, int index) {
  const int n = item.Points.Count();
  if (!dynamic_cast<TLineItem*>(&item) || index < 1 || index > n - 2) return nullptr;
  if (!PartsFit(item, PlanOf(item.Points), index, n)) return nullptr;
  TUndoStep step(street, pointcmd::kDropLine);
  TAbstractItem* copy = DoSplit(street, item, index, n);
  item.Points.SelectedIndex = item.Points.Count() - 1;
  copy->Points.SelectedIndex = 0;
  return copy;
}

bool JoinItems(TStreetStructure& street, TAbstractItem& a, TAbstractItem& b) {
  if (!a.CanLinkWith(b)) return false;
  TUndoStep step(street, pointcmd::kLink);
  a.LinkWith(&b);
  return true;
}

namespace {

// The first of `set` other than `item` that uses the item's first (then last) point and can be joined with it.
TAbstractItem* JoinPartner(TAbstractItem* item, const std::vector<TAbstractItem*>& set) {
  const TPointList& c = item->Points;
  if (c.Empty()) return nullptr;
  for (const TPointRecord* end : {c.Record(0), c.Record(c.Count() - 1)})
    for (TPointList* o : DistinctOwners(end)) {
      TAbstractItem* other = ItemOf(o);
      if (other && other != item && std::find(set.begin(), set.end(), other) != set.end() && item->CanLinkWith(*other))
        return other;
    }
  return nullptr;
}

}  // namespace

int JoinLines(TStreetStructure& street, const std::vector<TAbstractItem*>& items) {
  std::vector<TAbstractItem*> set;
  for (TAbstractItem* it : items)
    if (it && std::find(set.begin(), set.end(), it) == set.end()) set.push_back(it);
  auto findPair = [&]() -> std::pair<TAbstractItem*, TAbstractItem*> {
    for (TAbstractItem* it : set)
      if (TAbstractItem* other = JoinPartner(it, set)) return {it, other};
    return {nullptr, nullptr};
  };
  auto pair = findPair();
  if (!pair.first) return 0;
  TUndoStep step(street, pointcmd::kLinkMany);
  int joins = 0;
  for (; pair.first; pair = findPair()) {
    std::erase(set, pair.second);
    pair.first->LinkWith(pair.second);
    ++joins;
  }
  return joins;
}

// ---- stereo measurement ----

std::optional<TXYZ> StereoIntersection(const TXYZ& near1, const TXYZ& far1, const TXYZ& near2, const TXYZ& far2) {
  if (!Finite(near1) || !Finite(far1) || !Finite(near2) || !Finite(far2)) return std::nullopt;
  // In the plan, relative to the first near point.
  const TXYZ o{near1.X, near1.Y, 0};
  const TXYZ a{0, 0, 0}, b{far1.X - o.X, far1.Y - o.Y, 0};
  const TXYZ c{near2.X - o.X, near2.Y - o.Y, 0}, d{far2.X - o.X, far2.Y - o.Y, 0};
  const double l1 = std::hypot(b.X, b.Y), l2 = std::hypot(d.X - c.X, d.Y - c.Y);
  if (!(l1 > 0) || !(l2 > 0)) return std::nullopt;
  const double sine = std::fabs(b.X * (d.Y - c.Y) - b.Y * (d.X - c.X)) / (l1 * l2);
  if (!(sine >= kMinRayAngleSine)) return std::nullopt;
  const auto p = LineParamsDet(a, b, c, d);
  if (!p || p->t < 0 || p->s < 0) return std::nullopt;  // behind a camera
  return TXYZ{o.X + b.X * p->t, o.Y + b.Y * p->t, 0};
}

bool StereoPlacePoint(TStreetStructure& street, TAbstractItem& item, int index, const TXYZ& near1, const TXYZ& far1,
                      const TXYZ& near2, const TXYZ& far2) {
  if (!ValidVertex(item, index)) return false;
  const std::optional<TXYZ> p = StereoIntersection(near1, far1, near2, far2);
  if (!p || SameXYZ(*p, item.Points.GetPoint(index))) return false;
  TUndoStep step(street, pointcmd::kStereo);
  item.Points.SetPoint(index, *p);
  return true;
}

}  // namespace ulitsa
