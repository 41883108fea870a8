#pragma once
// Curbs, road barriers, tram lines and curves.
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

// A curve is always drawn as a spline; edges of other items between two of its neighbouring points follow it.
class TArcCoordsItem : public TLineItem {
  ULITSA_KIND(TArcCoordsItem, TLineItem, 22)
};

}  // namespace ulitsa
