#pragma once
// The coordinate transform of a whole street: a similarity (shift, turn, uniform scale) given by two
// reference points, each with where it is ("from") and where it must go ("to").
#include <optional>
#include <string>

#include "geom/VectorMath.h"

namespace ulitsa {

class TStreetStructure;

struct TRefPoint {
  bool Defined = false;
  TXYZ From, To;
};

struct TStreetTransform {
  TRefPoint Points[2];
  bool Defined() const { return Points[0].Defined && Points[1].Defined; }
  // The matrix taking From0 to To0 and From1 to To1: p moves by -From0, is scaled, turned and moved to
  // To0. The identity with fewer than two points; none when both "from" points are the same (no scale or
  // turn follows from them).
  std::optional<TMatrix4> Matrix() const;
  // "Преобразование не определено." or the shift, turn (degrees) and scale, lines ending in "\r".
  std::string ParamsText() const;
};

inline constexpr char kTransformStep[] = "Преобразование координат";

// Moves every point of the street by the transform and rebuilds every item, as one undo step. Refused
// (an error, the street unchanged) when both "from" points are the same; nothing changes with fewer than
// two points defined.
void ApplyStreetTransform(TStreetStructure& street, const TStreetTransform& t);

}  // namespace ulitsa
