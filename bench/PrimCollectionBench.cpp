// A batch of 10^6 lines at survey coordinates (BatchBenchLines.h), culled and drawn through the recording
// backend (CPU cost only: the backend counts what it receives). Zoomed in the view holds a few hundred
// lines, zoomed out all of them. The baseline copies the same vertex records once.
//   Steady:  the view does not move; the draw buffer is reused.
//   Panning: the view moves 25 m every frame, past the 20 m threshold: every frame re-culls and refills.
//   MaskToggle: the drawing classes change every frame: the buffer is refilled without re-culling.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BatchBenchLines.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;

namespace {

using namespace ulitsa::bench;
constexpr size_t kPrims = kBatchLines;
constexpr double kEast = kBatchEast, kNorth = kBatchNorth;

const std::vector<TXYZ>& LinePoints() {
  static const std::vector<TXYZ> pts = BatchLinePoints();
  return pts;
}

TDxLineCollection& Batch() {
  static TDxLineCollection* batch = [] {
    auto* b = new TDxLineCollection();
    b->SetMask(DrawClassOrdinary);
    const std::vector<TXYZ>& p = LinePoints();
    b->AddPrimitives(nullptr, p.data(), kPrims);
    return b;
  }();
  return *batch;
}

TRecordingRenderer& Renderer() {
  static TRecordingRenderer r(1920, 1080);
  r.KeepVertices = false;
  return r;
}

void Frame(TDxPrimCollection& b, const TXYZ& centre, double radius) {
  TRecordingRenderer& r = Renderer();
  r.BeginDraw();
  b.Draw(TDxDrawParams{&r, centre, radius});
  r.EndDraw();
}

void Report(benchmark::State& state) {
  state.counters["drawn"] = static_cast<double>(Batch().VisibleCount());
  state.counters["calls"] = static_cast<double>(Renderer().Draws.size());
}

void BM_CopyVerticesBaseline(benchmark::State& state) {
  std::vector<TDxVertex> src(2 * kPrims), dst(2 * kPrims);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(TDxVertex));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyVerticesBaseline)->Unit(benchmark::kMillisecond);

void BM_AddPrimitives(benchmark::State& state) {
  const std::vector<TXYZ>& p = LinePoints();
  TDxLineCollection b;
  for (auto _ : state) {
    b.ClearAll();
    b.AddPrimitives(nullptr, p.data(), kPrims);
  }
}
BENCHMARK(BM_AddPrimitives)->Unit(benchmark::kMillisecond);

void BM_DrawSteady(benchmark::State& state) {
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  TDxLineCollection& b = Batch();
  Frame(b, {kEast, kNorth, 0}, radius);
  for (auto _ : state) Frame(b, {kEast, kNorth, 0}, radius);
  Report(state);
}
BENCHMARK(BM_DrawSteady)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawPanning(benchmark::State& state) {
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  TDxLineCollection& b = Batch();
  double x = 0;
  for (auto _ : state) {
    x = x > 2000 ? 0 : x + 25;
    Frame(b, {kEast + x, kNorth, 0}, radius);
  }
  Report(state);
}
BENCHMARK(BM_DrawPanning)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawMaskToggle(benchmark::State& state) {
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  TDxLineCollection& b = Batch();
  uint32_t mask = DrawClassOrdinary;
  for (auto _ : state) {
    mask ^= DrawClassTechnical;
    b.SetMask(mask);
    Frame(b, {kEast, kNorth, 0}, radius);
  }
  b.SetMask(DrawClassOrdinary);
  Report(state);
}
BENCHMARK(BM_DrawMaskToggle)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An item of 1000 lines rebuilt every frame (a dragged point), then the frame drawn zoomed in: deleted
// records pile up to a tenth of the batch and are compacted.
void BM_RebuildOneItemAndDraw(benchmark::State& state) {
  TDxLineCollection b;
  const std::vector<TXYZ>& p = LinePoints();
  b.AddPrimitives(nullptr, p.data(), kPrims);
  TPrimList mine;
  double shift = 0;
  std::vector<TXYZ> item(p.begin(), p.begin() + 2000);
  for (auto _ : state) {
    b.MarkDeleted(mine);
    b.ForgetRecent();
    shift = shift > 1 ? 0 : shift + 0.01;
    for (TXYZ& q : item) q.X += shift;
    b.AddPrimitives(nullptr, item.data(), 1000);
    b.TakeRecent(mine);
    Frame(b, {kEast, kNorth, 0}, kZoomedIn);
  }
}
BENCHMARK(BM_RebuildOneItemAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
