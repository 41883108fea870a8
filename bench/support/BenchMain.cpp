// The main function of the benchmarks: the kinds are registered as the program registers them.
#include <benchmark/benchmark.h>

#include "items/AllKinds.h"

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
