#pragma once
// A plan sheet drawn tile by tile: each square tile of the printable area through one off-screen surface,
// and the outputs made of them (the packed print file, a bitmap file), with progress and a way to stop.
#include <filesystem>
#include <functional>
#include <memory>

#include "print/PackedSheet.h"
#include "print/SheetGeometry.h"
#include "render/Renderer.h"

namespace ulitsa {

class TPlanDefineItem;

// An off-screen surface of side x side pixels: a renderer and the read-back of what it drew.
class ISheetSurface {
 public:
  virtual ~ISheetSurface() = default;
  virtual TdxRenderer& Renderer() = 0;
  // The last frame as a side x side picture, top row first.
  virtual TTileBitmap ReadBack() = 0;
};
using TSheetSurfaceFactory = std::function<std::unique_ptr<ISheetSurface>(int side)>;

// Tiles of printing and bitmap files, and of packed files.
inline constexpr int kPrintTileSide = 1024;

// Where an output stands before each tile: the tile's column and row, the last ones, and the tiles done.
struct TSheetProgress {
  int Column = 0, Row = 0, LastColumn = 0, LastRow = 0;
  int Done = 0, Total = 0;
};
// Answers false to stop the output.
using TSheetProgressFn = std::function<bool(const TSheetProgress&)>;

// Hard edges between near-black and near-white neighbours, along every row and then every column of a
// square picture.
void CleanEdges(TTileBitmap& b);

// Draws the tile at (row, column) of the sheet's grid of `side` tiles into the surface (white ground, the
// sheet's printed kinds, the stamps, the frame when asked) and answers its picture after CleanEdges.
TTileBitmap RenderSheetTile(TPlanDefineItem& sheet, const TSheetGeometry& g, ISheetSurface& surface, int row,
                            int column, bool withFrame);

// The same drawing without reading back: for a renderer drawing onto any device (a PDF page, a printer),
// with the printable area filling the renderer's target.
void DrawSheetArea(TPlanDefineItem& sheet, const TSheetGeometry& g, TdxRenderer& r, bool withFrame);

// Writes the packed print file of the sheet. Answers false when stopped; then no file is left.
bool WritePackedSheet(TPlanDefineItem& sheet, const std::filesystem::path& path, bool withFrame,
                      const TSheetSurfaceFactory& surfaces, const TSheetProgressFn& progress = {});

// Writes the whole paper as a picture at the sheet's DPI (round(format mm / 25.4 x DPI) pixels each way),
// the printable area drawn in tiles and the margins white: a 24-bit ".bmp" or an RGB ".png", chosen by the
// extension. A BMP holds one tile in memory at a time, a PNG one row of tiles. Answers false when stopped;
// then no file is left.
enum class TSheetBitmapKind { Bmp, Png };
bool ExportSheetBitmap(TPlanDefineItem& sheet, const std::filesystem::path& path, TSheetBitmapKind kind, bool withFrame,
                       const TSheetSurfaceFactory& surfaces, const TSheetProgressFn& progress = {});

// The paper's size in pixels as the bitmap export makes it, and where the printable area starts on it.
struct TSheetPage {
  int Width = 0, Height = 0, AreaLeft = 0, AreaTop = 0;
};
TSheetPage SheetPage(const TSheetGeometry& g);

}  // namespace ulitsa
