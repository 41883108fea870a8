#pragma once
// Writes pictures in the frame block format that TBrelPegCoder reads (see FrameCodec.h): colour conversion
// to YCbCr 4:2:0 with 127 as the chroma centre, the 8x8 forward DCT scaled to the decoder's fixed-point
// inverse, quantisation by the decoder's multipliers, and the small-int code with, for every run of quads,
// the narrowest value width that holds it (runs are chosen to give the fewest bytes).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "video/FrameImage.h"

namespace ulitsa {

// The small-int block of `values` (a multiple of 4, each within -2048..2047): start byte, commands, end
// byte. Raises EUlitsaError on values it cannot hold.
std::vector<uint8_t> PackSmallInts(std::span<const int16_t> values);

// 32-bit image (even width and height) -> raw 4:2:0 picture: Y, then Cr, then Cb; chroma averaged over 2x2.
std::vector<uint8_t> RgbToYuv420(const TFrameImage& image);

class TBrelPegEncoder {
 public:
  // Width and height as TBrelPegCoder takes them; quality 0 (finest) .. 8 (coarsest), the value the
  // decoder is created with. Use quality 2 for survey frames: only there is a DC term twice its block's
  // mean, which is what the 1/8-scale preview shows (other qualities give previews too dark or too bright).
  TBrelPegEncoder(int width, int height, int quality);

  static constexpr int kMinQuality = 0;
  static constexpr int kMaxQuality = 8;

  int Width() const { return W; }
  int Height() const { return H; }
  int Quality() const { return Q; }

  // A frame block of the image (Width() x Height()).
  std::vector<uint8_t> PackImage(const TFrameImage& image) const;
  // A frame block of a raw 4:2:0 picture of Width() x Height().
  std::vector<uint8_t> PackPicture(std::span<const uint8_t> raw) const;
  // The quantised coefficients of one w x h sample plane (multiples of 8), coefficient-major.
  std::vector<int16_t> QuantisePlane(const uint8_t* samples, int w, int h) const;

 private:
  int W = 0;
  int H = 0;
  int Q = 0;
  std::array<int16_t, 64> Mult{};
};

}  // namespace ulitsa
