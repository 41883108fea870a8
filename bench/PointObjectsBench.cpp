// The automatic dimension across the street and the host-area search of manholes, on demo streets of about
// 10^4 and 10^5 items, against opening the same street from its file's bytes (BM_OpenStreet, measured in
// the same run). Neither may grow faster than the street: the ratio to the baseline stays flat from 10^4 to
// 10^5 items.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "items/LabelItems.h"
#include "items/PointObjects.h"
#include "model/ConnectedItems.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

constexpr int kPoints10k = 57800;
constexpr int kPoints100k = 578000;

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(kPoints10k)->Arg(kPoints100k); }

BENCHMARK(BM_OpenStreet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The street with one more dimension line, across it in the middle of the main axis.
TRazmerItem& CrossSection(int points) {
  static std::map<int, TRazmerItem*> made;
  TRazmerItem*& dim = made[points];
  if (!dim) {
    TStreetStructure& street = DemoStreetOf(points);
    TAbstractItem* axis = street.MainAxis();
    axis->Points.UpdatePolyline();
    const double t = axis->Points.ParamAtChainage(axis->Points.Length() / 2);
    dim = static_cast<TRazmerItem*>(street.ItemList(TRazmerItem::kTag).AddNew());
    dim->Points.InsertNewPoint(0, axis->Points.OffsetPointAtParam(25, t));
    dim->Points.InsertNewPoint(1, axis->Points.OffsetPointAtParam(-25, t));
  }
  return *dim;
}

void BM_MakeAutoDimention(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TRazmerItem& dim = CrossSection(points);
  TTagSet tags = TTagSet::All();
  tags.Exclude(TRazmerItem::kTag);
  for (auto _ : state) {
    dim.MakeAutoDimention(tags);
    benchmark::DoNotOptimize(dim.Points.Count());
  }
  state.counters["items"] = static_cast<double>(DemoStreetOf(points).ItemCount());
  state.counters["crossings"] = dim.Points.Count() - 2;
}
BENCHMARK(BM_MakeAutoDimention)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Every manhole's host area; the streets get one more manhole per ten items, scattered over the street.
TStreetStructure& ManholeStreet(int points) {
  static std::map<int, bool> added;
  TStreetStructure& street = DemoStreetOf(points);
  if (!added[points]) {
    added[points] = true;
    TAbstractItem* axis = street.MainAxis();
    axis->Points.UpdatePolyline();
    const double length = axis->Points.Length();
    TBenchRandom rnd(17);
    const size_t count = street.ItemCount() / 10;
    for (size_t i = 0; i < count; ++i) {
      const double t = axis->Points.ParamAtChainage(rnd.Unit() * length);
      auto* k = street.ItemList(TKolodItem::kTag).AddNew();
      k->Points.InsertNewPoint(0, axis->Points.OffsetPointAtParam((rnd.Unit() - 0.5) * 40, t));
    }
  }
  return street;
}

void BM_ManholeHostAreas(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TStreetStructure& street = ManholeStreet(points);
  size_t hosted = 0;
  for (auto _ : state) {
    const auto hosts = ManholeHostAreas(street);
    hosted = 0;
    for (const TAbstractItem* h : hosts) hosted += h != nullptr;
    benchmark::DoNotOptimize(hosts.data());
  }
  state.counters["manholes"] = static_cast<double>(street.ItemList(TKolodItem::kTag).Count());
  state.counters["hosted"] = static_cast<double>(hosted);
}
BENCHMARK(BM_ManholeHostAreas)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
