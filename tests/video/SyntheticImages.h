#pragma once
// Pictures made in code for the frame codec's tests and benchmark.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "video/FrameImage.h"

namespace ulitsa::testing {

// Smooth value noise in 0..1 with features of about `cell` pixels.
class TValueNoise {
 public:
  TValueNoise(uint32_t seed, double cell) : Cell(cell) {
    std::mt19937 rng(seed);
    for (double& v : Grid) v = std::uniform_real_distribution<double>(0, 1)(rng);
  }
  double At(double x, double y) const {
    const double gx = x / Cell, gy = y / Cell;
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const double fx = Smooth(gx - ix), fy = Smooth(gy - iy);
    const double a = G(ix, iy), b = G(ix + 1, iy), c = G(ix, iy + 1), d = G(ix + 1, iy + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  double G(int x, int y) const { return Grid[(unsigned(x) * 31u + unsigned(y) * 17u) % kSize]; }
  static constexpr unsigned kSize = 4099;
  double Grid[kSize];
  double Cell;
};

inline double Coverage(double signedDistance) { return std::clamp(0.5 - signedDistance, 0.0, 1.0); }

// A road scene as a survey camera sees it: sky, trees, asphalt with texture and grain, lane markings with
// soft edges, a curb, a red car.
inline TFrameImage RoadScene(int w, int h, uint32_t seed = 1) {
  std::vector<double> scene(size_t(w) * h * 3);
  TValueNoise coarse(seed, w / 10.0), fine(seed + 1, 3.0);
  std::mt19937 rng(seed + 2);
  std::normal_distribution<double> grain(0, 1.5);
  const double horizon = h * 0.4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double r, g, b;
      if (y < horizon) {
        const double t = y / horizon;
        r = 110 + 80 * t;
        g = 150 + 70 * t;
        b = 225 + 20 * t;
        // A tree line above the horizon.
        const double tree = Coverage(horizon - 40 * coarse.At(x, y * 2) - 10 - y);
        const double leaf = 0.6 + 0.4 * fine.At(x, y);
        r += (40 * leaf - r) * tree;
        g += (110 * leaf - g) * tree;
        b += (45 * leaf - b) * tree;
      } else {
        const double depth = (y - horizon) / (h - horizon);  // 0 at the horizon, 1 at the bottom
        const double tone = 95 + 25 * coarse.At(x, y) + 10 * fine.At(x, y);
        r = g = b = tone;
        b += 4;
        const double half = 0.5 * w * (0.1 + 0.9 * depth);
        const double cx = w / 2.0;
        // Centre line dashes and edge lines, narrower far away.
        const double line = 2 + 6 * depth;
        const double dCentre = std::abs(x - cx) - line / 2;
        const bool dash = std::fmod(std::pow(depth, 0.5) * 12, 1.0) < 0.55;
        double white = dash ? Coverage(dCentre) : 0;
        white = std::max(white, Coverage(std::abs(std::abs(x - cx) - half * 0.92) - line / 2));
        r += (235 - r) * white;
        g += (235 - g) * white;
        b += (230 - b) * white;
        // Curb beyond the road's edge, then a lawn.
        const double edge = std::abs(x - cx) - half;
        if (edge > 0) {
          const double curb = Coverage(edge - 4 - 4 * depth);
          const double grass = 0.7 + 0.3 * fine.At(x * 2, y);
          r = curb * 170 + (1 - curb) * 70 * grass;
          g = curb * 168 + (1 - curb) * 140 * grass;
          b = curb * 160 + (1 - curb) * 50 * grass;
        }
      }
      // A red car with soft corners, its shadow under it.
      const double carX = w * 0.28, carY = h * 0.62, carW = w * 0.16, carH = h * 0.12;
      const double dx = std::abs(x - carX) - carW / 2, dy = std::abs(y - carY) - carH / 2;
      const double corner = 6, qx = dx + corner, qy = dy + corner;
      const double dCar = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
      const double car = Coverage(dCar);
      const double glass =
          Coverage(std::max(std::abs(x - carX) - carW * 0.35, std::abs(y - (carY - carH * 0.2)) - carH * 0.15));
      const double cr = 200 - 40 * glass, cg = 30 + 60 * glass, cb = 35 + 90 * glass;
      r = r * (1 - car) + cr * car;
      g = g * (1 - car) + cg * car;
      b = b * (1 - car) + cb * car;
      double* out = &scene[(size_t(y) * w + x) * 3];
      out[0] = r;
      out[1] = g;
      out[2] = b;
    }
  // The lens softens the scene a little (a 3 x 3 binomial filter); then sensor grain, mostly in brightness
  // as a camera's is.
  TFrameImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double c[3] = {0, 0, 0};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
          const double weight = (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1) / 16.0;
          for (int i = 0; i < 3; ++i) c[i] += weight * scene[(size_t(sy) * w + sx) * 3 + i];
        }
      const double common = grain(rng);
      int v[3];
      for (int i = 0; i < 3; ++i)
        v[i] = static_cast<int>(std::clamp(std::nearbyint(c[i] + common + 0.3 * grain(rng)), 0.0, 255.0));
      img.At(x, y) = MakeArgb(v[0], v[1], v[2]);
    }
  return img;
}

// Peak signal-to-noise ratio over R, G and B, in dB.
inline double Psnr(const TFrameImage& a, const TFrameImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i) {
    const uint32_t p = a.Pixels[i], q = b.Pixels[i];
    const double dr = RedOf(p) - RedOf(q), dg = GreenOf(p) - GreenOf(q), db = BlueOf(p) - BlueOf(q);
    sum += dr * dr + dg * dg + db * db;
  }
  const double mse = sum / (3.0 * a.Pixels.size());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace ulitsa::testing
