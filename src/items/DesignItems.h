#pragma once
// Design objects: pictures, figures, lines, picture blocks and cores.
#include "items/KindDefinition.h"

namespace ulitsa {

class TPictureItem : public TOrientPointItem {
  ULITSA_KIND(TPictureItem, TOrientPointItem, 14)
};

class TDesignFigureItem : public TPolygonItem {
  ULITSA_KIND(TDesignFigureItem, TPolygonItem, 15)
};

class TDesignLineItem : public TLineItem {
  ULITSA_KIND(TDesignLineItem, TLineItem, 17)
};

// Every point of the contour is one placement of the block's picture.
class TDesignBlockItem : public TAbstractItem {
  ULITSA_KIND(TDesignBlockItem, TAbstractItem, 18)
  static constexpr int kMinPointCount = 1;
  static constexpr bool kPointLike = true;
  void LoadFromStream(TReadStream& s) override {
    TAbstractItem::LoadFromStream(s);
    if (Points.Empty()) Discard = true;
  }
};

class TKernItem : public TDesignBlockItem {
  ULITSA_KIND(TKernItem, TDesignBlockItem, 28)
};

}  // namespace ulitsa
