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

TPlanView PixelSizeView(const TXYZ& center, double metresPerPixel, int width) {
  // The half-width of the view is 1 / scale metres: width / 2 pixels.
  return TPlanView{{center.X, center.Y, 0}, 2 / (metresPerPixel * std::max(width, 1)), 0};
}

TPlanView FitBoxView(double minX, double minY, double maxX, double maxY, int width, int height, int margin) {
  double w = maxX - minX, h = maxY - minY;
  if (w <= 0 && h <= 0) w = h = 1;
  const double inner_w = std::max(width - 2.0 * margin, 1.0), inner_h = std::max(height - 2.0 * margin, 1.0);
  const double metresPerPixel = std::max(w / inner_w, h / inner_h);
  return PixelSizeView({(minX + maxX) / 2, (minY + maxY) / 2, 0}, metresPerPixel, width);
}

}  // namespace ulitsa
