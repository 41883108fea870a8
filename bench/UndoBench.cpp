// What undo costs per step, for moving one shared point and for pasting 1,000 items, on demo streets of
// 10^3 and 10^6 points: neither the time nor the memory of a step may grow with the street.
//   BM_MovePoint      the move alone (no step), the baseline
//   BM_MovePointStep  the move inside an undo step (the step notes the point's old place)
//   BM_MoveUndoRedo   undoing and redoing that step
//   BM_PasteStep      pasting 1,000 items and moving them aside, inside a step
//   BM_PasteUndo      undoing that paste
// The counter "bytes_per_step" is the memory the history holds for one step.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "model/ConnectedItems.h"
#include "model/Undo.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(1000000); }

struct TMove {
  TStreetStructure* Street;
  TAbstractItem* Curb;
  int Index;
  TXYZ Home;
};

// A demo street as the window has it: drawn once, so that nothing waits to be rebuilt.
TStreetStructure& DrawnStreet(int points) {
  TStreetStructure& s = DemoStreetOf(points);
  s.Draw(TDxDrawParams{nullptr, TXYZ{}, 1e9}, TTagSet::All(), 1);
  return s;
}

TMove PrepareMove(int points) {
  TStreetStructure& s = DrawnStreet(points);
  s.History().Clear();
  TItemList& curbs = s.ItemList(TKind::Bort);
  TAbstractItem* curb = curbs.Items(curbs.Count() / 2);
  const int index = curb->Points.Count() / 2;
  return TMove{&s, curb, index, curb->Points.GetPoint(index)};
}

TXYZ Place(const TMove& m, int64_t k) { return k % 2 ? TXYZ{m.Home.X + 0.1, m.Home.Y + 0.05, 0} : m.Home; }

void Counters(benchmark::State& state, TStreetStructure& s, double bytesPerStep) {
  state.counters["bytes_per_step"] = bytesPerStep;
  state.counters["points"] = s.PointStore.Count();
  state.counters["items"] = s.ItemCount();
}

void BM_MovePoint(benchmark::State& state) {
  TMove m = PrepareMove(static_cast<int>(state.range(0)));
  int64_t k = 0;
  for (auto _ : state) m.Curb->Points.SetPoint(m.Index, Place(m, ++k));
  m.Curb->Points.SetPoint(m.Index, m.Home);
  Counters(state, *m.Street, 0);
}

void BM_MovePointStep(benchmark::State& state) {
  TMove m = PrepareMove(static_cast<int>(state.range(0)));
  int64_t k = 0;
  for (auto _ : state) {
    TUndoStep step(*m.Street, "move");
    m.Curb->Points.SetPoint(m.Index, Place(m, ++k));
  }
  const double perStep = static_cast<double>(m.Street->History().MemoryUsed()) / m.Street->History().Count();
  m.Street->History().Clear();
  m.Curb->Points.SetPoint(m.Index, m.Home);
  Counters(state, *m.Street, perStep);
}

void BM_MoveUndoRedo(benchmark::State& state) {
  TMove m = PrepareMove(static_cast<int>(state.range(0)));
  {
    TUndoStep step(*m.Street, "move");
    m.Curb->Points.SetPoint(m.Index, Place(m, 1));
  }
  for (auto _ : state) {
    m.Street->History().Undo();
    m.Street->History().Redo();
  }
  const double perStep = static_cast<double>(m.Street->History().MemoryUsed());
  m.Street->History().Undo();
  m.Street->History().Clear();
  Counters(state, *m.Street, perStep);
}

// The same 1,000 items for every street, from the middle of a street of 10^5 points, as the clipboard
// holds them.
std::vector<uint8_t> Clipboard() {
  TStreetStructure& s = DemoStreetOf(100000);
  TConnectedItems copy(nullptr);
  for (int tag = 0; tag < kKindCount && copy.Count() < 1000; ++tag) {
    const TItemList& list = s.ItemList(tag);
    for (int i = list.Count() / 2; i < list.Count() && copy.Count() < 1000; ++i) copy.AddItem(list.Items(i));
  }
  TWriteStream w;
  copy.SaveIndependent(w);
  return w.Bytes();
}

void Paste(TStreetStructure& s, const std::vector<uint8_t>& clip, TConnectedItems& pasted) {
  TReadStream r(clip.data(), clip.size(), "clipboard");
  pasted.LoadIndependent(r, s);
  pasted.MoveBy({5, 5, 0});
}

void BM_PasteStep(benchmark::State& state) {
  TStreetStructure& s = DrawnStreet(static_cast<int>(state.range(0)));
  s.History().Clear();
  const std::vector<uint8_t> clip = Clipboard();
  double perStep = 0;
  for (auto _ : state) {
    {
      TUndoStep step(s, "paste");
      TConnectedItems pasted(nullptr);
      Paste(s, clip, pasted);
    }
    state.PauseTiming();
    perStep = static_cast<double>(s.History().MemoryUsed());
    s.History().Undo();
    state.ResumeTiming();
  }
  s.History().Clear();
  Counters(state, s, perStep);
}

void BM_PasteUndo(benchmark::State& state) {
  TStreetStructure& s = DrawnStreet(static_cast<int>(state.range(0)));
  s.History().Clear();
  const std::vector<uint8_t> clip = Clipboard();
  for (auto _ : state) {
    state.PauseTiming();
    {
      TUndoStep step(s, "paste");
      TConnectedItems pasted(nullptr);
      Paste(s, clip, pasted);
    }
    state.ResumeTiming();
    s.History().Undo();
  }
  s.History().Clear();
  Counters(state, s, 0);
}

BENCHMARK(BM_MovePoint)->Apply(Sizes);
BENCHMARK(BM_MovePointStep)->Apply(Sizes);
BENCHMARK(BM_MoveUndoRedo)->Apply(Sizes);
BENCHMARK(BM_PasteStep)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteUndo)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
