// The renderer's CPU cost of drawing 10^6 lines: street points converted relative to their origin, and
// prepared records drawn in chunks of 3000 as batches do, through the recording backend (which only
// counts). The baseline copies the same vertex records once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "render/RecordingRenderer.h"

using namespace ulitsa;

namespace {

constexpr size_t kLines = 1000000;

const std::vector<TXYZ>& StreetPoints() {
  static const std::vector<TXYZ> pts = [] {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> d(-500, 500);
    std::vector<TXYZ> p(2 * kLines);
    for (TXYZ& q : p) q = {6.5e6 + d(gen), 5.5e5 + d(gen), 0};
    return p;
  }();
  return pts;
}

TRecordingRenderer& Renderer() {
  static TRecordingRenderer r(1920, 1080);
  r.KeepVertices = false;
  r.View.Scale(false, 0.002, 0.002, 0.002);
  r.View.Translate(false, -6.5e6, -5.5e5, 0);
  return r;
}

void BM_CopyRecordsBaseline(benchmark::State& state) {
  std::vector<TDxVertex> src(2 * kLines), dst(2 * kLines);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(TDxVertex));
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_CopyRecordsBaseline)->Unit(benchmark::kMillisecond);

void BM_DrawLinesOfStreetPoints(benchmark::State& state) {
  TRecordingRenderer& r = Renderer();
  const std::vector<TXYZ>& pts = StreetPoints();
  for (auto _ : state) {
    r.BeginDraw();
    r.DrawLines(pts, OpaqueBlack);
    r.EndDraw();
  }
}
BENCHMARK(BM_DrawLinesOfStreetPoints)->Unit(benchmark::kMillisecond);

void BM_DrawPreparedRecordsInChunks(benchmark::State& state) {
  TRecordingRenderer& r = Renderer();
  std::vector<TDxVertex> v(2 * kLines);
  {
    TVertexOriginScope origin(r, {6.5e6, 5.5e5, 0});
    const std::vector<TXYZ>& pts = StreetPoints();
    for (size_t i = 0; i < v.size(); ++i) v[i] = r.MakeVertex(pts[i], OpaqueBlack);
  }
  for (auto _ : state) {
    r.BeginDraw();
    TVertexOriginScope origin(r, {6.5e6, 5.5e5, 0});
    for (size_t at = 0; at < v.size(); at += 3000)
      r.DrawVertices(TPrimitiveKind::LineList, std::min<size_t>(3000, v.size() - at) / 2, &v[at]);
    r.EndDraw();
  }
}
BENCHMARK(BM_DrawPreparedRecordsInChunks)->Unit(benchmark::kMillisecond);

}  // namespace
