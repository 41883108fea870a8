#pragma once
// The geometry kernel: points in street metres (X east, Y north, Z height), vectors, lines, triangles,
// planes and 4x4 matrices used with row vectors (translation in row 3).
// Coordinates are doubles: streets lie at survey coordinates of 10^5..10^7 m.
//
// Angles are radians, counter-clockwise in the plan unless a function says otherwise. A triangle list is
// a point array read in consecutive triples (points 3k, 3k+1, 3k+2 form triangle k); an incomplete last
// triple is ignored.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ulitsa {

struct TXYZ {
  double X = 0, Y = 0, Z = 0;
};
using TXYZArray = std::vector<TXYZ>;
using TIntegerDynAr = std::vector<int32_t>;
using TSingleDynAr = std::vector<double>;

inline TXYZ MakeXYZ(double x, double y, double z = 0) { return TXYZ{x, y, z}; }
// Both plan coordinates are numbers (not NaN, not infinite).
inline bool FiniteXY(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
inline bool SameXYZ(const TXYZ& a, const TXYZ& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
inline TXYZ AddXYZ(const TXYZ& a, const TXYZ& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline TXYZ VectorAB(const TXYZ& a, const TXYZ& b) { return {b.X - a.X, b.Y - a.Y, b.Z - a.Z}; }
inline TXYZ ScaleXYZ(const TXYZ& v, double k) { return {v.X * k, v.Y * k, v.Z * k}; }
inline TXYZ MidXYZ(const TXYZ& a, const TXYZ& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2}; }
inline TXYZ LerpXYZ(const TXYZ& a, const TXYZ& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t};
}
inline double VecLength(const TXYZ& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }
inline double Distance(const TXYZ& a, const TXYZ& b) { return VecLength(VectorAB(a, b)); }
inline TXYZ operator+(const TXYZ& a, const TXYZ& b) { return AddXYZ(a, b); }
inline TXYZ operator-(const TXYZ& a, const TXYZ& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline TXYZ operator*(const TXYZ& v, double k) { return ScaleXYZ(v, k); }

// ---- points and vectors ----

// X and Y exactly equal; Z ignored.
inline bool SameXY(const TXYZ& a, const TXYZ& b) { return a.X == b.X && a.Y == b.Y; }
// (B.Y - A.Y) / (B.X - A.X), unguarded (a vertical pair gives an infinity or NaN).
inline double SlopeXY(const TXYZ& a, const TXYZ& b) { return (b.Y - a.Y) / (b.X - a.X); }
// 1 if a > b, -1 if a < b, 0 otherwise (NaN included).
inline int CompareSingle(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }
// p[0] + p[1] + ... + p[n]; n <= 0 gives p[0]; n beyond the array stops at its end; empty gives (0, 0, 0).
TXYZ SumXYZ(std::span<const TXYZ> p, int n);
// v scaled to length len; a zero vector stays zero.
TXYZ SetVecLength(const TXYZ& v, double len);
// The unit vector from a to b; (0, 0, 0) when the points coincide.
TXYZ UnitVectorAB(const TXYZ& a, const TXYZ& b);
// v turned by k quarter turns counter-clockwise in XY (k taken modulo 4, -1 means 3); Z kept.
TXYZ Rotate90(const TXYZ& v, int k);
// v turned counter-clockwise by angle a in XY; Z kept.
TXYZ RotateXY(const TXYZ& v, double a);
// v turned by the angle of the direction (c, s), which need not be unit; a zero direction leaves v as it is.
TXYZ RotateByDir(const TXYZ& v, double c, double s);
// The direction angle of v in XY, in [0, 2*pi).
double VecAngle(const TXYZ& v);
// The counter-clockwise angle from u to v, in [0, 2*pi).
double AngleBetween(const TXYZ& u, const TXYZ& v);
// AngleBetween(p2 - p1, p4 - p3).
double AngleOfLines(const TXYZ& p1, const TXYZ& p2, const TXYZ& p3, const TXYZ& p4);
// v reflected about the line through the origin with direction d.
TXYZ MirrorByDir(const TXYZ& v, const TXYZ& d);

// ---- triangles and lines (plan XY) ----

// Signed area, positive when a, b, c run counter-clockwise.
inline double TriArea(const TXYZ& a, const TXYZ& b, const TXYZ& c) {
  return ((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) * 0.5;
}
inline bool IsLeftTurn(const TXYZ& a, const TXYZ& b, const TXYZ& c) { return TriArea(a, b, c) > 0; }
inline bool IsCollinear(const TXYZ& a, const TXYZ& b, const TXYZ& c) { return TriArea(a, b, c) == 0; }
inline double TriAreaAbs(const TXYZ& a, const TXYZ& b, const TXYZ& c) { return std::fabs(TriArea(a, b, c)); }
// Sum of the absolute areas of a triangle list.
double TrianglesArea(std::span<const TXYZ> tri);

struct TLineProjection {
  double d = 0;  // signed distance of the point from the line b->c, positive on the left
  double t = 0;  // position of the foot along b->c: 0 at b, 1 at c
};
// Projection of p on the line b->c. When b and c coincide in XY: d is the distance from b and t is 0.
TLineProjection ProjectOnLine(const TXYZ& p, const TXYZ& b, const TXYZ& c);

// Strictly inside the triangle, or one of its vertices (SameXYZ); either winding. Points on an edge are
// outside, and a degenerate (zero-area) triangle contains nothing.
bool PointInTriangle(const TXYZ& p, const TXYZ& a, const TXYZ& b, const TXYZ& c);
// In any triangle of the list; an empty list gives false.
bool PointInTriangles(const TXYZ& p, std::span<const TXYZ> tri);

// Line parameters of a crossing: a + t(b - a) = c + s(d - c).
struct TLineParams {
  double t = 0;
  double s = 0;
};
// Crossing of the lines a->b and c->d with absolute 0.001 m guards for nearly vertical or horizontal a->b;
// nullopt for parallel lines and the guarded cases. A segment-segment hit is t and s both in [0, 1].
std::optional<TLineParams> LineParams(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d);
// The same by the determinant; nullopt only when the determinant is exactly 0.
std::optional<TLineParams> LineParamsDet(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d);

struct TLineHit {
  TXYZ P;  // LerpXYZ(a, b, t)
  double t = 0;
  double s = 0;
};
// The crossing point of the lines a->b and c->d by LineParams (callers wanting the origin on failure use
// value_or).
std::optional<TLineHit> LineIntersection(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d);

// Miter limit: the offset vector at a corner is never longer than this many offset distances (the same
// limit as SVG's default stroke-miterlimit). Sharper corners than about 29 degrees are cut to it.
inline constexpr double MiterLimit = 4.0;
// Corners within this angle (radians) of straight or of folding back use the left normal of the edge a->b.
inline constexpr double MiterAngleTolerance = 1e-3;
// Offset points at the corner b of the polyline a->b->c, one for each offset distance (positive to the
// left of the direction of travel). Each point lies at its distance from both edges' lines (bounded by
// MiterLimit at sharp corners). A zero-length edge takes the other edge's normal; with both zero the
// points are b.
TXYZArray MiterOffsets(const TXYZ& a, const TXYZ& b, const TXYZ& c, std::span<const double> d);
// The offset vector of MiterOffsets for one distance (not added to b). For d = 1 and a nearly straight
// corner it is the left unit normal of a->b.
TXYZ MiterVector(const TXYZ& a, const TXYZ& b, const TXYZ& c, double d);

// Length of the part of the segment a-b inside the closed triangle (0 for a degenerate triangle). The
// length is measured in 3D along the segment, the clipping in XY.
double SegmentInTriangleLength(const TXYZ& a, const TXYZ& b, const TXYZ& v1, const TXYZ& v2, const TXYZ& v3);
// Length of the polyline inside the union of the triangles; a piece shared by two triangles (a common
// edge) counts once. Empty inputs give 0.
double PolylineInTrianglesLength(std::span<const TXYZ> polyline, std::span<const TXYZ> tri);
// Area of the intersection of triangles abc and def; 0 when either has an area below 1e-5 m^2.
double TriangleOverlapArea(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d, const TXYZ& e, const TXYZ& f);
// Sum of TriangleOverlapArea over every pair of triangles of the two lists.
double TrianglesOverlapArea(std::span<const TXYZ> tri1, std::span<const TXYZ> tri2);

// ---- matrices ----

// Sixteen doubles, row-major (m00, m01, m02, m03, m10, ...), used with row vectors: p' = p x M, the
// translation in row 3 (m30, m31, m32).
struct TMatrix4 {
  std::array<double, 16> m{};
  double& operator()(int row, int col) { return m[row * 4 + col]; }
  double operator()(int row, int col) const { return m[row * 4 + col]; }
  bool operator==(const TMatrix4&) const = default;
};

TMatrix4 IdentityMatrix();
// a x b.
TMatrix4 MatrixMultiply(const TMatrix4& a, const TMatrix4& b);
// The inverse of any invertible matrix, projections included; a singular matrix gives the identity.
TMatrix4 MatrixInverse(const TMatrix4& m);
// (x, y, z, w) = (p, 1) x M; the result is (x/w, y/w, z/w), unguarded.
TXYZ TransformXYZ(const TMatrix4& m, const TXYZ& p);
// As TransformXYZ; behind becomes true when 1/w < 0 (the point is behind the viewer). It is only ever set.
TXYZ TransformXYZChecked(const TMatrix4& m, const TXYZ& p, bool& behind);

// ---- planes ----

// A*x + B*y + C*z + D = 0; the normal (A, B, C) is not normalised.
struct TPlane {
  double A = 0, B = 0, C = 0, D = 0;
};
// The plane through a whose normal is b - a.
TPlane PlaneByNormal(const TXYZ& a, const TXYZ& b);
inline double PlaneValue(const TPlane& pl, const TXYZ& p) { return pl.A * p.X + pl.B * p.Y + pl.C * p.Z + pl.D; }
// The parameter t of the point p + t(q - p) on the plane (unguarded for a segment parallel to it).
double PlaneLineParam(const TPlane& pl, const TXYZ& p, const TXYZ& q);
// Keeps the part of p-q where PlaneValue >= 0. False, with p and q untouched, when both ends are negative.
bool ClipSegmentToPlane(const TPlane& pl, TXYZ& p, TXYZ& q);

}  // namespace ulitsa
