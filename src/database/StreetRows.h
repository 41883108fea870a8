#pragma once
// A street as the rows of the street database: the file's own blocks before and after the points (names,
// passport data, marking parameters; style libraries and drawing options) kept as their bytes, the shared
// points one row each, and every item one row with its record bytes beside what GIS programs read of it
// (geometry as text, group, comments, measures, the Ids of its contour's points). Joined again the rows give
// the bytes of the street file exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulitsa {

class TStreetStructure;

struct TPointRow {
  int32_t Id = 0;
  double X = 0, Y = 0, Z = 0;
};

struct TItemRow {
  int Tag = 0;
  int Ordinal = 0;  // place in its kind's list
  int32_t Id = 0;
  std::string Group, Comment, Comment2;
  double Area = 0, Length = 0;
  std::vector<int32_t> PointIds;
  std::vector<uint8_t> Record;
  // Well-known text in the street's own coordinates: POLYGON for closed kinds (the drawn outline), MULTIPOINT
  // for point kinds, LINESTRING for the others; empty when the contour is too short for one.
  std::string Geometry;
  // The kind's own fields as its report table gives them (the item's first row): a JSON object of field
  // name (KindAttributes) to cell, a number for a number field, "{}" for a kind without a report.
  std::string Attributes = "{}";
};

struct TStreetRows {
  std::string Name, Start, Finish;
  int32_t WorkTime = 0;
  std::vector<uint8_t> Head;      // the blocks before the points
  std::vector<uint8_t> Styles;    // the blocks between the points and the item lists
  std::vector<TPointRow> Points;  // in the file's order
  std::vector<TItemRow> Items;    // by kind, then list order
};

// A field of a kind's layer: a column of its report table.
struct TKindAttribute {
  // The caption, at most 63 bytes (PostgreSQL's longest name), distinct within the kind and from the
  // columns every kind's table has.
  std::string Name;
  // The report fills the column with numbers (blank or "-" where there is none): the layer shows it as a
  // number.
  bool Number = false;
};

// The fields of the kind's layer, in the report's column order; none for a kind without a report.
const std::vector<TKindAttribute>& KindAttributes(int tag);
// Every item's kind fields (TItemRow::Attributes), kinds in tag order, items in list order.
std::vector<std::string> KindFields(TStreetStructure& street);
// The columns every kind's table has ("street", "geom", ...).
bool IsCommonColumn(const std::string& name);
// A report cell as a number: blanks around a decimal number ("  3.0", "-12.5", "1e3"); nothing for any other
// text (empty, "5.19.1", "inf").
std::optional<double> ReportNumber(const std::string& cell);

// The street's rows. Raises EUlitsaError when the rows would not give the street's bytes back.
TStreetRows SplitStreet(TStreetStructure& street);
// The bytes of the street file the rows were split from.
std::vector<uint8_t> JoinStreet(const TStreetRows& rows);

}  // namespace ulitsa
