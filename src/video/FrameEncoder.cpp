/*
 * Encodes pictures into the frame block format that TBrelPegCoder decodes. PackImage converts RGB
 * pixels to planar Y, Cr, Cb and hands them to PackPicture, which sends each plane through
 * QuantisePlane (forward DCT, division by the multipliers, clamping) and then PackSmallInts, and
 * writes the result behind an int32 length. The encoder takes its multipliers and its size rule
 * from TBrelPegCoder, so both sides must change together. Unsuitable sizes, qualities and values
 * raise EUlitsaError. The small-int packer knows nothing of pictures and can be used alone.
 */
#include "video/FrameEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "video/FrameCodec.h"

namespace ulitsa {

// ---------------------------------------------------------------------------------------------------------
// Small-int code
// ---------------------------------------------------------------------------------------------------------
namespace {

// The index into these tables is the width class used throughout the packer. PutCommand computes
// command bytes from it, so the order of the entries is part of the format.
constexpr int kWidths = 5;  // zero, 2, 4, 8, 12 bits
constexpr int kBytesPerQuad[kWidths] = {0, 1, 2, 4, 6};
constexpr int kBits[kWidths] = {0, 2, 4, 8, 12};

// Returns the narrowest class whose two's complement range holds v. The ranges are lopsided: 2
// bits hold -2..1, so -2 gives class 1 but 2 needs class 2.
int WidthOf(int v) {
  if (v == 0) return 0;
  for (int w = 1; w < kWidths; ++w) {
    const int half = 1 << (kBits[w] - 1);
    if (v >= -half && v < half) return w;
  }
  throw EUlitsaError("PackSmallInts: value " + std::to_string(v) + " does not fit in 12 bits");
}

// Writes one run header. The count must be at least 1, since the format has no zero count;
// PackSmallInts ensures this by starting each run with end = q + 1. For example, 300 quads of
// class 2 take the uint16 form: command 1 + 3 * 2 + 1 = 8, then 0x2C, 0x01.
void PutCommand(std::vector<uint8_t>& out, int width, uint64_t quads) {
  if (quads <= 15) {
    out.push_back(static_cast<uint8_t>(0x10 * (width + 1) + quads));
    return;
  }
  const int form = quads <= 0xFF ? 0 : quads <= 0xFFFF ? 1 : 2;
  out.push_back(static_cast<uint8_t>(1 + 3 * width + form));
  const int bytes = form == 0 ? 1 : form == 1 ? 2 : 4;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(quads >> (8 * i)));
}

// Masking keeps the low bits of each two's complement value, so -1 becomes 3 in 2 bits. Nothing is
// range-checked here: a class narrower than WidthOf demands would silently drop high bits.
void PutQuads(std::vector<uint8_t>& out, int width, const int16_t* v, size_t quads) {
  for (size_t q = 0; q < quads; ++q, v += 4) {
    switch (width) {
      case 0: break;
      case 1:
        out.push_back(static_cast<uint8_t>((v[0] & 3) | (v[1] & 3) << 2 | (v[2] & 3) << 4 | (v[3] & 3) << 6));
        break;
      case 2:
        out.push_back(static_cast<uint8_t>((v[0] & 15) | (v[1] & 15) << 4));
        out.push_back(static_cast<uint8_t>((v[2] & 15) | (v[3] & 15) << 4));
        break;
      case 3:
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v[i]));
        break;
      case 4:
        for (int p = 0; p < 2; ++p) {
          // The first value takes the low 12 bits, so the pair (-1, 2) becomes 0x002FFF and is
          // stored as FF 2F 00.
          const uint32_t bits = (uint32_t(v[2 * p]) & 0xFFF) | (uint32_t(v[2 * p + 1]) & 0xFFF) << 12;
          for (int i = 0; i < 3; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        break;
    }
  }
}

}  // namespace

// Finds the cheapest split into runs by dynamic programming over quads, with one running cost per
// width class, then walks the choices back and writes the runs. Keeping a wider run open can beat
// switching: for quads needing classes 1, 0, 1, a single class 1 run costs 1 + 3 = 4 bytes, while
// three runs cost 3 + 2 = 5. Empty input gives just the start and end bytes.
std::vector<uint8_t> PackSmallInts(std::span<const int16_t> values) {
  if (values.size() % 4 != 0)
    throw EUlitsaError("PackSmallInts: " + std::to_string(values.size()) + " values are not whole quads");
  const size_t quads = values.size() / 4;
  std::vector<uint8_t> need(quads);
  for (size_t q = 0; q < quads; ++q) {
    int w = 0;
    for (int i = 0; i < 4; ++i) w = std::max(w, WidthOf(values[4 * q + i]));
    need[q] = static_cast<uint8_t>(w);
  }
  // Fewest bytes: every quad lies in a run whose width holds it; a run costs its command byte (the longer
  // count forms are rare enough to leave out of the choice) and its data. from[q][w] is the width of the run
  // before quad q when quad q opens a new run of width w, or w itself when it continues one.
  constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max() / 4;
  std::vector<std::array<uint8_t, kWidths>> from(quads);
  // cost[w] is the fewest bytes for the quads so far when the last of them lies in a run of class
  // w. The start and end bytes are left out, being the same for every choice.
  std::array<uint64_t, kWidths> cost;
  cost.fill(0);
  for (size_t q = 0; q < quads; ++q) {
    int best = 0;
    for (int w = 1; w < kWidths; ++w)
      if (cost[w] < cost[best]) best = w;
    std::array<uint64_t, kWidths> next;
    for (int w = 0; w < kWidths; ++w) {
      if (w < need[q]) {
        // This class cannot hold the quad. kNone is a quarter of the uint64 range, so adding a few
        // bytes to it later cannot wrap round to a small cost. The widest class is never excluded,
        // so a finite cost always remains.
        next[w] = kNone;
        continue;
      }
      const uint64_t open = cost[best] + 1;
      // A tie goes to continuing the run. The cheapest class itself always continues, since its
      // cost is below open, so a new run never follows one of the same class. That lets from[q][w]
      // == w mean continuation for every quad but the first.
      if (q > 0 && cost[w] <= open) {
        next[w] = cost[w] + kBytesPerQuad[w];
        from[q][w] = static_cast<uint8_t>(w);
      } else {
        next[w] = open + kBytesPerQuad[w];
        from[q][w] = static_cast<uint8_t>(q > 0 ? best : w);
      }
    }
    cost = next;
  }
  // Walk back to find the run widths, then write the runs front to back.
  std::vector<uint8_t> width(quads);
  // opens[q] marks the first quad of a run. Quad 0 needs its own test because its from entry names
  // its own class.
  std::vector<bool> opens(quads);
  int w = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  for (size_t q = quads; q-- > 0;) {
    width[q] = static_cast<uint8_t>(w);
    const int prev = from[q][w];
    opens[q] = q == 0 || prev != w;
    w = prev;
  }
  std::vector<uint8_t> out;
  out.reserve(quads + 16);
  out.push_back(PrefixDataStart);
  for (size_t q = 0; q < quads;) {
    size_t end = q + 1;
    while (end < quads && !opens[end]) ++end;
    PutCommand(out, width[q], end - q);
    PutQuads(out, width[q], values.data() + 4 * q, end - q);
    q = end;
  }
  out.push_back(PrefixDataEnd);
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Colour conversion
// ---------------------------------------------------------------------------------------------------------
namespace {
// Clamping comes before the cast because converting an out-of-range double to uint8_t is
// undefined.
uint8_t ToSample(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }
}  // namespace

// Luma is taken per pixel, chroma from the mean of each 2x2 square, which is why both sides must
// be even. Cr is stored before Cb, as the decoder expects.
std::vector<uint8_t> RgbToYuv420(const TFrameImage& image) {
  const int w = image.Width, h = image.Height;
  if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0 || image.Pixels.size() != size_t(w) * h)
    throw EUlitsaError("RgbToYuv420: the image of " + std::to_string(w) + "x" + std::to_string(h) +
                       " is not a whole picture of even size");
  std::vector<uint8_t> raw(size_t(w) * h / 2 * 3);
  uint8_t* luma = raw.data();
  uint8_t* cr = luma + size_t(w) * h;
  uint8_t* cb = cr + size_t(w / 2) * (h / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = image.At(x, y);
      luma[size_t(y) * w + x] = ToSample(0.299 * RedOf(p) + 0.587 * GreenOf(p) + 0.114 * BlueOf(p));
    }
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      double r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const uint32_t p = image.At(2 * x + dx, 2 * y + dy);
          r += RedOf(p) / 4.0;
          g += GreenOf(p) / 4.0;
          b += BlueOf(p) / 4.0;
        }
      const size_t i = size_t(y) * (w / 2) + x;
      // The weights of each chroma row sum to zero, so any grey gives exactly the centre 127 that
      // the decoder subtracts. Pure red gives 127 + 127.5 = 254.5, which still fits a byte.
      cr[i] = ToSample(127 + 0.5 * r - 0.418688 * g - 0.081312 * b);
      cb[i] = ToSample(127 - 0.168736 * r - 0.331264 * g + 0.5 * b);
    }
  return raw;
}

// ---------------------------------------------------------------------------------------------------------
// TBrelPegEncoder
// ---------------------------------------------------------------------------------------------------------
namespace {

// basis[u][x] = sqrt(2) * C_u * cos((2x + 1) * u * pi / 16): the decoder reconstructs a sample as
// sum over u, v of c(u, v) * basis[u][x] * basis[v][y] / 64, so c = sum of samples * basis * basis.
struct TBasis {
  double B[8][8];
  TBasis() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        B[u][x] = (u == 0 ? 1.0 : std::numbers::sqrt2) * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
  }
};
// The table is built on the first call and shared by all encoders; initialisation of a local
// static is thread-safe.
const TBasis& Basis() {
  static const TBasis b;
  return b;
}

}  // namespace

TBrelPegEncoder::TBrelPegEncoder(int width, int height, int quality)
    : W(width), H(height), Q(quality), Mult(TBrelPegCoder::MultipliersFor(quality)) {
  if (!TBrelPegCoder::SizeSupported(width, height))
    throw EUlitsaError("TBrelPegEncoder: frame size " + std::to_string(width) + "x" + std::to_string(height) +
                       " is not supported");
  if (quality < kMinQuality || quality > kMaxQuality)
    throw EUlitsaError("TBrelPegEncoder: quality " + std::to_string(quality) + " is outside " +
                       std::to_string(kMinQuality) + ".." + std::to_string(kMaxQuality));
}

// Samples enter the transform without a level shift, so a flat block of 100 has a DC of 64 * 100 =
// 6400 before division. Both sides of the plane must be multiples of 8, as partial blocks are not
// handled.
std::vector<int16_t> TBrelPegEncoder::QuantisePlane(const uint8_t* samples, int w, int h) const {
  const double(&B)[8][8] = Basis().B;
  const size_t blocksPerRow = size_t(w) / 8, blocks = blocksPerRow * (size_t(h) / 8);
  std::vector<int16_t> plane(blocks * 64);
  for (size_t b = 0; b < blocks; ++b) {
    const uint8_t* src = samples + (b / blocksPerRow) * 8 * size_t(w) + (b % blocksPerRow) * 8;
    // The transform is separable: rows first, then columns over the row results, which takes 2 *
    // 512 products per block instead of 4096.
    double rows[8][8];  // rows[y][u]
    for (int y = 0; y < 8; ++y)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int x = 0; x < 8; ++x) s += src[y * size_t(w) + x] * B[u][x];
        rows[y][u] = s;
      }
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int y = 0; y < 8; ++y) s += rows[y][u] * B[v][y];
        const int k = v * 8 + u;
        // The dequantised value must stay within 16 bits and the raw one within the code's 12 bits.
        const double limit = std::min(2047.0, std::floor(32767.0 / Mult[k]));
        // For a multiplier of 64 the limit is 511, as 511 * 64 = 32704 fits in 16 bits and 512 *
        // 64 does not. Storing coefficient k of all blocks together puts the mostly zero high
        // frequencies side by side, where they form long zero runs.
        plane[size_t(k) * blocks + b] = static_cast<int16_t>(std::clamp(std::nearbyint(s / Mult[k]), -limit, limit));
      }
  }
  return plane;
}

std::vector<uint8_t> TBrelPegEncoder::PackPicture(std::span<const uint8_t> raw) const {
  const size_t lumaSize = size_t(W) * H;
  if (raw.size() != lumaSize / 2 * 3)
    throw EUlitsaError("TBrelPegEncoder.PackPicture: " + std::to_string(raw.size()) + " bytes for a picture of " +
                       std::to_string(lumaSize / 2 * 3));
  TWriteStream out;
  // Cr starts after W * H bytes and Cb a quarter of that later: for 16 x 16 the planes begin at 0,
  // 256 and 320 of 384 bytes.
  const uint8_t* planes[3] = {raw.data(), raw.data() + lumaSize, raw.data() + lumaSize * 5 / 4};
  for (int i = 0; i < 3; ++i) {
    const int w = i == 0 ? W : W / 2, h = i == 0 ? H : H / 2;
    const std::vector<uint8_t> block = PackSmallInts(QuantisePlane(planes[i], w, h));
    out.WriteInt32(static_cast<int32_t>(block.size()));
    out.WriteBytes(block.data(), block.size());
  }
  return out.TakeBytes();
}

// The size is compared here because RgbToYuv420 accepts any even size, and a picture of other
// sides but equal area would pass the byte count check in PackPicture.
std::vector<uint8_t> TBrelPegEncoder::PackImage(const TFrameImage& image) const {
  if (image.Width != W || image.Height != H)
    throw EUlitsaError("TBrelPegEncoder.PackImage: an image of " + std::to_string(image.Width) + "x" +
                       std::to_string(image.Height) + " for frames of " + std::to_string(W) + "x" + std::to_string(H));
  return PackPicture(RgbToYuv420(image));
}

}  // namespace ulitsa
