#pragma once
// Utilities of the main window's menu that work on the current street.
#include <array>

namespace ulitsa {

class TStreetStructure;

// The kinds that take their reference axis from the areas they lie in: curbs, design lines, design
// figures, fences, tram lines and lines.
inline constexpr std::array<int, 6> kAxisFromAreaKinds{7, 17, 18, 23, 24, 27};

// Every item of those kinds without a reference axis whose points all lie in areas (items of closed kinds,
// the first in tag order at distance 0 from the point) gets the areas' axis as its own, when those areas
// name exactly one. Answers the items that got one.
int ReferenceAxesFromAreas(TStreetStructure& street);

}  // namespace ulitsa
