// The cost of opening and saving as a background job: the demo street of 10^5 and 10^6 points read into a
// new street and written to memory, plain (the baseline) and on a worker thread of a job runner with the
// stream's progress reports (every 256 records) and their cancel checks, in the same run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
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

// Runs `work` as the benchmark's second argument says (0 plain, 1 as a job on a worker thread with the
// stream's progress, 2 the same job run in place), adding the CPU time of the thread it ran on to `cpu`.
void RunAs(int64_t how, const std::function<void(IStreamProgress*)>& work, double& cpu) {
  static TThreadJobRunner threaded;
  static TInlineJobRunner inl;
  auto timed = [&](IStreamProgress* progress) {
    const double cpu0 = ThreadCpuMs();
    work(progress);
    cpu += ThreadCpuMs() - cpu0;
  };
  if (how == 0) {
    timed(nullptr);
    return;
  }
  IJobRunner& runner = how == 1 ? static_cast<IJobRunner&>(threaded) : inl;
  runner.Run("bench", [&](TJob& job) {
    TJobStreamProgress progress(job);
    timed(&progress);
  });
}

void BM_Open(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = DemoFileOf(static_cast<int>(state.range(0)));
  double cpu = 0;
  for (auto _ : state) {
    auto street = std::make_unique<TStreetStructure>();
    RunAs(
        state.range(1),
        [&](IStreamProgress* progress) {
          TReadStream in(bytes.data(), bytes.size());
          in.SetProgress(progress);
          street->LoadFromStream(in);
        },
        cpu);
    state.PauseTiming();
    street.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  // The CPU time of the thread that did the work, per round, wherever it ran.
  state.counters["work_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Open)->ArgsProduct({{100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveToMemory(benchmark::State& state) {
  const TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  double cpu = 0;
  for (auto _ : state)
    RunAs(
        state.range(1),
        [&](IStreamProgress* progress) {
          TWriteStream out;
          out.SetProgress(progress);
          street.SaveToStream(out);
          benchmark::DoNotOptimize(out.Bytes().data());
        },
        cpu);
  state.counters["work_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveToMemory)->ArgsProduct({{100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
