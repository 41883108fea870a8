// Bytes as a CAD text file of each kind (".pll", ".pnt", text records): reading either takes the text whole
// or raises the reader's error, never a read past the end; what it takes imports into as many items as it
// has records, and undoing the import leaves the street as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "exchange/TextImport.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = TextFileToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  TStreetStructure street;
  const std::vector<uint8_t> empty = street.SaveToBytes();
  try {
    const std::vector<TCadPolyline> lines = ParsePllText(text);
    for (const TCadPolyline& l : lines)
      if (l.Points.size() < 2) fuzz::Fault("a polyline of fewer than two points was read");
    const auto items = ImportPolylines(street, lines, TagOf(TKind::Bort));
    if (items.size() != lines.size()) fuzz::Fault("a polyline did not become one item");
    if (!lines.empty() && !street.History().Undo()) fuzz::Fault("an import left no undo step");
    if (street.SaveToBytes() != empty) fuzz::Fault("undoing an import did not give the street back");
  } catch (const EUlitsaError&) {}
  try {
    const std::vector<TCadBlock> blocks = ParsePntText(text);
    if (ImportBlocks(street, blocks, TagOf(TKind::Kolod)).size() != blocks.size())
      fuzz::Fault("a block did not become one item");
    fuzz::Exercise(street);
  } catch (const EUlitsaError&) {}
  try {
    for (const TCadText& t : ParseTextRecords(text))
      if (!std::isfinite(t.Point.X) || !std::isfinite(t.Point.Y) || !std::isfinite(t.Angle))
        fuzz::Fault("a text record holds a number that is not finite");
  } catch (const EUlitsaError&) {}
  return 0;
}
