#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"
#include "video/FrameCodec.h"
#include "video/FrameCodecKernels.h"
#include "video/FrameEncoder.h"
#include "video/SyntheticImages.h"

using namespace ulitsa;
using ::testing::HasSubstr;
using ulitsa::testing::ErrorOf;
using ulitsa::testing::TBytes;
namespace synth = ulitsa::testing;

namespace {

using TByteList = std::vector<uint8_t>;
using TValues = std::vector<int16_t>;

// ---- hand-made small-int blocks ----

TValues Repeat(const TValues& quad, size_t times) {
  TValues v;
  for (size_t i = 0; i < times; ++i) v.insert(v.end(), quad.begin(), quad.end());
  return v;
}

// The 12-bit form's data bytes of an even number of values, packed as the format says.
TByteList Twelve(const std::vector<int>& values) {
  TByteList b;
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    const uint32_t bits = (uint32_t(values[i]) & 0xFFF) | (uint32_t(values[i + 1]) & 0xFFF) << 12;
    b.push_back(uint8_t(bits));
    b.push_back(uint8_t(bits >> 8));
    b.push_back(uint8_t(bits >> 16));
  }
  return b;
}

// A plane block of `count` values: first the given values in 12-bit quads, then zeros.
TByteList PlaneBlock(std::vector<int> leading, size_t count) {
  while (leading.size() % 4) leading.push_back(0);
  TByteList b = {PrefixDataStart};
  if (!leading.empty()) {
    b.push_back(13);  // 12-bit, uint8 count
    b.push_back(uint8_t(leading.size() / 4));
    const TByteList data = Twelve(leading);
    b.insert(b.end(), data.begin(), data.end());
  }
  const uint32_t zeroQuads = uint32_t((count - leading.size()) / 4);
  if (zeroQuads) {
    b.push_back(3);  // zeros, uint32 count
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(zeroQuads >> (8 * i)));
  }
  b.push_back(PrefixDataEnd);
  return b;
}

TByteList FrameBlock(const TByteList& y, const TByteList& cr, const TByteList& cb) {
  TBytes t;
  for (const TByteList* p : {&y, &cr, &cb}) {
    t.I32(int32_t(p->size()));
    t.Raw(p->data(), p->size());
  }
  return t.Data;
}

// A frame block whose planes hold only the given DC terms (raw values, block order) and grey chroma.
TByteList DcFrame(int w, int h, const std::vector<int>& lumaDc, int chromaDc = 254) {
  const size_t chromaBlocks = size_t(w) * h / 256;
  const std::vector<int> chroma(chromaBlocks, chromaDc);
  return FrameBlock(PlaneBlock(lumaDc, size_t(w) * h), PlaneBlock(chroma, size_t(w) * h / 4),
                    PlaneBlock(chroma, size_t(w) * h / 4));
}

TValues Unpack(const TByteList& bytes, size_t count) {
  TValues out(count, int16_t(0x5555));
  const size_t n = UnPackSmallInts(out, bytes);
  out.resize(n);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The small-int code
// ---------------------------------------------------------------------------------------------------------

// Every command form, with counts at the limits of each count width, bytes written out by hand.
TEST(SmallIntCode, EveryCommandFormExpandsItsQuads) {
  struct TWidthCase {
    const char* Name;
    int Index;           // 0 zeros, 1 2-bit, 2 4-bit, 3 8-bit, 4 12-bit
    TByteList QuadData;  // the bytes of one quad
    TValues Quad;
  };
  const std::vector<TWidthCase> widths = {
      {"zeros", 0, {}, {0, 0, 0, 0}},
      {"2-bit", 1, {0xC9}, {1, -2, 0, -1}},  // 01 10 00 11 from bit 0 up
      {"4-bit", 2, {0x87, 0xF3}, {7, -8, 3, -1}},
      {"8-bit", 3, {0x7F, 0x80, 0x05, 0xFA}, {127, -128, 5, -6}},
      {"12-bit", 4, {0xFF, 0x07, 0x80, 0x64, 0xF0, 0xFF}, {2047, -2048, 100, -1}},
  };
  struct TCountCase {
    uint32_t Count;
    int Form;  // 0 nibble, 1 uint8, 2 uint16, 3 uint32
  };
  const std::vector<TCountCase> counts = {{1, 0},   {15, 0},    {15, 1}, {16, 1},   {255, 1},
                                          {256, 2}, {65535, 2}, {1, 3},  {65536, 3}};
  for (const TWidthCase& w : widths)
    for (const TCountCase& c : counts) {
      TByteList bytes = {PrefixDataStart};
      static const int kCountBytes[] = {0, 1, 2, 4};
      bytes.push_back(c.Form == 0 ? uint8_t(0x10 * (w.Index + 1) + c.Count) : uint8_t(3 * w.Index + c.Form));
      for (int i = 0; i < kCountBytes[c.Form]; ++i) bytes.push_back(uint8_t(c.Count >> (8 * i)));
      for (uint32_t q = 0; q < c.Count; ++q) bytes.insert(bytes.end(), w.QuadData.begin(), w.QuadData.end());
      bytes.push_back(PrefixDataEnd);
      SCOPED_TRACE(std::string(w.Name) + " count " + std::to_string(c.Count) + " form " + std::to_string(c.Form));
      EXPECT_EQ(Unpack(bytes, size_t(c.Count) * 4 + 8), Repeat(w.Quad, c.Count));
    }
}

TEST(SmallIntCode, BytesToValues) {
  struct TCase {
    const char* Name;
    TByteList Bytes;
    TValues Values;
  };
  const std::vector<TCase> cases = {
      {"0x15 writes 20 zeros", {0, 0x15, 255}, TValues(20, 0)},
      {"command 2 with 0x0100 writes 1024 zeros", {0, 2, 0x00, 0x01, 255}, TValues(1024, 0)},
      {"0x21 0xE4", {0, 0x21, 0xE4, 255}, {0, 1, -2, -1}},
      {"4-bit: low nibble first", {0, 0x31, 0x8F, 0x70}, {-1, -8, 0, 7}},
      {"8-bit sign extension", {0, 0x41, 0x80, 0x7F, 0xFF, 0x01, 255}, {-128, 127, -1, 1}},
      {"0x51 FF 0F 80 then the next three bytes",
       {0, 0x51, 0xFF, 0x0F, 0x80, 0xFF, 0x07, 0x00, 255},
       {-1, -2048, 2047, 0}},
      {"runs follow one another", {0, 0x11, 0x21, 0xE4, 0x41, 1, 2, 3, 4, 255}, {0, 0, 0, 0, 0, 1, -2, -1, 1, 2, 3, 4}},
      {"nothing after the end byte is read", {0, 0x21, 0xE4, 255, 0x41, 1, 2, 3, 4}, {0, 1, -2, -1}},
      {"a block may end without the end byte", {0, 0x21, 0xE4}, {0, 1, -2, -1}},
      {"an empty block writes nothing", {0, 255}, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Unpack(c.Bytes, 2048), c.Values) << c.Name;
}

TEST(SmallIntCode, ThePreviewStopsReadingOnceItHasItsValues) {
  // A preview wants the first 6 of a 16-value plane: the run of 8 is cut, and the garbage after it is
  // never read.
  const TByteList bytes = {0, 0x41, 1, 2, 3, 4, 0x41, 5, 6, 7, 8, 0x00, 0x00};
  TValues out(6, 99);
  EXPECT_EQ(UnPackSmallInts(out, bytes, 16), 6u);
  EXPECT_EQ(out, (TValues{1, 2, 3, 4, 5, 6}));
  // The same block read for the whole plane meets the unknown command.
  TValues whole(16);
  EXPECT_THAT(ErrorOf([&] { UnPackSmallInts(whole, bytes); }), HasSubstr("unknown command 0x00"));
}

TEST(SmallIntCode, MalformedBlocksAreRefused) {
  struct TCase {
    const char* Name;
    TByteList Bytes;
    size_t Count;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"first byte 1", {1, 0x11, 255}, 16, "UnPackSmallInts: Prefix<>PrefixDataStart"},
      {"empty block", {}, 16, "UnPackSmallInts: Prefix<>PrefixDataStart"},
      {"command 0x10", {0, 0x10, 255}, 16, "UnPackSmallInts: unknown command 0x10 at byte 1"},
      {"command 0x50", {0, 0x11, 0x50}, 16, "UnPackSmallInts: unknown command 0x50 at byte 2"},
      {"command 0x60", {0, 0x61, 1, 2}, 16, "unknown command 0x61"},
      {"command 0", {0, 0}, 16, "unknown command 0x00"},
      {"command 16", {0, 16, 1}, 16, "unknown command 0x10"},
      {"command 0xFE", {0, 0xFE}, 16, "unknown command 0xFE"},
      {"zero count", {0, 4, 0, 255}, 16, "UnPackSmallInts: zero count in the command at byte 1"},
      {"zero uint32 count", {0, 3, 0, 0, 0, 0}, 16, "zero count"},
      {"count cut off", {0, 2, 0x01}, 16, "UnPackSmallInts: the block ends inside the count of the command at byte 1"},
      {"uint32 count cut off", {0, 12, 1, 0, 0}, 16, "ends inside the count"},
      {"2-bit data cut off", {0, 0x22, 0xE4}, 16, "the block ends inside the data of the command at byte 1"},
      {"12-bit data cut off", {0, 0x51, 0xFF, 0x0F, 0x80}, 16, "ends inside the data"},
      {"one run too many", {0, 0x12, 0x11, 255}, 8, "the command at byte 2 writes past the 8 values of the plane"},
      {"a run longer than the plane", {0, 0x13, 255}, 8, "writes past the 8 values"},
      {"a huge count", {0, 3, 0xFF, 0xFF, 0xFF, 0xFF}, 8, "writes past"},
      {"a long data run without its data", {0, 15, 0x00, 0x00, 0x01, 0x00}, 1u << 20, "ends inside the data"},
  };
  for (const TCase& c : cases) {
    // The plane lies inside a larger array whose guard values must survive.
    TValues storage(c.Count + 64, 777);
    std::span<int16_t> plane(storage.data() + 32, c.Count);
    EXPECT_THAT(ErrorOf([&] { UnPackSmallInts(plane, c.Bytes); }), HasSubstr(c.Message)) << c.Name;
    for (size_t i = 0; i < 32; ++i) {
      ASSERT_EQ(storage[i], 777) << c.Name;
      ASSERT_EQ(storage[storage.size() - 1 - i], 777) << c.Name;
    }
  }
}

TEST(SmallIntCode, StreamFormNeedsTheEndByteAndEveryValue) {
  auto strict = [](const TByteList& block, size_t count) {
    TBytes t;
    t.I32(int32_t(block.size())).Raw(block.data(), block.size()).Byte(0xAA);
    TReadStream in(t.Data, "frame block");
    TValues out(count);
    UnPackSmallIntsStrict(out, in);
    EXPECT_EQ(in.Position(), 4 + block.size());  // the stream stands after the block
    return out;
  };
  EXPECT_EQ(strict({0, 0x11, 0x21, 0xE4, 255}, 8), (TValues{0, 0, 0, 0, 0, 1, -2, -1}));
  EXPECT_EQ(ErrorOf([&] { strict({0, 0x11, 0x21, 0xE4}, 8); }), "UnPackSmallInts: Prefix<>PrefixDataEnd");
  EXPECT_EQ(ErrorOf([&] { strict({0, 0x11, 255}, 8); }), "UnPackSmallInts: DataCursor<>DataSize");
  EXPECT_EQ(ErrorOf([&] { strict({0, 0x13, 255}, 8); }), "UnPackSmallInts: DataCursor<>DataSize");
  EXPECT_EQ(ErrorOf([&] { strict({1, 0x11, 255}, 4); }), "UnPackSmallInts: Prefix<>PrefixDataStart");
  // A length beyond the stream.
  TBytes t;
  t.I32(100).Byte(0).Byte(255);
  TReadStream in(t.Data, "frame block");
  TValues out(4);
  EXPECT_THAT(ErrorOf([&] { UnPackSmallIntsStrict(out, in); }), HasSubstr("frame block: small-int block length 100"));
}

// ---- the writer of the code ----

TEST(SmallIntWriter, ChoosesTheNarrowestWidthForEachRun) {
  struct TCase {
    const char* Name;
    TValues Values;
    TByteList Bytes;
  };
  const std::vector<TCase> cases = {
      {"all zeros, long", TValues(4 * 65536, 0), {0, 3, 0x00, 0x00, 0x01, 0x00, 255}},
      {"zeros in the nibble form", TValues(60, 0), {0, 0x1F, 255}},
      {"zeros in the uint8 form", TValues(64, 0), {0, 1, 16, 255}},
      {"2-bit values", {0, 1, -2, -1}, {0, 0x21, 0xE4, 255}},
      {"one 8-bit value makes an 8-bit quad, then 2-bit",
       {100, 0, 0, 0, 1, 1, 1, 1},
       {0, 0x41, 100, 0, 0, 0, 0x21, 0x55, 255}},
      // Splitting "2-bit, zeros, 2-bit" would take 2 + 1 + 2 bytes; one 2-bit run of three takes 4.
      {"a short zero run inside a 2-bit run", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0x23, 0x01, 0x00, 0x01, 255}},
      {"12-bit values", {2047, -2048, 0, -1}, {0, 0x51, 0xFF, 0x07, 0x80, 0x00, 0xF0, 0xFF, 255}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PackSmallInts(c.Values), c.Bytes) << c.Name;
  EXPECT_THAT(ErrorOf([] { PackSmallInts(TValues{2048, 0, 0, 0}); }), HasSubstr("does not fit in 12 bits"));
  EXPECT_THAT(ErrorOf([] { PackSmallInts(TValues{1, 2, 3}); }), HasSubstr("not whole quads"));
}

TEST(SmallIntWriter, WrittenBlocksReadBackInBothForms) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    // Runs of random length and random magnitude, as coefficient planes look.
    TValues values;
    while (values.size() < 4000) {
      const int bits = std::uniform_int_distribution<int>(0, 12)(rng);
      const int len = 4 * std::uniform_int_distribution<int>(1, round % 2 ? 300 : 6)(rng);
      for (int i = 0; i < len; ++i) {
        const int half = bits == 0 ? 0 : 1 << (bits - 1);
        values.push_back(int16_t(bits == 0 ? 0 : std::uniform_int_distribution<int>(-half, half - 1)(rng)));
      }
    }
    const TByteList block = PackSmallInts(values);
    ASSERT_EQ(Unpack(block, values.size()), values);
    TBytes t;
    t.I32(int32_t(block.size())).Raw(block.data(), block.size());
    TReadStream in(t.Data, "written block");
    TValues strict(values.size());
    UnPackSmallIntsStrict(strict, in);
    ASSERT_EQ(strict, values);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The decoder
// ---------------------------------------------------------------------------------------------------------

TEST(BrelPegCoder, ShiftTableAndMultipliersFollowTheQuality) {
  const TBrelPegCoder q2(16, 16, 2);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(q2.ShiftTable()[k], TBrelPegCoder::BaseShifts()[k] + 3);
    EXPECT_EQ(q2.Multipliers()[k], 2 << (TBrelPegCoder::BaseShifts()[k] + 3));
  }
  EXPECT_EQ(q2.Multipliers()[0], 32);    // base 1: the DC term is twice the block's mean
  EXPECT_EQ(q2.Multipliers()[63], 256);  // base 4
  // Multipliers keep their low 16 bits: 2 << 15 is 0, 2 << 14 is -32768 as a signed 16-bit value.
  const TBrelPegCoder q10(16, 16, 10);
  EXPECT_EQ(q10.Multipliers()[63], 0);
  EXPECT_EQ(q10.Multipliers()[4], -32768);
  // The shift amount is the entry's low five bits.
  const TBrelPegCoder qNeg(16, 16, -3);  // base 1 gives entry -1, shift 31: 2 << 31 is 0
  EXPECT_EQ(qNeg.ShiftTable()[0], -1);
  EXPECT_EQ(qNeg.Multipliers()[0], 0);
  EXPECT_EQ(qNeg.Multipliers()[2], 2);  // base 2 gives entry 0
}

TEST(BrelPegCoder, RefusesSizesItCannotHold) {
  for (auto [w, h] :
       std::vector<std::pair<int, int>>{{0, 16}, {16, 0}, {-16, 16}, {24, 16}, {16, 40}, {16400, 16}, {16384, 16384}})
    EXPECT_THAT(ErrorOf([=] { TBrelPegCoder c(w, h, 2); }), HasSubstr("TBrelPegCoder.Create: frame size"))
        << w << "x" << h;
  EXPECT_NO_THROW(TBrelPegCoder(8192, 16, 2));
}

TEST(BrelPegCoder, RefusesBuffersOfTheWrongSize) {
  TBrelPegCoder c(32, 16, 2);
  const TByteList frame = DcFrame(32, 16, {});
  TByteList wrong(c.ImageSize() - 1), wrongIcon(c.IconSize() + 1);
  EXPECT_EQ(ErrorOf([&] { c.UnPackImage(wrong, frame); }),
            "TBrelPegCoder.UnPackImage: ImgSize<>fWidth* fHeight div 2 * 3");
  EXPECT_EQ(ErrorOf([&] { c.UnPackIcon(wrongIcon, frame); }),
            "TBrelPegCoder.UnPackIcon: ImgSize<>fWidth * fHeight div 64 div 2 * 3");
  TReadStream in(frame, "frame");
  EXPECT_EQ(ErrorOf([&] { c.PackImage(wrong, in); }), "TBrelPegCoder.PackImage: ImgSize<>fWidth* fHeight div 2 * 3");
}

TEST(BrelPegCoder, MalformedFrameBlocksLeaveTheBufferUntouched) {
  const int w = 32, h = 16;
  TBrelPegCoder c(w, h, 2);
  const TByteList y = PlaneBlock({}, w * h), ch = PlaneBlock({}, w * h / 4);
  TByteList cut = FrameBlock(y, ch, ch);
  cut.resize(4 + y.size() + 2);  // ends inside the Cr length
  TByteList negative = FrameBlock(y, ch, ch);
  negative[4 + y.size()] = 0xFF;  // the Cr length becomes 0xFF0000FF
  negative[4 + y.size() + 3] = 0xFF;
  TByteList longer = FrameBlock(y, ch, ch);
  longer[4 + y.size() + 4 + ch.size()] += 1;                                  // the Cb length one byte beyond the block
  const TByteList badCb = FrameBlock(y, ch, TByteList{0, 0x1F, 0x1F, 0x1F});  // 180 values into 128
  struct TCase {
    const char* Name;
    TByteList Block;
    std::string Message;
    bool PreviewToo;  // the preview reads only the DC terms of each plane
  };
  const std::vector<TCase> cases = {
      {"empty", {}, "TBrelPegCoder.UnPackImage: the frame block ends before the length of the Y block", true},
      {"cut inside a length", cut, "TBrelPegCoder.UnPackImage: the frame block ends before the length of the Cr block",
       true},
      {"negative length", negative, "TBrelPegCoder.UnPackImage: Cr block length", true},
      {"length beyond the block", longer, "TBrelPegCoder.UnPackImage: Cb block length", true},
      {"Cb overruns its plane", badCb, "UnPackSmallInts: the command at byte 3 writes past the 128 values", false},
  };
  for (const TCase& k : cases) {
    TByteList buffer(c.ImageSize(), 0xAB);
    EXPECT_THAT(ErrorOf([&] { c.UnPackImage(buffer, k.Block); }), HasSubstr(k.Message)) << k.Name;
    EXPECT_EQ(buffer, TByteList(c.ImageSize(), 0xAB)) << k.Name;
    if (!k.PreviewToo) continue;
    TByteList icon(c.IconSize(), 0xAB);
    EXPECT_THAT(ErrorOf([&] { c.UnPackIcon(icon, k.Block); }), HasSubstr("TBrelPegCoder.UnPackIcon")) << k.Name;
    EXPECT_EQ(icon, TByteList(c.IconSize(), 0xAB)) << k.Name;
  }
}

TEST(BrelPegCoder, DcOnlyBlocksDecodeToTheirMean) {
  // Raw DC = twice the mean at quality 2; odd values round up. Out-of-range terms saturate.
  const std::vector<int> dc = {0, 2, 100, 201, 254, 510, 600, -10};
  const std::vector<int> expected = {0, 1, 50, 101, 127, 255, 255, 0};
  const int w = 64, h = 16;  // 8 x 2 luma blocks
  std::vector<int> all = dc;
  all.resize(16, 256);
  TBrelPegCoder c(w, h, 2);
  TByteList buffer(c.ImageSize());
  c.UnPackImage(buffer, DcFrame(w, h, all));
  for (int b = 0; b < 16; ++b)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(buffer[(b / 8 * 8 + y) * w + b % 8 * 8 + x], b < 8 ? expected[b] : 128) << "block " << b;
  // Chroma DC 254 gives 127 everywhere.
  for (size_t i = size_t(w) * h; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 127);
}

TEST(BrelPegCoder, ASingleHorizontalCoefficientVariesAlongXOnly) {
  // DC 256 (grey 128) and coefficient 1 (u = 1, v = 0) of raw 10 in the one luma block row of a 16 x 16
  // frame; every other block is flat. Worked through the fixed-point steps: the column pass gives 1024 for
  // the DC and 40 for the coefficient, the row pass 128 + (7, 6, 4, 1) and 128 - (1, 4, 6, 7).
  const int w = 16, h = 16;
  std::vector<int> y(64, 0);
  std::fill_n(y.begin(), 4, 256);  // DC terms of the four blocks
  y[4 + 0] = 10;                   // coefficient 1 of block 0
  TBrelPegCoder c(w, h, 2);
  TByteList buffer(c.ImageSize());
  c.UnPackImage(buffer, FrameBlock(PlaneBlock(y, w * h), PlaneBlock({254}, 64), PlaneBlock({254}, 64)));
  const TByteList row = {135, 134, 132, 129, 127, 124, 122, 121};
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(TByteList(buffer.begin() + r * w, buffer.begin() + r * w + 8), row) << "row " << r;
  // The same term at coefficient 8 (u = 0, v = 1) varies along y only.
  std::fill(y.begin() + 4, y.end(), 0);
  y[8 * 4 + 0] = 10;
  c.UnPackImage(buffer, FrameBlock(PlaneBlock(y, w * h), PlaneBlock({254}, 64), PlaneBlock({254}, 64)));
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(TByteList(buffer.begin() + r * w, buffer.begin() + r * w + 8), TByteList(8, row[r])) << "row " << r;
}

TEST(BrelPegCoder, TheFixedPointTransformFollowsTheExactInverseDct) {
  // Random coefficients of camera-like size against the inverse DCT in doubles. The fixed-point form rounds
  // each of the eight terms of a pass, so it strays by about half a grey level on average and a few at most;
  // a wrong table entry, scale or orientation strays by far more.
  std::mt19937 rng(3);
  const std::array<int16_t, 64> m = TBrelPegCoder::MultipliersFor(2);
  double sum = 0, worst = 0;
  int count = 0;
  for (int round = 0; round < 300; ++round) {
    int16_t raw[64];
    for (int k = 0; k < 64; ++k) {
      const int spread = k == 0 ? 200 : 40 / (1 + k / 8 + k % 8);
      raw[k] = int16_t(std::uniform_int_distribution<int>(-spread, spread)(rng));
    }
    raw[0] = int16_t(256 + raw[0]);
    uint8_t out[64];
    framekernels::DecodeBlock(raw, m.data(), out, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v)
          for (int u = 0; u < 8; ++u) {
            const double cu = u == 0 ? 1 : std::numbers::sqrt2, cv = v == 0 ? 1 : std::numbers::sqrt2;
            s += raw[v * 8 + u] * m[v * 8 + u] * cu * cv * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                 std::cos((2 * y + 1) * v * std::numbers::pi / 16);
          }
        const double error = std::abs(out[y * 8 + x] - std::clamp(s / 64, 0.0, 255.0));
        sum += error;
        worst = std::max(worst, error);
        ++count;
      }
  }
  EXPECT_LT(sum / count, 0.7);
  EXPECT_LT(worst, 4.5);
}

TEST(BrelPegCoder, IconsAreHalfTheDcTermsClamped) {
  const int w = 32, h = 16;  // icon 4 x 2
  TBrelPegCoder c(w, h, 2);
  ASSERT_EQ(c.IconSize(), 12u);
  const TByteList frame = FrameBlock(PlaneBlock({0, 3, 200, 511, -3, 600, 256, 100}, w * h),
                                     PlaneBlock({254, 40}, w * h / 4), PlaneBlock({-7, 520}, w * h / 4));
  TByteList icon(c.IconSize());
  c.UnPackIcon(icon, frame);
  EXPECT_EQ(icon, (TByteList{0, 1, 100, 255, 0, 255, 128, 50, 127, 20, 0, 255}));
  // The preview needs only the start of each plane: whatever follows the DC terms is not read.
  TByteList y = {0, 13, 2};
  const TByteList dc = Twelve({0, 3, 200, 511, -3, 600, 256, 100});
  y.insert(y.end(), dc.begin(), dc.end());
  y.push_back(0x77);  // not a command
  const TByteList partial = FrameBlock(y, PlaneBlock({254, 40}, w * h / 4), PlaneBlock({-7, 520}, w * h / 4));
  TByteList again(c.IconSize());
  c.UnPackIcon(again, partial);
  EXPECT_EQ(again, icon);
  TByteList buffer(c.ImageSize());
  EXPECT_THAT(ErrorOf([&] { c.UnPackImage(buffer, partial); }), HasSubstr("unknown command 0x77"));
}

TEST(BrelPegCoder, StreamFormReadsFrameBlocksStrictly) {
  const int w = 32, h = 32;
  TBrelPegCoder c(w, h, 2);
  TBrelPegEncoder enc(w, h, 2);
  const TByteList frame = enc.PackImage(synth::RoadScene(w, h));
  TByteList fromMemory(c.ImageSize()), fromStream(c.ImageSize());
  c.UnPackImage(fromMemory, frame);
  TByteList streamed = frame;
  streamed.push_back(0x42);  // whatever follows the frame stays in the stream
  TReadStream in(streamed, "frames");
  c.PackImage(fromStream, in);
  EXPECT_EQ(fromStream, fromMemory);
  EXPECT_EQ(in.Position(), frame.size());

  // A plane block that ends without the end byte, or holds too few values, is refused.
  const TByteList ch = PlaneBlock({}, w * h / 4);
  TByteList noEnd = PlaneBlock({}, w * h);
  noEnd.pop_back();
  TReadStream a(FrameBlock(noEnd, ch, ch), "frames");
  EXPECT_EQ(ErrorOf([&] { c.PackImage(fromStream, a); }), "UnPackSmallInts: Prefix<>PrefixDataEnd");
  TReadStream b(FrameBlock(PlaneBlock({}, w * h - 4), ch, ch), "frames");
  EXPECT_EQ(ErrorOf([&] { c.PackImage(fromStream, b); }), "UnPackSmallInts: DataCursor<>DataSize");
  TReadStream cut(TByteList(frame.begin(), frame.begin() + 10), "frames");
  EXPECT_THAT(ErrorOf([&] { c.PackImage(fromStream, cut); }),
              HasSubstr("TBrelPegCoder.PackImage: small-int block length"));
  EXPECT_EQ(fromStream, fromMemory);
}

TEST(BrelPegCoder, AShortPlaneBlockLeavesZeroCoefficientsNotThoseOfTheLastFrame) {
  const int w = 16, h = 16;
  TBrelPegCoder c(w, h, 2);
  TByteList first(c.ImageSize()), second(c.ImageSize());
  c.UnPackImage(first, DcFrame(w, h, {400, 400, 400, 400}));
  ASSERT_EQ(first[0], 200);
  // A Y block that stops after two DC terms: the other two blocks have no terms at all.
  TByteList y = {0, 0x51};
  const TByteList dc = Twelve({100, 100, 0, 0});
  y.insert(y.end(), dc.begin(), dc.end());
  c.UnPackImage(second, FrameBlock(y, PlaneBlock({254}, 64), PlaneBlock({254}, 64)));
  EXPECT_EQ(second[0], 50);
  EXPECT_EQ(second[8 * w + 8], 0);
}

// ---------------------------------------------------------------------------------------------------------
// Colour conversion and sharpening
// ---------------------------------------------------------------------------------------------------------

TEST(YuvToBitmap, ConvertsFullRangeYCbCrWithClampedChroma) {
  struct TCase {
    int Y, Cr, Cb;
    int R, G, B;
  };
  // R = Y + floor(dr * 359 / 256), G = Y - floor(dr * 183 / 256) - floor(db * 88 / 256),
  // B = Y + floor(db * 454 / 256), with d = C - 127 clamped to 127.
  const std::vector<TCase> cases = {
      {0, 127, 127, 0, 0, 0},         {77, 127, 127, 77, 77, 77},
      {255, 127, 127, 255, 255, 255}, {128, 255, 127, 255, 38, 128},  // dr = 127 (clamped from 128): R + 178, G - 90
      {128, 254, 127, 255, 38, 128},  {128, 127, 255, 128, 85, 255},  // db = 127: G - 43, B + 225
      {128, 127, 254, 128, 85, 255},  {128, 0, 127, 0, 219, 128},     // dr = -127: R - 179, G + 91
      {128, 127, 0, 128, 172, 0},                                     // db = -127: G + 44, B - 226
      {100, 137, 117, 114, 97, 82},                                   // dr = 10: R + 14, G - 7; db = -10: G + 4, B - 18
  };
  for (const TCase& c : cases) {
    TByteList buf = {uint8_t(c.Y), uint8_t(c.Y), uint8_t(c.Y), uint8_t(c.Y), uint8_t(c.Cr), uint8_t(c.Cb)};
    for (TCodecPath path : {TCodecPath::Scalar, TCodecPath::Simd}) {
      TFrameImage img;
      YuvToBitmap(img, buf, 2, 2, path);
      ASSERT_EQ(img.Width, 2);
      for (uint32_t p : img.Pixels) EXPECT_EQ(p, MakeArgb(c.R, c.G, c.B)) << c.Y << " " << c.Cr << " " << c.Cb;
    }
  }
}

TEST(YuvToBitmap, EachChromaSampleCoversTwoByTwoPixels) {
  // 32 x 4: luma rises along x, Cr along the chroma columns; rows 0-1 share chroma row 0, rows 2-3 row 1.
  const int w = 32, h = 4;
  TByteList buf(w * h * 3 / 2, 127);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf[y * w + x] = uint8_t(60 + 3 * x + y);
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < w / 2; ++cx) buf[w * h + cy * (w / 2) + cx] = uint8_t(127 + 4 * cx + 50 * cy);
  for (TCodecPath path : {TCodecPath::Scalar, TCodecPath::Simd}) {
    TFrameImage img;
    YuvToBitmap(img, buf, w, h, path);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dr = 4 * (x / 2) + 50 * (y / 2);
        const int luma = 60 + 3 * x + y;
        EXPECT_EQ(img.At(x, y), MakeArgb(std::min(255, luma + int(std::floor(dr * 359 / 256.0))),
                                         luma - int(std::floor(dr * 183 / 256.0)), luma))
            << x << "," << y;
      }
  }
  TFrameImage img;
  EXPECT_THAT(ErrorOf([&] { YuvToBitmap(img, buf, 3, 4); }), HasSubstr("YuvToBitmap"));
  EXPECT_THAT(ErrorOf([&] { YuvToBitmap(img, buf, 32, 6); }), HasSubstr("YuvToBitmap"));
}

TEST(SharpenLuma, StrengthFromSharpness) {
  EXPECT_EQ(SharpnessToStrength(0), 0);
  EXPECT_EQ(SharpnessToStrength(20), 13107);
  EXPECT_EQ(SharpnessToStrength(50), 32768);
  EXPECT_EQ(SharpnessToStrength(100), 65535);
  EXPECT_EQ(SharpnessToStrength(150), 65535);
}

TEST(SharpenLuma, IsALaplacianOfTheGivenWeight) {
  // A gentle pattern that never saturates: inside, Y + 4T - the four neighbours of T, with
  // T = Y * strength / 65536; the first row lacks the upper neighbour's step, the last row has only it.
  const int w = 24, h = 6, strength = SharpnessToStrength(20);
  TByteList y(w * h);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) y[r * w + x] = uint8_t(90 + 5 * ((x * 7 + r * 3) % 11) + 2 * r);
  auto T = [&](int x, int r) {
    x = std::clamp(x, 0, w - 1);
    return int(y[r * w + x]) * strength >> 16;
  };
  for (TCodecPath path : {TCodecPath::Scalar, TCodecPath::Simd}) {
    TByteList s = y;
    SharpenLuma(s, w, h, strength, path);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        int expect = y[r * w + x];
        if (r > 0) expect += T(x, r) - T(x, r - 1);
        if (r < h - 1) expect += 3 * T(x, r) - T(x, r + 1) - T(x - 1, r) - T(x + 1, r);
        ASSERT_EQ(s[r * w + x], expect) << x << "," << r;
      }
  }
}

TEST(SharpenLuma, FlatPicturesAndZeroStrengthStayAsTheyAre) {
  TByteList flat(16 * 8, 100);
  SharpenLuma(flat, 16, 8, 65535);
  EXPECT_EQ(flat, TByteList(16 * 8, 100));
  std::mt19937 rng(5);
  TByteList noise(16 * 8);
  for (uint8_t& v : noise) v = uint8_t(rng());
  TByteList same = noise;
  SharpenLuma(same, 16, 8, SharpnessToStrength(0));
  EXPECT_EQ(same, noise);
  // A bright point on black gains contrast: its neighbours are pulled down to black, it stays bright.
  TByteList dot(16 * 8, 0);
  dot[3 * 16 + 5] = 200;
  SharpenLuma(dot, 16, 8, 65535);
  EXPECT_EQ(dot[3 * 16 + 5], 255);
  EXPECT_EQ(dot[3 * 16 + 4], 0);
  EXPECT_THAT(ErrorOf([&] { SharpenLuma(dot, 12, 8, 100); }), HasSubstr("SharpenLuma"));
  EXPECT_THAT(ErrorOf([&] { SharpenLuma(dot, 16, 9, 100); }), HasSubstr("SharpenLuma"));
}

// ---------------------------------------------------------------------------------------------------------
// The SIMD forms give the bytes of the reference forms
// ---------------------------------------------------------------------------------------------------------

class SimdMatchesScalar : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveSimdCodecPath()) GTEST_SKIP() << "no SIMD form in this build";
  }
  std::mt19937 Rng{11};
  int16_t Coefficient(int k, int kind) {
    switch (kind) {
      case 0:  // anything a 16-bit lane holds: the transform wraps around
        return int16_t(Rng());
      case 1:  // what the 12-bit code holds
        return int16_t(std::uniform_int_distribution<int>(-2048, 2047)(Rng));
      default:  // a camera picture: mostly zero, small away from the DC term
        return Rng() % 3 ? 0 : int16_t(std::uniform_int_distribution<int>(-30, 30)(Rng) + (k == 0 ? 250 : 0));
    }
  }
};

TEST_F(SimdMatchesScalar, BlockTransform) {
  // Block counts with and without a tail of fewer than eight; rows of blocks that a group of eight spans.
  for (auto [blocksPerRow, rows] : std::vector<std::pair<int, int>>{{8, 1}, {10, 3}, {3, 2}, {40, 30}, {5, 3}})
    for (int quality : {2, 0, 6, 10, -3})
      for (int kind = 0; kind < 3; ++kind) {
        const size_t blocks = size_t(blocksPerRow) * rows;
        std::vector<int16_t> plane(blocks * 64);
        for (size_t i = 0; i < plane.size(); ++i) plane[i] = Coefficient(int(i / blocks), kind);
        const std::array<int16_t, 64> m = TBrelPegCoder::MultipliersFor(quality);
        const size_t stride = size_t(blocksPerRow) * 8 + 3;
        TByteList a(stride * rows * 8, 1), b(stride * rows * 8, 1);
        framekernels::DecodeBlocksScalar(plane.data(), blocks, blocksPerRow, m.data(), a.data(), stride);
        framekernels::DecodeBlocksSimd(plane.data(), blocks, blocksPerRow, m.data(), b.data(), stride);
        ASSERT_EQ(a, b) << blocksPerRow << "x" << rows << " quality " << quality << " kind " << kind;
      }
}

TEST_F(SimdMatchesScalar, ColourConversionAndSharpening) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{2, 2}, {16, 2}, {24, 6}, {40, 8}, {64, 10}, {648, 4}}) {
    TByteList buf(size_t(w) * h * 3 / 2);
    for (uint8_t& v : buf) v = uint8_t(Rng());
    TFrameImage a, b;
    YuvToBitmap(a, buf, w, h, TCodecPath::Scalar);
    YuvToBitmap(b, buf, w, h, TCodecPath::Simd);
    ASSERT_EQ(a.Pixels, b.Pixels) << w << "x" << h;
    if (w % 8 != 0) continue;
    for (int strength : {1, 13107, 40000, 65535}) {
      TByteList s1(buf.begin(), buf.begin() + w * h), s2 = s1;
      SharpenLuma(s1, w, h, strength, TCodecPath::Scalar);
      SharpenLuma(s2, w, h, strength, TCodecPath::Simd);
      ASSERT_EQ(s1, s2) << w << "x" << h << " strength " << strength;
    }
  }
}

TEST_F(SimdMatchesScalar, WholeFrames) {
  const int w = 80, h = 48;
  TBrelPegCoder scalar(w, h, 2), simd(w, h, 2);
  scalar.SetPath(TCodecPath::Scalar);
  simd.SetPath(TCodecPath::Simd);
  const TByteList frame = TBrelPegEncoder(w, h, 2).PackImage(synth::RoadScene(w, h, 4));
  for (int sharpness : {0, 20, 100}) {
    EXPECT_EQ(scalar.DecodeFrame(frame, sharpness).Pixels, simd.DecodeFrame(frame, sharpness).Pixels);
  }
  EXPECT_EQ(scalar.DecodeIcon(frame).Pixels, simd.DecodeIcon(frame).Pixels);
}

// ---------------------------------------------------------------------------------------------------------
// Encoder and decoder together
// ---------------------------------------------------------------------------------------------------------

TEST(FrameRoundTrip, RoadSceneKeeps35DbAtQuality2) {
  const int w = 320, h = 240;
  const TFrameImage source = synth::RoadScene(w, h);
  TBrelPegCoder c(w, h, 2);
  const TByteList frame = TBrelPegEncoder(w, h, 2).PackImage(source);
  const double psnr = synth::Psnr(source, c.DecodeFrame(frame));
  EXPECT_GE(psnr, 35.0);
  EXPECT_LT(frame.size(), c.ImageSize() / 2) << "the frame is hardly compressed";
  // A coarser quality keeps fewer bytes and less of the picture.
  TBrelPegCoder c6(w, h, 6);
  const TByteList coarse = TBrelPegEncoder(w, h, 6).PackImage(source);
  EXPECT_LT(coarse.size(), frame.size());
  EXPECT_LT(synth::Psnr(source, c6.DecodeFrame(coarse)), psnr);
}

TEST(FrameRoundTrip, FlatBlocksComeBackExactly) {
  // Every 8 x 8 block of one grey, chroma 2 x 2 blocks of one colour: nothing to lose but the DC terms.
  const int w = 64, h = 32;
  TFrameImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x / 8 * 37 + y / 8 * 91) % 256;
      img.At(x, y) = MakeArgb(v, v, v);
    }
  TBrelPegCoder c(w, h, 2);
  const TByteList frame = TBrelPegEncoder(w, h, 2).PackImage(img);
  EXPECT_EQ(c.DecodeFrame(frame).Pixels, img.Pixels);
  const TFrameImage icon = c.DecodeIcon(frame);
  ASSERT_EQ(icon.Width, w / 8);
  for (int y = 0; y < h / 8; ++y)
    for (int x = 0; x < w / 8; ++x) EXPECT_EQ(icon.At(x, y), img.At(x * 8, y * 8)) << x << "," << y;
}

TEST(FrameRoundTrip, ARedSquareDecodesRed) {
  // The square covers whole chroma blocks (16 x 16 pixels).
  const int w = 64, h = 64;
  TFrameImage img(w, h, MakeArgb(128, 128, 128));
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) img.At(x, y) = MakeArgb(230, 20, 20);
  TBrelPegCoder c(w, h, 2);
  const TFrameImage out = c.DecodeFrame(TBrelPegEncoder(w, h, 2).PackImage(img));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = out.At(x, y);
      ASSERT_EQ(AlphaOf(p), 255);
      const bool inside = x >= 18 && x < 46 && y >= 18 && y < 46;
      const bool outside = x < 14 || x >= 50 || y < 14 || y >= 50;
      if (inside) {
        ASSERT_NEAR(RedOf(p), 230, 8) << x << "," << y;
        ASSERT_NEAR(GreenOf(p), 20, 8) << x << "," << y;
        ASSERT_NEAR(BlueOf(p), 20, 8) << x << "," << y;
      } else if (outside) {
        ASSERT_NEAR(RedOf(p), 128, 8) << x << "," << y;
        ASSERT_NEAR(GreenOf(p), 128, 8) << x << "," << y;
        ASSERT_NEAR(BlueOf(p), 128, 8) << x << "," << y;
      }
    }
}

TEST(FrameRoundTrip, EncoderRefusesWhatTheDecoderCannotRead) {
  EXPECT_THAT(ErrorOf([] { TBrelPegEncoder(24, 16, 2); }), HasSubstr("frame size 24x16"));
  EXPECT_THAT(ErrorOf([] { TBrelPegEncoder(16, 16, 9); }), HasSubstr("quality 9 is outside 0..8"));
  EXPECT_THAT(ErrorOf([] { TBrelPegEncoder(16, 16, -1); }), HasSubstr("quality -1"));
  TBrelPegEncoder enc(32, 16, 2);
  EXPECT_THAT(ErrorOf([&] { enc.PackImage(TFrameImage(16, 16)); }), HasSubstr("an image of 16x16 for frames of 32x16"));
  EXPECT_THAT(ErrorOf([&] { enc.PackPicture(TByteList(10)); }), HasSubstr("10 bytes for a picture of 768"));
}
