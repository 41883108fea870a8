#pragma once
// The columns that the kind reports share: "Ось", the extent columns "Сторона", "Начало", "Конец" of line
// and area objects, the point columns "Сторона", "По оси", "От оси" of point objects, "От борта", "На чем"
// and "Примечание". A value that could not be measured (no reference axis, no curb axis) is an empty cell.
#include <optional>
#include <string>
#include <vector>

#include "items/AxisReferencing.h"

namespace ulitsa {

class TAbstractItem;
class THostAreaIndex;
class TStreetStructure;

// A number with "%W.Df" ("." as the decimal separator, blank padded to at least `width` characters).
std::string NumberCell(double v, int width, int decimals);
// The same, or an empty cell for no value.
std::string NumberCell(const std::optional<double>& v, int width, int decimals);

// "Ось": the name (first note) of the item's reference axis, "nil" without one.
std::string AxisCell(const TAbstractItem& item);

// The extent cells "Сторона", "Начало", "Конец" of AxisColumns (chainages "%5.1f").
std::vector<std::string> ExtentCells(const TAxisColumns& columns);

// Point columns of one point of an item located on the item's reference axis.
struct TPointColumns {
  // The axis's left name when the offset is > 0, else its right name (a point on the axis is on the
  // right); without an axis the text the report gives for that case.
  std::string Side;
  std::optional<double> Chainage;  // "По оси"; none without an axis (or without a drawn one)
  std::optional<double> Offset;    // "От оси": the absolute offset; none without an axis
  std::string ChainageText() const { return NumberCell(Chainage, 5, 1); }
  std::string OffsetText() const { return NumberCell(Offset, 5, 1); }
};
// What "Сторона" shows without an axis: manholes, grates and survey cores "???", the others nothing.
inline constexpr char kUnknownSide[] = "???";
TPointColumns PointColumns(TAbstractItem& item, int pointIndex, const std::string& sideWithoutAxis = {});

// "От борта": the smallest absolute offset of the item's first point from the axes that trace curb lines
// (technical flag "KolodRef"), counting an axis only when the point lies alongside it (its parameter is
// greater than 0 and within the axis's drawn polyline). None when no axis counts or the item has no point.
inline constexpr char kCurbAxisFlag[] = "KolodRef";
std::optional<double> DistanceFromCurbAxes(TStreetStructure& street, TAbstractItem& item);
inline std::string DistanceFromCurbCell(TStreetStructure& street, TAbstractItem& item) {
  return NumberCell(DistanceFromCurbAxes(street, item), 5, 1);
}

// "На чем": the kind name of the first area (kinds in tag order, items in list order) that contains the
// item's first point; empty when none does.
std::string HostAreaCell(TAbstractItem& item);
// The same through an index of the street's areas, for a report of many items.
std::string HostAreaCell(const THostAreaIndex& hosts, const TAbstractItem& item);

// "Примечание": the first note, then "<<" second note ">>" when the second note is set.
std::string NoteCell(const TAbstractItem& item);

}  // namespace ulitsa
