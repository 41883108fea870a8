#pragma once
// Point objects: manholes, grates, bus stops.
#include "items/KindDefinition.h"

namespace ulitsa {

class TKolodItem : public TPointItem {
  ULITSA_KIND(TKolodItem, TPointItem, 23)
};

class TReshetItem : public TOrientPointItem {
  ULITSA_KIND(TReshetItem, TOrientPointItem, 24)
  static constexpr int kMinPointCount = 2;
};

class TStopItem : public TOrientPointItem {
  ULITSA_KIND(TStopItem, TOrientPointItem, 27)
  static constexpr int kMinPointCount = 2;
};

}  // namespace ulitsa
