#pragma once
// The reports of the design kinds and of survey cores.
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kDesignLineReportTitle[] = "Таблица оформительских линий";
inline constexpr char kDesignLineReportKey[] = "dsgnline";
inline constexpr char kDesignLineReportHeader[] = "Ось#Сторона#Начало#Конец#Длина#Тип линии#Примечание";
inline constexpr char kDesignBlockReportTitle[] = "Таблица: оформительские блоки";
inline constexpr char kDesignBlockReportKey[] = "dsnblock";
inline constexpr char kDesignBlockReportHeader[] = "Ось#Сторона#По оси#От оси#На чем#Наименование#Примечание";
inline constexpr char kDesignFigureReportTitle[] = "Таблица оформительских фигур";
inline constexpr char kDesignFigureReportKey[] = "dsgnfigr";
inline constexpr char kDesignFigureReportHeader[] = "Ось#Сторона#Начало#Конец#Площадь#Периметр#Примечание";
inline constexpr char kKernReportTitle[] = "Таблица кернов";
inline constexpr char kKernReportKey[] = "kern";
inline constexpr char kKernReportHeader[] =
    "Ось#Номер#Сторона#По оси#От борта#Материал1#Толщина1#Материал2#Толщина2#Материал3#Толщина3#Примечание";

// One row per visible design line: the extent cells, the drawn length ("%5.1f"), the type (the line style's
// name when one applies, else the own style's name) and the note.
TReportList DesignLineReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// One row per point of every design block (cores are not design blocks here): the point's side, chainage
// and offset on the reference axis, the area under the block's first point, the style name and the note.
TReportList DesignBlockReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// One row per visible design figure: the extent cells, the area and the perimeter ("%5.1f"), the note.
TReportList DesignFigureReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// One row per visible survey core: its number, its first point's side ("???" without an axis) and
// chainage, the distance from the curb axes, the three layers (thicknesses "%3.1f") and the note.
TReportList KernReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

void RegisterDesignReports();

}  // namespace ulitsa
