#pragma once
// Axes: the guide lines of linear referencing. Chainage is counted along an axis's drawn polyline and the
// axis splits the street into a left and a right side; every item is reported against its reference axis.
#include <cstdint>
#include <string>
#include <vector>

#include "items/KindDefinition.h"

namespace ulitsa {

class TAxisItem : public TLineItem {
  ULITSA_KIND(TAxisItem, TLineItem, TKind::Axis)

  // Picket marks and ticks drawn per axis are bounded; an axis longer than this many steps draws the first ones.
  static constexpr int kMaxMarks = 10000;

  // Batch 0: the axis line, vertex markers, pickets and ticks; batch 1: the label text triangles.
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;

  // The common record, then the axis's own blocks (SaveFields / LoadFields). Reading marks the contour changed.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // The axis's own blocks alone: the form in which its settings are snapshot and copied to other axes.
  // Every block is optional on reading; a missing one leaves its field as it was.
  void SaveFields(TWriteStream& s) const;
  void LoadFields(TReadStream& s);

  // ---- fields ----
  bool DrawMarks = false;    // "Пикетаж"
  bool DrawContour = false;  // the line is drawn with the ordinary drawing instead of the technical details
  bool ShortMarks = false;   // "Засечки": ticks every tenth of a step
  float MarkWidth = 50;      // half-length of a picket mark on each side, metres
  std::string TechFlags;     // "Технические признаки"
  uint32_t Color = 0;        // ARGB of the line and its marks

  float MarkStep() const { return Step; }
  // A step of zero or below (or not finite) is refused: false, and the step stays.
  bool SetMarkStep(double step);

  // The stored side names, or their defaults "нечет.", "чет." and "ось" when empty.
  std::string LeftName() const;
  std::string RightName() const;
  std::string CenterName() const;
  // Stores the text only when it differs from the current name, so a name cleared to empty reads as its
  // default again.
  void SetLeftName(const std::string& name);
  void SetRightName(const std::string& name);
  void SetCenterName(const std::string& name);
  const std::string& StoredLeftName() const { return LeftSide; }
  const std::string& StoredRightName() const { return RightSide; }
  const std::string& StoredCenterName() const { return CenterSide; }

  // TechFlags holds the flag, letter case ignored ("PasspSq": the axis measures area objects).
  bool HasTechFlag(const std::string& flag) const;

 private:
  float Step = 50;
  std::string LeftSide, RightSide, CenterSide;
};

// The axis's own item as an axis, or nullptr for an item of another kind (or nullptr).
TAxisItem* AsAxis(TAbstractItem* item);
// The axis's own fields written as its block sequence and read into every other axis among `to` (items of
// other kinds are skipped): the copy of settings to the other selected axes.
void CopyAxisFields(const TAxisItem& from, const std::vector<TAbstractItem*>& to);
// The street's main axis is this item.
bool IsMainAxis(const TAbstractItem& axis);
// Makes the axis (or none) the street's main axis; every item that has no link of its own is rebuilt.
void SetMainAxis(TStreetStructure& street, TAbstractItem* axis);

}  // namespace ulitsa
