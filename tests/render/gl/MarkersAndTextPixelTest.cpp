// Markers, vector text and label atlases as pixels, drawn by the OpenGL and the QPainter backend.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "render/FontLibrary.h"
#include "render/FontTexture.h"
#include "render/OverlayMarkers.h"
#include "render/RenderTestViews.h"
#include "render/VectorFont.h"
#include "render/gl/SurfaceRenderer.h"
#include "render/painter/PainterRenderer.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Draws square markers, a vector letter and an atlas label with the OpenGL and the QPainter
// backend and measures the result in pixels. Each test sets up a frame on a small wrapper that
// owns one renderer, ends it, takes the picture and finds the bounding box and pixel count of an
// exact colour. Sizes and positions are then compared with the renderer's projection or the font's
// own measures. The marker colour is shared state outside the renderer, so it is saved and put
// back.
enum class TBackend { Gl, Painter };

void PrintTo(TBackend b, std::ostream* os) { *os << (b == TBackend::Gl ? "OpenGL" : "QPainter"); }

// A target of either backend and its picture.
class TTarget {
 public:
  // Exactly one of the two pointers is set here and stays set; the other members choose the
  // backend by testing Gl_.
  TTarget(TBackend b, int w, int h) {
    if (b == TBackend::Gl)
      Gl_ = std::make_unique<TSurfaceRenderer>(w, h);
    else
      Painter_ = std::make_unique<TPainterRenderer>(w, h);
  }
  // The cast gives both branches the common base type, without which the conditional expression
  // would not compile.
  TdxRenderer* operator->() const { return Gl_ ? static_cast<TdxRenderer*>(Gl_.get()) : Painter_.get(); }
  TdxRenderer& operator*() const { return *operator->(); }
  TdxRenderer* get() const { return operator->(); }
  QImage Picture() const { return Gl_ ? Gl_->ReadBack() : Painter_->ReadBack(); }

 private:
  std::unique_ptr<TSurfaceRenderer> Gl_;
  std::unique_ptr<TPainterRenderer> Painter_;
};

// The box starts inside out, so the first matching pixel sets all four sides. If nothing matches,
// X0 stays above X1 and Count stays 0.
struct TPixelBox {
  int X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1, Count = 0;
};

// Only exact matches count, with alpha ignored, so blended edge pixels are left out. Both corners
// are inclusive, which makes the width X1 - X0 + 1.
TPixelBox BoxOf(const QImage& img, QRgb colour) {
  TPixelBox b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        b.X0 = std::min(b.X0, x), b.Y0 = std::min(b.Y0, y);
        b.X1 = std::max(b.X1, x), b.Y1 = std::max(b.Y1, y);
        ++b.Count;
      }
  return b;
}

class MarkersAndText : public ::testing::TestWithParam<TBackend> {};

}  // namespace

TEST_P(MarkersAndText, MarkersKeepTheirPixelSizeAtEveryZoom) {
  const TXYZ p{512345.25, 6123456.75, 0};
  const TColor saved = MarkerColor();
  int side = -1;
  for (const double scale : {2e-4, 0.02, 2.0}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    TTarget r(GetParam(), 120, 90);
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    SetPlanView(*r, {p.X + 0.1, p.Y - 0.1, 0}, scale, 0.4);
    const TDxDrawParams params{r.get(), p, 10};
    // The point's pixel has to be taken while the plan view is still set, before
    // SetPixelProjection replaces it.
    const TXYZ c = r->WorldToScreen(p);
    r->PushAll();
    SetPixelProjection(params);
    SetMarkerColor(MakeColor(255, 0, 0, 255));
    DrawSquare(params, p, false, 6);
    SetMarkerColor(MakeColor(0, 0, 255, 255));
    DrawSquare(params, p, true, 2);
    r->PopAll();
    r->EndDraw();
    const QImage img = r.Picture();
    const TPixelBox red = BoxOf(img, qRgb(255, 0, 0)), blue = BoxOf(img, qRgb(0, 0, 255));
    // The outline is 12 pixels across (13 with its last pixel), centred on the point's pixel.
    const int w = red.X1 - red.X0;
    EXPECT_GE(w, 11);
    EXPECT_LE(w, 12);
    EXPECT_EQ(red.Y1 - red.Y0, w);
    EXPECT_NEAR((red.X0 + red.X1) / 2.0, c.X, 0.5);
    EXPECT_NEAR((red.Y0 + red.Y1) / 2.0, c.Y, 0.5);
    // The first scale fixes the width and the later ones must match it exactly, though they span a
    // factor of 10000.
    if (side < 0) side = w;
    EXPECT_EQ(w, side);
    // The filled square inside it: 4 by 4 pixels.
    EXPECT_EQ(blue.Count, 16);
    // Four pixels have no middle pixel: around x = 60 they are 58 to 61 with their mean at 59.5,
    // hence the margin of 0.5.
    EXPECT_NEAR((blue.X0 + blue.X1) / 2.0, c.X, 0.5);
  }
  SetMarkerColor(saved);
}

TEST_P(MarkersAndText, VectorTextFillsItsStrokesAndLeavesHolesOpen) {
  TFontsData fonts;
  TDxFont& font = fonts.GetVectorFont("Arial", 0);
  TTarget r(GetParam(), 160, 100);
  r->BeginDraw();
  r->Clear(OpaqueWhite);
  SetPixelView(*r);
  // A plan label: glyph units to pixels, 100 units = 80 pixels, Y up, centred at (80, 50).
  r->World.Translate(false, 80, 50, 0);
  // The negative Y scale turns glyph units, which run up, into pixel rows, which run down.
  r->World.Scale(false, 0.8, -0.8, 1);
  const TDxDrawParams params{r.get(), {}, 100};
  font.DrawText(params, "О", true, false, MakeColor(0, 0, 0, 255), 4);
  r->EndDraw();
  const QImage img = r.Picture();
  const TPixelBox ink = BoxOf(img, qRgb(0, 0, 0));
  // The test stops here if nothing was drawn, because an empty box would send the pixel reads
  // below far outside the picture.
  ASSERT_GT(ink.Count, 200);
  // Centred on the anchor across; the anchor's row is half an em above the baseline.
  const TCharOutLine& o = font.Char(0xCE);
  // 0xCE is the Windows-1251 code of the Cyrillic letter drawn above. A glyph top 70 units over
  // the baseline, for example, would be expected at row 50 - 0.8 * (70 - 50) = 34.
  EXPECT_NEAR((ink.X0 + ink.X1) / 2.0, 80, 1.5);
  EXPECT_NEAR(ink.Y0, 50 - 0.8 * (o.GlyphOriginY - 50), 1.5);
  EXPECT_NEAR(ink.Y1, 50 - 0.8 * (o.GlyphOriginY - o.BlackBoxY - 50), 1.5);
  // The middle of the letter must stay white, while a point 2 pixels in from its left edge must
  // lie in the stroke.
  EXPECT_EQ(img.pixel((ink.X0 + ink.X1) / 2, (ink.Y0 + ink.Y1) / 2), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(ink.X0 + 2, (ink.Y0 + ink.Y1) / 2), qRgb(0, 0, 0));
}

TEST_P(MarkersAndText, AtlasLabelsShowTextOverTheirHaloAndLetTheRestThrough) {
  TFontsData fonts(TRendererCaps{512, 512});
  const TFontTexture& atlas = fonts.SmallArialLabel();
  TTarget r(GetParam(), 120, 70);
  r->BeginDraw();
  r->Clear(MakeColor(0, 160, 0, 255));
  SetPixelView(*r);
  // Quads in nominal atlas units drawn 4 pixels each (the 512 atlas 2 texels per pixel), Y up.
  r->World.Translate(false, 10, 63, 0);
  r->World.Scale(false, 4, -4, 1);
  std::vector<TDxVertex> q = atlas.AtlasQuads("Ш");
  TdxRenderer::SetVertexColors(q.data(), OpaqueWhite, q.size());
  atlas.Bind(*r);
  r->DrawVertexTriangles(q.data(), q.size());
  r->EndDraw();
  const QImage img = r.Picture();
  const TPixelBox text = BoxOf(img, qRgb(0, 0, 0)), halo = BoxOf(img, qRgb(240, 240, 240)),
                  through = BoxOf(img, qRgb(0, 160, 0));
  EXPECT_GT(text.Count, 100);
  EXPECT_GT(halo.Count, 50);
  // White around the letter is keyed out: the background shows between its stems.
  EXPECT_GT(through.Count, 120 * 70 - (text.X1 - text.X0 + 9) * (text.Y1 - text.Y0 + 9));
  // A quarter of the way across and 4 pixels below the top is the gap between the left and middle
  // stems, which is open upwards in this letter.
  EXPECT_EQ(img.pixel(text.X0 + (text.X1 - text.X0) / 4, text.Y0 + 4), qRgb(0, 160, 0));
  // The label starts at x = 10 and each atlas unit is 4 pixels wide, so the ink may not pass the
  // width the atlas reports.
  EXPECT_LE(text.X1, 10 + 4 * atlas.AtlasTextWidth("Ш"));
}

INSTANTIATE_TEST_SUITE_P(, MarkersAndText, ::testing::Values(TBackend::Gl, TBackend::Painter),
                         [](const auto& p) { return p.param == TBackend::Gl ? "OpenGL" : "QPainter"; });
