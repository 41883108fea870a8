#pragma once
// The demo street's plan sheets: an A3 landscape sheet at 1:500 with a title stamp over the start of the
// street, and an A4 portrait sheet at 1:200 a little further on.
#include <functional>

#include "geom/VectorMath.h"

namespace ulitsa {

class TStreetStructure;

// at(s, d): the point at chainage s and offset d (left positive) of the demo axis.
void AddDemoSheets(TStreetStructure& street, const std::function<TXYZ(double s, double d)>& at);

}  // namespace ulitsa
