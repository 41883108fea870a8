// Bytes as a sheet format file (".pd_format"): reading either fills the sheet's paper fields or refuses the
// file and leaves the sheet as it was; a format that was read writes a file that reads back to the same
// fields; the sheet's size in pixels is either refused or computed without fault, and a street holding the
// sheet draws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FuzzCommon.h"
#include "base/BinaryStream.h"
#include "base/Error.h"
#include "items/PlanDefineItem.h"
#include "print/SheetGeometry.h"

using namespace ulitsa;

namespace {

std::vector<uint8_t> FieldsOf(const TPlanDefineItem& sheet) {
  TWriteStream s;
  sheet.WriteFields(s);
  return s.Bytes();
}

TPlanDefineItem& NewSheet(TStreetStructure& street) {
  auto* sheet = static_cast<TPlanDefineItem*>(street.ItemList(TPlanDefineItem::kTag).AddNew());
  sheet->Points.InsertNewPoint(0, TXYZ{10, 10, 0});
  sheet->Points.InsertNewPoint(1, TXYZ{60, 30, 0});
  return *sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Run from a scratch folder (scripts/fuzz-long, the replay in the tests): the file is made beside it.
  const std::filesystem::path file = "fuzz-input.pd_format", again = "fuzz-again.pd_format";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

  TStreetStructure street;
  TPlanDefineItem& sheet = NewSheet(street);
  const std::vector<uint8_t> before = FieldsOf(sheet);
  try {
    ReadSheetFormatFile(sheet, file);
  } catch (const EUlitsaError&) {
    if (FieldsOf(sheet) != before) fuzz::Fault("a refused format file changes the sheet");
    return 0;
  }
  WriteSheetFormatFile(sheet, again);
  TPlanDefineItem& other = NewSheet(street);
  try {
    ReadSheetFormatFile(other, again);
  } catch (const EUlitsaError&) {
    fuzz::Fault("a format file as Ulitsa writes it does not read");
  }
  if (FieldsOf(other) != FieldsOf(sheet)) fuzz::Fault("a written format file reads back to other fields");

  try {
    const TSheetGeometry g = SheetGeometry(sheet);
    if (g.WidthPx < 1 || g.HeightPx < 1) fuzz::Fault("a sheet that prints has no pixels");
    if (static_cast<int64_t>(g.Columns(512)) * g.Rows(512) != g.TileCount(512)) fuzz::Fault("tiles do not add up");
  } catch (const EUlitsaError&) {}
  fuzz::Exercise(street);
  return 0;
}
