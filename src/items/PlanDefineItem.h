#pragma once
// Plan sheets laid out on the street.
#include "items/KindDefinition.h"

namespace ulitsa {

class TPlanDefineItem : public TOrientPointItem {
  ULITSA_KIND(TPlanDefineItem, TOrientPointItem, TKind::PlanDefine)
};

}  // namespace ulitsa
