// Every kind report on demo streets of 10^4 and 10^5 items (all items of the kind, as the command line
// builds them) and the unified table of all their items, against opening the same street from its file's
// bytes (BM_OpenStreet, the baseline measured in the same run); and the table window's work on the largest
// table: sorting, the saved bytes, the clipboard text, watching the rows' items.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "model/ConnectedItems.h"
#include "plan/ItemsControl.h"
#include "reports/AllReports.h"
#include "reports/ReportList.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

// Demo street sizes in points that give about 10^4 and 10^5 items.
constexpr int kPoints10k = 57800;
constexpr int kPoints100k = 578000;

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(kPoints10k)->Arg(kPoints100k); }

void Items(benchmark::State& state, int points) {
  state.counters["items"] = static_cast<double>(DemoStreetOf(points).ItemCount());
}

BENCHMARK(BM_OpenStreet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

TReportList Build(const TKindReportDef& def, int points) {
  TStreetStructure& street = DemoStreetOf(points);
  return def.Build(street, street.ItemList(def.Tag).All());
}

void BM_Report(benchmark::State& state, const std::string& key) {
  const int points = static_cast<int>(state.range(0));
  const TKindReportDef* def = FindKindReport(key);
  int rows = 0;
  for (auto _ : state) {
    const TReportList r = Build(*def, points);
    rows = r.RowCount();
    benchmark::DoNotOptimize(r.Text().data());
  }
  Items(state, points);
  state.counters["rows"] = rows;
}

// The unified table of every item of the street, as the window shows it for a selection of them all.
void BM_UniReport(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TStreetStructure& street = DemoStreetOf(points);
  TConnectedItems all(&street);
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : street.ItemList(tag).All()) all.AddItem(it);
  int rows = 0;
  for (auto _ : state) {
    const TReportList r = UniReport(street, all);
    rows = r.RowCount();
    benchmark::DoNotOptimize(r.Text().data());
  }
  Items(state, points);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_UniReport)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The largest table of the registered reports on the larger street.
const TReportList& LargestTable() {
  static const TReportList table = [] {
    TReportList best("");
    for (const TKindReportDef& def : KindReports()) {
      TReportList r = Build(def, kPoints100k);
      if (r.RowCount() > best.RowCount()) best = std::move(r);
    }
    return best;
  }();
  return table;
}

void BM_SortTable(benchmark::State& state) {
  // By "Начало": numbers; by "Ось": texts that are all equal, the stable case.
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TReportList r = LargestTable();
    state.ResumeTiming();
    r.SortByColumn(column);
    benchmark::DoNotOptimize(r.Text().data());
  }
  state.counters["rows"] = LargestTable().RowCount();
}
BENCHMARK(BM_SortTable)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SavedBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LargestTable().SavedBytes().data());
  state.counters["rows"] = LargestTable().RowCount();
}
BENCHMARK(BM_SavedBytes)->Unit(benchmark::kMillisecond);

void BM_CopyText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LargestTable().CopyText().data());
  state.counters["rows"] = LargestTable().RowCount();
}
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);

void BM_WatchItems(benchmark::State& state) {
  for (auto _ : state) {
    TReportList r = LargestTable();
    r.WatchItems();
    benchmark::DoNotOptimize(r.Item(3));
  }
  state.counters["rows"] = LargestTable().RowCount();
}
BENCHMARK(BM_WatchItems)->Unit(benchmark::kMillisecond);

// One benchmark per registered report, named by its key.
const bool kRegistered = [] {
  RegisterReports();
  for (const TKindReportDef& def : KindReports())
    benchmark::RegisterBenchmark(("BM_Report/" + def.Key).c_str(), BM_Report, def.Key)
        ->Apply(Sizes)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
