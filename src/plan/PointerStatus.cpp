// The pointer's place on the plan, as the status line shows it.
#include "plan/PointerStatus.h"

#include <cmath>

#include "base/Numbers.h"
#include "items/AxisReferencing.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {
constexpr double kMetresPerInch = 0.0254;

// Rounds to the centimetre first, so that -0.004 reads "0.00", not "-0.00".
std::string Centimetres(double v) {
  double r = std::round(v * 100) / 100;
  // Negative zero compares equal to zero, so this assignment replaces it with a plain zero and the
  // minus sign goes.
  if (r == 0) r = 0;
  return FormatFixed(r, 2);
}
}  // namespace

double ScaleDenominator(double metresPerPixel, double dpi) {
  if (!std::isfinite(metresPerPixel) || metresPerPixel <= 0) return 0;
  if (!std::isfinite(dpi) || dpi <= 0) dpi = kStatedDpi;
  // A screen pixel is kMetresPerInch / dpi metres wide, and the result is plan width over screen
  // width: 0.1 m per pixel at 96 dpi gives 0.1 * 96 / 0.0254, about 378.
  return metresPerPixel * dpi / kMetresPerInch;
}

TPointerStatus PointerStatusAt(TStreetStructure& street, const TXYZ& p, double metresPerPixel, double dpi) {
  TPointerStatus s;
  s.Plan = p;
  s.ScaleDenominator = ScaleDenominator(metresPerPixel, dpi);
  // Station and offset are set together or both stay empty.
  if (TAbstractItem* axis = street.MainAxis()) {
    if (const std::optional<TPointList::TLocation> at = LocateOnLine(*axis, p)) {
      s.Station = at->Chainage;
      s.Offset = at->Offset;
    }
  }
  return s;
}

std::string PointerStatusText(const TPointerStatus& s) {
  std::string out = "E " + Centimetres(s.Plan.X) + "  N " + Centimetres(s.Plan.Y);
  if (s.ScaleDenominator > 0) out += "   1:" + FormatFixed(std::round(s.ScaleDenominator), 0);
  if (s.Station && s.Offset) {
    // The side is chosen from the rounded text: an offset of 0.004 prints "0.00" and names no
    // side, while -1.2 prints "1.20" with the right side.
    const std::string offset = Centimetres(std::fabs(*s.Offset));
    out += "   ось: " + Centimetres(*s.Station) + " м, смещение " + offset + " м";
    if (offset != "0.00") out += *s.Offset > 0 ? " слева" : " справа";
  }
  return out;
}

}  // namespace ulitsa
