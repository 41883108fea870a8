// The road sign library as the program draws it: every metafile of the data tree reads back through the
// metafile reader and rasterises with the colours of its SVG source, and the library is what its sources make.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "render/painter/SvgRasterizer.h"
#include "render/Metafile.h"
#include "render/PictureTextures.h"
#include "support/Files.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

// The root comes in as a compile-time macro, so the checked-in data is found through it. The tests
// read from these directories and write only below the system's temporary directory.
const fs::path kSource = ULITSA_SOURCE_DIR;
const fs::path kLibrary = kSource / "data/DataFiles/DefaultDirs/Каталог библиотеки метафайлов";
const fs::path kSvgSources = kSource / "data/signs";

// Sums the absolute differences of three channels after blending each pixel over white, so the
// result runs from 0 to 765. Opaque red against white gives 0 + 255 + 255 = 510, and a pixel of
// alpha 0 against white gives 0, whatever its colour bytes are.
int ColourDistance(const uint8_t* a, const uint8_t* b) {
  // Transparent pixels count as white, as on a white page.
  auto c = [](const uint8_t* p, int k) { return (p[k] * p[3] + 255 * (255 - p[3])) / 255; };
  return std::abs(c(a, 0) - c(b, 0)) + std::abs(c(a, 1) - c(b, 1)) + std::abs(c(a, 2) - c(b, 2));
}

// Metafiles and SVG sources both go through PictureToSvg and the same rasteriser, so a difference
// between two results comes from the picture data or its conversion, not from two ways of drawing.
TRgbaImage Raster(const std::vector<uint8_t>& picture, int w, int h) {
  TQtSvgRasterizer r;
  return r.RasterizeSvg(PictureToSvg(picture, w, h), w, h);
}

}  // namespace

TEST(SignLibraryRaster, EveryMetafileShowsTheColoursOfItsSource) {
  int signs = 0;
  for (const auto& e : fs::directory_iterator(kLibrary)) {
    if (e.path().extension() != ".emf") continue;
    ++signs;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const std::vector<uint8_t> emf = ulitsa::testing::ReadBytes(e.path());
    const std::vector<uint8_t> svg =
        ulitsa::testing::ReadBytes(kSvgSources / e.path().filename().replace_extension(".svg"));
    // A failed ASSERT leaves the whole test, so the remaining signs are not looked at; the EXPECTs
    // at the end of the loop let it go on.
    ASSERT_TRUE(EmfHeaderOf(emf)) << "not an enhanced metafile";
    ASSERT_EQ(PictureSize(emf), PictureSize(svg)) << "the picture keeps its source's size";
    const TRgbaImage a = Raster(emf, 96, 96), b = Raster(svg, 96, 96);
    ASSERT_EQ(a.Width, 96);
    ASSERT_EQ(b.Width, 96);
    // Pixels inside a patch of one colour of the source (edges are anti-aliased either way) have that
    // colour in the metafile's picture too.
    int compared = 0, differ = 0;
    // The margin of 2 keeps the 5 x 5 window below inside the picture: x = 2 reaches column 0 and
    // x = 93 reaches column 95.
    for (int y = 2; y < 94; ++y)
      for (int x = 2; x < 94; ++x) {
        // Stays true when all 25 pixels around (x, y) in the source are within 30 of the centre;
        // the first one further off ends both loops.
        bool flat = true;
        for (int dy = -2; dy <= 2 && flat; ++dy)
          for (int dx = -2; dx <= 2 && flat; ++dx) flat = ColourDistance(b.Pixel(x, y), b.Pixel(x + dx, y + dy)) < 30;
        if (!flat) continue;
        ++compared;
        differ += ColourDistance(a.Pixel(x, y), b.Pixel(x, y)) > 60;
      }
    // At least 3073 of the 8464 candidate pixels must be flat, or the check after this one would
    // rest on too small a sample.
    EXPECT_GT(compared, 96 * 96 / 3);
    // About one percent may differ: with 5000 compared pixels the limit is 51, so 50 pass. The + 1
    // keeps the limit above zero for small counts.
    EXPECT_LT(differ, compared / 100 + 1) << "pixels of the source's colour patches differ in the metafile";
  }
  // Without a lower bound an empty directory would pass, as the loop would check nothing.
  EXPECT_GE(signs, 60);
}

TEST(SignLibraryRaster, ProhibitionSignHasARedRingAndAWhiteField) {
  const TRgbaImage img = Raster(ulitsa::testing::ReadBytes(kLibrary / "G2004_3-2.emf"), 100, 100);
  ASSERT_EQ(img.Width, 100);
  auto at = [&](int x, int y) { return img.Argb(x, y) & 0xFFFFFF; };
  // Full alpha is required, so a half-covered pixel at the rim of the ring does not count as red.
  auto red = [&](int x, int y) {
    const uint8_t* p = img.Pixel(x, y);
    return p[0] > 180 && p[1] < 80 && p[2] < 80 && p[3] == 255;
  };
  EXPECT_EQ(at(50, 50), 0xFFFFFFu) << "the field";
  EXPECT_TRUE(red(50, 6)) << "the ring above";
  EXPECT_TRUE(red(94, 50)) << "the ring at the right";
  // (20, 20) lies about 42 pixels from the centre (50, 50), close to the 44 of the two points
  // above, so a round ring passes through all three.
  EXPECT_TRUE(red(20, 20)) << "the ring at the upper left";
  EXPECT_EQ(img.Pixel(0, 0)[3], 0) << "outside the sign";
}

TEST(SignLibraryRaster, TexturesOfPlatesHoldThePictureInsideATransparentBorder) {
  // RasterizePicture takes no rasteriser as an argument, so one is installed before it is called.
  InstallQtPictureRasterizer();
  const TRgbaImage t = RasterizePicture(ulitsa::testing::ReadBytes(kLibrary / "G2004_6-4.emf"));
  ASSERT_EQ(t.Width, 256);
  ASSERT_EQ(t.Height, 256);
  EXPECT_EQ(t.Pixel(0, 128)[3], 0);
  EXPECT_EQ(t.Pixel(255, 128)[3], 0);
  const uint8_t* blue = t.Pixel(20, 128);
  EXPECT_LT(blue[0], 80);
  EXPECT_GT(blue[2], 150);
}

TEST(SignLibraryRaster, TheLibraryIsWhatItsSourcesMake) {
  const fs::path scratch = fs::temp_directory_path() / "ulitsa-sign-library-test";
  // A run that stopped at a failed ASSERT leaves its directory behind; old output must not be
  // compared as if it were new.
  fs::remove_all(scratch);
  // The quotes keep paths with spaces whole in the shell. The tool gets the SVG directory, the
  // output directory and the path for the missing-sign picture, in that order.
  const std::string cmd = "\"" + std::string(ULITSA_MAKE_SIGNS_PATH) + "\" \"" + kSvgSources.string() + "\" \"" +
                          scratch.string() + "\" \"" + (scratch / "missing.emf").string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (const auto& e : fs::directory_iterator(kLibrary)) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(ulitsa::testing::ReadBytes(e.path()), ulitsa::testing::ReadBytes(scratch / e.path().filename()));
    ++compared;
  }
  // This picture is kept outside the library directory, so the loop above does not reach it.
  EXPECT_EQ(ulitsa::testing::ReadBytes(kSource / "data/DataFiles/Знаки/Знак отсутствует в библиотеке.emf"),
            ulitsa::testing::ReadBytes(scratch / "missing.emf"));
  EXPECT_GE(compared, 60);
  fs::remove_all(scratch);
}

namespace {

// A placeable WMF of 100 x 100 units: a red square filling it, a blue one in its middle (brushes in object 1).
std::vector<uint8_t> SmallWmf() {
  std::vector<uint16_t> w;
  // Pushes the low word first, the order in which WMF stores 32-bit values.
  auto dword = [&](uint32_t v) {
    w.push_back(static_cast<uint16_t>(v));
    w.push_back(static_cast<uint16_t>(v >> 16));
  };
  dword(0x9AC6CDD7u);
  w.insert(w.end(), {0, 0, 0, 100, 100, 1440});
  dword(0);
  // The header's checksum is the XOR of the ten words before it; here the two 100s cancel and the
  // result is 0x52B1.
  uint16_t sum = 0;
  for (uint16_t x : w) sum ^= x;
  w.push_back(sum);
  // The file size counts from the standard header, so the eleven words of the placeable header
  // stay out of it.
  const size_t start = w.size();
  w.insert(w.end(), {1, 9, 0x300});
  dword(0);  // size, set below
  // Two object slots: the pen takes 0, and the brushes take 1 in turn.
  w.push_back(2);
  dword(16);
  w.push_back(0);
  // A record's size is in words and includes its own two size words and the function word, so one
  // parameter makes a size of 4.
  auto record = [&](uint16_t fn, std::vector<uint16_t> params) {
    dword(static_cast<uint32_t>(3 + params.size()));
    w.push_back(fn);
    w.insert(w.end(), params.begin(), params.end());
  };
  record(0x020B, {0, 0});           // window origin
  record(0x020C, {100, 100});       // window extent
  record(0x02FA, {5, 0, 0, 0, 0});  // a null pen in object 0, selected: no outlines
  record(0x012D, {0});
  const std::pair<uint32_t, std::vector<uint16_t>> squares[] = {{0x0000FF, {0, 0, 100, 0, 100, 100, 0, 100}},
                                                                {0xFF0000, {35, 35, 65, 35, 65, 65, 35, 65}}};
  // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The blue square
  // comes second because later shapes cover earlier ones.
  for (const auto& [colour, pts] : squares) {
    record(0x02FC, {0, static_cast<uint16_t>(colour), static_cast<uint16_t>(colour >> 16), 0});  // solid brush
    record(0x012D, {1});
    std::vector<uint16_t> poly{4};
    poly.insert(poly.end(), pts.begin(), pts.end());
    record(0x0324, poly);
    // Frees slot 1, so the next brush lands there again and the select record can keep its index.
    record(0x01F0, {1});  // delete the brush
  }
  record(0, {});
  const uint32_t words = static_cast<uint32_t>(w.size() - start);
  // The size is known only now; these are the two words left at zero in the header, low word
  // first.
  w[start + 3] = static_cast<uint16_t>(words);
  w[start + 4] = static_cast<uint16_t>(words >> 16);
  std::vector<uint8_t> bytes(w.size() * 2);
  std::memcpy(bytes.data(), w.data(), bytes.size());
  return bytes;
}

}  // namespace

TEST(SignLibraryRaster, WmfPicturesAreReadThroughLibwmf) {
  const std::vector<uint8_t> wmf = SmallWmf();
  ASSERT_EQ(PictureFormatOf(wmf), TPictureFormat::Wmf);
  EXPECT_EQ(PictureSize(wmf), (std::pair{100, 100}));
  const TRgbaImage img = Raster(wmf, 100, 100);
  ASSERT_EQ(img.Width, 100);
  // (15, 15) is in the outer square but outside the inner one, which spans 35 to 65, so it shows
  // red while the middle shows blue.
  const uint8_t* edge = img.Pixel(15, 15);
  const uint8_t* middle = img.Pixel(50, 50);
  EXPECT_GT(edge[0], 200);
  EXPECT_LT(edge[2], 60);
  EXPECT_LT(middle[0], 60);
  EXPECT_GT(middle[2], 200);
}
