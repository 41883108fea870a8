// Pictures through QSvgRenderer into an ARGB image, handed back as RGBA.
#include "render/painter/SvgRasterizer.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace ulitsa {

TRgbaImage TQtSvgRasterizer::RasterizeSvg(const std::string& svg, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return {};
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&p, QRectF(0, 0, width, height));
  }
  // Unpremultiplied so that the texture's alpha blends the colours as they are.
  image = image.convertToFormat(QImage::Format_RGBA8888);
  TRgbaImage out(width, height);
  for (int y = 0; y < height; ++y) std::copy_n(image.constScanLine(y), static_cast<size_t>(width) * 4, out.Pixel(0, y));
  return out;
}

void InstallQtPictureRasterizer() {
  static TQtSvgRasterizer rasterizer;
  if (!PictureRasterizer()) SetPictureRasterizer(&rasterizer);
}

}  // namespace ulitsa
