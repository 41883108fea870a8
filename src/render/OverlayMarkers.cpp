/*
 * Draws editor handles in pixel units over a street view. A drawing routine takes the renderer
 * from its draw parameters, converts street points to pixels (MarkerPixel for single points,
 * SegmentPixels for edges) and gives up when nothing can show. The pixel shapes are then written
 * to frame vertices and drawn with the vertex origin at zero. SetPixelProjection has to run first,
 * since the device receives pixel coordinates. The marker colour is shared state, copied into the
 * vertices as they are written.
 */
#include "render/OverlayMarkers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Error.h"

namespace ulitsa {
namespace {

TColor MarkerColor_ = MakeColor(255, 0, 0, 255);

TdxRenderer& RendererOf(const TDxDrawParams& params, const char* routine) {
  if (!params.Renderer) throw EUlitsaError(std::string(routine) + ": no renderer");
  return *params.Renderer;
}

// n frame records at the given pixel positions in the marker colour, Z 0.
TDxVertex* PixelVertices(TdxRenderer& r, std::span<const TXYZ> p) {
  TDxVertex* v = r.AllocFrameVertices(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    v[i] = TDxVertex{static_cast<float>(p[i].X), static_cast<float>(p[i].Y), 0, MarkerColor_, 0, 0};
  return v;
}

void DrawPixels(TdxRenderer& r, TPrimitiveKind kind, std::span<const TXYZ> p) {
  // The positions are already final pixels, so the vertex origin is zero; the scope object has to
  // live until DrawVertices returns.
  const TVertexOriginScope origin(r, TXYZ{});
  r.DrawVertices(kind, PrimitivesForVertices(kind, p.size()), PixelVertices(r, p));
}

// The pixels of the ends of a-b after clipping to the near plane; nothing when the segment lies wholly
// behind it or both ends lie beyond the same edge of the viewport.
bool SegmentPixels(const TdxRenderer& r, TXYZ a, TXYZ b, TXYZ& pa, TXYZ& pb) {
  // Clipping comes before the conversion because a point behind the viewer has no usable pixel; a
  // and b are copies, so the caller's ends stay unchanged.
  if (!ClipSegmentToPlane(r.NearPlane, a, b)) return false;
  pa = r.WorldToScreen(a);
  pb = r.WorldToScreen(b);
  pa.Z = pb.Z = 0;
  const TViewport& vp = r.Viewport();
  const double x0 = vp.X, y0 = vp.Y, x1 = vp.X + vp.Width, y1 = vp.Y + vp.Height;
  // Drops a segment only when both ends lie outside the same edge. With a viewport of 800 x 600 at
  // (0, 0), (-100, 50) to (50, -100) passes although it never enters.
  return !((pa.X < x0 && pb.X < x0) || (pa.Y < y0 && pb.Y < y0) || (pa.X > x1 && pb.X > x1) ||
           (pa.Y > y1 && pb.Y > y1));
}

// The four corners of the band of width w along a-b, in fan order.
void Band(const TXYZ& a, const TXYZ& b, double w, TXYZ* out) {
  // n points across the segment with half the width: a (10, 10), b (30, 10) and w 4 give corners
  // at Y 8 and 12.
  const TXYZ n = SetVecLength(Rotate90(VectorAB(a, b), 1), w / 2);
  out[0] = a + n;
  out[1] = b + n;
  out[2] = b - n;
  out[3] = a - n;
}

}  // namespace

void SetMarkerColor(TColor color) { MarkerColor_ = color; }

TColor MarkerColor() { return MarkerColor_; }

std::optional<TXYZ> MarkerPixel(const TdxRenderer& r, const TXYZ& p) {
  bool behind = false;
  TXYZ s = r.WorldToScreenChecked(p, behind);
  const TViewport& vp = r.Viewport();
  // A negated range test, so that a NaN coordinate, for which these comparisons are false, counts
  // as outside.
  if (behind || !(s.X >= vp.X && s.X <= vp.X + vp.Width && s.Y >= vp.Y && s.Y <= vp.Y + vp.Height)) return std::nullopt;
  s.Z = 0;
  return s;
}

void SetPixelProjection(const TDxDrawParams& params) {
  TdxRenderer& r = RendererOf(params, "SetPixelProjection");
  const TViewport& vp = r.Viewport();
  const double w = std::max(vp.Width, 1), h = std::max(vp.Height, 1);
  TMatrix4 p = IdentityMatrix();
  // Row 3 holds the offset. For a viewport at X 100 with width 800, pixel 100 gives 0.25 - 1.25 =
  // -1 and pixel 900 gives 2.25 - 1.25 = 1; Y has the opposite sign, so the top edge lands at 1.
  p(0, 0) = 2 / w;
  p(3, 0) = -1 - 2.0 * vp.X / w;
  p(1, 1) = -2 / h;
  p(3, 1) = 2.0 * vp.Y / h + 1;
  r.World.ApplyMatrix(IdentityMatrix());
  r.View.ApplyMatrix(IdentityMatrix());
  r.Projection.ApplyMatrix(p);
}

void DrawCross(const TDxDrawParams& params, const TXYZ& p, double r) {
  TdxRenderer& rr = RendererOf(params, "DrawCross");
  const auto s = MarkerPixel(rr, p);
  if (!s) return;
  const TXYZ lines[4] = {{s->X - r, s->Y, 0}, {s->X + r, s->Y, 0}, {s->X, s->Y - r, 0}, {s->X, s->Y + r, 0}};
  DrawPixels(rr, TPrimitiveKind::LineList, lines);
}

void DrawSquare(const TDxDrawParams& params, const TXYZ& p, bool filled, double r) {
  TdxRenderer& rr = RendererOf(params, "DrawSquare");
  const auto s = MarkerPixel(rr, p);
  if (!s) return;
  const TXYZ corners[5] = {{s->X - r, s->Y - r, 0},
                           {s->X + r, s->Y - r, 0},
                           {s->X + r, s->Y + r, 0},
                           {s->X - r, s->Y + r, 0},
                           {s->X - r, s->Y - r, 0}};
  if (filled)
    DrawPixels(rr, TPrimitiveKind::TriangleFan, std::span<const TXYZ>(corners, 4));
  else
    DrawPixels(rr, TPrimitiveKind::LineStrip, corners);
}

void DrawThickSegment(const TDxDrawParams& params, const TXYZ& a, const TXYZ& b, double w) {
  TdxRenderer& r = RendererOf(params, "DrawThickSegment");
  TXYZ pa, pb;
  if (!SegmentPixels(r, a, b, pa, pb)) return;
  const TXYZ line[2] = {pa, pb};
  DrawPixels(r, TPrimitiveKind::LineList, line);
  if (w > 1) {
    TXYZ band[4];
    Band(pa, pb, w, band);
    DrawPixels(r, TPrimitiveKind::TriangleFan, band);
  }
}

void DrawThickPolyline(const TDxDrawParams& params, std::span<const TXYZ> p, double w) {
  for (size_t i = 0; i + 1 < p.size(); ++i) DrawThickSegment(params, p[i], p[i + 1], w);
}

void DrawDashedSegment(const TDxDrawParams& params, const TXYZ& a, const TXYZ& b, double gap, double dash,
                       double width) {
  TdxRenderer& r = RendererOf(params, "DrawDashedSegment");
  const double period = dash + gap;
  if (!(period > 0) || !std::isfinite(period)) return;
  TXYZ pa, pb;
  if (!SegmentPixels(r, a, b, pa, pb)) return;
  const double length = Distance(pa, pb);
  // With gap 4, dash 6 and 47 pixels, 4.7 rounds to 5 dashes starting at 2, 12, 22, 32 and 42; the
  // last ends at 48, a pixel past b.
  const double count = std::nearbyint(length / period);
  // A length of zero gives count 0 and leaves here, so the unit vector below is not asked of two
  // equal pixels.
  if (!(count >= 1 && count <= 1000)) return;
  const TXYZ dir = UnitVectorAB(pa, pb);
  TXYZArray tri;
  tri.reserve(static_cast<size_t>(count) * 6);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const double s = gap / 2 + i * period;
    TXYZ q[4];
    Band(pa + dir * s, pa + dir * (s + dash), width, q);
    for (const int k : {0, 1, 2, 0, 2, 3}) tri.push_back(q[k]);
  }
  DrawPixels(r, TPrimitiveKind::TriangleList, tri);
}

void DrawTexturedPolygon(const TDxDrawParams& params, std::span<const TXYZ> t, const TTextureSurface& tex) {
  TdxRenderer& r = RendererOf(params, "DrawTexturedPolygon");
  TXYZArray px;
  px.reserve(t.size() / 3 * 3);
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    // A triangle with a corner behind the viewer has no place on the screen.
    bool behind = false;
    TXYZ c[3];
    for (int j = 0; j < 3; ++j) {
      bool b = false;
      c[j] = r.WorldToScreenChecked(t[k + static_cast<size_t>(j)], b);
      c[j].Z = 0;
      behind = behind || b;
    }
    if (!behind) px.insert(px.end(), c, c + 3);
  }
  if (px.empty()) return;
  double minX = px[0].X, minY = px[0].Y;
  for (const TXYZ& p : px) {
    minX = std::min(minX, p.X);
    minY = std::min(minY, p.Y);
  }
  const double tw = std::max(tex.TextureWidth(), 1), th = std::max(tex.TextureHeight(), 1);
  const TVertexOriginScope origin(r, TXYZ{});
  TDxVertex* v = PixelVertices(r, px);
  for (size_t i = 0; i < px.size(); ++i) {
    // PixelVertices left U and V at 0. A texture width of pixels makes one unit: a corner 32
    // pixels right of minX gets U 0.5 with a 64-pixel texture.
    v[i].U = static_cast<float>((px[i].X - minX) / tw);
    v[i].V = static_cast<float>((px[i].Y - minY) / th);
  }
  tex.Bind(r);
  r.DrawVertexTriangles(v, px.size());
  r.SetTexture(nullptr);
}

}  // namespace ulitsa
