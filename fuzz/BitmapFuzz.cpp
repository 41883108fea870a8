// Bytes as a Windows bitmap (the data tree's textures, the pictures of design styles): reading either gives
// a picture of as many opaque pixels as its size says or refuses the bytes with the reader's error.
#include <cstddef>
#include <cstdint>

#include "FuzzCommon.h"
#include "base/Error.h"
#include "render/Texture.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRgbaImage image;
  try {
    image = ReadBmp(data, size, "fuzz.bmp");
  } catch (const EUlitsaError&) {
    return 0;
  }
  if (image.Width <= 0 || image.Height <= 0) fuzz::Fault("a bitmap read has no pixels");
  if (image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * 4)
    fuzz::Fault("a bitmap's pixels are not its size");
  for (size_t i = 3; i < image.Pixels.size(); i += 4)
    if (image.Pixels[i] != 255) fuzz::Fault("a bitmap's pixel is not opaque");
  return 0;
}
