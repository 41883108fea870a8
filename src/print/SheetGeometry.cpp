/*
 * Takes a sheet's paper settings, refuses those that cannot be printed and derives from the rest
 * the pixel sizes that the tile grid and the outputs work with. The check runs inside the
 * conversion, so a geometry made here has at least one pixel each way and never divides by a zero
 * resolution or scale. The format files hold the sheet's fields, and a failed read puts the old
 * ones back.
 */
#include "print/SheetGeometry.h"

#include <algorithm>
#include <cmath>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "items/PlanDefineItem.h"

namespace ulitsa {

namespace {
constexpr int32_t kMaxDpi = 9600;
constexpr int32_t kMaxFormat = 2000;
}  // namespace

TSheetFormat SheetFormatOf(const TPlanDefineItem& sheet) {
  return TSheetFormat{sheet.FormatWidth, sheet.FormatHeight, sheet.IndentLeft, sheet.IndentRight,
                      sheet.IndentTop,   sheet.IndentBottom, sheet.DPI,        sheet.Scale};
}

std::string SheetFormatProblem(const TSheetFormat& f) {
  if (f.DPI < 1 || f.DPI > kMaxDpi) return "Разрешение плана должно быть от 1 до 9600 DPI.";
  if (!std::isfinite(f.Scale) || f.Scale <= 0 || f.Scale > 1e6) return "Масштаб плана должен быть больше нуля.";
  if (f.FormatWidth < 1 || f.FormatWidth > kMaxFormat || f.FormatHeight < 1 || f.FormatHeight > kMaxFormat)
    return "Размеры листа должны быть от 1 до 2000 мм.";
  if (f.IndentLeft < 0 || f.IndentRight < 0 || f.IndentTop < 0 || f.IndentBottom < 0)
    return "Отступы не могут быть отрицательными.";
  // The sums are widened to 64 bits because the indents have no upper limit of their own here.
  // Equality is refused too: 200 + 10 on 210 mm leaves no paper.
  if (int64_t{f.IndentLeft} + f.IndentRight >= f.FormatWidth || int64_t{f.IndentTop} + f.IndentBottom >= f.FormatHeight)
    return "Отступы шире листа.";
  return {};
}

// The last column gets the rest: of 2126 pixels in tiles of 1000, column 2 holds 126.
int TSheetGeometry::TileWidth(int tile, int column) const { return std::min(tile, WidthPx - column * tile); }
int TSheetGeometry::TileHeight(int tile, int row) const { return std::min(tile, HeightPx - row * tile); }

TSheetGeometry SheetGeometry(const TSheetFormat& f) {
  if (const std::string problem = SheetFormatProblem(f); !problem.empty()) throw EUlitsaError(problem);
  TSheetGeometry g;
  g.Format = f;
  const double perMm = f.DPI / kMmPerInch;
  g.WidthPx = static_cast<int32_t>(std::nearbyint((f.FormatWidth - f.IndentLeft - f.IndentRight) * perMm));
  g.HeightPx = static_cast<int32_t>(std::nearbyint((f.FormatHeight - f.IndentTop - f.IndentBottom) * perMm));
  // A printable strip narrower than half a pixel still prints one.
  g.WidthPx = std::max(g.WidthPx, 1);
  g.HeightPx = std::max(g.HeightPx, 1);
  g.PaperWidthPx = f.FormatWidth * perMm;
  g.PaperHeightPx = f.FormatHeight * perMm;
  g.LeftPx = f.IndentLeft * perMm;
  g.RightPx = f.IndentRight * perMm;
  g.TopPx = f.IndentTop * perMm;
  g.BottomPx = f.IndentBottom * perMm;
  // At 300 DPI and 1:500 (0.002) this is 0.0423 m.
  g.GroundPerPixel = 0.0254 / f.DPI / f.Scale;
  return g;
}

TSheetGeometry SheetGeometry(const TPlanDefineItem& sheet) { return SheetGeometry(SheetFormatOf(sheet)); }

void WriteSheetFormatFile(const TPlanDefineItem& sheet, const std::filesystem::path& path) {
  TWriteStream s;
  sheet.WriteFields(s);
  WriteFileAtomic(path, s.Bytes());
}

void ReadSheetFormatFile(TPlanDefineItem& sheet, const std::filesystem::path& path) {
  TReadStream s = TReadStream::FromFile(path);
  // A bad file leaves the sheet as it was.
  TWriteStream before;
  sheet.WriteFields(before);
  try {
    sheet.ReadFields(s);
    // Checked inside the try block, so leftover bytes also bring the old fields back.
    if (!s.AtEnd()) s.Fail("the format file holds more than the sheet's fields");
  } catch (...) {
    TReadStream back(before.Bytes().data(), before.Bytes().size());
    sheet.ReadFields(back);
    throw;
  }
}

}  // namespace ulitsa
