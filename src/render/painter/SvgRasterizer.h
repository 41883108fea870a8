#pragma once
// Pictures drawn into pixels with Qt SVG: the rasteriser the program and its tools register at start-up.
#include "render/PictureTextures.h"

namespace ulitsa {

class TQtSvgRasterizer final : public IPictureRasterizer {
 public:
  TRgbaImage RasterizeSvg(const std::string& svg, int width, int height) override;
};

// Registers one process-wide TQtSvgRasterizer (once; later calls do nothing).
void InstallQtPictureRasterizer();

}  // namespace ulitsa
