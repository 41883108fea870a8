#pragma once
// Reports of the point objects, labels, defects and measures: manholes, grates, bus stops, text labels,
// linear and area defects, radius and slope measures. Each takes the items of its kind among `items`
// (others are passed over), in their order.
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

inline constexpr char kKolodReportTitle[] = "Таблица колодцев";
inline constexpr char kKolodReportKey[] = "kolod";
inline constexpr char kReshetReportTitle[] = "Таблица решеток";
inline constexpr char kReshetReportKey[] = "reshet";
inline constexpr char kKolodReportHeader[] = "Ось#Сторона#По оси#От борта#На чем#Тип#Принадлежность#Примечание";

inline constexpr char kStopReportTitle[] = "Таблица остановок";
inline constexpr char kStopReportKey[] = "stop";
inline constexpr char kStopReportHeader[] =
    "Ось#Сторона#Начало#Конец#Название#Кол-во павильонов#Расстояние от ПЧ#Маршруты#Площадь пос.пл.#Площадь "
    "кармана#Примечание";

inline constexpr char kTextLabelReportTitle[] = "Таблица надписей";
inline constexpr char kTextLabelReportKey[] = "txtlabel";
inline constexpr char kTextLabelReportHeader[] = "Ось#Сторона#По оси#От оси#Текст#Примечание";

inline constexpr char kLnDefectReportTitle[] = "Таблица линейных дефектов";
inline constexpr char kLnDefectReportKey[] = "lndefect";
inline constexpr char kSqDefectReportTitle[] = "Таблица площадных дефектов";
inline constexpr char kSqDefectReportKey[] = "sqdefect";
inline constexpr char kDefectReportHeader[] = "Начало#Конец#Длина#Площадь#Примечание";

inline constexpr char kRadiusReportTitle[] = "Таблица кривых в плане";
inline constexpr char kRadiusReportKey[] = "radius";
inline constexpr char kRadiusReportHeader[] = "Ось#Начало#Конец#Радиус#Направление#Примечание";

inline constexpr char kSlopeReportTitle[] = "Таблица уклонов";
inline constexpr char kSlopeReportKey[] = "slope";
inline constexpr char kSlopeReportHeader[] = "Ось#Начало#Конец#Уклон#Радиус#Направление#Примечание";

// Visible manholes (grates): the point columns of the first point ("???" without an axis), "От борта",
// "На чем", the type "С" ("Р"), the owner (empty for grates) and the full comment.
TReportList KolodReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
TReportList ReshetReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// Visible stops: side, extent on the axis, name, "1", distance from the roadway, routes, platform and bay
// areas, and the full comment followed by ";Sп" and the pavilion area.
TReportList StopReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// Visible labels: the point columns of point 0, the text and the full comment.
TReportList TextLabelReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// Defects: the smallest and largest chainage of the vertices, the length (linear) or the area, the first
// note.
TReportList LnDefectReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
TReportList SqDefectReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// Radius measures of three points: the chainages of points 0 and 2 in ascending order, the radius and the
// turn ("Левый" / "Правый" read along the axis), the first note.
TReportList RadiusReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);
// Slope measures of two or three points: the chainages of points 0 and 1 in ascending order, then the
// slope and its sense (two points) or the vertical radius and its sense (three), the first note.
TReportList SlopeReport(TStreetStructure& street, const std::vector<TAbstractItem*>& items);

void RegisterPointReports();

}  // namespace ulitsa
