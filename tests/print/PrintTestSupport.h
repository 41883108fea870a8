#pragma once
// Off-screen surfaces of the print tests that need no display: a recording renderer whose read-back is a
// picture computed from where each pixel lies on the ground, or a scripted picture per tile.
#include <cmath>
#include <functional>
#include <memory>

#include "print/SheetOutput.h"
#include "render/RecordingRenderer.h"

namespace ulitsa::testing {

class TFakeSheetSurface : public ISheetSurface {
 public:
  // paint(tile index, renderer, bitmap) fills the read-back of the tile-th frame.
  using TPaint = std::function<void(int, TdxRenderer&, TTileBitmap&)>;
  TFakeSheetSurface(int side, TPaint paint) : R(side, side), Paint(std::move(paint)) {}
  TdxRenderer& Renderer() override { return R; }
  TTileBitmap ReadBack() override {
    TTileBitmap b(R.Width(), R.Height());
    Paint(Frames++, R, b);
    return b;
  }
  TRecordingRenderer R;
  TPaint Paint;
  int Frames = 0;
};

// A checkerboard of 2 m squares on the ground, as the tile's matrices show it.
inline void GroundCheckers(int, TdxRenderer& r, TTileBitmap& b) {
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      const TXYZ p = r.ScreenToPlan(x, y);
      const bool dark = (static_cast<long>(std::floor(p.X / 2)) + static_cast<long>(std::floor(p.Y / 2))) & 1;
      uint8_t* px = b.Row(y) + x * 3;
      px[0] = dark ? 160 : 250, px[1] = dark ? 90 : 250, px[2] = dark ? 40 : 250;
    }
}

inline TSheetSurfaceFactory FakeSurfaces(TFakeSheetSurface::TPaint paint) {
  return [paint](int side) { return std::make_unique<TFakeSheetSurface>(side, paint); };
}

}  // namespace ulitsa::testing
