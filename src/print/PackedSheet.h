#pragma once
// Tile pictures of a sheet and the packed print file: a header with the sheet's format, the packed 24-bit
// tiles (rows run-length encoded, a repeated row one byte), the tile index and the index's position at the
// end.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/BinaryStream.h"

namespace ulitsa {

// A 24-bit picture: rows top to bottom, each Width x (B, G, R) without padding.
struct TTileBitmap {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Bgr;
  TTileBitmap() = default;
  TTileBitmap(int width, int height, uint8_t fill = 255);
  uint8_t* Row(int y) { return Bgr.data() + static_cast<size_t>(y) * Width * 3; }
  const uint8_t* Row(int y) const { return Bgr.data() + static_cast<size_t>(y) * Width * 3; }
  bool operator==(const TTileBitmap&) const = default;
};

// The 40-byte header of a bottom-up 24-bit bitmap of width x height, 1000 pixels per metre.
void WriteBitmapInfoHeader(TWriteStream& s, int width, int height);
// Bytes of one row of a 24-bit bitmap, padded to four.
inline size_t BitmapRowStride(int width) { return (static_cast<size_t>(width) * 24 + 31) / 32 * 4; }

// The packed form of one row of `width` pixels: 0xFF when `previous` holds the same pixels, otherwise
// runs of equal pixels, [count][B][G][R] below 128 and [0][B][G][R][int32 count] from 128, then 0x80.
// No previous row (empty span) always gives the runs.
void PackRow(TWriteStream& s, std::span<const uint8_t> row, std::span<const uint8_t> previous);
// The header and the rows of the bitmap, bottom row first.
void WritePackedTile(TWriteStream& s, const TTileBitmap& tile);
// Reads a packed tile at the stream's position (its header and rows); raises EUlitsaError on a bad one.
TTileBitmap ReadPackedTile(TReadStream& s);

// One entry of the tile index: where the tile's "PACKBMP " stands, the part of the tile bitmap to use
// and where it goes on the printable area (pixels).
struct TSheetTileEntry {
  int32_t Offset = 0;
  int32_t SrcLeft = 0, SrcTop = 0, SrcRight = 0, SrcBottom = 0;
  int32_t DstLeft = 0, DstTop = 0, DstRight = 0, DstBottom = 0;
  bool operator==(const TSheetTileEntry&) const = default;
};

// The side of a packed file's tiles.
inline constexpr int kPackedTileSide = 512;

// What a packed print file says of itself.
struct TPackedSheetHeader {
  int32_t FormatHeight = 0, FormatWidth = 0;
  int32_t IndentLeft = 0, IndentRight = 0, IndentTop = 0, IndentBottom = 0;
  int32_t WidthPx = 0, HeightPx = 0;
};

// Writes a packed print file tile by tile: the header at once, each tile as it comes, the index at the end.
// Only the index and the current tile are held in memory.
class TPackedSheetWriter {
 public:
  // Opens a temporary file beside `path`; raises EUlitsaError when it cannot.
  TPackedSheetWriter(const std::filesystem::path& path, const TPackedSheetHeader& header);
  // A writer neither finished nor committed removes its temporary file: nothing is left behind.
  ~TPackedSheetWriter();
  TPackedSheetWriter(const TPackedSheetWriter&) = delete;
  TPackedSheetWriter& operator=(const TPackedSheetWriter&) = delete;
  // The tile at (row, column) of the grid; its part on the printable area is width x height.
  void AddTile(const TTileBitmap& tile, int row, int column, int width, int height);
  // Writes the index and its position and puts the file in place of `path`.
  void Finish();

 private:
  void Put(const TWriteStream& s);
  std::filesystem::path Path, Temp;
  std::FILE* File = nullptr;
  uint64_t Position = 0;
  std::vector<TSheetTileEntry> Index;
};

// A packed print file read back: its header, its index and its bytes, from which each tile is unpacked.
class TPackedSheetFile {
 public:
  // Raises EUlitsaError naming the file for one that is not a packed print file or is damaged.
  explicit TPackedSheetFile(std::vector<uint8_t> bytes, std::string source = "PdrPrint");
  static TPackedSheetFile FromFile(const std::filesystem::path& path);
  const TPackedSheetHeader& Header() const { return HeaderValue; }
  const std::vector<TSheetTileEntry>& Index() const { return IndexValue; }
  TTileBitmap Tile(size_t i) const;
  // The printable area put together from the tiles (for files of a modest size).
  TTileBitmap Picture() const;

 private:
  std::vector<uint8_t> Bytes;
  std::string Source;
  TPackedSheetHeader HeaderValue;
  std::vector<TSheetTileEntry> IndexValue;
};

}  // namespace ulitsa
