#pragma once
// The size of a plan sheet in pixels: the printable area at the sheet's resolution, its grid of square
// tiles and the frame. Every value is checked before any size is computed from it.
#include <cstdint>
#include <filesystem>
#include <string>

namespace ulitsa {

class TPlanDefineItem;

// The paper of a sheet: format and indents in millimetres, resolution, scale (paper / ground).
struct TSheetFormat {
  int32_t FormatWidth = 210, FormatHeight = 297;
  int32_t IndentLeft = 20, IndentRight = 10, IndentTop = 10, IndentBottom = 20;
  int32_t DPI = 300;
  double Scale = 0.002;
};
TSheetFormat SheetFormatOf(const TPlanDefineItem& sheet);

// What is wrong with the format, or an empty text when it can be printed: a resolution of 1..9600 DPI, a
// positive finite scale, a format of 1..2000 mm each way, indents of 0 and above that leave paper between
// them.
std::string SheetFormatProblem(const TSheetFormat& f);

struct TSheetGeometry {
  TSheetFormat Format;
  // The printable area in pixels: round(printable mm / 25.4 x DPI).
  int32_t WidthPx = 0, HeightPx = 0;
  // The whole paper and the indents in pixels, unrounded (mm / 25.4 x DPI).
  double PaperWidthPx = 0, PaperHeightPx = 0;
  double LeftPx = 0, RightPx = 0, TopPx = 0, BottomPx = 0;
  // Ground metres shown by one pixel.
  double GroundPerPixel = 0;

  int Columns(int tile) const { return (WidthPx - 1) / tile + 1; }
  int Rows(int tile) const { return (HeightPx - 1) / tile + 1; }
  int TileCount(int tile) const { return Columns(tile) * Rows(tile); }
  // The part of the tile at (row, column) that lies on the printable area.
  int TileWidth(int tile, int column) const;
  int TileHeight(int tile, int row) const;
};

// Raises EUlitsaError with the problem's text for a format that SheetFormatProblem refuses.
TSheetGeometry SheetGeometry(const TSheetFormat& f);
TSheetGeometry SheetGeometry(const TPlanDefineItem& sheet);

// Format files (".pd_format", "Формат|*.pd_format"): the sheet's tagged fields "PLDFSCAL" .. "PLDFLAND" and
// nothing else. Reading raises EUlitsaError naming the file for one that holds anything else.
inline constexpr const char* kSheetFormatFilter = "Формат|*.pd_format";
void WriteSheetFormatFile(const TPlanDefineItem& sheet, const std::filesystem::path& path);
void ReadSheetFormatFile(TPlanDefineItem& sheet, const std::filesystem::path& path);

}  // namespace ulitsa
