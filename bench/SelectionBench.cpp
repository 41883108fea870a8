// Selecting every item of a demo street and deleting the selection, on streets of about 10^4 and 10^5
// items, against opening the same street (BM_OpenStreet) in the same run.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "model/ConnectedItems.h"
#include "model/Undo.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(57800)->Arg(578000); }

void SelectAll(TStreetStructure& s) {
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All()) s.Selection.AddItem(it);
}

BENCHMARK(BM_OpenStreet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
  TStreetStructure& s = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.Selection.Clear();
    SelectAll(s);
  }
  state.counters["items"] = s.Selection.Count();
  s.Selection.Clear();
}
BENCHMARK(BM_SelectAll)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Every item deleted, the last first, inside one undo step: the window's "Удалить выбранное".
void BM_DeleteAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<TStreetStructure>();
    OpenDemoFile(*s, static_cast<int>(state.range(0)));
    SelectAll(*s);
    std::vector<TAbstractItem*> items = s->Selection.All();
    state.ResumeTiming();
    {
      TUndoStep step(*s, "delete");
      for (auto it = items.rbegin(); it != items.rend(); ++it) s->ItemList((*it)->KindTag()).Delete(*it);
    }
    s->Selection.Clear();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteAll)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
