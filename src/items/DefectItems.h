#pragma once
// Road defects along a line or over an area.
#include "items/KindDefinition.h"

namespace ulitsa {

class TLnDefectItem : public TLineItem {
  ULITSA_KIND(TLnDefectItem, TLineItem, 32)
};

class TSqDefectItem : public TPolygonItem {
  ULITSA_KIND(TSqDefectItem, TPolygonItem, 33)
};

}  // namespace ulitsa
