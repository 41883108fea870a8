#pragma once
// Areas over which the street summary is counted.
#include "items/KindDefinition.h"

namespace ulitsa {

class TCalcAreaItem : public TPolygonItem {
  ULITSA_KIND(TCalcAreaItem, TPolygonItem, TKind::CalcArea)
};

}  // namespace ulitsa
