#pragma once
// Curbs, road barriers and tram lines.
#include "items/KindDefinition.h"

namespace ulitsa {

class TBortItem : public TLineItem {
  ULITSA_KIND(TBortItem, TLineItem, 7)
};

class TRoadWallItem : public TLineItem {
  ULITSA_KIND(TRoadWallItem, TLineItem, 8)
};

class TTramWayItem : public TLineItem {
  ULITSA_KIND(TTramWayItem, TLineItem, 16)
};

}  // namespace ulitsa
