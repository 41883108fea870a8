#pragma once
// Areas over which the street summary is counted: everything inside such a polygon is added up, the
// surface kinds by the exact area of their overlap with it, curbs and tram tracks by their length inside
// it, point objects by their first point, and the marking by type with its length, painted area and paint.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "items/KindDefinition.h"
#include "model/ConnectedItems.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace ulitsa {

// One row of the marking sums.
struct TMarkingSum {
  std::string Name;  // the marking type number
  std::string Description;
  int32_t Count = -1;  // -1: not counted
  double Length = -1;  // -1: no length column
  double Area = 0;
  std::string Material;  // one of PaintKindNames()
};

// What a calculation area sums up.
struct TCalcAreaResults {
  std::vector<TMarkingSum> Marking;
  // Painted area per material, in the order of PaintKindNames(): "Краска белая", "Пластик белый",
  // "Краска желтая", "Пластик желтый".
  std::array<double, 4> MaterialTotals{};
  // Overlap areas with the separation strips, roadways, lawns, sidewalks, shoulders and design figures (the
  // order of the summary's lines), and their tags.
  static constexpr std::array<TKind, 6> kAreaKinds = {TKind::RazdPol, TKind::RoadWay, TKind::Gazon,
                                                      TKind::Trotuar, TKind::Oboch,   TKind::DesignFigure};
  std::array<double, 6> KindAreas{};
  double CurbLength = 0, TramLength = 0;
  int Manholes = 0, Grates = 0, Stops = 0;
  // Road sign plates inside: counts by plate number (sorted by text) and by status (in order of first
  // appearance, "без статуса" for none).
  std::vector<std::pair<std::string, int>> SignNumbers, SignStatuses;
};

// Area of the intersection of two triangle lists (each a set of triangles that do not overlap one
// another, as fill triangles are), computed exactly: every pair of triangles whose boxes meet is clipped
// against each other, in coordinates relative to `origin` so that survey coordinates keep their precision.
double FillOverlapArea(std::span<const TXYZ> a, std::span<const TXYZ> b, const TXYZ& origin);

class TCalcAreaItem : public TPolygonItem {
  ULITSA_KIND(TCalcAreaItem, TPolygonItem, TKind::CalcArea)
  static constexpr TColor kOutlineColor = MakeColor(150, 50, 50, 255);
  // One line batch for the outline.
  static void CreateKindCollections(TStreetStructure& street);

  // The tesselated drawn polyline (remade when the polyline changed); empty below 3 points.
  const TXYZArray& FillTriangles();
  // Square metres of the fill.
  double PolygonArea();
  double Area() override { return PolygonArea(); }
  std::optional<double> DistanceTo(const TXYZ& p) override;
  // The polygon record; reads the optional "CALCCONN" (into the measuring-axis link) and "CALCCOMM"
  // (into the first note) that older writers left after it.
  void LoadFromStream(TReadStream& s) override;
  // An older link read from "CALCCONN" becomes the measuring-axis link once the street is all there.
  void AfterStreetLoaded() override;
  void RebuildPrimitives() override;
  // The fill hatched with the texture "Текстуры\\CalcAreaTex.bmp" of the data tree, repeated 1:1 in
  // screen pixels; nothing below 3 points or away from the view.
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
  // The hatch, read once for the run with point filtering; a built-in one when the file cannot be read.
  static const TTextureSurface& HatchTexture();

  // Over every item of the kind, hidden ones included.
  double KindOverlapArea(int tag);
  double KindLengthInside(int tag);
  int KindCountInside(int tag);

  // The marking sums, in the order of their rows: the street's line types, the zebra, the three island
  // types, the bus-stop zigzag, the arrow types; then the material totals.
  void CalcMarking(TCalcAreaResults& r);
  void CalcKinds(TCalcAreaResults& r);
  // Every plate of the road signs whose support (point 0) stands inside.
  void CalcSigns(TCalcAreaResults& r);
  TCalcAreaResults Calculate();

  // The fill in a grid, for the sums; made anew when the fill is.
  class TFillIndex;

 private:
  TFillIndex& Indexed();
  // The hatched fill's vertices for the renderer's view, made about the fill's first point.
  void HatchVertices(const TdxRenderer& r, double tw, double th, std::vector<TDxVertex>& v) const;
  struct TFillIndexDeleter {
    void operator()(TFillIndex* index) const;
  };
  // Made by the first sum after the fill was made, dropped with it.
  std::unique_ptr<TFillIndex, TFillIndexDeleter> Index;
  TXYZArray Fill, FillSource;
  std::unique_ptr<TConnectedItems> OldLink;
  // The last frame's hatched fill, drawn again as it is while the item has not changed (ChangeStamp, the
  // contour not marked changed) and the view's matrices and viewport are the same: a frame then costs
  // the fill's vertices handed over, not a screen position for each.
  struct THatchFrame {
    bool FillKnown = false, Empty = true, ViewKnown = false;
    uint32_t Stamp = 0;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // the fill's box
    const TdxRenderer* Renderer = nullptr;
    TMatrix4 World, View, Projection;
    TViewport Port;
    double Tw = 0, Th = 0;
    std::vector<TDxVertex> Vertices;
  };
  THatchFrame Hatch;
};

}  // namespace ulitsa
