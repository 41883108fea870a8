#pragma once
// Reports of the open-contour kinds: the curb table.
#include <string>
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kBortReportTitle[] = "Таблица борта";
inline constexpr char kBortReportKey[] = "bort";
inline constexpr char kBortReportHeader[] = "Ось#Сторона#Начало#Конец#Длина#Тип#Марка#Площадь в плане#Примечание";

// One row per visible curb among `items` (other kinds and hidden curbs are passed over), in their order:
// the extent columns, the drawn length, type, mark, the area in plan (physical width × length), and the
// note: the first note, ";" when it is set, the kinds of the roadways, sidewalks and lawns along the first
// segment (those noted "Вне границ" left out) joined by "/", then "<<" second note ">>" when it is set.
TReportList BortReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

// Registers the curb table among the kind reports (start-up).
void RegisterLinearReports();

}  // namespace ulitsa
