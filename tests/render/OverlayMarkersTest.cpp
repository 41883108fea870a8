// Screen-space markers through the recording renderer: where their vertices land in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/OverlayMarkers.h"
#include "render/RecordingRenderer.h"
#include "render/RenderTestViews.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Draws overlay markers, thick and dashed segments and textured polygons into a recording
// renderer, then checks the recorded vertices in target pixels. A test sets a plan, pixel or
// camera view, pushes the matrices and switches the device to pixels with SetPixelProjection; the
// marker calls still take street points. Pixel turns a recorded vertex back into target
// coordinates through the matrix stored with its draw, so checks still work after PopAll. The
// fixture opens the frame before the test body. The marker colour outlives a test, so the fixture
// saves and restores it.
class OverlayMarkers : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 200;
  TRecordingRenderer R{W, H};
  TDxDrawParams Params{&R, {}, 100};
  TColor SavedColor = MarkerColor();

  void SetUp() override { R.BeginDraw(); }
  void TearDown() override {
    // A test may have ended the frame itself, so only a frame still open is closed here.
    if (R.InFrame()) R.EndDraw();
    SetMarkerColor(SavedColor);
  }
  // A plan view, then the marker projection as editors set it.
  void PlanMarkers(const TXYZ& centre, double scale, double angle) {
    SetPlanView(R, centre, scale, angle);
    // The push is left open on return; PopAll brings the plan view's matrices back.
    R.PushAll();
    SetPixelProjection(Params);
  }
  // Where a recorded vertex lands on the target, by the matrix the device received.
  TXYZ Pixel(const TRecordedDraw& d, size_t i) const {
    // at() throws for an index past the recorded vertices, so a short draw fails the test instead
    // of reading beyond the vector.
    const TDxVertex& v = d.Vertices.at(i);
    const TXYZ n = TransformXYZ(d.State.Transform, {v.X, v.Y, v.Z});
    // Device coordinates run from -1 to 1 with Y up, pixels from the top left with Y down: X -1
    // gives 0 and X 1 gives 320, while Y 1 gives 0 and Y -1 gives 200.
    return {(W * n.X + W) / 2, (H - H * n.Y) / 2, n.Z};
  }
  std::vector<TXYZ> Pixels(const TRecordedDraw& d) const {
    std::vector<TXYZ> p;
    for (size_t i = 0; i < d.VertexCount; ++i) p.push_back(Pixel(d, i));
    return p;
  }
};

// Compares to a thousandth of a pixel and ignores Z.
void ExpectPixel(const TXYZ& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 1e-3);
  EXPECT_NEAR(p.Y, y, 1e-3);
}

}  // namespace

TEST_F(OverlayMarkers, PixelProjectionLeavesTheMatricesToThePop) {
  SetPlanView(R, {500000, 6000000, 0}, 0.01, 0.3);
  // Taken before the push, because the last check wants exactly this matrix back after the pop.
  const TMatrix4 street = R.DeviceMatrix();
  const TMatrix4 view = R.View.GetMatrix(), projection = R.Projection.GetMatrix();
  R.PushAll();
  SetPixelProjection(Params);
  // The renderer still maps street points as before, the device draws in pixels.
  EXPECT_EQ(R.View.GetMatrix(), view);
  EXPECT_EQ(R.Projection.GetMatrix(), projection);
  const TXYZ corner = TransformXYZ(R.DeviceMatrix(), {0, 0, 0}), far = TransformXYZ(R.DeviceMatrix(), {W, H, 0});
  ExpectPixel({(W * corner.X + W) / 2, (H - H * corner.Y) / 2, 0}, 0, 0);
  ExpectPixel({(W * far.X + W) / 2, (H - H * far.Y) / 2, 0}, W, H);
  R.PopAll();
  EXPECT_EQ(R.DeviceMatrix(), street);
}

TEST_F(OverlayMarkers, AMarkerOfNPixelsIsNPixelsAtAnyZoom) {
  const TXYZ p{512345.25, 6123456.75, 0};
  for (const double scale : {1e-4, 0.01, 3.0}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // The draws are indexed from 0 below, so those of the previous scale have to go first.
    R.Draws.clear();
    PlanMarkers({512345.2, 6123456.8, 0}, scale, 0.7);
    const TXYZ c = R.WorldToScreen(p);
    // A marker whose point is off the target is not drawn. At scale 3 a metre is 3 * 320 / 2 = 480
    // pixels, so p lies only centimetres from the view centre to stay inside.
    ASSERT_TRUE(c.X >= 0 && c.X <= W && c.Y >= 0 && c.Y <= H);
    DrawSquare(Params, p, false, 5);
    DrawSquare(Params, p, true, 2);
    DrawCross(Params, p, 10);
    R.PopAll();
    ASSERT_EQ(R.Draws.size(), 3u);
    const TRecordedDraw &outline = R.Draws[0], &filled = R.Draws[1], &cross = R.Draws[2];
    ASSERT_EQ(outline.Kind, TPrimitiveKind::LineStrip);
    ASSERT_EQ(outline.VertexCount, 5u);
    // The size is half the side: 5 spans 10 pixels. The fifth point repeats the first to close the
    // strip.
    const double corners[5][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}};
    for (size_t i = 0; i < 5; ++i) ExpectPixel(Pixel(outline, i), c.X + corners[i][0], c.Y + corners[i][1]);
    ASSERT_EQ(filled.Kind, TPrimitiveKind::TriangleFan);
    ASSERT_EQ(filled.VertexCount, 4u);
    // The same corners scaled by 0.4 give the half side of 2; a fan closes itself and needs only
    // four.
    for (size_t i = 0; i < 4; ++i) ExpectPixel(Pixel(filled, i), c.X + corners[i][0] * 0.4, c.Y + corners[i][1] * 0.4);
    ASSERT_EQ(cross.Kind, TPrimitiveKind::LineList);
    ASSERT_EQ(cross.VertexCount, 4u);
    ExpectPixel(Pixel(cross, 0), c.X - 10, c.Y);
    ExpectPixel(Pixel(cross, 1), c.X + 10, c.Y);
    ExpectPixel(Pixel(cross, 2), c.X, c.Y - 10);
    ExpectPixel(Pixel(cross, 3), c.X, c.Y + 10);
  }
}

TEST_F(OverlayMarkers, MarkersUseTheMarkerColourAndFrameMemory) {
  SetMarkerColor(MakeColor(0, 0, 255, 255));
  PlanMarkers({0, 0, 0}, 0.1, 0);
  const size_t blocks = R.FrameBlockCount();
  // Inside a batch's vertex origin the pixel records are still pixels.
  {
    const TVertexOriginScope scope(R, {1000, 1000, 0});
    DrawSquare(Params, {0, 0, 0}, true, 3);
  }
  const TXYZ ends[2] = {{-1, -1, 0}, {1, 1, 0}};
  DrawThickPolyline(Params, ends, 3);
  // One draw for the filled square, and two for the polyline's single segment: its line and its
  // band.
  ASSERT_EQ(R.Draws.size(), 3u);
  EXPECT_GT(R.FrameBlockCount(), blocks);
  for (const TRecordedDraw& d : R.Draws) {
    EXPECT_TRUE(SameXYZ(d.State.Origin, TXYZ{}));
    for (const TDxVertex& v : d.Vertices) EXPECT_EQ(v.Color, MakeColor(0, 0, 255, 255));
  }
  // The street origin is the view centre, pixel (160, 100), so the square's first corner is at
  // (157, 97). Had the batch origin leaked in, it would be elsewhere.
  ExpectPixel(Pixel(R.Draws[0], 0), W / 2 - 3, H / 2 - 3);
  EXPECT_EQ(MarkerColor(), MakeColor(0, 0, 255, 255));
}

TEST_F(OverlayMarkers, PointMarkersInsideTheViewportOnly) {
  // Street points are pixels here, so a point names the pixel it lands on.
  SetPixelView(R);
  R.PushAll();
  SetPixelProjection(Params);
  // The limits are inclusive at 0, W and H, and the point alone decides: at X = -1 a marker of
  // size 4 would still reach into the target, yet it is skipped.
  const struct {
    TXYZ P;
    bool Drawn;
  } cases[] = {{{W, 50, 0}, true},  {{W + 1, 50, 0}, false},  {{0, 0, 0}, true},     {{-1, 50, 0}, false},
               {{100, H, 0}, true}, {{100, H + 1, 0}, false}, {{100, -1, 0}, false}, {{W, H, 0}, true}};
  for (const auto& c : cases) {
    R.Draws.clear();
    DrawCross(Params, c.P, 4);
    DrawSquare(Params, c.P, true, 4);
    EXPECT_EQ(R.Draws.size(), c.Drawn ? 2u : 0u) << c.P.X << ", " << c.P.Y;
  }
  R.PopAll();
}

TEST_F(OverlayMarkers, NothingBehindTheCamera) {
  SetCamera(R, {0, 0, 2}, 0, 0.2, 1.0);
  R.PushAll();
  SetPixelProjection(Params);
  DrawCross(Params, {-20, 0, 0}, 5);
  DrawSquare(Params, {-20, 0, 0}, false, 5);
  // Both ends are behind the camera, so there is no visible part to cut out.
  DrawThickSegment(Params, {-20, 1, 0}, {-30, -1, 0}, 3);
  EXPECT_TRUE(R.Draws.empty());
  // The same cross ahead of the camera is drawn, which shows that the empty result above comes
  // from the position.
  DrawCross(Params, {20, 0, 0}, 5);
  EXPECT_EQ(R.Draws.size(), 1u);
  R.PopAll();
}

TEST_F(OverlayMarkers, ASegmentThroughTheNearPlaneStartsOnIt) {
  SetCamera(R, {0, 0, 2}, 0, 0.2, 1.0);
  const TXYZ behind{-10, 0.5, 0}, ahead{30, -0.5, 0};
  // Where the segment meets the near plane, by bisection on the plane's sign.
  double lo = 0, hi = 1;
  // lo stays on the negative side of the plane and hi on the other; 100 halvings bring them
  // together as closely as doubles allow.
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (PlaneValue(R.NearPlane, LerpXYZ(behind, ahead, mid)) < 0 ? lo : hi) = mid;
  }
  // hi rather than lo, so that the projected point is not behind the near plane.
  const TXYZ start = R.WorldToScreen(LerpXYZ(behind, ahead, hi)), end = R.WorldToScreen(ahead);
  R.PushAll();
  SetPixelProjection(Params);
  DrawThickSegment(Params, behind, ahead, 1);
  R.PopAll();
  // Width 1: the line alone.
  ASSERT_EQ(R.Draws.size(), 1u);
  ASSERT_EQ(R.Draws[0].Kind, TPrimitiveKind::LineList);
  ExpectPixel(Pixel(R.Draws[0], 0), start.X, start.Y);
  ExpectPixel(Pixel(R.Draws[0], 1), end.X, end.Y);
}

TEST_F(OverlayMarkers, AThickSegmentIsALineAndABandOfItsWidth) {
  SetPixelView(R);
  R.PushAll();
  SetPixelProjection(Params);
  DrawThickSegment(Params, {10, 20, 0}, {40, 60, 0}, 6);
  R.PopAll();
  ASSERT_EQ(R.Draws.size(), 2u);
  EXPECT_EQ(R.Draws[0].Kind, TPrimitiveKind::LineList);
  ASSERT_EQ(R.Draws[1].Kind, TPrimitiveKind::TriangleFan);
  const std::vector<TXYZ> band = Pixels(R.Draws[1]);
  ASSERT_EQ(band.size(), 4u);
  const TXYZ a{10, 20, 0}, b{40, 60, 0};
  // Corners 3 pixels either side of the ends, across the segment.
  for (size_t i = 0; i < 4; ++i) {
    const TXYZ end = i == 1 || i == 2 ? b : a;
    // The segment is 50 pixels long with direction (0.6, 0.8), so the corners at a are (10, 20)
    // plus and minus (2.4, -1.8).
    EXPECT_NEAR(Distance(band[i], end), 3, 1e-4);
    // t is 0 at a and 1 at b, so the band neither overshoots the ends nor slants. The corners run
    // a, b, b, a, the order a fan needs.
    EXPECT_NEAR(ProjectOnLine(band[i], a, b).t, i == 1 || i == 2 ? 1 : 0, 1e-6);
  }
  // Opposite signs put the two corners on different sides; the distance check alone would accept
  // both on one side.
  EXPECT_NEAR(ProjectOnLine(band[0], a, b).d, -ProjectOnLine(band[3], a, b).d, 1e-4);
}

TEST_F(OverlayMarkers, SegmentsBeyondOneEdgeAreSkipped) {
  SetPixelView(R);
  R.PushAll();
  SetPixelProjection(Params);
  // A segment is skipped when both ends are beyond the same edge. The diagonal from (-50, -50) has
  // both ends outside, but beyond different edges, and crosses the target. An end exactly on W
  // counts as inside.
  const struct {
    TXYZ A, B;
    bool Drawn;
  } cases[] = {{{-5, 10, 0}, {-1, 150, 0}, false},         {{10, -9, 0}, {300, -1, 0}, false},
               {{W + 1, 0, 0}, {W + 9, H, 0}, false},      {{0, H + 2, 0}, {W, H + 1, 0}, false},
               {{-50, -50, 0}, {W + 50, H + 50, 0}, true}, {{-5, 10, 0}, {W + 5, 10, 0}, true},
               {{-5, -5, 0}, {W + 5, -1, 0}, false},       {{W, 0, 0}, {W + 5, 10, 0}, true}};
  for (const auto& c : cases) {
    R.Draws.clear();
    DrawThickSegment(Params, c.A, c.B, 1);
    EXPECT_EQ(R.Draws.size(), c.Drawn ? 1u : 0u) << c.A.X << "," << c.A.Y << " - " << c.B.X << "," << c.B.Y;
  }
  R.PopAll();
}

TEST_F(OverlayMarkers, DashesFitTheSegment) {
  SetPixelView(R);
  R.PushAll();
  SetPixelProjection(Params);
  // 10 pixels with dashes of 3 and gaps of 2: two dashes, from 1 to 4 and from 6 to 9.
  DrawDashedSegment(Params, {20, 30, 0}, {30, 30, 0}, 2, 3, 2);
  ASSERT_EQ(R.Draws.size(), 1u);
  ASSERT_EQ(R.Draws[0].Kind, TPrimitiveKind::TriangleList);
  const std::vector<TXYZ> p = Pixels(R.Draws[0]);
  // Two dashes of two triangles each, three vertices per triangle.
  ASSERT_EQ(p.size(), 12u);
  const double starts[2] = {21, 26};
  for (size_t k = 0; k < 2; ++k) {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (size_t i = 6 * k; i < 6 * k + 6; ++i) {
      x0 = std::min(x0, p[i].X), x1 = std::max(x1, p[i].X);
      y0 = std::min(y0, p[i].Y), y1 = std::max(y1, p[i].Y);
    }
    EXPECT_NEAR(x0, starts[k], 1e-4);
    EXPECT_NEAR(x1, starts[k] + 3, 1e-4);
    EXPECT_NEAR(y0, 29, 1e-4);
    EXPECT_NEAR(y1, 31, 1e-4);
    // The bounding box would also fit a dash with a part left empty; the area has to be the full 3
    // * 2.
    EXPECT_NEAR(TrianglesArea(std::span<const TXYZ>(&p[6 * k], 6)), 6, 1e-4);
  }
  // More than 1000 dashes, no dash at all, and steps that are not positive draw nothing.
  R.Draws.clear();
  // The gap comes before the dash in the arguments. The diagonal is about 377 pixels and a step
  // 0.3, which makes over 1200 dashes. The next calls have a segment of 1 pixel, too short for a
  // dash of 3, then steps of 0 and -2.
  DrawDashedSegment(Params, {0, 0, 0}, {W, H, 0}, 0.1, 0.2, 1);
  DrawDashedSegment(Params, {20, 30, 0}, {21, 30, 0}, 2, 3, 2);
  DrawDashedSegment(Params, {20, 30, 0}, {60, 30, 0}, 0, 0, 2);
  DrawDashedSegment(Params, {20, 30, 0}, {60, 30, 0}, -3, 1, 2);
  EXPECT_TRUE(R.Draws.empty());
  // Exactly 1000 dashes are drawn.
  DrawDashedSegment(Params, {0, 10, 0}, {W, 10, 0}, 0.16, 0.16, 1);
  ASSERT_EQ(R.Draws.size(), 1u);
  EXPECT_EQ(R.Draws[0].VertexCount, 6000u);
  R.PopAll();
}

TEST_F(OverlayMarkers, TexturedPolygonsLayTheTextureInScreenPixels) {
  TTextureSurface tex;
  tex.Assign(TRgbaImage(16, 8, 10, 20, 30, 255));
  PlanMarkers({100, 200, 0}, 0.05, 0);
  // A plan triangle list; at this scale 1 m is 0.05 * W / 2 = 8 pixels.
  const TXYZ tri[6] = {{100, 200, 0}, {102, 200, 0}, {100, 201, 0}, {102, 200, 0}, {102, 201, 0}, {100, 201, 0}};
  DrawTexturedPolygon(Params, tri, tex);
  R.PopAll();
  ASSERT_EQ(R.Draws.size(), 1u);
  const TRecordedDraw& d = R.Draws[0];
  EXPECT_EQ(d.Kind, TPrimitiveKind::TriangleList);
  EXPECT_EQ(d.State.Texture, &tex);
  // The texture is bound only for the draw; the recorded state keeps it, the renderer does not.
  EXPECT_EQ(R.Texture(), nullptr);
  // The top-left pixel of the polygon takes texel (0, 0); one texture width further right U is 1.
  const TXYZ topLeft = R.WorldToScreen({100, 201, 0});
  for (size_t i = 0; i < 6; ++i) {
    const TXYZ px = Pixel(d, i);
    // Vertex 1 lands at (176, 100) and the top left at (160, 92), so U = 16 / 16 and V = 8 / 8.
    EXPECT_NEAR(d.Vertices[i].U, (px.X - topLeft.X) / 16, 1e-6);
    EXPECT_NEAR(d.Vertices[i].V, (px.Y - topLeft.Y) / 8, 1e-6);
  }
  EXPECT_NEAR(d.Vertices[1].U, 1, 1e-6);  // 2 m = 16 pixels
  EXPECT_NEAR(d.Vertices[0].V, 1, 1e-6);  // 1 m = 8 pixels
}
