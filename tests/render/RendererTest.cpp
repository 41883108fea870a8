/*
 * Checks TdxRenderer through TRecordingRenderer, which keeps each draw in Draws where a test can
 * read it back. The coordinate tests set matrices with SetPlanView or SetCamera and send points
 * from the world to the screen and back. The drawing tests share a fixture whose frame is already
 * open, since drawing outside a frame throws. They compare the recorded vertices, mapped through
 * DeviceNDC, with what the renderer's own maths gives for the same points. Random views come from
 * generators with fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "base/Error.h"
#include "render/RecordingRenderer.h"
#include "render/RenderTestViews.h"
#include "render/Renderer.h"
#include "render/Texture.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

// Four different channel values make a swapped pair show: alpha goes in the top byte, then red,
// green and blue, though alpha is the last argument.
TEST(Renderer, MakeColorPacksArgb) {
  EXPECT_EQ(MakeColor(0x11, 0x22, 0x33, 0x44), 0x44112233u);
  EXPECT_EQ(MakeColor(255, 255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(ColorR(0x44112233u), 0x11);
  EXPECT_EQ(ColorA(0x44112233u), 0x44);
}

TEST(RendererCoordinates, NdcCornersAreTheViewportCorners) {
  TRecordingRenderer r(640, 512);
  const struct {
    TXYZ ndc, pixel;
  } cases[] = {
      {{-1, 1, 0}, {0, 0, 0}},
      {{1, -1, 0}, {640, 512, 0}},
      {{0, 0, 0.5}, {320, 256, 0.5}},
      // Exactly 2.5 and 3.5 pixels from the top-left: halves go to even.
      {{-1 + 5.0 / 640, 1 - 7.0 / 512, 0}, {2, 4, 0}},
  };
  // No matrix has been set, so the points count as device coordinates already. X is (ndc.X + 1) *
  // 320: -1 + 5/640 gives 2.5, which goes to 2, where rounding halves up would give 3. Y is (1 -
  // ndc.Y) * 256: 7/512 gives 3.5, which goes to 4, where truncation would give 3.
  for (const auto& c : cases) {
    const TXYZ s = r.WorldToScreen(c.ndc);
    EXPECT_EQ(s.X, c.pixel.X);
    EXPECT_EQ(s.Y, c.pixel.Y);
    EXPECT_DOUBLE_EQ(s.Z, c.pixel.Z);
  }
}

TEST(RendererCoordinates, PixelSizeOfAPlanView) {
  // Half-width 50 m on a panel 1000 pixels wide: 0.1 m per pixel.
  TRecordingRenderer r(1000, 700);
  // The height follows from the aspect: 50 m * 700 / 1000 = 35 m either side of the centre, the
  // second leg of the radius expected below.
  SetPlanView(r, {6.5e6, 5.5e5, 0}, 1.0 / 50, 0.7);
  // The factor is 0.707, not the exact half of the root of two, so the expected size is about
  // 0.099985 m. The tolerance is tight enough to refuse a plain 0.1.
  EXPECT_NEAR(r.PixelSize(500, 350), 0.1 * 0.707 * std::sqrt(2.0), 1e-9);
  // A pixel near the corner must give the same size as the middle one, because a plan view has no
  // perspective.
  EXPECT_NEAR(r.PixelSize(3, 690), 0.1 * 0.707 * std::sqrt(2.0), 1e-9);
  // The whole window lies within the half-diagonal of the centre, whatever the turn.
  EXPECT_NEAR(r.PlanViewRadius(), std::hypot(50.0, 35.0), 1e-6);
}

TEST(RendererCoordinates, ScreenToPlanInvertsWorldToScreenOnRandomPlanViews) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(0, 1);
  TRecordingRenderer r(1280, 720);
  for (int view = 0; view < 50; ++view) {
    const TXYZ centre{1e5 + unit(gen) * 9.9e6, 1e5 + unit(gen) * 9.9e6, 0};
    // From 2 m to 20 km across.
    const double halfWidth = std::pow(10.0, unit(gen) * 4);
    SetPlanView(r, centre, 1 / halfWidth, unit(gen) * 2 * kPi);
    for (int k = 0; k < 20; ++k) {
      // Whole pixel positions, because WorldToScreen rounds: an error below half a pixel vanishes
      // on the way back and the comparison can be exact.
      const double px = std::floor(unit(gen) * 1280), py = std::floor(unit(gen) * 720);
      const TXYZ p = r.ScreenToPlan(px, py);
      EXPECT_EQ(p.Z, 0);
      const TXYZ back = r.WorldToScreen(p);
      ASSERT_EQ(back.X, px) << "view " << view;
      ASSERT_EQ(back.Y, py) << "view " << view;
      // And a plan point comes back from its exact pixel position.
      const TXYZ q{centre.X + (unit(gen) - 0.5) * halfWidth, centre.Y + (unit(gen) - 0.5) * halfWidth, 0};
      const TXYZ s = r.WorldToScreenExact(q);
      const TXYZ q2 = r.ScreenToPlan(s.X, s.Y);
      // The allowed error grows with the view: at a half-width of 10 km it is about 1 mm, at 1 m
      // about a thousandth of that.
      ASSERT_NEAR(q2.X, q.X, 1e-7 * halfWidth + 1e-6);
      ASSERT_NEAR(q2.Y, q.Y, 1e-7 * halfWidth + 1e-6);
    }
  }
}

TEST(RendererCoordinates, ScreenToPlanFindsTheGroundUnderACamera) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> unit(0, 1);
  TRecordingRenderer r(800, 600);
  int checked = 0;
  for (int view = 0; view < 30; ++view) {
    const TXYZ eye{6.4e6 + unit(gen) * 1e5, 5.5e5 + unit(gen) * 1e5, 1.5 + unit(gen) * 3};
    // The pitch runs from 0.1 to 0.7 and the field of view from 0.6 to 1.4 radians, so many views
    // hold both ground and sky.
    SetCamera(r, eye, unit(gen) * 2 * kPi, 0.1 + unit(gen) * 0.6, 0.6 + unit(gen) * 0.8);
    for (int k = 0; k < 20; ++k) {
      const double px = unit(gen) * 800, py = unit(gen) * 600;
      // Only pixels below the horizon see the ground.
      if (r.ScreenToWorldFar(px, py).Z >= eye.Z) continue;
      // Just below the horizon the ground can lie beyond the 500 m far plane. From an eye 2 m up,
      // a ray that has dropped 1 m at the far point meets Z = 0 only at twice that distance, so
      // the result may not be clamped to the far point.
      const TXYZ g = r.ScreenToPlan(px, py);
      EXPECT_EQ(g.Z, 0);
      bool behind = false;
      r.WorldToScreenChecked(g, behind);
      EXPECT_FALSE(behind);
      const TXYZ s = r.WorldToScreenExact(g);
      ASSERT_NEAR(s.X, px, 1e-5);
      ASSERT_NEAR(s.Y, py, 1e-5);
      ++checked;
    }
  }
  // Pixels at or above the horizon are skipped, so this makes sure that enough of the 600 samples
  // were really compared.
  EXPECT_GT(checked, 100);
}

TEST(RendererCoordinates, ScreenToPlanTakesTheNearPointWhenTheDepthSpanIsFlat) {
  // Depth runs over 0.0005 m of height only: the near point is taken as it stands, Z set to 0.
  TRecordingRenderer r(200, 100);
  r.View.Translate(false, 0, 0, -3);  // the plane Z = 0 is 3 m off the near point
  r.View.Scale(true, 0.01, 0.02, 2000);
  const TXYZ near = r.ScreenToWorldNear(150, 20);
  const TXYZ far = r.ScreenToWorldFar(150, 20);
  ASSERT_NEAR(far.Z - near.Z, 0.0005, 1e-12);
  const TXYZ p = r.ScreenToPlan(150, 20);
  EXPECT_EQ(p.Z, 0);
  EXPECT_DOUBLE_EQ(p.X, near.X);
  EXPECT_DOUBLE_EQ(p.Y, near.Y);
  // Pixel 150 of 200 is 0.5 in device units, and 0.5 / 0.01 = 50. Pixel 20 of 100 is 0.6, and 0.6
  // / 0.02 = 30.
  EXPECT_NEAR(p.X, 50, 1e-9);
  EXPECT_NEAR(p.Y, 30, 1e-9);
}

TEST(RendererCoordinates, NearPlaneSeparatesWhatIsInFrontOfTheCamera) {
  TRecordingRenderer r(800, 600);
  const TXYZ eye{6.5e6, 5.5e5, 2};
  SetCamera(r, eye, 0.3, 0.2, 1.0);
  // Both points lie on the ground 20 m from the eye along the heading, one to the front and one to
  // the back, well clear of the near plane at 1 m.
  const TXYZ ahead{eye.X + 20 * std::cos(0.3), eye.Y + 20 * std::sin(0.3), 0};
  const TXYZ behindPoint{eye.X - 20 * std::cos(0.3), eye.Y - 20 * std::sin(0.3), 0};
  EXPECT_GT(PlaneValue(r.NearPlane, ahead), 0);
  EXPECT_LT(PlaneValue(r.NearPlane, behindPoint), 0);
  // The flag starts as the opposite of what is expected, so a call that leaves it untouched fails.
  // The second call finds it false and must set it again.
  bool behind = true;
  r.WorldToScreenChecked(ahead, behind);
  EXPECT_FALSE(behind);
  r.WorldToScreenChecked(behindPoint, behind);
  EXPECT_TRUE(behind);
}

// ---- drawing ----

class RendererDrawing : public ::testing::Test {
 protected:
  // Opens the frame for every test of the fixture. A test that needs the frame closed calls
  // EndDraw itself.
  RendererDrawing() : R(400, 300) { R.BeginDraw(); }
  TRecordingRenderer R;
};

TEST_F(RendererDrawing, PrimitiveCountsOfEveryCall) {
  std::vector<TXYZ> pts(7);
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = {double(i), double(i * i), 0};
  std::vector<TDxVertex> v(7);
  // A view of the first n points. It refers to pts, which must not be resized while the cases run.
  const auto first = [&](size_t n) { return std::span<const TXYZ>(pts.data(), n); };
  const struct {
    const char* what;
    std::function<void()> draw;
    TPrimitiveKind kind;
    size_t primitives;  // 0: nothing reaches the backend
  } cases[] = {
      {"strip of one point", [&] { R.DrawLineStrip(first(1), 0); }, TPrimitiveKind::LineStrip, 0},
      {"strip of 4", [&] { R.DrawLineStrip(first(4), 0); }, TPrimitiveKind::LineStrip, 3},
      {"lines of 5", [&] { R.DrawLines(first(5), 0); }, TPrimitiveKind::LineList, 2},
      {"triangles of 7", [&] { R.DrawTriangles(first(7), 0); }, TPrimitiveKind::TriangleList, 2},
      {"triangles of 2", [&] { R.DrawTriangles(first(2), 0); }, TPrimitiveKind::TriangleList, 0},
      {"vertex lines of 7", [&] { R.DrawVertexLines(v.data(), 7); }, TPrimitiveKind::LineList, 3},
      {"vertex strip of 1", [&] { R.DrawVertexStrip(v.data(), 1); }, TPrimitiveKind::LineStrip, 0},
      {"vertex fan of 5", [&] { R.DrawVertexFan(v.data(), 5); }, TPrimitiveKind::TriangleFan, 3},
      {"vertex fan of 2", [&] { R.DrawVertexFan(v.data(), 2); }, TPrimitiveKind::TriangleFan, 0},
      {"vertex triangles of 7", [&] { R.DrawVertexTriangles(v.data(), 7); }, TPrimitiveKind::TriangleList, 2},
      {"raw strip of 2", [&] { R.DrawVertices(TPrimitiveKind::TriangleStrip, 2, v.data()); },
       TPrimitiveKind::TriangleStrip, 2},
      {"raw nothing", [&] { R.DrawVertices(TPrimitiveKind::LineList, 0, v.data()); }, TPrimitiveKind::LineList, 0},
  };
  // Points left over after the last whole primitive are dropped: 7 points make 2 triangles from 6
  // of them. DrawVertices differs from the other calls in taking a number of primitives, so a
  // triangle strip of 2 reads 4 vertices.
  for (const auto& c : cases) {
    // The records of the case before must go, or the checks for one draw and for none would count
    // them too.
    R.Draws.clear();
    c.draw();
    if (c.primitives == 0) {
      EXPECT_TRUE(R.Draws.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(R.Draws.size(), 1u) << c.what;
    EXPECT_EQ(R.Draws[0].Kind, c.kind) << c.what;
    EXPECT_EQ(R.Draws[0].PrimitiveCount(), c.primitives) << c.what;
    // The vertex count must match the whole primitives, which shows that the spare vertices are
    // not passed on.
    EXPECT_EQ(R.Draws[0].VertexCount, VerticesForPrimitives(c.kind, c.primitives)) << c.what;
  }
}

TEST_F(RendererDrawing, StreetPointsKeepTheirPositionsAndColour) {
  // At 6.5 million a 32-bit float moves in steps of 0.5, so the fractions 0.125 and 0.25 would be
  // lost if the vertices held absolute coordinates.
  const TXYZ p[3] = {{6.5e6 + 0.125, 5.5e5 + 0.5, 1}, {6.5e6 + 3, 5.5e5 - 2, 0}, {6.5e6 - 7.25, 5.5e5, 0}};
  R.DrawTriangles(p, MakeColor(10, 20, 30, 40));
  ASSERT_EQ(R.Draws.size(), 1u);
  for (size_t i = 0; i < 3; ++i) {
    const TXYZ w = R.Draws[0].WorldPoint(i);
    EXPECT_DOUBLE_EQ(w.X, p[i].X);
    EXPECT_DOUBLE_EQ(w.Y, p[i].Y);
    EXPECT_DOUBLE_EQ(w.Z, p[i].Z);
    EXPECT_EQ(R.Draws[0].Vertices[i].Color, MakeColor(10, 20, 30, 40));
    EXPECT_EQ(R.Draws[0].Vertices[i].U, 0);
  }
}

TEST_F(RendererDrawing, NothingJittersAtSurveyCoordinates) {
  // One centimetre per pixel at 6.5 million metres: a 32-bit float alone is off by up to a quarter metre.
  SetPlanView(R, {6543210.37, 5432109.81, 0}, 2.0 / 4.0, 0.4);
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> d(-2, 2);
  std::vector<TXYZ> pts;
  for (int i = 0; i < 200; ++i) pts.push_back({6543210.37 + d(gen), 5432109.81 + d(gen), 0});
  R.DrawLines(pts, OpaqueBlack);
  ASSERT_EQ(R.Draws.size(), 1u);
  // Both errors are in pixels: that of the recorded draw, and that of the same points stored as
  // absolute floats.
  double worst = 0, naiveWorst = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const TXYZ exact = R.WorldToScreenExact(pts[i]);
    const TXYZ ndc = R.Draws[0].DeviceNDC(i);
    // Device units to pixels by half of the 400 x 300 panel. Y is turned round because it runs up
    // in device units and down on the screen.
    const double px = (ndc.X + 1) * 200, py = (1 - ndc.Y) * 150;
    worst = std::max({worst, std::fabs(px - exact.X), std::fabs(py - exact.Y)});
    // What an absolute 32-bit vertex would give under the device matrix without the origin. (Volatile:
    // GCC 12's SLP vectoriser at -O2 drops a float round trip of a local.)
    volatile float fx = static_cast<float>(pts[i].X), fy = static_cast<float>(pts[i].Y);
    const TXYZ n = TransformXYZ(R.DeviceMatrix(), {fx, fy, 0});
    naiveWorst = std::max(naiveWorst, std::fabs((n.X + 1) * 200 - exact.X));
  }
  EXPECT_LT(worst, 0.01);
  EXPECT_GT(naiveWorst, 1.0);  // the test would see jitter if there were any
}

TEST_F(RendererDrawing, PreparedRecordsAreRelativeToTheVertexOrigin) {
  SetPlanView(R, {6.5e6, 5.5e5, 0}, 0.1, 0);
  const TXYZ a{6.5e6 + 1.5, 5.5e5 - 2.25, 0}, b{6.5e6 - 3, 5.5e5 + 4, 0};
  {
    // MakeVertex subtracts the origin in force, and the draw must run under that same origin, so
    // both happen inside the scope.
    TVertexOriginScope scope(R, {6.5e6, 5.5e5, 0});
    TDxVertex* v = R.AllocFrameVertices(2);
    v[0] = R.MakeVertex(a, OpaqueBlack);
    v[1] = R.MakeVertex(b, OpaqueBlack);
    // 6500001.5 less the origin's 6500000 leaves 1.5, which a float holds exactly.
    EXPECT_FLOAT_EQ(v[0].X, 1.5f);
    R.DrawVertexLines(v, 2);
  }
  // The scope has put the origin back to zero. The recorded draw must have kept its own, or the
  // device positions below would be far off.
  EXPECT_EQ(R.VertexOrigin().X, 0);
  ASSERT_EQ(R.Draws.size(), 1u);
  for (int i = 0; i < 2; ++i) {
    // A copy that can change, because WorldToNDC overwrites its argument.
    TXYZ expected = i == 0 ? a : b;
    R.WorldToNDC(expected);
    const TXYZ got = R.Draws[0].DeviceNDC(i);
    EXPECT_NEAR(got.X, expected.X, 1e-6);
    EXPECT_NEAR(got.Y, expected.Y, 1e-6);
  }
}

TEST_F(RendererDrawing, RecordsWithALargerStrideArePacked) {
  struct TWide {
    TDxVertex V;
    double Extra;
  } wide[3];
  for (int i = 0; i < 3; ++i) wide[i] = {TDxVertex{float(i), float(2 * i), 0, MakeColor(1, 2, 3, 4), 0.5f, 0.25f}, -1};
  // The address is that of the first vertex and the stride that of the whole record, so Extra has
  // to be stepped over.
  R.DrawVertices(TPrimitiveKind::TriangleList, 1, &wide[0].V, sizeof(TWide));
  ASSERT_EQ(R.Draws.size(), 1u);
  // The last vertex shows a wrong stride most clearly: only steps of a full TWide reach X = 2 and
  // Y = 4.
  EXPECT_EQ(R.Draws[0].Vertices[2].X, 2);
  EXPECT_EQ(R.Draws[0].Vertices[2].Y, 4);
  EXPECT_EQ(R.Draws[0].Vertices[2].V, 0.25f);
  // A stride of 12 bytes is too short to hold a vertex and is refused.
  EXPECT_THROW(R.DrawVertices(TPrimitiveKind::LineList, 1, &wide[0].V, 12), EUlitsaError);
}

TEST_F(RendererDrawing, EachDrawCarriesTheTintTextureAndCheckerboardOfItsMoment) {
  TTextureSurface tex;
  const TXYZ p[2] = {{0, 0, 0}, {1, 1, 0}};
  // The state changes between the draws, and the records are read only after the last change. A
  // record that referred to the live state would show the final values in all three.
  R.SetTint(MakeColor(196, 196, 255, 196));
  R.DrawLines(p, 0);
  tex.Bind(R);
  R.StencilCheckerOn();
  R.DrawLines(p, 0);
  R.SetTexture(nullptr);
  R.StencilOff();
  R.SetTint(OpaqueWhite);
  R.DrawLines(p, 0);
  ASSERT_EQ(R.Draws.size(), 3u);
  EXPECT_EQ(R.Draws[0].State.Tint, MakeColor(196, 196, 255, 196));
  EXPECT_EQ(R.Draws[0].State.Texture, nullptr);
  EXPECT_EQ(R.Draws[1].State.Texture, &tex);
  EXPECT_TRUE(R.Draws[1].State.Checker);
  EXPECT_FALSE(R.Draws[2].State.Checker);
  EXPECT_EQ(R.Draws[2].State.Tint, OpaqueWhite);

  // A new frame starts untinted, without texture or checkerboard, also after a frame left them on.
  R.SetTint(0);
  tex.Bind(R);
  R.StencilCheckerOn();
  R.EndDraw();
  R.BeginDraw();
  EXPECT_EQ(R.Tint(), OpaqueWhite);
  EXPECT_EQ(R.Texture(), nullptr);
  EXPECT_FALSE(R.CheckerOn());
}

TEST_F(RendererDrawing, ADestroyedTextureIsDroppedFromTheRenderer) {
  auto tex = std::make_unique<TTextureSurface>();
  tex->Bind(R);
  ASSERT_EQ(R.Texture(), tex.get());
  // The texture goes while it is still selected. Unless the renderer forgets it, the pointer it
  // holds would dangle.
  tex.reset();
  EXPECT_EQ(R.Texture(), nullptr);
}

TEST_F(RendererDrawing, TheDeviceDrawsWithWhatWasUploadedTheMathsUsesTheCurrentMatrices) {
  SetPlanView(R, {1000, 2000, 0}, 0.01, 0);
  const TXYZ planPoint{1010, 2000, 0};
  // The point is 10 m right of the centre at a scale of 0.01, so it lies at 0.1 in device units
  // and at pixel (220, 150).
  const TXYZ before = R.WorldToScreen(planPoint);
  // A pixel projection uploaded without changing the stacks, as the overlay markers do.
  R.PushAll();
  // This second renderer only works out the pixel projection, so the matrix stacks of R stay as
  // they are.
  TRecordingRenderer pixelView(R.Width(), R.Height());
  SetPixelView(pixelView);
  R.World.ApplyMatrix(IdentityMatrix());
  R.View.ApplyMatrix(IdentityMatrix());
  // ApplyMatrix puts a matrix on the device but not on the stack, which is why WorldToScreen below
  // still answers for the plan view.
  R.Projection.ApplyMatrix(pixelView.Projection.GetMatrix());
  const TXYZ px[2] = {{before.X, before.Y, 0}, {before.X + 5, before.Y, 0}};
  R.DrawLines(px, 0);
  EXPECT_EQ(R.WorldToScreen(planPoint).X, before.X);
  R.PopAll();
  // Both ends are the same point: only the matrices of the draw matter here, not its shape.
  R.DrawLines(std::vector<TXYZ>{planPoint, planPoint}, 0);
  ASSERT_EQ(R.Draws.size(), 2u);
  // Drawn in pixels: the marker's first vertex is the plan point's pixel.
  const TXYZ n = R.Draws[0].DeviceNDC(0);
  EXPECT_NEAR((n.X + 1) * R.Width() / 2, before.X, 1e-3);
  EXPECT_NEAR((1 - n.Y) * R.Height() / 2, before.Y, 1e-3);
  // After PopAll the plan view is on the device again.
  const TXYZ m = R.Draws[1].DeviceNDC(0);
  EXPECT_NEAR((m.X + 1) * R.Width() / 2, before.X, 1e-3);
}

TEST_F(RendererDrawing, FrameBlocksLiveUntilEndDraw) {
  R.DrawLineStrip({}, 0);
  EXPECT_EQ(R.FrameBlockCount(), 0u);  // an empty array allocates nothing
  TDxVertex* v = R.AllocFrameVertices(4);
  // The block comes zeroed, so fields that a caller does not fill have a known value.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].Color, 0u);
  const TXYZ p[2] = {{0, 0, 0}, {1, 0, 0}};
  R.DrawLineStrip(p, 0);
  // One block from AllocFrameVertices and one for the vertices made from the strip's points.
  EXPECT_EQ(R.FrameBlockCount(), 2u);
  R.EndDraw();
  EXPECT_EQ(R.FrameBlockCount(), 0u);
  // Outside a frame nothing is drawn.
  EXPECT_THROW(R.DrawLineStrip(p, 0), EUlitsaError);
  EXPECT_THROW(R.Clear(OpaqueWhite), EUlitsaError);
}

TEST(RendererCheckerboard, EveryOtherPixelCountedFromTheCentre) {
  // Even and odd sizes, because the centre w / 2, h / 2 rounds down and the parity of its
  // coordinates changes with the size.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{8, 6}, {9, 7}, {10, 5}}) {
    TRecordingRenderer r(w, h);
    EXPECT_TRUE(r.CheckerPasses(w / 2, h / 2));
    int passed = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        passed += r.CheckerPasses(x, y);
        // Neighbours across and down must differ. Together with the passing centre this fixes the
        // whole pattern.
        if (x + 1 < w) {
          EXPECT_NE(r.CheckerPasses(x, y), r.CheckerPasses(x + 1, y));
        }
        if (y + 1 < h) {
          EXPECT_NE(r.CheckerPasses(x, y), r.CheckerPasses(x, y + 1));
        }
      }
    // With an odd number of pixels the halves cannot be equal: 9 x 7 = 63 may pass 31 or 32, both
    // within 0.5 of 31.5.
    EXPECT_NEAR(passed, w * h / 2.0, 0.5);
  }
}
