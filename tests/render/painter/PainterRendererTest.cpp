// What only the QPainter backend does: drawing on a device it does not own, one colour per primitive
// where QPainter cannot interpolate, and the picture conversions.
#include <gtest/gtest.h>

#include <QImage>
#include <QPicture>

#include "render/RenderTestViews.h"
#include "render/painter/PainterRenderer.h"

using namespace ulitsa;
using namespace ulitsa::testing;

TEST(PainterRenderer, DrawsOnADeviceItDoesNotOwn) {
  QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    TPainterRenderer r(image);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 20);
    r.BeginDraw();
    r.Clear(MakeColor(10, 20, 30, 255));
    SetPixelView(r);
    const TXYZ tri[3] = {{-0.5, -0.5, 0}, {29.5, -0.5, 0}, {-0.5, 19.5, 0}};
    r.DrawTriangles(tri, MakeColor(250, 0, 0, 255));
    r.EndDraw();
    EXPECT_EQ(r.ReadBack().pixel(1, 1), qRgb(250, 0, 0));
  }
  EXPECT_EQ(image.pixel(1, 1), qRgb(250, 0, 0));
  EXPECT_EQ(image.pixel(29, 19), qRgb(10, 20, 30));

  // A device that is no image can be drawn on; there is nothing to read back.
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, 30, 20));
  TPainterRenderer onPicture(picture);
  onPicture.BeginDraw();
  onPicture.Clear(OpaqueWhite);
  onPicture.EndDraw();
  EXPECT_TRUE(onPicture.ReadBack().isNull());
  EXPECT_GT(picture.size(), 0u);
}

TEST(PainterRenderer, APrimitiveOfManyVertexColoursTakesTheirMean) {
  TPainterRenderer r(40, 40);
  r.BeginDraw();
  r.Clear(OpaqueWhite);
  SetPixelView(r);
  const TDxVertex tri[3] = {r.MakeVertex({-0.5, -0.5, 0}, MakeColor(240, 0, 0, 255)),
                            r.MakeVertex({39.5, -0.5, 0}, MakeColor(0, 240, 0, 255)),
                            r.MakeVertex({-0.5, 39.5, 0}, MakeColor(0, 0, 240, 255))};
  r.DrawVertexTriangles(tri, 3);
  r.SetTint(MakeColor(255, 128, 255, 255));
  const TDxVertex line[2] = {r.MakeVertex({10, 35, 0}, MakeColor(200, 200, 0, 255)),
                             r.MakeVertex({30, 35, 0}, MakeColor(0, 200, 200, 255))};
  r.DrawVertexLines(line, 2);
  r.EndDraw();
  const QImage img = r.ReadBack();
  EXPECT_EQ(img.pixel(0, 0), qRgb(80, 80, 80));
  EXPECT_EQ(img.pixel(30, 5), qRgb(80, 80, 80));
  EXPECT_EQ(img.pixel(20, 35), qRgb(100, 100, 100));  // mean (100, 200, 100), tinted
}

TEST(PainterRenderer, PicturesConvertBothWays) {
  TRgbaImage rgba(3, 2);
  rgba.SetArgb(0, 0, 0xFF102030);
  rgba.SetArgb(2, 1, 0x80FFFFFF);
  const QImage q = QImageFromRgba(rgba);
  EXPECT_EQ(q.pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(qAlpha(q.pixel(2, 1)), 0x80);
  const TRgbaImage back = RgbaFromQImage(q);
  EXPECT_EQ(back.Pixels, rgba.Pixels);
}
