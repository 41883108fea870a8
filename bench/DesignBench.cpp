// The measuring bar and the design lines.
//   Import: a bar file of 10^4 profiles made into design lines of a new street, against reading the same
//   file's bytes into profiles (BM_ReadBarFile, the baseline in the same run).
//   Drawing: 10^4 design lines of 10 segments at survey coordinates, styled (a textured line style) or
//   plain (their own one-pixel line), drawn zoomed in (a few dozen lines in view) and zoomed out (all),
//   against marking lines of the same geometry (BM_DrawMarkingLines, the baseline).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "items/DesignItems.h"
#include "items/MarkingItems.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "profile/BarFile.h"
#include "profile/Profile.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;

namespace {

constexpr int kProfiles = 10000;
constexpr int kLines = 10000;
constexpr double kEast = 6.5e6, kNorth = 5.5e5, kHalfSide = 2000;
constexpr double kZoomedIn = 60, kZoomedOut = 3000;

const std::vector<uint8_t>& BarFile() {
  static const std::vector<uint8_t> bytes = MakeBarFile(BarSession(kProfiles));
  return bytes;
}

void BM_ReadBarFile(benchmark::State& state) {
  const auto& bytes = BarFile();
  for (auto _ : state) {
    TProfileList list;
    TReadStream s(bytes.data(), bytes.size(), "bench.profile");
    list.ReadProfiles(s);
    benchmark::DoNotOptimize(list.Count());
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadBarFile)->Unit(benchmark::kMillisecond);

void BM_ImportBarFile(benchmark::State& state) {
  const auto& bytes = BarFile();
  size_t points = 0;
  for (auto _ : state) {
    TStreetStructure street;
    const TProfileImport made = ImportProfiles(street, bytes, "bench.profile");
    points = street.PointStore.Count();
    benchmark::DoNotOptimize(made.Lines.data());
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ImportBarFile)->Unit(benchmark::kMillisecond);

enum TLineSet { kMarking, kStyled, kPlain };

TLnParamArray BenchTable() {
  TLnParam p;
  p.SetName("1.1");
  p.SetPeriod(3);
  p.SetDisp1(0.1f);
  p.SetDisp2(-0.1f);
  return {p};
}

// A street of kLines wandering lines of the set's kind, made and drawn once.
TStreetStructure& Street(TLineSet set) {
  static std::unique_ptr<TDxBatchFactory> factory = std::make_unique<TDxBatchFactory>();
  static std::unique_ptr<TStreetStructure> streets[3];
  auto& s = streets[set];
  if (s) return *s;
  s = std::make_unique<TStreetStructure>(factory.get(), BenchTable);
  s->LineDefs.Styles.push_back({"Изгородь", 2, 0.8f, 0, MakeBitmapImage(16, 16, [](int x, int y, const void*) {
                                  return (x + y) % 2 ? 0x206020u : 0x309030u;
                                })});
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> pos(-kHalfSide, kHalfSide), turn(-0.3, 0.3), unit(0, 6.283);
  const int tag = set == kMarking ? TLineRazmetItem::kTag : TDesignLineItem::kTag;
  for (int i = 0; i < kLines; ++i) {
    TAbstractItem* it = s->ItemList(tag).AddNew();
    TXYZ a{kEast + pos(gen), kNorth + pos(gen), 0};
    double heading = unit(gen);
    for (int k = 0; k <= 10; ++k) {
      it->Points.InsertNewPoint(k, a);
      heading += turn(gen);
      a = {a.X + 2 * std::cos(heading), a.Y + 2 * std::sin(heading), 0};
    }
    if (set == kMarking) static_cast<TLineRazmetItem*>(it)->SetGostName("1.1");
    if (set == kStyled) static_cast<TDesignLineItem*>(it)->ExtStyle = "Изгородь";
    if (set == kPlain) static_cast<TDesignLineItem*>(it)->Color = MakeColor(0, 0, 200, 255);
  }
  s->Draw({}, TTagSet::All(), DrawClassOrdinary);
  return *s;
}

TRecordingRenderer& Renderer() {
  static TRecordingRenderer r(1920, 1080);
  r.KeepVertices = false;
  return r;
}

void DrawLines(benchmark::State& state, TLineSet set) {
  TStreetStructure& s = Street(set);
  const double radius = state.range(0) ? kZoomedOut : kZoomedIn;
  TRecordingRenderer& r = Renderer();
  const TDxDrawParams params{&r, {kEast, kNorth, 0}, radius};
  for (auto _ : state) {
    r.BeginDraw();
    s.Draw(params, TTagSet::All(), DrawClassOrdinary);
    r.EndDraw();
  }
  state.counters["draws"] = static_cast<double>(r.Draws.size());
}

void BM_DrawMarkingLines(benchmark::State& state) { DrawLines(state, kMarking); }
void BM_DrawStyledDesignLines(benchmark::State& state) { DrawLines(state, kStyled); }
void BM_DrawPlainDesignLines(benchmark::State& state) { DrawLines(state, kPlain); }
BENCHMARK(BM_DrawMarkingLines)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStyledDesignLines)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPlainDesignLines)->ArgName("zoomed_out")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
