// Bytes as a frame block of a small frame. The decoder either gives its error or a picture, and never reads
// or writes outside what it was given (the sanitizers watch); the SIMD and reference forms agree on both;
// a block that the strict stream form accepts, the memory form decodes to the same picture.
//
// Byte 0 chooses the frame (width and height 16..64) and the sharpness, byte 1 the quality (any int8), the
// rest is the frame block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "FuzzEntry.h"
#include "FuzzFault.h"
#include "base/BinaryStream.h"
#include "base/Error.h"
#include "video/FrameCodec.h"

using namespace ulitsa;

namespace {

using fuzz::Fault;

template <class F>
std::optional<std::vector<uint32_t>> Try(F&& decode) {
  try {
    return decode().Pixels;
  } catch (const EUlitsaError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int w = 16 * (1 + (data[0] & 3)), h = 16 * (1 + ((data[0] >> 2) & 3));
  const int sharpness = (data[0] >> 4) * 7;  // 0 .. 105, beyond the range too
  const int quality = static_cast<int8_t>(data[1]);
  const std::span<const uint8_t> block(data + 2, size - 2);

  TBrelPegCoder scalar(w, h, quality), simd(w, h, quality);
  scalar.SetPath(TCodecPath::Scalar);
  simd.SetPath(TCodecPath::Simd);

  const auto a = Try([&] { return scalar.DecodeFrame(block, sharpness); });
  const auto b = Try([&] { return simd.DecodeFrame(block, sharpness); });
  if (a.has_value() != b.has_value()) Fault("the SIMD and reference decoders disagree on refusing a frame");
  if (a && *a != *b) Fault("the SIMD and reference decoders give different frames");

  const auto ia = Try([&] { return scalar.DecodeIcon(block); });
  const auto ib = Try([&] { return simd.DecodeIcon(block); });
  if (ia.has_value() != ib.has_value() || (ia && *ia != *ib)) Fault("the two forms disagree on a preview");
  if (a && !ia) Fault("a frame that decodes has a preview that does not");

  std::vector<uint8_t> strict(scalar.ImageSize()), lenient(scalar.ImageSize());
  bool strictOk = true;
  try {
    TReadStream in(block.data(), block.size(), "fuzz input");
    scalar.PackImage(strict, in);
  } catch (const EUlitsaError&) {
    strictOk = false;
  }
  if (strictOk) {
    try {
      scalar.UnPackImage(lenient, block);
    } catch (const EUlitsaError&) {
      Fault("the memory form refuses a frame block that the stream form reads");
    }
    if (strict != lenient) Fault("the stream and memory forms give different pictures");
  }
  return 0;
}
