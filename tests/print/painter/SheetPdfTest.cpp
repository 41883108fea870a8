// Plan sheets through the QPainter backend: the vector PDF measured on a raster made by an independent
// reader (poppler's pdftoppm), the tool's print command, and the bitmap file against the tiles drawn one by
// one with the real renderer.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "base/BinaryStream.h"
#include "cli/CliSupport.h"
#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "print/PackedSheet.h"
#include "print/painter/SheetPainter.h"
#include "render/PrimCollection.h"

namespace fs = std::filesystem;
using namespace ulitsa;
using ulitsa::clitest::CliTest;

namespace {

bool Inked(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)).lightness() < 245; }

// An A4 sheet at 1:500 from (0, 0) along the easting, and a roadway box of 50 m from E 30 to E 80 (60 to
// 160 mm across the paper), N 50 to 60 (100 to 120 mm up from the paper's bottom edge).
void WriteSheetStreet(const fs::path& file) {
  TStreetStructure s;
  ulitsa::testing::Make<TRoadWayItem>(s, {{30, 50, 0}, {80, 50, 0}, {80, 60, 0}, {30, 60, 0}});
  auto* sheet = ulitsa::testing::Make<TPlanDefineItem>(s, {{0, 0, 0}, {10, 0, 0}});
  sheet->InitNew();
  WriteFileAtomic(file, s.SaveToBytes());
}

class SheetPrintCli : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    if (std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) are not installed";
  }
  std::string Shell(const std::string& cmd) {
    const std::string full = "cd '" + Dir.string() + "' && " + cmd + " >shell.txt 2>&1";
    EXPECT_EQ(std::system(full.c_str()), 0) << cmd;
    return ulitsa::testing::ReadText(Dir / "shell.txt");
  }
};

}  // namespace

TEST_F(SheetPrintCli, PdfPageHasThePaperSizeAndPrintsAtTheSheetsScale) {
  WriteSheetStreet(Dir / "s.pdr");
  const auto r = Run("print s.pdr sheet.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("1/1"), std::string::npos) << r.Err;
  const std::string info = Shell("pdfinfo sheet.pdf");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
  EXPECT_NEAR(std::stod(m[1]), 210 / 25.4 * 72, 0.5);
  EXPECT_NEAR(std::stod(m[2]), 297 / 25.4 * 72, 0.5);

  Shell("pdftoppm -r 300 -png -singlefile sheet.pdf page");
  const QImage page(QString::fromStdString((Dir / "page.png").string()));
  ASSERT_FALSE(page.isNull());
  ASSERT_NEAR(page.width(), 2480, 1);
  // The frame's left edge at the left indent: 20 mm = 236 px at 300 dpi.
  const int row = 1181;  // 100 mm from the top, clear of the roadway and of the marks
  int left = 0;
  while (left < page.width() && !Inked(page, left, row)) ++left;
  EXPECT_NEAR(left, 236, 1);
  // The roadway, 50 m at 1:500: 100 mm = 1181 px, from 60 mm = 709 px.
  const int roadRow = static_cast<int>(std::lround((297 - 110) / 25.4 * 300));
  int first = 400, last = 2300;
  while (first < last && !Inked(page, first, roadRow)) ++first;
  while (last > first && !Inked(page, last, roadRow)) --last;
  EXPECT_NEAR(first, 60 / 25.4 * 300, 1.5);
  EXPECT_NEAR(last + 1 - first, 100 / 25.4 * 300, 2);
}

TEST_F(SheetPrintCli, EveryOutputByItsExtension) {
  ASSERT_EQ(Run("demo d.pdr --points 600").Status, 0);
  const auto packed = Run("print d.pdr a.PdrPrint --sheet 2");
  ASSERT_EQ(packed.Status, 0) << packed.Err;
  // The second demo sheet: A4 at 1:200, 300 dpi.
  const TPackedSheetFile file = TPackedSheetFile::FromFile(Dir / "a.PdrPrint");
  EXPECT_EQ(file.Header().FormatWidth, 210);
  EXPECT_EQ(file.Header().WidthPx, 2126);
  EXPECT_EQ(file.Index().size(), 35u);
  EXPECT_NE(packed.Err.find("35/35"), std::string::npos);
  const TTileBitmap picture = file.Picture();
  size_t inked = 0;
  for (int y = 0; y < picture.Height; y += 7)
    for (int x = 0; x < picture.Width; x += 7) inked += picture.Row(y)[x * 3] < 128;
  EXPECT_GT(inked, 100u) << "the sheet shows the street";

  const auto png = Run("print d.pdr a.png --sheet 2");
  ASSERT_EQ(png.Status, 0) << png.Err;
  const QImage image(QString::fromStdString((Dir / "a.png").string()));
  EXPECT_EQ(image.width(), 2480);
  EXPECT_EQ(image.height(), 3508);

  struct TCase {
    const char* Args;
    const char* Says;
  };
  for (const TCase& c : {TCase{"print d.pdr a.txt", ".pdf, .png"}, TCase{"print d.pdr a.pdf --sheet 3", "2 sheets"},
                         TCase{"print d.pdr a.pdf --sheet 0", "--sheet"}, TCase{"print d.pdr", "expected"}}) {
    SCOPED_TRACE(c.Args);
    const auto bad = Run(c.Args);
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find(c.Says), std::string::npos) << bad.Err;
  }
  EXPECT_FALSE(fs::exists(Dir / "a.txt"));
}

// The bitmap file equals the tiles the painter backend draws one by one, and a stopped PDF leaves no file.
TEST(SheetPainter, BitmapFileEqualsPainterTilesAndAStoppedPdfLeavesNothing) {
  TDxBatchFactory batches;
  TStreetStructure s(&batches);
  ulitsa::testing::Make<TRoadWayItem>(s, {{30, 50, 0}, {80, 50, 0}, {80, 60, 0}, {30, 60, 0}});
  auto* sheet = ulitsa::testing::Make<TPlanDefineItem>(s, {{0, 0, 0}, {10, 2, 0}});
  sheet->InitNew();
  sheet->DPI = 180;  // 1276 x 1893 px: 2 x 2 tiles of 1024
  const fs::path dir = fs::temp_directory_path() / ("ulitsa-sheet-painter-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_TRUE(ExportSheetBitmap(*sheet, dir / "a.bmp", TSheetBitmapKind::Bmp, true, MakePainterSheetSurface));
  const QImage bmp(QString::fromStdString((dir / "a.bmp").string()));
  const TSheetGeometry g = SheetGeometry(*sheet);
  const TSheetPage page = SheetPage(g);
  ASSERT_EQ(bmp.width(), page.Width);
  const std::unique_ptr<ISheetSurface> surface = MakePainterSheetSurface(kPrintTileSide);
  size_t inked = 0, differing = 0;
  for (int row = 0; row < g.Rows(kPrintTileSide); ++row)
    for (int col = 0; col < g.Columns(kPrintTileSide); ++col) {
      const TTileBitmap t = RenderSheetTile(*sheet, g, *surface, row, col, true);
      for (int y = 0; y < g.TileHeight(kPrintTileSide, row); ++y)
        for (int x = 0; x < g.TileWidth(kPrintTileSide, col); ++x) {
          const uint8_t* p = t.Row(y) + x * 3;
          const QRgb q = bmp.pixel(page.AreaLeft + col * 1024 + x, page.AreaTop + row * 1024 + y);
          differing += qBlue(q) != p[0] || qGreen(q) != p[1] || qRed(q) != p[2];
          inked += p[0] < 128;
        }
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(inked, 1000u);
  EXPECT_FALSE(WriteSheetPdf(*sheet, dir / "b.pdf", true, [](const TSheetProgress&) { return false; }));
  EXPECT_FALSE(fs::exists(dir / "b.pdf"));
  EXPECT_FALSE(fs::exists(dir / "b.pdf.part"));
  fs::remove_all(dir);
}

// "Рамка и штамп" off: the tiles hold no frame; the stamps are drawn either way. A top-left stamp's own
// axes run up (x) and left (y) on the paper, so its drawing inside the frame has negative coordinates.
TEST(SheetPainter, TheFrameOnlyWhenAskedTheStampsAlways) {
  TDxBatchFactory batches;
  TStreetStructure s(&batches);
  auto* sheet = ulitsa::testing::Make<TPlanDefineItem>(s, {{0, 0, 0}, {10, 0, 0}});
  sheet->InitNew();
  sheet->DPI = 100;
  TStreetStructure& stamp = sheet->CreateStamp(TStampCorner::TopLeft);
  // 20 to 40 mm down from the frame's top, 10 to 30 mm right of its left edge.
  ulitsa::testing::Make<TRoadWayItem>(stamp, {{-40, -30, 0}, {-20, -30, 0}, {-20, -10, 0}, {-40, -10, 0}});
  const TSheetGeometry g = SheetGeometry(*sheet);
  const std::unique_ptr<ISheetSurface> surface = MakePainterSheetSurface(kPackedTileSide);
  const TTileBitmap bare = RenderSheetTile(*sheet, g, *surface, 0, 0, false);
  const TTileBitmap framed = RenderSheetTile(*sheet, g, *surface, 0, 0, true);
  const double perMm = 100 / 25.4;
  auto ink = [](const TTileBitmap& t, double x, double y) {
    return t.Row(static_cast<int>(y))[static_cast<int>(x) * 3 + 1] < 250;
  };
  for (const TTileBitmap* t : {&bare, &framed}) EXPECT_TRUE(ink(*t, 20 * perMm, 30 * perMm)) << "the stamp";
  for (int y = 10; y < 500; y += 50) {
    EXPECT_FALSE(ink(bare, 1, y)) << y;
    EXPECT_TRUE(ink(framed, 1, y)) << y;
  }
  EXPECT_FALSE(ink(bare, 60 * perMm, 60 * perMm));
}
