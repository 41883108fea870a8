#pragma once
// The compressed picture format of survey frames and underlays, and its decoder `TBrelPegCoder`.
//
// A picture is planar YCbCr 4:2:0 (the raw picture: Y plane W x H, then Cr and Cb planes W/2 x H/2, 8-bit
// samples, W x H x 3 / 2 bytes; W and H are multiples of 16). Each plane is cut into 8x8 blocks, transformed
// by the 8x8 DCT, quantised by powers of two and stored coefficient-major (coefficient 0 of every block in
// raster order, then coefficient 1 of every block, ... up to 63; coefficient k = v * 8 + u) in the small-int
// code. A frame block is three of those, each as int32 length + bytes: Y (W x H values), Cr, Cb (W x H / 4).
//
// Small-int code: byte 0 is 0, then commands, each writing a run of whole quads (4 values); 255 ends it.
//   0x11..0x1F, 1, 2, 3     zeros; count of quads in the low nibble / next uint8 / uint16 / uint32
//   0x21..0x2F, 4, 5, 6     2-bit signed values, one byte per quad (bits 0-1, 2-3, 4-5, 6-7)
//   0x31..0x3F, 7, 8, 9     4-bit signed values, two bytes per quad, low nibble first
//   0x41..0x4F, 10, 11, 12  8-bit signed values, four bytes per quad
//   0x51..0x5F, 13, 14, 15  12-bit signed values, six bytes per quad, two values in each 24 bits
// Counts are little-endian and never zero.
//
// The decoder checks every read against the block and every write against the plane: a command cut off by
// the end of its block, an unknown command byte, a zero count or more values than the plane holds raise
// EUlitsaError naming the decoder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "video/FrameImage.h"

namespace ulitsa {

class TReadStream;

// Which implementation of the transform, colour conversion and sharpening runs. Both give the same bytes.
enum class TCodecPath { Scalar, Simd };
// Simd when this build has it (SSE2 on x86-64), else Scalar.
TCodecPath DefaultCodecPath();
bool HaveSimdCodecPath();

constexpr uint8_t PrefixDataStart = 0;
constexpr uint8_t PrefixDataEnd = 255;

// Memory form of the small-int code: expands `data` into `out`, stopping at the end byte, at the end of the
// block or once out.size() values are written (the rest of a run that goes on is not kept). `planeCount` is
// the number of values the whole plane holds (at least out.size()); a run reaching past it is refused.
// Returns the number of values written into `out`; the caller decides what the rest holds.
size_t UnPackSmallInts(std::span<int16_t> out, std::span<const uint8_t> data, size_t planeCount);
inline size_t UnPackSmallInts(std::span<int16_t> out, std::span<const uint8_t> data) {
  return UnPackSmallInts(out, data, out.size());
}
// Stream form: reads int32 length and that many bytes from `in`; the block must end with the end byte and
// hold exactly out.size() values.
void UnPackSmallIntsStrict(std::span<int16_t> out, TReadStream& in);

// Raw picture -> 32-bit image of w x h (w and h even, buffer at least w * h * 3 / 2 bytes). Full-range
// YCbCr with 127 as the chroma centre; the chroma difference C - 127 is clamped to 127 (C = 255 is the
// strongest shift, not a wrap to -128). Pixels are opaque.
void YuvToBitmap(TFrameImage& bitmap, std::span<const uint8_t> buffer, int w, int h,
                 TCodecPath path = DefaultCodecPath());
// Laplacian sharpening of the Y plane (the first w * h bytes of buffer) in place, weight strength / 65536
// (strength clamped to 0..65535). w a multiple of 8.
void SharpenLuma(std::span<uint8_t> buffer, int w, int h, int strength, TCodecPath path = DefaultCodecPath());
// The strength for a sharpness of 0..100: round(sharpness / 100 * 65536), at most 65535.
int SharpnessToStrength(int sharpness);

// Decodes frames of one size and quality. It keeps its coefficient planes between frames: one coder per
// thread.
class TBrelPegCoder {
 public:
  // Width and height: positive multiples of 16, at most kMaxSide each and kMaxPixels together. Quality is
  // any int32 (it comes from the survey file); it selects the dequantisation multipliers.
  TBrelPegCoder(int width, int height, int quality);

  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  int Width() const { return W; }
  int Height() const { return H; }
  int Quality() const { return Q; }
  size_t ImageSize() const { return static_cast<size_t>(W) * H / 2 * 3; }      // raw picture bytes
  size_t IconSize() const { return static_cast<size_t>(W) * H / 64 / 2 * 3; }  // raw icon bytes
  int IconWidth() const { return W / 8; }
  int IconHeight() const { return H / 8; }

  // entry[k] = base[k] + quality + 1 (row-major, k = v * 8 + u) and m[k] = (2 << (entry[k] and 31)) in 16 bits.
  const std::array<int32_t, 64>& ShiftTable() const { return Shifts; }
  const std::array<int16_t, 64>& Multipliers() const { return Mult; }
  static const std::array<uint8_t, 64>& BaseShifts();
  static std::array<int16_t, 64> MultipliersFor(int quality);
  static bool SizeSupported(int width, int height);

  // Decodes a frame block into `buffer` (exactly ImageSize() bytes). Missing trailing values of a plane are
  // zero. On error the buffer is left untouched.
  void UnPackImage(std::span<uint8_t> buffer, std::span<const uint8_t> data);
  // The 1/8-scale preview from the DC terms only: a raw picture of IconWidth() x IconHeight() (IconSize()
  // bytes); each sample is DC / 2 clamped to 0..255.
  void UnPackIcon(std::span<uint8_t> buffer, std::span<const uint8_t> data);
  // Reads a frame block from `in` (each plane as int32 length + bytes) and decodes it like UnPackImage, with
  // the strict checks of the stream form.
  void PackImage(std::span<uint8_t> buffer, TReadStream& in);

  // Conveniences: frame block -> 32-bit image (decode, sharpen when sharpness > 0, convert). The image is
  // resized to the frame and its storage reused.
  void DecodeFrame(std::span<const uint8_t> data, int sharpness, TFrameImage& out);
  TFrameImage DecodeFrame(std::span<const uint8_t> data, int sharpness = 0);
  void DecodeIcon(std::span<const uint8_t> data, TFrameImage& out);
  TFrameImage DecodeIcon(std::span<const uint8_t> data);

  // Tests and benchmarks compare the implementations; the default is DefaultCodecPath().
  void SetPath(TCodecPath path) { Path = path; }
  TCodecPath GetPath() const { return Path; }

 private:
  void CheckSize(std::span<uint8_t> buffer, size_t expected, const char* message) const;
  void Transform(std::span<uint8_t> buffer);

  int W = 0;
  int H = 0;
  int Q = 0;
  std::array<int32_t, 64> Shifts{};
  std::array<int16_t, 64> Mult{};
  // Coefficient planes, reused from frame to frame.
  std::vector<int16_t> PlaneY, PlaneCr, PlaneCb;
  std::vector<uint8_t> Scratch;  // the raw picture of DecodeFrame / DecodeIcon
  TCodecPath Path = DefaultCodecPath();
};

}  // namespace ulitsa
