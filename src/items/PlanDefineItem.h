#pragma once
// Plan sheets laid out on the street: one sheet of paper over the plan, with its format and margins in
// millimetres, its scale, resolution, printed kinds and up to four stamps (small streets drawn in millimetres
// at the corners of the frame).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "geom/MatrixShell.h"
#include "items/KindDefinition.h"
#include "model/StreetStructure.h"
#include "model/TagSet.h"

namespace ulitsa {

enum class TStampCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
inline constexpr TStampCorner kStampCorners[] = {TStampCorner::TopLeft, TStampCorner::TopRight,
                                                 TStampCorner::BottomLeft, TStampCorner::BottomRight};

// Millimetres per inch, for every conversion between paper millimetres and pixels.
inline constexpr double kMmPerInch = 25.4;

class TPlanDefineItem : public TOrientPointItem {
  ULITSA_KIND(TPlanDefineItem, TOrientPointItem, TKind::PlanDefine)

  ~TPlanDefineItem() override;

  // Batch 0: the paper and frame outlines; batch 1: triangles.
  static void CreateKindCollections(TStreetStructure& street);
  // The paper outline and the printable frame (sheets of two points with a usable scale and DPI).
  void RebuildPrimitives() override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // The stamps, when the sheet is near enough to the view to show.
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
  // An empty set of printed kinds becomes every kind but plan sheets.
  void InitNew() override;

  // The tagged fields "PLDFSCAL" .. "PLDFLAND": the part of the record that format files hold too. Every
  // field is optional on reading; a missing one keeps its value.
  void WriteFields(TWriteStream& s) const;
  void ReadFields(TReadStream& s);

  // ---- fields ----
  double Scale = 0.002;  // paper length / ground length
  int32_t DPI = 300;
  TTagSet Layers;
  int32_t FormatHeight = 297, FormatWidth = 210;  // mm
  int32_t IndentLeft = 20, IndentRight = 10, IndentTop = 10, IndentBottom = 20;
  bool Landscape = false;  // "Поворот штампа"

  // ---- stamps ----
  TStreetStructure* Stamp(TStampCorner c) const { return Stamps[static_cast<size_t>(c)].get(); }
  // The corner's stamp, made empty when absent.
  TStreetStructure& CreateStamp(TStampCorner c);
  void FreeStamp(TStampCorner c);
  // The matrix placing a stamp drawn in millimetres at its corner of the frame on the ground.
  TMatrix4 StampTransform(TStampCorner c) const;
  // Draws every present stamp at its corner (all kinds, ordinary drawing).
  void DrawStamps(const TDxDrawParams& params);

  // ---- geometry ----
  // The direction of the paper's width: angle of point 1 - point 0, 0 with fewer than two points.
  double Orientation() const;
  // Scale and DPI are positive and finite: the sheet can be converted between paper and ground.
  bool HasUsableScale() const;
  // The ground point of a paper position in pixels at the sheet's DPI, `a` from the top edge and `b` from
  // the left edge. Only for sheets with a usable scale.
  TXYZ SheetToStreet(double a, double b) const;
  // The ground point of a paper position in millimetres from the bottom-left corner.
  TXYZ PaperToStreet(double xMm, double yMm) const;
  // "План ПК" + first-last picket of the frame along the reference axis, or "План " + the item's Id.
  std::string SheetName();

 private:
  std::array<std::unique_ptr<TStreetStructure>, 4> Stamps;
};

TPlanDefineItem* AsPlanDefine(TAbstractItem* item);

// A whole number padded with leading zeros to at least three digits, as sheet names show pickets.
std::string PadPicket(long long n);

}  // namespace ulitsa
