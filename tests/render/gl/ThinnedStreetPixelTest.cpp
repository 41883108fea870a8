// The whole demo street drawn with its lines thinned to the pixel and drawn in full: the pictures differ
// in at most one pixel in a thousand, on both backends.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"
#include "model/StreetPicture.h"
#include "render/PrimCollection.h"
#include "render/RenderTestViews.h"
#include "render/gl/SurfaceRenderer.h"
#include "render/painter/PainterRenderer.h"

using namespace ulitsa;

namespace {

struct TBackend {
  std::string Name;
  // The street drawn whole; `lod`: the renderer draws tiny draws as the pixels they light.
  std::function<QImage(TStreetStructure&, bool lod)> Draw;
};

// Both backends, drawing a frame on white through `paint`.
QImage Picture(bool painter, int w, int h, const std::function<void(TdxRenderer&)>& paint) {
  const auto run = [&](TdxRenderer& r) {
    r.BeginDraw();
    r.Clear(OpaqueWhite);
    paint(r);
    r.EndDraw();
  };
  if (painter) {
    TPainterRenderer r(w, h);
    run(r);
    return r.ReadBack().convertToFormat(QImage::Format_RGB32);
  }
  TSurfaceRenderer r(w, h);
  run(r);
  return r.ReadBack().convertToFormat(QImage::Format_RGB32);
}

long DifferentPixels(const QImage& x, const QImage& y) {
  long differ = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) differ += x.pixel(col, row) != y.pixel(col, row);
  return differ;
}

long InkedPixels(const QImage& x) {
  long ink = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) ink += (x.pixel(col, row) & 0xFFFFFF) != 0xFFFFFF;
  return ink;
}

}  // namespace

// Lines thinned and, where short on the screen, drawn as the pixels they light, against every line drawn
// as added: a wavy curb of 10 cm steps and a path zigzagging across it, each in its own colour, at zooms
// where the thinned lines are partly and wholly below two pixels.
TEST(ThinnedStreet, TinyLinesLightThePixelsTheFullLinesLight) {
  constexpr int kW = 800, kH = 600;
  const TXYZ centre{6543210, 543210, 0};
  TXYZArray curb, path;
  for (int i = 0; i <= 4000; ++i) curb.push_back(centre + MakeXYZ(0.1 * i - 200, 3 * std::sin(0.05 * i)));
  for (int i = -100; i <= 100; ++i) path.push_back(curb[2000] + MakeXYZ(0.013 * (i % 2), 0.2 * i));
  TDxLineCollection thin, full;
  full.Thinning = false;
  for (TDxLineCollection* b : {&thin, &full}) {
    b->SetColor(MakeColor(200, 30, 30, 255));
    b->AddPolyline(nullptr, curb);
    b->SetColor(MakeColor(30, 30, 200, 255));
    b->AddPolyline(nullptr, path);
  }
  for (bool painter : {true, false})
    for (double pixel : {0.2, 1.0, 3.0}) {
      const std::string what = std::string(painter ? "painter" : "OpenGL") + ", " + std::to_string(pixel) + " m/px";
      const auto draw = [&](TDxLineCollection& b) {
        return Picture(painter, kW, kH, [&](TdxRenderer& r) {
          r.TinyDrawsAsPixels = &b == &thin;
          ulitsa::testing::SetPlanView(r, centre, 2 / (kW * pixel), 0);
          b.Draw(TDxDrawParams{&r, centre, 1e4});
        });
      };
      const QImage x = draw(thin), y = draw(full);
      EXPECT_GT(InkedPixels(y), 100) << what;
      EXPECT_LE(DifferentPixels(x, y), kW * kH / 1000) << what;
    }
}

// Draws of a few pixels each (textured quads, fans, strips, line strips, points, in changing colours and
// textures, between large triangles that must stay on top of and under them) gathered as pixels, against
// each drawn as it is.
TEST(ThinnedStreet, TinyDrawsGatheredAsPixelsLookTheSame) {
  constexpr int kW = 400, kH = 300;
  TTextureSurface texture;
  {
    TRgbaImage image(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        image.SetArgb(x, y, MakeColor(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 120, 255));
    texture.Assign(image);
  }
  const TXYZ centre{6543210, 543210, 0};
  const double pixel = 0.5;  // metres a pixel
  const auto paint = [&](TdxRenderer& r) {
    ulitsa::testing::SetPlanView(r, centre, 2 / (kW * pixel), 0);
    const TXYZ corner = centre + MakeXYZ(-90, -65);
    for (int k = 0; k < 2400; ++k) {
      const TXYZ p = corner + MakeXYZ(0.37 * (k % 480), 4.1 * (k / 480) + 0.23 * (k % 7));
      const TColor c = MakeColor(static_cast<uint8_t>(k * 37), static_cast<uint8_t>(k * 11), 90, 255);
      TVertexOriginScope origin(r, p);
      switch (k / 40 % 5) {  // runs of 40 of a sort
        case 0: {            // a textured quad under a metre
          r.SetTexture(&texture);
          const TDxVertex v[6] = {r.MakeVertex(p, OpaqueWhite, 0, 0),
                                  r.MakeVertex(p + MakeXYZ(0.7, 0), OpaqueWhite, 1, 0),
                                  r.MakeVertex(p + MakeXYZ(0.7, 0.6), OpaqueWhite, 1, 1),
                                  r.MakeVertex(p, OpaqueWhite, 0, 0),
                                  r.MakeVertex(p + MakeXYZ(0.7, 0.6), OpaqueWhite, 1, 1),
                                  r.MakeVertex(p + MakeXYZ(0, 0.6), OpaqueWhite, 0, 1)};
          r.DrawVertexTriangles(v, 6);
          r.SetTexture(nullptr);
          break;
        }
        case 1: {
          const TDxVertex v[4] = {r.MakeVertex(p, c), r.MakeVertex(p + MakeXYZ(0.9, 0.1), c),
                                  r.MakeVertex(p + MakeXYZ(0.8, 0.8), c), r.MakeVertex(p + MakeXYZ(0.1, 0.9), c)};
          r.DrawVertexFan(v, 4);
          break;
        }
        case 2: {  // an arc of a degree a point, as the measures draw them
          TXYZArray arc;
          for (int i = 0; i <= 120; ++i)
            arc.push_back(p + MakeXYZ(0.45 * std::cos(i * M_PI / 180), 0.45 * std::sin(i * M_PI / 180)));
          r.DrawLineStrip(arc, c);
          break;
        }
        case 3: {
          const TDxVertex v[2] = {r.MakeVertex(p, c), r.MakeVertex(p + MakeXYZ(0.4, 0.4), c)};
          r.DrawVertices(TPrimitiveKind::PointList, 2, v);
          break;
        }
        case 4: {
          const TXYZ line[2] = {p, p + MakeXYZ(0.9, 0.3)};
          r.DrawLines(line, c);
          break;
        }
      }
      // Every 200th draw, amid a run, a large triangle: drawn in its place, over what came before.
      if (k % 200 == 190) {
        const TXYZ big[3] = {p + MakeXYZ(-20, -1), p + MakeXYZ(-5, -1), p + MakeXYZ(-12, 3)};
        r.DrawTriangles(big, MakeColor(20, 160, 20, 255));
      }
    }
  };
  for (bool painter : {true, false}) {
    const std::string what = painter ? "painter" : "OpenGL";
    const QImage full = Picture(painter, kW, kH, paint);
    const QImage gathered = Picture(painter, kW, kH, [&](TdxRenderer& r) {
      r.TinyDrawsAsPixels = true;
      paint(r);
    });
    EXPECT_GT(InkedPixels(full), 3000) << what;
    EXPECT_LE(DifferentPixels(gathered, full), kW * kH / 1000) << what;
  }
}

TEST(ThinnedStreet, WholeStreetPictureDiffersInAtMostOnePixelInAThousand) {
  constexpr int kW = 1600, kH = 1000;
  const TBackend backends[] = {
      {"painter",
       [](TStreetStructure& s, bool lod) {
         TPainterRenderer r(kW, kH);
         r.TinyDrawsAsPixels = lod;
         DrawStreetPicture(r, s);
         return r.ReadBack();
       }},
      {"OpenGL",
       [](TStreetStructure& s, bool lod) {
         TSurfaceRenderer r(kW, kH);
         r.TinyDrawsAsPixels = lod;
         DrawStreetPicture(r, s);
         return r.ReadBack();
       }},
  };
  for (int points : {2000, 50000, 200000}) {
    TDxBatchFactory thin, full;
    full.Thinning = false;
    TStreetStructure a(&thin, DefaultMarkingTable), b(&full, DefaultMarkingTable);
    MakeDemoStreet(a, points, 7);
    MakeDemoStreet(b, points, 7);
    for (const TBackend& k : backends) {
      const std::string what = k.Name + ", " + std::to_string(points) + " points";
      thin.Counters->Reset();
      full.Counters->Reset();
      const QImage x = k.Draw(a, true).convertToFormat(QImage::Format_RGB32);
      const QImage y = k.Draw(b, false).convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(x.size(), y.size()) << what;
      long differ = 0, ink = 0;
      for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
          differ += x.pixel(col, row) != y.pixel(col, row);
          ink += (y.pixel(col, row) & 0xFFFFFF) != 0xFFFFFF;
        }
      // The picture shows the street (a blank pair would pass trivially), and the thinned lines differ
      // from the full ones in at most a thousandth of it.
      EXPECT_GT(ink, 1000) << what;
      EXPECT_LE(differ, static_cast<long>(x.width()) * x.height() / 1000) << what;
      // Thinning did take effect: the thinned batches hand over fewer points.
      EXPECT_LT(thin.Counters->DrawnPoints, full.Counters->DrawnPoints) << what;
    }
  }
}
