// Bytes as a street file: the reader either gives its error or a street that writes and reads back the same.
#include <cstddef>
#include <cstdint>

#include "FuzzCommon.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStreetStructure street;
  try {
    TReadStream in(data, size, "fuzz input");
    street.LoadFromStream(in);
  } catch (const EUlitsaError&) {
    return 0;
  }
  fuzz::CheckRoundTrip(street);
  fuzz::Exercise(street);
  fuzz::CheckNewIds(street);
  return 0;
}
