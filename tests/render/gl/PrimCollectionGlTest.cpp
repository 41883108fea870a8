// Batches drawn through the OpenGL backend at survey coordinates land on the pixels the renderer's maths
// names: the records' offsets from the batch origin and the origin composed into the matrix in double.
#include <gtest/gtest.h>

#include <QImage>

#include "render/PrimCollection.h"
#include "render/RenderTestViews.h"
#include "render/gl/SurfaceRenderer.h"

using namespace ulitsa;
using namespace ulitsa::testing;

TEST(PrimCollectionGl, ABandAndALineAtSurveyCoordinatesLandOnTheirPixels) {
  TSurfaceRenderer r(200, 200);
  const TXYZ c{6.5e6 + 0.37, 5.5e5 + 0.81, 0};  // where a 32-bit float is off by up to a quarter metre
  SetPlanView(r, c, 0.5, 0);                    // 2 cm per pixel
  const TColor red = MakeColor(230, 0, 0, 255);
  TDxTriangleCollection band;
  band.SetColor(red);
  const TXYZArray path = {c + TXYZ{-1.5, 0, 0}, c + TXYZ{1.5, 0, 0}};
  band.AddRibbon(nullptr, path, 0, 1, 0.2, -0.2, 0, 0, 0);  // 0.4 m: 20 pixels high
  TDxLineCollection line;
  line.SetColor(OpaqueBlack);
  const TXYZArray above = {c + TXYZ{-1.5, 0.5, 0}, c + TXYZ{1.5, 0.5, 0}};
  line.AddPolyline(nullptr, above);

  r.BeginDraw();
  r.Clear(OpaqueWhite);
  for (TDxPrimCollection* b : {static_cast<TDxPrimCollection*>(&band), static_cast<TDxPrimCollection*>(&line)})
    b->Draw(TDxDrawParams{&r, c, 10});
  r.EndDraw();
  const QImage img = r.ReadBack();
  const auto at = [&](double dx, double dy) {
    const TXYZ s = r.WorldToScreen(c + TXYZ{dx, dy, 0});
    return img.pixel(static_cast<int>(s.X), static_cast<int>(s.Y)) & 0xFFFFFF;
  };
  const QRgb redPixel = qRgb(230, 0, 0) & 0xFFFFFF, white = 0xFFFFFF, black = 0;
  struct Case {
    double Dx, Dy;
    QRgb Expected;
  } cases[] = {{0, 0, redPixel},   {0, 0.16, redPixel}, {0, -0.16, redPixel}, {1.4, 0, redPixel},
               {0, 0.24, white},   {0, -0.24, white},   {1.6, 0, white},      {0, 0.5, black},
               {-1.0, 0.5, black}, {0, 0.56, white},    {0, 0.44, white}};
  for (const Case& k : cases) EXPECT_EQ(at(k.Dx, k.Dy), k.Expected) << k.Dx << ", " << k.Dy;
}
