/*
 * Fits a shift, a turn and an even scale to two point pairs and applies them to a street. Matrix
 * builds the mapping, ParamsText reads its figures back by sending two test points through it, and
 * ApplyStreetTransform moves the stored points within one undo step.
 */
#include "exchange/StreetTransform.h"

#include <cmath>
#include <numbers>

#include "base/Error.h"
#include "base/Numbers.h"
#include "geom/MatrixShell.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"

namespace ulitsa {

std::optional<TMatrix4> TStreetTransform::Matrix() const {
  TMatrixShell m;
  if (!Defined()) return m.GetMatrix();
  const TXYZ &f0 = Points[0].From, &f1 = Points[1].From, &t0 = Points[0].To, &t1 = Points[1].To;
  const double from = std::hypot(f1.X - f0.X, f1.Y - f0.Y);
  // Written as a negation so that a NaN distance is refused too.
  if (!(from > 0)) return std::nullopt;
  const double s = std::hypot(t1.X - t0.X, t1.Y - t0.Y) / from;
  const double c = AngleOfLines(t0, t1, f0, f1);  // RotateZ turns clockwise
  // Each step acts on a point before the ones already there.
  m.Translate(false, t0.X, t0.Y, 0);
  m.RotateZ(false, c);
  m.Scale(false, s, s, s);
  m.Translate(false, -f0.X, -f0.Y, 0);
  return m.GetMatrix();
}

std::string TStreetTransform::ParamsText() const {
  const std::optional<TMatrix4> m = Matrix();
  if (!Defined() || !m) return "Преобразование не определено.";
  const TXYZ a{0, 0, 0}, b{1, 1, 0};
  const TXYZ a1 = TransformXYZ(*m, a), b1 = TransformXYZ(*m, b);
  double turn = AngleOfLines(a, b, a1, b1) * 180 / std::numbers::pi;
  // 270 degrees is shown as -90.
  if (turn > 180) turn -= 360;
  return "Параметры преобразования:\rСдвиг X: " + FormatFloat(a1.X) + "\rСдвиг Y: " + FormatFloat(a1.Y) +
         "\rПоворот: " + FormatFloat(turn) + "\rМасштаб: " + FormatFloat(Distance(a1, b1) / Distance(a, b));
}

void ApplyStreetTransform(TStreetStructure& street, const TStreetTransform& t) {
  const std::optional<TMatrix4> m = t.Matrix();
  if (!m) throw EUlitsaError("Преобразование координат: две исходные точки совпадают.");
  if (!t.Defined()) return;
  TUndoStep step(street, kTransformStep);
  for (TPointRecord* r : street.PointStore.All()) {
    // The store needs the old position as well as the new one.
    const TXYZ old = r->P;
    r->P = TransformXYZ(*m, old);
    street.PointStore.PointMoved(r, old);
  }
  street.InvalidateAll();
  street.SetModified();
}

}  // namespace ulitsa
