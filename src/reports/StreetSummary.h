#pragma once
// The texts of the summary windows: a calculation area's results as its pages show them and save them,
// and the street summary of roadway and sidewalk areas by passport category.
#include <string>
#include <vector>

#include "items/CalcAreaItem.h"

namespace ulitsa {

class TStreetStructure;

inline constexpr char kCalcAreaViewTitle[] = "Сводка";
inline constexpr char kStreetInfoTitle[] = "Сводка по улице";

// The lines of the page "Общие": the six overlap areas and their total, the curb and tram track lengths,
// the numbers of manholes and grates.
std::vector<std::string> CalcAreaMemoLines(const TCalcAreaResults& r);
// "ГОСТ", "Кол-во, шт", "Длина, м", "Площадь, кв.м.", "Материал", "Описание".
const std::vector<std::string>& MarkingGridHeader();
// One row per marking sum (a count of -1 and a negative length give empty cells), then the four "Итого"
// rows of "Пластик белый", "Краска белая", "Пластик жёлтый" and "Краска желтая".
std::vector<std::vector<std::string>> MarkingGridRows(const TCalcAreaResults& r);
// "Площадь %5.1f кв. м." for each material total, in the order of PaintKindNames().
std::vector<std::string> MaterialBoxLines(const TCalcAreaResults& r);
// "%5.1f кв. м." of the area's own polygon.
std::string CalcAreaSizeText(double area);
// The saved marking page: one line per marking row, every cell followed by "#" (without the total rows).
std::vector<std::string> MarkingSaveLines(const TCalcAreaResults& r);

// "ГОСТ", "Описание", "Количество".
const std::vector<std::string>& SignGridHeader();
// The rows under the header: each plate number with its description from the sign data and its count, an
// empty row, then "итого" with each status and its count.
std::vector<std::vector<std::string>> SignGridRows(const TCalcAreaResults& r);
// The saved sign page: the header and every row, every cell followed by "#".
std::vector<std::string> SignSaveLines(const TCalcAreaResults& r);

// The memo of the street summary: roadway and sidewalk areas by passport category (in order of first
// appearance, "Не назначена" for none) with their totals, and the area of all lawns.
std::vector<std::string> StreetInfoLines(TStreetStructure& street);

// What `ulitsa-cli summary` writes: for every calculation area its memo, material box and marking page,
// then the street summary.
std::vector<std::string> StreetSummaryReport(TStreetStructure& street);

// Lines joined with CR LF after each, in Windows-1251: the bytes of a saved text.
std::vector<uint8_t> SavedTextBytes(const std::vector<std::string>& lines);

}  // namespace ulitsa
