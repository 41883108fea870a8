// Writes frame blocks made by the encoder as seeds for the frame decoder's fuzz target, in its input form
// (byte 0: size and sharpness, byte 1: quality, then the block): MakeFrameSeeds DIR.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "video/FrameEncoder.h"

using namespace ulitsa;

namespace {

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Flat, smooth, sharp-edged and noisy pictures: every kind of coefficient run the encoder writes.
TFrameImage Picture(int w, int h, int pattern) {
  TFrameImage img(w, h);
  uint32_t noise = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      uint32_t& p = img.Pixels[static_cast<size_t>(y) * w + x];
      switch (pattern) {
        case 0: p = Rgb(128, 128, 128); break;
        case 1: p = Rgb(x * 255 / w, y * 255 / h, 255 - x * 255 / w); break;
        case 2: p = ((x / 4 + y / 4) & 1) ? Rgb(250, 250, 250) : Rgb(5, 5, 5); break;
        default:
          p = Rgb(static_cast<int>(noise >> 24), static_cast<int>(noise >> 16 & 255),
                  static_cast<int>(noise >> 8 & 255));
      }
    }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int n = 0;
  for (int size = 0; size < 16; size += 5)  // 16x16, 32x32, 48x48, 64x64 and the others in between
    for (int quality : {0, 2, 8})
      for (int pattern = 0; pattern < 4; ++pattern) {
        const int w = 16 * (1 + (size & 3)), h = 16 * (1 + (size >> 2 & 3));
        const int sharpness = (pattern + quality) & 15;
        const TBrelPegEncoder encoder(w, h, quality);
        std::vector<uint8_t> input{static_cast<uint8_t>(size | sharpness << 4), static_cast<uint8_t>(quality)};
        const std::vector<uint8_t> block = encoder.PackImage(Picture(w, h, pattern));
        input.insert(input.end(), block.begin(), block.end());
        std::ofstream(dir / ("frame-" + std::to_string(++n) + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      }
  return 0;
}
