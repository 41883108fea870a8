#pragma once
// Road signs: a position and two points that place the plate.
#include "items/KindDefinition.h"

namespace ulitsa {

class TZnakItem : public TPointItem {
  ULITSA_KIND(TZnakItem, TPointItem, 20)
  static constexpr int kMinPointCount = 3;
  static constexpr int kMaxPointCount = 3;
};

}  // namespace ulitsa
