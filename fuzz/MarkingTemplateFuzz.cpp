// Bytes as a marking template file ("*.LnRazmet"): reading takes whatever it is given; the table written as
// a template reads back to the same table and writes the same bytes again; marking lines of the types read
// find them by name once a street is given the table, and draw with them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "items/MarkingItems.h"
#include "items/MarkingParams.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TLnParamArray table = ReadLnRazmetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = WriteLnRazmetText(table);
  const TLnParamArray again = ReadLnRazmetText(written);
  // Templates are written in Windows-1251, and one whose bytes are UTF-8 as well is still read as written.
  if (!SameParamTable(table, again)) fuzz::Fault("a written template reads back to another table");
  if (WriteLnRazmetText(again) != written) fuzz::Fault("a written template writes back to other bytes");
  for (const TLnParam& p : table)
    if (FindParam(table, p.Name()) < 0) fuzz::Fault("an entry is not found by its name");

  // A street of marking lines, one of each of the first types read and one of a type the table does not
  // hold, made before the table is given: each then finds its type by name and draws with it.
  TStreetStructure street;
  TItemList& lines = street.ItemList(TLineRazmetItem::kTag);
  std::vector<std::string> names;
  for (size_t i = 0; i < table.size() && i < 8; ++i) names.push_back(table[i].Name());
  names.push_back("\x01 no such type");
  for (size_t i = 0; i < names.size(); ++i) {
    auto* line = static_cast<TLineRazmetItem*>(lines.AddNew());
    for (int k = 0; k < 3; ++k) line->Points.InsertNewPoint(k, TXYZ{double(k) * 4, double(i) * 2, 0});
    line->SetGostName(names[i]);
  }
  SetParamTable(street, table);
  if (!SameParamTable(ParamTable(street), table)) fuzz::Fault("the street does not hold the table it was given");
  for (size_t i = 0; i < names.size(); ++i) {
    auto* line = static_cast<TLineRazmetItem*>(lines.Items(static_cast<int>(i)));
    const TLnParam* type = line->Param();
    if (line->ParamIndex() != FindParam(table, names[i]) || (type && type->Name() != names[i]))
      fuzz::Fault("a marking line does not find its type by name");
  }
  fuzz::Exercise(street);
  return 0;
}
