// Bytes as the arrow library ("ArrowRazmet.std"): reading either gives arrow types or refuses the text with
// the reader's error; every type that was read has whole triangles and finite measures, is found by its
// name, and a street's arrows of the types draw.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "base/Error.h"
#include "items/MarkingSymbols.h"

using namespace ulitsa;

namespace {

bool Finite(const TXYZArray& points) {
  for (const TXYZ& p : points)
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TArrowDefs defs;
  try {
    defs = ReadArrowDefsText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EUlitsaError&) {
    return 0;
  }
  for (const TArrowDef& d : defs) {
    if (d.SmallFill.size() % 3 != 0 || d.BigFill.size() % 3 != 0) fuzz::Fault("a fill is not whole triangles");
    if (!std::isfinite(d.SmallArea) || !std::isfinite(d.BigArea) || d.SmallArea < 0 || d.BigArea < 0)
      fuzz::Fault("an arrow's area is not a finite size");
    if (!std::isfinite(d.SmallLength) || !std::isfinite(d.BigLength)) fuzz::Fault("an arrow's length is not finite");
    if (Finite(d.SmallOutline) && !Finite(d.SmallFill)) fuzz::Fault("a finite outline fills with points that are not");
    if (Finite(d.BigOutline) && !Finite(d.BigFill)) fuzz::Fault("a finite outline fills with points that are not");
  }
  SetArrowDefs(defs);
  for (const TArrowDef& d : defs)
    if (FindArrowType(d.Name) < 0) fuzz::Fault("a type is not found by its name");

  TStreetStructure street;
  TItemList& arrows = street.ItemList(TArrowRazmetItem::kTag);
  for (size_t i = 0; i < defs.size() && i < 8; ++i) {
    auto* arrow = static_cast<TArrowRazmetItem*>(arrows.AddNew());
    arrow->Points.InsertNewPoint(0, TXYZ{double(i) * 5, 0, 0});
    arrow->Points.InsertNewPoint(1, TXYZ{double(i) * 5 + 3, 1, 0});
    arrow->SetArrowType(static_cast<int32_t>(i));
    if (arrow->Def() == nullptr) fuzz::Fault("an arrow of a type read has no type");
    arrow->ArrowArea();
  }
  fuzz::Exercise(street);
  return 0;
}
