// Packed print files built by hand from the file layout, read back, and the bitmap files, against the
// tiles drawn one by one; a stopped output leaves no file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <zlib.h>

#include "items/AreaTestSupport.h"
#include "items/PlanDefineItem.h"
#include "print/PackedSheet.h"
#include "print/PrintTestSupport.h"
#include "print/SheetOutput.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"
#include "support/Files.h"

using namespace ulitsa;
using ulitsa::testing::Make;
using ulitsa::testing::TBytes;

namespace {

TBytes InfoHeader(int w, int h) {
  TBytes b;
  b.I32(40).I32(w).I32(h);
  const uint16_t planes = 1, bits = 24;
  b.Raw(&planes, 2).Raw(&bits, 2).I32(0).I32(h * ((w * 24 + 31) / 32 * 4)).I32(1000).I32(1000).I32(0).I32(0);
  return b;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& row, const std::vector<uint8_t>& previous = {}) {
  TWriteStream s;
  PackRow(s, row, previous);
  return s.TakeBytes();
}

std::vector<uint8_t> Pixels(std::initializer_list<std::pair<int, uint32_t>> runs) {
  std::vector<uint8_t> row;
  for (const auto& [n, bgr] : runs)
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) row.push_back(static_cast<uint8_t>(bgr >> (16 - 8 * k)));
  return row;
}

class PrintFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("ulitsa-print-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // A sheet of 70 x 40 mm with 5 mm indents at 254 DPI: a printable area of 600 x 300 pixels.
  TPlanDefineItem* SmallSheet() {
    auto* it = Make<TPlanDefineItem>(Street, {{1000, 500, 0}, {1010, 500, 0}});
    it->FormatWidth = 70, it->FormatHeight = 40;
    it->IndentLeft = it->IndentRight = it->IndentTop = it->IndentBottom = 5;
    it->DPI = 254;
    return it;
  }
  bool NothingLeft() const { return std::filesystem::is_empty(Dir); }
  TStreetStructure Street;
  std::filesystem::path Dir;
};

// A white tile with one blue pixel in its top row at x = the tile's number.
void BluePixel(int k, TdxRenderer&, TTileBitmap& b) {
  uint8_t* p = b.Row(0) + k * 3;
  p[0] = 255, p[1] = 0, p[2] = 0;
}

}  // namespace

TEST(PackRow, RunsRepeatsAndTheTwoRecordLengths) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Row, Previous, Expected;
  };
  const uint32_t white = 0xFFFFFF, blue = 0xFF0000;
  const TCase cases[] = {
      {"512 white", Pixels({{512, white}}), {}, {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x80}},
      {"the same row again", Pixels({{512, white}}), Pixels({{512, white}}), {0xFF}},
      {"127 short", Pixels({{127, blue}}), {}, {127, 0xFF, 0x00, 0x00, 0x80}},
      {"128 long", Pixels({{128, blue}}), {}, {0, 0xFF, 0x00, 0x00, 128, 0, 0, 0, 0x80}},
      {"runs",
       Pixels({{1, blue}, {2, white}, {1, 0x010203}}),
       Pixels({{4, white}}),
       {1, 0xFF, 0, 0, 2, 0xFF, 0xFF, 0xFF, 1, 1, 2, 3, 0x80}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Packed(c.Row, c.Previous), c.Expected);
  }
}

TEST_F(PrintFiles, TwoTileFileMatchesTheLayoutAndReadsBackThePixels) {
  TPlanDefineItem* sheet = SmallSheet();
  ASSERT_TRUE(WritePackedSheet(*sheet, Dir / "a.PdrPrint", false, ulitsa::testing::FakeSurfaces(BluePixel)));
  TBytes golden;
  golden.Ident("PDRPRINT");
  for (auto [ident, v] : {std::pair<const char*, int>{"PLDFFMTH", 40},
                          {"PLDFFMTW", 70},
                          {"PLDFILFT", 5},
                          {"PLDFIRGH", 5},
                          {"PLDFITOP", 5},
                          {"PLDFIBOT", 5},
                          {"PLDFPT_W", 600},
                          {"PLDFPT_H", 300}})
    golden.Ident(ident).I32(v);
  golden.Ident("BMPINFO ").Add(InfoHeader(512, 512));
  std::vector<int32_t> offsets;
  for (int k = 0; k < 2; ++k) {
    offsets.push_back(static_cast<int32_t>(golden.Data.size()));
    golden.Ident("PACKBMP ").Add(InfoHeader(512, 512));
    // The bottom row in full, 510 repeats, then the top row with its blue pixel.
    golden.Byte(0).Byte(0xFF).Byte(0xFF).Byte(0xFF).I32(512).Byte(0x80);
    for (int i = 0; i < 510; ++i) golden.Byte(0xFF);
    if (k == 1) golden.Byte(1).Byte(0xFF).Byte(0xFF).Byte(0xFF);
    golden.Byte(1).Byte(0xFF).Byte(0).Byte(0);
    golden.Byte(0).Byte(0xFF).Byte(0xFF).Byte(0xFF).I32(511 - k).Byte(0x80);
  }
  const auto listPos = static_cast<int32_t>(golden.Data.size());
  golden.Ident("BMPLIST ");
  golden.I32(offsets[0]).I32(0).I32(0).I32(512).I32(300).I32(0).I32(0).I32(512).I32(300);
  golden.I32(offsets[1]).I32(0).I32(0).I32(88).I32(300).I32(512).I32(0).I32(600).I32(300);
  golden.Ident("LISTPOS ").I32(listPos).I32(2);
  EXPECT_EQ(ulitsa::testing::ReadBytes(Dir / "a.PdrPrint"), golden.Data);

  const TPackedSheetFile file(golden.Data);
  EXPECT_EQ(file.Header().WidthPx, 600);
  EXPECT_EQ(file.Header().FormatWidth, 70);
  ASSERT_EQ(file.Index().size(), 2u);
  for (int k = 0; k < 2; ++k) {
    TTileBitmap expected(512, 512);
    TRecordingRenderer unused(1, 1);
    BluePixel(k, unused, expected);
    EXPECT_TRUE(file.Tile(static_cast<size_t>(k)) == expected) << k;
  }
  const TTileBitmap picture = file.Picture();
  ASSERT_EQ(picture.Width, 600);
  EXPECT_EQ(picture.Row(0)[513 * 3 + 1], 0);  // the second tile's blue pixel at x = 512 + 1
  EXPECT_EQ(picture.Row(0)[514 * 3 + 1], 255);
}

TEST_F(PrintFiles, DamagedPackedFilesAreRefused) {
  TPlanDefineItem* sheet = SmallSheet();
  ASSERT_TRUE(WritePackedSheet(*sheet, Dir / "a.PdrPrint", false, ulitsa::testing::FakeSurfaces(BluePixel)));
  const std::vector<uint8_t> good = ulitsa::testing::ReadBytes(Dir / "a.PdrPrint");
  struct TCase {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Spoil;
  };
  const TCase cases[] = {
      {"cut short", [](std::vector<uint8_t>& b) { b.erase(b.end() - 20, b.end()); }},
      {"not a print file", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"index count too big", [](std::vector<uint8_t>& b) { b[b.size() - 4] = 3; }},
      {"index position wrong", [](std::vector<uint8_t>& b) { b[b.size() - 8] ^= 1; }},
      {"tile entry off the sheet", [](std::vector<uint8_t>& b) { b[b.size() - 16 - 4] = 0x7F; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bad = good;
    c.Spoil(bad);
    EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { TPackedSheetFile(bad).Picture(); }).empty());
  }
  // A run that overflows its row inside a tile.
  std::vector<uint8_t> bad = good;
  const size_t firstRow = 8 + 9 * 12 + 40 + 8 + 40;
  bad[firstRow + 4] = 0x03;  // 512 becomes 3 * 256 + 512
  EXPECT_NE(ulitsa::testing::ErrorOf([&] { TPackedSheetFile(bad).Tile(0); }).find("row"), std::string::npos);
}

namespace {

// Decodes the PNGs the sheet export writes: 8-bit RGB, filter 0 on every row.
TTileBitmap DecodePng(const std::vector<uint8_t>& f) {
  auto be32 = [&](size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
  };
  int w = 0, h = 0;
  std::vector<uint8_t> z;
  for (size_t at = 8; at + 12 <= f.size();) {
    const uint32_t n = be32(at);
    const std::string type(f.begin() + static_cast<long>(at) + 4, f.begin() + static_cast<long>(at) + 8);
    if (type == "IHDR") w = static_cast<int>(be32(at + 8)), h = static_cast<int>(be32(at + 12));
    if (type == "IDAT")
      z.insert(z.end(), f.begin() + static_cast<long>(at) + 8, f.begin() + static_cast<long>(at + 8 + n));
    EXPECT_EQ(crc32(0, &f[at + 4], n + 4), be32(at + 8 + n)) << type;
    at += 12 + n;
  }
  std::vector<uint8_t> raw(static_cast<size_t>(h) * (w * 3 + 1) + 1);
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, z.data(), z.size()), Z_OK);
  EXPECT_EQ(size, static_cast<size_t>(h) * (w * 3 + 1));
  TTileBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(raw[y * (w * 3 + 1)], 0);
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) b.Row(y)[x * 3 + k] = raw.at(y * (w * 3 + 1) + 1 + x * 3 + 2 - k);
  }
  return b;
}

TTileBitmap DecodeBmp(const std::vector<uint8_t>& f) {
  int32_t w = 0, h = 0;
  std::memcpy(&w, &f.at(18), 4);
  std::memcpy(&h, &f.at(22), 4);
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  EXPECT_EQ(f.size(), 54 + stride * h);
  TTileBitmap b(w, h);
  for (int y = 0; y < h; ++y) std::memcpy(b.Row(y), &f.at(54 + stride * (h - 1 - y)), static_cast<size_t>(w) * 3);
  return b;
}

}  // namespace

// The whole paper as a picture equals the tiles drawn one by one, placed at the indents on white.
TEST_F(PrintFiles, BitmapFilesEqualTheTilesDrawnOneByOne) {
  auto* sheet = Make<TPlanDefineItem>(Street, {{1000, 500, 0}, {1010, 505, 0}});
  sheet->FormatWidth = 200, sheet->FormatHeight = 120, sheet->DPI = 254;  // 2000 x 1200 px, area 1700 x 900
  const TSheetGeometry g = SheetGeometry(*sheet);
  const TSheetPage page = SheetPage(g);
  ASSERT_EQ(g.Columns(kPrintTileSide), 2);
  TTileBitmap expected(page.Width, page.Height);
  ulitsa::testing::TFakeSheetSurface surface(kPrintTileSide, ulitsa::testing::GroundCheckers);
  for (int row = 0; row < g.Rows(kPrintTileSide); ++row)
    for (int col = 0; col < g.Columns(kPrintTileSide); ++col) {
      const TTileBitmap t = RenderSheetTile(*sheet, g, surface, row, col, false);
      for (int y = 0; y < g.TileHeight(kPrintTileSide, row); ++y)
        std::memcpy(expected.Row(page.AreaTop + row * 1024 + y) + (page.AreaLeft + col * 1024) * 3, t.Row(y),
                    static_cast<size_t>(g.TileWidth(kPrintTileSide, col)) * 3);
    }
  ASSERT_TRUE(ExportSheetBitmap(*sheet, Dir / "a.bmp", TSheetBitmapKind::Bmp, false,
                                ulitsa::testing::FakeSurfaces(ulitsa::testing::GroundCheckers)));
  ASSERT_TRUE(ExportSheetBitmap(*sheet, Dir / "a.png", TSheetBitmapKind::Png, false,
                                ulitsa::testing::FakeSurfaces(ulitsa::testing::GroundCheckers)));
  EXPECT_TRUE(DecodeBmp(ulitsa::testing::ReadBytes(Dir / "a.bmp")) == expected);
  EXPECT_TRUE(DecodePng(ulitsa::testing::ReadBytes(Dir / "a.png")) == expected);
  // The checkerboard is there at all: the dark squares cover about half the area.
  size_t dark = 0;
  for (int y = 0; y < page.Height; ++y)
    for (int x = 0; x < page.Width; ++x) dark += expected.Row(y)[x * 3] == 160;
  EXPECT_NEAR(static_cast<double>(dark) / (1700.0 * 900), 0.5, 0.05);
}

TEST_F(PrintFiles, StoppedOutputsLeaveNoFile) {
  TPlanDefineItem* sheet = SmallSheet();
  sheet->FormatWidth = 200;  // several tiles of either size
  struct TCase {
    const char* Name;
    std::function<bool(const TSheetProgressFn&)> Run;
  };
  const auto surfaces = ulitsa::testing::FakeSurfaces(BluePixel);
  const TCase cases[] = {
      {"packed",
       [&](const TSheetProgressFn& p) { return WritePackedSheet(*sheet, Dir / "a.PdrPrint", true, surfaces, p); }},
      {"bmp",
       [&](const TSheetProgressFn& p) {
         return ExportSheetBitmap(*sheet, Dir / "a.bmp", TSheetBitmapKind::Bmp, true, surfaces, p);
       }},
      {"png",
       [&](const TSheetProgressFn& p) {
         return ExportSheetBitmap(*sheet, Dir / "a.png", TSheetBitmapKind::Png, true, surfaces, p);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TSheetProgress> seen;
    EXPECT_FALSE(c.Run([&](const TSheetProgress& p) {
      seen.push_back(p);
      return p.Done < 1;
    }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Column, 1);
    EXPECT_EQ(seen[1].Done, 1);
    EXPECT_GE(seen[1].Total, 2);
    EXPECT_TRUE(NothingLeft());
  }
  // An output that cannot start (a sheet without a usable size) leaves nothing either.
  sheet->DPI = 0;
  EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { WritePackedSheet(*sheet, Dir / "b.PdrPrint", true, surfaces); }).empty());
  EXPECT_TRUE(NothingLeft());
}

// Each tile shows the paper pixels it stands for: its pixel (x, y) lies over the ground point of paper pixel
// (top indent + row x side + y, left indent + column x side + x), for a sheet turned on the plan.
TEST_F(PrintFiles, TilesShowTheirOwnPartOfTheTurnedPaper) {
  auto* sheet = Make<TPlanDefineItem>(Street, {{5000, 7000, 0}, {5006, 7008, 0}});
  sheet->DPI = 100;
  const TSheetGeometry g = SheetGeometry(*sheet);
  ulitsa::testing::TFakeSheetSurface surface(kPackedTileSide, [](int, TdxRenderer&, TTileBitmap&) {});
  for (const auto& [row, col] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
    SCOPED_TRACE(row * 10 + col);
    RenderSheetTile(*sheet, g, surface, row, col, true);
    for (const auto& [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {300, 200}}) {
      const TXYZ shown = surface.R.ScreenToPlan(x, y);
      const TXYZ meant = sheet->SheetToStreet(g.TopPx + row * 512 + y, g.LeftPx + col * 512 + x);
      EXPECT_NEAR(shown.X, meant.X, 0.01 * g.GroundPerPixel);
      EXPECT_NEAR(shown.Y, meant.Y, 0.01 * g.GroundPerPixel);
    }
  }
}

// Edges between near-black and near-white neighbours become hard, along rows and then columns; the pair
// at the first pixel of a line is left as it is, and grey (sum 300) is neither.
TEST(CleanEdges, HardensNearBlackNearWhitePairsAlongRowsThenColumns) {
  TTileBitmap b(5, 5, 100);
  auto set = [&](int x, int y, uint8_t v) { std::fill_n(b.Row(y) + x * 3, 3, v); };
  auto at = [&](int x, int y) { return b.Row(y)[x * 3]; };
  set(0, 1, 10), set(1, 1, 120);  // the first pair of a row: untouched
  set(3, 1, 10), set(4, 1, 120);  // dark then light in a row
  set(2, 2, 120), set(2, 3, 10);  // light above dark in a column
  CleanEdges(b);
  EXPECT_EQ(at(0, 1), 10);
  EXPECT_EQ(at(1, 1), 120);
  EXPECT_EQ(at(3, 1), 0);
  EXPECT_EQ(at(4, 1), 255);
  EXPECT_EQ(at(2, 2), 255);
  EXPECT_EQ(at(2, 3), 0);
  EXPECT_EQ(at(2, 0), 100);
}

// Pictures too large for their format are refused with a message, before anything of their size is
// allocated, and leave no file.
TEST_F(PrintFiles, PicturesTooLargeForTheirFormatAreRefused) {
  TPlanDefineItem* sheet = SmallSheet();
  sheet->FormatWidth = 2000, sheet->FormatHeight = 2000, sheet->DPI = 9600;
  const auto surfaces = ulitsa::testing::FakeSurfaces(BluePixel);
  for (const TSheetBitmapKind kind : {TSheetBitmapKind::Bmp, TSheetBitmapKind::Png}) {
    const std::filesystem::path path = Dir / (kind == TSheetBitmapKind::Bmp ? "a.bmp" : "a.png");
    EXPECT_NE(
        ulitsa::testing::ErrorOf([&] { ExportSheetBitmap(*sheet, path, kind, true, surfaces); }).find("разрешение"),
        std::string::npos);
    EXPECT_TRUE(NothingLeft());
  }
}
