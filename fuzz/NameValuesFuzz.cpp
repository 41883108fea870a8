// Bytes as the "name=value" data files: the sign data ("Описания знаков.txt", "Площади знаков.txt",
// "OldLibTranslation.txt") and the curb width dictionary ("Ширина борта.txt"), in either encoding. Reading
// takes whatever it is given; every name read is a whole name of its line, and the lookups by each name
// give what the file says (areas and widths finite numbers or none).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCommon.h"
#include "items/LinearItems.h"
#include "items/ZnakItem.h"

using namespace ulitsa;

namespace {

bool IsWholeName(const std::string& name) { return !name.empty() && name.find_first_of("=\r\n") == std::string::npos; }

// Lookups go through every entry (letter case ignored), so they are made for the first few names and the
// last one: the same code for any name, without an input of a thousand lines costing a million comparisons.
bool LookUp(size_t index, size_t count) { return index < 12 || index + 1 == count; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TSignData signs;
  signs.Descriptions = signs.Areas = signs.Translations = TSignData::ParseNameValues(bytes);
  size_t index = 0;
  for (const auto& [name, value] : signs.Areas) {
    if (!IsWholeName(name)) fuzz::Fault("a sign data name holds a separator or a line break");
    if (value.find_first_of("\r\n") != std::string::npos) fuzz::Fault("a sign data value holds a line break");
    if (!LookUp(index++, signs.Areas.size())) continue;
    if (!std::isfinite(signs.Area(name))) fuzz::Fault("a sign's area is not finite");
    signs.Description(name);
    signs.Translation(name);
  }
  SetSignData(std::make_unique<TSignData>(signs));
  index = 0;
  for (const auto& [name, value] : signs.Areas) {
    if (!LookUp(index++, signs.Areas.size())) continue;
    TEmfSubItem plate;
    plate.LibName = name;
    plate.NumberText = name;
    plate.PlateNumber();
    plate.PlateDescription();
    if (!std::isfinite(plate.StandardArea())) fuzz::Fault("a plate's standard area is not finite");
  }
  SetSignData(nullptr);

  const TCurbWidthDictionary curbs = TCurbWidthDictionary::FromText(bytes);
  index = 0;
  for (const auto& [mark, width] : curbs.Entries()) {
    if (!IsWholeName(mark)) fuzz::Fault("a curb mark holds a separator or a line break");
    if (!LookUp(index++, curbs.Entries().size())) continue;
    const std::optional<double> w = curbs.Width(mark);
    if (w && !std::isfinite(*w)) fuzz::Fault("a curb width is not finite");
  }
  return 0;
}
