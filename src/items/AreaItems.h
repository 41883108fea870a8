#pragma once
// Area objects: separation strips, roadway, sidewalks, lawns, shoulders, buildings.
#include "items/KindDefinition.h"

namespace ulitsa {

class TRazdPolItem : public TPolygonItem {
  ULITSA_KIND(TRazdPolItem, TPolygonItem, 1)
};

class TRoadWayItem : public TPolygonItem {
  ULITSA_KIND(TRoadWayItem, TPolygonItem, 2)
};

class TTrotuarItem : public TPolygonItem {
  ULITSA_KIND(TTrotuarItem, TPolygonItem, 3)
};

class TGazonItem : public TPolygonItem {
  ULITSA_KIND(TGazonItem, TPolygonItem, 4)
};

class TObochItem : public TPolygonItem {
  ULITSA_KIND(TObochItem, TPolygonItem, 5)
};

class THouseItem : public TPolygonItem {
  ULITSA_KIND(THouseItem, TPolygonItem, 6)
};

}  // namespace ulitsa
