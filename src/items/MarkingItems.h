#pragma once
// Road markings: lines, symbols, islands, stop markings, zebras and label places.
//
// A marking line is a band along its drawn polyline, drawn as its type in the street's table of
// line-marking types says (MarkingParams.h): the type's picture repeated along the line, between the
// type's two edge offsets. A line whose type is not in the table is a red band 0.3 m wide. A label place is
// a guide line along which the type names of the marking lines it crosses are written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "items/KindDefinition.h"
#include "items/MarkingSymbols.h"
#include "render/Renderer.h"

namespace ulitsa {

struct TLnParam;

// The band of a marking line: edge offsets (positive to the left of the direction of travel; V runs from
// 0 at Left to 1 at Right) and the length of one repetition of the picture along the line.
struct TMarkingBand {
  double Left = 0, Right = 0, Period = 0;
};
// The band of a line of an unknown type: from +0.15 to -0.15, picture length 4 m.
inline constexpr TMarkingBand kUnknownMarkingBand{0.15, -0.15, 4.0};
// The band of a line of the entry's type, `length` metres long. Without FullPeriods the period is stretched
// to a whole number of repetitions: n = Round(length / Period), at least 1, period = length / n; with it the
// period stays. Mirroring changes the sign of both offsets. A period that is zero, negative or not finite
// gives one repetition over the whole line; an offset that is not finite is the unknown band's.
TMarkingBand MarkingBand(const TLnParam& entry, bool mirror, double length);

class TLineRazmetItem : public TLineItem {
  ULITSA_KIND(TLineRazmetItem, TLineItem, TKind::LineRazmet)
  ~TLineRazmetItem() override;

  static constexpr TColor kUnknownColor = MakeColor(200, 0, 0, 255);

  // One triangle batch per entry of the street's table, in table order, textured with the entry's picture
  // (wrapped along the band, clamped across); then one plain batch in kUnknownColor for unknown types; then
  // one that draws nothing and keeps the table the others were made from.
  static void CreateKindCollections(TStreetStructure& street);

  // "ГОСТ": the type name; kept and written back even when the table has no such type.
  const std::string& GostName() const { return Gost; }
  // Stores the name and finds its entry in the street's table.
  void SetGostName(const std::string& name);
  // "Зеркальное отражение": the band lies on the other side of the line.
  bool Mirror = false;
  // The index of the entry of the street's table whose Name is GostName; -1 when there is none. Checked
  // against the table (which may have been replaced since) and looked up again when it no longer fits.
  int ParamIndex();
  // The entry of the line's type; nullptr for an unknown type.
  const TLnParam* Param();

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void AfterStreetLoaded() override;
  void RebuildPrimitives() override;
  // The kind's batches are made anew when the street's table is no longer theirs (SyncMarkingBatches);
  // the label places this line crosses, or crossed when they last wrote their labels, are rebuilt.
  void ContourChanged() override;

 private:
  void TouchLabelPlaces(bool alongPolyline);
  std::string Gost;
  int Index = -1;
};

// The kind's batches were made from the street's table as it is now.
bool MarkingBatchesFitTable(TStreetStructure& street);
// When they were not (the table was replaced behind them: undo, a direct setter), the batches are made anew:
// what the lines drew goes, every line finds its type again by name and is redrawn. Nothing while a line
// is being rebuilt (its rebuild draws it red; the next change makes the batches anew).
void SyncMarkingBatches(TStreetStructure& street);

// Marking measures over a length of a line (the part of the line inside an area): nullopt for an unknown
// type. MarkingLength is the length, cut to whole periods when the type has FullPeriods (a period that is
// not positive cuts nothing); MarkingArea is |Disp1 - Disp2| x MarkingLength x SqCoeff.
std::optional<double> MarkingLength(TLineRazmetItem& line, double length);
std::optional<double> MarkingArea(TLineRazmetItem& line, double length);

// The text a label place writes for a type name: "1.2.1" is written "1.2"; "1.4" and "1.10" are followed by
// "(желтая)".
std::string MarkingLabelText(const std::string& gostName);
// The label's sideways shift for the code c = Mirror + 2 x side + 4 x flip, with lo and hi the smaller and
// the larger edge offset of the line's type.
double MarkingLabelShift(int code, double lo, double hi);
// The height of label texts: "ZnakScale" (a percentage) x 0.09 / 100, or 0.09 when that is not positive.
double MarkingLabelScale(const TStreetStructure& street);

class TRazmetLabelPlaceItem : public TLineItem {
  ULITSA_KIND(TRazmetLabelPlaceItem, TLineItem, TKind::RazmetLabelPlace)

  static constexpr TColor kLineColor = MakeColor(150, 150, 1, 255);
  // A line batch (the guide line, a technical detail) and a triangle batch (the label texts in the shared
  // label font).
  static void CreateKindCollections(TStreetStructure& street);
  // The guide line, and the type name of every visible marking line that a segment of the guide line crosses,
  // written along the marking line beside its band (read along the reference axis when there is one).
  void RebuildPrimitives() override;
  // The marking lines (by Id) whose labels the last rebuild wrote.
  const std::vector<int32_t>& LabelledLines() const { return Labelled; }

 private:
  std::vector<int32_t> Labelled;
};

}  // namespace ulitsa
