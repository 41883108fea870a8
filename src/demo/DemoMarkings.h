#pragma once
// The marking lines of the demo street, laid section by section.
#include <functional>

#include "geom/VectorMath.h"

namespace ulitsa {

class TStreetStructure;

// Gives the lane lines that the section has just laid (the last marking lines without a type: the left
// one, then the right one) their types, and lays the section's edge lines by the curbs and the lines by the
// dividing strip on both sides. `at(s, d)` is the street point at chainage s, d metres left of the axis.
// Each line continues the one of the section before through its last point.
void AddDemoMarkings(TStreetStructure& street, int section, const std::function<TXYZ(double s, double d)>& at);

}  // namespace ulitsa
