// The PNG writer, read back by a reader written here from the PNG and zlib formats.
#include "base/PngWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Error.h"

using namespace ulitsa;

namespace {

// The span leaves out the terminating zero, so "" gives an empty span, and it only borrows the
// characters: they have to outlive it.
std::span<const uint8_t> Bytes(const char* s) { return {reinterpret_cast<const uint8_t*>(s), std::strlen(s)}; }

// PNG and zlib store their numbers most significant byte first. at() throws std::out_of_range on a
// read past the end, so a cut-short picture fails the test instead of reading stray memory.
uint32_t BE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

// Holds what ReadPng had read when it stopped. After an early return the remaining fields keep
// these defaults, and a ColourType of -1 equals neither 2 nor 6.
struct TDecoded {
  uint32_t Width = 0, Height = 0;
  int ColourType = -1;
  std::vector<uint8_t> Pixels;
  std::vector<std::string> Chunks;
};

// Accepts only what a stored-block writer produces, and checks every length, CRC and checksum on the way.
TDecoded ReadPng(const std::vector<uint8_t>& png) {
  TDecoded d;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() >= 8 && std::memcmp(png.data(), signature, 8) == 0) << "signature";
  std::vector<uint8_t> z;
  for (size_t at = 8; at < png.size();) {
    const uint32_t len = BE32(png, at);
    // A chunk takes 12 bytes besides its data: 4 of length, 4 of type and 4 of CRC.
    EXPECT_LE(at + 12 + len, png.size()) << "chunk beyond the end";
    // ASSERT_ macros return no value and so cannot be used in a function that returns TDecoded:
    // the failure is reported by EXPECT_, and the function is then left by hand.
    if (at + 12 + len > png.size()) return d;
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    d.Chunks.push_back(type);
    // The CRC covers the type and the data but not the length, hence len + 4 bytes from the type
    // on.
    const std::span<const uint8_t> typed(png.data() + at + 4, len + 4);
    EXPECT_EQ(BE32(png, at + 8 + len), Crc32(typed)) << type;
    const std::vector<uint8_t> data(png.begin() + at + 8, png.begin() + at + 8 + len);
    if (type == "IHDR") {
      EXPECT_EQ(len, 13u);
      d.Width = BE32(data, 0);
      d.Height = BE32(data, 4);
      EXPECT_EQ(data[8], 8) << "bit depth";
      d.ColourType = data[9];
      EXPECT_EQ(data[10] | data[11] | data[12], 0) << "compression, filter, interlace";
    } else if (type == "IDAT") {
      z.insert(z.end(), data.begin(), data.end());
    }
    at += 12 + len;
  }
  // zlib: header, stored blocks, Adler-32.
  EXPECT_GE(z.size(), 6u);
  if (z.size() < 6) return d;
  EXPECT_EQ(z[0] & 0x0F, 8) << "deflate";
  // The first two bytes, read as one big-endian number, must be a multiple of 31: 0x78 0x01 is
  // 30721 = 31 x 991.
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "header check";
  std::vector<uint8_t> raw;
  size_t at = 2;
  for (bool last = false; !last;) {
    EXPECT_LE(at + 5, z.size());
    if (at + 5 > z.size()) return d;
    last = z[at] & 1;
    // Bit 0 marks the last block; the two type bits and the padding up to the byte boundary must
    // all be zero.
    EXPECT_EQ(z[at] >> 1, 0) << "a stored block";
    // LEN and NLEN are little-endian, unlike the numbers BE32 reads. NLEN is the complement of
    // LEN, so the two XOR to 0xFFFF.
    const unsigned n = z[at + 1] | z[at + 2] << 8, nn = z[at + 3] | z[at + 4] << 8;
    EXPECT_EQ(n ^ nn, 0xFFFFu) << "NLEN";
    EXPECT_LE(at + 5 + n, z.size());
    if (at + 5 + n > z.size()) return d;
    raw.insert(raw.end(), z.begin() + at + 5, z.begin() + at + 5 + n);
    at += 5 + n;
  }
  EXPECT_EQ(at + 4, z.size());
  EXPECT_EQ(BE32(z, at), Adler32(raw));
  // Rows with filter 0.
  const size_t channels = d.ColourType == 6 ? 4 : 3, row = d.Width * channels + 1;
  // Each row is one filter byte and then its pixels: 3 x 2 in RGBA gives 2 rows of 13 bytes, 26 in
  // all.
  EXPECT_EQ(raw.size(), row * d.Height);
  for (size_t y = 0; y < d.Height && (y + 1) * row <= raw.size(); ++y) {
    EXPECT_EQ(raw[y * row], 0) << "filter of row " << y;
    d.Pixels.insert(d.Pixels.end(), raw.begin() + y * row + 1, raw.begin() + (y + 1) * row);
  }
  return d;
}

}  // namespace

TEST(PngWriterTest, ChecksumsMatchTheirKnownValues) {
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Bytes("")), 0u);
  EXPECT_EQ(Crc32(Bytes("IEND")), 0xAE426082u);  // the CRC every PNG ends with
  // The second argument carries on from an earlier result, so a CRC taken in two pieces equals
  // that of the whole.
  EXPECT_EQ(Crc32(Bytes("6789"), Crc32(Bytes("12345"))), 0xCBF43926u) << "running";
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Adler32(Bytes("")), 1u);
  // A long run of 0xFF bytes keeps the sums in range (the reduction is deferred).
  const std::vector<uint8_t> ones(100000, 0xFF);
  uint32_t a = 1, b = 0;
  for (uint8_t v : ones) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(ones), b << 16 | a);
  EXPECT_EQ(Adler32(std::span(ones).subspan(60000), Adler32(std::span(ones).first(60000))), b << 16 | a);
}

TEST(PngWriterTest, ImagesReadBackPixelForPixel) {
  struct TCase {
    int W, H, Channels;
  };
  // One pixel; RGBA; data of exactly one full stored block (15 rows of 1 + 1456 x 3 bytes); data that runs
  // on into a second block.
  for (const TCase& c : {TCase{1, 1, 3}, TCase{3, 2, 4}, TCase{1456, 15, 3}, TCase{200, 120, 3}}) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + "x" + std::to_string(c.Channels));
    std::vector<uint8_t> px(size_t(c.W) * c.H * c.Channels);
    // Without i / 251 the pattern would repeat every 256 bytes. With it, bytes 256 apart differ by
    // 1 or 2, so data displaced by that much is noticed.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const std::vector<uint8_t> png = EncodePng(c.W, c.H, c.Channels, px);
    const TDecoded d = ReadPng(png);
    // The largest case has 120 x 601 = 72120 raw bytes, more than the 65535 a stored block can
    // hold, yet its blocks still share one IDAT chunk.
    EXPECT_EQ(d.Chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(d.Width, uint32_t(c.W));
    EXPECT_EQ(d.Height, uint32_t(c.H));
    EXPECT_EQ(d.ColourType, c.Channels == 4 ? 6 : 2);
    EXPECT_EQ(d.Pixels, px);
  }
}

TEST(PngWriterTest, RefusesImagesItCannotWrite) {
  const std::vector<uint8_t> px(12);
  struct TCase {
    int W, H, Channels;
    size_t Bytes;
  };
  // In turn: a byte too few, a byte too many, a channel count that is refused though the size fits
  // it, no width, a negative height, and 2^20 x 2^11 x 4 = 2^33 bytes, which 32-bit arithmetic
  // would wrap to 0.
  for (const TCase& c : {TCase{2, 2, 3, 11}, TCase{2, 2, 3, 13}, TCase{2, 2, 2, 8}, TCase{0, 4, 3, 0},
                         TCase{4, -1, 3, 0}, TCase{1 << 20, 1 << 11, 4, 12}}) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + "x" + std::to_string(c.Channels));
    const std::vector<uint8_t> bytes(std::min<size_t>(c.Bytes, 16), 0);
    try {
      EncodePng(c.W, c.H, c.Channels, bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EUlitsaError& e) {
      EXPECT_NE(std::string(e.what()).find("EncodePng"), std::string::npos) << e.what();
    }
  }
}
