// A fuzz target without libFuzzer: feeds its entry point each input named on the command line (a file, or
// every file of a folder), once, in the order given, as libFuzzer feeds the inputs it is given. A fault
// aborts the run (FuzzFault.h), the sanitizers stop it where they run; an input that cannot be read fails
// it too, so that a test never passes on a missing file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "support/Files.h"

namespace fs = std::filesystem;

// The target's entry points (FuzzEntry.h). LLVMFuzzerInitialize is defined by the targets that need it
// (FuzzCommon.h): as libFuzzer does, the replay calls it only where it is there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INPUT_FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& e : fs::directory_iterator(arg))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(arg, ec)) {
      inputs.push_back(arg);
    } else {
      std::fprintf(stderr, "no input file or folder: %s\n", argv[i]);
      return 1;
    }
  }
  for (const fs::path& p : inputs) {
    const std::vector<uint8_t> bytes = ulitsa::testing::ReadBytes(p);
    if (bytes.size() != fs::file_size(p)) {
      std::fprintf(stderr, "cannot read %s\n", p.c_str());
      return 1;
    }
    std::printf("Running: %s (%zu bytes)\n", p.c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("Done: %zu inputs\n", inputs.size());
  return 0;
}
