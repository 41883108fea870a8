// Writes small streets as seeds for the street reader's fuzz target: one item of each kind alone, one street
// holding every kind with shared points, reference axes and a main axis, and a demo street of one section with a
// marking table of two entries (the default table alone is some 14 KB of every street that holds it):
// MakeStreetSeeds DIR.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SmallStreets.h"
#include "demo/DemoStreet.h"
#include "items/AllKinds.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

namespace {

void Write(const std::filesystem::path& path, const TStreetStructure& s) {
  const std::vector<uint8_t> bytes = s.SaveToBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int tag = 0; tag < kKindCount; ++tag) {
    TStreetStructure s(nullptr, DefaultMarkingTable);
    fuzz::AddSmallItem(s, tag, 0);
    Write(dir / ("kind-" + std::to_string(tag) + ".pdr"), s);
  }
  TStreetStructure all(nullptr, DefaultMarkingTable);
  fuzz::MakeEveryKindStreet(all);
  Write(dir / "every-kind.pdr", all);
  const TLnParamArray defaults = DefaultMarkingTable();
  const TLnParamArray table(defaults.begin(), defaults.begin() + std::min<size_t>(defaults.size(), 2));
  TStreetStructure demo(nullptr, DefaultMarkingTable);
  MakeDemoStreet(demo, 1);
  SetParamTable(demo, table);
  Write(dir / "demo-section.pdr", demo);
  return 0;
}
