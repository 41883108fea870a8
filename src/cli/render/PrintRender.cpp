// The print command's drawing: tiles and PDF pages through the QPainter backend, without a display.
#include <QGuiApplication>

#include <memory>

#include "cli/Commands.h"
#include "cli/render/PaintingApplication.h"
#include "print/painter/SheetPainter.h"

namespace ulitsa::cli {

namespace {
// The application lives while any surface made by the factory does.
struct TAppSurface : ISheetSurface {
  std::shared_ptr<QGuiApplication> App;
  std::unique_ptr<ISheetSurface> Surface;
  TdxRenderer& Renderer() override { return Surface->Renderer(); }
  TTileBitmap ReadBack() override { return Surface->ReadBack(); }
};
}  // namespace

TSheetSurfaceFactory PainterSheetSurfaces() {
  std::shared_ptr<QGuiApplication> app = PaintingApplication();
  return [app](int side) {
    auto s = std::make_unique<TAppSurface>();
    s->App = app;
    s->Surface = MakePainterSheetSurface(side);
    return s;
  };
}

void WriteSheetPdfFile(TPlanDefineItem& sheet, const std::filesystem::path& path, const TSheetProgressFn& progress) {
  const std::unique_ptr<QGuiApplication> app = PaintingApplication();
  WriteSheetPdf(sheet, path, true, progress);
}

}  // namespace ulitsa::cli
