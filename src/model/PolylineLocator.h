#pragma once
// Locating points on a contour's polyline, and crossing it with segments. A point belongs to the zone of a segment when
// it lies between the miter lines at the segment's two ends; LocatePoint takes the zone that holds the point at the
// smallest offset (the earlier segment on a tie), and outside every zone the first or the last segment.
//
// The plain scan compares the point with every segment. TPolylineLocator keeps a grid of the segments, so
// that a point or a crossing segment is compared with the segments near it only; its answers are those of
// the plain scan, bit for bit. A contour keeps one (TPointList::LocatePoint, ParamOfPoint, SegmentCrossing)
// from its first locating after the
// polyline was built until the polyline is rebuilt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/PointStructure.h"

namespace ulitsa {

// The plain scan over every segment of `poly` (with its miter vectors `normals`, one per point, and its
// running lengths `chainage`): TPointList::LocatePoint and ParamOfPoint of that polyline. nullopt for
// fewer than 2 points.
std::optional<TPointList::TLocation> LocateByScan(std::span<const TXYZ> poly, std::span<const TXYZ> normals,
                                                  std::span<const double> chainage, const TXYZ& p);
std::optional<double> ParamByScan(std::span<const TXYZ> poly, std::span<const TXYZ> normals, const TXYZ& p);
// TPointList::SegmentCrossing of that polyline by comparing a-b with every segment.
std::optional<TPointList::TCrossing> CrossingByScan(std::span<const TXYZ> poly, const TXYZ& a, const TXYZ& b,
                                                    double after);

class TPolylineLocator {
 public:
  // Contours keep no locator for lines of fewer segments: the plain scan is as quick.
  static constexpr size_t kMinSegments = 16;

  // Indexes the segments. The three arrays are the locator's to read, not to own: they must stay as they
  // are while it is used. A polyline with non-finite numbers is not indexed (the plain scan answers).
  TPolylineLocator(std::span<const TXYZ> poly, std::span<const TXYZ> normals, std::span<const double> chainage);
  TPolylineLocator(const TPolylineLocator&) = delete;
  TPolylineLocator& operator=(const TPolylineLocator&) = delete;

  // LocateByScan and ParamByScan of the polyline.
  std::optional<TPointList::TLocation> Locate(const TXYZ& p);
  std::optional<double> Param(const TXYZ& p);
  // CrossingByScan of the polyline: only the segments in the cells that a-b's box meets are compared.
  std::optional<TPointList::TCrossing> Crossing(const TXYZ& a, const TXYZ& b, double after);
  // The segments are in the grid (else every point is compared with every segment).
  bool Indexed() const { return Grid; }
  // Whether these are the arrays the locator reads (the same storage, of the same sizes).
  bool Reads(std::span<const TXYZ> poly, std::span<const TXYZ> normals, std::span<const double> chainage) const;

 private:
  struct TBest {
    size_t K = 0;
    double AbsOffset = 0;
  };
  // The segment whose zone holds p at the smallest offset, the earlier one on a tie; nullopt when none
  // holds it.
  std::optional<size_t> NearestZone(const TXYZ& p);
  void Consider(size_t k, const TXYZ& p, std::optional<TBest>& best) const;
  // How far from the segment a point that its zone holds at offset w can lie, per unit of |w|.
  double Reach(size_t k) const;
  int64_t CellX(double x) const;
  int64_t CellY(double y) const;
  static uint64_t Key(int64_t x, int64_t y);

  std::span<const TXYZ> Poly, Normals;
  std::span<const double> Chainage;

  // The grid: cell (x, y) of the line's box holds the segments whose bounding box meets it; only cells that
  // hold some are kept (CellIndex to their range in CellSegments, in segment order). Segments that would
  // fill too many cells, or whose zone reaches far from them, are compared with every point (Everywhere).
  bool Grid = false;
  double OriginX = 0, OriginY = 0, Cell = 1;
  int64_t Columns = 0, Rows = 0;
  std::unordered_map<uint64_t, uint32_t> CellIndex;
  std::vector<uint32_t> CellStart, CellSegments, Everywhere;
  // The largest Reach of the segments in the grid: a segment whose zone holds p at offset w lies within
  // |w| * MaxReach of p.
  double MaxReach = 1;
  // Segments already looked at for the current point: Stamp[k] == Query.
  std::vector<uint32_t> Stamp;
  uint32_t Query = 0;
  void NextQuery();
  std::vector<uint32_t> Candidates;  // of Crossing, kept for its storage
};

}  // namespace ulitsa
