// Writes seeds for the fuzz targets of the picture, sheet format and packed print readers: MakeReaderSeeds
// DIR makes DIR/metafile (metafiles of every shape the sign library's writer makes, metafiles with records
// that carry bitmaps, a placeable WMF, an SVG),
// DIR/sheet_format (format files of two sheets), DIR/packed_print (a sheet of four tiles: flat, striped,
// noisy and partial) and DIR/marking_template (two small templates).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "items/AllKinds.h"
#include "items/MarkingParams.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "print/PackedSheet.h"
#include "print/SheetGeometry.h"
#include "render/Metafile.h"

using namespace ulitsa;

namespace {

// `emf` with one record that carries a 4 x 3 bitmap of `bitCount` bits (with its colour table) before its end
// record: the record's type, the size of its fixed part and where its bitmap's four words are (header
// offset and size, bits offset and size).
std::vector<uint8_t> WithBitmapRecord(std::vector<uint8_t> emf, uint32_t type, uint32_t fixed, uint32_t field,
                                      uint16_t bitCount) {
  const uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0, row = (4 * bitCount + 31) / 32 * 4;
  const uint32_t header = 40 + colours * 4, size = fixed + header + 3 * row;
  std::vector<uint32_t> w(size / 4, 0);
  w[0] = type;
  w[1] = size;
  w[field / 4] = fixed;
  w[field / 4 + 1] = header;
  w[field / 4 + 2] = fixed + header;
  w[field / 4 + 3] = 3 * row;
  const uint32_t dib[] = {40, 4, 3, 1u | uint32_t{bitCount} << 16, 0, 3 * row};
  std::copy(std::begin(dib), std::end(dib), w.begin() + fixed / 4);
  for (uint32_t i = 0; i < colours + 3 * row / 4; ++i) w[(fixed + 40) / 4 + i] = 0x00FF8040u * (i + 1);
  std::vector<uint8_t> record(size);
  std::memcpy(record.data(), w.data(), size);
  emf.insert(emf.end() - 20, record.begin(), record.end());
  uint32_t counts[2];  // the header's bytes and records
  std::memcpy(counts, emf.data() + 48, 8);
  counts[0] = static_cast<uint32_t>(emf.size());
  ++counts[1];
  std::memcpy(emf.data() + 48, counts, 8);
  return emf;
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A placeable WMF of a filled triangle: the placeable header, the metafile header, a polygon, the end.
std::vector<uint8_t> TriangleWmf() {
  std::vector<uint8_t> out;
  Put32(out, 0x9AC6CDD7u);
  Put16(out, 0);
  for (uint16_t v : {0, 0, 1000, 1000}) Put16(out, v);
  Put16(out, 1440);
  Put32(out, 0);
  uint16_t sum = 0;
  for (size_t i = 0; i < out.size(); i += 2) sum ^= static_cast<uint16_t>(out[i] | out[i + 1] << 8);
  Put16(out, sum);
  const uint32_t polygonWords = 3 + 1 + 6, eofWords = 3, totalWords = 9 + polygonWords + eofWords;
  for (uint16_t v : {1, 9, 0x0300}) Put16(out, v);
  Put32(out, totalWords);
  Put16(out, 0);
  Put32(out, polygonWords);
  Put16(out, 0);
  Put32(out, polygonWords);
  Put16(out, 0x0324);
  Put16(out, 3);
  for (uint16_t v : {0, 0, 1000, 0, 500, 1000}) Put16(out, v);
  Put32(out, eofWords);
  Put16(out, 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  RegisterAllKinds();
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir / "metafile");
  std::filesystem::create_directories(dir / "sheet_format");
  std::filesystem::create_directories(dir / "packed_print");
  std::filesystem::create_directories(dir / "marking_template");

  // Two small templates: the first two entries of the default one, and an entry whose name and text in
  // Windows-1251 are UTF-8 too ("Рё" is the bytes of "и").
  const TLnParamArray defaults = DefaultMarkingTable();
  const std::string twoEntries =
      WriteLnRazmetText(TLnParamArray(defaults.begin(), defaults.begin() + std::min<size_t>(defaults.size(), 2)));
  Write(dir / "marking_template" / "two-entries.LnRazmet", std::vector<uint8_t>(twoEntries.begin(), twoEntries.end()));
  TLnParam ambiguous;
  ambiguous.SetName("Рё");
  ambiguous.SetDescription("Р° Рё");
  ambiguous.SetPeriod(3);
  const std::string both = WriteLnRazmetText({ambiguous});
  Write(dir / "marking_template" / "windows-1251-like-utf-8.LnRazmet", std::vector<uint8_t>(both.begin(), both.end()));

  using P = TEmfWriter::TPoint;
  TEmfWriter shapes(600, 400);
  shapes.SetFill(EmfColor(200, 0, 0));
  shapes.SetStroke(EmfColor(0, 0, 0), 8);
  shapes.Polygon({P{0, 0}, P{600, 0}, P{300, 400}});
  shapes.SetFill(std::nullopt);
  shapes.Polyline({P{10, 10}, P{590, 390}, P{10, 390}});
  shapes.SetFill(EmfColor(255, 255, 255));
  shapes.SetStroke(std::nullopt, 0);
  shapes.Ellipse(100, 50, 500, 350);
  Write(dir / "metafile" / "shapes.emf", shapes.Finish());
  TEmfWriter ring(300, 300);
  ring.SetFill(EmfColor(0, 0, 200));
  ring.PolyPolygon({{P{0, 0}, P{300, 0}, P{300, 300}, P{0, 300}}, {P{100, 100}, P{200, 100}, P{200, 200}}});
  Write(dir / "metafile" / "ring.emf", ring.Finish());
  Write(dir / "metafile" / "empty.emf", TEmfWriter(1, 1).Finish());
  // The records that carry bitmaps: the blits, the device-independent bits and a brush.
  const struct {
    const char* Name;
    uint32_t Type, Fixed, Field;
    uint16_t BitCount;
  } bitmaps[] = {{"bitblt", 76, 100, 84, 24},  {"stretchdibits", 81, 80, 48, 8}, {"setdibits", 80, 76, 48, 1},
                 {"maskblt", 78, 128, 84, 32}, {"alphablend", 114, 108, 84, 32}, {"pattern-brush", 94, 32, 16, 4}};
  for (const auto& b : bitmaps)
    Write(dir / "metafile" / (std::string(b.Name) + ".emf"),
          WithBitmapRecord(ring.Finish(), b.Type, b.Fixed, b.Field, b.BitCount));
  Write(dir / "metafile" / "triangle.wmf", TriangleWmf());
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 600 600" width="600" height="600">)"
                          R"(<circle cx="300" cy="300" r="280" fill="#c00"/></svg>)";
  Write(dir / "metafile" / "circle.svg", std::vector<uint8_t>(svg.begin(), svg.end()));

  TStreetStructure street;
  auto* sheet = static_cast<TPlanDefineItem*>(street.ItemList(TPlanDefineItem::kTag).AddNew());
  sheet->InitNew();
  WriteSheetFormatFile(*sheet, dir / "sheet_format" / "a4.pd_format");
  sheet->FormatWidth = 420;
  sheet->FormatHeight = 297;
  sheet->DPI = 600;
  sheet->Scale = 0.001;
  sheet->IndentLeft = sheet->IndentRight = sheet->IndentTop = sheet->IndentBottom = 5;
  sheet->Layers = TTagSet::Of({TKind::Gazon});
  WriteSheetFormatFile(*sheet, dir / "sheet_format" / "a3-landscape.pd_format");

  const TPackedSheetHeader printed{297, 210, 20, 10, 10, 20, 600, 530};
  TPackedSheetWriter writer(dir / "packed_print" / "four-tiles.PdrPrint", printed);
  uint32_t noise = 7;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      const int w = column == 0 ? kPackedTileSide : printed.WidthPx - kPackedTileSide;
      const int h = row == 0 ? kPackedTileSide : printed.HeightPx - kPackedTileSide;
      TTileBitmap tile(kPackedTileSide, kPackedTileSide);
      for (int y = 0; y < kPackedTileSide; ++y)
        for (int x = 0; x < kPackedTileSide * 3; ++x) {
          noise = noise * 1664525u + 1013904223u;
          const int pattern = row * 2 + column;
          tile.Row(y)[x] = pattern == 0   ? 255
                           : pattern == 1 ? ((y / 8) % 2 ? 0 : 200)
                           : pattern == 2 ? noise >> 24
                                          : (x + y) % 256;
        }
      writer.AddTile(tile, row, column, w, h);
    }
  writer.Finish();
  return 0;
}
