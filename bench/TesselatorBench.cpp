// The polygon tesselator against the GLU tesselator (Mesa's libGLU, odd winding) on the same rings in the
// same run. Rings of 10^3, 10^4 and 10^5 vertices: smooth rings (few edges cut by the sweep line, like road
// polygons), the same with about n / 4 self-crossings, and spiky random stars (thousands of edges cut by the
// sweep line). GLU is given the rings at the origin, where it works best; ours also runs on the smooth ring
// at survey coordinates.
//
// Small rings of 10, 30, 100 and 500 vertices, what a street is made of: building outlines, roadway
// sections and lawns with a hole, ours at survey coordinates against GLU at the origin; ours also with its
// short sweep for simple inputs turned off.
#include <benchmark/benchmark.h>

#include "../tests/geom/GluOracle.h"
#include "../tests/geom/TessShapes.h"
#include "geom/Tesselator.h"

using namespace ulitsa;
using namespace ulitsa::test;

namespace {

enum TShape { Smooth, Crossing, Spiky };

TXYZArray MakeRing(TShape shape, int n, const TXYZ& origin = {}) {
  switch (shape) {
    case Smooth: return WobblyRing(n, 7, false, 100, origin);
    case Crossing: return WobblyRing(n, 7, true, 100, origin);
    default: return Shifted(RandomStar(n, 7, 100), origin);
  }
}

void RunOurs(benchmark::State& state, const std::vector<TXYZArray>& rings, bool simpleSweep = true) {
  size_t triangles = 0;
  for (auto _ : state) {
    TDxTesselator3 t;
    t.AllowSimpleSweep(simpleSweep);
    for (const TXYZArray& r : rings) t.AddContour(r);
    if (!t.Proceed()) state.SkipWithError("Proceed failed");
    triangles = t.TriangleIndices().size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RunGlu(benchmark::State& state, const std::vector<TXYZArray>& rings) {
  size_t triangles = 0;
  for (auto _ : state) {
    const TGluResult r = GluTesselate(rings, TGluRule::Odd);
    if (r.Error) state.SkipWithError("GLU failed");
    triangles = r.Triangles.size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Ours(benchmark::State& state, TShape shape, const TXYZ& origin) {
  RunOurs(state, {MakeRing(shape, static_cast<int>(state.range(0)), origin)});
}
void Glu(benchmark::State& state, TShape shape) { RunGlu(state, {MakeRing(shape, static_cast<int>(state.range(0)))}); }

enum TSmallShape { Building, Roadway, Lawn };

std::vector<TXYZArray> SmallRings(TSmallShape shape, int n, const TXYZ& origin = {}) {
  switch (shape) {
    case Building: return {BuildingOutline(n, 3, origin)};
    case Roadway: return {RoadwaySection(n, 3, origin)};
    default: return LawnWithHole(n, 3, origin);
  }
}

void OursSmall(benchmark::State& state, TSmallShape shape, bool simpleSweep = true) {
  RunOurs(state, SmallRings(shape, static_cast<int>(state.range(0)), kCity), simpleSweep);
}
void GluSmall(benchmark::State& state, TSmallShape shape) {
  RunGlu(state, SmallRings(shape, static_cast<int>(state.range(0))));
}

void BM_Ours_Building(benchmark::State& s) { OursSmall(s, Building); }
void BM_Glu_Building(benchmark::State& s) { GluSmall(s, Building); }
void BM_Ours_Roadway(benchmark::State& s) { OursSmall(s, Roadway); }
void BM_Glu_Roadway(benchmark::State& s) { GluSmall(s, Roadway); }
void BM_Ours_Lawn(benchmark::State& s) { OursSmall(s, Lawn); }
void BM_Glu_Lawn(benchmark::State& s) { GluSmall(s, Lawn); }
// Ours with the short sweep for simple inputs turned off: what it saves.
void BM_OursFull_Building(benchmark::State& s) { OursSmall(s, Building, false); }
void BM_OursFull_Roadway(benchmark::State& s) { OursSmall(s, Roadway, false); }
void BM_OursFull_Lawn(benchmark::State& s) { OursSmall(s, Lawn, false); }

void BM_Ours_Smooth(benchmark::State& s) { Ours(s, Smooth, {}); }
void BM_Glu_Smooth(benchmark::State& s) { Glu(s, Smooth); }
void BM_Ours_Crossing(benchmark::State& s) { Ours(s, Crossing, {}); }
void BM_Glu_Crossing(benchmark::State& s) { Glu(s, Crossing); }
void BM_Ours_Spiky(benchmark::State& s) { Ours(s, Spiky, {}); }
void BM_Glu_Spiky(benchmark::State& s) { Glu(s, Spiky); }
void BM_Ours_SmoothAtSurveyCoordinates(benchmark::State& s) { Ours(s, Smooth, kCity); }

}  // namespace

#define ULITSA_SMALL_RINGS(b) BENCHMARK(b)->Arg(10)->Arg(30)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)
ULITSA_SMALL_RINGS(BM_Ours_Building);
ULITSA_SMALL_RINGS(BM_Glu_Building);
ULITSA_SMALL_RINGS(BM_Ours_Roadway);
ULITSA_SMALL_RINGS(BM_Glu_Roadway);
ULITSA_SMALL_RINGS(BM_Ours_Lawn);
ULITSA_SMALL_RINGS(BM_Glu_Lawn);
ULITSA_SMALL_RINGS(BM_OursFull_Building);
ULITSA_SMALL_RINGS(BM_OursFull_Roadway);
ULITSA_SMALL_RINGS(BM_OursFull_Lawn);
BENCHMARK(BM_Ours_Smooth)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_Smooth)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_SmoothAtSurveyCoordinates)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Crossing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_Crossing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Spiky)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_Spiky)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// GLU needs minutes for these two: one pass each.
BENCHMARK(BM_Glu_Crossing)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_Spiky)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
