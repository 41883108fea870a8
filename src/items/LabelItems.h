#pragma once
// Text labels and measures: dimension lines, reference points, radius and slope meters.
#include "items/KindDefinition.h"

namespace ulitsa {

class TTextLabelItem : public TOrientPointItem {
  ULITSA_KIND(TTextLabelItem, TOrientPointItem, TKind::TextLabel)
};

class TRazmerItem : public TAbstractItem {
  ULITSA_KIND(TRazmerItem, TAbstractItem, TKind::Razmer)
};

class TRulerItem : public TAbstractItem {
  ULITSA_KIND(TRulerItem, TAbstractItem, TKind::Ruler)
};

class TRadiusMeasureItem : public TAbstractItem {
  ULITSA_KIND(TRadiusMeasureItem, TAbstractItem, TKind::RadiusMeasure)
};

class TSlopeMeasureItem : public TAbstractItem {
  ULITSA_KIND(TSlopeMeasureItem, TAbstractItem, TKind::SlopeMeasure)
};

}  // namespace ulitsa
