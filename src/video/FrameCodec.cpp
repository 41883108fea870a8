/*
 * Decodes compressed frame blocks into 32-bit bitmaps, at full size or as icons an eighth as wide
 * and high. A block holds three length-prefixed runs of packed small integers, which expand into
 * coefficient planes for Y, Cr and Cb. For a full frame, Transform scales the coefficients and
 * applies an 8x8 inverse DCT, then luma is optionally sharpened and the planes become pixels; an
 * icon takes just the first coefficient of each block. Scalar kernels stand beside SIMD ones,
 * which run when requested and available. A coder reuses its planes and Scratch between calls, so
 * one object must not decode on two threads at once.
 */
#include "video/FrameCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "video/FrameCodecKernels.h"

namespace ulitsa {

// ---------------------------------------------------------------------------------------------------------
// Small-int code
// ---------------------------------------------------------------------------------------------------------
namespace {

// The order is part of the format: Expand computes the width from the command byte by arithmetic,
// and the value also indexes kBytesPerQuad, the packed bytes for four values.
enum TValueWidth { kZero, kBits2, kBits4, kBits8, kBits12 };
constexpr size_t kBytesPerQuad[] = {0, 1, 2, 4, 6};

// Bits above `bits` are masked off, so callers may pass a shifted value uncut. Flipping the sign
// bit and subtracting it extends the sign: for 4 bits, 15 becomes 15 ^ 8 = 7, and 7 - 8 = -1.
constexpr int16_t SignExtend(uint32_t v, int bits) {
  const uint32_t sign = 1u << (bits - 1);
  const uint32_t m = v & ((1u << bits) - 1);
  return static_cast<int16_t>(static_cast<int32_t>(m ^ sign) - static_cast<int32_t>(sign));
}

struct TTwoBitTable {
  int16_t V[256][4];
};
// The lowest bits hold the first value: byte 0xE4 gives 0, 1, -2, -1.
constexpr TTwoBitTable MakeTwoBitTable() {
  TTwoBitTable t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (int i = 0; i < 4; ++i) t.V[b][i] = SignExtend(b >> (2 * i), 2);
  return t;
}
struct TFourBitTable {
  int16_t V[256][2];
};
// The low half comes first: byte 0x8F gives -1, then -8.
constexpr TFourBitTable MakeFourBitTable() {
  TFourBitTable t{};
  for (uint32_t b = 0; b < 256; ++b) {
    t.V[b][0] = SignExtend(b, 4);
    t.V[b][1] = SignExtend(b >> 4, 4);
  }
  return t;
}
constexpr TTwoBitTable kTwoBit = MakeTwoBitTable();
constexpr TFourBitTable kFourBit = MakeFourBitTable();

// Writes `quads` whole quads of width w from src into dst.
void ExpandQuads(TValueWidth w, const uint8_t* src, size_t quads, int16_t* dst) {
  switch (w) {
    case kZero: std::memset(dst, 0, quads * 4 * sizeof(int16_t)); break;
    case kBits2:
      for (size_t q = 0; q < quads; ++q) std::memcpy(dst + 4 * q, kTwoBit.V[src[q]], sizeof kTwoBit.V[0]);
      break;
    case kBits4:
      for (size_t i = 0; i < 2 * quads; ++i) std::memcpy(dst + 2 * i, kFourBit.V[src[i]], sizeof kFourBit.V[0]);
      break;
    case kBits8:
      for (size_t i = 0; i < 4 * quads; ++i) dst[i] = static_cast<int8_t>(src[i]);
      break;
    case kBits12:
      // Three bytes, lowest first, carry two values. Bytes FF 0F 80 make 0x800FFF: the low 12 bits
      // give -1, the high 12 give -2048.
      for (size_t p = 0; p < 2 * quads; ++p) {
        const uint32_t v = src[3 * p] | (uint32_t(src[3 * p + 1]) << 8) | (uint32_t(src[3 * p + 2]) << 16);
        dst[2 * p] = SignExtend(v, 12);
        dst[2 * p + 1] = SignExtend(v >> 12, 12);
      }
      break;
  }
}

// Written counts the values kept in out, not those coded in the block. SawEnd stays false when the
// data runs out without an end byte or when expansion stops early.
struct TExpandResult {
  size_t Written = 0;
  bool SawEnd = false;
};

[[noreturn]] void SmallIntError(const std::string& what) { throw EUlitsaError("UnPackSmallInts: " + what); }

std::string At(size_t pos) { return " at byte " + std::to_string(pos); }

// The one expander behind both forms. Values past out.size() are not kept; once out is full and it is
// smaller than the plane, expansion stops (the preview needs only the start of a plane).
TExpandResult Expand(std::span<int16_t> out, std::span<const uint8_t> data, size_t planeCount, bool strict) {
  const uint8_t* d = data.data();
  const size_t len = data.size();
  if (len < 1 || d[0] != PrefixDataStart) SmallIntError("Prefix<>PrefixDataStart");
  const size_t keep = out.size();
  TExpandResult r;
  size_t pos = 1;
  while (pos < len) {
    // When out is the whole plane the loop goes on after it is full, so that the end byte is still
    // seen and a surplus command is still reported.
    if (r.Written == keep && keep < planeCount) break;
    const size_t commandPos = pos;
    const uint8_t c = d[pos++];
    if (c == PrefixDataEnd) {
      r.SawEnd = true;
      break;
    }
    TValueWidth w;
    uint64_t count = 0;
    // Short form: the high half of the byte gives the width and the low half the count of quads.
    // 0x23 means 2-bit values, 3 quads, so 12 values from 3 data bytes.
    if (c >= 0x11 && c <= 0x5F && (c & 15) != 0) {
      w = static_cast<TValueWidth>((c >> 4) - 1);
      count = c & 15;
    } else if (c >= 1 && c <= 15) {
      // Long form: (c - 1) / 3 is the width and (c - 1) % 3 selects a count of 1, 2 or 4 bytes,
      // lowest byte first. For 05 00 01 the width is 2 bits and the count 256 quads, or 1024
      // values.
      w = static_cast<TValueWidth>((c - 1) / 3);
      static constexpr size_t kCountBytes[] = {1, 2, 4};
      const size_t n = kCountBytes[(c - 1) % 3];
      if (len - pos < n) SmallIntError("the block ends inside the count of the command" + At(commandPos));
      for (size_t i = 0; i < n; ++i) count |= uint64_t(d[pos + i]) << (8 * i);
      pos += n;
      if (count == 0) SmallIntError("zero count in the command" + At(commandPos));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      SmallIntError(std::string("unknown command ") + hex + At(commandPos));
    }
    // A count of up to 32 bits times 4 needs 64 bits. The subtraction below cannot go under zero,
    // because Written never exceeds out.size(), and both callers pass a planeCount of at least
    // that.
    const uint64_t values = count * 4;
    if (values > planeCount - r.Written) {
      if (strict) SmallIntError("DataCursor<>DataSize");
      SmallIntError("the command" + At(commandPos) + " writes past the " + std::to_string(planeCount) +
                    " values of the plane");
    }
    const uint64_t bytes = count * kBytesPerQuad[w];
    // All of the command's data must be present, even if just part of it will be kept.
    if (bytes > len - pos) SmallIntError("the block ends inside the data of the command" + At(commandPos));

    const size_t room = keep - r.Written;
    const size_t kept = static_cast<size_t>(std::min<uint64_t>(values, room));
    const size_t whole = kept / 4;
    ExpandQuads(w, d + pos, whole, out.data() + r.Written);
    // A command may run past the end of out, so its last partial quad goes through a local buffer.
    // With room for 6 values and a command of 3 quads, one quad is written directly and 2 values
    // are copied from the next.
    if (kept % 4 != 0) {
      int16_t quad[4];
      ExpandQuads(w, d + pos + whole * kBytesPerQuad[w], 1, quad);
      std::copy_n(quad, kept % 4, out.data() + r.Written + whole * 4);
    }
    r.Written += kept;
    pos += static_cast<size_t>(bytes);
  }
  return r;
}

}  // namespace

// The tolerant form: a block may end early or lack its end byte, and the caller learns from the
// result how many values are valid. The rest of out is left untouched.
size_t UnPackSmallInts(std::span<int16_t> out, std::span<const uint8_t> data, size_t planeCount) {
  return Expand(out, data, std::max(planeCount, out.size()), false).Written;
}

// The strict form: the block, preceded by its int32 length, must fill out exactly and have an end
// byte.
void UnPackSmallIntsStrict(std::span<int16_t> out, TReadStream& in) {
  const int32_t length = in.ReadInt32();
  if (length < 0 || static_cast<size_t>(length) > in.Remaining())
    in.Fail("small-int block length " + std::to_string(length) + " exceeds the " + std::to_string(in.Remaining()) +
            " bytes left");
  std::span<const uint8_t> block(in.Data() + in.Position(), static_cast<size_t>(length));
  // The stream moves past the block by its stated length, whatever the expansion then consumes.
  in.Seek(in.Position() + static_cast<size_t>(length));
  const TExpandResult r = Expand(out, block, out.size(), true);
  if (!r.SawEnd) SmallIntError("Prefix<>PrefixDataEnd");
  if (r.Written != out.size()) SmallIntError("DataCursor<>DataSize");
}

// ---------------------------------------------------------------------------------------------------------
// Reference kernels
// ---------------------------------------------------------------------------------------------------------
namespace framekernels {

// Row v is a frequency and column n one of the first four samples. The values are 16384 for v = 0
// and 16384 * sqrt(2) * cos((2n + 1) * v * pi / 16) otherwise. The other four samples mirror
// these, with the sign changed for odd v, so they are not stored.
const int16_t kIdctTable[8][4] = {{16384, 16384, 16384, 16384},   {22725, 19266, 12873, 4520},
                                  {21407, 8867, -8867, -21407},   {19266, -4520, -22725, -12873},
                                  {16384, -16384, -16384, 16384}, {12873, -22725, 4520, 19266},
                                  {8867, -21407, 21407, -8867},   {4520, -12873, 19266, -22725}};

namespace {

// 16-bit lanes wrap around.
inline int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }

// One pass: reads the 8 columns of `in`, writes each column's 1-D inverse transform as a row of `out`.
void IdctPass(const int16_t* in, int16_t* out) {
  for (int x = 0; x < 8; ++x) {
    int32_t e[4] = {0, 0, 0, 0};
    int32_t o[4] = {0, 0, 0, 0};
    for (int v = 0; v < 8; ++v) {
      const int32_t c = in[v * 8 + x];
      int32_t* acc = (v & 1) ? o : e;
      // Each term is rounded by itself, keeping the product's high 16 bits and then halving.
      // Summing the products first would give slightly different pixels.
      for (int n = 0; n < 4; ++n) acc[n] += (((c * kIdctTable[v][n]) >> 16) + 1) >> 1;
    }
    for (int n = 0; n < 4; ++n) {
      // Even frequencies are symmetric about the middle of the block and odd ones antisymmetric,
      // so one pair of sums yields samples n and 7 - n.
      out[x * 8 + n] = Wrap16(e[n] + o[n]);
      out[x * 8 + 7 - n] = Wrap16(e[n] - o[n]);
    }
  }
}

inline uint8_t Saturate8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Each pass transposes, so two passes transform both directions and restore the orientation. Each
// also divides by 8: with a multiplier of 8, a lone first coefficient of 80 becomes 640, then 80,
// then 10 in all 64 pixels. No level offset is added; results are just clamped to 0..255.
void DecodeBlock(const int16_t* raw, const int16_t* multipliers, uint8_t* out, size_t stride) {
  int16_t c[64], a[64], b[64];
  for (int k = 0; k < 64; ++k) c[k] = Wrap16(int32_t(raw[k]) * multipliers[k]);
  IdctPass(c, a);
  IdctPass(a, b);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) out[y * stride + x] = Saturate8(b[y * 8 + x]);
}

// Coefficients are grouped by frequency, not by block: coefficient k of block b is at k *
// blockCount + b. In a 640x480 luma plane (4800 blocks, 80 per row), coefficient 2 of block 5 is
// at 9605, and block 85 lands in block row 1, column 5. This grouping is what lets an icon be read
// from the start of a plane.
void DecodeBlocksFrom(size_t first, const int16_t* coefficients, size_t blockCount, size_t blocksPerRow,
                      const int16_t* multipliers, uint8_t* picture, size_t stride) {
  int16_t raw[64];
  for (size_t b = first; b < blockCount; ++b) {
    for (size_t k = 0; k < 64; ++k) raw[k] = coefficients[k * blockCount + b];
    DecodeBlock(raw, multipliers, picture + (b / blocksPerRow) * 8 * stride + (b % blocksPerRow) * 8, stride);
  }
}

void DecodeBlocksScalar(const int16_t* coefficients, size_t blockCount, size_t blocksPerRow, const int16_t* multipliers,
                        uint8_t* picture, size_t stride) {
  DecodeBlocksFrom(0, coefficients, blockCount, blocksPerRow, multipliers, picture, stride);
}

void YuvPixelsScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* cr, const uint8_t* cb, int x0, int x1,
                     uint32_t* p0, uint32_t* p1) {
  for (int x = x0; x < x1; ++x) {
    // Chroma is centred on 127. The upper limit keeps the scaled value within signed 16 bits: 127
    // * 256 = 32512, while 128 * 256 would not fit.
    const int dr = std::min(cr[x / 2] - 127, 127) * 256;
    const int db = std::min(cb[x / 2] - 127, 127) * 256;
    // The factors are in 1/256 units: 359 is about 1.402. For cr = 255 the red offset is (32512 *
    // 359) >> 16 = 178. Negative products round down, so cr = 0 gives -179.
    const int rOff = (dr * 359) >> 16;
    const int gOff = ((dr * 183) >> 16) + ((db * 88) >> 16);
    const int bOff = (db * 454) >> 16;
    for (int row = 0; row < 2; ++row) {
      const int y = (row == 0 ? y0 : y1)[x];
      (row == 0 ? p0 : p1)[x] = 0xFF000000u | (uint32_t(Saturate8(y + rOff)) << 16) |
                                (uint32_t(Saturate8(y - gOff)) << 8) | Saturate8(y + bOff);
    }
  }
}

// The buffer holds w * h luma bytes, then Cr and Cb at a quarter of that each. Two rows are
// produced per step from one chroma row, so w and h must be even, which YuvToBitmap checks.
void YuvToBitmapScalar(const uint8_t* buffer, int w, int h, uint32_t* pixels) {
  const uint8_t* cr = buffer + size_t(w) * h;
  const uint8_t* cb = cr + size_t(w / 2) * (h / 2);
  for (int y = 0; y < h; y += 2) {
    const size_t c = size_t(y / 2) * (w / 2);
    const uint8_t* y0 = buffer + size_t(y) * w;
    YuvPixelsScalar(y0, y0 + w, cr + c, cb + c, 0, w, pixels + size_t(y) * w, pixels + size_t(y + 1) * w);
  }
}

// Strength is a fraction of 65536: luma 200 at strength 32768 gives 100. The result fits a byte as
// long as strength is at most 65535.
void LumaWeights(const uint8_t* luma, int w, int strength, uint8_t* t) {
  for (int x = 0; x < w; ++x) t[x] = static_cast<uint8_t>((uint32_t(luma[x]) * uint32_t(strength)) >> 16);
}

// Each pixel gains its own weight minus a neighbour's, once per neighbour. With value 100, weight
// 50 and neighbouring weights of 40, the steps below, left and right give 110, 120 and 130. Each
// step saturates at 0 and 255, so their order affects the result.
void SharpenPixelsScalar(uint8_t* row, uint8_t* next, const uint8_t* t, const uint8_t* tn, int w, int x0, int x1) {
  auto sub = [](int a, int b) { return a > b ? a - b : 0; };
  auto add = [](int a, int b) { return std::min(a + b, 255); };
  for (int x = x0; x < x1; ++x) {
    // At the ends of a row the pixel's own weight stands in for the missing neighbour.
    const int tl = t[x > 0 ? x - 1 : 0];
    const int tr = t[x + 1 < w ? x + 1 : w - 1];
    int v = row[x];
    v = add(sub(v, tn[x]), t[x]);
    v = add(sub(v, tl), t[x]);
    v = add(sub(v, tr), t[x]);
    row[x] = static_cast<uint8_t>(v);
    // This is the next row's term for its upper neighbour, applied before that row gets its other
    // three.
    next[x] = static_cast<uint8_t>(add(sub(next[x], t[x]), tn[x]));
  }
}

void SharpenLumaScalar(uint8_t* luma, int w, int h, int strength) {
  if (strength <= 0 || h < 2) return;
  // T of a row is taken before the row changes: row y + 1 changes first while row y is sharpened.
  std::vector<uint8_t> t(static_cast<size_t>(w)), tn(static_cast<size_t>(w));
  LumaWeights(luma, w, strength, t.data());
  // The loop stops one row early: the last row receives just the term from the row above it.
  for (int y = 0; y + 1 < h; ++y) {
    uint8_t* row = luma + size_t(y) * w;
    LumaWeights(row + w, w, strength, tn.data());
    SharpenPixelsScalar(row, row + w, t.data(), tn.data(), w, 0, w);
    std::swap(t, tn);
  }
}

}  // namespace framekernels

// ---------------------------------------------------------------------------------------------------------
// Public conversion helpers
// ---------------------------------------------------------------------------------------------------------
TCodecPath DefaultCodecPath() { return framekernels::HaveSimd() ? TCodecPath::Simd : TCodecPath::Scalar; }
bool HaveSimdCodecPath() { return framekernels::HaveSimd(); }

void YuvToBitmap(TFrameImage& bitmap, std::span<const uint8_t> buffer, int w, int h, TCodecPath path) {
  // The sides are tested before the product, which is taken in 64 bits. Evenness is needed because
  // one chroma sample serves 2x2 pixels.
  if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0 || int64_t(w) * h > TBrelPegCoder::kMaxPixels)
    throw EUlitsaError("YuvToBitmap: picture size " + std::to_string(w) + "x" + std::to_string(h) +
                       " is not a positive even size");
  // A larger buffer is accepted and its tail ignored.
  const size_t need = size_t(w) * h / 2 * 3;
  if (buffer.size() < need)
    throw EUlitsaError("YuvToBitmap: " + std::to_string(buffer.size()) + " bytes for a picture of " +
                       std::to_string(need));
  bitmap.Width = w;
  bitmap.Height = h;
  bitmap.Pixels.resize(size_t(w) * h);
  // A request for SIMD falls back to the scalar kernel when it is not available.
  if (path == TCodecPath::Simd && framekernels::HaveSimd())
    framekernels::YuvToBitmapSimd(buffer.data(), w, h, bitmap.Pixels.data());
  else
    framekernels::YuvToBitmapScalar(buffer.data(), w, h, bitmap.Pixels.data());
}

// Works in place on the first w * h bytes, so a whole picture buffer may be passed and its chroma
// stays unchanged. The size test divides rather than multiplies, so it cannot overflow.
void SharpenLuma(std::span<uint8_t> buffer, int w, int h, int strength, TCodecPath path) {
  if (w <= 0 || h <= 0 || w % 8 != 0 || buffer.size() / size_t(w) < size_t(h))
    throw EUlitsaError("SharpenLuma: a luma plane of " + std::to_string(w) + "x" + std::to_string(h) +
                       " does not fit the " + std::to_string(buffer.size()) + " bytes given");
  strength = std::clamp(strength, 0, 65535);
  if (path == TCodecPath::Simd && framekernels::HaveSimd())
    framekernels::SharpenLumaSimd(buffer.data(), w, h, strength);
  else
    framekernels::SharpenLumaScalar(buffer.data(), w, h, strength);
}

int SharpnessToStrength(int sharpness) {
  // 50 maps to 32768; 100 would give 65536 and is held at 65535, the largest strength the kernels
  // are given.
  const double s = std::nearbyint(std::clamp(sharpness, 0, 100) / 100.0 * 65536.0);
  return std::min(static_cast<int>(s), 65535);
}

// ---------------------------------------------------------------------------------------------------------
// TBrelPegCoder
// ---------------------------------------------------------------------------------------------------------
const std::array<uint8_t, 64>& TBrelPegCoder::BaseShifts() {
  static const std::array<uint8_t, 64> kBase = {1, 1, 2, 2, 3, 3, 4, 4,  //
                                                1, 1, 2, 2, 3, 3, 4, 4,  //
                                                2, 2, 2, 2, 3, 3, 4, 4,  //
                                                2, 2, 2, 2, 3, 3, 4, 4,  //
                                                3, 3, 3, 3, 3, 3, 4, 4,  //
                                                3, 3, 3, 3, 3, 3, 4, 4,  //
                                                3, 4, 4, 4, 4, 4, 4, 4,  //
                                                3, 4, 4, 4, 4, 4, 4, 4};
  return kBase;
}

namespace {

// entry[k] of the shift table; two's-complement arithmetic, as the stored quality may be anything.
uint32_t ShiftEntry(int k, int quality) {
  return uint32_t(TBrelPegCoder::BaseShifts()[static_cast<size_t>(k)]) + uint32_t(quality) + 1u;
}

}  // namespace

// The multiplier is 2 to the power of the shift plus 1, so each quality step doubles it. For
// quality 0 and k = 0 the shift is 1 + 0 + 1 = 2 and the multiplier 8. The mask keeps the shift
// defined for any stored quality, and the cut to 16 bits turns shifts of 15 to 31 into 0.
std::array<int16_t, 64> TBrelPegCoder::MultipliersFor(int quality) {
  std::array<int16_t, 64> m{};
  for (int k = 0; k < 64; ++k) m[k] = static_cast<int16_t>(static_cast<uint16_t>(2u << (ShiftEntry(k, quality) & 31)));
  return m;
}

// Multiples of 16 give whole 8x8 blocks in luma and in the half-size chroma planes, and even sides
// for the icon, as YuvToBitmap requires.
bool TBrelPegCoder::SizeSupported(int width, int height) {
  return width > 0 && height > 0 && width % 16 == 0 && height % 16 == 0 && width <= kMaxSide && height <= kMaxSide &&
         int64_t(width) * height <= kMaxPixels;
}

TBrelPegCoder::TBrelPegCoder(int width, int height, int quality)
    : W(width), H(height), Q(quality), Mult(MultipliersFor(quality)) {
  if (!SizeSupported(width, height))
    throw EUlitsaError("TBrelPegCoder.Create: frame size " + std::to_string(width) + "x" + std::to_string(height) +
                       " is not a multiple of 16 within " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide) +
                       " and " + std::to_string(kMaxPixels) + " pixels");
  for (int k = 0; k < 64; ++k) Shifts[k] = static_cast<int32_t>(ShiftEntry(k, quality));
  // One coefficient per sample; each chroma plane has a quarter of the luma count.
  PlaneY.resize(size_t(W) * H);
  PlaneCr.resize(size_t(W) * H / 4);
  PlaneCb.resize(size_t(W) * H / 4);
}

void TBrelPegCoder::CheckSize(std::span<uint8_t> buffer, size_t expected, const char* message) const {
  if (buffer.size() != expected) throw EUlitsaError(message);
}

namespace {

// The three small-int blocks of a frame block held in memory, each checked to lie inside it.
struct TFrameBlockParts {
  std::span<const uint8_t> Part[3];
};

// The layout is an int32 length and that many bytes for Y, Cr and Cb in turn. Both checks keep pos
// within data, so data.size() - pos cannot wrap. Bytes after the third part are ignored.
TFrameBlockParts SplitFrameBlock(std::span<const uint8_t> data, const char* reader) {
  static const char* const kNames[3] = {"Y", "Cr", "Cb"};
  TFrameBlockParts parts;
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    if (data.size() - pos < 4)
      throw EUlitsaError(std::string(reader) + ": the frame block ends before the length of the " + kNames[i] +
                         " block");
    int32_t length;
    // Copied because the length may lie at an unaligned address.
    std::memcpy(&length, data.data() + pos, 4);
    pos += 4;
    if (length < 0 || static_cast<size_t>(length) > data.size() - pos)
      throw EUlitsaError(std::string(reader) + ": " + kNames[i] + " block length " + std::to_string(length) +
                         " exceeds the " + std::to_string(data.size() - pos) + " bytes left");
    parts.Part[i] = data.subspan(pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
  }
  return parts;
}

void UnpackPlane(std::vector<int16_t>& plane, std::span<const uint8_t> block) {
  const size_t n = UnPackSmallInts(plane, block);
  // The planes are reused, so without this fill a short block would show coefficients of the frame
  // decoded before.
  std::fill(plane.begin() + n, plane.end(), int16_t(0));
}

}  // namespace

// All three planes are unpacked before Transform writes, so a damaged block raises an error with
// the buffer still unchanged.
void TBrelPegCoder::UnPackImage(std::span<uint8_t> buffer, std::span<const uint8_t> data) {
  CheckSize(buffer, ImageSize(), "TBrelPegCoder.UnPackImage: ImgSize<>fWidth* fHeight div 2 * 3");
  const TFrameBlockParts parts = SplitFrameBlock(data, "TBrelPegCoder.UnPackImage");
  UnpackPlane(PlaneY, parts.Part[0]);
  UnpackPlane(PlaneCr, parts.Part[1]);
  UnpackPlane(PlaneCb, parts.Part[2]);
  Transform(buffer);
}

// Also decodes, but from a stream and with the strict expander, which fills each plane completely;
// no zero fill is needed here.
void TBrelPegCoder::PackImage(std::span<uint8_t> buffer, TReadStream& in) {
  CheckSize(buffer, ImageSize(), "TBrelPegCoder.PackImage: ImgSize<>fWidth* fHeight div 2 * 3");
  TReadStream::TScope scope(in, "TBrelPegCoder.PackImage");
  UnPackSmallIntsStrict(PlaneY, in);
  UnPackSmallIntsStrict(PlaneCr, in);
  UnPackSmallIntsStrict(PlaneCb, in);
  Transform(buffer);
}

void TBrelPegCoder::Transform(std::span<uint8_t> buffer) {
  auto decode = (Path == TCodecPath::Simd && framekernels::HaveSimd()) ? framekernels::DecodeBlocksSimd
                                                                       : framekernels::DecodeBlocksScalar;
  const size_t w = size_t(W), h = size_t(H);
  // For 640x480 this is 4800 luma blocks and 1200 per chroma plane, with Cr starting at byte
  // 307200 and Cb at 384000.
  decode(PlaneY.data(), w * h / 64, w / 8, Mult.data(), buffer.data(), w);
  decode(PlaneCr.data(), w * h / 256, w / 16, Mult.data(), buffer.data() + w * h, w / 2);
  decode(PlaneCb.data(), w * h / 256, w / 16, Mult.data(), buffer.data() + w * h * 5 / 4, w / 2);
}

// The first value of each block lies at the start of its plane, so expansion stops after one value
// per block: 4800 luma values make an 80x60 icon from a 640x480 frame.
void TBrelPegCoder::UnPackIcon(std::span<uint8_t> buffer, std::span<const uint8_t> data) {
  CheckSize(buffer, IconSize(), "TBrelPegCoder.UnPackIcon: ImgSize<>fWidth * fHeight div 64 div 2 * 3");
  const TFrameBlockParts parts = SplitFrameBlock(data, "TBrelPegCoder.UnPackIcon");
  const size_t lumaBlocks = size_t(W) * H / 64, chromaBlocks = lumaBlocks / 4;
  std::vector<int16_t>* planes[3] = {&PlaneY, &PlaneCr, &PlaneCb};
  size_t written[3];
  for (int i = 0; i < 3; ++i) {
    const size_t n = i == 0 ? lumaBlocks : chromaBlocks;
    // The full plane size is still passed, so a command is judged against the plane and not
    // against the shorter span.
    written[i] = UnPackSmallInts(std::span<int16_t>(planes[i]->data(), n), parts.Part[i], planes[i]->size());
  }
  // Everything is checked: now the buffer is written.
  const size_t offsets[3] = {0, IconSize() / 6 * 4, IconSize() / 6 * 5};
  for (int i = 0; i < 3; ++i) {
    const size_t n = i == 0 ? lumaBlocks : chromaBlocks;
    const int16_t* dc = planes[i]->data();
    uint8_t* out = buffer.data() + offsets[i];
    // Values beyond written[i] may be left from an earlier frame, so they are replaced by 0. The
    // others are halved and clamped; the inverse transform is not used.
    for (size_t b = 0; b < n; ++b) out[b] = b < written[i] ? static_cast<uint8_t>(std::clamp(dc[b] / 2, 0, 255)) : 0;
  }
}

void TBrelPegCoder::DecodeFrame(std::span<const uint8_t> data, int sharpness, TFrameImage& out) {
  // Scratch is shared with DecodeIcon, which needs another size, and UnPackImage insists on an
  // exact match.
  Scratch.resize(ImageSize());
  UnPackImage(Scratch, data);
  // Sharpening has to come before the conversion, while luma is still a separate plane.
  if (sharpness > 0) SharpenLuma(Scratch, W, H, SharpnessToStrength(sharpness), Path);
  YuvToBitmap(out, Scratch, W, H, Path);
}

TFrameImage TBrelPegCoder::DecodeFrame(std::span<const uint8_t> data, int sharpness) {
  TFrameImage out;
  DecodeFrame(data, sharpness, out);
  return out;
}

void TBrelPegCoder::DecodeIcon(std::span<const uint8_t> data, TFrameImage& out) {
  Scratch.resize(IconSize());
  UnPackIcon(Scratch, data);
  YuvToBitmap(out, Scratch, IconWidth(), IconHeight(), Path);
}

TFrameImage TBrelPegCoder::DecodeIcon(std::span<const uint8_t> data) {
  TFrameImage out;
  DecodeIcon(data, out);
  return out;
}

}  // namespace ulitsa
