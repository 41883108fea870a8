#pragma once
// Views that renderer tests draw under: the plan view and a camera over the ground.
#include <cmath>

#include "render/Renderer.h"

namespace ulitsa::testing {

// The plan view's matrices: p - centre, turned counter-clockwise by the angle, scaled (normalised device
// units per metre horizontally), corrected for the aspect.
inline void SetPlanView(TdxRenderer& r, const TXYZ& centre, double scale, double angle) {
  r.IdentityAll();
  r.View.Scale(false, scale, scale, scale);
  r.View.RotateZ(false, -angle);
  r.View.Translate(false, -centre.X, -centre.Y, 0);
  r.View.Scale(true, 1, static_cast<double>(r.Width()) / r.Height(), 1);
  r.UpdateNearPlane();
}

// A camera at eye looking along heading (radians from east, counter-clockwise) tilted down by pitch,
// seeing from 1 m to 500 m.
inline void SetCamera(TdxRenderer& r, const TXYZ& eye, double heading, double pitch, double fov) {
  const TXYZ f{std::cos(heading) * std::cos(pitch), std::sin(heading) * std::cos(pitch), -std::sin(pitch)};
  const TXYZ right{std::sin(heading), -std::cos(heading), 0};
  const TXYZ up{right.Y * f.Z - right.Z * f.Y, right.Z * f.X - right.X * f.Z, right.X * f.Y - right.Y * f.X};
  TMatrix4 v = IdentityMatrix();
  const TXYZ basis[3] = {right, up, f};
  for (int j = 0; j < 3; ++j) {
    v(0, j) = basis[j].X;
    v(1, j) = basis[j].Y;
    v(2, j) = basis[j].Z;
    v(3, j) = -(eye.X * basis[j].X + eye.Y * basis[j].Y + eye.Z * basis[j].Z);
  }
  r.IdentityAll();
  r.View.SetMatrix(v);
  r.Projection.Perspective(false, 1, 500, fov, static_cast<double>(r.Width()) / r.Height());
  r.UpdateNearPlane();
}

// One unit is one pixel, (0, 0) the centre of the top-left pixel, Y down: set on the stacks.
inline void SetPixelView(TdxRenderer& r) {
  r.IdentityAll();
  TMatrix4 p = IdentityMatrix();
  p(0, 0) = 2.0 / r.Width();
  p(3, 0) = -1;
  p(1, 1) = -2.0 / r.Height();
  p(3, 1) = 1;
  r.Projection.SetMatrix(p);
}

}  // namespace ulitsa::testing
