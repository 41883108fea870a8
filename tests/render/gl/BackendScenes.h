#pragma once
// What the backend tests draw and how they compare pictures: a reference scene with every kind of
// drawing the renderer offers, tiny marks at known plan points, and a tolerant picture comparison.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "render/RenderTestViews.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace ulitsa::testing {

inline int ChannelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct TImageComparison {
  int Lit = 0;      // pixels that are not white in either picture
  int Differ = 0;   // pixels whose colours differ by more than the tolerance
  int Missing = 0;  // of those, pixels with no pixel of that colour within one pixel in the other picture
};

// Two pictures of the same size compared pixel by pixel, with edges allowed to fall one pixel apart.
inline TImageComparison ComparePictures(const QImage& a, const QImage& b, int tolerance) {
  TImageComparison c;
  const auto near = [&](const QImage& img, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < img.width() && ny < img.height() &&
            ChannelDistance(img.pixel(nx, ny), colour) <= tolerance)
          return true;
      }
    return false;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      if ((pa & 0xFFFFFF) != 0xFFFFFF || (pb & 0xFFFFFF) != 0xFFFFFF) ++c.Lit;
      if (ChannelDistance(pa, pb) <= tolerance) continue;
      ++c.Differ;
      if (!near(b, x, y, pa) || !near(a, x, y, pb)) ++c.Missing;
    }
  return c;
}

inline QRgb Rgb(TColor c) { return qRgb(ColorR(c), ColorG(c), ColorB(c)); }

// The reference scene: a plan view at survey coordinates with a filled fan, a polyline, a line grid, a
// colour-keyed textured quad over a filled rectangle, a linearly filtered texture, a tinted polygon, a
// checkerboard patch, and pixel-space markers.
class TReferenceScene {
 public:
  static constexpr TColor Grey = MakeColor(200, 200, 200, 255);
  static constexpr TColor Orange = MakeColor(255, 140, 0, 255);
  static constexpr TColor Blue = MakeColor(0, 0, 255, 255);
  static constexpr TColor Red = MakeColor(255, 0, 0, 255);
  static constexpr TColor Green = MakeColor(100, 200, 100, 255);
  static constexpr TColor Tint = MakeColor(196, 196, 255, 196);
  static constexpr TColor MarkerRed = MakeColor(230, 0, 0, 255);
  const TXYZ Centre{6543210.5, 5432109.25, 0};

  TReferenceScene() {
    // 16 x 16: blue and red squares of 4 texels with a white ring (transparent under the default key).
    TRgbaImage keyed(16, 16);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) keyed.SetArgb(i, j, KeyedTexel(i, j));
    Keyed.Assign(keyed);
    Keyed.MinFilter = Keyed.MagFilter = TTextureSurface::FilterPoint;
    // 4 x 4 smooth ramps, linearly filtered, clamped.
    TRgbaImage ramp(4, 4);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) ramp.SetArgb(i, j, MakeColor(40 + 60 * i, 40 + 60 * j, 120, 255));
    Ramp.Assign(ramp);
    Ramp.AddressU = Ramp.AddressV = TTextureSurface::AddressClamp;
  }

  static uint32_t KeyedTexel(int i, int j) {
    const double d = std::hypot(i + 0.5 - 8, j + 0.5 - 8);
    if (d > 4 && d < 6) return 0xFFFFFFFF;
    return (i / 4 + j / 4) % 2 ? Red : Blue;
  }

  // Plan position of the keyed quad's texture coordinate (u, v): u runs east, v south.
  TXYZ KeyedAt(double u, double v) const { return {Centre.X - 17 + 14 * u, Centre.Y + 17 - 12 * v, 0}; }
  TXYZ TintedCentre() const { return {Centre.X + 11, Centre.Y - 9, 0}; }
  TXYZ CheckerCentre() const { return {Centre.X + 11, Centre.Y + 11, 0}; }
  TXYZ MarkerPoint() const { return {Centre.X + 2.3, Centre.Y - 22.6, 0}; }

  void SetView(TdxRenderer& r) const { SetPlanView(r, Centre, 1.0 / 30, 0.35); }

  // One frame of the scene.
  void Draw(TdxRenderer& r) const {
    r.BeginDraw();
    Paint(r);
    r.EndDraw();
  }

  // The scene, inside a frame.
  void Paint(TdxRenderer& r) const {
    r.Clear(OpaqueWhite);
    SetView(r);
    // A filled fan of prepared records, relative to the centre.
    {
      TVertexOriginScope origin(r, Centre);
      TDxVertex* fan = r.AllocFrameVertices(14);
      fan[0] = r.MakeVertex(Centre, Grey);
      for (int k = 0; k <= 12; ++k) {
        const double a = k * 2 * 3.14159265358979 / 12;
        fan[k + 1] = r.MakeVertex({Centre.X + 24 * std::cos(a), Centre.Y + 22 * std::sin(a), 0}, Grey);
      }
      r.DrawVertexFan(fan, 14);
    }
    // A grid of lines every 7 m and a zigzag polyline.
    std::vector<TXYZ> grid;
    for (int k = -4; k <= 4; ++k) {
      grid.push_back({Centre.X + 7 * k + 0.3, Centre.Y - 30, 0});
      grid.push_back({Centre.X + 7 * k + 0.3, Centre.Y + 30, 0});
      grid.push_back({Centre.X - 40, Centre.Y + 7 * k - 0.2, 0});
      grid.push_back({Centre.X + 40, Centre.Y + 7 * k - 0.2, 0});
    }
    r.DrawLines(grid, MakeColor(0, 120, 0, 255));
    std::vector<TXYZ> zigzag;
    for (int k = 0; k < 12; ++k) zigzag.push_back({Centre.X - 33 + 6 * k, Centre.Y - 4 + (k % 2 ? 9.5 : -8.7), 0});
    r.DrawLineStrip(zigzag, MakeColor(20, 40, 160, 255));
    // The orange rectangle and the keyed quad over it.
    DrawQuad(r, {Centre.X - 19, Centre.Y + 3, 0}, {Centre.X - 1, Centre.Y + 19, 0}, Orange, nullptr);
    DrawQuad(r, KeyedAt(0, 1), KeyedAt(1, 0), OpaqueWhite, &Keyed);
    // The linearly filtered ramp, texture coordinates reaching beyond the picture (clamped).
    DrawQuad(r, {Centre.X - 30, Centre.Y - 20, 0}, {Centre.X - 18, Centre.Y - 8, 0}, OpaqueWhite, &Ramp, -0.25, 1.25);
    // The tinted polygon.
    r.SetTint(Tint);
    DrawQuad(r, {Centre.X + 5, Centre.Y - 15, 0}, {Centre.X + 17, Centre.Y - 3, 0}, Green, nullptr);
    r.SetTint(OpaqueWhite);
    // The checkerboard patch.
    r.StencilCheckerOn();
    DrawQuad(r, {Centre.X + 5, Centre.Y + 5, 0}, {Centre.X + 17, Centre.Y + 17, 0}, OpaqueBlack, nullptr);
    r.StencilOff();
    // Pixel-space markers at a plan point: a filled square, an outline square, a cross.
    const TXYZ m = r.WorldToScreen(MarkerPoint());
    r.PushAll();
    SetPixelView(r);
    TDxVertex* sq = r.AllocFrameVertices(4);
    const double d[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (int k = 0; k < 4; ++k) sq[k] = r.MakeVertex({m.X + d[k][0], m.Y + d[k][1], 0}, MarkerRed);
    r.DrawVertexFan(sq, 4);
    std::vector<TXYZ> outline;
    for (int k = 0; k <= 4; ++k) outline.push_back({m.X + d[k % 4][0] * 5 / 3, m.Y + d[k % 4][1] * 5 / 3, 0});
    r.DrawLineStrip(outline, OpaqueBlack);
    const TXYZ cross[4] = {{m.X - 8, m.Y, 0}, {m.X + 8, m.Y, 0}, {m.X, m.Y - 8, 0}, {m.X, m.Y + 8, 0}};
    r.DrawLines(cross, MakeColor(200, 0, 200, 255));
    r.PopAll();
  }

  // An axis-aligned plan rectangle from its south-west to its north-east corner, texture coordinates
  // from lo to hi with V running south.
  static void DrawQuad(TdxRenderer& r, const TXYZ& sw, const TXYZ& ne, TColor color, const TTextureSurface* t,
                       double lo = 0, double hi = 1) {
    TVertexOriginScope origin(r, sw);
    TDxVertex* v = r.AllocFrameVertices(6);
    const auto at = [&](double x, double y, double u, double w) {
      return r.MakeVertex({x, y, 0}, color, static_cast<float>(u), static_cast<float>(w));
    };
    v[0] = at(sw.X, ne.Y, lo, lo);
    v[1] = at(ne.X, ne.Y, hi, lo);
    v[2] = at(ne.X, sw.Y, hi, hi);
    v[3] = v[2];
    v[4] = at(sw.X, sw.Y, lo, hi);
    v[5] = v[0];
    r.SetTexture(t);
    r.DrawVertexTriangles(v, 6);
    r.SetTexture(nullptr);
  }

  TTextureSurface Keyed;
  TTextureSurface Ramp;
};

// Plan points spread over the view, none within 6 pixels of another or of the border, and none whose
// exact pixel position lies within 0.02 of a half (where the nearest pixel is a coin toss).
inline std::vector<TXYZ> MarkPoints(const TdxRenderer& r, unsigned seed, int count) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> x(6, r.Width() - 7), y(6, r.Height() - 7);
  std::vector<TXYZ> points;
  std::vector<TXYZ> pixels;
  while (static_cast<int>(points.size()) < count) {
    const TXYZ p = r.ScreenToPlan(x(gen), y(gen));
    const TXYZ s = r.WorldToScreenExact(p);
    const auto nearHalf = [](double v) { return std::fabs(v - std::floor(v) - 0.5) < 0.02; };
    if (nearHalf(s.X) || nearHalf(s.Y)) continue;
    bool crowded = false;
    for (const TXYZ& q : pixels) crowded = crowded || std::hypot(q.X - s.X, q.Y - s.Y) < 6;
    if (crowded) continue;
    points.push_back(p);
    pixels.push_back(s);
  }
  return points;
}

// Draws, at each plan point, the plan quad under the pixel-sized square centred on its exact pixel
// position: it covers exactly one pixel centre, the one WorldToScreen names.
inline void DrawMarks(TdxRenderer& r, const std::vector<TXYZ>& points) {
  for (const TXYZ& p : points) {
    const TXYZ s = r.WorldToScreenExact(p);
    const TXYZ a = r.ScreenToPlan(s.X - 0.5, s.Y - 0.5), b = r.ScreenToPlan(s.X + 0.5, s.Y - 0.5);
    const TXYZ c = r.ScreenToPlan(s.X + 0.5, s.Y + 0.5), d = r.ScreenToPlan(s.X - 0.5, s.Y + 0.5);
    const TXYZ tri[6] = {a, b, c, c, d, a};
    r.DrawTriangles(tri, OpaqueBlack);
  }
}

// The pixels of a picture that are not white.
inline std::set<std::pair<int, int>> DarkPixels(const QImage& img) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) out.insert({x, y});
  return out;
}

inline std::set<std::pair<int, int>> ExpectedMarkPixels(const TdxRenderer& r, const std::vector<TXYZ>& points) {
  std::set<std::pair<int, int>> out;
  for (const TXYZ& p : points) {
    const TXYZ s = r.WorldToScreen(p);
    out.insert({static_cast<int>(s.X), static_cast<int>(s.Y)});
  }
  return out;
}

}  // namespace ulitsa::testing
