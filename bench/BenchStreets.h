#pragma once
// Demo streets for the benchmarks of one executable, made once for each size.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "demo/DemoStreet.h"
#include "model/StreetStructure.h"

namespace ulitsa::bench {

inline TStreetStructure& DemoStreetOf(int points) {
  static std::map<int, std::unique_ptr<TStreetStructure>> streets;
  auto& s = streets[points];
  if (!s) {
    s = std::make_unique<TStreetStructure>();
    MakeDemoStreet(*s, points);
  }
  return *s;
}

// The file bytes of DemoStreetOf(points), made once for each size.
inline const std::vector<uint8_t>& DemoFileOf(int points) {
  static std::map<int, std::vector<uint8_t>> files;
  std::vector<uint8_t>& f = files[points];
  if (f.empty()) f = DemoStreetOf(points).SaveToBytes();
  return f;
}

// Reads DemoFileOf(points) into `street`, as opening the file does.
inline void OpenDemoFile(TStreetStructure& street, int points) {
  const std::vector<uint8_t>& bytes = DemoFileOf(points);
  TReadStream in(bytes.data(), bytes.size());
  street.LoadFromStream(in);
}

// The baseline of benchmarks that compare their work with opening the street: reading the demo street of
// state.range(0) points from its file's bytes.
inline void BM_OpenStreet(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  DemoFileOf(points);  // made before the timing
  for (auto _ : state) {
    TStreetStructure street;
    OpenDemoFile(street, points);
    benchmark::DoNotOptimize(street.ItemCount());
  }
  state.counters["items"] = static_cast<double>(DemoStreetOf(points).ItemCount());
}

// Tiny deterministic generator for query points (the same queries in every run).
class TBenchRandom {
 public:
  explicit TBenchRandom(uint64_t seed) : State(seed) {}
  double Unit() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(State >> 11) * 0x1.0p-53;
  }
  size_t Below(size_t n) { return static_cast<size_t>(Unit() * static_cast<double>(n)); }

 private:
  uint64_t State;
};

}  // namespace ulitsa::bench
