// Writes self-contained blocks cut from a demo street into a folder: the seed corpus of the block fuzzer.
//   fuzz_make_block_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "demo/DemoStreet.h"
#include "items/AllKinds.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    TStreetStructure street;
    MakeDemoStreet(street, 300);
    int n = 0;
    auto write = [&](const TConnectedItems& set) {
      TWriteStream out;
      set.SaveIndependent(out);
      WriteFileAtomic(dir / ("block-" + std::to_string(++n) + ".bin"), out.Bytes());
    };
    // Roadway, curb and sidewalk of one side: three items on shared points.
    TConnectedItems side(nullptr);
    for (TKind kind : {TKind::RoadWay, TKind::Bort, TKind::Trotuar}) side.AddItem(street.ItemList(kind).Items(0));
    write(side);
    // A sign that takes its own reference axis, with the axis.
    TAbstractItem* sign = street.ItemList(TKind::Znak).Items(0);
    sign->SetReferenceAxis(street.MainAxis());
    TConnectedItems linked(nullptr);
    linked.AddItem(street.MainAxis());
    linked.AddItem(sign);
    write(linked);
    // One item of every kind the street has, with groups and comments among them.
    TConnectedItems kinds(nullptr);
    for (int tag = 0; tag < kKindCount; ++tag)
      if (!street.ItemList(tag).Empty()) kinds.AddItem(street.ItemList(tag).Items(0));
    write(kinds);
    write(TConnectedItems(nullptr));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
