#pragma once
// Screen-space markers: the handles editors draw over the plan or the video frame (vertex squares, crosses,
// selected edges, dashed guides, hatching) with sizes in pixels, whatever the view's scale.
//
// Use, in an extra drawing routine after the items are drawn:
//   r.PushAll(); SetPixelProjection(params); SetMarkerColor(...); DrawSquare(params, p, true, 3); ...
//   r.PopAll();
// SetPixelProjection makes the device draw in pixels while the renderer's matrices still say where street
// points are: each routine takes its street points to pixels through them (WorldToScreen) and draws there.
// Every primitive is drawn in the marker colour from frame vertex memory.
#include <optional>
#include <span>

#include "geom/VectorMath.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace ulitsa {

// The marker colour of the whole program: opaque red until changed; it stays until changed again.
void SetMarkerColor(TColor color);
TColor MarkerColor();

// Uploads to the device, without changing the renderer's matrices: world and view the identity, a
// projection under which one unit is one pixel of the viewport, (0, 0) the centre of the target's top-left
// pixel, Y down. PopAll (after a PushAll) uploads the matrices again.
void SetPixelProjection(const TDxDrawParams& params);

// A plus of half-size r pixels at the pixel of street point p.
void DrawCross(const TDxDrawParams& params, const TXYZ& p, double r);
// The square of half-size r pixels around the pixel of p: filled, or its outline.
void DrawSquare(const TDxDrawParams& params, const TXYZ& p, bool filled, double r);
// The segment a-b as a line, and when w > 1 also as a filled band of w pixels. The part behind the
// renderer's near plane is cut off; nothing when it lies wholly behind.
void DrawThickSegment(const TDxDrawParams& params, const TXYZ& a, const TXYZ& b, double w);
// DrawThickSegment for every consecutive pair of points.
void DrawThickPolyline(const TDxDrawParams& params, std::span<const TXYZ> p, double w);
// Dashes of dash pixels separated by gaps of gap pixels, width pixels wide, along a-b (clipped as above):
// as many as fit (the pixel length / (dash + gap), rounded), the first starting gap / 2 from a. Nothing
// when that count exceeds 1000, or dash + gap is not positive.
void DrawDashedSegment(const TDxDrawParams& params, const TXYZ& a, const TXYZ& b, double gap, double dash,
                       double width);
// A triangle list of street points filled with the texture laid 1:1 in screen pixels, its top-left texel at
// the polygon's top-left pixel.
void DrawTexturedPolygon(const TDxDrawParams& params, std::span<const TXYZ> t, const TTextureSurface& tex);

// Where the marker routines put street point p: its whole pixel, or nothing when it lies behind the viewer
// or outside the viewport (edges included).
std::optional<TXYZ> MarkerPixel(const TdxRenderer& r, const TXYZ& p);

}  // namespace ulitsa
