#pragma once
// Point objects: manholes, grates, bus stops.
#include "items/KindDefinition.h"

namespace ulitsa {

class TKolodItem : public TPointItem {
  ULITSA_KIND(TKolodItem, TPointItem, TKind::Kolod)
};

class TReshetItem : public TOrientPointItem {
  ULITSA_KIND(TReshetItem, TOrientPointItem, TKind::Reshet)
};

class TStopItem : public TOrientPointItem {
  ULITSA_KIND(TStopItem, TOrientPointItem, TKind::Stop)
};

}  // namespace ulitsa
