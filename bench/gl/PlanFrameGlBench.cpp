// Frame time of the plan view: the plan drawer painting a demo street of 10^4 or 10^6 points through the
// OpenGL backend into an off-screen framebuffer (1600 x 1000), the whole street in view and zoomed to 100 m,
// each frame finished (glFinish) before the next. Run under a display (xvfb-run -a). With thinning 0 the
// line batches draw every line as added and the renderer hands every draw to the device as it is (the full
// drawing), the baseline of the zoomed-out level of detail.
#include "GlBenchMain.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <map>
#include <memory>
#include <utility>

#include "demo/DemoStreet.h"
#include "plan/PlanDrawer.h"
#include "plan/PlanHost.h"
#include "render/PrimCollection.h"
#include "render/gl/SurfaceRenderer.h"
#include "session/StreetsHolder.h"

using namespace ulitsa;

namespace {

struct TQuietUi : IHolderUi {
  void ShowMessage(const std::string&) override {}
  THolderAnswer AskYesNoCancel(const std::string&) override { return THolderAnswer::No; }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  std::vector<std::string> AskOpenFileNames(const std::string&) override { return {}; }
};

struct TWindow : IPlanWindow {
  TSurfaceRenderer R{1600, 1000};
  TdxRenderer* Renderer() override { return &R; }
};

struct TScene {
  TQuietUi Ui;
  TDxBatchFactory Batches;
  TStreetsHolderModule Holder{Ui, &Batches};
  TWindow Window;
  TPlanHost Host{&Window};
  TMainPlanDrawer Drawer{Host};
  TScene(int points, bool thinning) {
    Batches.Thinning = thinning;
    Window.R.TinyDrawsAsPixels = thinning;
    Host.SetHolder(&Holder);
    MakeDemoStreet(Holder.CurrentStreet(), points);
  }
  void Frame() {
    Window.R.BeginDraw();
    Drawer.Paint(TTagSet::All());
    Window.R.EndDraw();
    QOpenGLContext::currentContext()->functions()->glFinish();
  }
};

TScene& Scene(int points, bool thinning) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TScene>> scenes;
  auto& s = scenes[{points, thinning}];
  if (!s) s = std::make_unique<TScene>(points, thinning);
  return *s;
}

void BM_PlanFrame(benchmark::State& state) {
  TScene& s = Scene(static_cast<int>(state.range(0)), state.range(2) != 0);
  s.Drawer.ShowAll();
  if (state.range(1)) s.Drawer.SetScale(1.0 / 50);  // a view 100 m wide around the street's middle
  s.Frame();                                        // the first frame builds every item's primitives
  s.Batches.Counters->Reset();
  for (auto _ : state) s.Frame();
  state.counters["items"] = s.Holder.CurrentStreet().ItemCount();
  // Vertices handed to the renderer a frame.
  state.counters["drawn"] = static_cast<double>(s.Batches.Counters->DrawnPoints) / state.iterations();
}
BENCHMARK(BM_PlanFrame)
    ->ArgNames({"points", "zoomed_100m", "thinning"})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Args({1000000, 0, 1})
    ->Args({1000000, 1, 1})
    ->Args({10000, 0, 0})
    ->Args({1000000, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ULITSA_GL_BENCHMARK_MAIN()
