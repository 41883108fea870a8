#pragma once
// Area objects: separation strips, roadway, sidewalks, lawns, shoulders, buildings. Each is filled with the
// triangles of its contour and outlined by the street's edge options; it may be linked to the axis that
// measures its length and widths (AreaMeasures.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

class TConnectedItems;

// Street options of the area drawing (name=value entries, "1" is on).
inline constexpr char kOptionUpdateDiffTagEdges[] = "UpdateDiffTagEdges";  // "Обводить разные"
inline constexpr char kOptionUpdateAllEdges[] = "UpdateAllEdges";          // "Обводить все"
inline constexpr char kOptionRoadWayWhite[] = "RWWhite";                   // "Белая"

// What every area kind adds to a polygon item (which holds the measuring-axis link): the fill triangles (a
// cache of the drawn polyline), the kind's own record blocks, the fill and outline drawing.
class TAreaItem : public TPolygonItem {
 public:
  explicit TAreaItem(TStreetStructure& street);
  ~TAreaItem() override;

  // The tesselated drawn polyline, three points per triangle; rebuilt whenever the polyline differs from
  // the one it was made of. Empty for a polyline of fewer than 3 points.
  const TXYZArray& FillTriangles();
  // Square metres: the area of the fill triangles; when the contour cannot be tesselated, the area the
  // polyline encloses.
  double PolygonArea();
  double Area() override { return PolygonArea(); }
  // 0 inside a fill triangle, none outside.
  std::optional<double> DistanceTo(const TXYZ& p) override;

  // The polygon record, then the kind's own blocks.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;

  // The fill in the triangle batch (0), the outline by the street's edge options in the line batch (1).
  void RebuildPrimitives() override;
  // The kind's colours: strips 195,180,140 outlined 5,5,5; roadway 235,235,235 (or white) outlined 1,1,1;
  // sidewalks 210,210,210 outlined 1,1,1; lawns 210,255,210 outlined 5,5,5; shoulders by surface outlined
  // 1,1,1; buildings 220,190,130 outlined 1,1,1.
  virtual TColor FillColor() const;
  TColor OutlineColor() const;

 protected:
  // One triangle batch and one line batch in the kind's slot, coloured fill (but the roadway's, which
  // follows an option) and outline.
  static void CreateAreaCollections(TStreetStructure& street, int tag);
  virtual void LoadOwnFields(TReadStream&) {}
  virtual void SaveOwnFields(TWriteStream&) const {}

 private:
  void UpdateFill();
  TXYZArray Fill;
  TXYZArray FillSource;  // the polyline the fill was made of
  bool FillBuilt = false, FillOk = true;
};

// The surface of roadway and sidewalks: material ("Материал") and passport category ("Категория пасп."),
// each written as its block only when it is not empty.
struct TSurfaceFields {
  std::string Material;
  std::string PasspCategory;
  void LoadSurface(TReadStream& s, const char* materialIdent, const char* categoryIdent);
  void SaveSurface(TWriteStream& s, const char* materialIdent, const char* categoryIdent) const;
};

// The kinds' collections: a triangle batch in the fill colour and a line batch in the outline colour.
#define ULITSA_AREA_KIND(ClassT, KindV) \
  ULITSA_KIND(ClassT, TAreaItem, KindV) \
  static void CreateKindCollections(::ulitsa::TStreetStructure& street) { CreateAreaCollections(street, kTag); }

class TRazdPolItem : public TAreaItem {
  ULITSA_AREA_KIND(TRazdPolItem, TKind::RazdPol)
};

class TRoadWayItem : public TAreaItem, public TSurfaceFields {
  ULITSA_AREA_KIND(TRoadWayItem, TKind::RoadWay)
  static constexpr TColor kGreyFill = MakeColor(235, 235, 235, 255);
  static constexpr TColor kWhiteFill = MakeColor(255, 255, 255, 255);
  // The value dialogs of the editor module.
  static constexpr char kCategoryPrompt[] = "ПЧ:категория паспортизации";
  static constexpr char kMaterialPrompt[] = "Материал ПЧ";
  // White when the street option "RWWhite" is "1", grey otherwise (set at every rebuild).
  TColor FillColor() const override;

 protected:
  // "RWMAT   ", "RWPASPCT", each only when not empty.
  void LoadOwnFields(TReadStream& s) override;
  void SaveOwnFields(TWriteStream& s) const override;
};

class TTrotuarItem : public TAreaItem, public TSurfaceFields {
  ULITSA_AREA_KIND(TTrotuarItem, TKind::Trotuar)
  static constexpr char kCategoryPrompt[] = "Тротуар:rатегория паспортизации";
  static constexpr char kMaterialPrompt[] = "Материал тротуара";

  // The curb along edge i (point i to the next, the last edge closing the contour): its length along the
  // drawn polyline when a counting curb shares the edge, 0 when a lawn shares it too. Invalid edges give 0.
  double EdgeCurbLength(int i);
  // Curb width × edge length (the last counting curb gives the width); 0 when a lawn not bearing
  // "Вне границ" shares the edge; halved when another sidewalk not bearing it does (both own the curb).
  double EdgeCurbArea(int i);
  double CurbLength();
  double CurbArea();

 protected:
  // "TRMAT   ", "TRPASPCT", each only when not empty.
  void LoadOwnFields(TReadStream& s) override;
  void SaveOwnFields(TWriteStream& s) const override;
};

class TGazonItem : public TAreaItem {
  ULITSA_AREA_KIND(TGazonItem, TKind::Gazon)
  // As for sidewalks, without the lawn rule: a counting curb gives the edge's length, and curb width ×
  // length is halved when another lawn not bearing "Вне границ" shares the edge.
  double EdgeCurbLength(int i);
  double EdgeCurbArea(int i);
  double CurbLength();
  double CurbArea();
};

class TObochItem : public TAreaItem {
  ULITSA_AREA_KIND(TObochItem, TKind::Oboch)
  // By the surface named in the second note (letter case matters); 250,200,120 for any other.
  TColor FillColor() const override;
};

class THouseItem : public TAreaItem {
  ULITSA_AREA_KIND(THouseItem, TKind::House)
  // Kept and written back as read; no editor shows them.
  std::string Address;
  std::string AddressState;

 protected:
  // "HOUSADDR", "HOUSADST", always written.
  void LoadOwnFields(TReadStream& s) override;
  void SaveOwnFields(TWriteStream& s) const override;
};

#undef ULITSA_AREA_KIND

}  // namespace ulitsa
