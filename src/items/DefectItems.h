#pragma once
// Road defects along a line or over an area: a dark red line with a band 0.2 m wide along it (an area
// defect along its closed outline; it is not filled).
#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

inline constexpr TColor kDefectColor = MakeColor(128, 0, 0, 255);

class TLnDefectItem : public TLineItem {
  ULITSA_KIND(TLnDefectItem, TLineItem, TKind::LnDefect)
  // A line batch and a triangle batch.
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;
};

class TSqDefectItem : public TPolygonItem {
  ULITSA_KIND(TSqDefectItem, TPolygonItem, TKind::SqDefect)
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;
};

}  // namespace ulitsa
