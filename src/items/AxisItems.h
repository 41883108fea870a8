#pragma once
// Axes: the guide lines of linear referencing.
#include "items/KindDefinition.h"

namespace ulitsa {

class TAxisItem : public TLineItem {
  ULITSA_KIND(TAxisItem, TLineItem, 30)
};

}  // namespace ulitsa
