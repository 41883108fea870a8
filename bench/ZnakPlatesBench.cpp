// Drawing sign plates: a demo street with 10^4 plates of 100 distinct pictures on 2500 supports along it,
// whole street in view and zoomed in on one support, through the recording backend; the baseline draws the
// same street without those signs in the same run. Plates are drawn per frame for the supports near the
// view, so zoomed in their cost should be near the baseline's whatever the street's length.
#include <benchmark/benchmark.h>

#include "BenchStreets.h"
#include "items/ZnakItem.h"
#include "model/ItemList.h"
#include "render/Metafile.h"
#include "render/PictureTextures.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;

namespace {

constexpr int kPoints = 20000;
constexpr int kSupports = 2500, kPlatesEach = 4, kPictures = 100;

// Textures of one flat colour: what the bench measures is the drawing, not the rasterising (which the
// cache does once per picture).
class TFlatRasterizer : public IPictureRasterizer {
 public:
  TRgbaImage RasterizeSvg(const std::string&, int w, int h) override { return TRgbaImage(w, h, 200, 0, 0, 255); }
};

struct TSignedStreet {
  TStreetStructure Plain, Signed;
  TXYZ Center, First;
  double Radius = 0;
  TSignedStreet() {
    static TFlatRasterizer raster;
    SetPictureRasterizer(&raster);
    auto lib = std::make_unique<TNamedMetafileLib>();
    for (int i = 0; i < kPictures; ++i) {
      TEmfWriter w(300, 300);
      w.SetFill(EmfColor(static_cast<uint8_t>(i), 0, 0));
      w.Ellipse(0, 0, 300, 300);
      lib->Add("G2004_9-" + std::to_string(i) + ".emf", w.Finish());
    }
    SetSignLibrary(std::move(lib));
    MakeDemoStreet(Plain, kPoints);
    MakeDemoStreet(Signed, kPoints);
    const auto b = Signed.PointStore.GetBounds();
    const TXYZ a{b.MinX, b.MinY, 0}, c{b.MaxX, b.MaxY, 0};
    Center = (a + c) * 0.5;
    Radius = Distance(a, c);
    for (int k = 0; k < kSupports; ++k) {
      const TXYZ p = a + (c - a) * ((k + 0.5) / kSupports);
      auto* z = static_cast<TZnakItem*>(Signed.ItemList(TZnakItem::kTag).AddNew());
      z->Points.InsertNewPoint(0, p);
      z->Points.InsertNewPoint(1, p + TXYZ{0, 1, 0});
      z->Points.InsertNewPoint(2, p + TXYZ{0, 3, 0});
      for (int i = 0; i < kPlatesEach; ++i) {
        TEmfSubItem& plate = z->AddPlate();
        plate.SetLibName("G2004_9-" + std::to_string((k * kPlatesEach + i) % kPictures) + ".emf", &SignLibrary());
        plate.Origin = {0, -2.1 * i, 0};
      }
      if (k == kSupports / 2) First = p;
    }
  }
};

TSignedStreet& Streets() {
  static TSignedStreet s;
  return s;
}

void Draw(benchmark::State& state, TStreetStructure& street, bool zoomed) {
  TSignedStreet& s = Streets();
  TRecordingRenderer r(1920, 1080);
  r.KeepVertices = false;
  const TDxDrawParams params{&r, zoomed ? s.First : s.Center, zoomed ? 40.0 : s.Radius};
  // The first frame builds the primitives and the textures.
  r.BeginDraw();
  street.Draw(params, TTagSet::All(), DrawClassOrdinary);
  r.EndDraw();
  for (auto _ : state) {
    r.BeginDraw();
    street.Draw(params, TTagSet::All(), DrawClassOrdinary);
    r.EndDraw();
  }
  state.counters["draws"] = static_cast<double>(r.Draws.size());
  state.counters["textures"] = static_cast<double>(r.PictureTextures().Count());
}

void BM_StreetWithoutSignsBaseline(benchmark::State& state) { Draw(state, Streets().Plain, state.range(0) != 0); }
BENCHMARK(BM_StreetWithoutSignsBaseline)->Arg(0)->Arg(1)->ArgName("zoomed")->Unit(benchmark::kMicrosecond);

void BM_StreetWith10kPlates(benchmark::State& state) { Draw(state, Streets().Signed, state.range(0) != 0); }
BENCHMARK(BM_StreetWith10kPlates)->Arg(0)->Arg(1)->ArgName("zoomed")->Unit(benchmark::kMicrosecond);

}  // namespace
