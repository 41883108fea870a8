#pragma once
// The plan view: a centre in street metres, a scale in normalised device units per metre (the half-width
// of the view is 1 / scale metres) and an angle by which the plan is shown turned counter-clockwise.
#include "render/Renderer.h"

namespace ulitsa {

struct TPlanView {
  TXYZ Center;
  double Scale = 0.02;
  double Angle = 0;
};

// Sets the renderer's matrices for the plan view: world and projection identity, the view taking a plan
// point p through p - centre, the turn by the angle, the scale and the aspect correction, so that both
// screen axes have the same number of pixels per metre. A scale of 0 counts as 0.02.
void SetupPlanView(TdxRenderer& r, const TPlanView& view);

// The view that shows a whole box of points, unturned; fewer than two points give the origin at scale 0.01.
TPlanView ShowAllView(double minX, double minY, double maxX, double maxY, int pointCount);

// The dots per inch of a screen or a picture that tells no size of its own: what a scale 1:N is reckoned
// with.
inline constexpr double kStatedDpi = 96;

// The unturned view of a width x height picture in which one pixel shows `metresPerPixel` metres and the
// picture's centre is `center`.
TPlanView PixelSizeView(const TXYZ& center, double metresPerPixel, int width);

// The unturned view of a width x height picture that shows the box (minX..maxX, minY..maxY) centred and as
// large as it fits inside `margin` pixels on every side (a margin that leaves less than a pixel leaves one).
// A box of no size on both sides counts as a metre square.
TPlanView FitBoxView(double minX, double minY, double maxX, double maxY, int width, int height, int margin);

}  // namespace ulitsa
