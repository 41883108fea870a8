#pragma once
// Point objects: manholes, grates, bus stops.
//
// A manhole is a square symbol with its owner's name beside it, a grate an oriented rectangle symbol, a bus
// stop a pavilion (a rectangle from its length and width) or, without one, a flag. A stop measures itself
// against the street's roadways (the distance along a ray to its right, the area of its bay) and its
// reference axis.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

class TRoadWayItem;

// Symbol pictures, relative to the data tree.
inline constexpr char kKolodTexture[] = "Текстуры\\Kolod.bmp";
inline constexpr char kReshetTexture[] = "Текстуры\\Reshet.bmp";

// Where a label of anchor a (0 .. 8) starts relative to its box: ax 0, -0.5, -1 for the columns (0 for
// a > 8), ay -1, -0.5, 0 for the rows.
std::pair<double, double> AlignOffsets(int a);
// The next manhole label position: 0 -> 1 -> 2 -> 3 -> 5 -> 6 -> 7 -> 8 -> 0 (4 is skipped).
uint8_t NextKolodTextAlign(uint8_t a);

class TKolodItem : public TPointItem {
  ULITSA_KIND(TKolodItem, TPointItem, TKind::Kolod)
  // Triangles textured with the manhole symbol, and texts in the black label font.
  static void CreateKindCollections(TStreetStructure& street);

  std::string Owner;       // "Принадлежность"
  uint8_t TextAlign = 6;   // where the owner label stands around the symbol
  float Diameter = 0.99f;  // side of the drawn square; not stored

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;
};

class TReshetItem : public TOrientPointItem {
  ULITSA_KIND(TReshetItem, TOrientPointItem, TKind::Reshet)
  static constexpr TColor kColor = MakeColor(5, 5, 5, 255);
  // Triangles textured with the grate symbol.
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;
};

class TStopItem : public TOrientPointItem {
  ULITSA_KIND(TStopItem, TOrientPointItem, TKind::Stop)
  static constexpr TColor kRed = MakeColor(255, 0, 0, 255);
  static constexpr TColor kYellow = MakeColor(255, 255, 80, 255);
  static constexpr TColor kDark = MakeColor(5, 5, 5, 255);
  // Fill triangles and outline lines.
  static void CreateKindCollections(TStreetStructure& street);

  float PavLength() const { return Length; }
  float PavWidth() const { return Width; }
  const std::string& StopName() const { return Name; }
  const std::string& Routes() const { return RoutesText; }
  float PlatformArea() const { return Platform; }
  bool HasPavilion() const { return Pavilion; }
  // Every setter marks the contour changed, so that the outline follows.
  void SetPavLength(float v);
  void SetPavWidth(float v);
  void SetStopName(const std::string& v);
  void SetRoutes(const std::string& v);
  void SetPlatformArea(float v);
  // Clearing it sets the length and width to 0.
  void SetHasPavilion(bool v);

  // The figure's vertices: the pavilion P0, P0 + W, P0 + W + L, P0 + L, P0, or the flag F0 .. F5; computed
  // from the fields (empty with fewer than 2 points).
  TXYZArray StopOutline();

  struct TRoadwayDistance {
    double Distance = -1;
    TRoadWayItem* Roadway = nullptr;
  };
  // The nearest crossing of a roadway outline along the 100 m ray to the right of the stop's direction.
  TRoadwayDistance DistanceFromRoadway();
  // The total area of the stop's bay roadways; 0 without a bay, -1 with fewer than 2 points.
  double BayArea();
  // The same from the stop's DistanceFromRoadway, when it is at hand.
  double BayArea(const TRoadwayDistance& nearest);
  // The chainages of the pavilion's two ends on the reference axis, smaller first; -1 without an axis.
  double StopStart();
  double StopFinish();
  // The axis side name of point 0; "???" without an axis.
  std::string StopSide();

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;

 private:
  std::pair<double, double> Extent();
  float Length = 4.0f, Width = 2.0f;
  std::string Name, RoutesText;
  float Platform = 0;
  bool Pavilion = true;
};

// ---- host areas ----

// The areas of a street (the closed kinds, tag order, then list order) as the triangles that fill them,
// indexed by their boxes in a grid of cells about the size of a triangle, so that finding the area that
// contains a point looks only at the triangles near it, however large the areas are. A point on a
// triangle's edge counts as inside it: points on an area's outline (an edge shared with a neighbour) and on
// the inner edges of its fill belong to the area. The index is made from the street as it is and is not
// kept up to date.
class TAreaIndex {
 public:
  explicit TAreaIndex(TStreetStructure& street);
  // The first area (tag order, then list order) that contains the point; nullptr when none does.
  TAbstractItem* HostArea(const TXYZ& p) const;

 private:
  struct TTriangle {
    uint32_t Area;  // index into Areas: the order of the areas
    TXYZ A, B, C;
  };
  bool Contains(const TTriangle& t, const TXYZ& p) const;
  std::vector<TAbstractItem*> Areas;
  std::vector<TTriangle> Triangles;
  double Cell = 1;
  // (cell key, triangle index) for every cell a triangle's box covers, sorted.
  std::vector<std::pair<uint64_t, uint32_t>> Cells;
  std::vector<uint32_t> Oversize;  // triangles too large for the cells
  static uint64_t Key(int64_t cx, int64_t cy);
};

// The host area of every manhole of the street, in list order (nullptr for one outside every area).
std::vector<TAbstractItem*> ManholeHostAreas(TStreetStructure& street);

// "AutoOwner" for the given manholes, in order: a manhole without an owner takes the text of the nearest
// text label within 10 m, unless a second label lies nearer than twice that distance; the label taken is
// deleted from the street. Answers the manholes that got an owner.
std::vector<TKolodItem*> AssignOwnersFromLabels(TStreetStructure& street, const std::vector<TKolodItem*>& manholes);

}  // namespace ulitsa
