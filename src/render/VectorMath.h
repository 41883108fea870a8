#pragma once
// The geometry kernel: points in street metres (X east, Y north, Z height), vectors, lines, triangles,
// planes and 4x4 matrices used with row vectors (translation in row 3).
// Coordinates are doubles: streets lie at survey coordinates of 10^5..10^7 m.
#include <cmath>
#include <cstdint>
#include <vector>

namespace ulitsa {

struct TXYZ {
  double X = 0, Y = 0, Z = 0;
};
using TXYZArray = std::vector<TXYZ>;
using TIntegerDynAr = std::vector<int32_t>;
using TSingleDynAr = std::vector<double>;

inline TXYZ MakeXYZ(double x, double y, double z = 0) { return TXYZ{x, y, z}; }
inline bool SameXYZ(const TXYZ& a, const TXYZ& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
inline TXYZ AddXYZ(const TXYZ& a, const TXYZ& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline TXYZ VectorAB(const TXYZ& a, const TXYZ& b) { return {b.X - a.X, b.Y - a.Y, b.Z - a.Z}; }
inline TXYZ ScaleXYZ(const TXYZ& v, double k) { return {v.X * k, v.Y * k, v.Z * k}; }
inline TXYZ MidXYZ(const TXYZ& a, const TXYZ& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
}
inline TXYZ LerpXYZ(const TXYZ& a, const TXYZ& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t};
}
inline double VecLength(const TXYZ& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }
inline double Distance(const TXYZ& a, const TXYZ& b) { return VecLength(VectorAB(a, b)); }
inline TXYZ operator+(const TXYZ& a, const TXYZ& b) { return AddXYZ(a, b); }
inline TXYZ operator-(const TXYZ& a, const TXYZ& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline TXYZ operator*(const TXYZ& v, double k) { return ScaleXYZ(v, k); }

}  // namespace ulitsa
