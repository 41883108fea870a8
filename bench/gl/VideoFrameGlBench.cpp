// A frame step of the video view: the next frame of the front camera decoded, uploaded into the mesh's
// texture, the mesh drawn and the demo street drawn over it through the camera model, into an off-screen
// framebuffer of 640 x 480 through the OpenGL backend (each frame finished with glFinish), against decoding
// the same frames alone in the same run. Run under a display (xvfb-run -a).
//
// The same step into an 8 x 6 target does all the step's own work (decoding, the texture upload of the
// whole frame, the mesh, the street's batches and draw calls) with almost nothing to fill: the difference
// to the 640 x 480 step is the rasteriser's filling of the frame and the plan.
#include "GlBenchMain.h"

#include <unistd.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <filesystem>
#include <memory>

#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "model/StreetStructure.h"
#include "render/PrimCollection.h"
#include "render/gl/SurfaceRenderer.h"
#include "video/VideoDrawer.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

struct TScene {
  fs::path Dir = fs::temp_directory_path() / ("ulitsa-videobench-" + std::to_string(::getpid()));
  TDxBatchFactory Batches;
  TStreetStructure Street{&Batches};
  TVideoPlanDrawer2 Drawer;
  TScene() {
    fs::create_directories(Dir);
    MakeDemoStreet(Street, kSurveyStreetPoints);
    WriteSurveyRun(Street, Dir / "run.FVideo", Dir / "run.LVideo",
                   TSurveyRunOptions{.Width = 640, .Height = 480, .Frames = 60});
    if (auto error = Drawer.OpenVideo(Dir / "run.FVideo", false)) throw std::runtime_error(*error);
  }
  ~TScene() { fs::remove_all(Dir); }
  void Next() { Drawer.SetFrame((Drawer.Frame() + 1) % Drawer.FrameCount()); }
};

TScene& Scene() {
  static TScene s;
  return s;
}

void BM_DecodeFrame(benchmark::State& state) {
  TScene& s = Scene();
  TFVideoFile& f = *s.Drawer.Current();
  TBrelPegCoder decoder(f.Width(), f.Height(), f.Quality());
  TFrameImage image;
  int frame = 0;
  for (auto _ : state) {
    decoder.DecodeFrame(f.Stream(0).ReadFrameBlock(frame), f.Sharpness(), image);
    frame = (frame + 1) % f.Stream(0).FrameCount();
    benchmark::DoNotOptimize(image.Pixels.data());
  }
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_VideoFrameStep(benchmark::State& state) {
  TScene& s = Scene();
  const int width = static_cast<int>(state.range(1));
  TSurfaceRenderer r(width, width * 3 / 4);
  auto frame = [&] {
    s.Next();
    r.BeginDraw();
    s.Drawer.Paint(r, state.range(0) ? &s.Street : nullptr);
    r.EndDraw();
    QOpenGLContext::currentContext()->functions()->glFinish();
  };
  frame();  // the street's primitives are built once
  for (auto _ : state) frame();
}
BENCHMARK(BM_VideoFrameStep)
    ->ArgNames({"with_plan", "width"})
    ->Args({0, 640})
    ->Args({1, 640})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ULITSA_GL_BENCHMARK_MAIN()
