// Bytes as a packed print file (".PdrPrint"): reading either gives a file whose every tile unpacks (or is
// refused with the reader's error), or refuses the bytes; a tile read back and packed again reads back to
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCommon.h"
#include "base/Error.h"
#include "print/PackedSheet.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    const TPackedSheetFile file(std::move(bytes), "fuzz.PdrPrint");
    for (size_t i = 0; i < file.Index().size(); ++i) {
      TTileBitmap tile;
      try {
        tile = file.Tile(i);
      } catch (const EUlitsaError&) {
        continue;
      }
      TWriteStream w;
      WritePackedTile(w, tile);
      TReadStream r(w.Bytes().data(), w.Bytes().size(), "packed again");
      if (!(ReadPackedTile(r) == tile)) fuzz::Fault("a tile packed again reads back to other pixels");
      if (!r.AtEnd()) fuzz::Fault("a packed tile reads short of its end");
    }
    const TPackedSheetHeader& h = file.Header();
    if (static_cast<int64_t>(h.WidthPx) * h.HeightPx <= (1 << 20)) {
      try {
        file.Picture();
      } catch (const EUlitsaError&) {
      }
    }
  } catch (const EUlitsaError&) {
  }
  return 0;
}
