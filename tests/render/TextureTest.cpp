/*
 * Checks how bitmap files become TRgbaImage pictures and how TTextureSurface turns such a picture
 * into what is uploaded. TBmp builds the file bytes in memory, so the reader tests need no picture
 * files and can spoil single fields or cut the data. The surface tests assign a picture, change
 * its colour key or forced size, and look at UploadImage and Version. The last test goes the whole
 * way, from a file on disk to the uploaded pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "render/Texture.h"
#include "support/ByteBuilder.h"

using namespace ulitsa;
using ulitsa::testing::TBytes;

namespace {

// A bitmap file as Windows writes it: file header, info header (40 bytes unless told), palette, rows.
struct TBmp {
  // Nothing checks the header values against Rows, so a test can build a file whose header
  // promises more than it holds. A negative height marks rows stored from the top down.
  TBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0)
      : Width(width), Height(height), Bits(bits), Compression(compression) {}
  int32_t Width = 0, Height = 0;
  uint16_t Bits = 24;
  uint32_t Compression = 0;
  std::vector<uint32_t> Palette;           // 0x00RRGGBB
  std::vector<uint32_t> Masks;             // bit fields after the header
  std::vector<std::vector<uint8_t>> Rows;  // in file order, each padded by the test

  // The pixels and the data between header and rows are built first, because the headers written
  // before them hold their sizes.
  std::vector<uint8_t> Bytes() const {
    TBytes pixels;
    for (const auto& r : Rows) pixels.Raw(r.data(), r.size());
    TBytes extra;
    for (uint32_t m : Masks) extra.I32(static_cast<int32_t>(m));
    // A palette entry is stored blue, green, red and a zero byte, the reverse of how the constant
    // reads.
    for (uint32_t c : Palette) extra.Byte(c & 0xFF).Byte((c >> 8) & 0xFF).Byte((c >> 16) & 0xFF).Byte(0);
    // The rows start after the 14 byte file header, the 40 byte info header and any masks or
    // palette: six palette entries give 14 + 40 + 24 = 78.
    const int32_t offBits = 14 + 40 + static_cast<int32_t>(extra.Data.size());
    TBytes b;
    b.Byte('B').Byte('M').I32(offBits + static_cast<int32_t>(pixels.Data.size())).I32(0).I32(offBits);
    b.I32(40).I32(Width).I32(Height);
    // Two 16-bit fields written byte by byte, low byte first: one plane, then the bits per pixel.
    b.Byte(1).Byte(0).Byte(Bits & 0xFF).Byte(Bits >> 8);
    b.I32(static_cast<int32_t>(Compression)).I32(static_cast<int32_t>(pixels.Data.size())).I32(2835).I32(2835);
    b.I32(static_cast<int32_t>(Palette.size())).I32(0);
    b.Add(extra).Add(pixels);
    return b.Data;
  }
};

// The name passed here is the one that the error messages must contain.
TRgbaImage Read(const std::vector<uint8_t>& bytes) { return ReadBmp(bytes.data(), bytes.size(), "test.bmp"); }

// Lists the pixels row by row from the top, so a picture read upside down differs from the
// expected list.
std::vector<uint32_t> ArgbPixels(const TRgbaImage& img) {
  std::vector<uint32_t> out;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) out.push_back(img.Argb(x, y));
  return out;
}

}  // namespace

TEST(BmpReader, ReadsEveryDepthUpright) {
  // The same 3 x 2 picture (top row red, green, blue; bottom row white, black, grey) in each layout.
  const std::vector<uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  std::vector<std::pair<const char*, TBmp>> cases;
  {
    TBmp b{3, 2, 24};
    // Bottom-up: the bottom row first; BGR triples padded to 12 bytes.
    b.Rows = {{255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}};
    cases.emplace_back("24 bits bottom-up", b);
  }
  {
    TBmp b{3, -2, 8};
    b.Palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    // Each row is three index bytes and one byte of padding, because rows fill a multiple of four
    // bytes.
    b.Rows = {{0, 1, 2, 0}, {3, 4, 5, 0}};  // top-down
    cases.emplace_back("8 bits top-down", b);
  }
  {
    TBmp b{3, 2, 4};
    b.Palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    // Two pixels to a byte, the high half first: 0x34 is entries 3 and 4, and 0x50 is entry 5 with
    // an unused half. The bottom row comes first again.
    b.Rows = {{0x34, 0x50, 0, 0}, {0x01, 0x20, 0, 0}};
    cases.emplace_back("4 bits", b);
  }
  {
    TBmp b{3, 2, 32, 3};
    b.Masks = {0x0000FF00, 0x00FF0000, 0xFF000000};  // R, G, B in unusual places
    // Read as a little-endian number, the bytes 0, r, g, b put red in bits 8 to 15, green in 16 to
    // 23 and blue in 24 to 31, just as the masks say.
    const auto px = [](uint8_t r, uint8_t g, uint8_t bl) { return std::vector<uint8_t>{0, r, g, bl}; };
    std::vector<uint8_t> bottom, top;
    for (auto v : {px(255, 255, 255), px(0, 0, 0), px(128, 128, 128)}) bottom.insert(bottom.end(), v.begin(), v.end());
    for (auto v : {px(255, 0, 0), px(0, 255, 0), px(0, 0, 255)}) top.insert(top.end(), v.begin(), v.end());
    b.Rows = {bottom, top};
    cases.emplace_back("32 bits with bit fields", b);
  }
  for (const auto& [what, bmp] : cases) {
    const TRgbaImage img = Read(bmp.Bytes());
    ASSERT_EQ(img.Width, 3) << what;
    ASSERT_EQ(img.Height, 2) << what;
    EXPECT_EQ(ArgbPixels(img), expected) << what;
  }
}

TEST(BmpReader, SixteenBitsAndOneBit) {
  TBmp b16{2, 1, 16};
  // The low byte comes first: 00 7C is 0x7C00, the five red bits, and 1F 00 is 0x001F, the five
  // blue ones. A full five bits must widen to 255, not to 248.
  b16.Rows = {{0x00, 0x7C, 0x1F, 0x00}};  // 555: pure red, pure blue
  EXPECT_EQ(ArgbPixels(Read(b16.Bytes())), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
  TBmp b1{10, 1, 1};
  b1.Palette = {0x000000, 0xFFFFFF};
  // The highest bit is the leftmost pixel, so pixels 0 and 2 are white. Pixels 8 and 9 are the top
  // two bits of the second byte, 0 and 1.
  b1.Rows = {{0b10100000, 0b01000000, 0, 0}};
  const auto px = ArgbPixels(Read(b1.Bytes()));
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_EQ(px[1], 0xFF000000u);
  EXPECT_EQ(px[2], 0xFFFFFFFFu);
  EXPECT_EQ(px[9], 0xFFFFFFFFu);
  EXPECT_EQ(px[8], 0xFF000000u);
}

TEST(BmpReader, RefusesBadFilesWithTheirName) {
  TBmp good{3, 2, 24};
  // Three pixels of 3 bytes padded to 12, twice: a valid file from which most of the cases below
  // are made.
  good.Rows = {std::vector<uint8_t>(12), std::vector<uint8_t>(12)};
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
  cases.emplace_back("empty", std::vector<uint8_t>{});
  std::vector<uint8_t> notBmp = good.Bytes();
  notBmp[0] = 'P';
  cases.emplace_back("not BM", notBmp);
  std::vector<uint8_t> cut = good.Bytes();
  // The header still promises both full rows, but the last 5 bytes are gone.
  cut.erase(cut.end() - 5, cut.end());
  cases.emplace_back("rows cut short", cut);
  TBmp huge = good;
  // 2^20 x 2^20 pixels make a byte count that does not fit 32 bits, so a size worked out in 32
  // bits could wrap to a small one.
  huge.Width = 1 << 20;
  huge.Height = 1 << 20;
  cases.emplace_back("huge size", huge.Bytes());
  TBmp rle = good;
  rle.Compression = 1;
  cases.emplace_back("RLE", rle.Bytes());
  TBmp zero = good;
  zero.Width = 0;
  cases.emplace_back("zero width", zero.Bytes());
  TBmp palette{3, 2, 8};
  palette.Palette = {0};
  palette.Rows = {std::vector<uint8_t>(4)};  // one row short
  cases.emplace_back("8 bits cut short", palette.Bytes());
  for (const auto& [what, bytes] : cases) {
    try {
      Read(bytes);
      // Reached only if the bad file was accepted. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << what << ": read";
    } catch (const EUlitsaError& e) {
      EXPECT_NE(std::string(e.what()).find("test.bmp"), std::string::npos) << what << ": " << e.what();
    }
  }
}

TEST(TextureSurface, ColourKeyBecomesAlpha) {
  TTextureSurface t;
  TRgbaImage img(2, 2, 255, 255, 255, 255);
  img.SetArgb(1, 0, 0xFF102030);
  img.SetArgb(0, 1, 0x00FFFFFE);  // almost white: opaque
  t.Assign(img);
  TRgbaImage up = t.UploadImage();
  EXPECT_EQ(up.Argb(0, 0), 0x00FFFFFFu);  // white is the default key: transparent, RGB kept
  EXPECT_EQ(up.Argb(1, 0), 0xFF102030u);
  // While a key is set, the picture's own alpha of 0 is replaced by 255 for a colour that is not
  // the key.
  EXPECT_EQ(up.Argb(0, 1), 0xFFFFFFFEu);

  // White becomes opaque again under the new key, so the upload is made from the kept picture and
  // not from the previous result.
  t.SetColorKey(0x10, 0x20, 0x30);
  up = t.UploadImage();
  EXPECT_EQ(up.Argb(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(up.Argb(1, 0), 0x00102030u);

  // Without a key the picture's own alpha stays.
  t.SetNoColorKey();
  EXPECT_EQ(t.UploadImage().Argb(0, 1), 0x00FFFFFEu);
}

// A picture in the frame decoder's byte order is taken as it is and uploaded as R, G, B, A; only without a
// key and without padding may a renderer upload it unconverted.
TEST(TextureSurface, APictureInBgraOrderIsTakenAsItIs) {
  TTextureSurface t;
  const uint32_t argb[] = {0xFF102030, 0xFFA0B0C0, 0x80FFFFFF, 0xFF000001};
  // On a little-endian machine 0xFF102030 lies in memory as 30 20 10 FF, which is blue, green,
  // red, alpha.
  t.AssignBgra(2, 2, argb);
  EXPECT_EQ(t.ByteOrder(), TTextureSurface::TByteOrder::Bgra);
  EXPECT_EQ(t.Image().Pixel(0, 0)[0], 0x30) << "blue first, as in memory";
  EXPECT_EQ(t.Image().Pixel(0, 0)[2], 0x10);
  EXPECT_FALSE(t.UploadsAsIs()) << "the white key applies";
  TRgbaImage up = t.UploadImage();
  EXPECT_EQ(up.Argb(0, 0), 0xFF102030u);
  EXPECT_EQ(up.Argb(1, 0), 0xFFA0B0C0u);
  // The key compares the colour only: this white pixel has alpha 0x80 and is keyed out all the
  // same.
  EXPECT_EQ(up.Argb(0, 1), 0x00FFFFFFu) << "white is keyed out";
  t.SetNoColorKey();
  EXPECT_TRUE(t.UploadsAsIs());
  EXPECT_EQ(t.UploadImage().Argb(0, 1), 0x80FFFFFFu);
  EXPECT_EQ(t.UploadImage().Argb(1, 1), 0xFF000001u);
  t.Opaque = true;
  EXPECT_TRUE(t.DrawsOpaque());
  t.SetForcedSize(4, 4);
  EXPECT_FALSE(t.UploadsAsIs()) << "padded";
  EXPECT_FALSE(t.DrawsOpaque()) << "the padding is transparent";
  EXPECT_EQ(t.UploadImage().Argb(1, 0), 0xFFA0B0C0u);
  t.SetForcedSize(0, 0);
  // The next picture of the same size changes the version; an RGBA picture puts the order back.
  const uint64_t before = t.Version();
  const uint32_t next[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF123456};
  t.AssignBgra(2, 2, next);
  EXPECT_NE(t.Version(), before);
  EXPECT_EQ(t.UploadImage().Argb(0, 0), 0xFF0000FFu);
  t.AssignBgra(0, 2, next);
  EXPECT_EQ(t.Image().Width, 2) << "an empty picture changes nothing";
  t.Assign(TRgbaImage(1, 1, 1, 2, 3, 255));
  EXPECT_EQ(t.ByteOrder(), TTextureSurface::TByteOrder::Rgba);
  EXPECT_EQ(t.UploadImage().Argb(0, 0), 0xFF010203u);
}

TEST(TextureSurface, APureWhitePictureIsFullyTransparent) {
  TTextureSurface t;
  t.Assign(TRgbaImage(5, 3, 255, 255, 255, 255));
  const TRgbaImage up = t.UploadImage();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(up.Pixel(x, y)[3], 0);
}

TEST(TextureSurface, ForcedSizePadsWithTransparency) {
  TTextureSurface t;
  t.Assign(TRgbaImage(5, 3, 10, 20, 30, 255));
  t.SetForcedSize(8, 4);
  ASSERT_EQ(t.TextureWidth(), 8);
  ASSERT_EQ(t.TextureHeight(), 4);
  const TRgbaImage up = t.UploadImage();
  // The picture fills columns 0 to 4 and rows 0 to 2, so (4, 2) is its last pixel. The next two
  // checks lie just right of it and just below it.
  EXPECT_EQ(up.Argb(4, 2), 0xFF0A141Eu);
  EXPECT_EQ(up.Argb(5, 2), 0u);
  EXPECT_EQ(up.Argb(0, 3), 0u);
  // A forced size below the picture's counts as the picture's.
  t.SetForcedSize(4, 4);
  // Each side is treated by itself: the width 4 is below 5 and gives way, while the height 4 is
  // above 3 and holds.
  EXPECT_EQ(t.TextureWidth(), 5);
  EXPECT_EQ(t.TextureHeight(), 4);
  // One forced value 0: the picture's size.
  t.SetForcedSize(16, 0);
  // The 16 has no effect here, although it is larger than the picture: both values must be set for
  // the padding to apply.
  EXPECT_EQ(t.TextureWidth(), 5);
  EXPECT_EQ(t.TextureHeight(), 3);
}

TEST(TextureSurface, EveryChangeOfThePixelsShowsInTheVersion) {
  TTextureSurface t;
  // Versions are compared only for being different; no order between them is assumed.
  uint64_t v = t.Version();
  t.Assign(TRgbaImage());  // an empty picture changes nothing
  EXPECT_EQ(t.Version(), v);
  t.Assign(TRgbaImage(1, 1));
  EXPECT_NE(t.Version(), v);
  v = t.Version();
  t.SetColorKey(1, 2, 3);
  EXPECT_NE(t.Version(), v);
  v = t.Version();
  t.SetForcedSize(4, 4);
  EXPECT_NE(t.Version(), v);
}

TEST(TextureSurface, EveryTextureIsInTheProcessList) {
  // Counts are taken relative to this one, so textures that already exist elsewhere in the process
  // do not matter.
  const size_t before = TTextureSurface::AllTextures().size();
  auto a = std::make_unique<TTextureSurface>();
  {
    TTextureSurface b;
    EXPECT_EQ(TTextureSurface::AllTextures().size(), before + 2);
    EXPECT_EQ(TTextureSurface::AllTextures().back(), &b);
  }
  EXPECT_EQ(TTextureSurface::AllTextures().size(), before + 1);
  a.reset();
  EXPECT_EQ(TTextureSurface::AllTextures().size(), before);
}

TEST(TextureSurface, LoadsABitmapFile) {
  TBmp b{2, 1, 24};
  // Red and white as BGR triples, then two bytes of padding to reach 8.
  b.Rows = {{0, 0, 255, 255, 255, 255, 0, 0}};
  const auto path = std::filesystem::temp_directory_path() / "ulitsa_texture_test.bmp";
  {
    // The block closes the stream, so the bytes are in the file before it is loaded.
    std::ofstream f(path, std::ios::binary);
    const auto bytes = b.Bytes();
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TTextureSurface t;
  t.LoadFromFile(path);
  // Removing the file now also sets up the failing load below, which uses the same path.
  std::filesystem::remove(path);
  EXPECT_EQ(t.Image().Argb(0, 0), 0xFFFF0000u);
  // The default white key applies to a loaded picture too.
  EXPECT_EQ(t.UploadImage().Argb(1, 0), 0x00FFFFFFu);
  EXPECT_THROW(t.LoadFromFile(path), EUlitsaError);
  EXPECT_EQ(t.Image().Width, 2);  // a failed load keeps the picture
}
