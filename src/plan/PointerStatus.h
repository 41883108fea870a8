#pragma once
// What the status line says about the pointer: its plan coordinates, the scale of the view and, on a street
// with a main axis, its station and offset along that axis.
#include <optional>
#include <string>

#include "model/PointStructure.h"
#include "render/PlanView.h"

namespace ulitsa {

class TStreetStructure;

struct TPointerStatus {
  TXYZ Plan;                    // easting (X) and northing (Y), metres
  double ScaleDenominator = 0;  // N of the scale 1:N; 0 when unknown
  // Chainage and signed offset (positive on the left) on the main axis; none without a drawn main axis.
  std::optional<double> Station, Offset;
};

// N of the scale 1:N of a view in which one screen pixel shows `metresPerPixel` metres of the plan, on a
// screen of `dpi` dots per inch (a dpi that is not a positive finite number counts as kStatedDpi); 0 when
// the metres per pixel are not a positive finite number.
double ScaleDenominator(double metresPerPixel, double dpi);

// The status of the plan point p on the street; the station and offset come from the main axis's drawn
// polyline.
TPointerStatus PointerStatusAt(TStreetStructure& street, const TXYZ& p, double metresPerPixel, double dpi);

// The status line's text: "E 1234.56  N 567.89   1:500   ось: 12.34 м, смещение 1.20 м слева"; lengths to
// the centimetre, the scale to a whole number, the axis part only with a main axis (an offset that rounds
// to zero names no side).
std::string PointerStatusText(const TPointerStatus& s);

}  // namespace ulitsa
