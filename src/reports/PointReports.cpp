/*
 * Turns lists of street items into report tables, one row per listed item, with the item attached
 * to its row. Manholes and grates share PointTable and the two defect kinds share DefectTable,
 * while the other reports build their rows themselves. Cells are matched to columns by position,
 * so their order must follow the "#"-separated header given to the report. RegisterPointReports
 * enters each builder in the registry with its title, key and kind tag.
 */
#include "reports/PointReports.h"

#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/Numbers.h"
#include "items/AxisReferencing.h"
#include "items/DefectItems.h"
#include "items/LabelItems.h"
#include "items/PointObjects.h"
#include "model/StreetStructure.h"
#include "reports/ReportColumns.h"

namespace ulitsa {

namespace {

// Picks the items of one kind, keeping their order. The tag comparison is what makes the
// static_cast valid, so it must come first; null entries are dropped. The result only borrows the
// items.
template <class T>
std::vector<T*> OfKind(const std::vector<TAbstractItem*>& items, bool visibleOnly) {
  std::vector<T*> out;
  for (TAbstractItem* it : items)
    if (it && it->KindTag() == T::kTag && (!visibleOnly || it->Active)) out.push_back(static_cast<T*>(it));
  return out;
}

// The chainage of point i on the item's reference axis; 0 without an axis.
double PointChainage(TAbstractItem& item, int i) {
  TAbstractItem* axis = item.ReferenceAxis();
  // Only the upper bound is checked, so i must not be negative. A point that cannot be located
  // also yields 0, the same value as the start of the axis.
  if (!axis || i >= item.Points.Count()) return 0;
  const auto at = LocateOnLine(*axis, item.Points.GetPoint(i));
  return at ? at->Chainage : 0.0;
}

// The chainages of points i and j, smaller first, and whether they were exchanged.
struct TSpan {
  double Start = 0, End = 0;
  bool Swapped = false;
};
// Chainages 120 and 80 come back as Start 80, End 120, Swapped true; equal ones are not swapped.
// Callers need the flag to restate a direction that was measured in point order.
TSpan PointSpan(TAbstractItem& item, int i, int j) {
  TSpan s{PointChainage(item, i), PointChainage(item, j), false};
  if (s.Start > s.End) {
    std::swap(s.Start, s.End);
    s.Swapped = true;
  }
  return s;
}

template <class T>
TReportList PointTable(TStreetStructure& street, const std::vector<TAbstractItem*>& items, const char* type) {
  TReportList report(kKolodReportHeader);
  // Built once before the loop, so all rows share one index of the street's areas.
  const TAreaIndex areas(street);
  for (T* it : OfKind<T>(items, true)) {
    const TPointColumns pc = PointColumns(*it, 0, kUnknownSide);
    // An item without points has no position to test, so its host stays null and the cell is
    // empty.
    const TAbstractItem* host = it->Points.Empty() ? nullptr : areas.HostArea(it->Points.GetPoint(0));
    std::string owner;
    // The branch is discarded at compile time for other kinds; a plain if would require an Owner
    // member in every T.
    if constexpr (std::is_same_v<T, TKolodItem>) owner = it->Owner;
    report.AddRow({AxisCell(*it), pc.Side, pc.ChainageText(), DistanceFromCurbCell(street, *it),
                   host ? host->KindName() : std::string(), type, owner, NoteCell(*it)},
                  it);
  }
  return report;
}

// Unlike the point tables, this does not check Active, so hidden defects are listed too. The tag
// must be one of the two defect kinds, because anything other than the linear one is cast to
// TSqDefectItem.
TReportList DefectTable(const std::vector<TAbstractItem*>& items, int tag) {
  TReportList report(kDefectReportHeader);
  for (TAbstractItem* it : items) {
    if (!it || it->KindTag() != tag) continue;
    const TAxisColumns ax = AxisColumns(*it);
    const bool linear = tag == TLnDefectItem::kTag;
    // The measure that does not apply shows "-", which keeps both kinds under one header.
    const std::string length = linear ? FormatFixedWidth(it->Points.Length(), 5, 1) : "-";
    const std::string area = linear ? "-" : FormatFixedWidth(static_cast<TSqDefectItem*>(it)->Area(), 5, 1);
    report.AddRow({ax.StartText(), ax.EndText(), length, area, it->Comment()}, it);
  }
  return report;
}

}  // namespace

TReportList KolodReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items) {
  return PointTable<TKolodItem>(street, items, "С");
}

TReportList ReshetReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items) {
  return PointTable<TReshetItem>(street, items, "Р");
}

TReportList StopReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kStopReportHeader);
  for (TStopItem* it : OfKind<TStopItem>(items, true)) {
    // The cast makes the multiplication run in double whatever type the lengths have. The product
    // appears only at the end of the note cell.
    const double pavilion = static_cast<double>(it->PavLength()) * it->PavWidth();
    const TStopItem::TRoadwayDistance roadway = it->DistanceFromRoadway();  // searched once for both cells
    report.AddRow(
        {AxisCell(*it), it->StopSide(), FormatFixedWidth(it->StopStart(), 5, 1),
         FormatFixedWidth(it->StopFinish(), 5, 1), it->StopName(), "1", FormatFixedWidth(roadway.Distance, 2, 1),
         it->Routes(), FormatFixedWidth(it->PlatformArea(), 2, 1), FormatFixedWidth(it->BayArea(roadway), 5, 1),
         it->FullComment() + ";" + "Sп " + FormatFixedWidth(pavilion, 3, 1)},
        it);
  }
  return report;
}

TReportList TextLabelReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kTextLabelReportHeader);
  for (TTextLabelItem* it : OfKind<TTextLabelItem>(items, true)) {
    const TPointColumns pc = PointColumns(*it, 0);
    report.AddRow({AxisCell(*it), pc.Side, pc.ChainageText(), pc.OffsetText(), it->Text, NoteCell(*it)}, it);
  }
  return report;
}

TReportList LnDefectReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  return DefectTable(items, TLnDefectItem::kTag);
}

TReportList SqDefectReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  return DefectTable(items, TSqDefectItem::kTag);
}

TReportList RadiusReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kRadiusReportHeader);
  for (TRadiusMeasureItem* it : OfKind<TRadiusMeasureItem>(items, false)) {
    // Points 0, 1 and 2 are all read below, so shorter measures give no row. Hidden measures are
    // included, since OfKind is called with false.
    if (it->Points.Count() <= 2) continue;
    const TSpan span = PointSpan(*it, 0, 2);
    // The turn is judged in the order the points were drawn. If that order runs against the axis,
    // the turn reads the other way: a left turn drawn from chainage 120 to 80 is listed as 80 to
    // 120 and "Правый".
    const bool left = IsLeftTurn(it->Points.GetPoint(0), it->Points.GetPoint(1), it->Points.GetPoint(2));
    report.AddRow({AxisCell(*it), FormatFixedWidth(span.Start, 5, 0), FormatFixedWidth(span.End, 5, 0),
                   FormatFixedWidth(it->Radius(), 3, 0), left != span.Swapped ? "Левый" : "Правый", it->Comment()},
                  it);
  }
  return report;
}

TReportList SlopeReport(TStreetStructure&, const std::vector<TAbstractItem*>& items) {
  TReportList report(kSlopeReportHeader);
  for (TSlopeMeasureItem* it : OfKind<TSlopeMeasureItem>(items, false)) {
    if (it->Points.Count() <= 1) continue;
    const TSpan span = PointSpan(*it, 0, 1);
    std::vector<std::string> cells{AxisCell(*it), FormatFixedWidth(span.Start, 5, 0), FormatFixedWidth(span.End, 5, 0)};
    if (it->Points.Count() == 2) {
      // The sign of the slope moves into the word, so the number is absolute. A slope of 25 drawn
      // against the axis has its sense reversed and reads "Спуск".
      const bool up = (it->Slope() > 0) != span.Swapped;
      cells.insert(cells.end(), {FormatFixedWidth(std::fabs(it->Slope()), 3, 0), "-", up ? "Подъем" : "Спуск"});
    } else if (it->Points.Count() == 3) {
      // Bending up or down looks the same from both ends, so Swapped plays no part here. The "-"
      // fills the slope column and keeps the radius in its own.
      const double r = it->VerticalRadius();
      cells.insert(cells.end(), {"-", FormatFixedWidth(std::fabs(r), 5, 0), r > 0 ? "Выпуклый" : "Вогнутый"});
    }
    // The note is the last column, so it must follow the three cells inserted above.
    cells.push_back(it->Comment());
    report.AddRow(cells, it);
  }
  return report;
}

// The registry takes plain function pointers, so the builders share one signature, and those that
// do not need the street leave that parameter unnamed.
void RegisterPointReports() {
  RegisterKindReport({kKolodReportTitle, kKolodReportKey, TKolodItem::kTag, &KolodReport});
  RegisterKindReport({kReshetReportTitle, kReshetReportKey, TReshetItem::kTag, &ReshetReport});
  RegisterKindReport({kStopReportTitle, kStopReportKey, TStopItem::kTag, &StopReport});
  RegisterKindReport({kTextLabelReportTitle, kTextLabelReportKey, TTextLabelItem::kTag, &TextLabelReport});
  RegisterKindReport({kLnDefectReportTitle, kLnDefectReportKey, TLnDefectItem::kTag, &LnDefectReport});
  RegisterKindReport({kSqDefectReportTitle, kSqDefectReportKey, TSqDefectItem::kTag, &SqDefectReport});
  RegisterKindReport({kRadiusReportTitle, kRadiusReportKey, TRadiusMeasureItem::kTag, &RadiusReport});
  RegisterKindReport({kSlopeReportTitle, kSlopeReportKey, TSlopeMeasureItem::kTag, &SlopeReport});
}

}  // namespace ulitsa
