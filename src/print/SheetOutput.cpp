/*
 * Draws a plan sheet tile by tile and writes it through the packed writer or as one BMP or PNG
 * picture of the whole paper. Each output first computes the geometry and checks the sheet's
 * points, then walks the grid row by row, asking the progress function before a tile is drawn.
 * Tiles and whole-area drawing share one view routine and so show the same plan, stamps and frame.
 * BMP tiles are written straight to their places in a temporary file, while PNG tiles are gathered
 * into bands because PNG rows must be compressed in order.
 */
#include "print/SheetOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "base/Error.h"
#include "items/PlanDefineItem.h"
#include "render/PlanView.h"

namespace ulitsa {

namespace {

int Brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }
void Paint(uint8_t* p, uint8_t v) { p[0] = p[1] = p[2] = v; }

// The frame of the printable area in the sheet's own pixels (a from the top, b from the left) turned into
// street points: an outline one pixel inside the frame, a band 0.3 mm wide along it and two short marks.
struct TFrameBatches {
  std::unique_ptr<IPrimBatch> Lines, Triangles;
};

TFrameBatches MakeFrame(TPlanDefineItem& sheet, const TSheetGeometry& g) {
  TFrameBatches f{sheet.Street().BatchFactory().CreateLineBatch(), sheet.Street().BatchFactory().CreateTriangleBatch()};
  f.Lines->SetColor(OpaqueBlack);
  f.Triangles->SetColor(OpaqueBlack);
  const double t = g.TopPx, l = g.LeftPx, b = g.BottomPx, r = g.RightPx;
  const double h = g.PaperHeightPx, w = g.PaperWidthPx;
  const TXYZ frame[5] = {sheet.SheetToStreet(t + 1, l + 1), sheet.SheetToStreet(h - b - 1, l + 1),
                         sheet.SheetToStreet(h - b - 1, w - r - 1), sheet.SheetToStreet(t + 1, w - r - 1),
                         sheet.SheetToStreet(t + 1, l + 1)};
  f.Lines->AddPolyline(&sheet, frame);
  // Half the band's width on the ground: 0.15 mm of paper at 1:500 is 0.075 m, laid to both sides
  // of the frame line.
  const double band = 1.5e-4 / g.Format.Scale;
  f.Triangles->AddRibbon(&sheet, frame, 0, 4, band, -band, 0, 0, 0);
  const double perMm = g.Format.DPI / kMmPerInch;
  const double a = t + 180 * perMm;
  const TXYZ marks[4] = {sheet.SheetToStreet(a, l - 2 * perMm), sheet.SheetToStreet(a, l + 2 * perMm),
                         sheet.SheetToStreet(a, w - r + 2 * perMm), sheet.SheetToStreet(a, w - r - 2 * perMm)};
  f.Lines->AddSegments(&sheet, marks);
  return f;
}

// One frame of the sheet: the plan turned with the sheet, `centre` in the middle of the target and
// `groundWidth` metres across it.
void DrawSheetView(TPlanDefineItem& sheet, TdxRenderer& r, const TXYZ& centre, double groundWidth, bool withFrame,
                   const TSheetGeometry& g) {
  std::optional<TFrameBatches> frame;
  if (withFrame) frame = MakeFrame(sheet, g);
  r.BeginDraw();
  r.SetTint(OpaqueWhite);
  r.Clear(OpaqueWhite);
  // The negative angle turns the plan back by the sheet's own turn, so the sheet's edges run along
  // the target's.
  const TPlanView view{TXYZ{centre.X, centre.Y, 0}, 2 / groundWidth, -sheet.Orientation()};
  SetupPlanView(r, view);
  // The last value is one and a half times the view's longer side in metres: 100 m across a target
  // of 1000 by 2000 pixels gives 300.
  const TDxDrawParams params{&r, centre, 1.5 * groundWidth * std::max(1.0, double(r.Height()) / r.Width())};
  sheet.Street().Draw(params, sheet.Layers, DrawClassOrdinary);
  sheet.DrawStamps(params);
  if (frame) {
    frame->Triangles->Draw(params);
    frame->Lines->Draw(params);
  }
  r.EndDraw();
}

void RequireDrawable(const TPlanDefineItem& sheet) {
  if (sheet.Points.Count() < 2) throw EUlitsaError("План не размещен на плане: нужны две точки.");
}

// Without a progress function nothing stops the output. The limits are passed as last indexes, the
// total as a count: 3 columns by 2 rows give 2, 1 and 6. `done` leaves out the tile about to be
// drawn.
bool Report(const TSheetProgressFn& progress, const TSheetGeometry& g, int side, int row, int column, int done) {
  if (!progress) return true;
  return progress(TSheetProgress{column, row, g.Columns(side) - 1, g.Rows(side) - 1, done, g.TileCount(side)});
}

// A file written through a temporary one beside it, removed unless committed. Writes go at a position of
// their own (the file is written out of order) or at the end of what was written in order.
class TTempFile {
 public:
  // The temporary file lies in the target's folder, so Commit can rename instead of copying. A
  // leftover of that name is truncated, and the target is not touched before Commit.
  explicit TTempFile(const std::filesystem::path& path) : Path(path), Temp(path) {
    Temp += ".part";
    Fd = ::open(Temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) throw EUlitsaError("Не удается создать файл " + path.string());
  }
  // An open descriptor means no Commit: an early return or an exception drops the partial file.
  // The error code keeps a failed removal from throwing out of the destructor.
  ~TTempFile() {
    if (Fd < 0) return;
    ::close(Fd);
    std::error_code ec;
    std::filesystem::remove(Temp, ec);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  void WriteAt(uint64_t at, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    while (n > 0) {
      // pwrite may take fewer bytes than asked, so the loop moves on by what it took. It leaves
      // the file position and End alone.
      const ssize_t k = ::pwrite(Fd, b, n, static_cast<off_t>(at));
      if (k <= 0) Fail();
      b += k, at += static_cast<uint64_t>(k), n -= static_cast<size_t>(k);
    }
  }
  void Write(const void* p, size_t n) {
    WriteAt(End, p, n);
    End += n;
  }
  void Write(const std::vector<uint8_t>& b) { Write(b.data(), b.size()); }
  void Resize(uint64_t size) {
    if (::ftruncate(Fd, static_cast<off_t>(size)) != 0) Fail();
  }
  void Commit() {
    // A sheet picture is made again from the street at will: it is renamed into place without waiting for
    // the disk (hundreds of megabytes at 300 dpi), which would double the time of the export.
    const bool ok = ::close(Fd) == 0;
    // Cleared at once, so the destructor does not close the descriptor again when Fail throws.
    Fd = -1;
    std::error_code ec;
    if (ok) std::filesystem::rename(Temp, Path, ec);
    if (!ok || ec) {
      std::filesystem::remove(Temp, ec);
      Fail();
    }
  }

 private:
  [[noreturn]] void Fail() { throw EUlitsaError("Не удается записать файл " + Path.string()); }
  std::filesystem::path Path, Temp;
  int Fd = -1;
  uint64_t End = 0;
};

void Append(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) {
  for (uint8_t v : bytes) b.push_back(v);
}

// A PNG written row by row: the rows deflated by zlib at its fastest level as they come, the image data in
// IDAT chunks of up to 256 KiB.
class TPngStream {
 public:
  // Writes the signature and the header at once, so the final size must be known here and exactly
  // `height` rows must follow. Raw holds one filter byte and three bytes a pixel: 7441 for 2480
  // pixels.
  TPngStream(TTempFile& f, int width, int height)
      : F(f), Width(width), Out(kChunk), Raw(static_cast<size_t>(width) * 3 + 1) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    F.Write(signature, 8);
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(width));
    Be32(ihdr, static_cast<uint32_t>(height));
    Append(ihdr, {8, 2, 0, 0, 0});
    Chunk("IHDR", ihdr.data(), ihdr.size());
    if (deflateInit(&Z, Z_BEST_SPEED) != Z_OK) throw EUlitsaError("zlib: deflateInit");
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
  }
  ~TPngStream() { deflateEnd(&Z); }
  TPngStream(const TPngStream&) = delete;
  TPngStream& operator=(const TPngStream&) = delete;
  // A row of Width pixels B, G, R.
  void Row(const uint8_t* bgr) {
    Raw[0] = 0;
    for (int x = 0; x < Width; ++x) {
      Raw[1 + x * 3] = bgr[x * 3 + 2];
      Raw[2 + x * 3] = bgr[x * 3 + 1];
      Raw[3 + x * 3] = bgr[x * 3];
    }
    Z.next_in = Raw.data();
    Z.avail_in = static_cast<uInt>(Raw.size());
    Pump(Z_NO_FLUSH);
  }
  void Finish() {
    Z.next_in = nullptr;
    Z.avail_in = 0;
    Pump(Z_FINISH);
    if (Z.avail_out < Out.size()) Chunk("IDAT", Out.data(), Out.size() - Z.avail_out);
    Chunk("IEND", nullptr, 0);
  }

 private:
  static constexpr size_t kChunk = 256 * 1024;
  // Runs deflate until it has taken the whole input or, with Z_FINISH, ended the stream. A full
  // Out goes out as a chunk and the loop repeats, since zlib may hold more output; Z_BUF_ERROR
  // then only means there was none. On return Out has room again: 300 KiB of compressed data make
  // one chunk of 262144 bytes and leave 45056 for later.
  void Pump(int flush) {
    for (;;) {
      const int r = deflate(&Z, flush);
      if (r == Z_STREAM_ERROR) throw EUlitsaError("zlib: deflate");
      if (Z.avail_out == 0) {
        Chunk("IDAT", Out.data(), Out.size());
        Z.next_out = Out.data();
        Z.avail_out = static_cast<uInt>(Out.size());
        continue;
      }
      if (flush == Z_FINISH ? r == Z_STREAM_END : Z.avail_in == 0) return;
    }
  }
  static void Be32(std::vector<uint8_t>& b, uint32_t v) {
    Append(b, {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)});
  }
  // The length counts the data alone, while the CRC covers type and data: IEND is 12 bytes with a
  // length of 0.
  void Chunk(const char* type, const uint8_t* data, size_t n) {
    std::vector<uint8_t> head;
    Be32(head, static_cast<uint32_t>(n));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    F.Write(head);
    F.Write(data, n);
    std::vector<uint8_t> tail;
    Be32(tail, static_cast<uint32_t>(crc));
    F.Write(tail);
  }
  TTempFile& F;
  int Width;
  z_stream Z{};
  std::vector<uint8_t> Out, Raw;
};

}  // namespace

// Sharpens black edges: where a near-black pixel (channel sum below 50 of 765) touches a light one
// (above 300), they become pure black and white, so 40 beside 310 turns into 0 and 765. Pairs
// along rows go first, and pairs along columns work on that result. Only the leading n by n square
// is treated, and index 0 along each line is not compared.
void CleanEdges(TTileBitmap& b) {
  const int n = std::min(b.Width, b.Height);
  auto pass = [&](auto at) {
    for (int line = 0; line < n; ++line)
      for (int k = 1; k <= n - 2; ++k) {
        uint8_t* p = at(line, k);
        uint8_t* q = at(line, k + 1);
        if (Brightness(p) < 50 && Brightness(q) > 300) {
          Paint(p, 0);
          Paint(q, 255);
        }
        // Does not undo the pair painted above, whose p is now 0.
        if (Brightness(p) > 300 && Brightness(q) < 50) {
          Paint(q, 0);
          Paint(p, 255);
        }
      }
  };
  pass([&](int y, int x) { return b.Row(y) + static_cast<size_t>(x) * 3; });
  pass([&](int x, int y) { return b.Row(y) + static_cast<size_t>(x) * 3; });
}

// The tile is as wide as the surface even at the sheet's edge, where it reaches past the printable
// area and the callers cut it. With a side of 1000, row 2 and a top indent of 118.11 pixels the
// centre lies 2618.11 from the top. The surface must have the side the caller's grid was counted
// with, or tiles overlap or leave gaps.
TTileBitmap RenderSheetTile(TPlanDefineItem& sheet, const TSheetGeometry& g, ISheetSurface& surface, int row,
                            int column, bool withFrame) {
  RequireDrawable(sheet);
  TdxRenderer& r = surface.Renderer();
  const int side = r.Width();
  const TXYZ centre = sheet.SheetToStreet(g.TopPx + side / 2.0 + row * side, g.LeftPx + side / 2.0 + column * side);
  DrawSheetView(sheet, r, centre, side * g.GroundPerPixel, withFrame, g);
  TTileBitmap tile = surface.ReadBack();
  CleanEdges(tile);
  return tile;
}

// Fits the printable width to the target's width; the height matches only on a target of the same
// proportions. Edges are left as drawn, without CleanEdges.
void DrawSheetArea(TPlanDefineItem& sheet, const TSheetGeometry& g, TdxRenderer& r, bool withFrame) {
  RequireDrawable(sheet);
  const TXYZ centre = sheet.SheetToStreet(g.TopPx + g.HeightPx / 2.0, g.LeftPx + g.WidthPx / 2.0);
  DrawSheetView(sheet, r, centre, g.WidthPx * g.GroundPerPixel, withFrame, g);
}

bool WritePackedSheet(TPlanDefineItem& sheet, const std::filesystem::path& path, bool withFrame,
                      const TSheetSurfaceFactory& surfaces, const TSheetProgressFn& progress) {
  const TSheetGeometry g = SheetGeometry(sheet);
  RequireDrawable(sheet);
  const int side = kPackedTileSide;
  const std::unique_ptr<ISheetSurface> surface = surfaces(side);
  const TSheetFormat& f = g.Format;
  TPackedSheetWriter out(path, TPackedSheetHeader{f.FormatHeight, f.FormatWidth, f.IndentLeft, f.IndentRight,
                                                  f.IndentTop, f.IndentBottom, g.WidthPx, g.HeightPx});
  int done = 0;
  for (int row = 0; row < g.Rows(side); ++row)
    for (int column = 0; column < g.Columns(side); ++column) {
      if (!Report(progress, g, side, row, column, done)) return false;
      const TTileBitmap tile = RenderSheetTile(sheet, g, *surface, row, column, withFrame);
      out.AddTile(tile, row, column, g.TileWidth(side, column), g.TileHeight(side, row));
      ++done;
    }
  out.Finish();
  return true;
}

// Paper and indents are rounded each on its own: 210 by 297 mm at 300 DPI with 20 mm left gives
// 2480 by 3508 and AreaLeft 236, from 236.22.
TSheetPage SheetPage(const TSheetGeometry& g) {
  TSheetPage p;
  p.Width = static_cast<int>(std::nearbyint(g.PaperWidthPx));
  p.Height = static_cast<int>(std::nearbyint(g.PaperHeightPx));
  p.AreaLeft = static_cast<int>(std::nearbyint(g.LeftPx));
  p.AreaTop = static_cast<int>(std::nearbyint(g.TopPx));
  return p;
}

bool ExportSheetBitmap(TPlanDefineItem& sheet, const std::filesystem::path& path, TSheetBitmapKind kind, bool withFrame,
                       const TSheetSurfaceFactory& surfaces, const TSheetProgressFn& progress) {
  const TSheetGeometry g = SheetGeometry(sheet);
  RequireDrawable(sheet);
  const TSheetPage page = SheetPage(g);
  const int side = kPrintTileSide;
  // The printable area as the page holds it: rounding may leave it a pixel short of the grid.
  const int areaWidth = std::min(g.WidthPx, page.Width - page.AreaLeft);
  // In width, 210 mm with 1 mm left, 0 right and 300 DPI has a grid of 2469 pixels, but the page
  // keeps 2480 - 12 = 2468 for them.
  const int areaHeight = std::min(g.HeightPx, page.Height - page.AreaTop);
  const std::unique_ptr<ISheetSurface> surface = surfaces(side);
  TTempFile file(path);
  const std::vector<uint8_t> white(static_cast<size_t>(page.Width) * 3, 255);
  int done = 0;
  if (kind == TSheetBitmapKind::Bmp) {
    const size_t stride = BitmapRowStride(page.Width);
    if (stride * static_cast<uint64_t>(page.Height) > 0x7FFF0000u)
      throw EUlitsaError("Рисунок листа больше 2 ГБ: выберите PNG или меньшее разрешение.");
    const uint64_t pixels = 54;
    TWriteStream h;
    h.Reserve(64);
    h.WriteRaw("BM");
    h.WriteUInt32(static_cast<uint32_t>(std::min<uint64_t>(pixels + stride * page.Height, 0xFFFFFFFFu)));
    h.WriteUInt32(0);
    h.WriteUInt32(static_cast<uint32_t>(pixels));
    WriteBitmapInfoHeader(h, page.Width, page.Height);
    file.Write(h.Bytes());
    // The file at its full size at once; the margins are written white and every pixel of the printable area
    // once, from its tile.
    file.Resize(pixels + stride * static_cast<uint64_t>(page.Height));
    std::vector<uint8_t> whiteRow(stride, 0);
    std::memcpy(whiteRow.data(), white.data(), white.size());
    const size_t rightFrom = static_cast<size_t>(page.AreaLeft + areaWidth) * 3;
    for (int y = 0; y < page.Height; ++y) {
      // BMP rows run from the bottom up: of 3508 rows, page row 0 lies at place 3507.
      const uint64_t rowAt = pixels + stride * static_cast<uint64_t>(page.Height - 1 - y);
      if (y < page.AreaTop || y >= page.AreaTop + areaHeight) {
        file.WriteAt(rowAt, whiteRow.data(), stride);
        continue;
      }
      file.WriteAt(rowAt, whiteRow.data(), static_cast<size_t>(page.AreaLeft) * 3);
      // Covers the row's padding as well, which the tiles do not write.
      file.WriteAt(rowAt + rightFrom, whiteRow.data() + rightFrom, stride - rightFrom);
    }
    for (int row = 0; row < g.Rows(side); ++row)
      for (int column = 0; column < g.Columns(side); ++column) {
        // Returning lets the temporary file's destructor drop the unfinished picture; an older
        // file at `path` stays.
        if (!Report(progress, g, side, row, column, done)) return false;
        const TTileBitmap tile = RenderSheetTile(sheet, g, *surface, row, column, withFrame);
        const int x0 = column * side, y0 = row * side;
        // Either can reach 0 when the last tile held just the pixel lost to rounding; that tile is
        // still drawn and counted, with nothing written.
        const int w = std::min(side, areaWidth - x0), hgt = std::min(side, areaHeight - y0);
        for (int y = 0; y < hgt && w > 0; ++y) {
          const int pageY = page.AreaTop + y0 + y;
          file.WriteAt(pixels + stride * static_cast<uint64_t>(page.Height - 1 - pageY) +
                           static_cast<uint64_t>(page.AreaLeft + x0) * 3,
                       tile.Row(y), static_cast<size_t>(w) * 3);
        }
        ++done;
      }
  } else {
    // A PNG is written a row of tiles at a time: a sheet whose row of tiles alone would take more than
    // this is refused rather than allocated.
    constexpr uint64_t kMaxBandBytes = uint64_t{1} << 30;
    if (static_cast<uint64_t>(page.Width) * side * 3 > kMaxBandBytes)
      throw EUlitsaError("Лист слишком широк для PNG: выберите BMP или меньшее разрешение.");
    TPngStream png(file, page.Width, page.Height);
    for (int y = 0; y < page.AreaTop; ++y) png.Row(white.data());
    for (int row = 0; row < g.Rows(side); ++row) {
      const int y0 = row * side;
      const int hgt = std::min(side, areaHeight - y0);
      // The last grid row can hold just the pixel row lost to rounding; its tiles are then neither
      // drawn nor reported.
      if (hgt <= 0) break;
      TTileBitmap band(page.Width, hgt);
      for (int column = 0; column < g.Columns(side); ++column) {
        if (!Report(progress, g, side, row, column, done)) return false;
        const TTileBitmap tile = RenderSheetTile(sheet, g, *surface, row, column, withFrame);
        const int x0 = column * side;
        const int w = std::min(side, areaWidth - x0);
        for (int y = 0; y < hgt && w > 0; ++y)
          std::memcpy(band.Row(y) + static_cast<size_t>(page.AreaLeft + x0) * 3, tile.Row(y),
                      static_cast<size_t>(w) * 3);
        ++done;
      }
      // The band goes out only when its last column is in, since a compressed row cannot be
      // changed later.
      for (int y = 0; y < hgt; ++y) png.Row(band.Row(y));
    }
    // AreaTop, areaHeight and these rows add up to page.Height, the row count given in the header.
    for (int y = page.AreaTop + areaHeight; y < page.Height; ++y) png.Row(white.data());
    png.Finish();
  }
  file.Commit();
  return true;
}

}  // namespace ulitsa
