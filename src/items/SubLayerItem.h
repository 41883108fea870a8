#pragma once
// Raster underlays: four corner points place the picture.
#include "items/KindDefinition.h"

namespace ulitsa {

class TSubLayerItem : public TAbstractItem {
  ULITSA_KIND(TSubLayerItem, TAbstractItem, 0)
  static constexpr int kMinPointCount = 4;
  static constexpr int kMaxPointCount = 4;
  static constexpr bool kPointLike = true;
};

}  // namespace ulitsa
