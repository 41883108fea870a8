// Exporting an A1 plan sheet at 300 dpi (7 x 10 tiles of 1024) of a demo street (10^4 points, and 6 x 10^5
// points: about 10^5 items) through the QPainter
// backend: as a BMP, a PNG and a vector PDF, against the baseline of drawing the same tiles to memory in
// the same run. The counter PeakHeapMB is the most heap the output held above what was in use before it
// (sampled before every tile), so that it shows whether memory follows the tiles or the sheet.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "demo/DemoStreet.h"
#include "items/AllKinds.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "print/painter/SheetPainter.h"
#include "render/PrimCollection.h"

using namespace ulitsa;

namespace {

struct TScene {
  TDxBatchFactory Batches;
  TStreetStructure Street{&Batches};
  TPlanDefineItem* Sheet = nullptr;
  explicit TScene(int points) {
    MakeDemoStreet(Street, points);
    auto& sheets = Street.ItemList(TPlanDefineItem::kTag);
    Sheet = static_cast<TPlanDefineItem*>(sheets.All().front());
    Sheet->FormatWidth = 594, Sheet->FormatHeight = 841;
    Sheet->Scale = 1.0 / 500;
    Sheet->DPI = 300;
    // The street's primitives are built by the first drawing: once here, outside every measurement.
    const auto warm = MakePainterSheetSurface(64);
    RenderSheetTile(*Sheet, SheetGeometry(*Sheet), *warm, 0, 0, true);
  }
};

TScene& Scene(int points) {
  static std::map<int, std::unique_ptr<TScene>> scenes;
  auto& s = scenes[points];
  if (!s) s = std::make_unique<TScene>(points);
  return *s;
}

// Heap in use, the large blocks that malloc maps of their own included.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Runs `output` with a progress function that samples the heap; reports the peak above the start.
template <class F>
void Measure(benchmark::State& state, F output) {
  TScene& s = Scene(static_cast<int>(state.range(0)));
  size_t peak = 0;
  for (auto _ : state) {
    const size_t start = HeapInUse();
    const TSheetProgressFn progress = [&](const TSheetProgress&) {
      peak = std::max(peak, HeapInUse() > start ? HeapInUse() - start : 0);
      return true;
    };
    output(s, progress);
    peak = std::max(peak, HeapInUse() > start ? HeapInUse() - start : 0);
  }
  state.counters["PeakHeapMB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["Tiles"] = SheetGeometry(*s.Sheet).TileCount(kPrintTileSide);
}

const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "ulitsa-sheet-bench";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_SheetTilesToMemory(benchmark::State& state) {
  Measure(state, [](TScene& s, const TSheetProgressFn& progress) {
    const TSheetGeometry g = SheetGeometry(*s.Sheet);
    const auto surface = MakePainterSheetSurface(kPrintTileSide);
    for (int row = 0; row < g.Rows(kPrintTileSide); ++row)
      for (int col = 0; col < g.Columns(kPrintTileSide); ++col) {
        progress({});
        benchmark::DoNotOptimize(RenderSheetTile(*s.Sheet, g, *surface, row, col, true));
      }
  });
}

void BM_SheetExportBmp(benchmark::State& state) {
  Measure(state, [](TScene& s, const TSheetProgressFn& progress) {
    ExportSheetBitmap(*s.Sheet, Scratch() / "a.bmp", TSheetBitmapKind::Bmp, true, MakePainterSheetSurface, progress);
  });
}

// The same into memory (/dev/shm where there is one): the export's own work without the disk's.
void BM_SheetExportBmpInMemory(benchmark::State& state) {
  const std::filesystem::path shm = std::filesystem::exists("/dev/shm") ? "/dev/shm" : Scratch();
  Measure(state, [&](TScene& s, const TSheetProgressFn& progress) {
    ExportSheetBitmap(*s.Sheet, shm / "ulitsa-sheet-bench.bmp", TSheetBitmapKind::Bmp, true, MakePainterSheetSurface,
                      progress);
  });
  std::filesystem::remove(shm / "ulitsa-sheet-bench.bmp");
}

void BM_SheetExportPng(benchmark::State& state) {
  Measure(state, [](TScene& s, const TSheetProgressFn& progress) {
    ExportSheetBitmap(*s.Sheet, Scratch() / "a.png", TSheetBitmapKind::Png, true, MakePainterSheetSurface, progress);
  });
}

void BM_SheetExportPdf(benchmark::State& state) {
  Measure(state, [](TScene& s, const TSheetProgressFn& progress) {
    WriteSheetPdf(*s.Sheet, Scratch() / "a.pdf", true, progress);
  });
}

}  // namespace

BENCHMARK(BM_SheetTilesToMemory)->Arg(10000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SheetExportBmp)->Arg(10000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SheetExportBmpInMemory)->Arg(10000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SheetExportPng)->Arg(10000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SheetExportPdf)->Arg(10000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  RegisterAllKinds();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Scratch());
  return 0;
}
