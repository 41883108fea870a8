// Moving one shared point (a curb point that the sidewalk and the roadway share) and bringing every
// affected contour up to date, on demo streets of 10^3 to 10^6 points: the cost must not grow with the
// street. BM_MoveAndDraw draws a frame after the move (the queued items are rebuilt, then every batch and
// overlay of the street is drawn); BM_MoveAndRebuild does only the rebuild step of that frame;
// BM_MoveAndDrawInView draws the frame into a recording renderer, a 1600 x 1000 plan at 0.1 m a pixel
// about the point, so that the overlays in view draw what they show.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "render/PlanView.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;
using namespace ulitsa::bench;

namespace {

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000); }

struct TMove {
  TStreetStructure* Street = nullptr;
  TAbstractItem* Curb = nullptr;
  int Index = 0;
  TXYZ Home;
  std::vector<TPointList*> Affected;
};

// A curb in the middle of the street, and an inner point of it.
TMove Prepare(int points) {
  TMove m;
  m.Street = &DemoStreetOf(points);
  TItemList& curbs = m.Street->ItemList(TKind::Bort);
  m.Curb = curbs.Items(curbs.Count() / 2);
  m.Index = m.Curb->Points.Count() / 2;
  m.Home = m.Curb->Points.GetPoint(m.Index);
  const TOwnerList& owners = m.Curb->Points.Record(m.Index)->Owners;
  m.Affected.assign(owners.begin(), owners.end());
  // Everything made by the generator is rebuilt once, before the clock runs.
  m.Street->Draw(TDxDrawParams{nullptr, m.Home, 100}, TTagSet::All(), 1);
  return m;
}

void Step(const TMove& m, int64_t k) {
  const TXYZ p = k % 2 ? TXYZ{m.Home.X + 0.1, m.Home.Y + 0.05, 0} : m.Home;
  m.Curb->Points.SetPoint(m.Index, p);
}

void Finish(benchmark::State& state, const TMove& m) {
  m.Curb->Points.SetPoint(m.Index, m.Home);
  state.counters["contours"] = static_cast<double>(m.Affected.size());
  state.counters["items"] = static_cast<double>(m.Street->ItemCount());
}

void BM_MoveAndDraw(benchmark::State& state) {
  TMove m = Prepare(static_cast<int>(state.range(0)));
  const TDxDrawParams params{nullptr, m.Home, 100};
  int64_t k = 0;
  for (auto _ : state) {
    Step(m, ++k);
    m.Street->Draw(params, TTagSet::All(), 1);
    for (TPointList* c : m.Affected) c->UpdatePolyline();
  }
  Finish(state, m);
}
BENCHMARK(BM_MoveAndDraw)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_MoveAndDrawInView(benchmark::State& state) {
  TMove m = Prepare(static_cast<int>(state.range(0)));
  TRecordingRenderer r(1600, 1000);
  r.KeepVertices = false;
  SetupPlanView(r, PixelSizeView(m.Home, 0.1, 1600));
  const TDxDrawParams params{&r, m.Home, r.PlanViewRadius()};
  int64_t k = 0;
  for (auto _ : state) {
    Step(m, ++k);
    r.BeginDraw();
    m.Street->Draw(params, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical);
    r.EndDraw();
    for (TPointList* c : m.Affected) c->UpdatePolyline();
  }
  state.counters["draws"] = static_cast<double>(r.Draws.size());
  Finish(state, m);
}
BENCHMARK(BM_MoveAndDrawInView)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_MoveAndRebuild(benchmark::State& state) {
  TMove m = Prepare(static_cast<int>(state.range(0)));
  int64_t k = 0;
  for (auto _ : state) {
    Step(m, ++k);
    for (int tag = 0; tag < kKindCount; ++tag) {
      TItemList& l = m.Street->ItemList(tag);
      if (l.Dirty) l.RebuildChanged();
    }
    for (TPointList* c : m.Affected) c->UpdatePolyline();
  }
  Finish(state, m);
}
BENCHMARK(BM_MoveAndRebuild)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
