// Level of detail of line batches: zoomed in every line is drawn as added; zoomed out the lines of an item
// are thinned to within half a pixel, the points two lines share staying where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "geom/SegmentDistance.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"
#include "render/RenderTestViews.h"

using namespace ulitsa;

namespace {

TAbstractItem* Owner(int k) {
  static char owners[8];
  return reinterpret_cast<TAbstractItem*>(&owners[k]);
}

const TXYZ kCentre{6543210, 543210, 0};

// A curb of 2001 points along a gentle wave, and a crossing path of another item that shares one point of
// it (its 1000th) and otherwise bends within a few centimetres.
struct TScene {
  TXYZArray Curb, Path;
  TDxLineCollection Batch;
  TScene() {
    for (int i = 0; i <= 2000; ++i) Curb.push_back(kCentre + MakeXYZ(0.1 * i - 100, 3 * std::sin(0.05 * i)));
    for (int i = -50; i <= 50; ++i) Path.push_back(Curb[1000] + MakeXYZ(0.013 * (i % 2), 0.2 * i));
    Batch.AddPolyline(Owner(1), Curb);
    Batch.AddPolyline(Owner(2), Path);
  }
};

// What a frame at the given metres a pixel drew, in street coordinates: line ends in pairs, and the
// centres of the pixels lit one by one (lines too short on the screen to draw as lines).
struct TDrawn {
  std::vector<TXYZ> Segments, Pixels;
};
TDrawn Frame(TScene& s, double pixel) {
  TRecordingRenderer r(800, 600);
  r.TinyDrawsAsPixels = true;
  ulitsa::testing::SetPlanView(r, kCentre, 2 / (800 * pixel), 0);
  r.BeginDraw();
  s.Batch.Draw(TDxDrawParams{&r, kCentre, 1e4});
  r.EndDraw();
  TDrawn out;
  for (const TRecordedDraw& d : r.Draws)
    for (size_t i = 0; i < d.VertexCount; ++i)
      (d.Kind == TPrimitiveKind::PointList ? out.Pixels : out.Segments).push_back(d.WorldPoint(i));
  return out;
}

// How far q is outside the pixel (a square of side `pixel`, the plan's axes along the screen's) centred at c.
double ToPixel(const TXYZ& q, const TXYZ& c, double pixel) {
  return std::hypot(std::max(0.0, std::fabs(q.X - c.X) - pixel / 2), std::max(0.0, std::fabs(q.Y - c.Y) - pixel / 2));
}

double ToLines(const TXYZ& q, const std::vector<TXYZ>& segs) {
  double d = INFINITY;
  for (size_t i = 0; i + 1 < segs.size(); i += 2) d = std::min(d, test::SegmentDistance(q, segs[i], segs[i + 1]));
  return d;
}

std::vector<TXYZ> Segments(const TXYZArray& line) {
  std::vector<TXYZ> s;
  for (size_t i = 0; i + 1 < line.size(); ++i) s.insert(s.end(), {line[i], line[i + 1]});
  return s;
}

}  // namespace

TEST(LineLod, ZoomedInEveryLineIsDrawnAsAdded) {
  TScene s;
  const std::vector<TXYZ> full = Frame(s, 0.01).Segments;
  EXPECT_TRUE(Frame(s, 0.01).Pixels.empty());
  std::vector<TXYZ> added = Segments(s.Curb);
  const std::vector<TXYZ> path = Segments(s.Path);
  added.insert(added.end(), path.begin(), path.end());
  ASSERT_EQ(full.size(), added.size());
  for (size_t i = 0; i < full.size(); ++i) {
    EXPECT_NEAR(full[i].X, added[i].X, 1e-3) << i;
    EXPECT_NEAR(full[i].Y, added[i].Y, 1e-3) << i;
  }
  // Zooming out and back in again brings every line back.
  EXPECT_LT(Frame(s, 1).Segments.size(), full.size());
  EXPECT_EQ(Frame(s, 0.01).Segments.size(), full.size());
}

namespace {

// The pixels of the frame lit by lines and points in street coordinates, under the line rule of the backends.
std::set<std::pair<int, int>> LitPixels(const TdxRenderer& r, const std::vector<TXYZ>& segs,
                                        const std::vector<TXYZ>& points) {
  std::set<std::pair<int, int>> lit;
  const auto light = [&](double px, double py, double) {
    if (px >= 0 && py >= 0 && px < r.Width() && py < r.Height()) lit.emplace(std::lround(px), std::lround(py));
  };
  for (size_t i = 0; i + 1 < segs.size(); i += 2) {
    const TXYZ a = r.WorldToScreenExact(segs[i]), b = r.WorldToScreenExact(segs[i + 1]);
    ForEachLinePixel(a.X, a.Y, b.X, b.Y, light);
  }
  for (const TXYZ& p : points) {
    const TXYZ c = r.WorldToScreenExact(p);
    light(std::round(c.X), std::round(c.Y), 0);
  }
  return lit;
}

}  // namespace

// For a table of zooms: fewer lines and pixels; no drawn line more than half a pixel off the lines added,
// and where every line is still drawn as a line none of those more than half a pixel off the drawing;
// every lit pixel one the added lines come within half a pixel of; the shared point drawn where it is;
// and the pixels the drawing lights those the added lines light, but for one in a thousand of the frame.
TEST(LineLod, ZoomedOutLinesStayWithinHalfAPixelAndKeepSharedPoints) {
  TScene s;
  const std::vector<TXYZ> curb = Segments(s.Curb), path = Segments(s.Path);
  std::vector<TXYZ> added = curb;
  added.insert(added.end(), path.begin(), path.end());
  bool pixelsSeen = false;
  for (double pixel : {0.06, 0.2, 1.0, 5.0}) {
    const std::string what = std::to_string(pixel) + " m/px";
    const TDrawn drawn = Frame(s, pixel);
    EXPECT_LT(drawn.Segments.size() + drawn.Pixels.size(), added.size() / 2) << what;
    pixelsSeen = pixelsSeen || !drawn.Pixels.empty();
    // Vertices are kept as 32-bit offsets: a millimetre over half a pixel is rounding.
    const double tol = pixel / 2 + 1e-3;
    const auto toAdded = [&](const TXYZ& q) { return std::min(ToLines(q, curb), ToLines(q, path)); };
    double worst = 0;
    for (size_t i = 0; i + 1 < drawn.Segments.size(); i += 2)
      for (double t : {0.0, 0.3, 0.7})
        worst = std::max(worst, toAdded(LerpXYZ(drawn.Segments[i], drawn.Segments[i + 1], t)));
    if (drawn.Pixels.empty())
      for (size_t i = 0; i + 1 < added.size(); i += 2)
        for (double t : {0.0, 0.5})
          worst = std::max(worst, ToLines(LerpXYZ(added[i], added[i + 1], t), drawn.Segments));
    EXPECT_LE(worst, tol) << what;
    for (const TXYZ& c : drawn.Pixels) EXPECT_LE(toAdded(c), std::sqrt(0.5) * pixel + tol) << what;
    // The shared point is a line end where it is, or inside a lit pixel.
    const TXYZ& p = s.Curb[1000];
    const bool shared = std::any_of(drawn.Segments.begin(), drawn.Segments.end(),
                                    [&](const TXYZ& q) { return std::hypot(q.X - p.X, q.Y - p.Y) < 1e-3; }) ||
                        std::any_of(drawn.Pixels.begin(), drawn.Pixels.end(),
                                    [&](const TXYZ& c) { return ToPixel(p, c, pixel) < 1e-3; });
    EXPECT_TRUE(shared) << what;
    // Pixel by pixel against the added lines rasterised alike.
    TRecordingRenderer r(800, 600);
    ulitsa::testing::SetPlanView(r, kCentre, 2 / (800 * pixel), 0);
    const auto full = LitPixels(r, added, {}), thin = LitPixels(r, drawn.Segments, drawn.Pixels);
    std::vector<std::pair<int, int>> differ;
    std::set_symmetric_difference(full.begin(), full.end(), thin.begin(), thin.end(), std::back_inserter(differ));
    EXPECT_GE(full.size(), 20u) << what;
    EXPECT_LE(differ.size(), 800u * 600 / 1000) << what;
  }
  EXPECT_TRUE(pixelsSeen) << "no line short enough on the screen to become pixels";
}

// A lawn of tiny triangles (10 cm squares cut in two) over a 30 x 20 m block: zoomed in every triangle is
// drawn as added; at a metre a pixel each tiny triangle becomes the pixels whose centres it covers, so the
// block's pixels are lit exactly once each and nothing outside it.
TEST(LineLod, TinyTrianglesBecomeThePixelsTheyCover) {
  TDxTriangleCollection batch;
  const TXYZ corner = kCentre + MakeXYZ(-15.03, -10.07);
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 200; ++j) {
      const TXYZ a = corner + MakeXYZ(0.1 * i, 0.1 * j), b = a + MakeXYZ(0.1, 0), c = a + MakeXYZ(0.1, 0.1),
                 d = a + MakeXYZ(0, 0.1);
      const TXYZ tri[6] = {a, b, c, a, c, d};
      batch.AddPrimitives(Owner(3), tri, 2);
    }
  for (double pixel : {0.01, 1.0}) {
    TRecordingRenderer r(800, 600);
    ulitsa::testing::SetPlanView(r, kCentre, 2 / (800 * pixel), 0);
    r.BeginDraw();
    batch.Draw(TDxDrawParams{&r, kCentre, 1e4});
    r.EndDraw();
    if (pixel < TDxPrimCollection::LodMinPixel) {
      EXPECT_EQ(r.PrimitiveCount(TPrimitiveKind::TriangleList), 120000u);
      EXPECT_EQ(r.PrimitiveCount(TPrimitiveKind::PointList), 0u);
      continue;
    }
    EXPECT_EQ(r.PrimitiveCount(TPrimitiveKind::TriangleList), 0u);
    std::vector<std::pair<int, int>> lit;
    for (const TRecordedDraw& d : r.Draws)
      for (size_t i = 0; i < d.VertexCount; ++i) {
        const TXYZ s = r.WorldToScreenExact(d.WorldPoint(i));
        EXPECT_NEAR(s.X, std::round(s.X), 1e-3);
        EXPECT_NEAR(s.Y, std::round(s.Y), 1e-3);
        lit.emplace_back(static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y)));
      }
    std::sort(lit.begin(), lit.end());
    EXPECT_EQ(std::adjacent_find(lit.begin(), lit.end()), lit.end()) << "a pixel drawn twice";
    // The pixel centres inside the block, as the full drawing fills them.
    std::vector<std::pair<int, int>> expected;
    for (int x = 0; x < 800; ++x)
      for (int y = 0; y < 600; ++y) {
        const TXYZ p = r.ScreenToPlan(x, y);
        if (p.X > corner.X + 1e-6 && p.X < corner.X + 30 - 1e-6 && p.Y > corner.Y + 1e-6 && p.Y < corner.Y + 20 - 1e-6)
          expected.emplace_back(x, y);
      }
    EXPECT_EQ(lit, expected);
  }
}

// Whether a disc covers no pixel centre, against a scan of the pixel centres around it, in plan views
// turned and not, at several zooms; never in a view from a camera.
TEST(LineLod, DiscCoversNoPixelCentreOnlyWhenNoneIsWithinIt) {
  for (const auto& [pixel, angle] : std::vector<std::pair<double, double>>{{1, 0}, {0.3, 0.5}, {20, 2.2}}) {
    TRecordingRenderer r(800, 600);
    ulitsa::testing::SetPlanView(r, kCentre, 2 / (800 * pixel), angle);
    int none = 0, some = 0;
    for (int k = 0; k < 400; ++k) {
      const TXYZ c = kCentre + MakeXYZ(pixel * (0.37 * k - 70), pixel * (0.13 * (k % 53) - 3));
      const double radius = pixel * 0.02 * (k % 40);
      // The nearest pixel centre, by a scan of those around the disc's pixel.
      const TXYZ s = r.WorldToScreenExact(c);
      double nearest = INFINITY;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const TXYZ q = r.ScreenToPlan(std::round(s.X) + dx, std::round(s.Y) + dy);
          nearest = std::min(nearest, std::hypot(q.X - c.X, q.Y - c.Y));
        }
      const bool covers = !r.DiscCoversNoPixelCentre(c, radius);
      const std::string what = std::to_string(pixel) + " m/px, disc " + std::to_string(k);
      if (nearest <= radius) {
        EXPECT_TRUE(covers) << what;
      } else if (nearest > radius + 0.01 * pixel) {
        EXPECT_FALSE(covers) << what;
      }
      (covers ? some : none) += 1;
    }
    EXPECT_GT(none, 100);
    EXPECT_GT(some, 50);
  }
  TRecordingRenderer r(800, 600);
  ulitsa::testing::SetCamera(r, kCentre + MakeXYZ(0, -30, 10), M_PI / 2, 0.3, 1);
  EXPECT_FALSE(r.DiscCoversNoPixelCentre(kCentre, 1e-6));
}

// Draws of a metre or so (quads, arcs, points): with tiny draws as pixels, zoomed in every draw reaches the
// device as it was made; zoomed out they reach it gathered in fewer draws, every vertex where it would fall.
TEST(LineLod, TinyDrawsAreGatheredOnlyWhileTheyAreTiny) {
  const auto frame = [](double pixel, bool lod) {
    TRecordingRenderer r(800, 600);
    r.TinyDrawsAsPixels = lod;
    ulitsa::testing::SetPlanView(r, kCentre, 2 / (800 * pixel), 0);
    r.BeginDraw();
    for (int k = 0; k < 60; ++k) {
      const TXYZ p = kCentre + MakeXYZ(1.7 * k - 50, 0.3 * (k % 7));
      if (k % 2 == 0) {
        const TXYZ quad[6] = {p, p + MakeXYZ(0.8, 0),   p + MakeXYZ(0.8, 0.6),
                              p, p + MakeXYZ(0.8, 0.6), p + MakeXYZ(0, 0.6)};
        r.DrawTriangles(quad, MakeColor(200, 10, 10, 255));
      } else {
        TXYZArray arc;
        for (int i = 0; i <= 90; ++i)
          arc.push_back(p + MakeXYZ(0.5 * std::cos(i * M_PI / 180), 0.5 * std::sin(i * M_PI / 180)));
        r.DrawLineStrip(arc, MakeColor(10, 10, 200, 255));
      }
    }
    r.EndDraw();
    return r.Draws;
  };
  for (double pixel : {0.01, 0.6}) {
    const std::vector<TRecordedDraw> made = frame(pixel, false), seen = frame(pixel, true);
    const std::string what = std::to_string(pixel) + " m/px";
    ASSERT_EQ(made.size(), 60u) << what;
    if (pixel < 0.1) {
      ASSERT_EQ(seen.size(), made.size()) << what;
      for (size_t d = 0; d < made.size(); ++d) {
        EXPECT_EQ(seen[d].Kind, made[d].Kind) << what;
        ASSERT_EQ(seen[d].VertexCount, made[d].VertexCount) << what;
        for (size_t i = 0; i < made[d].VertexCount; ++i)
          EXPECT_LT(Distance(seen[d].WorldPoint(i), made[d].WorldPoint(i)), 1e-6) << what;
      }
      continue;
    }
    // Zoomed out: two draws (the quads' pixels, the arcs' lines), the arcs' lines where they fall.
    EXPECT_LE(seen.size(), 2u) << what;
    std::vector<TXYZ> madeLines, seenLines;
    for (const TRecordedDraw& d : made)
      if (d.Kind == TPrimitiveKind::LineStrip)
        for (size_t i = 0; i + 1 < d.VertexCount; ++i)
          madeLines.insert(madeLines.end(), {d.DeviceNDC(i), d.DeviceNDC(i + 1)});
    for (const TRecordedDraw& d : seen)
      if (d.Kind == TPrimitiveKind::LineList)
        for (size_t i = 0; i < d.VertexCount; ++i) seenLines.push_back(d.DeviceNDC(i));
    ASSERT_EQ(seenLines.size(), madeLines.size()) << what;
    for (size_t i = 0; i < madeLines.size(); ++i) EXPECT_LT(Distance(seenLines[i], madeLines[i]), 1e-5) << what;
  }
}
