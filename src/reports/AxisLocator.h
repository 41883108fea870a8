#pragma once
// Locating many points on the same lines, as a report of a whole street does: each line's drawn polyline
// gets a grid of its segments once, and a point is compared with the segments near it only. The answers
// are those of TPointList::LocatePoint (LocateOnLine), bit for bit; the grid only saves the comparisons
// with segments that cannot win.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "items/AxisReferencing.h"
#include "model/PointStructure.h"

namespace ulitsa {

class TPolylineLocator {
 public:
  // Brings the line's polyline up to date and keeps a copy: the line must not change while this is used.
  explicit TPolylineLocator(TPointList& line);
  // LocatePoint of the line at the time of construction.
  std::optional<TPointList::TLocation> Locate(const TXYZ& p);

 private:
  struct TFit;
  struct TBest;
  std::optional<TFit> Fit(size_t k, const TXYZ& p) const;
  // Takes segment k when its zone holds p at a smaller offset than the best so far.
  void Consider(size_t k, const TXYZ& p, std::optional<TBest>& best) const;
  std::optional<TBest> EndSegments(const TXYZ& p) const;
  std::optional<TPointList::TLocation> LocationOn(const std::optional<TBest>& best, const TXYZ& p) const;
  // Every segment in order, as LocatePoint looks at them.
  std::optional<TPointList::TLocation> LocateLinear(const TXYZ& p);
  // How far from the segment a point its zone holds at offset w can lie, per unit of |w|.
  double Reach(size_t k) const;
  int64_t CellX(double x) const;
  int64_t CellY(double y) const;

  TXYZArray Poly, Normals;
  TSingleDynAr Chainage;
  static uint64_t Key(int64_t x, int64_t y);

  // The grid: cell (x, y) of the line's box holds the segments whose bounding box meets it; only cells that
  // hold some are kept (CellIndex to their range in CellSegments). Segments that would fill too many cells
  // are compared with every point.
  bool Indexed = false;
  double OriginX = 0, OriginY = 0, Cell = 1;
  int64_t Columns = 0, Rows = 0;
  std::unordered_map<uint64_t, uint32_t> CellIndex;
  std::vector<uint32_t> CellStart, CellSegments, Everywhere;
  // The largest Reach of the segments in the grid: a segment whose zone holds p at offset w lies within
  // |w| × MaxMiter of p.
  double MaxMiter = 1;
  // Segments looked at for the current point.
  std::vector<uint32_t> Stamp;
  uint32_t Query = 0;
};

enum class TAxisSide { Left, Right, Center };
// The axis's side names ("нечет.", "чет.", "ось" for a line that is no axis).
std::string AxisSideName(const TAbstractItem& axis, TAxisSide side);

// The locators of the axes a report uses, made on first use of each; and the axis columns through them.
// The lines must not change while the report is built.
class TReportAxes {
 public:
  // LocateOnLine(line, p).
  std::optional<TPointList::TLocation> Locate(TAbstractItem& line, const TXYZ& p);
  // AxisColumns(item).
  TAxisColumns Columns(TAbstractItem& item);

 private:
  std::unordered_map<const TAbstractItem*, std::unique_ptr<TPolylineLocator>> Locators;
};

}  // namespace ulitsa
