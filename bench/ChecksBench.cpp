// The passport checks and the street summary (every calculation area's sums and the summary by passport
// category) on demo streets of 10^4 and 10^5 items, against opening the same street from its file's bytes
// (BM_OpenStreet, the baseline measured in the same run).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchStreets.h"
#include "reports/PasspChecks.h"
#include "reports/StreetSummary.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

void BM_PasspCheck(benchmark::State& state, TPasspCheck check) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  int rows = 0;
  for (auto _ : state) {
    const TReportList r = RunPasspCheck(street, check);
    rows = r.RowCount();
    benchmark::DoNotOptimize(r.Text().data());
  }
  state.counters["items"] = static_cast<double>(street.ItemCount());
  state.counters["rows"] = rows;
}

void BM_StreetSummary(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    const std::vector<std::string> text = StreetSummaryReport(street);
    lines = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["items"] = static_cast<double>(street.ItemCount());
  state.counters["lines"] = static_cast<double>(lines);
}
// The baseline, the summary and one benchmark per check (named by its key), each on the demo streets of
// about 10^4 and 10^5 items (57800 and 578000 points).
const bool kRegistered = [] {
  std::vector<benchmark::internal::Benchmark*> all = {
      benchmark::RegisterBenchmark("BM_OpenStreet", BM_OpenStreet),
      benchmark::RegisterBenchmark("BM_StreetSummary", BM_StreetSummary)};
  for (const TPasspCheckDef& def : PasspCheckDefs())
    all.push_back(benchmark::RegisterBenchmark(("BM_PasspCheck/" + def.Key).c_str(), BM_PasspCheck, def.Check));
  for (benchmark::internal::Benchmark* b : all) b->Arg(57800)->Arg(578000)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
