#pragma once
// Text labels and measures: dimension lines, reference points, radius and slope meters.
#include "items/KindDefinition.h"

namespace ulitsa {

class TTextLabelItem : public TOrientPointItem {
  ULITSA_KIND(TTextLabelItem, TOrientPointItem, 19)
};

class TRazmerItem : public TAbstractItem {
  ULITSA_KIND(TRazmerItem, TAbstractItem, 25)
  static constexpr int kMinPointCount = 2;
  static constexpr bool kPointLike = true;
};

class TRulerItem : public TAbstractItem {
  ULITSA_KIND(TRulerItem, TAbstractItem, 21)
  static constexpr int kMinPointCount = 1;
  static constexpr bool kPointLike = true;
};

class TRadiusMeasureItem : public TAbstractItem {
  ULITSA_KIND(TRadiusMeasureItem, TAbstractItem, 34)
  static constexpr int kMinPointCount = 3;
  static constexpr int kMaxPointCount = 3;
};

class TSlopeMeasureItem : public TAbstractItem {
  ULITSA_KIND(TSlopeMeasureItem, TAbstractItem, 35)
  static constexpr int kMinPointCount = 2;
  static constexpr int kMaxPointCount = 3;
};

}  // namespace ulitsa
