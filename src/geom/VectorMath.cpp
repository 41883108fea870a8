#include "geom/VectorMath.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace ulitsa {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Absolute guard of LineParams, in metres.
constexpr double kLineGuard = 0.001;
// Triangles below this area (m^2) take no part in overlaps.
constexpr double kMinOverlapTriangle = 1e-5;

// Cross product of (ax, ay) and (bx, by).
inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The parameter interval [t0, t1] of a->b that lies in the closed triangle v[0..2]; empty when t0 > t1.
// Works relative to a, so that survey coordinates keep their precision. The triangle must not be
// degenerate.
std::pair<double, double> ClipToTriangle(const TXYZ& a, const TXYZ& b, const TXYZ* v) {
  const double sign = TriArea(v[0], v[1], v[2]) > 0 ? 1.0 : -1.0;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 3 && t0 <= t1; ++i) {
    const TXYZ& s = v[i];
    const TXYZ& e = v[(i + 1) % 3];
    const double ex = e.X - s.X, ey = e.Y - s.Y;
    // Inside means sign * cross(edge, p - s) >= 0 with p = a + t (b - a): f0 + t f1 >= 0.
    const double f0 = sign * Cross(ex, ey, a.X - s.X, a.Y - s.Y);
    const double f1 = sign * Cross(ex, ey, dx, dy);
    if (f1 == 0) {
      if (f0 < 0) return {1, 0};
    } else if (f1 > 0) {
      t0 = std::max(t0, -f0 / f1);
    } else {
      t1 = std::min(t1, -f0 / f1);
    }
  }
  return {t0, t1};
}

struct TPoint2 {
  double x, y;
};

// Clips a convex polygon to the closed half-plane left of s->e (right of it when sign < 0).
std::vector<TPoint2> ClipPolygon(const std::vector<TPoint2>& poly, TPoint2 s, TPoint2 e, double sign) {
  std::vector<TPoint2> out;
  const size_t n = poly.size();
  auto side = [&](const TPoint2& p) { return sign * Cross(e.x - s.x, e.y - s.y, p.x - s.x, p.y - s.y); };
  for (size_t i = 0; i < n; ++i) {
    const TPoint2& p = poly[i];
    const TPoint2& q = poly[(i + 1) % n];
    const double fp = side(p), fq = side(q);
    if (fp >= 0) out.push_back(p);
    if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0)) {
      const double t = fp / (fp - fq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

bool BoxesDisjoint(const TXYZ* t1, const TXYZ* t2) {
  auto lo = [](const TXYZ* t, double TXYZ::*c) { return std::min({t[0].*c, t[1].*c, t[2].*c}); };
  auto hi = [](const TXYZ* t, double TXYZ::*c) { return std::max({t[0].*c, t[1].*c, t[2].*c}); };
  for (double TXYZ::*c : {&TXYZ::X, &TXYZ::Y})
    if (lo(t1, c) > hi(t2, c) || lo(t2, c) > hi(t1, c)) return true;
  return false;
}

}  // namespace

// ---- points and vectors ----

TXYZ SumXYZ(std::span<const TXYZ> p, int n) {
  if (p.empty()) return {};
  TXYZ r = p[0];
  const size_t last = std::min(static_cast<size_t>(std::max(n, 0)), p.size() - 1);
  for (size_t i = 1; i <= last; ++i) r = r + p[i];
  return r;
}

TXYZ SetVecLength(const TXYZ& v, double len) {
  const double l = VecLength(v);
  if (l == 0) return {};
  return v * (len / l);
}

TXYZ UnitVectorAB(const TXYZ& a, const TXYZ& b) { return SetVecLength(VectorAB(a, b), 1); }

TXYZ Rotate90(const TXYZ& v, int k) {
  switch (((k % 4) + 4) % 4) {
    case 1: return {-v.Y, v.X, v.Z};
    case 2: return {-v.X, -v.Y, v.Z};
    case 3: return {v.Y, -v.X, v.Z};
    default: return v;
  }
}

TXYZ RotateXY(const TXYZ& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}

TXYZ RotateByDir(const TXYZ& v, double c, double s) {
  const double l = std::sqrt(c * c + s * s);
  if (l == 0) return v;
  c /= l;
  s /= l;
  return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}

double VecAngle(const TXYZ& v) {
  double a = std::atan2(v.Y, v.X);
  if (a < 0) a += kTwoPi;
  // A tiny negative angle rounds to 2*pi itself; the range is [0, 2*pi).
  return a >= kTwoPi ? 0.0 : a;
}

double AngleBetween(const TXYZ& u, const TXYZ& v) { return VecAngle(RotateByDir(v, u.X, -u.Y)); }

double AngleOfLines(const TXYZ& p1, const TXYZ& p2, const TXYZ& p3, const TXYZ& p4) {
  return AngleBetween(p2 - p1, p4 - p3);
}

TXYZ MirrorByDir(const TXYZ& v, const TXYZ& d) {
  TXYZ r = RotateByDir(v, d.X, -d.Y);
  r.Y = -r.Y;
  return RotateByDir(r, d.X, d.Y);
}

// ---- triangles and lines ----

double TrianglesArea(std::span<const TXYZ> tri) {
  double sum = 0;
  for (size_t k = 0; k + 2 < tri.size(); k += 3) sum += TriAreaAbs(tri[k], tri[k + 1], tri[k + 2]);
  return sum;
}

TLineProjection ProjectOnLine(const TXYZ& p, const TXYZ& b, const TXYZ& c) {
  const TXYZ u = p - b;
  const TXYZ w = c - b;
  if (w.X == 0 && w.Y == 0) return {std::hypot(u.X, u.Y), 0};
  const TXYZ r = RotateByDir(u, w.X, -w.Y);
  return {r.Y, r.X / VecLength(w)};
}

bool PointInTriangle(const TXYZ& p, const TXYZ& a, const TXYZ& b, const TXYZ& c) {
  if (TriArea(a, b, c) == 0) return false;
  const double s1 = TriArea(p, a, b), s2 = TriArea(p, b, c), s3 = TriArea(p, c, a);
  if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) return true;
  return SameXYZ(p, a) || SameXYZ(p, b) || SameXYZ(p, c);
}

bool PointInTriangles(const TXYZ& p, std::span<const TXYZ> tri) {
  for (size_t k = 0; k + 2 < tri.size(); k += 3)
    if (PointInTriangle(p, tri[k], tri[k + 1], tri[k + 2])) return true;
  return false;
}

std::optional<TLineParams> LineParams(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d) {
  const double dx1 = b.X - a.X, dy1 = b.Y - a.Y;
  const double dx2 = d.X - c.X, dy2 = d.Y - c.Y;
  TLineParams r;
  if (std::fabs(dx1) < kLineGuard) {
    if (std::fabs(dx2) < kLineGuard || std::fabs(dy1) < kLineGuard) return std::nullopt;
    r.s = (a.X - c.X) / dx2;
    r.t = (dy2 * r.s + c.Y - a.Y) / dy1;
  } else if (std::fabs(dy1) < kLineGuard) {
    if (std::fabs(dy2) < kLineGuard) return std::nullopt;
    r.s = (a.Y - c.Y) / dy2;
    r.t = (dx2 * r.s + c.X - a.X) / dx1;
  } else {
    const double ratio = dx1 / dy1;
    const double m = dx2 - ratio * dy2;
    if (m == 0) return std::nullopt;
    r.s = ((c.Y - a.Y) * ratio - c.X + a.X) / m;
    r.t = (dx2 * r.s + c.X - a.X) / dx1;
  }
  return r;
}

std::optional<TLineParams> LineParamsDet(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d) {
  const double dx1 = b.X - a.X, dy1 = b.Y - a.Y;
  const double dx2 = d.X - c.X, dy2 = d.Y - c.Y;
  const double e = dx1 * dy2 - dy1 * dx2;
  if (e == 0) return std::nullopt;
  const double gx = c.X - a.X, gy = c.Y - a.Y;
  return TLineParams{(dy2 * gx - dx2 * gy) / e, (dy1 * gx - dx1 * gy) / e};
}

std::optional<TLineHit> LineIntersection(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d) {
  const auto p = LineParams(a, b, c, d);
  if (!p) return std::nullopt;
  return TLineHit{LerpXYZ(a, b, p->t), p->t, p->s};
}

TXYZ MiterVector(const TXYZ& a, const TXYZ& b, const TXYZ& c, double d) {
  // u points from the corner back to a, w from the corner on to c; both in the plan.
  double ux = a.X - b.X, uy = a.Y - b.Y;
  double wx = c.X - b.X, wy = c.Y - b.Y;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  if (lu == 0 && lw == 0) return {};
  if (lu == 0) return {-wy / lw * d, wx / lw * d, 0};  // the left normal of b->c
  ux /= lu;
  uy /= lu;
  const TXYZ leftOfIncoming{uy * d, -ux * d, 0};
  if (lw == 0) return leftOfIncoming;
  wx /= lw;
  wy /= lw;
  const double k = Cross(ux, uy, wx, wy);
  const double angle = std::atan2(std::fabs(k), ux * wx + uy * wy);  // 0 folds back, pi is straight
  if (angle < MiterAngleTolerance || angle > std::numbers::pi - MiterAngleTolerance) return leftOfIncoming;
  // The bisector scaled by 1/k reaches distance 1 from both edges' lines: its length is 1/sin(angle/2).
  double vx = -(ux + wx) / k, vy = -(uy + wy) / k;
  const double len = std::hypot(vx, vy);
  if (len > MiterLimit) {
    vx *= MiterLimit / len;
    vy *= MiterLimit / len;
  }
  return {vx * d, vy * d, 0};
}

TXYZArray MiterOffsets(const TXYZ& a, const TXYZ& b, const TXYZ& c, std::span<const double> d) {
  const TXYZ unit = MiterVector(a, b, c, 1);
  TXYZArray out;
  out.reserve(d.size());
  for (double di : d) out.push_back(b + unit * di);
  return out;
}

double SegmentInTriangleLength(const TXYZ& a, const TXYZ& b, const TXYZ& v1, const TXYZ& v2, const TXYZ& v3) {
  if (TriArea(v1, v2, v3) == 0) return 0;
  const TXYZ v[3] = {v1, v2, v3};
  const auto [t0, t1] = ClipToTriangle(a, b, v);
  return t1 > t0 ? Distance(a, b) * (t1 - t0) : 0;
}

double PolylineInTrianglesLength(std::span<const TXYZ> polyline, std::span<const TXYZ> tri) {
  double sum = 0;
  std::vector<std::pair<double, double>> pieces;
  for (size_t j = 0; j + 1 < polyline.size(); ++j) {
    const TXYZ& a = polyline[j];
    const TXYZ& b = polyline[j + 1];
    pieces.clear();
    for (size_t k = 0; k + 2 < tri.size(); k += 3) {
      if (TriArea(tri[k], tri[k + 1], tri[k + 2]) == 0) continue;
      const auto piece = ClipToTriangle(a, b, &tri[k]);
      if (piece.second > piece.first) pieces.push_back(piece);
    }
    // The union of the pieces, so that a stretch along a common edge of two triangles counts once.
    std::sort(pieces.begin(), pieces.end());
    double covered = 0, reach = 0;
    for (const auto& [t0, t1] : pieces) {
      const double from = std::max(t0, reach);
      if (t1 > from) covered += t1 - from;
      reach = std::max(reach, t1);
    }
    sum += Distance(a, b) * covered;
  }
  return sum;
}

double TriangleOverlapArea(const TXYZ& a, const TXYZ& b, const TXYZ& c, const TXYZ& d, const TXYZ& e, const TXYZ& f) {
  if (TriAreaAbs(a, b, c) < kMinOverlapTriangle || TriAreaAbs(d, e, f) < kMinOverlapTriangle) return 0;
  const TXYZ t1[3] = {a, b, c};
  const TXYZ t2[3] = {d, e, f};
  if (BoxesDisjoint(t1, t2)) return 0;
  // The intersection is convex: clip the first triangle by the three half-planes of the second, relative
  // to a so that survey coordinates keep their precision.
  auto local = [&a](const TXYZ& p) { return TPoint2{p.X - a.X, p.Y - a.Y}; };
  std::vector<TPoint2> poly = {local(a), local(b), local(c)};
  const double sign = TriArea(d, e, f) > 0 ? 1.0 : -1.0;
  for (int i = 0; i < 3 && poly.size() >= 3; ++i) poly = ClipPolygon(poly, local(t2[i]), local(t2[(i + 1) % 3]), sign);
  if (poly.size() < 3) return 0;
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const TPoint2& p = poly[i];
    const TPoint2& q = poly[(i + 1) % poly.size()];
    twice += Cross(p.x, p.y, q.x, q.y);
  }
  return std::fabs(twice) * 0.5;
}

double TrianglesOverlapArea(std::span<const TXYZ> tri1, std::span<const TXYZ> tri2) {
  double sum = 0;
  for (size_t i = 0; i + 2 < tri1.size(); i += 3)
    for (size_t j = 0; j + 2 < tri2.size(); j += 3)
      sum += TriangleOverlapArea(tri1[i], tri1[i + 1], tri1[i + 2], tri2[j], tri2[j + 1], tri2[j + 2]);
  return sum;
}

// ---- matrices ----

TMatrix4 IdentityMatrix() {
  TMatrix4 r;
  for (int i = 0; i < 4; ++i) r(i, i) = 1;
  return r;
}

TMatrix4 MatrixMultiply(const TMatrix4& a, const TMatrix4& b) {
  TMatrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a(i, k) * b(k, j);
      r(i, j) = s;
    }
  return r;
}

namespace {

// Gauss-Jordan with partial pivoting (the first largest pivot wins); nullopt for a singular matrix.
std::optional<TMatrix4> GaussJordanInverse(TMatrix4 w) {
  TMatrix4 r = IdentityMatrix();
  for (int i = 0; i < 4; ++i) {
    int pivot = i;
    for (int k = i + 1; k < 4; ++k)
      if (std::fabs(w(k, i)) > std::fabs(w(pivot, i))) pivot = k;
    if (!(std::fabs(w(pivot, i)) > 0) || !std::isfinite(w(pivot, i))) return std::nullopt;
    if (pivot != i)
      for (int j = 0; j < 4; ++j) {
        std::swap(w(i, j), w(pivot, j));
        std::swap(r(i, j), r(pivot, j));
      }
    const double p = w(i, i);
    for (int j = 0; j < 4; ++j) {
      w(i, j) /= p;
      r(i, j) /= p;
    }
    for (int row = 3; row >= 0; --row) {
      if (row == i) continue;
      const double f = w(row, i);
      if (f == 0) continue;
      for (int j = 0; j < 4; ++j) {
        w(row, j) -= f * w(i, j);
        r(row, j) -= f * r(i, j);
      }
    }
  }
  for (double v : r.m)
    if (!std::isfinite(v)) return std::nullopt;
  return r;
}

}  // namespace

TMatrix4 MatrixInverse(const TMatrix4& m) {
  // With a finite image of the origin, its translation is taken out first (M = W x T^-1, so
  // M^-1 = T x W^-1): the remaining matrix holds no large survey coordinates. A projection can send the
  // origin to w = 0; it is inverted as it stands.
  const TXYZ t = TransformXYZ(m, TXYZ{});
  if (m(3, 3) != 0 && std::isfinite(t.X) && std::isfinite(t.Y) && std::isfinite(t.Z)) {
    TMatrix4 shift = IdentityMatrix();
    shift(3, 0) = -t.X;
    shift(3, 1) = -t.Y;
    shift(3, 2) = -t.Z;
    if (const auto r = GaussJordanInverse(MatrixMultiply(m, shift))) return MatrixMultiply(shift, *r);
  }
  return GaussJordanInverse(m).value_or(IdentityMatrix());
}

TXYZ TransformXYZ(const TMatrix4& m, const TXYZ& p) {
  const double x = p.X * m(0, 0) + p.Y * m(1, 0) + p.Z * m(2, 0) + m(3, 0);
  const double y = p.X * m(0, 1) + p.Y * m(1, 1) + p.Z * m(2, 1) + m(3, 1);
  const double z = p.X * m(0, 2) + p.Y * m(1, 2) + p.Z * m(2, 2) + m(3, 2);
  const double w = p.X * m(0, 3) + p.Y * m(1, 3) + p.Z * m(2, 3) + m(3, 3);
  return {x / w, y / w, z / w};
}

TXYZ TransformXYZChecked(const TMatrix4& m, const TXYZ& p, bool& behind) {
  const double w = p.X * m(0, 3) + p.Y * m(1, 3) + p.Z * m(2, 3) + m(3, 3);
  // 1/w < 0: a negative w, or a negative zero.
  if (w < 0 || (w == 0 && std::signbit(w))) behind = true;
  return TransformXYZ(m, p);
}

// ---- planes ----

TPlane PlaneByNormal(const TXYZ& a, const TXYZ& b) {
  const TXYZ n = b - a;
  return {n.X, n.Y, n.Z, -(n.X * a.X + n.Y * a.Y + n.Z * a.Z)};
}

double PlaneLineParam(const TPlane& pl, const TXYZ& p, const TXYZ& q) {
  const TXYZ v = q - p;
  return (-pl.D - (pl.A * p.X + pl.B * p.Y + pl.C * p.Z)) / (pl.A * v.X + pl.B * v.Y + pl.C * v.Z);
}

bool ClipSegmentToPlane(const TPlane& pl, TXYZ& p, TXYZ& q) {
  const bool a = PlaneValue(pl, p) >= 0;
  const bool b = PlaneValue(pl, q) >= 0;
  if (!a && !b) return false;
  if (a && b) return true;
  const TXYZ cut = LerpXYZ(p, q, PlaneLineParam(pl, p, q));
  if (a)
    q = cut;
  else
    p = cut;
  return true;
}

}  // namespace ulitsa
