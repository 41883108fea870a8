// The batch of 10^6 lines drawn through the OpenGL backend into an off-screen framebuffer (1920 x 1080),
// each frame finished (glFinish) before the next. Baseline: the same vertex records handed to the renderer
// directly, in the same chunks, without a batch. Run under a display (xvfb-run -a).
#include "GlBenchMain.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <vector>

#include "../BatchBenchLines.h"
#include "render/PrimCollection.h"
#include "render/gl/SurfaceRenderer.h"

using namespace ulitsa;

namespace {

using namespace ulitsa::bench;
constexpr size_t kPrims = kBatchLines;
constexpr double kEast = kBatchEast, kNorth = kBatchNorth;

struct TScene {
  TSurfaceRenderer R{1920, 1080};
  TDxLineCollection Batch;
  std::vector<TDxVertex> Records;  // the same lines as prepared records, relative to the scene's origin

  TScene() {
    const std::vector<TXYZ> p = BatchLinePoints();
    Batch.SetMask(DrawClassOrdinary);
    Batch.AddPrimitives(nullptr, p.data(), kPrims);
    TVertexOriginScope origin(R, {kEast, kNorth, 0});
    Records.reserve(p.size());
    for (const TXYZ& q : p) Records.push_back(R.MakeVertex(q, OpaqueBlack));
  }
  // The plan view over centre, radius metres from the middle to a corner.
  void View(const TXYZ& centre, double radius) {
    R.IdentityAll();
    const double k = 1 / radius;
    R.View.Scale(false, k, k * 1920 / 1080, k);
    R.View.Translate(false, -centre.X, -centre.Y, 0);
  }
  void Finish() { QOpenGLContext::currentContext()->functions()->glFinish(); }
};

TScene& Scene() {
  static TScene* s = new TScene();
  return *s;
}

void BM_GlDrawRecordsDirectly(benchmark::State& state) {
  TScene& s = Scene();
  s.View({kEast, kNorth, 0}, kZoomedOut);
  for (auto _ : state) {
    s.R.BeginDraw();
    s.R.Clear(OpaqueWhite);
    {
      TVertexOriginScope origin(s.R, {kEast, kNorth, 0});
      for (size_t at = 0; at < s.Records.size(); at += TDxPrimCollection::ChunkVertices)
        s.R.DrawVertices(TPrimitiveKind::LineList,
                         std::min(TDxPrimCollection::ChunkVertices, s.Records.size() - at) / 2, &s.Records[at]);
    }
    s.R.EndDraw();
    s.Finish();
  }
}
BENCHMARK(BM_GlDrawRecordsDirectly)->Unit(benchmark::kMillisecond);

void Frame(TScene& s, const TXYZ& centre, double radius) {
  s.View(centre, radius);
  s.R.BeginDraw();
  s.R.Clear(OpaqueWhite);
  s.Batch.Draw(TDxDrawParams{&s.R, centre, radius});
  s.R.EndDraw();
  s.Finish();
}

void BM_GlDrawBatchSteady(benchmark::State& state) {
  TScene& s = Scene();
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  Frame(s, {kEast, kNorth, 0}, radius);
  for (auto _ : state) Frame(s, {kEast, kNorth, 0}, radius);
  state.counters["drawn"] = static_cast<double>(s.Batch.VisibleCount());
}
BENCHMARK(BM_GlDrawBatchSteady)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GlDrawBatchPanning(benchmark::State& state) {
  TScene& s = Scene();
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  double x = 0;
  for (auto _ : state) {
    x = x > 2000 ? 0 : x + 25;
    Frame(s, {kEast + x, kNorth, 0}, radius);
  }
  state.counters["drawn"] = static_cast<double>(s.Batch.VisibleCount());
}
BENCHMARK(BM_GlDrawBatchPanning)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

ULITSA_GL_BENCHMARK_MAIN()
