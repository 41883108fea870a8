// The picture of a street as a PNG file, drawn with the QPainter backend: no display is needed.
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "base/Error.h"
#include "cli/Commands.h"
#include "cli/render/PaintingApplication.h"
#include "model/StreetPicture.h"
#include "render/painter/PainterRenderer.h"
#include "render/painter/SvgRasterizer.h"
#include "video/VideoDrawer.h"

namespace ulitsa::cli {

std::unique_ptr<QGuiApplication> PaintingApplication() {
  // Painting text and images wants a GUI application; the offscreen platform needs no display.
  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("QT_LOGGING_RULES", "qt.qpa.*=false;*.warning=false", 0);
    static int argc = 1;
    static char name[] = "ulitsa-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  InstallQtPictureRasterizer();  // sign plates are drawn from their pictures
  return app;
}

void RenderOverlayPng(const std::string& run, int stream, int frame, TStreetStructure& street,
                      const std::string& path) {
  TVideoPlanDrawer2 drawer;
  if (auto error = drawer.OpenVideo(run, false)) throw EUlitsaError(*error);
  drawer.SelectStream(stream);
  drawer.SetFrame(frame);
  drawer.UpdateTime();
  TFVideoFile& file = *drawer.Current();
  const std::unique_ptr<QGuiApplication> app = PaintingApplication();
  TPainterRenderer r(file.Width(), file.Height());
  r.BeginDraw();
  drawer.Paint(r, &street);
  r.EndDraw();
  const QImage image = r.ReadBack();
  if (!image.save(QString::fromStdString(path), "PNG")) throw EUlitsaError("Не удается записать файл " + path);
}

void RenderStreetPng(TStreetStructure& street, const TPlanView& view, int width, int height, const std::string& path) {
  const std::unique_ptr<QGuiApplication> app = PaintingApplication();
  TPainterRenderer r(width, height);
  DrawStreetPicture(r, street, view);
  const QImage image = r.ReadBack();
  if (!image.save(QString::fromStdString(path), "PNG")) throw EUlitsaError("Не удается записать файл " + path);
}

}  // namespace ulitsa::cli
