#pragma once
// Underlay picture files (".PdrSub"): four level descriptors of 24 bytes for the levels 1, 2, 4 and 8
// (int64 position of the level's tile index, int64 byte size of the index, int32 tile columns, int32 tile
// rows), each index an array of int64 file positions row by row, and at each position a frame block of a
// 256 x 256 tile (video/FrameCodec.h, quality 2).
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/SubLayerItem.h"
#include "video/FrameCodec.h"

namespace ulitsa {

struct TSubLevelDescriptor {
  int64_t IndexPosition = 0;
  int64_t IndexSize = 0;
  int32_t Columns = 0;
  int32_t Rows = 0;
};

inline constexpr int kSubLayerQuality = 2;

class TSubLayerFile final : public ISubLayerImage {
 public:
  // Opens the file and reads the descriptors and the four indexes; raises EUlitsaError naming the file
  // for one that is cut short or whose descriptors do not fit it.
  explicit TSubLayerFile(const std::string& fileName);
  int Columns(int levelIndex) const override { return Levels[static_cast<size_t>(levelIndex)].Columns; }
  int Rows(int levelIndex) const override { return Levels[static_cast<size_t>(levelIndex)].Rows; }
  std::optional<TRgbaImage> LoadTile(int levelIndex, int column, int row) override;
  const TSubLevelDescriptor& Level(int levelIndex) const { return Levels[static_cast<size_t>(levelIndex)]; }

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  std::string Name;
  std::ifstream In;
  int64_t FileSize = 0;
  std::array<TSubLevelDescriptor, 4> Levels;
  std::array<std::vector<int64_t>, 4> Indexes;
  TBrelPegCoder Coder{kSubLayerTile, kSubLayerTile, kSubLayerQuality};
};

// A tile's picture: 256 x 256 ARGB pixels of the tile (column, row) of a level (index 0..3).
using TSubTileSource = std::function<TFrameImage(int levelIndex, int column, int row)>;
// The tile columns and rows of each level for a picture of `columns` x `rows` level-1 tiles: the level's
// picture is the whole one scaled down by its level, at least one tile.
std::array<std::array<int, 2>, 4> SubLayerLevelSizes(int columns, int rows);
// Writes an underlay file of `columns` x `rows` level-1 tiles, the tiles of every level from `source`.
void WriteSubLayerFile(const std::string& path, int columns, int rows, const TSubTileSource& source);

// Underlays made from any raster GDAL reads: the picture stretched to whole 256-pixel tiles. Answers the
// corners on the ground, in the order of the underlay's points (0: bottom left, 1: top left, 2: top
// right, 3: bottom right): from the raster's georeference, else a metre a pixel from (0, 0).
std::array<TXYZ, 4> WriteSubLayerFromRaster(const std::string& raster, const std::string& path);

// Lets the underlay items open their files (call once at start-up).
void RegisterExchange();

}  // namespace ulitsa
