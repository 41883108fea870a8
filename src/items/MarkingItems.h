#pragma once
// Road markings: lines, symbols, islands, stop markings, zebras and label places.
#include "items/KindDefinition.h"

namespace ulitsa {

class TLineRazmetItem : public TLineItem {
  ULITSA_KIND(TLineRazmetItem, TLineItem, 9)
};

class TArrowRazmetItem : public TLineItem {
  ULITSA_KIND(TArrowRazmetItem, TLineItem, 10)
};

class TOstrovokItem : public TPolygonItem {
  ULITSA_KIND(TOstrovokItem, TPolygonItem, 11)
};

class TRazmetStopItem : public TLineItem {
  ULITSA_KIND(TRazmetStopItem, TLineItem, 12)
};

class TZebraItem : public TLineItem {
  ULITSA_KIND(TZebraItem, TLineItem, 13)
};

class TRazmetLabelPlaceItem : public TLineItem {
  ULITSA_KIND(TRazmetLabelPlaceItem, TLineItem, 26)
};

}  // namespace ulitsa
