// Seeds of the underlay file target: small underlay files of one, two by one and three by two level-1 tiles.
#include <filesystem>
#include <iostream>

#include "exchange/SubLayerFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_make_sublayer_seeds DIR\n";
    return 2;
  }
  using namespace ulitsa;
  const std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir);
  for (const auto& [c, r] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}})
    WriteSubLayerFile((dir / ("tiles-" + std::to_string(c) + "x" + std::to_string(r) + ".PdrSub")).string(), c, r,
                      [](int l, int x, int y) {
                        return TFrameImage(kSubLayerTile, kSubLayerTile, MakeArgb(x * 80, y * 80, l * 60));
                      });
  return 0;
}
