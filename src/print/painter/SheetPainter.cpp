/*
 * Backs the tiled outputs with QPainter surfaces and writes a sheet as a one-page vector PDF. A
 * tile surface owns its renderer and turns the drawn image into packed colour bytes on read-back.
 * The PDF path sets up the page, draws through DrawSheetOnDevice and moves a finished part file
 * onto the target name.
 */
#include "print/painter/SheetPainter.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstring>
#include <system_error>

#include "base/Error.h"
#include "items/PlanDefineItem.h"
#include "render/painter/PainterRenderer.h"

namespace ulitsa {

namespace {

class TPainterSheetSurface : public ISheetSurface {
 public:
  explicit TPainterSheetSurface(int side) : R(side, side) {}
  TdxRenderer& Renderer() override { return R; }
  TTileBitmap ReadBack() override {
    // Format_RGB32 gives one 32-bit QRgb per pixel, which the cast below relies on. The bitmap
    // takes three bytes, blue first: red 10, green 20, blue 30 is stored as 30, 20, 10.
    const QImage image = R.ReadBack().convertToFormat(QImage::Format_RGB32);
    TTileBitmap b(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      uint8_t* dst = b.Row(y);
      for (int x = 0; x < image.width(); ++x) {
        dst[x * 3] = static_cast<uint8_t>(qBlue(src[x]));
        dst[x * 3 + 1] = static_cast<uint8_t>(qGreen(src[x]));
        dst[x * 3 + 2] = static_cast<uint8_t>(qRed(src[x]));
      }
    }
    return b;
  }

 private:
  TPainterRenderer R;
};

}  // namespace

std::unique_ptr<ISheetSurface> MakePainterSheetSurface(int side) {
  return std::make_unique<TPainterSheetSurface>(side);
}

void DrawSheetOnDevice(TPlanDefineItem& sheet, QPaintDevice& device, bool withFrame) {
  const TSheetGeometry g = SheetGeometry(sheet);
  TPainterRenderer r(device);
  DrawSheetArea(sheet, g, r, withFrame);
}

bool WriteSheetPdf(TPlanDefineItem& sheet, const std::filesystem::path& path, bool withFrame,
                   const TSheetProgressFn& progress, int dpi) {
  const TSheetGeometry g = SheetGeometry(sheet);
  if (sheet.Points.Count() < 2) throw EUlitsaError("План не размещен на плане: нужны две точки.");
  // Asked before the part file exists, so a stop leaves nothing to remove.
  if (progress && !progress(TSheetProgress{0, 0, 0, 0, 0, 1})) return false;
  std::filesystem::path temp = path;
  temp += ".part";
  {
    // The inner scope matters: the writer's destructor finishes and closes the file before the
    // rename.
    QPdfWriter pdf(QString::fromStdString(temp.string()));
    pdf.setCreator("Ulitsa");
    pdf.setTitle(QString::fromStdString("Ulitsa. " + sheet.SheetName()));
    pdf.setResolution(dpi);
    const TSheetFormat& f = g.Format;
    const QPageSize size(QSizeF(f.FormatWidth, f.FormatHeight), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Margins go left, top, right, bottom: 210 x 297 mm with left 20 and the rest 5 leaves 185 x
    // 287 mm to draw on.
    const QPageLayout layout(size, QPageLayout::Portrait,
                             QMarginsF(f.IndentLeft, f.IndentTop, f.IndentRight, f.IndentBottom),
                             QPageLayout::Millimeter);
    if (!pdf.setPageLayout(layout)) throw EUlitsaError("Не удается задать формат страницы PDF");
    DrawSheetOnDevice(sheet, pdf, withFrame);
  }
  std::error_code ec;
  if (!std::filesystem::exists(temp, ec)) throw EUlitsaError("Не удается записать файл " + path.string());
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw EUlitsaError("Не удается записать файл " + path.string());
  }
  return true;
}

}  // namespace ulitsa
