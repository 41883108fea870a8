// Bytes as a marking template file ("*.LnRazmet"): reading takes whatever it is given; the table written as
// a template reads back to the same table and writes the same bytes again; a street given the table draws
// its marking lines with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "base/Cp1251.h"
#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TLnParamArray table = ReadLnRazmetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = WriteLnRazmetText(table);
  const TLnParamArray again = ReadLnRazmetText(written);
  // Templates are written in Windows-1251 and read as UTF-8 when they are well-formed UTF-8: a text whose
  // Windows-1251 bytes happen to form UTF-8 as well ("Рё" is the bytes of "и") reads back as that. Only
  // such texts may read back to another table.
  const bool readAsUtf8 =
      IsWellFormedUtf8(written) && std::any_of(written.begin(), written.end(), [](char c) { return (c & 0x80) != 0; });
  if (!readAsUtf8) {
    if (!SameParamTable(table, again)) fuzz::Fault("a written template reads back to another table");
    if (WriteLnRazmetText(again) != written) fuzz::Fault("a written template writes back to other bytes");
  }
  for (const TLnParam& p : table)
    if (FindParam(table, p.Name()) < 0) fuzz::Fault("an entry is not found by its name");

  TStreetStructure street;
  MakeDemoStreet(street, 1);
  SetParamTable(street, table);
  if (!SameParamTable(ParamTable(street), table)) fuzz::Fault("the street does not hold the table it was given");
  fuzz::Exercise(street);
  return 0;
}
