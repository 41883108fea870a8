#pragma once
// A 32-bit picture as the frame decoder produces it: rows top to bottom, each pixel 0xAARRGGBB (in memory
// the bytes B, G, R, A). Decoded frames are opaque (A = 255).
#include <cstdint>
#include <vector>

namespace ulitsa {

struct TFrameImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height, row-major

  TFrameImage() = default;
  TFrameImage(int width, int height, uint32_t fill = 0)
      : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}

  uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

constexpr uint32_t MakeArgb(int r, int g, int b, int a = 255) {
  return (static_cast<uint32_t>(a & 255) << 24) | (static_cast<uint32_t>(r & 255) << 16) |
         (static_cast<uint32_t>(g & 255) << 8) | static_cast<uint32_t>(b & 255);
}
constexpr int RedOf(uint32_t p) { return static_cast<int>((p >> 16) & 255); }
constexpr int GreenOf(uint32_t p) { return static_cast<int>((p >> 8) & 255); }
constexpr int BlueOf(uint32_t p) { return static_cast<int>(p & 255); }
constexpr int AlphaOf(uint32_t p) { return static_cast<int>(p >> 24); }

}  // namespace ulitsa
