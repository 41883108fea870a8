/*
 * Writes and reads the packed print file, whose tiles are run-length encoded bitmaps addressed
 * through an index at the end. The writer appends the header, then each tile, noting its offset as
 * it goes, and Finish adds the index and renames the temporary file into place. The reader works
 * from the last 16 bytes back to the index, checks each entry against the sheet, and unpacks a
 * tile only when it is asked for. Both sides go through the rows bottom first, so a repeated row
 * refers to the one just below it in the picture.
 */
#include "print/PackedSheet.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/Error.h"

namespace ulitsa {

namespace {

// A short run's count is 1 to 127 and 0 announces a long run, so neither this mark nor kRowEnd can
// be mistaken for a count the packer writes.
constexpr uint8_t kSameRow = 0xFF;
constexpr uint8_t kRowEnd = 0x80;
constexpr int kLongRun = 128;
// The largest tile a packed file may announce: every tile the program writes is 512 square.
constexpr int kMaxTileSide = 4096;

bool SamePixel(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The order of the fields is part of the format, height before width: the reader requires the same
// idents in the same sequence.
void WriteHeaderFields(TWriteStream& s, const TPackedSheetHeader& h) {
  s.WriteIdent("PDRPRINT");
  const std::pair<const char*, int32_t> fields[] = {{"PLDFFMTH", h.FormatHeight}, {"PLDFFMTW", h.FormatWidth},
                                                    {"PLDFILFT", h.IndentLeft},   {"PLDFIRGH", h.IndentRight},
                                                    {"PLDFITOP", h.IndentTop},    {"PLDFIBOT", h.IndentBottom},
                                                    {"PLDFPT_W", h.WidthPx},      {"PLDFPT_H", h.HeightPx}};
  for (const auto& [ident, v] : fields) {
    s.WriteIdent(ident);
    s.WriteInt32(v);
  }
  s.WriteIdent("BMPINFO ");
  WriteBitmapInfoHeader(s, kPackedTileSide, kPackedTileSide);
}

// Reads a 40-byte header of a 24-bit bitmap; answers width and height.
std::pair<int, int> ReadBitmapInfoHeader(TReadStream& s) {
  const int32_t size = s.ReadInt32();
  const int32_t width = s.ReadInt32();
  const int32_t height = s.ReadInt32();
  uint16_t planes = 0, bits = 0;
  s.ReadBytes(&planes, 2);
  s.ReadBytes(&bits, 2);
  const int32_t compression = s.ReadInt32();
  // Skips the image size, two resolutions and two palette counts, five fields of 4 bytes, which
  // completes the 40 bytes.
  s.Seek(s.Position() + 20);
  // The limits also bound the memory a damaged header can ask for: 4096 x 4096 x 3 is about 50
  // million bytes. A negative height, which marks a top-down bitmap, is refused.
  if (size != 40 || bits != 24 || compression != 0 || width < 1 || height < 1 || width > kMaxTileSide ||
      height > kMaxTileSide)
    s.Fail("the tile is not a 24-bit bitmap of a usable size");
  return {width, height};
}

}  // namespace

TTileBitmap::TTileBitmap(int width, int height, uint8_t fill)
    : Width(width), Height(height), Bgr(static_cast<size_t>(width) * height * 3, fill) {}

void WriteBitmapInfoHeader(TWriteStream& s, int width, int height) {
  s.WriteInt32(40);
  s.WriteInt32(width);
  s.WriteInt32(height);
  const uint16_t planes = 1, bits = 24;
  s.WriteBytes(&planes, 2);
  s.WriteBytes(&bits, 2);
  s.WriteInt32(0);
  // The size is that of the unpacked bitmap with padded rows, not of the packed data: 512 x 512
  // gives 1536 x 512 = 786432.
  s.WriteInt32(static_cast<int32_t>(static_cast<size_t>(height) * BitmapRowStride(width)));
  s.WriteInt32(1000);
  s.WriteInt32(1000);
  s.WriteInt32(0);
  s.WriteInt32(0);
}

void PackRow(TWriteStream& s, std::span<const uint8_t> row, std::span<const uint8_t> previous) {
  if (!previous.empty() && previous.size() == row.size() && std::equal(row.begin(), row.end(), previous.begin())) {
    s.WriteByte(kSameRow);
    return;
  }
  const size_t n = row.size() / 3;
  // Each pass writes one maximal run. A row of 200 red and 3 blue pixels becomes 0, red, int32
  // 200, then 3, blue, then the end mark.
  for (size_t i = 0; i < n;) {
    const uint8_t* p = row.data() + i * 3;
    size_t j = i + 1;
    while (j < n && SamePixel(row.data() + j * 3, p)) ++j;
    const size_t count = j - i;
    // The byte form must stop at 127, since a count of 128 would read as kRowEnd.
    if (count < kLongRun) {
      s.WriteByte(static_cast<uint8_t>(count));
      s.WriteBytes(p, 3);
    } else {
      s.WriteByte(0);
      s.WriteBytes(p, 3);
      s.WriteInt32(static_cast<int32_t>(count));
    }
    i = j;
  }
  s.WriteByte(kRowEnd);
}

void WritePackedTile(TWriteStream& s, const TTileBitmap& tile) {
  WriteBitmapInfoHeader(s, tile.Width, tile.Height);
  const size_t rowBytes = static_cast<size_t>(tile.Width) * 3;
  // Empty at first, so the bottom row is always written as runs; afterwards it is a view into the
  // tile's own rows, without a copy.
  std::span<const uint8_t> previous;
  for (int y = tile.Height - 1; y >= 0; --y) {
    std::span<const uint8_t> row(tile.Row(y), rowBytes);
    PackRow(s, row, previous);
    previous = row;
  }
}

TTileBitmap ReadPackedTile(TReadStream& s) {
  TReadStream::TScope scope(s, "ReadPackedTile");
  const auto [width, height] = ReadBitmapInfoHeader(s);
  TTileBitmap tile(width, height, 0);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int k = 0; k < height; ++k) {
    // Row k of the stream is row height - 1 - k of the picture, so y + 1 below is the row unpacked
    // just before.
    const int y = height - 1 - k;
    uint8_t first = s.ReadByte();
    if (first == kSameRow) {
      if (k == 0) s.Fail("the first row of a tile repeats no row");
      std::memcpy(tile.Row(y), tile.Row(y + 1), rowBytes);
      continue;
    }
    size_t x = 0;
    while (first != kRowEnd) {
      uint8_t bgr[3];
      s.ReadBytes(bgr, 3);
      size_t count = first;
      if (first == 0) {
        const int32_t n = s.ReadInt32();
        // The long form is accepted only for the lengths the packer uses it for, which also keeps
        // negative numbers away from the cast to size_t.
        if (n < kLongRun) s.Fail("a long run of " + std::to_string(n) + " pixels");
        count = static_cast<size_t>(n);
      }
      // x never exceeds the width, so the subtraction cannot wrap, and the check comes before a
      // pixel is copied.
      if (count > static_cast<size_t>(width) - x) s.Fail("a run goes past the end of its row");
      for (size_t i = 0; i < count; ++i, ++x) std::memcpy(tile.Row(y) + x * 3, bgr, 3);
      first = s.ReadByte();
    }
    if (x != static_cast<size_t>(width))
      s.Fail("a row of " + std::to_string(x) + " pixels in a tile of " + std::to_string(width));
  }
  return tile;
}

// ---- the writer ----

TPackedSheetWriter::TPackedSheetWriter(const std::filesystem::path& path, const TPackedSheetHeader& header)
    : Path(path), Temp(path) {
  // The suffix goes after the full name, so the file stays in the target's folder and Finish needs
  // only a rename.
  Temp += ".part";
  File = std::fopen(Temp.c_str(), "wb");
  if (!File) throw EUlitsaError("Не удается создать файл " + path.string());
  TWriteStream s;
  WriteHeaderFields(s, header);
  Put(s);
}

TPackedSheetWriter::~TPackedSheetWriter() {
  // File is still set only when Finish has not closed it. The removal takes an error code so that
  // the destructor does not throw.
  if (File) {
    std::fclose(File);
    std::error_code ec;
    std::filesystem::remove(Temp, ec);
  }
}

void TPackedSheetWriter::Put(const TWriteStream& s) {
  const auto& b = s.Bytes();
  if (std::fwrite(b.data(), 1, b.size(), File) != b.size())
    throw EUlitsaError("Не удается записать файл " + Path.string());
  // Position is both the number of bytes written and the offset of the next block. The limit below
  // exists because the index stores offsets as int32.
  Position += b.size();
  if (Position > 0x7FFFFFFFu) throw EUlitsaError("Упакованный файл больше 2 ГБ: " + Path.string());
}

void TPackedSheetWriter::AddTile(const TTileBitmap& tile, int row, int column, int width, int height) {
  TSheetTileEntry e;
  // The offset is taken before Put moves Position on, so it points at the "PACKBMP " mark.
  e.Offset = static_cast<int32_t>(Position);
  e.SrcRight = width;
  e.SrcBottom = height;
  // The grid step is always a full tile, while the edges may be cut: row 1, column 2, 300 x 200
  // goes to left 1024, top 512, right 1324, bottom 712. The bitmap itself is still written whole.
  e.DstLeft = column * kPackedTileSide;
  e.DstTop = row * kPackedTileSide;
  e.DstRight = e.DstLeft + width;
  e.DstBottom = e.DstTop + height;
  Index.push_back(e);
  TWriteStream s;
  s.WriteIdent("PACKBMP ");
  WritePackedTile(s, tile);
  Put(s);
}

void TPackedSheetWriter::Finish() {
  TWriteStream s;
  const auto listPos = static_cast<int32_t>(Position);
  s.WriteIdent("BMPLIST ");
  for (const TSheetTileEntry& e : Index)
    for (int32_t v :
         {e.Offset, e.SrcLeft, e.SrcTop, e.SrcRight, e.SrcBottom, e.DstLeft, e.DstTop, e.DstRight, e.DstBottom})
      s.WriteInt32(v);
  // These last 16 bytes, an 8-byte ident and two int32, have a fixed size so that the reader can
  // find them from the end.
  s.WriteIdent("LISTPOS ");
  s.WriteInt32(listPos);
  s.WriteInt32(static_cast<int32_t>(Index.size()));
  Put(s);
  // Flushing brings out write errors still hidden in the buffer before an existing file at Path is
  // replaced.
  const bool ok = std::fflush(File) == 0;
  std::fclose(File);
  // The null tells the destructor that there is nothing left to remove. No tile may be added after
  // this point.
  File = nullptr;
  std::error_code ec;
  if (ok) std::filesystem::rename(Temp, Path, ec);
  if (!ok || ec) {
    std::filesystem::remove(Temp, ec);
    throw EUlitsaError("Не удается записать файл " + Path.string());
  }
}

// ---- the reader ----

TPackedSheetFile::TPackedSheetFile(std::vector<uint8_t> bytes, std::string source)
    : Bytes(std::move(bytes)), Source(std::move(source)) {
  TReadStream s(Bytes.data(), Bytes.size(), Source);
  TReadStream::TScope scope(s, "TPackedSheetFile");
  s.RequireIdent("PDRPRINT", Source + ": не упакованный файл печати");
  TPackedSheetHeader& h = HeaderValue;
  const std::pair<const char*, int32_t*> fields[] = {{"PLDFFMTH", &h.FormatHeight}, {"PLDFFMTW", &h.FormatWidth},
                                                     {"PLDFILFT", &h.IndentLeft},   {"PLDFIRGH", &h.IndentRight},
                                                     {"PLDFITOP", &h.IndentTop},    {"PLDFIBOT", &h.IndentBottom},
                                                     {"PLDFPT_W", &h.WidthPx},      {"PLDFPT_H", &h.HeightPx}};
  for (const auto& [ident, v] : fields) {
    s.RequireIdent(ident, Source + ": нет поля " + ident);
    *v = s.ReadInt32();
  }
  s.RequireIdent("BMPINFO ", Source + ": нет заголовка плиток");
  ReadBitmapInfoHeader(s);
  if (Bytes.size() < 16) s.Fail("no tile index");
  TReadStream tail(Bytes.data(), Bytes.size(), Source);
  TReadStream::TScope tailScope(tail, "TPackedSheetFile");
  tail.Seek(Bytes.size() - 16);
  tail.RequireIdent("LISTPOS ", Source + ": нет указателя на список плиток");
  const int32_t listPos = tail.ReadInt32();
  const int32_t count = tail.ReadInt32();
  // An entry is nine int32, 36 bytes, and the index must fill exactly the space between its mark
  // and the tail: with listPos 10000 and two tiles the file has 10000 + 8 + 72 + 16 = 10096 bytes.
  // The earlier conditions keep the subtraction from wrapping, and the match bounds count before
  // the resize below.
  if (listPos < 0 || static_cast<size_t>(listPos) + 8 > Bytes.size() - 16 || count < 0 ||
      static_cast<uint64_t>(count) * 36 != Bytes.size() - 16 - static_cast<size_t>(listPos) - 8)
    tail.Fail("the tile index does not fit");
  tail.Seek(static_cast<size_t>(listPos));
  tail.RequireIdent("BMPLIST ", Source + ": нет списка плиток");
  IndexValue.resize(static_cast<size_t>(count));
  for (TSheetTileEntry& e : IndexValue) {
    for (int32_t* v : {&e.Offset, &e.SrcLeft, &e.SrcTop, &e.SrcRight, &e.SrcBottom, &e.DstLeft, &e.DstTop, &e.DstRight,
                       &e.DstBottom})
      *v = tail.ReadInt32();
    // Source and destination must be equal in size, since Picture copies rows without scaling.
    // Whether the source part fits its bitmap is known only after unpacking, so Tile checks that.
    if (e.Offset < 0 || e.Offset >= listPos || e.SrcLeft < 0 || e.SrcTop < 0 || e.SrcRight < e.SrcLeft ||
        e.SrcBottom < e.SrcTop || e.DstRight - e.DstLeft != e.SrcRight - e.SrcLeft ||
        e.DstBottom - e.DstTop != e.SrcBottom - e.SrcTop || e.DstLeft < 0 || e.DstTop < 0 || e.DstRight > h.WidthPx ||
        e.DstBottom > h.HeightPx)
      tail.Fail("a tile entry lies outside the sheet");
  }
}

TPackedSheetFile TPackedSheetFile::FromFile(const std::filesystem::path& path) {
  TReadStream s = TReadStream::FromFile(path);
  std::vector<uint8_t> bytes(s.Data(), s.Data() + s.Size());
  return TPackedSheetFile(std::move(bytes), path.string());
}

TTileBitmap TPackedSheetFile::Tile(size_t i) const {
  // An index out of range raises std::out_of_range, not EUlitsaError. Nothing is cached: each call
  // unpacks the tile again.
  const TSheetTileEntry& e = IndexValue.at(i);
  TReadStream s(Bytes.data(), Bytes.size(), Source);
  s.Seek(static_cast<size_t>(e.Offset));
  s.RequireIdent("PACKBMP ", Source + ": плитка не на своем месте");
  TTileBitmap t = ReadPackedTile(s);
  if (e.SrcRight > t.Width || e.SrcBottom > t.Height) s.Fail("a tile is smaller than its entry");
  return t;
}

TTileBitmap TPackedSheetFile::Picture() const {
  const TPackedSheetHeader& h = HeaderValue;
  // The limit is 2^28 pixels, about 805 million bytes at 3 per pixel; the product is taken in 64
  // bits so that it cannot overflow first.
  if (h.WidthPx < 1 || h.HeightPx < 1 || static_cast<uint64_t>(h.WidthPx) * h.HeightPx > (1u << 28))
    throw EUlitsaError(Source + ": размер листа " + std::to_string(h.WidthPx) + "x" + std::to_string(h.HeightPx));
  // The bitmap starts out white, so places that no tile covers stay white.
  TTileBitmap out(h.WidthPx, h.HeightPx);
  for (size_t i = 0; i < IndexValue.size(); ++i) {
    const TSheetTileEntry& e = IndexValue[i];
    const TTileBitmap t = Tile(i);
    for (int y = e.SrcTop; y < e.SrcBottom; ++y)
      std::memcpy(out.Row(e.DstTop + y - e.SrcTop) + static_cast<size_t>(e.DstLeft) * 3,
                  t.Row(y) + static_cast<size_t>(e.SrcLeft) * 3, static_cast<size_t>(e.SrcRight - e.SrcLeft) * 3);
  }
  return out;
}

}  // namespace ulitsa
