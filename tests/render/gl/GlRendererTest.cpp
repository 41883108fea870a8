// The OpenGL backend against the renderer's own maths and against the QPainter backend. These tests need
// an OpenGL 3.3 core context (Mesa's llvmpipe under a virtual X server will do); without one they fail.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "render/gl/BackendScenes.h"
#include "render/gl/GlDrawBox.h"
#include "render/gl/SurfaceRenderer.h"
#include "render/painter/PainterRenderer.h"
#include "support/WaitFor.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Draws small scenes through the OpenGL and the QPainter renderer behind their common TdxRenderer
// interface and checks the pixels that come back. Parameterised tests run once per backend and
// take their expected colours from arithmetic or from the renderer's own coordinate and parity
// functions, while other tests hold the two backends' pictures against each other within a
// tolerance. A frame is begun, given a view, drawn and ended, and only then read back. Plan points
// are turned into pixels with the view still set on the renderer, so they must be looked up before
// that view changes.
enum class TBackend { Gl, Painter };

// The result also ends the parameterised tests' names, where GoogleTest accepts only letters,
// digits and underscores and needs a different name for each value.
std::string Name(TBackend b) { return b == TBackend::Gl ? "OpenGL" : "QPainter"; }
// GoogleTest finds this by argument-dependent lookup and prints the backend's name in failure
// messages.
void PrintTo(TBackend b, std::ostream* os) { *os << Name(b); }

std::unique_ptr<TdxRenderer> MakeRenderer(TBackend b, int w, int h) {
  if (b == TBackend::Gl) return std::make_unique<TSurfaceRenderer>(w, h);
  return std::make_unique<TPainterRenderer>(w, h);
}

// Reading back is reached through the concrete classes. The pointer cast gives null for a renderer
// that is not OpenGL, and the reference cast after it throws std::bad_cast if the renderer is not
// the QPainter one either.
QImage ReadBack(TdxRenderer& r) {
  if (auto* gl = dynamic_cast<TGlRenderer*>(&r)) return gl->ReadBack();
  return dynamic_cast<TPainterRenderer&>(r).ReadBack();
}

class Backends : public ::testing::TestWithParam<TBackend> {};

}  // namespace

TEST(GlRenderer, TheContextIsOpenGL33Core) {
  TSurfaceRenderer r(8, 8);
  // Major and minor are joined into one number so that one comparison orders them: 3.3 gives 33
  // and passes, 3.2 gives 32 and fails, 4.1 gives 41 and passes.
  EXPECT_GE(r.GlMajorVersion() * 10 + r.GlMinorVersion(), 33);
  EXPECT_TRUE(r.GlCoreProfile());
  EXPECT_GE(r.Caps().MaxTextureWidth, 1024);
}

TEST(GlRenderer, TheReferenceSceneAgreesWithTheQPainterBackend) {
  TReferenceScene scene;
  TSurfaceRenderer gl(240, 180);
  TPainterRenderer painter(240, 180);
  scene.Draw(gl);
  scene.Draw(painter);
  const QImage a = gl.ReadBack(), b = painter.ReadBack();
  // ComparePictures walks the first picture's size and reads the second at the same coordinates,
  // so the sizes are asserted before it runs.
  ASSERT_EQ(a.size(), QSize(240, 180));
  ASSERT_EQ(b.size(), QSize(240, 180));
  const TImageComparison c = ComparePictures(a, b, 24);
  // At least a third of the 43200 pixels must be lit, more than 14400. Without this two blank
  // pictures would agree perfectly and the test would pass.
  EXPECT_GT(c.Lit, 240 * 180 / 3);
  // Slivers where two edges nearly coincide may show in one picture only.
  EXPECT_LE(c.Missing, c.Lit / 2000) << c.Differ << " of " << c.Lit << " differ";
  // Both limits grow with the lit area. With 20000 lit pixels, at most 10 may have no counterpart
  // within one pixel, and fewer than 400 may differ at all, which leaves room for edges rounded to
  // the neighbouring pixel.
  EXPECT_LT(c.Differ, c.Lit / 50) << c.Differ << " of " << c.Lit << " differ";
}

TEST_P(Backends, TheReferenceSceneShowsKeyTintCheckerboardAndMarkers) {
  TReferenceScene scene;
  auto r = MakeRenderer(GetParam(), 240, 180);
  scene.Draw(*r);
  const QImage img = ReadBack(*r);
  // Called after the frame has ended, this depends on Paint's PopAll having put the plan view
  // back. With the pixel view still set, plan points would map to the wrong pixels.
  const auto at = [&](const TXYZ& p) {
    const TXYZ s = r->WorldToScreen(p);
    return img.pixel(static_cast<int>(s.X), static_cast<int>(s.Y));
  };
  // Keyed texels show the orange rectangle under the quad; the others show the texture.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // Sampling at texel centres keeps the point filter away from texel borders. Texel (8, 2) is
      // 5.5 texels from the middle, inside the white ring between 4 and 6, so orange is expected;
      // texel (0, 0) is 10.6 away and must be blue.
      const QRgb expected = TReferenceScene::KeyedTexel(i, j) == 0xFFFFFFFF ? Rgb(TReferenceScene::Orange)
                                                                            : Rgb(TReferenceScene::KeyedTexel(i, j));
      EXPECT_EQ(at(scene.KeyedAt((i + 0.5) / 16, (j + 0.5) / 16)), expected)
          << Name(GetParam()) << " texel " << i << ", " << j;
    }
  // The tint multiplies the colour.
  const QRgb tinted = at(scene.TintedCentre());
  // The tint (196, 196, 255) turns Green (100, 200, 100) into about (76.9, 153.7, 100). Its alpha
  // of 196 does not enter, since an untextured polygon is not blended with what lies under it. The
  // margin of 1.5 allows for rounding.
  EXPECT_NEAR(qRed(tinted), 100 * 196 / 255.0, 1.5);
  EXPECT_NEAR(qGreen(tinted), 200 * 196 / 255.0, 1.5);
  EXPECT_NEAR(qBlue(tinted), 100, 1.5);
  // The checkerboard patch: black exactly where the parity says, the grey fan between.
  const TXYZ c = r->WorldToScreen(scene.CheckerCentre());
  // The patch centre is 11 m east and north of the scene's centre, while the nearest grid lines
  // run at 7.3 and 14.3 m east and at 6.8 and 13.8 m north, so the gaps are expected to show plain
  // grey.
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) {
      const int x = static_cast<int>(c.X) + dx, y = static_cast<int>(c.Y) + dy;
      EXPECT_EQ(img.pixel(x, y), r->CheckerPasses(x, y) ? Rgb(OpaqueBlack) : Rgb(TReferenceScene::Grey))
          << Name(GetParam()) << " at " << x << ", " << y;
    }
  // The filled marker square from (x - 3, y - 3) to (x + 3, y + 3) covers pixels x - 3 .. x + 2: edges
  // through pixel centres are drawn on the top and left only.
  const TXYZ m = r->WorldToScreen(scene.MarkerPoint());
  const int mx = static_cast<int>(m.X), my = static_cast<int>(m.Y);
  // The loop goes one pixel beyond the square on every side, so a square that is too large fails
  // as well as one that is too small. The black outline stays clear of it, 5 pixels from the
  // centre.
  for (int dy = -4; dy <= 3; ++dy)
    for (int dx = -4; dx <= 3; ++dx) {
      // The cross is drawn after the square and covers the marker's own row and column.
      if (dx == 0 || dy == 0) continue;  // the cross
      const bool inside = dx >= -3 && dx <= 2 && dy >= -3 && dy <= 2;
      EXPECT_EQ(img.pixel(mx + dx, my + dy) == Rgb(TReferenceScene::MarkerRed), inside)
          << Name(GetParam()) << " marker at " << dx << ", " << dy;
    }
  // The outline square's corners and the cross's ends.
  EXPECT_EQ(img.pixel(mx - 5, my - 5), Rgb(OpaqueBlack)) << Name(GetParam());
  // The cross's horizontal line runs from x - 8 to x + 8, so its first pixel must be coloured.
  EXPECT_EQ(img.pixel(mx - 8, my), qRgb(200, 0, 200)) << Name(GetParam());
  EXPECT_NE(img.pixel(mx + 8, my), qRgb(200, 0, 200)) << Name(GetParam());  // the last pixel of a line is not drawn
}

TEST_P(Backends, PlanPointsLandWhereWorldToScreenSays) {
  auto r = MakeRenderer(GetParam(), 200, 150);
  // A fixed seed makes the views repeat from run to run, so a failure can be reproduced by its
  // view number.
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int view = 0; view < 6; ++view) {
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    if (view % 2 == 0) {
      // The centre lies between 1e5 and 9.1e6 on each axis. A float near 6.5e6 can only step by
      // 0.5, so marks would miss their pixels if full plan coordinates were rounded to float
      // before the centre is taken off.
      SetPlanView(*r, {1e5 + unit(gen) * 9e6, 1e5 + unit(gen) * 9e6, 0}, 1 / (5 + 500 * unit(gen)), unit(gen) * 7);
    } else {
      SetCamera(*r, {6.5e6 + unit(gen) * 1e4, 5.5e5 + unit(gen) * 1e4, 2 + unit(gen) * 3}, unit(gen) * 7,
                0.5 + unit(gen) * 0.5, 0.8);
    }
    // The points are picked by going back from pixels to the plan, so the view has to be set
    // first. They lie at least 6 pixels apart, which gives each mark a pixel of its own.
    const std::vector<TXYZ> points = MarkPoints(*r, 100 + view, 40);
    DrawMarks(*r, points);
    r->EndDraw();
    // Comparing whole sets catches a mark that is missing, one that is a pixel off and one that
    // covers a second pixel.
    EXPECT_EQ(DarkPixels(ReadBack(*r)), ExpectedMarkPixels(*r, points)) << Name(GetParam()) << " view " << view;
  }
}

TEST_P(Backends, TheCheckerboardIsEveryOtherPixelByParity) {
  // Heights of both parities matter because OpenGL counts window rows from the bottom. The top row
  // is row 11 of 12 but row 10 of 11, so a pattern based on that count changes phase with the
  // height.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{16, 12}, {15, 11}, {14, 9}}) {
    auto r = MakeRenderer(GetParam(), w, h);
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    SetPixelView(*r);
    r->StencilCheckerOn();
    // Pixel centres lie at whole coordinates in this view, so a quad from -1 to w and h covers
    // every pixel with half a pixel or more to spare.
    TReferenceScene::DrawQuad(*r, {-1, -1, 0}, {double(w), double(h), 0}, OpaqueBlack, nullptr);
    r->StencilOff();
    // After StencilOff everything is drawn again.
    TReferenceScene::DrawQuad(*r, {-0.5, -0.5, 0}, {1.5, 0.5, 0}, TReferenceScene::Red, nullptr);
    r->EndDraw();
    const QImage img = ReadBack(*r);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The red quad spans -0.5 to 1.5 across and -0.5 to 0.5 down, which takes in just pixels 0
        // and 1 of row 0. One of those two is a pixel the checkerboard would have held back.
        const QRgb expected = y == 0 && x < 2 ? Rgb(TReferenceScene::Red)
                                              : (r->CheckerPasses(x, y) ? Rgb(OpaqueBlack) : Rgb(OpaqueWhite));
        ASSERT_EQ(img.pixel(x, y), expected) << Name(GetParam()) << " " << w << " x " << h << " at " << x << ", " << y;
      }
  }
}

TEST_P(Backends, TextureStageOperations) {
  // One texel (100, 200, 250) under the vertex colour (200, 100, 50), both as 0..1 values.
  const double t[3] = {100 / 255.0, 200 / 255.0, 250 / 255.0}, d[3] = {200 / 255.0, 100 / 255.0, 50 / 255.0};
  // Results outside 0..1 must saturate, not wrap round: OpAdd on red gives (100 + 200) / 255,
  // about 1.18, and is expected as 255.
  const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0) * 255; };
  // Each row pairs an operation and its argument sources with the formula it must follow. For red,
  // OpModulate gives 100 * 200 / 255, about 78, OpModulate2x about 157, and OpAddSigned 100 + 200
  // - 127.5 = 172.5. The second row selects the vertex colour, so an argument source that is
  // ignored shows up.
  const struct {
    uint8_t op, arg1, arg2;
    std::function<double(double, double)> f;  // of the arguments
  } cases[] = {
      {TTextureSurface::OpSelectArg1, TTextureSurface::ArgTexture, TTextureSurface::ArgTexture,
       [](double a, double) { return a; }},
      {TTextureSurface::OpSelectArg1, TTextureSurface::ArgVertexColor, TTextureSurface::ArgTexture,
       [](double a, double) { return a; }},
      {TTextureSurface::OpAdd, TTextureSurface::ArgTexture, TTextureSurface::ArgVertexColor,
       [](double a, double b) { return a + b; }},
      {TTextureSurface::OpAddSigned, TTextureSurface::ArgTexture, TTextureSurface::ArgVertexColor,
       [](double a, double b) { return a + b - 0.5; }},
      {TTextureSurface::OpModulate, TTextureSurface::ArgTexture, TTextureSurface::ArgVertexColor,
       [](double a, double b) { return a * b; }},
      {TTextureSurface::OpModulate2x, TTextureSurface::ArgTexture, TTextureSurface::ArgVertexColor,
       [](double a, double b) { return 2 * a * b; }},
      {TTextureSurface::OpModulate4x, TTextureSurface::ArgVertexColor, TTextureSurface::ArgTexture,
       [](double a, double b) { return 4 * a * b; }},
  };
  TTextureSurface tex;
  tex.Assign(TRgbaImage(1, 1, 100, 200, 250, 255));
  auto r = MakeRenderer(GetParam(), 8, 8);
  for (const auto& c : cases) {
    // The texture is filled once and only its stage settings change between frames, so they have
    // to take effect without a new Assign.
    tex.ColorOp = c.op;
    tex.ColorArg1 = c.arg1;
    tex.ColorArg2 = c.arg2;
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    SetPixelView(*r);
    TReferenceScene::DrawQuad(*r, {-0.5, -0.5, 0}, {7.5, 7.5, 0}, MakeColor(200, 100, 50, 255), &tex);
    r->EndDraw();
    // One texel and one vertex colour fill the whole quad, so a single pixel away from the edges
    // stands for all of it.
    const QRgb px = ReadBack(*r).pixel(4, 4);
    const int got[3] = {qRed(px), qGreen(px), qBlue(px)};
    for (int k = 0; k < 3; ++k) {
      const double a1 = c.arg1 == TTextureSurface::ArgTexture ? t[k] : d[k];
      const double a2 = c.arg2 == TTextureSurface::ArgTexture ? t[k] : d[k];
      EXPECT_NEAR(got[k], clamp(c.f(a1, a2)), 1.5) << Name(GetParam()) << " op " << int(c.op) << " channel " << k;
    }
  }
}

TEST_P(Backends, TexelsMapOntoPixels) {
  TTextureSurface tex;
  TRgbaImage img(4, 4);
  // Red gives the column and green the row, so each of the 16 texels has its own colour and a
  // swapped or mirrored axis is noticed.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) img.SetArgb(i, j, MakeColor(30 + 60 * i, 30 + 60 * j, 10 * (i + j), 255));
  tex.Assign(img);
  tex.MinFilter = tex.MagFilter = TTextureSurface::FilterPoint;
  // Over 8 pixels, 0..1 gives each texel two pixels and 0..2 shows the four texels twice. With
  // -0.5..1.5 the columns are 0, 0, 0, 1, 2, 3, 3, 3, as the edge texels fill the space outside
  // the picture.
  const struct {
    const char* what;
    uint8_t address;
    double lo, hi;  // texture coordinates over the 8 x 8 pixels
  } cases[] = {
      {"twice as large", TTextureSurface::AddressWrap, 0, 1},
      {"repeated", TTextureSurface::AddressWrap, 0, 2},
      {"clamped", TTextureSurface::AddressClamp, -0.5, 1.5},
  };
  auto r = MakeRenderer(GetParam(), 8, 8);
  for (const auto& c : cases) {
    tex.AddressU = tex.AddressV = c.address;
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    SetPixelView(*r);
    TReferenceScene::DrawQuad(*r, {-0.5, -0.5, 0}, {7.5, 7.5, 0}, OpaqueWhite, &tex, c.lo, c.hi);
    r->EndDraw();
    const QImage out = ReadBack(*r);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // DrawQuad runs V south from the plan's north edge, which is pixel row 7 here (pixel Y runs down).
        const double u = c.lo + (x + 0.5) / 8 * (c.hi - c.lo), v = c.lo + (7 - y + 0.5) / 8 * (c.hi - c.lo);
        // Pixel centres never fall on a texel border here. In the clamped case pixel 0 has u =
        // -0.375, which is texel position -1.5, floored to -2 and clamped to 0. The wrap formula
        // adds 4 because % keeps the sign of a negative index.
        const auto texel = [&](double s) {
          const int i = static_cast<int>(std::floor(s * 4));
          return c.address == TTextureSurface::AddressClamp ? std::clamp(i, 0, 3) : ((i % 4) + 4) % 4;
        };
        EXPECT_EQ(out.pixel(x, y), Rgb(img.Argb(texel(u), texel(v))))
            << Name(GetParam()) << " " << c.what << " at " << x << ", " << y;
      }
  }
}

// A picture in the frame decoder's byte order shows its own colours; the next picture of the same size
// replaces it, and one of another size too.
TEST_P(Backends, ABgraPictureShowsItsColoursAndFollowsItsChanges) {
  TTextureSurface tex;
  tex.SetNoColorKey();
  tex.MinFilter = tex.MagFilter = TTextureSurface::FilterPoint;
  auto r = MakeRenderer(GetParam(), 8, 8);
  // The seed shifts red and blue, so pixels left over from the picture before would not match.
  auto check = [&](int size, uint32_t seed) {
    std::vector<uint32_t> argb;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) argb.push_back(MakeColor(40 * i + seed, 200 - 30 * j, 10 + seed + i * j, 255));
    // A 32-bit ARGB value lies in little-endian memory as blue, green, red, alpha, so the vector
    // already has BGRA byte order.
    tex.AssignBgra(size, size, argb.data());
    r->BeginDraw();
    r->Clear(OpaqueWhite);
    SetPixelView(*r);
    TReferenceScene::DrawQuad(*r, {-0.5, -0.5, 0}, {7.5, 7.5, 0}, OpaqueWhite, &tex);
    r->EndDraw();
    const QImage out = ReadBack(*r);
    // The size must divide 8 for the cells to fill the quad. At size 4 a cell is 2 pixels, and
    // pixel (5, 0) belongs to row (7 - 0) / 2 = 3 and column 5 / 2 = 2, element 14.
    const int cell = 8 / size;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out.pixel(x, y), Rgb(argb[size_t((7 - y) / cell * size + x / cell)]))
            << Name(GetParam()) << " " << size << " at " << x << ", " << y;
  };
  check(4, 0);
  check(4, 17);       // in place
  check(2, 5);        // new storage
  tex.Opaque = true;  // drawn without blending: the same pixels
  check(2, 9);
}

TEST_P(Backends, TranslucentTexelsBlendOverWhatIsThere) {
  TTextureSurface tex;
  tex.SetNoColorKey();
  tex.Assign(TRgbaImage(1, 1, 0, 0, 255, 64));
  auto r = MakeRenderer(GetParam(), 8, 8);
  r->BeginDraw();
  r->Clear(MakeColor(255, 0, 0, 255));
  SetPixelView(*r);
  // The two quads meet at 3.5, halfway between pixel centres, so columns 0 to 3 belong to this one
  // and 4 to 7 to the next, with none shared.
  TReferenceScene::DrawQuad(*r, {-0.5, -0.5, 0}, {3.5, 7.5, 0}, OpaqueWhite, &tex);
  // Without a texture nothing blends: a translucent colour is drawn as it is.
  TReferenceScene::DrawQuad(*r, {3.5, -0.5, 0}, {7.5, 7.5, 0}, MakeColor(0, 255, 0, 10), nullptr);
  r->EndDraw();
  const QImage out = ReadBack(*r);
  const QRgb blended = out.pixel(1, 4);
  // Blue with alpha 64 over opaque red leaves 255 - 64 = 191 of the red and adds 64 of blue.
  EXPECT_NEAR(qRed(blended), 255 * (1 - 64 / 255.0), 1.5) << Name(GetParam());
  EXPECT_NEAR(qBlue(blended), 255 * 64 / 255.0, 1.5) << Name(GetParam());
  EXPECT_EQ(out.pixel(6, 4), qRgb(0, 255, 0)) << Name(GetParam());
}

// With the prefix left empty, the tests are called Backends.TexelsMapOntoPixels/OpenGL and the
// like.
INSTANTIATE_TEST_SUITE_P(, Backends, ::testing::Values(TBackend::Gl, TBackend::Painter),
                         [](const auto& p) { return Name(p.param); });

TEST(GlRenderer, ACameraViewAgreesWithTheQPainterBackend) {
  // Ground lines and triangles around a camera, many of them crossing the near plane or behind it.
  const TXYZ eye{6.5e6 + 3.7, 5.5e5 - 1.2, 1.8};
  const auto paint = [&](TdxRenderer& r) {
    r.BeginDraw();
    r.Clear(OpaqueWhite);
    SetCamera(r, eye, 0.4, 0.35, 1.1);
    std::vector<TXYZ> lines, tris;
    for (int k = -30; k <= 30; k += 3) {
      lines.push_back({eye.X + k, eye.Y - 40, 0});
      lines.push_back({eye.X + k, eye.Y + 40, 0});
      lines.push_back({eye.X - 40, eye.Y + k, 0});
      lines.push_back({eye.X + 40, eye.Y + k, 0});
    }
    // Each triangle has corners 12 and 30 m out on one side and a third 5 m out on the opposite
    // side, so it passes close to the point under the camera and has to be clipped in many
    // directions.
    for (int k = 0; k < 8; ++k) {
      const double a = k * 0.8;
      tris.push_back({eye.X + 12 * std::cos(a), eye.Y + 12 * std::sin(a), 0});
      tris.push_back({eye.X + 30 * std::cos(a + 0.3), eye.Y + 30 * std::sin(a + 0.3), 0});
      tris.push_back({eye.X - 5 * std::cos(a), eye.Y - 5 * std::sin(a), 0});
    }
    r.DrawTriangles(tris, MakeColor(90, 160, 90, 255));
    r.DrawLines(lines, MakeColor(0, 0, 160, 255));
    r.EndDraw();
  };
  TSurfaceRenderer gl(200, 150);
  TPainterRenderer painter(200, 150);
  paint(gl);
  paint(painter);
  const TImageComparison c = ComparePictures(gl.ReadBack(), painter.ReadBack(), 24);
  EXPECT_GT(c.Lit, 200 * 150 / 10);
  EXPECT_LE(c.Missing, c.Lit / 2000) << c.Differ << " of " << c.Lit << " differ";
  EXPECT_LT(c.Differ, c.Lit / 50) << c.Differ << " of " << c.Lit << " differ";
}

TEST(GlRenderer, VertexColoursAreInterpolated) {
  TSurfaceRenderer r(64, 64);
  r.BeginDraw();
  r.Clear(OpaqueWhite);
  SetPixelView(r);
  // The corners lie on pixel centres, 63 pixels apart. Pixel (21, 21) is a third of the way along
  // both axes, so each corner has a weight of 1/3 and each channel about 85. Pixel (1, 1) keeps
  // 61/63 of the red, about 247.
  TDxVertex v[3] = {r.MakeVertex({0, 0, 0}, MakeColor(255, 0, 0, 255)),
                    r.MakeVertex({63, 0, 0}, MakeColor(0, 255, 0, 255)),
                    r.MakeVertex({0, 63, 0}, MakeColor(0, 0, 255, 255))};
  r.DrawVertexTriangles(v, 3);
  r.EndDraw();
  const QImage img = r.ReadBack();
  EXPECT_GT(qRed(img.pixel(1, 1)), 240);
  EXPECT_GT(qGreen(img.pixel(60, 1)), 230);
  EXPECT_GT(qBlue(img.pixel(1, 60)), 230);
  const QRgb mid = img.pixel(21, 21);
  EXPECT_NEAR(qRed(mid), 255 / 3.0, 8);
  EXPECT_NEAR(qGreen(mid), 255 / 3.0, 8);
}

TEST(GlRenderer, TexturesFollowTheirChangesAndSurviveTheirRenderer) {
  TTextureSurface tex;
  tex.Assign(TRgbaImage(1, 1, 0, 0, 255, 255));
  const auto drawn = [&](TGlRenderer& r) {
    r.BeginDraw();
    r.Clear(OpaqueWhite);
    SetPixelView(r);
    TReferenceScene::DrawQuad(r, {-0.5, -0.5, 0}, {3.5, 3.5, 0}, OpaqueWhite, &tex);
    r.EndDraw();
    return r.ReadBack().pixel(1, 1);
  };
  {
    // The first renderer is destroyed at the end of this block while the texture lives on, so what
    // it uploaded can no longer serve the next renderer.
    TSurfaceRenderer first(4, 4);
    EXPECT_EQ(drawn(first), qRgb(0, 0, 255));
    // The size stays the same and only the pixels change, so a renderer that kept its earlier
    // upload would still show blue.
    tex.Assign(TRgbaImage(1, 1, 0, 255, 0, 255));
    EXPECT_EQ(drawn(first), qRgb(0, 255, 0));
  }
  // A new renderer uploads its own copy from the texture's pixels.
  TSurfaceRenderer second(4, 4);
  EXPECT_EQ(drawn(second), qRgb(0, 255, 0));
  // A texture destroyed after use leaves the renderer working.
  {
    TTextureSurface shortLived;
    shortLived.Assign(TRgbaImage(1, 1, 9, 9, 9, 255));
    // This frame is not cleared because its picture is never read; it only makes the renderer use
    // the texture before the texture is destroyed.
    second.BeginDraw();
    SetPixelView(second);
    TReferenceScene::DrawQuad(second, {-0.5, -0.5, 0}, {3.5, 3.5, 0}, OpaqueWhite, &shortLived);
    second.EndDraw();
  }
  EXPECT_EQ(drawn(second), qRgb(0, 255, 0));
}

TEST(GlDrawBox, ShowsWhatTheSurfaceRendererDraws) {
  TReferenceScene scene;
  TGlDrawBox box;
  // Paint leaves out BeginDraw and EndDraw, so the handler counts on being called inside an open
  // frame.
  box.PaintHandler = [&](TdxRenderer& r) { scene.Paint(r); };
  box.resize(240, 180);
  box.show();
  // Before it has a native window a widget's windowHandle() is null, so the box must be shown
  // before the size checks below.
  ASSERT_TRUE(WaitForExposed(&box));
  // A resized box draws at its new size with the same renderer.
  for (const QSize size : {QSize(240, 180), QSize(150, 110)}) {
    box.resize(size);
    // The window system may apply a resize later than the call, so the test waits for the window
    // itself to report the new size.
    ASSERT_TRUE(WaitFor([&] { return box.windowHandle()->size() == size; }, "the box resized"));
    const QImage shown = box.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_NE(box.Renderer(), nullptr) << box.InitError().toStdString();
    ASSERT_EQ(shown.size(), size);
    EXPECT_EQ(box.Renderer()->Width(), size.width());
    TSurfaceRenderer surface(size.width(), size.height());
    scene.Draw(surface);
    // Both pictures come from the OpenGL backend at the same size, so the tolerance is 0 and not
    // one pixel may differ.
    EXPECT_EQ(ComparePictures(shown, surface.ReadBack(), 0).Differ, 0) << size.width();
  }
}
