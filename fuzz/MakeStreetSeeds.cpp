// Writes small hand-made streets as seeds for the street reader's fuzz target: one item of each kind alone,
// and one street holding every kind with shared points, reference axes and a main axis: MakeStreetSeeds DIR.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "items/AllKinds.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

namespace {

TAbstractItem* Add(TStreetStructure& s, int tag, double y) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  const TKindInfo& k = KindByTag(tag);
  const TXYZ corners[] = {{0, y, 0}, {8, y, 0}, {8, y + 3, 0}, {0, y + 3, 0}};
  int points = std::max(k.MinPointCount, k.Closed ? 4 : 2);
  if (k.MaxPointCount != kNoPointLimit) points = std::min(points, k.MaxPointCount);
  for (int i = 0; i < points && i < 4; ++i) it->Points.InsertNewPoint(i, corners[i]);
  it->SetComment(std::string("seed ") + k.Ident);
  return it;
}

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
    Add(s, tag, 0);
    Write(dir / ("kind-" + std::to_string(tag) + ".pdr"), s);
  }
  TStreetStructure all(nullptr, DefaultMarkingTable);
  all.StreetName = "Тверская";
  TAbstractItem* axis = Add(all, TagOf(TKind::Axis), -10);
  all.SetMainAxis(axis);
  TAbstractItem* previous = nullptr;
  for (int tag = 0; tag < kKindCount; ++tag) {
    TAbstractItem* it = tag == TagOf(TKind::Axis) ? axis : Add(all, tag, 4.0 * tag);
    if (it != axis) it->SetReferenceAxis(axis);
    // Neighbours share a corner point.
    if (previous && it->Points.Count() > 1 && previous->Points.Count() > 1)
      it->Points.InsertPoint(it->Points.Count(), previous->Points.Record(0));
    previous = it;
  }
  Write(dir / "every-kind.pdr", all);
  return 0;
}
