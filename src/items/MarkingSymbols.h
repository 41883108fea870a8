#pragma once
// Marking drawn by rule: direction arrows in a lane, hatched traffic islands, the zigzag of a bus stop and
// pedestrian crossings. Each is placed by a line or polygon; the painted shapes are generated from it, and
// their painted areas are what the area calculation adds up. All four are dark grey on the plan.
//
// Arrow types come from the arrow library "ArrowRazmet.std" of the data tree, an INI text with one section
// per type (in file order): "LineLoop1" and "LineLoop2" the closed outlines of the small (5 m) and the big
// (7.5 m) arrow as points x&y#x&y#... in metres in the arrow's own frame (the arrow points along +x from
// the origin), "MirrorY" ("1": mirrored across the direction), "DescriptionLow", "DescriptionHigh" and
// "GostSubName".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/KindDefinition.h"
#include "model/ConnectedItems.h"
#include "render/Renderer.h"

namespace ulitsa {

// The colour of the four kinds.
inline constexpr TColor kMarkingSymbolColor = MakeColor(5, 5, 5, 255);

// ---- arrow types ----

struct TArrowDef {
  std::string Name;                    // the section name: the type's name in item records
  TXYZArray SmallOutline, BigOutline;  // closed outlines (the first point is not repeated)
  TXYZArray SmallFill, BigFill;        // the outlines tesselated, three points per triangle
  bool MirrorY = false;
  double SmallArea = 0, BigArea = 0;      // square metres of the fills
  double SmallLength = 0, BigLength = 0;  // extent of the outlines along x
  std::string DescriptionLow, DescriptionHigh, GostSubName;
};
using TArrowDefs = std::vector<TArrowDef>;

// The points of an outline value x1&y1#x2&y2#...; text after the last "#" is ignored. A number that
// cannot be read raises EUlitsaError naming it.
TXYZArray ParseArrowOutline(std::string_view value);
// The types of a library text (Windows-1251 or UTF-8), with the computed fields filled.
TArrowDefs ReadArrowDefsText(std::string_view bytes);
// The library file; raises EUlitsaError naming the file when it cannot be read or holds a bad number.
TArrowDefs ReadArrowDefsFile(const std::string& path);

// The program's arrow types: the data tree's "Разметка\ArrowRazmet.std", read at the first call. A library
// that cannot be read gives no types, and ArrowDefsError says why.
const TArrowDefs& ArrowDefs();
const std::string& ArrowDefsError();
// Replaces the program's arrow types (a test's or a tool's own library).
void SetArrowDefs(TArrowDefs defs);
// The index of the type named `name`; -1 when there is none.
int FindArrowType(const std::string& name);

// ---- the kinds ----

class TArrowRazmetItem : public TLineItem {
  ULITSA_KIND(TArrowRazmetItem, TLineItem, TKind::ArrowRazmet)
  ~TArrowRazmetItem() override;

  // Fill triangles, outlines, and labels in the shared label font.
  static void CreateKindCollections(TStreetStructure& street);

  // Index into ArrowDefs(); -1 for a type that is not in the library (it is drawn as nothing).
  int32_t ArrowType = -1;
  const TArrowDef* Def() const;
  // Sets the type by its index (-1: none) and takes its name.
  void SetArrowType(int32_t type);
  // The type's name as stored: kept and written back even when the library has no such type, so that a
  // street opened without the library loses nothing.
  const std::string& ArrowTypeName() const { return TypeName; }
  void SetArrowTypeName(const std::string& name);
  // Kept and written back.
  TConnectedItems& Links();

  // "ARRMNAME" with the type name, "ARRMCONN" with the links; both optional on reading (no name: no type).
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // One arrow at every vertex but the last, pointing along the edge to the next one, and the type's label.
  void RebuildPrimitives() override;
  // The distance to the nearest vertex that carries an arrow.
  std::optional<double> DistanceTo(const TXYZ& p) override;
  // The painted area of one arrow of the type (big or small by the street's setting); 0 without a type.
  double ArrowArea() const;

 private:
  std::unique_ptr<TConnectedItems> LinkSet;
  std::string TypeName;
};

// "1.16.1", "1.16.2", "1.16.3".
const std::vector<std::string>& IslandTypeNames();

class TOstrovokItem : public TPolygonItem {
  ULITSA_KIND(TOstrovokItem, TPolygonItem, TKind::Ostrovok)
  ~TOstrovokItem() override;

  // Hatching stripes and outline band (triangles), their sides and the outline (lines).
  static void CreateKindCollections(TStreetStructure& street);

  // The vertex where the hatching starts (0 is taken as 1).
  int32_t MainPoint = 1;
  // 0 "1.16.1", 1 "1.16.2", 2 "1.16.3".
  uint8_t IslandType = 0;
  // "Не обводить".
  bool NoOutline = false;

  // "OSTRMNPT", "OSTRGOST", "OSTRNOTL": always written, each optional on reading.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;
  // -1 inside the fill (so that it is picked before the area it lies on); never picked elsewhere.
  std::optional<double> DistanceTo(const TXYZ& p) override;

  // The hatched area of the stripes, computed by the rebuild (made here when the contour changed since).
  double IslandArea();
  // IslandArea / 0.4.
  double IslandStripeLength() { return IslandArea() / 0.4; }
  // The stripes of the last rebuild, four corners each (q0, q1, q2, q3).
  const TXYZArray& Stripes() const { return StripeCorners; }

 private:
  // Computes the stripes and the hatched area; adds them to the batches when drawing.
  void BuildStripes(bool draw);
  // The stripes were built from the contour and fields as they are now.
  bool StripesCurrent();
  TXYZArray Fill;  // for picking only
  TXYZArray StripeCorners;
  double Hatched = 0;
  bool Built = false;
  TXYZArray BuiltFrom;
  int32_t BuiltMainPoint = 0;
  uint8_t BuiltType = 0;
};

class TRazmetStopItem : public TLineItem {
  ULITSA_KIND(TRazmetStopItem, TLineItem, TKind::RazmetStop)
  // The zigzag as lines and as a band 0.1 m wide.
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;
  // The zigzag: a 2 m tick to the left at the start, then teeth of 4 m period, and a tick at the end of the
  // last whole period.
  TXYZArray Zigzag();
  // Trunc(length / 4) x 4 x 1.4 + 4 metres, and that x 0.1 square metres.
  double StopMarkingLength();
  double StopMarkingArea() { return StopMarkingLength() * 0.1; }
};

class TZebraItem : public TLineItem {
  ULITSA_KIND(TZebraItem, TLineItem, TKind::Zebra)
  static constexpr double kDefaultWidth = 6.0;
  static void CreateKindCollections(TStreetStructure& street);

  // "Ширина зебры": the length of the stripes across the base line, metres.
  float Width = static_cast<float>(kDefaultWidth);

  // "ZEBRAWID" with the width, always written.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // Stripes 0.4 m thick, 1 m apart across them, along the base line (vertices 0 ... n-2 when the last
  // vertex gives the stripe direction); with no width, two dashed borders.
  void RebuildPrimitives() override;
  // The triangles the rebuild draws, three points each.
  TXYZArray StripeTriangles();
  // The number of stripes x 0.4 x Width (0 for a width that is not positive).
  double ZebraArea();

 private:
  struct TLayout {
    TXYZ S;              // unit stripe direction
    double Base = 0;     // length of the base line
    double Spacing = 1;  // along the base line between stripes
    int Count = 0;       // stripes
  };
  std::optional<TLayout> Layout();
};

}  // namespace ulitsa
