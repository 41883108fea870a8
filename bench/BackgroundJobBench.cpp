// The cost of opening and saving as a background job: the demo street of 10^5 and 10^6 points read into a
// new street and written to memory, plain (the baseline) and on a worker thread of a job runner with the
// stream's progress reports (every 256 records) and their cancel checks, in the same run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "BenchStreets.h"
#include "session/BackgroundJob.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

// CPU time of the calling thread, ms.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The second argument: 0 plain, 1 as a job on a worker thread with progress, 2 the same job run in place.
void BM_Open(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = DemoFileOf(static_cast<int>(state.range(0)));
  TThreadJobRunner threaded;
  TInlineJobRunner inl;
  IJobRunner* runner = state.range(1) == 1 ? static_cast<IJobRunner*>(&threaded) : &inl;
  const bool job = state.range(1) != 0;
  double workCpu = 0;
  for (auto _ : state) {
    auto street = std::make_unique<TStreetStructure>();
    auto read = [&](TJob* j) {
      const double cpu0 = ThreadCpuMs();
      TReadStream in(bytes.data(), bytes.size());
      std::unique_ptr<TJobStreamProgress> progress;
      if (j) {
        progress = std::make_unique<TJobStreamProgress>(*j);
        in.SetProgress(progress.get());
      }
      street->LoadFromStream(in);
      workCpu += ThreadCpuMs() - cpu0;
    };
    if (job)
      runner->Run("open", [&](TJob& j) { read(&j); });
    else
      read(nullptr);
    state.PauseTiming();
    street.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  // The CPU time of the thread that read, per open: the work itself, wherever it ran.
  state.counters["work_cpu_ms"] = workCpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Open)->ArgsProduct({{100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_SaveToMemory(benchmark::State& state) {
  const TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  TThreadJobRunner threaded;
  TInlineJobRunner inl;
  IJobRunner* runner = state.range(1) == 1 ? static_cast<IJobRunner*>(&threaded) : &inl;
  const bool job = state.range(1) != 0;
  double workCpu = 0;
  for (auto _ : state) {
    auto write = [&](TJob* j) {
      const double cpu0 = ThreadCpuMs();
      TWriteStream out;
      std::unique_ptr<TJobStreamProgress> progress;
      if (j) {
        progress = std::make_unique<TJobStreamProgress>(*j);
        out.SetProgress(progress.get());
      }
      street.SaveToStream(out);
      benchmark::DoNotOptimize(out.Bytes().data());
      workCpu += ThreadCpuMs() - cpu0;
    };
    if (job)
      runner->Run("save", [&](TJob& j) { write(&j); });
    else
      write(nullptr);
  }
  state.counters["work_cpu_ms"] = workCpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveToMemory)->ArgsProduct({{100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
