#pragma once
// Raster underlays: four corner points place the picture.
#include "items/KindDefinition.h"

namespace ulitsa {

class TSubLayerItem : public TAbstractItem {
  ULITSA_KIND(TSubLayerItem, TAbstractItem, TKind::SubLayer)
};

}  // namespace ulitsa
