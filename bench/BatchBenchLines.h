#pragma once
// The lines the batch benchmarks draw: 10^6 segments at survey coordinates, as 2000 wandering lines of
// 500 segments of 2 m from starting points spread over a 10 km square (the way a street's outlines come).
#include <cmath>
#include <random>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa::bench {

inline constexpr size_t kBatchLines = 1000000;
inline constexpr double kBatchEast = 6.5e6, kBatchNorth = 5.5e5, kBatchHalfSide = 5000;
// View radii: a few hundred lines, and the whole square.
inline constexpr double kZoomedIn = 100, kZoomedOut = 7100;

// Segment k runs from point 2k to point 2k + 1.
inline std::vector<TXYZ> BatchLinePoints() {
  constexpr size_t kSegments = 500;
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> pos(-kBatchHalfSide, kBatchHalfSide), turn(-0.3, 0.3), unit(0, 6.283);
  std::vector<TXYZ> p;
  p.reserve(2 * kBatchLines);
  for (size_t line = 0; line < kBatchLines / kSegments; ++line) {
    TXYZ a{kBatchEast + pos(gen), kBatchNorth + pos(gen), 0};
    double heading = unit(gen);
    for (size_t i = 0; i < kSegments; ++i) {
      heading += turn(gen);
      const TXYZ b{a.X + 2 * std::cos(heading), a.Y + 2 * std::sin(heading), 0};
      p.push_back(a);
      p.push_back(b);
      a = b;
    }
  }
  return p;
}

}  // namespace ulitsa::bench
