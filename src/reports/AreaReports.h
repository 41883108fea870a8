#pragma once
// The report tables of area objects: one row per area with its axis, side, extent along the axis, length,
// end widths and area ("%5.1f", " -1.0" when not measured), and the kind's own columns.
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kAreaTableTitle[] = "Таблица площадных объектов";
inline constexpr char kTrotuarTableTitle[] = "Таблица тротуаров";
inline constexpr char kGazonTableTitle[] = "Таблица газонов";

// The area editor's table, for areas of any polygon kind (other items are skipped): "Тип покрытия" is the
// material of a roadway or sidewalk; "Примечание" their passport category, then "; " and the full comment
// when there is one. Twelve cells a row.
TReportList AreaTable(const std::vector<TAbstractItem*>& items);
// The roadway editor's table (same title and header): "Примечание" is the passport category, "; " when it
// is set, then the full comment. Items that are not roadways are skipped.
TReportList RoadWayTable(const std::vector<TAbstractItem*>& items);
// "Таблица тротуаров": material, and the passport category followed by "; " and the full comment when there
// is one.
TReportList TrotuarTable(const std::vector<TAbstractItem*>& items);
// "Таблица газонов": no material; "Примечание" is the full comment.
TReportList GazonTable(const std::vector<TAbstractItem*>& items);

// The kind reports of separating strips, roadway, sidewalks, lawns and shoulders ("razdpol", "roadway",
// "trotuar", "gazon", "oboch").
void RegisterAreaReports();

}  // namespace ulitsa
