// Nearest-point search and the joining of equal points on demo streets of 10^4 to 10^6 points, each
// against a std::sort of the same points by X (BM_SortByX, the baseline of the same sizes).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchStreets.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000); }

TXYZArray Positions(const TPointStructure& store) {
  TXYZArray p;
  p.reserve(static_cast<size_t>(store.Count()));
  for (const TPointRecord* r : store.All()) p.push_back(r->P);
  return p;
}

void BM_SortByX(benchmark::State& state) {
  const TXYZArray points = Positions(DemoStreetOf(static_cast<int>(state.range(0))).PointStore);
  TXYZArray work;
  for (auto _ : state) {
    state.PauseTiming();
    work = points;
    state.ResumeTiming();
    std::sort(work.begin(), work.end(), [](const TXYZ& a, const TXYZ& b) { return a.X < b.X; });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_SortByX)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// One query a iteration, at a random spot within 15 m of a random point of the street.
void BM_FindNearest(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  TPointStructure& store = street.PointStore;
  TBenchRandom rnd(42);
  TXYZArray queries(4096);
  for (TXYZ& q : queries) {
    const TXYZ& p = store.Point(static_cast<int>(rnd.Below(static_cast<size_t>(store.Count()))))->P;
    q = TXYZ{p.X + rnd.Unit() * 30 - 15, p.Y + rnd.Unit() * 30 - 15, 0};
  }
  const TTagSet all = TTagSet::All();
  TXYZ warm = queries[0];
  store.FindNearest(warm, all);  // builds the search grid
  size_t i = 0;
  for (auto _ : state) {
    TXYZ q = queries[i++ & 4095];
    benchmark::DoNotOptimize(store.FindNearest(q, all));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearest)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// A demo street where about every tenth point has a twin 1 cm away: a manhole standing on it.
std::unique_ptr<TStreetStructure> StreetWithTwins(int points) {
  auto street = std::make_unique<TStreetStructure>();
  MakeDemoStreet(*street, points * 10 / 11);
  TItemList& manholes = street->ItemList(TKind::Kolod);
  const int n = street->PointStore.Count();
  for (int k = 0; k < n; k += 10) {
    const TXYZ p = street->PointStore.Point(k)->P;
    manholes.AddNew()->Points.InsertNewPoint(0, TXYZ{p.X + 0.01, p.Y, 0});
  }
  return street;
}

void BM_MergeEqualPoints(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  int64_t merges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto street = StreetWithTwins(points);
    state.ResumeTiming();
    merges = street->MergeEqualPoints();
    state.PauseTiming();
    street.reset();
    state.ResumeTiming();
  }
  state.counters["merges"] = static_cast<double>(merges);
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_MergeEqualPoints)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
