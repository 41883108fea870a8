// Opening and saving demo streets of 10^4 to 10^6 points, each against reading the same file's bytes and
// summing them (BM_ReadAndSum, the limit, measured in the same run), and saving against copying or writing
// the same bytes (BM_CopyBytes, BM_WriteBytesToFile).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <numeric>

#include "BenchStreets.h"

using namespace ulitsa;
using namespace ulitsa::bench;
namespace fs = std::filesystem;

namespace {

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000); }

struct TStreetFile {
  std::vector<uint8_t> Bytes;
  fs::path Path;
};

// The demo street's file, in memory and on disk.
const TStreetFile& FileOf(int points) {
  static std::map<int, TStreetFile> files;
  TStreetFile& f = files[points];
  if (f.Bytes.empty()) {
    f.Bytes = DemoFileOf(points);
    f.Path = fs::temp_directory_path() /
             ("ulitsa-bench-" + std::to_string(::getpid()) + "-" + std::to_string(points) + ".pdr");
    WriteFileAtomic(f.Path, f.Bytes);
  }
  return f;
}

// The files go when the run ends.
struct TCleanUp {
  ~TCleanUp() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("ulitsa-bench-" + std::to_string(::getpid()) + "-", 0) == 0)
        fs::remove(e.path(), ec);
  }
} CleanUp;

void Bytes(benchmark::State& state, const TStreetFile& f) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.Bytes.size()));
  state.counters["MB"] = static_cast<double>(f.Bytes.size()) / 1e6;
}

void BM_ReadAndSum(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TReadStream in = TReadStream::FromFile(f.Path);
    benchmark::DoNotOptimize(std::accumulate(in.Data(), in.Data() + in.Size(), uint64_t{0}));
  }
  Bytes(state, f);
}
BENCHMARK(BM_ReadAndSum)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  TStreetStructure street;
  for (auto _ : state) {
    TReadStream in(f.Bytes.data(), f.Bytes.size());
    street.LoadFromStream(in);  // clears what the last round read
  }
  Bytes(state, f);
}
BENCHMARK(BM_LoadFromMemory)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Opening as the program does: into a new street; the street is torn down outside the timing (closing a
// street is not opening one).
void BM_OpenIntoNewStreet(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto street = std::make_unique<TStreetStructure>();
    TReadStream in(f.Bytes.data(), f.Bytes.size());
    street->LoadFromStream(in);
    state.PauseTiming();
    street.reset();
    state.ResumeTiming();
  }
  Bytes(state, f);
}
BENCHMARK(BM_OpenIntoNewStreet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  TStreetStructure street;
  for (auto _ : state) {
    TReadStream in = TReadStream::FromFile(f.Path);
    street.LoadFromStream(in);
  }
  Bytes(state, f);
}
BENCHMARK(BM_LoadFromFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_SaveToMemory(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  const TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TWriteStream out;
    street.SaveToStream(out);
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  Bytes(state, f);
}
BENCHMARK(BM_SaveToMemory)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The limits of saving: the file's bytes copied into a new buffer, and written as a save writes them.
void BM_CopyBytes(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<uint8_t> copy(f.Bytes.begin(), f.Bytes.end());
    benchmark::DoNotOptimize(copy.data());
  }
  Bytes(state, f);
}
BENCHMARK(BM_CopyBytes)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_WriteBytesToFile(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  const fs::path target = f.Path.string() + ".copied.pdr";
  for (auto _ : state) WriteFileAtomic(target, f.Bytes);
  Bytes(state, f);
}
BENCHMARK(BM_WriteBytesToFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Writing the file as the program saves it: a temporary file, flushed to disk, renamed over the old one.
void BM_SaveToFile(benchmark::State& state) {
  const TStreetFile& f = FileOf(static_cast<int>(state.range(0)));
  const TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  const fs::path target = f.Path.string() + ".saved.pdr";
  for (auto _ : state) WriteFileAtomic(target, street.SaveToBytes());
  Bytes(state, f);
}
BENCHMARK(BM_SaveToFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
