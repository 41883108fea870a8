#pragma once
// Line simplification for zoomed-out views: a polyline thinned to what a pixel can show.
//
// The points kept are a subsequence of the line's own points (none is moved or made up): the first, the
// last, every point the caller marks as kept (points shared with other contours, so that joined lines
// stay joined), and as few others as make every part of the line lie within the tolerance of the thinned
// one and every part of the thinned line within the tolerance of the line. With the tolerance at half a
// pixel the thinned line is never more than half a pixel off. A tolerance of 0 drops only points exactly
// in line with their neighbours' span.
#include <cstdint>
#include <span>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

// Indices of the points kept, increasing. keep, when not empty, has one flag per point (non-zero: keep
// it). Fewer than three points are all kept. Distances are in the plan (X, Y); points that are not finite
// are kept.
std::vector<int32_t> SimplifiedIndices(std::span<const TXYZ> p, double tolerance, std::span<const uint8_t> keep = {});

// The distance in the plan from q to the segment ab.
double DistanceToSegmentXY(const TXYZ& q, const TXYZ& a, const TXYZ& b);

}  // namespace ulitsa
