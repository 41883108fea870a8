#pragma once
// Road defects along a line or over an area.
#include "items/KindDefinition.h"

namespace ulitsa {

class TLnDefectItem : public TLineItem {
  ULITSA_KIND(TLnDefectItem, TLineItem, TKind::LnDefect)
};

class TSqDefectItem : public TPolygonItem {
  ULITSA_KIND(TSqDefectItem, TPolygonItem, TKind::SqDefect)
};

}  // namespace ulitsa
