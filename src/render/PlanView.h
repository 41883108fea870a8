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

}  // namespace ulitsa
