#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Error.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/SubLayerFile.h"
#include "items/SubLayerItem.h"
#include "model/StreetStructure.h"
#include "render/RecordingRenderer.h"
#include "render/RenderTestViews.h"
#include "support/ByteBuilder.h"
#include "support/Files.h"
#include "video/FrameEncoder.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

std::vector<uint8_t> SolidTile(int r, int g, int b) {
  static const TBrelPegEncoder encoder(kSubLayerTile, kSubLayerTile, kSubLayerQuality);
  return encoder.PackImage(TFrameImage(kSubLayerTile, kSubLayerTile, MakeArgb(r, g, b)));
}

// An underlay file laid out by hand: the 96-byte header of four level descriptors, then the tiles, then
// each level's index. `indexed` tiles of a level get an entry (all when negative).
struct THandLevel {
  int Columns = 1, Rows = 1;
  std::vector<std::vector<uint8_t>> Tiles;  // row by row
  int Indexed = -1;
};
std::vector<uint8_t> HandFile(const std::vector<THandLevel>& levels) {
  TBytes tiles;
  std::vector<std::vector<int64_t>> positions;
  for (const THandLevel& l : levels) {
    positions.emplace_back();
    for (const auto& t : l.Tiles) {
      positions.back().push_back(96 + static_cast<int64_t>(tiles.Data.size()));
      tiles.Raw(t.data(), t.size());
    }
  }
  TBytes header, indexes;
  int64_t at = 96 + static_cast<int64_t>(tiles.Data.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const THandLevel& l = levels[i];
    const size_t n = l.Indexed < 0 ? positions[i].size() : static_cast<size_t>(l.Indexed);
    const int64_t size = static_cast<int64_t>(n * 8);
    header.Raw(&at, 8).Raw(&size, 8).I32(l.Columns).I32(l.Rows);
    for (size_t k = 0; k < n; ++k) indexes.Raw(&positions[i][k], 8);
    at += static_cast<int64_t>(n * 8);
  }
  EXPECT_EQ(header.Data.size(), 96u);
  return header.Add(tiles).Add(indexes).Data;
}

// Level 1 of two tiles (red, blue), the coarser levels one green tile each.
std::vector<THandLevel> TwoTileLevels() {
  std::vector<THandLevel> levels(4);
  levels[0] = {2, 1, {SolidTile(255, 0, 0), SolidTile(0, 0, 255)}};
  for (int i = 1; i < 4; ++i) levels[static_cast<size_t>(i)] = {1, 1, {SolidTile(0, 255, 0)}};
  return levels;
}

class SubLayerTest : public ScratchDirTest {
 protected:
  void TearDown() override {
    Street.Clear();
    TSubLayerTextures::Instance().SetLimit(256);
    ScratchDirTest::TearDown();
  }
  // An underlay whose corners put a picture pixel on a plan metre: point 1 top left at (0, H).
  TSubLayerItem* Underlay(const std::filesystem::path& file, double w, double h) {
    auto* it = Make<TSubLayerItem>(Street, {{0, 0}, {0, h}, {w, h}, {w, 0}});
    it->SetImageFile(file.string());
    return it;
  }
  // One frame at `metresPerPixel` around `centre`: the draws with a texture.
  int DrawTextured(TSubLayerItem& it, const TXYZ& centre, double metresPerPixel) {
    SetPlanView(Renderer, centre, 2 / (Renderer.Width() * metresPerPixel), 0);
    Renderer.BeginDraw();
    it.DrawOverlay({&Renderer, centre, Renderer.PlanViewRadius()}, 1);
    int textured = 0;
    for (const TRecordedDraw& d : Renderer.Draws) textured += d.State.Texture != nullptr;
    Renderer.EndDraw();
    return textured;
  }
  TStreetStructure Street;
  TRecordingRenderer Renderer{800, 600};
};

TEST_F(SubLayerTest, HandBuiltFileGivesItsLevelsAndTiles) {
  auto levels = TwoTileLevels();
  levels[1].Indexed = 0;  // level 2 names its tile but indexes none
  WriteBytes(Dir / "a.PdrSub", HandFile(levels));
  TSubLayerFile f((Dir / "a.PdrSub").string());
  EXPECT_EQ(f.Columns(0), 2);
  EXPECT_EQ(f.Rows(0), 1);
  EXPECT_EQ(f.Level(0).IndexSize, 16);
  const auto blue = f.LoadTile(0, 1, 0);
  ASSERT_TRUE(blue);
  ASSERT_EQ(blue->Width, 256);
  const uint8_t* px = blue->Pixel(128, 128);
  EXPECT_LT(px[0], 40);
  EXPECT_GT(px[2], 215);
  const auto red = f.LoadTile(0, 0, 0);
  ASSERT_TRUE(red);
  EXPECT_GT(red->Pixel(10, 200)[0], 215);
  EXPECT_FALSE(f.LoadTile(0, 2, 0));  // outside the level
  EXPECT_FALSE(f.LoadTile(1, 0, 0));  // outside the level's index
  EXPECT_TRUE(f.LoadTile(3, 0, 0));
}

// Files whose header or index do not fit: an error naming the reader, and an item with such a file shows
// its outline only.
TEST_F(SubLayerTest, FilesThatDoNotFitTheirHeaderAreRefused) {
  const std::vector<uint8_t> good = HandFile(TwoTileLevels());
  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(good.begin(), good.begin() + 90);  // header cut short
  bad.push_back(good);
  bad.back()[0] = 0xFF;  // level 1 index far beyond the end
  bad.back()[5] = 0x7F;
  bad.push_back(good);
  bad.back()[8] = 0xF8;  // index size beyond the end
  bad.back()[9] = 0xFF;
  bad.push_back(good);
  bad.back()[19] = 0x80;  // negative columns
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    const auto path = Dir / ("bad" + std::to_string(i) + ".PdrSub");
    WriteBytes(path, bad[i]);
    try {
      TSubLayerFile f(path.string());
      ADD_FAILURE() << "read";
    } catch (const EUlitsaError& e) {
      EXPECT_NE(std::string(e.what()).find("TSubLayerFile"), std::string::npos) << e.what();
    }
    TSubLayerItem* it = Underlay(path, 512, 256);
    EXPECT_EQ(it->Image(), nullptr);
    EXPECT_EQ(it->PixelWidth(), 0);
    EXPECT_EQ(DrawTextured(*it, {256, 128}, 1), 0);
  }
}

TEST_F(SubLayerTest, SizeComesFromTheLevelOneDescriptor) {
  std::vector<THandLevel> levels(4);
  levels[0] = {40, 30, {}, 0};
  WriteBytes(Dir / "big.PdrSub", HandFile(levels));
  TSubLayerItem* it = Underlay(Dir / "big.PdrSub", 10240, 7680);
  EXPECT_EQ(it->PixelWidth(), 10240);
  EXPECT_EQ(it->PixelHeight(), 7680);
  EXPECT_EQ(it->Shells().size(), 40u * 30 + 3);
}

// A tile shows between about 128 and 256 pixels wide, level 1 from 128 pixels up, level 8 however small;
// far from the view it is freed.
TEST(SubLayerTileNeedTest, LevelChosenForAZoom) {
  struct TCase {
    int Level;
    double Side, Pixel, Distance;
    TTileNeed Need;
  };
  const double radius = 1000;
  for (const TCase& c : {TCase{1, 256, 1, 0, TTileNeed::Show}, TCase{1, 256, 0.1, 0, TTileNeed::Show},
                         TCase{1, 256, 2, 0, TTileNeed::Free}, TCase{1, 256, 1.9, 0, TTileNeed::Show},
                         TCase{2, 512, 1, 0, TTileNeed::Free}, TCase{2, 512, 1.7, 0, TTileNeed::Free},
                         TCase{2, 512, 3, 0, TTileNeed::Show}, TCase{2, 512, 4, 0, TTileNeed::Free},
                         TCase{8, 2048, 10, 0, TTileNeed::Show}, TCase{8, 2048, 7.9, 0, TTileNeed::Free},
                         TCase{8, 2048, 40, 0, TTileNeed::Show}, TCase{4, 1024, 40, 0, TTileNeed::Free},
                         TCase{1, 256, 1, 1500, TTileNeed::Free}, TCase{1, 256, 1, 1100, TTileNeed::Show},
                         TCase{8, 2048, 10, 2400, TTileNeed::Show}}) {
    SCOPED_TRACE(std::to_string(c.Level) + " " + std::to_string(c.Pixel) + " " + std::to_string(c.Distance));
    EXPECT_EQ(TileNeed(c.Level, c.Side, c.Pixel, c.Distance, radius), c.Need);
  }
}

// On a rectangle, level-1 tile (0, 0) is the cell at point 1 (top left), its texture's (0, 0) there.
TEST_F(SubLayerTest, TileGeometryStartsAtPointOne) {
  WriteBytes(Dir / "a.PdrSub", HandFile(TwoTileLevels()));
  TSubLayerItem* it = Underlay(Dir / "a.PdrSub", 200, 100);
  TTexShell& s = const_cast<TTexShell&>(it->Shells()[0]);
  it->UpdateShell(s);
  const std::vector<std::pair<TXYZ, TXYZ>> corners = {
      {s.A, {0, 100}}, {s.B, {0, 0}}, {s.Cc, {100, 0}}, {s.Dd, {100, 100}}};
  for (const auto& [got, want] : corners) {
    EXPECT_NEAR(got.X, want.X, 1e-9);
    EXPECT_NEAR(got.Y, want.Y, 1e-9);
  }
}

// A tile whose block is garbage is a hole: the other tile draws, and the hole is not decoded again.
TEST_F(SubLayerTest, CorruptTileLeavesAHole) {
  auto levels = TwoTileLevels();
  levels[0].Tiles[1] = {4, 0, 0, 0, 9, 9, 9, 9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  WriteBytes(Dir / "a.PdrSub", HandFile(levels));
  TSubLayerItem* it = Underlay(Dir / "a.PdrSub", 512, 256);
  TSubLayerTextures::Instance().Decoded = 0;
  EXPECT_EQ(DrawTextured(*it, {256, 128}, 1), 1);
  EXPECT_EQ(DrawTextured(*it, {256, 128}, 1), 1);
  EXPECT_EQ(TSubLayerTextures::Instance().Decoded, 2u);
  EXPECT_TRUE(it->Shells()[1].Broken);
  // Zoomed out until the tiles would be under 128 pixels, the level-1 texture is freed and the coarsest
  // level shows alone.
  EXPECT_TRUE(it->Shells()[0].Texture);
  EXPECT_EQ(DrawTextured(*it, {256, 128}, 3), 1);
  EXPECT_FALSE(it->Shells()[0].Texture);
  EXPECT_TRUE(it->Shells().back().Texture);
  EXPECT_EQ(TSubLayerTextures::Instance().Loaded(), 1u);
}

// Panning along a large underlay at level 1: never more tiles loaded than the bound, and each frame
// decodes what comes into view, not the whole picture.
TEST_F(SubLayerTest, TextureMemoryStaysUnderItsBoundWhilePanning) {
  const int n = 24;
  WriteSubLayerFile((Dir / "big.PdrSub").string(), n, n, [](int l, int c, int r) {
    return TFrameImage(kSubLayerTile, kSubLayerTile, MakeArgb(c * 10, r * 10, l * 60));
  });
  TSubLayerItem* it = Underlay(Dir / "big.PdrSub", n * 256.0, n * 256.0);
  TSubLayerTextures& memory = TSubLayerTextures::Instance();
  memory.SetLimit(40);
  memory.Decoded = 0;
  for (int step = 0; step <= 20; ++step) {
    const TXYZ centre{400 + step * 256.0, 300 + step * 256.0, 0};
    const uint64_t before = memory.Decoded;
    EXPECT_GT(DrawTextured(*it, centre, 1), 0);
    EXPECT_LE(memory.Loaded(), 40u);
    EXPECT_LE(memory.Decoded - before, 40u) << step;
  }
  EXPECT_LT(memory.Decoded, static_cast<uint64_t>(n * n));
}

TEST_F(SubLayerTest, FileNameRoundTripsInTheStreetFile) {
  WriteBytes(Dir / "a.PdrSub", HandFile(TwoTileLevels()));
  Underlay(Dir / "a.PdrSub", 512, 256);
  const std::vector<uint8_t> bytes = Street.SaveToBytes();
  TStreetStructure again;
  TReadStream in(bytes.data(), bytes.size(), "test.pdr");
  again.LoadFromStream(in);
  ASSERT_EQ(again.ItemList(TKind::SubLayer).Count(), 1);
  auto* it = dynamic_cast<TSubLayerItem*>(again.ItemList(TKind::SubLayer).Items(0));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->FileName(), (Dir / "a.PdrSub").string());
  EXPECT_EQ(it->PixelWidth(), 512);
  EXPECT_FALSE(again.Modified);  // opening the picture is no change of the street
  EXPECT_EQ(again.SaveToBytes(), bytes);
}

}  // namespace
