#pragma once
// Design objects: pictures, figures, lines, picture blocks and cores.
#include "items/KindDefinition.h"

namespace ulitsa {

class TDesignFigureItem : public TPolygonItem {
  ULITSA_KIND(TDesignFigureItem, TPolygonItem, TKind::DesignFigure)
};

class TDesignLineItem : public TLineItem {
  ULITSA_KIND(TDesignLineItem, TLineItem, TKind::DesignLine)
};

// Every point of the contour is one placement of the block's picture.
class TDesignBlockItem : public TAbstractItem {
  ULITSA_KIND(TDesignBlockItem, TAbstractItem, TKind::DesignBlock)
  void LoadFromStream(TReadStream& s) override {
    TAbstractItem::LoadFromStream(s);
    if (Points.Empty()) Discard = true;
  }
};

class TKernItem : public TDesignBlockItem {
  ULITSA_KIND(TKernItem, TDesignBlockItem, TKind::Kern)
};

}  // namespace ulitsa
