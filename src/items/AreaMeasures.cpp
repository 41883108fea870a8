// Area measures along the reference and the measuring axis, and the curbs along sidewalks and lawns.
#include "items/AreaMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "items/AreaItems.h"
#include "items/AxisItems.h"
#include "items/AxisReferencing.h"
#include "items/LinearItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// The parameter of p on a line: ParamOfPoint, and where that finds no segment (a point outside every zone
// that is neither before the start nor beyond the end), the parameter of LocatePoint's segment.
double ParamOn(TAbstractItem& line, const TXYZ& p) {
  if (auto t = line.Points.ParamOfPoint(p)) return *t;
  if (auto at = line.Points.LocatePoint(p)) return at->T;
  return 0;
}

// The first crossing of edge i with the line, the line's first point included (an area often begins where
// its axis does); a crossing at the edge's end point is the next edge's.
std::optional<TPointList::TCrossing> EdgeCrossing(TPolygonItem& item, int i, TAbstractItem& line) {
  const int n = item.Points.Count();
  const TXYZ a = item.Points.GetPoint(i), b = item.Points.GetPoint((i + 1) % n);
  double after = -1;
  for (;;) {
    auto c = line.Points.SegmentCrossing(a, b, after);
    if (!c || c->U < 1) return c;
    after = c->T;
  }
}

// 30 degrees: the spike that an end may narrow to and still count as a pointed end.
const double kCos30 = std::cos(0.52359877559829887);

// The end of the contour at vertex `tip` is a spike narrower than 30 degrees running along the measuring
// axis M.
bool IsPointedTip(TPolygonItem& item, int tip, TAbstractItem& m) {
  const TPointList& c = item.Points;
  const TXYZArray& d = c.Polyline;
  if (d.size() < 4 || static_cast<size_t>(tip) >= c.VertexStart.size()) return false;
  const size_t last = d.size() - 1;  // the repeated first point
  const size_t p = std::min(static_cast<size_t>(c.VertexStart[static_cast<size_t>(tip)]), last - 1);
  const TXYZ& at = d[p];
  const TXYZ pred = d[p == 0 ? last - 1 : p - 1] - at;
  const TXYZ succ = d[p + 1] - at;
  const double a = AngleBetween(pred, succ);
  const double dir = m.Points.DirectionAtParam(ParamOn(m, at));
  return std::cos(a) > kCos30 && std::fabs(std::cos(VecAngle(pred) - dir)) > kCos30 &&
         std::fabs(std::cos(VecAngle(succ) - dir)) > kCos30;
}

// The offsets on M of the end points of edge e, widened by every vertex whose chainage on M lies within
// `reach` of `at`.
double WidthAt(TPolygonItem& item, TAbstractItem& m, int e, double at, double reach) {
  const int n = item.Points.Count();
  const auto a = LocateOnLine(m, item.Points.GetPoint(e));
  const auto b = LocateOnLine(m, item.Points.GetPoint((e + 1) % n));
  if (!a || !b) return 0;
  double lo = std::min(a->Offset, b->Offset), hi = std::max(a->Offset, b->Offset);
  for (int i = 0; i < n; ++i) {
    const auto v = LocateOnLine(m, item.Points.GetPoint(i));
    if (v && std::fabs(v->Chainage - at) <= reach) {
      lo = std::min(lo, v->Offset);
      hi = std::max(hi, v->Offset);
    }
  }
  return hi - lo;
}

}  // namespace

bool IsMeasuredAreaTag(int tag) {
  static const TTagSet kinds = TTagSet::Of({TKind::RazdPol, TKind::RoadWay, TKind::Trotuar, TKind::Gazon, TKind::Oboch,
                                            TKind::DesignFigure, TKind::CalcArea, TKind::SqDefect});
  return kinds.Has(tag);
}

std::string TAreaMeasures::NumberText(const std::optional<double>& v) { return FormatFixedWidth(v.value_or(-1), 5, 1); }

int CrossingEdgeCount(TPolygonItem& item, TAbstractItem& line) {
  int count = 0;
  for (int i = 0; i < item.Points.Count(); ++i) count += EdgeCrossing(item, i, line).has_value();
  return count;
}

TAbstractItem* MeasuringAxis(TPolygonItem& item) {
  if (TAbstractItem* link = item.MeasuringAxisLink()) return link;
  TAbstractItem* found = nullptr;
  for (TAbstractItem* it : item.Street().ItemList(TAxisItem::kTag).All()) {
    const TAxisItem* axis = AsAxis(it);
    if (!axis || !axis->HasTechFlag(kMeasuringAxisFlag) || CrossingEdgeCount(item, *it) != 2) continue;
    if (found) return nullptr;  // two candidates: none is the measuring axis
    found = it;
  }
  return found;
}

TAxisCrossings AxisCrossings(TPolygonItem& item) {
  TAxisCrossings out;
  TAbstractItem* m = out.Axis = MeasuringAxis(item);
  if (!m) return out;
  for (int i = 0; i < item.Points.Count(); ++i) {
    const auto c = EdgeCrossing(item, i, *m);
    if (!c) continue;
    ++out.Count;
    if (!out.Start || c->T < *out.Start) {
      out.Start = c->T;
      out.StartEdge = i;
    }
    if (!out.Finish || c->T > *out.Finish) {
      out.Finish = c->T;
      out.FinishEdge = i;
    }
  }
  TAbstractItem* r = item.ReferenceAxis();
  if (out.Count != 2 || !r) return out;
  if (ParamOn(*r, m->Points.PointAtParam(*out.Start)) > ParamOn(*r, m->Points.PointAtParam(*out.Finish))) {
    std::swap(out.Start, out.Finish);
    std::swap(out.StartEdge, out.FinishEdge);
  }
  out.Success = true;
  return out;
}

TAreaMeasures AreaMeasures(TPolygonItem& item) {
  TAreaMeasures out;
  out.Area = item.Area();
  const int n = item.Points.Count();
  if (n < 3) return out;
  TAbstractItem* r = item.ReferenceAxis();
  if (!r) return out;

  // Side and extent on the reference axis.
  bool left = false, right = false;
  std::optional<double> minR, maxR;
  for (int i = 0; i < n; ++i) {
    const auto at = LocateOnLine(*r, item.Points.GetPoint(i));
    if (!at) return out;  // an axis without a line
    (at->Offset > 0 ? left : right) = true;
    minR = std::min(minR.value_or(at->Chainage), at->Chainage);
    maxR = std::max(maxR.value_or(at->Chainage), at->Chainage);
  }
  out.Side = AxisSideName(*r, left && right ? TAxisSide::Center : left ? TAxisSide::Left : TAxisSide::Right);
  out.Start = minR;
  out.Finish = maxR;

  const TAxisCrossings x = AxisCrossings(item);
  if (!x.Success) return out;
  TAbstractItem& m = *x.Axis;
  double s = *x.Start, f = *x.Finish;
  double cs = m.Points.ChainageAtParam(s), cf = m.Points.ChainageAtParam(f);
  const double length = std::fabs(cf - cs);
  out.WidthStart = WidthAt(item, m, x.StartEdge, cs, 0.1 * length);
  out.WidthFinish = WidthAt(item, m, x.FinishEdge, cf, 0.1 * length);

  // Pointed ends: the vertices first and last along the measuring axis, in the order of the reference axis.
  int startTip = 0, finishTip = 0;
  double lo = 0, hi = 0;
  for (int i = 0; i < n; ++i) {
    const double t = ParamOn(m, item.Points.GetPoint(i));
    if (i == 0 || t < lo) {
      lo = t;
      startTip = i;
    }
    if (i == 0 || t > hi) {
      hi = t;
      finishTip = i;
    }
  }
  if (ParamOn(*r, item.Points.GetPoint(finishTip)) < ParamOn(*r, item.Points.GetPoint(startTip)))
    std::swap(startTip, finishTip);
  item.Points.UpdatePolyline();
  if (IsPointedTip(item, startTip, m)) {
    out.WidthStart = 0;
    s = ParamOn(m, item.Points.GetPoint(startTip));
  }
  if (IsPointedTip(item, finishTip, m)) {
    out.WidthFinish = 0;
    f = ParamOn(m, item.Points.GetPoint(finishTip));
  }

  // The extent along the reference axis follows the measured length unless it covers less than half the
  // vertices' extent.
  cs = m.Points.ChainageAtParam(s);
  cf = m.Points.ChainageAtParam(f);
  out.Length = std::fabs(cf - cs);
  const double as = r->Points.ChainageAtParam(ParamOn(*r, m.Points.PointAtParam(s)));
  const double af = r->Points.ChainageAtParam(ParamOn(*r, m.Points.PointAtParam(f)));
  if (2 * (af - as) >= *maxR - *minR) {
    out.Start = as;
    out.Finish = af;
  }
  out.Success = true;
  return out;
}

// ---- curbs along sidewalks and lawns ----

namespace {

constexpr char kOutsideBounds[] = "Вне границ";

bool OutsideBounds(const IContourOwner& item) { return SameText(item.GetComment(), kOutsideBounds); }

// The length of edge i along the drawn polyline; 0 for an invalid edge.
double EdgeLength(TPointList& c, int i) {
  c.UpdatePolyline();
  if (i < 0 || i >= c.Count() || static_cast<size_t>(i) + 1 >= c.VertexStart.size()) return 0;
  const auto a = static_cast<size_t>(c.VertexStart[static_cast<size_t>(i)]);
  const auto b = static_cast<size_t>(c.VertexStart[static_cast<size_t>(i) + 1]);
  if (a >= c.Chainage.size() || b >= c.Chainage.size()) return 0;
  return c.Chainage[b] - c.Chainage[a];
}

const TBortItem* CountingCurb(const IContourOwner* owner) {
  const auto* curb = dynamic_cast<const TBortItem*>(owner);
  return curb && !curb->IsOutOfBounds() ? curb : nullptr;
}

// With `lawnRule` (sidewalks): a lawn sharing the edge leaves it without curb length.
double CurbLengthAlong(TAreaItem& area, int i, bool lawnRule) {
  if (i < 0 || i >= area.Points.Count()) return 0;
  double result = 0;
  for (const TPointList::TEdgeDef& e : area.Points.SharedEdges(i)) {
    const IContourOwner* other = e.Other->Item();
    if (!other) continue;
    if (lawnRule && other->KindTag() == TGazonItem::kTag) return 0;
    if (CountingCurb(other)) result = EdgeLength(area.Points, i);
  }
  return result;
}

// With `lawnRule` (sidewalks): a lawn not bearing "Вне границ" sharing the edge leaves it without curb area.
// Another item of the area's own kind not bearing the note halves it.
double CurbAreaAlong(TAreaItem& area, int i, bool lawnRule) {
  if (i < 0 || i >= area.Points.Count()) return 0;
  const auto shared = area.Points.SharedEdges(i);
  double result = 0;
  for (const TPointList::TEdgeDef& e : shared) {
    const IContourOwner* other = e.Other->Item();
    if (!other) continue;
    if (lawnRule && other->KindTag() == TGazonItem::kTag && !OutsideBounds(*other)) return 0;
    if (const TBortItem* curb = CountingCurb(other)) result = curb->CurbWidth() * EdgeLength(area.Points, i);
  }
  for (const TPointList::TEdgeDef& e : shared) {
    const IContourOwner* other = e.Other->Item();
    if (other && other->KindTag() == area.KindTag() && !OutsideBounds(*other)) {
      result /= 2;
      break;
    }
  }
  return result;
}

template <class F>
double SumOverEdges(TAreaItem& area, F edge) {
  double sum = 0;
  for (int i = 0; i < area.Points.Count(); ++i) sum += edge(i);
  return sum;
}

}  // namespace

double TTrotuarItem::EdgeCurbLength(int i) { return CurbLengthAlong(*this, i, true); }
double TTrotuarItem::EdgeCurbArea(int i) { return CurbAreaAlong(*this, i, true); }
double TTrotuarItem::CurbLength() {
  return SumOverEdges(*this, [this](int i) { return EdgeCurbLength(i); });
}
double TTrotuarItem::CurbArea() {
  return SumOverEdges(*this, [this](int i) { return EdgeCurbArea(i); });
}

double TGazonItem::EdgeCurbLength(int i) { return CurbLengthAlong(*this, i, false); }
double TGazonItem::EdgeCurbArea(int i) { return CurbAreaAlong(*this, i, false); }
double TGazonItem::CurbLength() {
  return SumOverEdges(*this, [this](int i) { return EdgeCurbLength(i); });
}
double TGazonItem::CurbArea() {
  return SumOverEdges(*this, [this](int i) { return EdgeCurbArea(i); });
}

}  // namespace ulitsa
