#pragma once
// The sign report ("Отчет по дорожным знакам"): one row per plate of every sign with its three points.
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kZnakReportTitle[] = "Отчет по дорожным знакам";
inline constexpr char kZnakReportKey[] = "znak";
inline constexpr char kZnakReportHeader[] =
    "Ось#Сторона#Координата#Наименование#Площадь#ГоСТ#Сп.установки#Высота#Примечание#Статус";

// The support (point 0) is located on the sign's reference axis: its side (empty without an axis) and its
// chainage ("%3.1f", -1.0 without an axis), shared by every plate of the sign; then the plate's description,
// area ("%3.2f"), number, the sign's support kind, the plate's height ("%3.1f"), the sign's full comment
// and the plate's status. Items of other kinds and signs without three points are skipped.
TReportList ZnakReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

void RegisterZnakReports();

}  // namespace ulitsa
