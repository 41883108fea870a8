#pragma once
// Seeded contours for tesselator tests and benchmarks: stars, combs, spirals, self-crossing rings, at any
// origin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa::test {

inline constexpr double kTwoPi = 2 * std::numbers::pi;
// Survey coordinates of a real street: eastings and northings near a million metres.
inline const TXYZ kCity = MakeXYZ(6543210.123, 543210.987);

inline TXYZArray Shifted(TXYZArray p, const TXYZ& origin) {
  for (TXYZ& q : p) q = q + origin;
  return p;
}

// A simple star-shaped ring: n vertices at random radii between 0.3 r and r, counter-clockwise.
inline TXYZArray RandomStar(int n, uint64_t seed, double r = 100, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> rad(0.3 * r, r);
  TXYZArray p;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * i / n, ri = rad(rng);
    p.push_back(MakeXYZ(origin.X + ri * std::cos(a), origin.Y + ri * std::sin(a)));
  }
  return p;
}

// A ring that crosses itself about n / 4 times: a star whose vertices are shuffled a little in angle, so
// that neighbouring spikes cross.
inline TXYZArray CrossingStar(int n, uint64_t seed, double r = 100, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> rad(0.3 * r, r), jitter(-1.5, 1.5);
  TXYZArray p;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * (i + jitter(rng)) / n, ri = rad(rng);
    p.push_back(MakeXYZ(origin.X + ri * std::cos(a), origin.Y + ri * std::sin(a)));
  }
  return p;
}

// A comb: a bar along X with `teeth` upward teeth of random heights; simple, with many start and end
// vertices.
inline TXYZArray Comb(int teeth, uint64_t seed, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> h(2, 10);
  TXYZArray p = {MakeXYZ(0, -1), MakeXYZ(2.0 * teeth, -1), MakeXYZ(2.0 * teeth, 0)};
  for (int i = teeth - 1; i >= 0; --i) {
    const double x = 2.0 * i, top = h(rng);
    p.push_back(MakeXYZ(x + 1.5, 0));
    p.push_back(MakeXYZ(x + 1.5, top));
    p.push_back(MakeXYZ(x + 0.5, top));
    p.push_back(MakeXYZ(x + 0.5, 0));
  }
  p.push_back(MakeXYZ(0, 0));
  return Shifted(p, origin);
}

// A band wound as a spiral of `turns` turns, `perTurn` points per turn on each side; simple.
inline TXYZArray Spiral(double turns, int perTurn, double width = 0.4, const TXYZ& origin = {}) {
  TXYZArray p;
  const int n = static_cast<int>(turns * perTurn);
  for (int i = 0; i <= n; ++i) {
    const double a = kTwoPi * i / perTurn, r = 1 + a / kTwoPi;
    p.push_back(MakeXYZ(r * std::cos(a), r * std::sin(a)));
  }
  for (int i = n; i >= 0; --i) {
    const double a = kTwoPi * i / perTurn, r = 1 + a / kTwoPi - width;
    p.push_back(MakeXYZ(r * std::cos(a), r * std::sin(a)));
  }
  return Shifted(p, origin);
}

// A smooth ring of radius r with a little radial noise, like the outline of a round square or a long road
// polygon: few edges are cut by any vertical line. With `crossing`, vertices are shuffled in angle by up to
// one and a half steps, so that the ring crosses itself about n / 4 times.
inline TXYZArray WobblyRing(int n, uint64_t seed, bool crossing, double r = 100, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> noise(-1, 1), jitter(-1.5, 1.5);
  TXYZArray p;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * (i + (crossing ? jitter(rng) : 0)) / n;
    const double ri = r * (1 + 0.2 * noise(rng) / n);
    p.push_back(MakeXYZ(origin.X + ri * std::cos(a), origin.Y + ri * std::sin(a)));
  }
  return p;
}

// n random points in a square of side `size`: a ring crossing itself everywhere.
inline TXYZArray RandomRing(int n, uint64_t seed, double size = 100, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, size);
  TXYZArray p;
  for (int i = 0; i < n; ++i) p.push_back(MakeXYZ(origin.X + u(rng), origin.Y + u(rng)));
  return p;
}

// A building outline of about n vertices: a 40 x 20 m block with rectangular recesses of random depth
// along its walls, every corner a right angle; simple.
inline TXYZArray BuildingOutline(int n, uint64_t seed, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> depth(0.5, 3);
  const TXYZ corner[4] = {MakeXYZ(0, 0), MakeXYZ(40, 0), MakeXYZ(40, 20), MakeXYZ(0, 20)};
  const int recesses = std::max(0, (n - 2) / 4);
  TXYZArray p;
  for (int side = 0; side < 4; ++side) {
    const TXYZ a = corner[side], b = corner[(side + 1) % 4];
    const double len = Distance(a, b);
    const TXYZ u = MakeXYZ((b.X - a.X) / len, (b.Y - a.Y) / len), in = MakeXYZ(-u.Y, u.X);
    const int k = recesses / 4 + (side < recesses % 4 ? 1 : 0);
    auto at = [&](double t, double d) { return MakeXYZ(a.X + u.X * t + in.X * d, a.Y + u.Y * t + in.Y * d); };
    p.push_back(a);
    // Recesses stay 4 m clear of the corners, deeper than any recess, so that no two meet.
    const double step = (len - 8) / std::max(k, 1);
    for (int i = 0; i < k; ++i) {
      const double t0 = 4 + step * (i + 0.2), t1 = 4 + step * (i + 0.8), d = depth(rng);
      p.insert(p.end(), {at(t0, 0), at(t0, d), at(t1, d), at(t1, 0)});
    }
  }
  return Shifted(p, origin);
}

// A roadway section of n vertices: a band 7 m wide along a gentle curve 200 m long, n / 2 points on each
// edge; simple.
inline TXYZArray RoadwaySection(int n, uint64_t seed, const TXYZ& origin = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  const int m = std::max(2, n / 2);
  TXYZArray p;
  auto centre = [&](int i) {
    const double t = static_cast<double>(i) / (m - 1);
    return MakeXYZ(200 * t, 15 * std::sin(3 * t));
  };
  for (int i = 0; i < m; ++i) p.push_back(centre(i) + MakeXYZ(noise(rng), 3.5 + noise(rng)));
  for (int i = m - 1; i >= 0; --i) p.push_back(centre(i) + MakeXYZ(noise(rng), -3.5 + noise(rng)));
  return Shifted(p, origin);
}

// A lawn with a hole (a tree bed or a manhole's surround): an outer ring of 3n / 4 vertices and an inner
// one of n / 4, both counter-clockwise (the even-odd rule makes the inner one a hole).
inline std::vector<TXYZArray> LawnWithHole(int n, uint64_t seed, const TXYZ& origin = {}) {
  const int inner = std::max(3, n / 4);
  TXYZArray hole = WobblyRing(inner, seed + 1, false, 4, origin + MakeXYZ(2, 1));
  return {WobblyRing(std::max(3, n - inner), seed, false, 12, origin), hole};
}

}  // namespace ulitsa::test
