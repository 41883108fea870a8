#pragma once
// Axes (the guide lines of linear referencing) and curves.
#include "items/KindDefinition.h"

namespace ulitsa {

class TAxisItem : public TLineItem {
  ULITSA_KIND(TAxisItem, TLineItem, 30)
};

// A curve is always drawn as a spline; edges of other items between two of its neighbouring points follow it.
class TArcCoordsItem : public TLineItem {
  ULITSA_KIND(TArcCoordsItem, TLineItem, 22)
};

}  // namespace ulitsa
