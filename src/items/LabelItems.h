#pragma once
// Text labels and measures: dimension lines, reference points, radius and slope meters.
//
// A text label is written in a vector font at one glyph unit = TextSize / 100 / 15.625 m, anchored at its
// point 0 by one of nine anchors and turned along point 0 -> point 1. A dimension line chains the distances
// between its measured points (points 2 ...) projected on the line through its points 0 and 1, or laid along
// another item's drawn polyline. Reference points are crosses that can be lined up. A radius measure is the
// circle through its three points; a slope measure the gradient or the vertical radius from the heights
// taken at its points.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "items/KindDefinition.h"
#include "model/ConnectedItems.h"
#include "model/TagSet.h"
#include "render/Renderer.h"

namespace ulitsa {

// The box of a label in its own frame (origin at point 0, X along the label's direction), metres.
struct TLabelBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class TTextLabelItem : public TOrientPointItem {
  ULITSA_KIND(TTextLabelItem, TOrientPointItem, TKind::TextLabel)
  static constexpr TColor kDefaultColor = MakeColor(5, 5, 5, 255);
  // Labels draw only overlays.
  static void CreateKindCollections(TStreetStructure&) {}

  std::string Text = "Надпись";
  int32_t TextSize = 20;
  TColor TextColor = kDefaultColor;
  std::string FontName = "Arial";
  uint8_t FontStyle = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  uint8_t TextAlign = 6;  // row div 3: top, middle, baseline; column mod 3: left, centre, right
  bool Outline = false;

  // Metres per glyph unit.
  double GlyphUnit() const { return TextSize / 100.0 / 15.625; }
  // The text's width in glyph units in its vector font (0 when no font can be opened).
  double TextWidthUnits() const;
  TLabelBox LabelBox() const;
  // The four corners of LabelBox turned by the label's direction and placed at point 0, under m.
  void GetOutline(const TMatrix4& m, TXYZArray& out) override;

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override {}
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
};

// The value shown for an interval of length L rounded to the step R: Round(L / R) x R in its shortest
// general form (up to 15 significant digits); a step that is not positive shows L itself.
std::string RazmerValueText(double length, double step);

// The colour of dimension lines from the street option "RazmerColor": a colour value of the system's form,
// red in the low byte, then green and blue; always opaque (the option's default 0 is black).
TColor RazmerDrawColor(int32_t option);

class TRazmerItem : public TAbstractItem {
  ULITSA_KIND(TRazmerItem, TAbstractItem, TKind::Razmer)
  static constexpr TColor kDefaultColor = MakeColor(5, 5, 5, 255);
  // Lines, triangles (arrows) and text triangles in the black label font.
  static void CreateKindCollections(TStreetStructure& street);
  ~TRazmerItem() override;

  // The item whose drawn polyline the dimension follows (at most one; empty: straight).
  TConnectedItems& ExtContour();
  TAbstractItem* ExtContourItem();
  void SetExtContour(TAbstractItem* item);
  bool CustomTexts = false;
  // The values shown, one per interval (refilled by every rebuild unless CustomTexts).
  std::vector<std::string> Texts;
  // The points of the drawn dimension line (for picking).
  const TXYZArray& DrawnOutline() const { return Outline; }

  // Cuts the contour to its points 0 and 1 and inserts at index 2 every crossing of the segment between
  // them with the drawn polylines of the items of `tags`, each once: a crossing within 0.1 m of a point
  // already inserted is left out. Raises "TRazmerItem.MakeAutoDimention: Points.Count<2". With
  // `candidates`, only those items (of the kinds of `tags`, in their order) are looked at: a caller that
  // knows which items lie near the line saves the walk over the whole street.
  void MakeAutoDimention(const TTagSet& tags, const std::vector<TAbstractItem*>* candidates = nullptr);

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void AfterStreetLoaded() override;
  void RebuildPrimitives() override;

 private:
  void RebuildStraight(std::vector<IPrimBatch*>& b);
  void RebuildAlong(std::vector<IPrimBatch*>& b, TAbstractItem& ext);
  // Arrows, the line and the value of one interval from P to Q (directions dirP and dirQ, radians).
  void AddInterval(std::vector<IPrimBatch*>& b, const TXYZ& p, const TXYZ& q, const TXYZ& mid, double dirP, double dirQ,
                   double textDir, double length, size_t index, size_t count);
  std::unique_ptr<TConnectedItems> Ext;
  TXYZArray Outline;
};

class TRulerItem : public TAbstractItem {
  ULITSA_KIND(TRulerItem, TAbstractItem, TKind::Ruler)
  static constexpr TColor kDefaultColor = MakeColor(255, 0, 0, 255);
  // One line batch (the crosses, a technical detail).
  static void CreateKindCollections(TStreetStructure& street);

  uint8_t ShowTexts = 0;  // stored and written back only
  TColor RulerColor = kDefaultColor;

  // Moves every point other than `s` onto the line through point s at angle x, each keeping its distance
  // from s and its side of it.
  void LineUp(int s, double x);

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
};

// The centre of the circle through a, b, c (crossing of the perpendicular bisectors of a-b and b-c);
// nullopt when the bisectors do not cross (collinear or coinciding points).
std::optional<TXYZ> CircleCentre(const TXYZ& a, const TXYZ& b, const TXYZ& c);

class TRadiusMeasureItem : public TAbstractItem {
  ULITSA_KIND(TRadiusMeasureItem, TAbstractItem, TKind::RadiusMeasure)
  static constexpr TColor kLineColor = MakeColor(255, 128, 64, 255);
  static constexpr TColor kArcColor = MakeColor(196, 196, 64, 255);
  static void CreateKindCollections(TStreetStructure&) {}

  // |C - P1|; 0 without three points or when they are collinear.
  double Radius() const;
  // The angle at the centre from P0 to P2, in -pi .. pi; 0 without a centre.
  double TurnAngle() const;
  // The polyline P0, P1, P2, and the radii P0-C-P2 with the arc from P0 to P2 around C.
  TXYZArray ArcPoints() const;

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void RebuildPrimitives() override {}
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
};

class TSlopeMeasureItem : public TAbstractItem {
  ULITSA_KIND(TSlopeMeasureItem, TAbstractItem, TKind::SlopeMeasure)
  static constexpr TColor kLineColor = MakeColor(255, 64, 255, 255);
  static void CreateKindCollections(TStreetStructure&) {}

  float Path0 = 0, Height0 = 0, Path1 = 0, Height1 = 0, Path2 = 0, Height2 = 0;

  // Takes the run distance and height at every point from `heightAt` (nullopt: that point has none, and
  // nothing changes). Two points set the pairs 0 and 2, three points all three.
  struct TPathHeight {
    double Path = 0, Height = 0;
  };
  void TakeHeights(const std::function<std::optional<TPathHeight>(const TXYZ&)>& heightAt);
  // Without a survey height source: the run along the plan from point 0 and each point's Z; nothing
  // changes when a point is at height 0 (no height: street files keep none).
  void TakeHeightsFromPoints();

  // Per mille; 0 when the paths are equal.
  double Slope() const;
  // The radius of the vertical curve through the three pairs, positive for a crest, negative for a sag;
  // 0 unless Path1 lies strictly between distinct Path0 and Path2.
  double VerticalRadius() const;

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void ContourChanged() override;
  void RebuildPrimitives() override {}
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
};

// Over the segments of `line` onto which p projects strictly inside (0 < t < 1), the smallest |d|.
std::optional<double> InnerSegmentDistance(std::span<const TXYZ> line, const TXYZ& p);

}  // namespace ulitsa
