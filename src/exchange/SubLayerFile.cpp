/*
 * Reads and writes tiled underlay pictures at four scales, and makes them from GDAL rasters. The
 * reader checks the header and loads the four tile indexes on opening, then seeks and decodes
 * single tiles on request. The writer goes the other way: it asks a callback for each tile,
 * gathers the whole file in memory and fills in the header last. Reading moves the one shared
 * stream, so LoadTile calls on the same object must not overlap.
 */
#include "exchange/SubLayerFile.h"

#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "video/FrameEncoder.h"

namespace ulitsa {

namespace {
// The lowest byte comes first in the file, so the loop starts from the last one: 2C 01 and six
// zero bytes give 300 on any machine.
int64_t ReadInt64(std::istream& in) {
  uint8_t b[8];
  in.read(reinterpret_cast<char*>(b), 8);
  int64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return v;
}
// The bytes are widened to unsigned before shifting, so a high top byte is not shifted into the
// sign bit of an int.
int32_t ReadInt32(std::istream& in) {
  uint8_t b[4];
  in.read(reinterpret_cast<char*>(b), 4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}
}  // namespace

void TSubLayerFile::Fail(const std::string& what) const { throw EUlitsaError("TSubLayerFile: " + Name + ": " + what); }

TSubLayerFile::TSubLayerFile(const std::string& fileName) : Name(fileName), In(fileName, std::ios::binary) {
  if (!In) Fail("cannot be opened");
  In.seekg(0, std::ios::end);
  FileSize = static_cast<int64_t>(In.tellg());
  In.seekg(0);
  // Four descriptors of 24 bytes make the 96 bytes of the header; no index may start inside them.
  if (FileSize < 96) Fail("the header is cut short");
  for (TSubLevelDescriptor& d : Levels) {
    d.IndexPosition = ReadInt64(In);
    d.IndexSize = ReadInt64(In);
    d.Columns = ReadInt32(In);
    d.Rows = ReadInt32(In);
  }
  for (size_t l = 0; l < 4; ++l) {
    const TSubLevelDescriptor& d = Levels[l];
    if (d.Columns < 0 || d.Rows < 0 || d.Columns > 1 << 16 || d.Rows > 1 << 16)
      Fail("level " + std::to_string(kSubLayerLevels[l]) + " has a tile count out of range");
    // The size is compared with what remains after the position, not added to it, so huge values
    // cannot overflow. It also keeps the resize below within the size of the file.
    if (d.IndexSize < 0 || d.IndexSize % 8 != 0 || d.IndexPosition < 96 || d.IndexPosition > FileSize ||
        d.IndexSize > FileSize - d.IndexPosition)
      Fail("the tile index of level " + std::to_string(kSubLayerLevels[l]) + " lies outside the file");
    std::vector<int64_t>& index = Indexes[l];
    index.resize(static_cast<size_t>(d.IndexSize / 8));
    In.seekg(d.IndexPosition);
    for (int64_t& p : index) p = ReadInt64(In);
    if (!In) Fail("a tile index cannot be read");
  }
}

// A level, column or row out of range, or a tile past the end of a short index, gives nothing; a
// damaged position or block throws. The index runs row by row: column 2, row 1 of a level 5
// columns wide is entry 7.
std::optional<TRgbaImage> TSubLayerFile::LoadTile(int levelIndex, int column, int row) {
  if (levelIndex < 0 || levelIndex > 3) return std::nullopt;
  const TSubLevelDescriptor& d = Levels[static_cast<size_t>(levelIndex)];
  if (column < 0 || row < 0 || column >= d.Columns || row >= d.Rows) return std::nullopt;
  const std::vector<int64_t>& index = Indexes[static_cast<size_t>(levelIndex)];
  const size_t k = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(d.Columns);
  if (k >= index.size()) return std::nullopt;
  const int64_t at = index[k];
  if (at < 0 || at > FileSize)
    Fail("tile " + std::to_string(column) + "," + std::to_string(row) + " lies outside the file");
  // The three planes, each an int32 length and its bytes, gathered for the decoder.
  In.clear();
  // The stream state has to be cleared before this seek, else one failed read would make every
  // later tile fail.
  In.seekg(at);
  std::vector<uint8_t> block;
  int64_t pos = at;
  for (int plane = 0; plane < 3; ++plane) {
    if (FileSize - pos < 4) Fail("a tile is cut short");
    const int32_t n = ReadInt32(In);
    pos += 4;
    // Checked before the block grows, so a damaged length cannot ask for more memory than the file
    // has bytes.
    if (n < 0 || n > FileSize - pos) Fail("a tile is cut short");
    const size_t from = block.size();
    block.resize(from + 4 + static_cast<size_t>(n));
    // The length goes into the block along with the bytes: planes of 1000, 300 and 200 bytes make
    // a block of 1512.
    std::memcpy(block.data() + from, &n, 4);
    In.read(reinterpret_cast<char*>(block.data() + from + 4), n);
    pos += n;
  }
  if (!In) Fail("a tile cannot be read");
  TReadStream s(block.data(), block.size(), Name);
  std::vector<uint8_t> raw(Coder.ImageSize());
  // This overload decodes: it fills `raw` from the stream, and YuvToBitmap turns that into ARGB
  // pixels.
  Coder.PackImage(raw, s);
  TFrameImage argb(kSubLayerTile, kSubLayerTile);
  YuvToBitmap(argb, raw, kSubLayerTile, kSubLayerTile);
  TRgbaImage tile(kSubLayerTile, kSubLayerTile);
  for (int y = 0; y < kSubLayerTile; ++y)
    for (int x = 0; x < kSubLayerTile; ++x) tile.SetArgb(x, y, argb.At(x, y));
  return tile;
}

// Division rounds up, so tiles at the edge are not lost. For 5 x 3 tiles the levels get 5 x 3, 3 x
// 2, 2 x 1 and 1 x 1.
std::array<std::array<int, 2>, 4> SubLayerLevelSizes(int columns, int rows) {
  std::array<std::array<int, 2>, 4> sizes{};
  for (size_t l = 0; l < 4; ++l) {
    const int k = kSubLayerLevels[l];
    sizes[l] = {std::max(1, (columns + k - 1) / k), std::max(1, (rows + k - 1) / k)};
  }
  return sizes;
}

namespace {
void PutInt64(std::vector<uint8_t>& out, int64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
}  // namespace

void WriteSubLayerFile(const std::string& path, int columns, int rows, const TSubTileSource& source) {
  if (columns < 1 || rows < 1) throw EUlitsaError("TSubLayerFile: an underlay needs at least one tile");
  const auto sizes = SubLayerLevelSizes(columns, rows);
  const TBrelPegEncoder encoder(kSubLayerTile, kSubLayerTile, kSubLayerQuality);
  // Room for the header, which can be filled in only when the position of every index is known.
  std::vector<uint8_t> out(96, 0);
  std::array<TSubLevelDescriptor, 4> levels{};
  for (size_t l = 0; l < 4; ++l) {
    const int cols = sizes[l][0], rws = sizes[l][1];
    std::vector<int64_t> index;
    for (int r = 0; r < rws; ++r)
      for (int c = 0; c < cols; ++c) {
        // The position is taken before the block is appended, so it is where the tile starts.
        index.push_back(static_cast<int64_t>(out.size()));
        const std::vector<uint8_t> block = encoder.PackImage(source(static_cast<int>(l), c, r));
        out.insert(out.end(), block.begin(), block.end());
      }
    // The index follows its level's tiles and takes 8 bytes a tile, 120 for a level of 5 x 3.
    levels[l] = {static_cast<int64_t>(out.size()), static_cast<int64_t>(index.size() * 8), cols, rws};
    for (int64_t p : index) PutInt64(out, p);
  }
  std::vector<uint8_t> header;
  for (const TSubLevelDescriptor& d : levels) {
    PutInt64(header, d.IndexPosition);
    PutInt64(header, d.IndexSize);
    PutInt32(header, d.Columns);
    PutInt32(header, d.Rows);
  }
  std::copy(header.begin(), header.end(), out.begin());
  // Nothing is written until every tile is encoded, so an error from `source` leaves the path
  // untouched.
  WriteFileAtomic(path, out);
}

std::array<TXYZ, 4> WriteSubLayerFromRaster(const std::string& raster, const std::string& path) {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
  GDALDatasetH ds = GDALOpen(raster.c_str(), GA_ReadOnly);
  if (!ds) throw EUlitsaError("underlay: " + raster + ": GDAL cannot read it as a raster");
  // Closes the dataset on every way out, the throws below included.
  struct TClose {
    GDALDatasetH D;
    ~TClose() { GDALClose(D); }
  } close{ds};
  const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds), bands = GDALGetRasterCount(ds);
  if (w < 1 || h < 1 || bands < 1) throw EUlitsaError("underlay: " + raster + ": an empty raster");
  const int columns = (w + kSubLayerTile - 1) / kSubLayerTile, rows = (h + kSubLayerTile - 1) / kSubLayerTile;
  const auto sizes = SubLayerLevelSizes(columns, rows);
  std::vector<uint8_t> plane(static_cast<size_t>(kSubLayerTile) * kSubLayerTile);
  // At 600 pixels wide a raster gets 3 level-1 columns, so a tile pixel covers 600 / 768 = 0.78
  // raster pixels; level 2 has 2 columns and covers 600 / 512 = 1.17.
  auto source = [&](int l, int c, int r) {
    // The level's picture is the whole raster stretched to its tiles; GDAL averages the window down.
    const double sx = double(w) / (sizes[static_cast<size_t>(l)][0] * kSubLayerTile);
    const double sy = double(h) / (sizes[static_cast<size_t>(l)][1] * kSubLayerTile);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_Average;
    extra.bFloatingPointWindowValidity = TRUE;
    extra.dfXOff = c * kSubLayerTile * sx;
    extra.dfYOff = r * kSubLayerTile * sy;
    extra.dfXSize = kSubLayerTile * sx;
    extra.dfYSize = kSubLayerTile * sy;
    // GDAL also needs a whole-pixel window that holds the fractional one and stays inside the
    // raster. With 700 pixels over 3 tiles, tile 1 spans 233.33 to 466.67, so x0 is 233 and xs is
    // 234.
    const int x0 = std::min(w - 1, static_cast<int>(std::floor(extra.dfXOff)));
    const int y0 = std::min(h - 1, static_cast<int>(std::floor(extra.dfYOff)));
    const int xs = std::clamp(static_cast<int>(std::ceil(extra.dfXOff + extra.dfXSize)) - x0, 1, w - x0);
    const int ys = std::clamp(static_cast<int>(std::ceil(extra.dfYOff + extra.dfYSize)) - y0, 1, h - y0);
    TFrameImage tile(kSubLayerTile, kSubLayerTile, MakeArgb(255, 255, 255));
    for (int b = 0; b < 3; ++b) {
      // When bands are missing the last one is repeated, so a single-band raster comes out grey;
      // bands after the third are not read.
      GDALRasterBandH band = GDALGetRasterBand(ds, std::min(b + 1, bands));
      if (GDALRasterIOEx(band, GF_Read, x0, y0, xs, ys, plane.data(), kSubLayerTile, kSubLayerTile, GDT_Byte, 0, 0,
                         &extra) != CE_None)
        throw EUlitsaError("underlay: " + raster + ": " + CPLGetLastErrorMsg());
      const int shift = 8 * (2 - b);  // red, green, blue of ARGB
      for (size_t i = 0; i < plane.size(); ++i)
        tile.Pixels[i] = (tile.Pixels[i] & ~(0xFFu << shift)) | static_cast<uint32_t>(plane[i]) << shift;
    }
    return tile;
  };
  WriteSubLayerFile(path, columns, rows, source);
  double gt[6];
  if (GDALGetGeoTransform(ds, gt) != CE_None) {
    const double plain[6] = {0, 1, 0, static_cast<double>(h), 0, -1};  // a metre a pixel, north up
    std::copy(plain, plain + 6, gt);
  }
  // Pixel rows count downwards from the top left corner, so y = h is the bottom edge. Without a
  // georeference a 600 x 400 raster gives (0, 0), (0, 400), (600, 400) and (600, 0).
  auto at = [&](double x, double y) { return TXYZ{gt[0] + x * gt[1] + y * gt[2], gt[3] + x * gt[4] + y * gt[5], 0}; };
  return {at(0, h), at(0, 0), at(w, 0), at(w, h)};
}

// The opener constructs the reader directly, so a damaged file raises its EUlitsaError from the
// opening call.
void RegisterExchange() {
  SetSubLayerOpener(
      [](const std::string& path) -> std::unique_ptr<ISubLayerImage> { return std::make_unique<TSubLayerFile>(path); });
}

}  // namespace ulitsa
