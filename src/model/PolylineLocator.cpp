#include "model/PolylineLocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace ulitsa {

namespace {

// A segment whose bounding box would fill more cells than this is compared with every point.
constexpr int64_t kMaxCellsPerSegment = 64;
// The grid is at most this many cells wide and high.
constexpr double kMaxCellsAcross = 1 << 30;
// Segments whose zone reaches farther than this (per unit of offset) from them, sharp corners and folds,
// are compared with every point, up to kMaxFarSegments of them (the farthest reaching), so that they do
// not widen the search around every point.
constexpr double kFarReach = 4;
constexpr size_t kMaxFarSegments = 32;
// Cells looked at for one point before the plain scan takes over, at least.
constexpr size_t kMinCellBudget = 64;
// Rounding room of the stopping rule, relative and in metres.
constexpr double kRelativeSlack = 1e-9;
constexpr double kAbsoluteSlack = 1e-6;

// What to answer for a point that no zone holds.
enum class TOutsideZones {
  NearerEnd,  // the first segment, or the last one when its offset is smaller (LocatePoint)
  PastAnEnd,  // the first segment for a point before the start, else the last for one beyond the end
              // (ParamOfPoint); nothing for a point beside the line
};

// How a point lies relative to one segment.
struct TFit {
  bool InZone = false;  // between the miter lines at the segment's ends
  double Offset = 0;    // signed distance, positive on the left
  // The parallel to the segment through p meets the start miter line at W along the end vector Na, and at
  // StartS along the parallel (ahead of p when > 0).
  double W = 0, StartS = 0;
  TXYZ Na, Nb;  // the end vectors, turned to p's side
};

std::optional<TFit> Fit(std::span<const TXYZ> poly, std::span<const TXYZ> normals, size_t k, const TXYZ& p) {
  const TXYZ& a = poly[k];
  const TXYZ& b = poly[k + 1];
  const bool left = TriArea(a, b, p) >= 0;
  TFit f;
  f.Na = left ? normals[k] : normals[k] * -1.0;
  f.Nb = left ? normals[k + 1] : normals[k + 1] * -1.0;
  const TXYZ a1 = a + f.Na, b1 = b + f.Nb;
  const auto start = LineParamsDet(a, a1, p, p + UnitVectorAB(a, b));
  if (!start) return std::nullopt;  // a zero-length segment, or a miter along it
  f.InZone = (TriArea(a1, a, p) >= 0) == left && (TriArea(p, b, b1) >= 0) == left;
  f.W = start->t;
  f.Offset = left ? f.W : -f.W;
  f.StartS = start->s;
  return f;
}

// Where p lies along the segment's copy offset through it.
double FractionOf(std::span<const TXYZ> poly, size_t k, const TFit& f, const TXYZ& p) {
  return ProjectOnLine(p, poly[k] + f.Na * f.W, poly[k + 1] + f.Nb * f.W).t;
}

// The end miter line is behind p along the segment.
bool BeyondEnd(std::span<const TXYZ> poly, size_t k, const TFit& f, const TXYZ& p) {
  const TXYZ& b = poly[k + 1];
  const auto end = LineParamsDet(b, b + f.Nb, p, p + UnitVectorAB(poly[k], b));
  return end && end->s < 0;
}

using TChoice = std::pair<size_t, TFit>;

// Outside every zone: the first segment and the last, as the rule allows; the last wins only with a
// smaller offset.
std::optional<TChoice> EndSegment(std::span<const TXYZ> poly, std::span<const TXYZ> normals, const TXYZ& p,
                                  TOutsideZones rule) {
  std::optional<TChoice> best;
  const size_t last = poly.size() - 2;
  if (auto f = Fit(poly, normals, 0, p); f && (rule == TOutsideZones::NearerEnd || f->StartS > 0))
    best = TChoice{0, *f};
  if (auto f = Fit(poly, normals, last, p); f && (rule == TOutsideZones::NearerEnd || BeyondEnd(poly, last, *f, p)) &&
                                            (!best || std::fabs(f->Offset) < std::fabs(best->second.Offset)))
    best = TChoice{last, *f};
  return best;
}

// Every segment in order: the zone with the smallest offset, the earlier one on a tie.
std::optional<TChoice> NearestZoneByScan(std::span<const TXYZ> poly, std::span<const TXYZ> normals, const TXYZ& p) {
  std::optional<TChoice> best;
  for (size_t k = 0; k + 1 < poly.size(); ++k)
    if (auto f = Fit(poly, normals, k, p);
        f && f->InZone && (!best || std::fabs(f->Offset) < std::fabs(best->second.Offset)))
      best = TChoice{k, *f};
  return best;
}

// The zone's segment, or outside every zone the end segment that the rule takes.
std::optional<TChoice> Chosen(std::span<const TXYZ> poly, std::span<const TXYZ> normals,
                              const std::optional<size_t>& zone, const TXYZ& p, TOutsideZones rule) {
  if (zone)
    if (auto f = Fit(poly, normals, *zone, p)) return TChoice{*zone, *f};
  return EndSegment(poly, normals, p, rule);
}

std::optional<TPointList::TLocation> LocationOf(std::span<const TXYZ> poly, std::span<const double> chainage,
                                                const std::optional<TChoice>& c, const TXYZ& p) {
  if (!c) return std::nullopt;
  const auto& [h, f] = *c;
  const double fraction = FractionOf(poly, h, f, p);
  return TPointList::TLocation{static_cast<double>(h) + fraction, f.Offset,
                               chainage[h] + (chainage[h + 1] - chainage[h]) * fraction};
}

std::optional<double> ParamOf(std::span<const TXYZ> poly, const std::optional<TChoice>& c, const TXYZ& p) {
  if (!c) return std::nullopt;
  return static_cast<double>(c->first) + FractionOf(poly, c->first, c->second, p);
}

// The crossing of segment k with a-b, when it lies on both and beyond `after` on the polyline.
std::optional<TPointList::TCrossing> CrossingOf(std::span<const TXYZ> poly, size_t k, const TXYZ& a, const TXYZ& b,
                                                double after) {
  const auto p = LineParams(poly[k], poly[k + 1], a, b);
  if (!p || p->t < 0 || p->t > 1 || p->s < 0 || p->s > 1) return std::nullopt;
  const double t = static_cast<double>(k) + p->t;
  if (!(t > after)) return std::nullopt;
  return TPointList::TCrossing{t, p->s};
}

bool Finite(std::span<const TXYZ> points) {
  return std::all_of(points.begin(), points.end(),
                     [](const TXYZ& q) { return std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z); });
}

}  // namespace

std::optional<TPointList::TLocation> LocateByScan(std::span<const TXYZ> poly, std::span<const TXYZ> normals,
                                                  std::span<const double> chainage, const TXYZ& p) {
  if (poly.size() < 2) return std::nullopt;
  auto best = NearestZoneByScan(poly, normals, p);
  return LocationOf(poly, chainage, best ? best : EndSegment(poly, normals, p, TOutsideZones::NearerEnd), p);
}

std::optional<double> ParamByScan(std::span<const TXYZ> poly, std::span<const TXYZ> normals, const TXYZ& p) {
  if (poly.size() < 2) return std::nullopt;
  auto best = NearestZoneByScan(poly, normals, p);
  return ParamOf(poly, best ? best : EndSegment(poly, normals, p, TOutsideZones::PastAnEnd), p);
}

std::optional<TPointList::TCrossing> CrossingByScan(std::span<const TXYZ> poly, const TXYZ& a, const TXYZ& b,
                                                    double after) {
  for (size_t k = 0; k + 1 < poly.size(); ++k)
    if (auto x = CrossingOf(poly, k, a, b, after)) return x;
  return std::nullopt;
}

// ---- the grid ----

TPolylineLocator::TPolylineLocator(std::span<const TXYZ> poly, std::span<const TXYZ> normals,
                                   std::span<const double> chainage)
    : Poly(poly), Normals(normals), Chainage(chainage) {
  if (Poly.size() < 2 || Normals.size() != Poly.size() || Chainage.size() != Poly.size()) return;
  // Non-finite numbers would make the order of comparisons matter: the plain scan answers for them.
  if (!Finite(Poly) || !Finite(Normals)) return;
  const size_t segments = Poly.size() - 1;

  double minX = Poly[0].X, maxX = minX, minY = Poly[0].Y, maxY = minY, length = 0;
  for (size_t k = 0; k < Poly.size(); ++k) {
    const TXYZ& q = Poly[k];
    minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
    minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    if (k > 0) length += std::hypot(q.X - Poly[k - 1].X, q.Y - Poly[k - 1].Y);
  }
  if (!std::isfinite(length)) return;

  // Cells about a segment long; only the cells the line passes through are kept.
  const double width = maxX - minX, height = maxY - minY;
  Cell = std::max({length / static_cast<double>(segments), width / kMaxCellsAcross, height / kMaxCellsAcross});
  if (!(Cell > 0) || !std::isfinite(Cell)) Cell = 1;
  OriginX = minX;
  OriginY = minY;
  Columns = static_cast<int64_t>(std::floor(width / Cell)) + 1;
  Rows = static_cast<int64_t>(std::floor(height / Cell)) + 1;

  // The segments whose zones reach farthest are compared with every point.
  std::vector<double> reach(segments);
  std::vector<uint32_t> far;
  for (size_t k = 0; k < segments; ++k) {
    reach[k] = Reach(k);
    if (reach[k] > kFarReach) far.push_back(static_cast<uint32_t>(k));
  }
  if (far.size() > kMaxFarSegments) {
    std::nth_element(far.begin(), far.begin() + kMaxFarSegments, far.end(),
                     [&](uint32_t i, uint32_t j) { return reach[i] > reach[j]; });
    far.resize(kMaxFarSegments);
  }
  std::vector<bool> everywhere(segments, false);
  for (uint32_t k : far) everywhere[k] = true;

  std::vector<std::pair<uint64_t, uint32_t>> entries;  // (cell key, segment)
  entries.reserve(segments * 2);
  for (size_t k = 0; k < segments; ++k) {
    const TXYZ &a = Poly[k], &b = Poly[k + 1];
    const int64_t x0 = CellX(std::min(a.X, b.X)), x1 = CellX(std::max(a.X, b.X));
    const int64_t y0 = CellY(std::min(a.Y, b.Y)), y1 = CellY(std::max(a.Y, b.Y));
    if (everywhere[k] || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerSegment || !std::isfinite(reach[k])) {
      Everywhere.push_back(static_cast<uint32_t>(k));
      continue;
    }
    MaxReach = std::max(MaxReach, reach[k]);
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
  Stamp.assign(segments, 0);
  Grid = true;
}

bool TPolylineLocator::Reads(std::span<const TXYZ> poly, std::span<const TXYZ> normals,
                             std::span<const double> chainage) const {
  auto same = [](auto a, auto b) { return a.data() == b.data() && a.size() == b.size(); };
  return same(poly, Poly) && same(normals, Normals) && same(chainage, Chainage);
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

uint64_t TPolylineLocator::Key(int64_t x, int64_t y) {
  return static_cast<uint64_t>(y) << 32 | static_cast<uint64_t>(x);
}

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

// The smallest offset wins, the earlier segment on a tie: the order of the plain scan.
void TPolylineLocator::Consider(size_t k, const TXYZ& p, std::optional<TBest>& best) const {
  const auto f = Fit(Poly, Normals, k, p);
  if (!f || !f->InZone) return;
  const double d = std::fabs(f->Offset);
  if (!best || d < best->AbsOffset || (d == best->AbsOffset && k < best->K)) best = TBest{k, d};
}

std::optional<size_t> TPolylineLocator::NearestZone(const TXYZ& p) {
  auto scan = [&]() -> std::optional<size_t> {
    if (auto best = NearestZoneByScan(Poly, Normals, p)) return best->first;
    return std::nullopt;
  };
  if (!Grid || !std::isfinite(p.X) || !std::isfinite(p.Y)) return scan();
  NextQuery();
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
    // Every segment of the grid not looked at lies at least r cells from p, so its zone can hold p only at
    // an offset of r * Cell / MaxReach or more.
    if (best && static_cast<double>(r) * Cell >= best->AbsOffset * MaxReach * (1 + kRelativeSlack) + kAbsoluteSlack)
      break;
    if (looked > budget) return scan();
  }
  if (!best) return std::nullopt;
  return best->K;
}

void TPolylineLocator::NextQuery() {
  if (++Query == 0) {
    std::fill(Stamp.begin(), Stamp.end(), 0);
    Query = 1;
  }
}

std::optional<TPointList::TCrossing> TPolylineLocator::Crossing(const TXYZ& a, const TXYZ& b, double after) {
  if (!Grid || !Finite(std::array{a, b})) return CrossingByScan(Poly, a, b, after);
  // A segment that crosses a-b has a box that meets a-b's box, and so shares a cell with it; the box is
  // widened a little for crossings that rounding puts on a touching end.
  const double slack =
      kAbsoluteSlack + kRelativeSlack * std::max({std::fabs(a.X), std::fabs(a.Y), std::fabs(b.X), std::fabs(b.Y)});
  const int64_t x0 = CellX(std::min(a.X, b.X) - slack), x1 = CellX(std::max(a.X, b.X) + slack);
  const int64_t y0 = CellY(std::min(a.Y, b.Y) - slack), y1 = CellY(std::max(a.Y, b.Y) + slack);
  // Looking at more cells than the line has segments costs more than the plain scan.
  if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > static_cast<double>(Poly.size()))
    return CrossingByScan(Poly, a, b, after);
  NextQuery();
  Candidates.assign(Everywhere.begin(), Everywhere.end());
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x) {
      const auto cell = CellIndex.find(Key(x, y));
      if (cell == CellIndex.end()) continue;
      for (uint32_t i = CellStart[cell->second]; i < CellStart[cell->second + 1]; ++i) {
        const uint32_t k = CellSegments[i];
        if (Stamp[k] == Query) continue;
        Stamp[k] = Query;
        Candidates.push_back(k);
      }
    }
  // The first crossing along the polyline, as the plain scan finds it.
  std::sort(Candidates.begin(), Candidates.end());
  for (uint32_t k : Candidates)
    if (auto x = CrossingOf(Poly, k, a, b, after)) return x;
  return std::nullopt;
}

std::optional<TPointList::TLocation> TPolylineLocator::Locate(const TXYZ& p) {
  if (Poly.size() < 2) return std::nullopt;
  return LocationOf(Poly, Chainage, Chosen(Poly, Normals, NearestZone(p), p, TOutsideZones::NearerEnd), p);
}

std::optional<double> TPolylineLocator::Param(const TXYZ& p) {
  if (Poly.size() < 2) return std::nullopt;
  return ParamOf(Poly, Chosen(Poly, Normals, NearestZone(p), p, TOutsideZones::PastAnEnd), p);
}

}  // namespace ulitsa
