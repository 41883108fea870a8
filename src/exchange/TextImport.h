#pragma once
// Import of plans exported from a CAD system layer by layer into text files: polylines and arcs (".pll"),
// inserted blocks (".pnt") and texts (".txt"). A file is read whole first; a record cut short or a number
// that cannot be read is an error, and then nothing is created.
#include <string>
#include <string_view>
#include <vector>

#include "geom/VectorMath.h"
#include "render/Renderer.h"

namespace ulitsa {

class TStreetStructure;
class TAbstractItem;

// A number with "," or "." as the decimal separator; raises an error naming the line otherwise.
double ParseCadNumber(std::string_view text, int line);
// "X;Y;Z;": three numbers each followed by ";"; Z is read and set to 0.
TXYZ ParseCadPosition(std::string_view text, int line);

struct TCadPolyline {
  TXYZArray Points;
  bool Arc = false;  // sampled from an arc: the points are shared with an arc-coordinates item
};
struct TCadBlock {
  TXYZ Point;
  double Angle = 0;
};
struct TCadText {
  TXYZ Point;
  double Angle = 0;
  std::string Text;
};

// The points of an arc: from `start` to `end` (radians; an end not after the start runs through 2π, and the
// sweep is at most one turn), round(sweep / 30°) segments, at least 3.
TXYZArray SampleCadArc(const TXYZ& centre, double radius, double start, double end);

// The records of a ".pll" text: polylines of fewer than two points are left out.
std::vector<TCadPolyline> ParsePllText(std::string_view text);
std::vector<TCadBlock> ParsePntText(std::string_view text);
// Text records (".txt" files and text lines chosen in the import window).
std::vector<TCadText> ParseTextRecords(std::string_view text);

// Every import clears the selection and puts what it created there (an arc's second item aside); each is
// one undo step named `stepName`, and answers the items it created.
// Polylines into items of the line or area kind `tag`; an arc also makes an arc-coordinates item sharing
// its points.
std::vector<TAbstractItem*> ImportPolylines(TStreetStructure& street, const std::vector<TCadPolyline>& lines, int tag);
// Blocks into items of the point kind `tag`: point 0 at the insertion point, an oriented kind's point 1
// one metre away along the angle; a ruler is drawn green.
std::vector<TAbstractItem*> ImportBlocks(TStreetStructure& street, const std::vector<TCadBlock>& blocks, int tag);

// Text records into text labels: point 0 at the position, point 1 one metre away along the angle, and the
// record's text.
std::vector<TAbstractItem*> ImportTextLabels(TStreetStructure& street, const std::vector<TCadText>& texts);

inline constexpr char kTextImportStep[] = "Импорт из текстовых файлов";

// The fixed set of layer files the automatic import reads from a folder, in its order.
struct TAutoImportEntry {
  std::string File;  // the file name without the extension
  std::string Group;
  int Tag = 0;
  // Curbs: the drawn width and colour.
  float DrawWidth = 0;
  TColor Color = 0;
  bool HasLook = false;
  // Design lines: the line style name, or (when empty) the colour above; design blocks: the block name.
  std::string Style;
  // Text labels: the colour above, the outline flag and the size.
  bool Outline = false;
  int32_t TextSize = 0;
};
// The extension an entry's files have: ".pll" for lines, ".txt" for text labels, ".pnt" for the other
// point kinds.
std::string AutoImportExtension(const TAutoImportEntry& entry);
const std::vector<TAutoImportEntry>& AutoImportTable();

// The automatic import of a folder: each file of the table that exists, ".pll" files into lines followed
// by joining equal points and continuous pieces, ".pnt" files (and their "_1" to "_9" companions) into
// points, ".txt" files into text labels; the group and the entry's look set on every created item. One
// undo step. Answers the files it read, in order.
std::vector<std::string> AutoImportFolder(TStreetStructure& street, const std::string& folder);

}  // namespace ulitsa
