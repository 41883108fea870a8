// Sheet geometry: printable area, tile grids and frame in pixels, and the values refused before any size
// is computed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Error.h"
#include "print/SheetGeometry.h"
#include "support/ErrorOf.h"

using namespace ulitsa;

TEST(SheetGeometry, FormatMarginsAndDpiGiveTheAreaTheGridsAndTheFrame) {
  struct TCase {
    const char* Name;
    // Width comes before height here, the reverse of the order in the printer check.
    TSheetFormat F;
    int W, H;  // printable pixels
    int Cols1024, Rows1024, Cols512, Rows512;
    double Left, Top;  // frame's top-left corner, pixels from the paper's edges
  };
  // In the first case 210 - 20 - 10 = 180 mm at 300 DPI is 2125.98, rounded to 2126 pixels. That
  // needs 3 columns of 1024 (2.08 rounded up) and 5 of 512.
  const TCase cases[] = {
      {"A4 300", {210, 297, 20, 10, 10, 20, 300, 0.002}, 2126, 3154, 3, 4, 5, 7, 236.2205, 118.1102},
      {"A3 landscape 300", {420, 297, 20, 10, 10, 20, 300, 0.002}, 4606, 3154, 5, 4, 9, 7, 236.2205, 118.1102},
      {"A4 100", {210, 297, 20, 10, 10, 20, 100, 0.005}, 709, 1051, 1, 2, 2, 3, 78.7402, 39.3701},
      {"just over a tile of 1024", {54, 54, 1, 1, 1, 1, 512, 0.001}, 1048, 1048, 2, 2, 3, 3, 20.1575, 20.1575},
      {"no indents", {100, 50, 0, 0, 0, 0, 254, 0.01}, 1000, 500, 1, 1, 2, 1, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetGeometry g = SheetGeometry(c.F);
    EXPECT_EQ(g.WidthPx, c.W);
    EXPECT_EQ(g.HeightPx, c.H);
    EXPECT_EQ(g.Columns(1024), c.Cols1024);
    EXPECT_EQ(g.Rows(1024), c.Rows1024);
    EXPECT_EQ(g.Columns(512), c.Cols512);
    EXPECT_EQ(g.Rows(512), c.Rows512);
    // The frame's corner keeps its fraction, 20 mm being 236.2205 pixels, while the area's size is
    // rounded to whole pixels.
    EXPECT_NEAR(g.LeftPx, c.Left, 1e-4);
    EXPECT_NEAR(g.TopPx, c.Top, 1e-4);
    // Metres of ground per pixel: at 300 DPI and 1:500 this is 0.0254 / 300 / 0.002, about 0.0423.
    EXPECT_NEAR(g.GroundPerPixel, 0.0254 / c.F.DPI / c.F.Scale, 1e-15);
    // The last tile of each row and column covers what is left of the area.
    EXPECT_EQ((g.Columns(512) - 1) * 512 + g.TileWidth(512, g.Columns(512) - 1), c.W);
    EXPECT_EQ((g.Rows(512) - 1) * 512 + g.TileHeight(512, g.Rows(512) - 1), c.H);
  }
}

TEST(SheetGeometry, BadValuesAreRefusedWithAMessage) {
  const TSheetFormat good{210, 297, 20, 10, 10, 20, 300, 0.002};
  struct TCase {
    const char* Name;
    // Each case changes a copy of the good format, so the refusal can only come from the fields it
    // touches.
    void (*Spoil)(TSheetFormat&);
  };
  // The edge cases matter most. NaN compares false with everything, so a plain "not above zero"
  // test written as Scale <= 0 would let it through. Margins of 150 + 60 leave exactly 0 of the
  // 210 mm width, and two margins of 2147483647 overflow a sum in int.
  const TCase cases[] = {
      {"DPI 0", [](TSheetFormat& f) { f.DPI = 0; }},
      {"DPI negative", [](TSheetFormat& f) { f.DPI = -300; }},
      {"DPI huge", [](TSheetFormat& f) { f.DPI = 1 << 30; }},
      {"scale 0", [](TSheetFormat& f) { f.Scale = 0; }},
      {"scale negative", [](TSheetFormat& f) { f.Scale = -0.002; }},
      {"scale NaN", [](TSheetFormat& f) { f.Scale = std::numeric_limits<double>::quiet_NaN(); }},
      {"scale infinite", [](TSheetFormat& f) { f.Scale = std::numeric_limits<double>::infinity(); }},
      {"width 0", [](TSheetFormat& f) { f.FormatWidth = 0; }},
      {"height beyond 2000", [](TSheetFormat& f) { f.FormatHeight = 2001; }},
      {"margins wider than the paper", [](TSheetFormat& f) { f.IndentLeft = 150, f.IndentRight = 60; }},
      {"margins as tall as the paper", [](TSheetFormat& f) { f.IndentTop = 277; }},
      {"negative margin", [](TSheetFormat& f) { f.IndentBottom = -5; }},
      {"margins overflowing", [](TSheetFormat& f) { f.IndentLeft = 2147483647, f.IndentRight = 2147483647; }},
  };
  // The unspoiled format has to pass first, or the refusals below would prove nothing.
  ASSERT_EQ(SheetFormatProblem(good), "");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSheetFormat f = good;
    c.Spoil(f);
    const std::string problem = SheetFormatProblem(f);
    EXPECT_FALSE(problem.empty());
    // SheetGeometry must raise the very text that SheetFormatProblem returns, so asking beforehand
    // and failing later tell the user the same thing.
    EXPECT_EQ(ulitsa::testing::ErrorOf([&] { SheetGeometry(f); }), problem);
  }
}
