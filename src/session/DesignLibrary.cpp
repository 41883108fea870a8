/*
 * Loads a street's block, line and fill style libraries from one file, parsing into copies first
 * and moving all three into the street only once every parse has succeeded.
 */
#include "session/DesignLibrary.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "base/Error.h"
#include "model/StreetStructure.h"
#include "session/Directories.h"

namespace ulitsa {

bool LoadDesignLibrary(TStreetStructure& street, const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TDsnBlockDefList blocks = street.BlockDefs;
  TDsnLineDefList lines = street.LineDefs;
  TDsnFigDefList figs = street.FigDefs;
  try {
    TReadStream s(bytes.data(), bytes.size(), path);
    // Each list is optional but their order is fixed: when a list's ident is not next in the
    // stream, the street keeps its own copy of that list.
    if (s.PeekIdent("BLOCKDEF")) blocks.LoadFromStream(s);
    if (s.PeekIdent("DSNLNDEF")) lines.LoadFromStream(s);
    if (s.PeekIdent("DSNFGDEF")) figs.LoadFromStream(s);
  } catch (const EUlitsaError&) {
    return false;  // a broken library changes nothing
  }
  street.BlockDefs = std::move(blocks);
  street.LineDefs = std::move(lines);
  street.FigDefs = std::move(figs);
  return true;
}

bool LoadDefaultDesignLibrary(TStreetStructure& street) {
  return LoadDesignLibrary(street, DataFilePath(kDefaultDesignLibrary));
}

}  // namespace ulitsa
