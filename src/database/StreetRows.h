#pragma once
// A street as the rows of the street database: the file's own blocks before and after the points (names,
// passport data, marking parameters; style libraries and drawing options) kept as their bytes, the shared
// points one row each, and every item one row with its record bytes beside what GIS programs read of it
// (geometry as text, group, comments, measures, the Ids of its contour's points). Joined again the rows give
// the bytes of the street file exactly.
#include <cstdint>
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
  // The kind's own fields as its report table gives them: a JSON object of caption to cell text
  // (KindAttributeNames), "{}" for a kind without a report.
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

// The captions of the kind's report table, the names its fields take in the database (each at most 63 bytes,
// PostgreSQL's longest name, and distinct); none for a kind without a report.
std::vector<std::string> KindAttributeNames(int tag);

// The street's rows. Raises EUlitsaError when the rows would not give the street's bytes back.
TStreetRows SplitStreet(TStreetStructure& street);
// The bytes of the street file the rows were split from.
std::vector<uint8_t> JoinStreet(const TStreetRows& rows);

}  // namespace ulitsa
