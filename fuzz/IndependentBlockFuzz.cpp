// Bytes as a self-contained block (the clipboard) pasted into a small street of every kind (made once): a bad block
// gives its error and leaves the street as it was; a good one gives a street that writes and reads back the same.
#include <cstddef>
#include <cstdint>

#include "FuzzCommon.h"
#include "SmallStreets.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t>& before = fuzz::StreetBytesOnce([](TStreetStructure& s) { fuzz::MakeEveryKindStreet(s); });
  TStreetStructure target;
  fuzz::LoadStreet(target, before);
  {
    TConnectedItems pasted(nullptr);
    try {
      TReadStream in(data, size, "fuzz input");
      pasted.LoadIndependent(in, target);
    } catch (const EUlitsaError&) {
      if (target.SaveToBytes() != before) fuzz::Fault("a refused block changed the street");
      return 0;
    }
    for (const TAbstractItem* it : pasted.All())
      if (it && &it->Street() != &target) fuzz::Fault("a pasted item is not in the target street");
  }
  fuzz::CheckRoundTrip(target);
  fuzz::Exercise(target);
  fuzz::CheckNewIds(target);
  return 0;
}
