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

// What every area kind adds to a polygon item: the fill triangles (a cache of the drawn polyline), the
// measuring-axis link with its record block "POLYCONN", the fill and outline drawing.
class TAreaItem : public TPolygonItem {
 public:
  explicit TAreaItem(TStreetStructure& street);
  ~TAreaItem() override;

  // The tesselated drawn polyline, three points per triangle; rebuilt whenever the polyline differs from
  // the one it was made of. Empty for a polyline of fewer than 3 points.
  const TXYZArray& FillTriangles();
  // The last tesselation finished (a failed one keeps the triangles made until then).
  bool FillComplete();
  // Square metres: the area of the fill triangles; when the contour cannot be tesselated, the area the
  // polyline encloses.
  double PolygonArea();
  double Area() override { return PolygonArea(); }
  // 0 inside a fill triangle, none outside.
  std::optional<double> DistanceTo(const TXYZ& p) override;

  // The item that measures this area when one is linked (see MeasuringAxis in AreaMeasures.h for the
  // search among the "PasspSq" axes).
  TAbstractItem* MeasuringAxisLink();
  // Stores the link (none: no link) and marks the contour changed.
  void SetMeasuringAxis(TAbstractItem* axis);

  // The common record, "POLYCONN" with the measuring-axis link (always written, optional on reading), then
  // the kind's own blocks.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;

  // The fill in the triangle batch (0), the outline by the street's edge options in the line batch (1).
  void RebuildPrimitives() override;
  virtual TColor FillColor() const = 0;
  virtual TColor OutlineColor() const = 0;

 protected:
  // One triangle batch and one line batch in the kind's slot, coloured fill and outline.
  static void CreateAreaCollections(TStreetStructure& street, int tag, std::optional<TColor> fill, TColor outline);
  virtual void LoadOwnFields(TReadStream&) {}
  virtual void SaveOwnFields(TWriteStream&) const {}

 private:
  void UpdateFill();
  TXYZArray Fill;
  TXYZArray FillSource;  // the polyline the fill was made of
  bool FillBuilt = false, FillOk = true;
  std::unique_ptr<TConnectedItems> MeasuringLink;
};

class TRazdPolItem : public TAreaItem {
  ULITSA_KIND(TRazdPolItem, TAreaItem, 1)
  static constexpr TColor kFillColor = MakeColor(195, 180, 140, 255);
  static constexpr TColor kOutlineColor = MakeColor(5, 5, 5, 255);
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, kFillColor, kOutlineColor);
  }
  TColor FillColor() const override { return kFillColor; }
  TColor OutlineColor() const override { return kOutlineColor; }
};

class TRoadWayItem : public TAreaItem {
  ULITSA_KIND(TRoadWayItem, TAreaItem, 2)
  static constexpr TColor kGreyFill = MakeColor(235, 235, 235, 255);
  static constexpr TColor kWhiteFill = MakeColor(255, 255, 255, 255);
  static constexpr TColor kOutlineColor = MakeColor(1, 1, 1, 255);
  // Only the outline colour is set here: the fill follows "RWWhite" at every rebuild.
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, std::nullopt, kOutlineColor);
  }
  // White when the street option "RWWhite" is "1", grey otherwise.
  TColor FillColor() const override;
  TColor OutlineColor() const override { return kOutlineColor; }

  std::string Material;       // "Материал"
  std::string PasspCategory;  // "Категория пасп."

 protected:
  // "RWMAT   ", "RWPASPCT", each only when not empty.
  void LoadOwnFields(TReadStream& s) override;
  void SaveOwnFields(TWriteStream& s) const override;
};

class TTrotuarItem : public TAreaItem {
  ULITSA_KIND(TTrotuarItem, TAreaItem, 3)
  static constexpr TColor kFillColor = MakeColor(210, 210, 210, 255);
  static constexpr TColor kOutlineColor = MakeColor(1, 1, 1, 255);
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, kFillColor, kOutlineColor);
  }
  TColor FillColor() const override { return kFillColor; }
  TColor OutlineColor() const override { return kOutlineColor; }

  std::string Material;
  std::string PasspCategory;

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
  ULITSA_KIND(TGazonItem, TAreaItem, 4)
  static constexpr TColor kFillColor = MakeColor(210, 255, 210, 255);
  static constexpr TColor kOutlineColor = MakeColor(5, 5, 5, 255);
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, kFillColor, kOutlineColor);
  }
  TColor FillColor() const override { return kFillColor; }
  TColor OutlineColor() const override { return kOutlineColor; }

  // As for sidewalks, without the lawn rule: a counting curb gives the edge's length, and curb width ×
  // length is halved when another lawn not bearing "Вне границ" shares the edge.
  double EdgeCurbLength(int i);
  double EdgeCurbArea(int i);
  double CurbLength();
  double CurbArea();
};

class TObochItem : public TAreaItem {
  ULITSA_KIND(TObochItem, TAreaItem, 5)
  static constexpr TColor kDefaultFill = MakeColor(250, 200, 120, 255);
  static constexpr TColor kOutlineColor = MakeColor(1, 1, 1, 255);
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, kDefaultFill, kOutlineColor);
  }
  // By the surface named in the second note (letter case matters).
  TColor FillColor() const override;
  TColor OutlineColor() const override { return kOutlineColor; }
};

class THouseItem : public TAreaItem {
  ULITSA_KIND(THouseItem, TAreaItem, 6)
  static constexpr TColor kFillColor = MakeColor(220, 190, 130, 255);
  static constexpr TColor kOutlineColor = MakeColor(1, 1, 1, 255);
  static void CreateKindCollections(TStreetStructure& street) {
    CreateAreaCollections(street, kTag, kFillColor, kOutlineColor);
  }
  TColor FillColor() const override { return kFillColor; }
  TColor OutlineColor() const override { return kOutlineColor; }

  // Kept and written back as read; no editor shows them.
  std::string Address;
  std::string AddressState;

 protected:
  // "HOUSADDR", "HOUSADST", always written.
  void LoadOwnFields(TReadStream& s) override;
  void SaveOwnFields(TWriteStream& s) const override;
};

}  // namespace ulitsa
