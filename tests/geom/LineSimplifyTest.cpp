#include "geom/LineSimplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "geom/SegmentDistance.h"
#include "geom/TessShapes.h"

using namespace ulitsa;

namespace {

using test::SegmentDistance;

double ToPolyline(const TXYZ& q, const TXYZArray& p, int from, int to) {
  double d = INFINITY;
  for (int k = from; k < to; ++k) d = std::min(d, SegmentDistance(q, p[k], p[k + 1]));
  return d;
}

struct TLine {
  std::string Name;
  std::function<TXYZArray()> Make;
};

// Lines a street has, at survey coordinates: a curb along a gentle curve, a kerb round a corner, a
// digitised edge with survey noise, a comb of spikes (bollards on a fence line), a line that runs out and
// comes back over itself.
std::vector<TLine> Lines() {
  const TXYZ o = test::kCity;
  return {
      {"sine",
       [o] {
         TXYZArray p;
         for (int i = 0; i <= 2000; ++i) p.push_back(o + MakeXYZ(0.1 * i, 3 * std::sin(0.05 * i)));
         return p;
       }},
      {"arc",
       [o] {
         TXYZArray p;
         for (int i = 0; i <= 720; ++i) p.push_back(o + MakeXYZ(50 * std::cos(i * 0.004), 50 * std::sin(i * 0.004)));
         return p;
       }},
      {"noise",
       [o] {
         std::mt19937_64 rng(5);
         std::uniform_real_distribution<double> j(-0.2, 0.2);
         TXYZArray p;
         for (int i = 0; i <= 1000; ++i) p.push_back(o + MakeXYZ(0.3 * i + j(rng), j(rng)));
         return p;
       }},
      {"spikes",
       [o] {
         TXYZArray p;
         for (int i = 0; i <= 200; ++i) p.push_back(o + MakeXYZ(i, i % 5 == 0 ? 1 : 0));
         return p;
       }},
      {"fold",
       [o] {
         TXYZArray p;
         for (int i = 0; i <= 100; ++i) p.push_back(o + MakeXYZ(0.1 * i, 0));
         for (int i = 99; i >= 50; --i) p.push_back(o + MakeXYZ(0.1 * i, 0.001 * (i % 3)));
         return p;
       }},
  };
}

}  // namespace

// For every line and zoom (metres per pixel), the thinned line keeps the ends and the shared points, is a
// subsequence of the line's points, and neither line strays from the other by more than half a pixel.
TEST(LineSimplify, NeverMoreThanHalfAPixelOffAndSharedPointsStay) {
  for (const TLine& line : Lines()) {
    const TXYZArray p = line.Make();
    std::vector<uint8_t> shared(p.size(), 0);
    for (size_t i = 0; i < p.size(); i += 37) shared[i] = 1;
    for (double pixel : {0.005, 0.05, 0.5, 2.0, 20.0}) {
      const double tol = pixel / 2;
      const std::string what = line.Name + " at " + std::to_string(pixel) + " m/px";
      const std::vector<int32_t> k = SimplifiedIndices(p, tol, shared);
      ASSERT_GE(k.size(), 2u) << what;
      EXPECT_EQ(k.front(), 0) << what;
      EXPECT_EQ(k.back(), static_cast<int32_t>(p.size() - 1)) << what;
      EXPECT_TRUE(std::is_sorted(k.begin(), k.end()) && std::adjacent_find(k.begin(), k.end()) == k.end()) << what;
      for (size_t i = 0; i < p.size(); ++i)
        if (shared[i]) {
          EXPECT_TRUE(std::binary_search(k.begin(), k.end(), static_cast<int32_t>(i))) << what << " #" << i;
        }
      // A little over rounding at survey coordinates.
      const double slack = 1e-9;
      double worst = 0;
      for (size_t s = 0; s + 1 < k.size(); ++s) {
        const TXYZ &a = p[k[s]], &b = p[k[s + 1]];
        // The line's points and pieces between the two kept ones, against the thinned segment...
        for (int i = k[s]; i < k[s + 1]; ++i)
          for (double t : {0.0, 0.25, 0.5, 0.75})
            worst = std::max(worst, SegmentDistance(LerpXYZ(p[i], p[i + 1], t), a, b));
        // ...and the thinned segment against the line.
        for (double t : {0.1, 0.3, 0.5, 0.7, 0.9})
          worst = std::max(worst, ToPolyline(LerpXYZ(a, b, t), p, k[s], k[s + 1]));
      }
      EXPECT_LE(worst, tol + slack) << what;
    }
  }
}

// Thinning does thin: zoomed out, a long noisy line is a handful of points; zoomed far in, every point that
// turns the line stays, and only points exactly on their neighbours' segment go.
TEST(LineSimplify, ZoomedOutFewPointsZoomedInEveryTurn) {
  for (const TLine& line : Lines()) {
    const TXYZArray p = line.Make();
    const size_t out = SimplifiedIndices(p, 10).size();
    EXPECT_LT(out, p.size() / 10) << line.Name;
  }
  const TXYZArray noise = Lines()[2].Make();
  EXPECT_EQ(SimplifiedIndices(noise, 1e-7).size(), noise.size());
  const TXYZArray straight = {MakeXYZ(0, 0), MakeXYZ(1, 0), MakeXYZ(2, 0), MakeXYZ(2, 1), MakeXYZ(2, 3)};
  EXPECT_EQ(SimplifiedIndices(straight, 0), (std::vector<int32_t>{0, 2, 4}));
  // A point beyond its neighbours' segment (the line turns back there) is a turn, even in line.
  const TXYZArray back = {MakeXYZ(0, 0), MakeXYZ(2, 0), MakeXYZ(1, 0)};
  EXPECT_EQ(SimplifiedIndices(back, 0.1), (std::vector<int32_t>{0, 1, 2}));
  // Short lines and points that are not finite are kept as they are.
  EXPECT_EQ(SimplifiedIndices(TXYZArray{MakeXYZ(0, 0), MakeXYZ(5, 5)}, 100), (std::vector<int32_t>{0, 1}));
  const TXYZArray hole = {MakeXYZ(0, 0), MakeXYZ(1, 0), MakeXYZ(NAN, 0), MakeXYZ(3, 0), MakeXYZ(4, 0)};
  EXPECT_EQ(SimplifiedIndices(hole, 100), (std::vector<int32_t>{0, 2, 4}));
}
