#pragma once
// The report of marking lines ("Таблица линий разметки"): one row per visible marking line.
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kLnRazmetReportTitle[] = "Таблица линий разметки";
inline constexpr char kLnRazmetReportKey[] = "lnrazmet";
inline constexpr char kLnRazmetReportHeader[] = "Ось#Сторона#Начало#Конец#Длина#Тип линии#Примечание";

// Rows for the visible marking lines among `items` (items of other kinds are skipped): the axis columns,
// the drawn length ("%5.1f"), the type name and the full comment.
TReportList LnRazmetReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

// Registers the report under its key (the application and the command-line tool call it at start-up).
void RegisterMarkingReports();

}  // namespace ulitsa
