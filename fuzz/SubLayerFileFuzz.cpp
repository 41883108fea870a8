// Bytes as an underlay picture file (".PdrSub"): opening either reads the four descriptors and indexes or
// raises the reader's error; every tile then either decodes to 256 x 256 pixels, is missing, or raises the
// reader's error, never a read past the end or a huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzCommon.h"
#include "base/Error.h"
#include "exchange/SubLayerFile.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* name = "fuzz-input.PdrSub";  // in the current (scratch) folder
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    TSubLayerFile f(name);
    // The first and the last tile of every level: each decode is of a whole 256 x 256 tile, and the tiles
    // between them are read by the same code from the same index.
    for (int l = 0; l < 4; ++l) {
      const int64_t tiles = int64_t{f.Rows(l)} * f.Columns(l);
      if (tiles <= 0) continue;
      for (const int64_t t : {int64_t{0}, tiles - 1}) {
        try {
          if (auto tile = f.LoadTile(l, static_cast<int>(t % f.Columns(l)), static_cast<int>(t / f.Columns(l)));
              tile && (tile->Width != kSubLayerTile || tile->Height != kSubLayerTile))
            fuzz::Fault("a tile is not 256 x 256 pixels");
        } catch (const EUlitsaError&) {}
        if (tiles == 1) break;
      }
    }
    if (f.LoadTile(0, f.Columns(0), 0)) fuzz::Fault("a tile outside the level was read");
  } catch (const EUlitsaError&) {}
  return 0;
}
