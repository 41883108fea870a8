#pragma once
// Road signs: a position and two points that place the plate.
#include "items/KindDefinition.h"

namespace ulitsa {

class TZnakItem : public TPointItem {
  ULITSA_KIND(TZnakItem, TPointItem, TKind::Znak)
};

}  // namespace ulitsa
