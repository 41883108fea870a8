// Writes a few small survey description files (frames inline) as seeds for the description reader's fuzz
// target: MakeFVideoSeeds DIR.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "items/AllKinds.h"
#include "video/FVideoWriter.h"

using namespace ulitsa;

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int streams = 1; streams <= 3; ++streams) {
    TFVideoWriterOptions o;
    o.Width = 32;
    o.Height = 16;
    o.Quality = 2;
    o.InlineFrames = true;
    TFVideoWriter w(dir / ("seed" + std::to_string(streams) + ".FVideo"), {}, o);
    for (int s = 0; s < streams; ++s) w.AddStream({0, 0, 2.5, 0, 0, 0, 1.2});
    for (int i = 0; i < 8; ++i)
      for (int s = 0; s < streams; ++s) {
        const double h = 0.4 * i;
        w.AddFrame(s, std::vector<uint8_t>(static_cast<size_t>(3 + i), static_cast<uint8_t>(i)),
                   {i * 100 + s, i * 5.0, 5 * std::cos(h), 5 * std::sin(h), 0.1 * i, h + 1.57, 0.01, -0.01});
      }
    w.SetPlatform({0, 0, 1, 0, 0, 0});
    w.FileSections().Set("Corrections", std::vector<uint8_t>(28, 0));
    w.Finish();
  }
  return 0;
}
