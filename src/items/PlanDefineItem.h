#pragma once
// Plan sheets laid out on the street.
#include "items/KindDefinition.h"

namespace ulitsa {

class TPlanDefineItem : public TOrientPointItem {
  ULITSA_KIND(TPlanDefineItem, TOrientPointItem, 31)
  static constexpr int kMinPointCount = 2;
};

}  // namespace ulitsa
