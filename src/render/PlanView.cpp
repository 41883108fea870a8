#include "render/PlanView.h"

#include <algorithm>

namespace ulitsa {

void SetupPlanView(TdxRenderer& r, const TPlanView& view) {
  r.IdentityAll();
  const double scale = view.Scale == 0 ? 0.02 : view.Scale;
  // Each step acts on a point before the ones already composed, so they read in the order applied.
  r.View.Scale(false, scale, scale, scale);
  r.View.RotateZ(false, -view.Angle);
  r.View.Translate(false, -view.Center.X, -view.Center.Y, 0);
  r.View.Scale(true, 1, static_cast<double>(r.Width()) / std::max(r.Height(), 1), 1);
  r.UpdateNearPlane();
}

TPlanView ShowAllView(double minX, double minY, double maxX, double maxY, int pointCount) {
  if (pointCount < 2) return TPlanView{{0, 0, 0}, 0.01, 0};
  return TPlanView{{(minX + maxX) / 2, (minY + maxY) / 2, 0}, 1 / (std::max(maxX - minX, maxY - minY) + 1), 0};
}

}  // namespace ulitsa
