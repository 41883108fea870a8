#pragma once
// A fault the fuzz targets find: told on standard error, then the process aborts so that the fuzzer keeps
// the input.
#include <cstdio>
#include <cstdlib>

namespace ulitsa::fuzz {

[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "fuzz fault: %s\n", what);
  std::abort();
}

}  // namespace ulitsa::fuzz
