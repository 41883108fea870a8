// The road sign library as the program draws it: every metafile of the data tree reads back through the
// metafile reader and rasterises with the colours of its SVG source, and the library is what its sources make.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "render/Metafile.h"
#include "render/PictureTextures.h"
#include "gui/SvgRasterizer.h"
#include "support/Files.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = ULITSA_SOURCE_DIR;
const fs::path kLibrary = kSource / "data/DataFiles/DefaultDirs/Каталог библиотеки метафайлов";
const fs::path kSvgSources = kSource / "data/signs";

int ColourDistance(const uint8_t* a, const uint8_t* b) {
  // Transparent pixels count as white, as on a white page.
  auto c = [](const uint8_t* p, int k) { return (p[k] * p[3] + 255 * (255 - p[3])) / 255; };
  return std::abs(c(a, 0) - c(b, 0)) + std::abs(c(a, 1) - c(b, 1)) + std::abs(c(a, 2) - c(b, 2));
}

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
    ASSERT_TRUE(EmfHeaderOf(emf)) << "not an enhanced metafile";
    ASSERT_EQ(PictureSize(emf), PictureSize(svg)) << "the picture keeps its source's size";
    const TRgbaImage a = Raster(emf, 96, 96), b = Raster(svg, 96, 96);
    ASSERT_EQ(a.Width, 96);
    ASSERT_EQ(b.Width, 96);
    // Pixels inside a patch of one colour of the source (edges are anti-aliased either way) have that
    // colour in the metafile's picture too.
    int compared = 0, differ = 0;
    for (int y = 2; y < 94; ++y)
      for (int x = 2; x < 94; ++x) {
        bool flat = true;
        for (int dy = -2; dy <= 2 && flat; ++dy)
          for (int dx = -2; dx <= 2 && flat; ++dx) flat = ColourDistance(b.Pixel(x, y), b.Pixel(x + dx, y + dy)) < 30;
        if (!flat) continue;
        ++compared;
        differ += ColourDistance(a.Pixel(x, y), b.Pixel(x, y)) > 60;
      }
    EXPECT_GT(compared, 96 * 96 / 3);
    EXPECT_LT(differ, compared / 100 + 1) << "pixels of the source's colour patches differ in the metafile";
  }
  EXPECT_GE(signs, 60);
}

TEST(SignLibraryRaster, ProhibitionSignHasARedRingAndAWhiteField) {
  const TRgbaImage img = Raster(ulitsa::testing::ReadBytes(kLibrary / "G2004_3-2.emf"), 100, 100);
  ASSERT_EQ(img.Width, 100);
  auto at = [&](int x, int y) { return img.Argb(x, y) & 0xFFFFFF; };
  auto red = [&](int x, int y) {
    const uint8_t* p = img.Pixel(x, y);
    return p[0] > 180 && p[1] < 80 && p[2] < 80 && p[3] == 255;
  };
  EXPECT_EQ(at(50, 50), 0xFFFFFFu) << "the field";
  EXPECT_TRUE(red(50, 6)) << "the ring above";
  EXPECT_TRUE(red(94, 50)) << "the ring at the right";
  EXPECT_TRUE(red(20, 20)) << "the ring at the upper left";
  EXPECT_EQ(img.Pixel(0, 0)[3], 0) << "outside the sign";
}

TEST(SignLibraryRaster, TexturesOfPlatesHoldThePictureInsideATransparentBorder) {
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
  fs::remove_all(scratch);
  const std::string cmd = "\"" + std::string(ULITSA_MAKE_SIGNS_PATH) + "\" \"" + kSvgSources.string() + "\" \"" +
                          scratch.string() + "\" \"" + (scratch / "missing.emf").string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (const auto& e : fs::directory_iterator(kLibrary)) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(ulitsa::testing::ReadBytes(e.path()), ulitsa::testing::ReadBytes(scratch / e.path().filename()));
    ++compared;
  }
  EXPECT_EQ(ulitsa::testing::ReadBytes(kSource / "data/DataFiles/Знаки/Знак отсутствует в библиотеке.emf"),
            ulitsa::testing::ReadBytes(scratch / "missing.emf"));
  EXPECT_GE(compared, 60);
  fs::remove_all(scratch);
}
