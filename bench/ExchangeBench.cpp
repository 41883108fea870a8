// The exchange layer on real sizes: exporting the demo street of about 10^5 items to shapefiles and to
// GeoPackage against ogr2ogr's own work converting those shapefiles to GeoPackage (GDALVectorTranslate,
// the library behind the ogr2ogr program, in the same run); importing a CAD text file of 10^5 vertices
// against opening the street file of the same street (BM_OpenStreet); drawing a 20 000 x 20 000 pixel
// underlay zoomed out and zoomed in while panning, against decoding one tile, with the tiles decoded per
// frame as a counter (bounded by the view, not by the picture).
#include <benchmark/benchmark.h>
#include <gdal_utils.h>
#include <unistd.h>

#include <filesystem>

#include "BenchStreets.h"
#include "exchange/GisExport.h"
#include "exchange/SubLayerFile.h"
#include "exchange/TextImport.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;
using namespace ulitsa::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kPoints100k = 578000;  // about 10^5 items

fs::path Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ulitsa-exchange-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

BENCHMARK(BM_OpenStreet)->Arg(kPoints100k)->Unit(benchmark::kMillisecond);

void BM_ExportShapefiles(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state) ExportShapefiles(street, *MakeOgrExporter(TGisFormat::Shapefile, (Scratch() / "s_").string()));
  state.counters["items"] = street.ItemCount();
}
BENCHMARK(BM_ExportShapefiles)->Arg(kPoints100k)->Unit(benchmark::kMillisecond);

void BM_ExportGeoPackage(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    ExportAllKinds(street, *MakeOgrExporter(TGisFormat::GeoPackage, (Scratch() / "s.gpkg").string()),
                   TGisFormat::GeoPackage);
  state.counters["items"] = street.ItemCount();
}
BENCHMARK(BM_ExportGeoPackage)->Arg(kPoints100k)->Unit(benchmark::kMillisecond);

// The same two layers as the shapefiles, into one GeoPackage: the like-for-like comparison with ogr2ogr.
void BM_ExportRoadBortGeoPackage(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    ExportShapefiles(street, *MakeOgrExporter(TGisFormat::GeoPackage, (Scratch() / "rb.gpkg").string()));
}
BENCHMARK(BM_ExportRoadBortGeoPackage)->Arg(kPoints100k)->Unit(benchmark::kMillisecond);

// ogr2ogr -f GPKG out.gpkg s_Road.shp, then the curbs appended: what a user would run on our shapefiles.
void BM_Ogr2OgrShapefilesToGeoPackage(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  ExportShapefiles(street, *MakeOgrExporter(TGisFormat::Shapefile, (Scratch() / "s_").string()));
  for (auto _ : state) {
    const fs::path out = Scratch() / "o.gpkg";
    fs::remove(out);
    for (const char* layer : {"s_Road.shp", "s_Bort.shp"}) {
      const std::string in = (Scratch() / layer).string();
      GDALDatasetH src = GDALOpenEx(in.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
      char* args[] = {const_cast<char*>("-f"), const_cast<char*>("GPKG"),
                      const_cast<char*>(fs::exists(out) ? "-update" : "-overwrite"), nullptr};
      GDALVectorTranslateOptions* o = GDALVectorTranslateOptionsNew(args, nullptr);
      const std::string dst = out.string();
      GDALDatasetH r = GDALVectorTranslate(dst.c_str(), nullptr, 1, &src, o, nullptr);
      GDALVectorTranslateOptionsFree(o);
      if (r) GDALClose(r);
      GDALClose(src);
    }
  }
}
BENCHMARK(BM_Ogr2OgrShapefilesToGeoPackage)->Arg(kPoints100k)->Unit(benchmark::kMillisecond);

// Polylines of 20 vertices, 10^5 vertices in all, both decimal separators.
const std::string& CadText() {
  static const std::string text = [] {
    std::string t;
    for (int l = 0; l < 5000; ++l) {
      t += "LWPolyLine\r\n20\r\n";
      for (int i = 0; i < 20; ++i)
        t += std::to_string(452000 + l) + (i % 2 ? "," : ".") + std::to_string(i * 37 % 1000) + ";" +
             std::to_string(6164000 + i) + ".5;0;\r\n";
    }
    return t;
  }();
  return text;
}

void BM_ImportCadText(benchmark::State& state) {
  const std::string& text = CadText();
  for (auto _ : state) {
    TStreetStructure street;
    benchmark::DoNotOptimize(ImportPolylines(street, ParsePllText(text), TagOf(TKind::Bort)).size());
  }
  state.counters["vertices"] = 100000;
}
BENCHMARK(BM_ImportCadText)->Unit(benchmark::kMillisecond);

// A 20 000 x 20 000 pixel underlay (79 x 79 level-1 tiles), a metre a pixel.
TSubLayerItem& BigUnderlay(TStreetStructure& street) {
  static const std::string path = [] {
    RegisterExchange();
    const std::string p = (Scratch() / "big.PdrSub").string();
    WriteSubLayerFile(p, 79, 79, [](int l, int c, int r) {
      TFrameImage t(kSubLayerTile, kSubLayerTile);
      for (int y = 0; y < kSubLayerTile; ++y)
        for (int x = 0; x < kSubLayerTile; ++x) t.At(x, y) = MakeArgb((x + c * 7) & 255, (y + r * 5) & 255, l * 60);
      return t;
    });
    return p;
  }();
  const double side = 79 * 256.0;
  auto* it = dynamic_cast<TSubLayerItem*>(street.ItemList(TKind::SubLayer).AddNew());
  for (const TXYZ& p : {TXYZ{0, 0}, TXYZ{0, side}, TXYZ{side, side}, TXYZ{side, 0}})
    it->Points.InsertNewPoint(it->Points.Count(), p);
  it->SetImageFile(path);
  return *it;
}

void BM_DecodeTile(benchmark::State& state) {
  TStreetStructure street;
  TSubLayerItem& it = BigUnderlay(street);
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(it.Image()->LoadTile(0, k++ % 79, 3));
}
BENCHMARK(BM_DecodeTile)->Unit(benchmark::kMicrosecond);

// One frame a step; zoomed out (the whole picture in a 1600 x 1200 view) and zoomed in (a metre a pixel)
// panning by a third of the view each frame.
void BM_DrawUnderlay(benchmark::State& state) {
  const bool zoomedIn = state.range(0) != 0;
  TStreetStructure street;
  TSubLayerItem& it = BigUnderlay(street);
  TRecordingRenderer r(1600, 1200);
  r.KeepVertices = false;
  TSubLayerTextures& memory = TSubLayerTextures::Instance();
  memory.SetLimit(256);
  memory.Decoded = 0;
  const double metresPerPixel = zoomedIn ? 1 : 79 * 256.0 / 1100;
  int frame = 0;
  for (auto _ : state) {
    const double shift = zoomedIn ? (frame * 533) % 18000 : 0;
    const TXYZ centre{1000 + shift, 1000 + shift * 0.7, 0};
    r.IdentityAll();
    const double s = 2 / (r.Width() * metresPerPixel);
    r.View.Scale(false, s, s, s);
    r.View.Translate(false, -centre.X, -centre.Y, 0);
    r.View.Scale(true, 1, static_cast<double>(r.Width()) / r.Height(), 1);
    r.UpdateNearPlane();
    r.BeginDraw();
    it.DrawOverlay({&r, centre, r.PlanViewRadius()}, 1);
    r.EndDraw();
    ++frame;
  }
  state.counters["decoded/frame"] = static_cast<double>(memory.Decoded) / frame;
  state.counters["loaded"] = static_cast<double>(memory.Loaded());
  state.counters["tiles"] = static_cast<double>(it.Shells().size());
}
BENCHMARK(BM_DrawUnderlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
