#include "reports/AxisLocator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "items/AxisItems.h"
#include "render/VectorMath.h"

namespace ulitsa {

namespace {
// A segment whose bounding box would fill more cells than this is compared with every point.
constexpr int64_t kMaxCellsPerSegment = 64;
// The grid is at most this many cells wide and high.
constexpr double kMaxCellsAcross = 1 << 30;
// Cells looked at for one point before the plain scan takes over, at least.
constexpr size_t kMinCellBudget = 64;
// Rounding room of the stopping rule, relative and in metres.
constexpr double kRelativeSlack = 1e-9;
constexpr double kAbsoluteSlack = 1e-6;
}  // namespace

// How a point lies relative to one segment, computed as LocatePoint computes it.
struct TPolylineLocator::TFit {
  bool InZone = false;  // between the miter lines at the segment's ends
  double Offset = 0;    // signed distance, positive on the left
  double Fraction = 0;  // position along the segment's offset copy through the point
};

struct TPolylineLocator::TBest {
  size_t K = 0;
  double AbsOffset = 0;
};

TPolylineLocator::TPolylineLocator(TPointList& line) {
  line.UpdatePolyline();
  if (line.Polyline.size() < 2) return;
  Poly = line.Polyline;
  Normals = line.Normals;
  Chainage = line.Chainage;
  const size_t segments = Poly.size() - 1;
  Stamp.assign(segments, 0);

  double minX = Poly[0].X, maxX = minX, minY = Poly[0].Y, maxY = minY, length = 0;
  bool finite = true;
  for (size_t k = 0; k < Poly.size(); ++k) {
    const TXYZ& p = Poly[k];
    finite = finite && std::isfinite(p.X) && std::isfinite(p.Y);
    minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    if (k > 0) length += std::hypot(p.X - Poly[k - 1].X, p.Y - Poly[k - 1].Y);
  }
  if (!finite || !std::isfinite(length)) return;  // the plain scan for every point

  // Cells about a segment long; only the cells the line passes through are kept.
  const double width = maxX - minX, height = maxY - minY;
  Cell = std::max({length / static_cast<double>(segments), width / kMaxCellsAcross, height / kMaxCellsAcross});
  if (!(Cell > 0) || !std::isfinite(Cell)) Cell = 1;
  OriginX = minX;
  OriginY = minY;
  Columns = static_cast<int64_t>(std::floor(width / Cell)) + 1;
  Rows = static_cast<int64_t>(std::floor(height / Cell)) + 1;

  std::vector<std::pair<uint64_t, uint32_t>> entries;  // (cell key, segment)
  for (size_t k = 0; k < segments; ++k) {
    const TXYZ &a = Poly[k], &b = Poly[k + 1];
    const int64_t x0 = CellX(std::min(a.X, b.X)), x1 = CellX(std::max(a.X, b.X));
    const int64_t y0 = CellY(std::min(a.Y, b.Y)), y1 = CellY(std::max(a.Y, b.Y));
    const double reach = Reach(k);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerSegment || !std::isfinite(reach)) {
      Everywhere.push_back(static_cast<uint32_t>(k));
      continue;
    }
    MaxMiter = std::max(MaxMiter, reach);
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) entries.emplace_back(Key(x, y), static_cast<uint32_t>(k));
  }
  // Sorted by cell, then segment: each cell's segments lie together, in order.
  std::sort(entries.begin(), entries.end());
  CellSegments.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].first != entries[i - 1].first) {
      CellIndex.emplace(entries[i].first, static_cast<uint32_t>(CellStart.size()));
      CellStart.push_back(static_cast<uint32_t>(CellSegments.size()));
    }
    CellSegments.push_back(entries[i].second);
  }
  CellStart.push_back(static_cast<uint32_t>(CellSegments.size()));
  Indexed = true;
}

double TPolylineLocator::Reach(size_t k) const {
  // p in the zone at offset w lies on the parallel to the segment through a + w na, between that point and
  // the end miter line's point b + t nb on the same parallel (t = w pa / pb, pa and pb the parts of na and
  // nb across the segment); the segment is nearer to p than the farther of the two from a and b. Miters that
  // do not both reach to the same side across the segment (folds, limited miters turned back) make no
  // such zone: infinite.
  const TXYZ& a = Poly[k];
  const TXYZ& b = Poly[k + 1];
  const double len = std::hypot(b.X - a.X, b.Y - a.Y);
  if (len == 0) return 1;  // no zone at all: the segment never wins
  const double nx = -(b.Y - a.Y) / len, ny = (b.X - a.X) / len;
  const TXYZ &na = Normals[k], &nb = Normals[k + 1];
  const double pa = na.X * nx + na.Y * ny, pb = nb.X * nx + nb.Y * ny;
  if (!(pa > 0) || !(pb > 0)) return std::numeric_limits<double>::infinity();
  return std::max(std::hypot(na.X, na.Y), std::hypot(nb.X, nb.Y) * pa / pb);
}

uint64_t TPolylineLocator::Key(int64_t x, int64_t y) { return static_cast<uint64_t>(y) << 32 | static_cast<uint64_t>(x); }

int64_t TPolylineLocator::CellX(double x) const {
  // Clamped as a double first: a point far outside the grid maps to its border, which keeps the stopping
  // rule sound (nothing lies beyond the border) and the conversion defined.
  const double c = std::floor((x - OriginX) / Cell);
  return static_cast<int64_t>(std::clamp(c, 0.0, static_cast<double>(std::max<int64_t>(Columns - 1, 0))));
}

int64_t TPolylineLocator::CellY(double y) const {
  const double c = std::floor((y - OriginY) / Cell);
  return static_cast<int64_t>(std::clamp(c, 0.0, static_cast<double>(std::max<int64_t>(Rows - 1, 0))));
}

std::optional<TPolylineLocator::TFit> TPolylineLocator::Fit(size_t k, const TXYZ& p) const {
  const TXYZ& a = Poly[k];
  const TXYZ& b = Poly[k + 1];
  const bool left = TriArea(a, b, p) >= 0;
  const TXYZ na = left ? Normals[k] : Normals[k] * -1.0;
  const TXYZ nb = left ? Normals[k + 1] : Normals[k + 1] * -1.0;
  const TXYZ a1 = a + na, b1 = b + nb;
  const auto start = LineParamsDet(a, a1, p, p + UnitVectorAB(a, b));
  if (!start) return std::nullopt;
  TFit f;
  f.InZone = (TriArea(a1, a, p) >= 0) == left && (TriArea(p, b, b1) >= 0) == left;
  const double w = start->t;
  f.Offset = left ? w : -w;
  f.Fraction = ProjectOnLine(p, a + na * w, b + nb * w).t;
  return f;
}

// The smallest offset wins, the earlier segment on a tie: the order of the plain scan.
void TPolylineLocator::Consider(size_t k, const TXYZ& p, std::optional<TBest>& best) const {
  const auto f = Fit(k, p);
  if (!f || !f->InZone) return;
  const double d = std::fabs(f->Offset);
  if (!best || d < best->AbsOffset || (d == best->AbsOffset && k < best->K)) best = TBest{k, d};
}

std::optional<TPolylineLocator::TBest> TPolylineLocator::EndSegments(const TXYZ& p) const {
  // Outside every zone: the first segment, then the last when its offset is smaller.
  std::optional<TBest> best;
  const size_t last = Poly.size() - 2;
  if (const auto f = Fit(0, p)) best = TBest{0, std::fabs(f->Offset)};
  if (const auto f = Fit(last, p); f && (!best || std::fabs(f->Offset) < best->AbsOffset))
    best = TBest{last, std::fabs(f->Offset)};
  return best;
}

std::optional<TPointList::TLocation> TPolylineLocator::LocationOn(const std::optional<TBest>& best,
                                                                  const TXYZ& p) const {
  if (!best) return std::nullopt;
  const size_t h = best->K;
  const auto f = Fit(h, p);
  if (!f) return std::nullopt;
  return TPointList::TLocation{static_cast<double>(h) + f->Fraction, f->Offset,
                               Chainage[h] + (Chainage[h + 1] - Chainage[h]) * f->Fraction};
}

std::optional<TPointList::TLocation> TPolylineLocator::LocateLinear(const TXYZ& p) {
  std::optional<TBest> best;
  for (size_t k = 0; k + 1 < Poly.size(); ++k) Consider(k, p, best);
  return LocationOn(best ? best : EndSegments(p), p);
}

std::optional<TPointList::TLocation> TPolylineLocator::Locate(const TXYZ& p) {
  if (Poly.size() < 2) return std::nullopt;
  if (!Indexed || !std::isfinite(p.X) || !std::isfinite(p.Y)) return LocateLinear(p);
  if (++Query == 0) {
    std::fill(Stamp.begin(), Stamp.end(), 0);
    Query = 1;
  }
  std::optional<TBest> best;
  for (uint32_t k : Everywhere) Consider(k, p, best);
  // Looking at more cells than the line has segments costs more than the plain scan.
  const size_t budget = std::max<size_t>(kMinCellBudget, Poly.size());
  size_t looked = 0;
  auto visit = [&](int64_t x, int64_t y) {
    ++looked;
    const auto cell = CellIndex.find(Key(x, y));
    if (cell == CellIndex.end()) return;
    for (uint32_t i = CellStart[cell->second]; i < CellStart[cell->second + 1]; ++i) {
      const uint32_t k = CellSegments[i];
      if (Stamp[k] == Query) continue;
      Stamp[k] = Query;
      Consider(k, p, best);
    }
  };
  const int64_t cx = CellX(p.X), cy = CellY(p.Y);
  const int64_t rings = std::max({cx, Columns - 1 - cx, cy, Rows - 1 - cy});
  for (int64_t r = 0; r <= rings; ++r) {
    if (r == 0) {
      visit(cx, cy);
    } else {
      // The ring's rows and columns that lie inside the grid.
      const bool top = cy - r >= 0, bottom = cy + r < Rows, left = cx - r >= 0, right = cx + r < Columns;
      if (top || bottom)
        for (int64_t x = std::max<int64_t>(cx - r, 0); x <= std::min(cx + r, Columns - 1); ++x) {
          if (top) visit(x, cy - r);
          if (bottom) visit(x, cy + r);
        }
      if (left || right)
        for (int64_t y = std::max<int64_t>(cy - r + 1, 0); y <= std::min(cy + r - 1, Rows - 1); ++y) {
          if (left) visit(cx - r, y);
          if (right) visit(cx + r, y);
        }
    }
    // Every segment not looked at lies at least r cells from p, so its zone can hold p only at an offset
    // of r × Cell / MaxMiter or more.
    if (best && static_cast<double>(r) * Cell >= best->AbsOffset * MaxMiter * (1 + kRelativeSlack) + kAbsoluteSlack)
      break;
    if (looked > budget) return LocateLinear(p);
  }
  return LocationOn(best ? best : EndSegments(p), p);
}

std::optional<TPointList::TLocation> TReportAxes::Locate(TAbstractItem& line, const TXYZ& p) {
  std::unique_ptr<TPolylineLocator>& l = Locators[&line];
  if (!l) l = std::make_unique<TPolylineLocator>(line.Points);
  return l->Locate(p);
}

std::string AxisSideName(const TAbstractItem& axis, TAxisSide side) {
  const auto* named = dynamic_cast<const TAxisItem*>(&axis);
  switch (side) {
    case TAxisSide::Left: return named ? named->LeftName() : "нечет.";
    case TAxisSide::Right: return named ? named->RightName() : "чет.";
    case TAxisSide::Center: break;
  }
  return named ? named->CenterName() : "ось";
}

// AxisColumns with the located vertices of the item taken from the grid.
TAxisColumns TReportAxes::Columns(TAbstractItem& item) {
  TAxisColumns out;
  TAbstractItem* axis = item.ReferenceAxis();
  out.Axis = axis ? axis->Comment() : "nil";
  if (!axis) return out;
  int sides = 0;  // bit 1: a vertex on the left (or on the axis), bit 2: one on the right
  for (int i = 0; i < item.Points.Count(); ++i)
    if (const auto at = Locate(*axis, item.Points.GetPoint(i))) {
      sides |= at->Offset >= 0 ? 1 : 2;
      out.Start = std::min(out.Start.value_or(at->Chainage), at->Chainage);
      out.End = std::max(out.End.value_or(at->Chainage), at->Chainage);
    }
  if (sides != 0)
    out.Side = AxisSideName(*axis, sides == 3 ? TAxisSide::Center : sides == 1 ? TAxisSide::Left : TAxisSide::Right);
  return out;
}

}  // namespace ulitsa
