// Primitive batches: what a batch hands to the renderer after culling, filtering and compaction, the item
// protocol, and the geometry of the adders (ribbons, marking bevels, planar texturing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Error.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"
#include "render/Texture.h"

using namespace ulitsa;

namespace {

constexpr double kEast = 6.5e6, kNorth = 5.5e5;  // survey coordinates

// Stand-ins for item pointers: batches only compare them.
TAbstractItem* Owner(int k) {
  static char owners[64];
  return reinterpret_cast<TAbstractItem*>(&owners[k]);
}

void ExpectNear(const TXYZ& a, const TXYZ& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.X, b.X, tol) << what;
  EXPECT_NEAR(a.Y, b.Y, tol) << what;
  EXPECT_NEAR(a.Z, b.Z, tol) << what;
}

// A primitive as the test knows it: its street points, drawing classes and state.
struct TKnownPrim {
  std::vector<TXYZ> P;
  uint32_t Mask = 0;
  bool Deleted = false;
  TPrimList List;  // the record the batch gave back for it

  TXYZ Centre() const {
    TXYZ c;
    for (const TXYZ& p : P) {
      c.X += p.X / P.size();
      c.Y += p.Y / P.size();
    }
    return c;
  }
  double Radius() const {
    const TXYZ c = Centre();
    double r = 0;
    for (const TXYZ& p : P) r = std::max(r, std::fabs(p.X - c.X) + std::fabs(p.Y - c.Y));
    return r;
  }
};

// One frame of one batch through the recording renderer; the primitives drawn, identified by the U of
// their first vertex, in the order drawn. Checks every call on the way.
struct TFrame {
  std::vector<int> Ids;
  std::vector<TRecordedDraw> Draws;
};

TFrame DrawFrame(TDxPrimCollection& batch, TRecordingRenderer& r, const TXYZ& centre, double radius) {
  r.BeginDraw();
  batch.Draw(TDxDrawParams{&r, centre, radius});
  r.EndDraw();
  TFrame f;
  f.Draws = r.Draws;
  const size_t n = static_cast<size_t>(batch.VertsPerPrim());
  for (const TRecordedDraw& d : r.Draws) {
    EXPECT_EQ(d.Kind, batch.PrimKind());
    EXPECT_LE(d.VertexCount, TDxPrimCollection::ChunkVertices);
    EXPECT_EQ(d.VertexCount % n, 0u);
    for (size_t i = 0; i < d.VertexCount; i += n) f.Ids.push_back(static_cast<int>(d.Vertices[i].U));
  }
  EXPECT_EQ(r.VertexOrigin().X, 0) << "the vertex origin is restored";
  return f;
}

// Adds a primitive whose vertices carry its index in U.
void AddKnown(TDxPrimCollection& batch, std::vector<TKnownPrim>& known, std::vector<TXYZ> pts, uint32_t mask) {
  const int id = static_cast<int>(known.size());
  std::vector<TPrimVertex> v;
  for (const TXYZ& p : pts) v.push_back({p, static_cast<double>(id), 0});
  batch.SetMask(mask);
  batch.ForgetRecent();
  batch.AddTexturedPrimitive(Owner(id % 8), v.data());
  TKnownPrim k{std::move(pts), mask, false, {}};
  batch.TakeRecent(k.List);
  ASSERT_EQ(k.List.size(), 1u);
  known.push_back(std::move(k));
}

std::vector<TXYZ> RandomPrim(std::mt19937& gen, int verts, double spread, double maxSize = 30) {
  std::uniform_real_distribution<double> pos(-spread, spread), size(0.05, maxSize);
  const TXYZ c{kEast + pos(gen), kNorth + pos(gen), 0};
  const double s = size(gen);
  std::uniform_real_distribution<double> off(-s, s);
  std::vector<TXYZ> p;
  for (int i = 0; i < verts; ++i) p.push_back({c.X + off(gen), c.Y + off(gen), 0});
  return p;
}

// The brute-force cull: the batch's rule applied to every primitive the test knows, against a cull state
// the test keeps itself. Distances within 1 mm of the limit may go either way and are left out.
class TCullOracle {
 public:
  void Frame(const TXYZ& centre, double radius) {
    if (std::fabs(radius - Radius) + Distance(centre, Centre) >= 20) {
      Centre = centre;
      Radius = radius;
    }
  }
  // 1 drawn, 0 not, -1 either.
  int Expect(const TKnownPrim& k, uint32_t mask) const {
    if (k.Deleted || (k.Mask != 0 && (k.Mask & mask) == 0)) return 0;
    const double lhs = Distance(Centre, k.Centre()) - k.Radius() - 20;
    if (std::fabs(lhs - Radius) < 1e-3) return -1;
    return lhs < Radius ? 1 : 0;
  }
  TXYZ Centre;
  double Radius = 0;
};

void ExpectFrameMatches(const TFrame& f, const std::vector<TKnownPrim>& known, const TCullOracle& oracle, uint32_t mask,
                        const TXYZ& centre, double radius, const std::string& what) {
  EXPECT_TRUE(std::is_sorted(f.Ids.begin(), f.Ids.end())) << what << ": drawn in the order added";
  const std::set<int> drawn(f.Ids.begin(), f.Ids.end());
  EXPECT_EQ(drawn.size(), f.Ids.size()) << what << ": drawn once each";
  int wrong = 0;
  for (size_t id = 0; id < known.size(); ++id) {
    const int e = oracle.Expect(known[id], mask);
    const bool d = drawn.count(static_cast<int>(id)) > 0;
    if (e >= 0 && d != (e == 1) && ++wrong <= 5)
      ADD_FAILURE() << what << ": primitive " << id << (d ? " drawn" : " missing");
    // Whatever the cull state, nothing that reaches into the current view is missing.
    const TKnownPrim& k = known[id];
    if (!k.Deleted && (k.Mask == 0 || (k.Mask & mask)) && Distance(centre, k.Centre()) - k.Radius() < radius) {
      EXPECT_TRUE(d) << what << ": primitive " << id << " inside the view is missing";
    }
  }
}

}  // namespace

// ---- culling, masks and compaction against brute force ----

TEST(PrimCollection, RandomViewWalksDrawTheBruteForceCull) {
  for (int verts : {2, 3})
    for (unsigned seed : {1u, 2u, 3u}) {
      const std::string what = std::to_string(verts) + " vertices, seed " + std::to_string(seed);
      std::mt19937 gen(seed);
      std::unique_ptr<TDxPrimCollection> batch;
      if (verts == 2)
        batch = std::make_unique<TDxLineCollection>();
      else
        batch = std::make_unique<TDxTriangleCollection>();
      std::vector<TKnownPrim> known;
      const uint32_t masks[] = {0, 1, 2, 3};
      for (int i = 0; i < 3000; ++i) AddKnown(*batch, known, RandomPrim(gen, verts, 3000), masks[gen() % 4]);
      // A few long ones (a tesselated roadway, an axis line) reach far from their centres.
      for (int i = 0; i < 10; ++i) AddKnown(*batch, known, RandomPrim(gen, verts, 3000, 1500), masks[gen() % 4]);

      TRecordingRenderer r(64, 64);
      TCullOracle oracle;
      TXYZ centre{kEast, kNorth, 0};
      double radius = 100;
      std::uniform_real_distribution<double> unit(0, 1);
      for (int step = 0; step < 150; ++step) {
        // Small moves below the re-cull threshold, moves across it, jumps; radii from 5 m to the whole batch.
        const double kind = unit(gen);
        const double move = kind < 0.4 ? 6 * unit(gen) : kind < 0.8 ? 60 * unit(gen) : 3000 * unit(gen);
        const double a = 2 * 3.14159265358979 * unit(gen);
        centre = {centre.X + move * std::cos(a), centre.Y + move * std::sin(a), 0};
        if (unit(gen) < 0.3) radius = std::clamp(radius + 30 * (unit(gen) - 0.5), 5.0, 6000.0);
        if (unit(gen) < 0.1) radius = 5 + 6000 * unit(gen) * unit(gen);
        const uint32_t mask = 1 + gen() % 3;
        // Between frames items come and go.
        if (unit(gen) < 0.3)
          for (int i = 0; i < 20; ++i) AddKnown(*batch, known, RandomPrim(gen, verts, 3000), masks[gen() % 4]);
        if (unit(gen) < 0.3)
          for (int i = 0; i < 150; ++i) {
            TKnownPrim& k = known[gen() % known.size()];
            if (k.Deleted) continue;
            batch->MarkDeleted(k.List);
            k.Deleted = true;
          }
        batch->SetMask(mask);
        oracle.Frame(centre, radius);
        const TFrame f = DrawFrame(*batch, r, centre, radius);
        ExpectFrameMatches(f, known, oracle, mask, centre, radius, what + ", step " + std::to_string(step));
        ASSERT_FALSE(HasFailure()) << what << ", step " << step;
      }
      // The vertices drawn are the primitives' own, to the millimetre, at survey coordinates.
      oracle.Frame({kEast, kNorth, 0}, 1e5);
      const TFrame f = DrawFrame(*batch, r, {kEast, kNorth, 0}, 1e5);
      size_t checked = 0;
      for (const TRecordedDraw& d : f.Draws)
        for (size_t i = 0; i < d.VertexCount; ++i) {
          const TKnownPrim& k = known[static_cast<size_t>(d.Vertices[i].U)];
          ExpectNear(d.WorldPoint(i), k.P[i % static_cast<size_t>(verts)], 1e-3, what);
          ++checked;
        }
      EXPECT_GT(checked, 1000u) << what;
    }
}

TEST(PrimCollection, CompactionKeepsTheDrawnSet) {
  std::mt19937 gen(7);
  TDxTriangleCollection batch;
  std::vector<TKnownPrim> known;
  for (int i = 0; i < 5000; ++i) AddKnown(batch, known, RandomPrim(gen, 3, 2000), i % 5 == 0 ? 2 : 1);
  TRecordingRenderer r(64, 64);
  const TXYZ centre{kEast + 100, kNorth - 300, 0};
  batch.SetMask(1);
  const TFrame before = DrawFrame(batch, r, centre, 800);
  ASSERT_GT(before.Ids.size(), 200u);

  // A few deletions stay below a tenth of the batch: not compacted yet, but no longer drawn.
  std::set<int> gone;
  for (int id = 0; id < 5000 && gone.size() < 300; id += 7) {
    batch.MarkDeleted(known[static_cast<size_t>(id)].List);
    gone.insert(id);
  }
  std::vector<int> expected;
  for (int id : before.Ids)
    if (!gone.count(id)) expected.push_back(id);
  TFrame f = DrawFrame(batch, r, centre, 800);
  EXPECT_EQ(f.Ids, expected);
  EXPECT_EQ(batch.RecordCount(), 5000u);
  EXPECT_EQ(batch.DeletedCount(), 300u);

  // Past a tenth the deleted records are freed; the same view draws the same set, now and after a re-cull.
  for (int id = 1; id < 5000 && gone.size() < 2500; id += 2)
    if (!gone.count(id)) {
      batch.MarkDeleted(known[static_cast<size_t>(id)].List);
      gone.insert(id);
    }
  expected.clear();
  for (int id : before.Ids)
    if (!gone.count(id)) expected.push_back(id);
  f = DrawFrame(batch, r, centre, 800);
  EXPECT_EQ(f.Ids, expected);
  EXPECT_EQ(batch.RecordCount(), 2500u);
  EXPECT_EQ(batch.DeletedCount(), 0u);
  DrawFrame(batch, r, {kEast + 5000, kNorth, 0}, 10);  // somewhere else: re-culls
  f = DrawFrame(batch, r, centre, 800);
  EXPECT_EQ(f.Ids, expected);
}

TEST(PrimCollection, MasksFilterByDrawingClassAndAnEmptyMaskIsAlwaysDrawn) {
  // Records stamped {}, {ordinary}, {technical}, {both}; drawn under each drawer's set.
  TDxLineCollection batch;
  std::vector<TKnownPrim> known;
  for (uint32_t m : {0u, 1u, 2u, 3u}) AddKnown(batch, known, {{0, 0, 0}, {1, 0, 0}}, m);
  struct Case {
    uint32_t Set;
    std::vector<int> Drawn;
  } cases[] = {{1, {0, 1, 3}}, {3, {0, 1, 2, 3}}, {2, {0, 2, 3}}, {0, {0}}, {4, {0}}};
  TRecordingRenderer r(64, 64);
  for (const Case& c : cases) {
    batch.SetMask(c.Set);
    EXPECT_EQ(DrawFrame(batch, r, {0, 0, 0}, 50).Ids, c.Drawn) << "set " << c.Set;
  }
  // A primitive keeps the mask the batch had when it was added.
  AddKnown(batch, known, {{0, 0, 0}, {1, 0, 0}}, DrawClassTechnical);
  batch.SetMask(DrawClassOrdinary);
  EXPECT_EQ(DrawFrame(batch, r, {0, 0, 0}, 50).Ids, (std::vector<int>{0, 1, 3}));
}

// ---- the item protocol ----

TEST(PrimCollection, ItemsRebuildingTwiceLeaveOnlyTheirNewPrimitives) {
  TDxLineCollection lines;
  TDxTriangleCollection tris;
  std::vector<TDxPrimCollection*> batches{&lines, &tris};
  // One item's record lists, one per batch, rebuilt the way items rebuild.
  struct TItem {
    TAbstractItem* Self;
    TPrimList Lists[2];
  };
  auto rebuild = [&](TItem& item, double x, int generation) {
    for (int b = 0; b < 2; ++b) batches[b]->MarkDeleted(item.Lists[b]);
    for (TDxPrimCollection* b : batches) b->ForgetRecent();
    const TPrimVertex seg[2] = {{{x, 0, 0}, double(generation)}, {{x + 1, 0, 0}, double(generation)}};
    const TPrimVertex tri[3] = {
        {{x, 0, 0}, double(generation)}, {{x + 1, 0, 0}, double(generation)}, {{x, 1, 0}, double(generation)}};
    lines.AddTexturedPrimitive(item.Self, seg);
    lines.AddTexturedPrimitive(item.Self, seg);
    tris.AddTexturedPrimitive(item.Self, tri);
    for (int b = 0; b < 2; ++b) batches[b]->TakeRecent(item.Lists[b]);
  };
  TItem a{Owner(1), {}}, b{Owner(2), {}};
  rebuild(a, 0, 1);
  rebuild(b, 5, 2);
  rebuild(a, 0, 3);  // a moved: its first primitives are gone
  rebuild(a, 0, 4);  // and again
  EXPECT_EQ(a.Lists[0].size(), 2u);
  EXPECT_EQ(a.Lists[1].size(), 1u);

  TRecordingRenderer r(64, 64);
  for (TDxPrimCollection* batch : batches) {
    std::multiset<int> gens;
    for (int id : DrawFrame(*batch, r, {0, 0, 0}, 100).Ids) gens.insert(id);
    const size_t per = batch == &lines ? 2 : 1;
    EXPECT_EQ(gens.count(4), per);
    EXPECT_EQ(gens.count(2), per);
    EXPECT_EQ(gens.size(), 2 * per);
  }
  // Drawing compacted what the rebuilds left.
  EXPECT_EQ(lines.RecordCount(), 4u);
  EXPECT_EQ(lines.DeletedCount(), 0u);

  // Marking a list deleted twice counts its records once: the list is the batch's after the first time.
  TPrimList copy = b.Lists[0];
  lines.MarkDeleted(b.Lists[0]);
  EXPECT_TRUE(b.Lists[0].empty());
  lines.MarkDeleted(copy);
  EXPECT_EQ(lines.DeletedCount(), 2u);

  // RemoveItem frees at once, including what is still recent.
  lines.ForgetRecent();
  rebuild(a, 0, 5);
  tris.RemoveItem(a.Self);
  EXPECT_EQ(tris.RecordCount(), 1u);  // b's triangle
  TPrimList recent;
  tris.TakeRecent(recent);
  EXPECT_TRUE(recent.empty());
  EXPECT_EQ(DrawFrame(tris, r, {0, 0, 0}, 100).Ids, std::vector<int>{2});

  // ClearAll empties everything.
  lines.ClearAll();
  EXPECT_EQ(lines.RecordCount(), 0u);
  EXPECT_TRUE(DrawFrame(lines, r, {0, 0, 0}, 100).Draws.empty());
}

// ---- drawing calls ----

TEST(PrimCollection, DrawsInChunksOf3000VerticesWithItsTexture) {
  struct Case {
    bool Lines;
    int Prims;
    std::vector<size_t> Calls;  // primitives per call
  } cases[] = {{false, 1001, {1000, 1}},
               {false, 1000, {1000}},
               {true, 1500, {1500}},
               {true, 3001, {1500, 1500, 1}},
               {false, 1, {1}}};
  TTextureSurface shared;
  for (const Case& c : cases) {
    std::unique_ptr<TDxPrimCollection> batch;
    if (c.Lines)
      batch = std::make_unique<TDxLineCollection>();
    else
      batch = std::make_unique<TDxTriangleCollection>();
    batch->UseTexture(&shared);
    const TXYZ p[3] = {{kEast, kNorth, 0}, {kEast + 1, kNorth, 0}, {kEast, kNorth + 1, 0}};
    for (int i = 0; i < c.Prims; ++i) batch->AddPrimitive(nullptr, p);
    TRecordingRenderer r(64, 64);
    const TFrame f = DrawFrame(*batch, r, {kEast, kNorth, 0}, 10);
    std::vector<size_t> calls;
    for (const TRecordedDraw& d : f.Draws) {
      calls.push_back(d.PrimitiveCount());
      EXPECT_EQ(d.State.Texture, &shared);
      EXPECT_EQ(d.State.Origin.X, kEast) << "drawn relative to the batch origin";
    }
    EXPECT_EQ(calls, c.Calls) << c.Prims << (c.Lines ? " lines" : " triangles");
    EXPECT_EQ(r.Texture(), nullptr) << "the texture is unbound after drawing";
  }
}

TEST(PrimCollection, TexturesOwnedSharedAndLoaded) {
  TDxTriangleCollection batch;
  const TXYZ p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  batch.AddPrimitive(nullptr, p);
  TRecordingRenderer r(8, 8);
  {
    TTextureSurface shared;
    batch.UseTexture(&shared);
    EXPECT_FALSE(batch.OwnsTexture());
    EXPECT_EQ(DrawFrame(batch, r, {0, 0, 0}, 10).Draws.at(0).State.Texture, &shared);
  }
  // The shared texture went away: the batch draws untextured rather than with a dangling texture.
  EXPECT_EQ(batch.Texture(), nullptr);
  EXPECT_EQ(DrawFrame(batch, r, {0, 0, 0}, 10).Draws.at(0).State.Texture, nullptr);

  // A 24-bit bitmap of one red pixel.
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa_prim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto bmp = dir / "red.bmp";
  {
    std::ofstream f(bmp, std::ios::binary);
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    f.write("BM", 2);
    u32(58), u32(0), u32(54);
    u32(40), u32(1), u32(1), u16(1), u16(24), u32(0), u32(4), u32(2835), u32(2835), u32(0), u32(0);
    const char pixel[4] = {0, 0, '\xff', 0};  // B, G, R, padding
    f.write(pixel, 4);
  }
  batch.LoadTexture(bmp);
  ASSERT_TRUE(batch.OwnsTexture());
  ASSERT_EQ(batch.Texture()->Image().Width, 1);
  EXPECT_EQ(batch.Texture()->Image().Argb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(DrawFrame(batch, r, {0, 0, 0}, 10).Draws.at(0).State.Texture, batch.Texture());
  // A file that is not there is reported by name; the batch keeps an empty texture of its own.
  try {
    batch.LoadTexture(dir / "missing.bmp");
    ADD_FAILURE() << "no error";
  } catch (const EUlitsaError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.bmp"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(batch.OwnsTexture());
  EXPECT_TRUE(batch.Texture()->Image().Empty());
  std::filesystem::remove_all(dir);
}

TEST(PrimCollection, LocalMatrixColourAndCounters) {
  TDxBatchFactory factory;
  auto made = factory.CreateLineBatch();
  auto& batch = dynamic_cast<TDxLineCollection&>(*made);
  batch.LocalMatrix.Translate(false, 1000, 0, 0);
  batch.SetColor(MakeColor(1, 2, 3, 4));
  const TXYZ seg[2] = {{0, 0, 0}, {2, 0, 0}};
  batch.AddPrimitive(nullptr, seg);
  batch.LocalMatrix.LoadIdentity();
  batch.SetColor(MakeColor(5, 6, 7, 8));
  batch.AddPrimitive(nullptr, seg);
  const TXYZ bad[2] = {{0, 0, 0}, {std::nan(""), 0, 0}};
  batch.AddPrimitive(nullptr, bad);  // degenerate geometry is never stored
  EXPECT_EQ(batch.RecordCount(), 2u);

  TRecordingRenderer r(8, 8);
  TFrame f = DrawFrame(batch, r, {1001, 0, 0}, 5);  // the moved line is culled at its new place
  ASSERT_EQ(f.Draws.size(), 1u);
  ASSERT_EQ(f.Draws[0].VertexCount, 2u);
  ExpectNear(f.Draws[0].WorldPoint(0), {1000, 0, 0}, 0, "start");
  ExpectNear(f.Draws[0].WorldPoint(1), {1002, 0, 0}, 0, "end");
  EXPECT_EQ(f.Draws[0].Vertices[0].Color, MakeColor(1, 2, 3, 4));
  EXPECT_EQ(factory.Counters->TotalPoints, 4u);
  EXPECT_EQ(factory.Counters->DrawnPoints, 2u);

  f = DrawFrame(batch, r, {1, 0, 0}, 5);
  ASSERT_EQ(f.Draws.size(), 1u);
  EXPECT_EQ(f.Draws[0].Vertices[0].Color, MakeColor(5, 6, 7, 8));
  EXPECT_EQ(factory.Counters->TotalPoints, 8u);
  EXPECT_EQ(factory.Counters->DrawnPoints, 4u);
  batch.Draw(TDxDrawParams{nullptr, {1, 0, 0}, 5});  // without a renderer nothing is drawn, nothing breaks

  batch.LocalMatrix.Translate(false, 5, 5, 0);
  batch.ClearAll();
  EXPECT_TRUE(batch.LocalMatrix.IsIdentity());

  // The recording stand-in keeps positions as the renderer's batches would draw them.
  TRecordingBatch recording(2);
  recording.LocalMatrix.Translate(false, 1000, 0, 0);
  recording.AddPrimitive(nullptr, seg);
  const auto kept = recording.LivePrimitives();
  ASSERT_EQ(kept.size(), 1u);
  ExpectNear(kept[0]->Verts[1].P, {1002, 0, 0}, 0, "recorded end");
}

// ---- adders ----

namespace {

std::vector<std::vector<TPrimVertex>> Prims(const TRecordingBatch& b) {
  std::vector<std::vector<TPrimVertex>> out;
  for (const TRecordedPrim* p : b.LivePrimitives()) out.push_back(p->Verts);
  return out;
}

std::vector<TXYZ> Points(const TRecordingBatch& b) {
  std::vector<TXYZ> out;
  for (const auto& prim : Prims(b))
    for (const TPrimVertex& v : prim) out.push_back(v.P);
  return out;
}

}  // namespace

TEST(PrimAdders, LinesAndTrianglesFromPointArrays) {
  const TXYZArray five = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}};
  struct Case {
    const char* What;
    int Verts;
    void (*Add)(IPrimBatch&, const TXYZArray&);
    std::vector<int> Indexes;  // into five, VertsPerPrim per primitive
  } cases[] = {
      {"segments", 2, [](IPrimBatch& b, const TXYZArray& p) { b.AddSegments(nullptr, p); }, {0, 1, 2, 3}},
      {"polyline", 2, [](IPrimBatch& b, const TXYZArray& p) { b.AddPolyline(nullptr, p); }, {0, 1, 1, 2, 2, 3, 3, 4}},
      {"closed polyline",
       2,
       [](IPrimBatch& b, const TXYZArray& p) { b.AddClosedPolyline(nullptr, p); },
       {0, 1, 1, 2, 2, 3, 3, 4, 4, 0}},
      {"range 1..3", 2, [](IPrimBatch& b, const TXYZArray& p) { b.AddPolylineRange(nullptr, p, 3, 1); }, {1, 2, 2, 3}},
      {"range past the end",
       2,
       [](IPrimBatch& b, const TXYZArray& p) { b.AddPolylineRange(nullptr, p, 9, -2); },
       {0, 1, 1, 2, 2, 3, 3, 4}},
      {"one point",
       2,
       [](IPrimBatch& b, const TXYZArray& p) { b.AddClosedPolyline(nullptr, std::span(p).first(1)); },
       {}},
      {"triangle list", 3, [](IPrimBatch& b, const TXYZArray& p) { b.AddTriangleList(nullptr, p); }, {0, 1, 2}},
      {"quads", 3, [](IPrimBatch& b, const TXYZArray& p) { b.AddQuads(nullptr, p); }, {0, 1, 3, 2, 3, 0}},
      {"lines on a triangle batch", 3, [](IPrimBatch& b, const TXYZArray& p) { b.AddPolyline(nullptr, p); }, {}},
      {"triangles on a line batch", 2, [](IPrimBatch& b, const TXYZArray& p) { b.AddQuads(nullptr, p); }, {}},
      {"ribbon on a line batch",
       2,
       [](IPrimBatch& b, const TXYZArray& p) { b.AddRibbon(nullptr, p, 0, 4, 1, -1, 0, 0, 0); },
       {}},
  };
  for (const Case& c : cases) {
    TRecordingBatch b(c.Verts);
    c.Add(b, five);
    std::vector<TXYZ> expected;
    for (int i : c.Indexes) expected.push_back(five[static_cast<size_t>(i)]);
    const std::vector<TXYZ> got = Points(b);
    ASSERT_EQ(got.size(), expected.size()) << c.What;
    for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], expected[i], 0, c.What);
  }
}

TEST(PrimAdders, RibbonsAreSquareAtTheEndsAndMitredAtCorners) {
  // Vertex order per segment: V0 = A start, V1 = B start, V2 = B end, V3 = A end; triangles (V0, V1, V2),
  // (V2, V3, V0). U = travelled length / period, V = VA on side A and VB on side B.
  struct TQuad {
    TXYZ A0, B0, B1, A1;
    double U0, U1;
  };
  struct Case {
    const char* What;
    TXYZArray P;
    int First, Last;
    double OffA, OffB, Period;
    std::vector<TQuad> Quads;
  } cases[] = {
      {"straight 0.2 m band",
       {{0, 0, 0}, {10, 0, 0}},
       0,
       1,
       0.1,
       -0.1,
       4,
       {{{0, 0.1, 0}, {0, -0.1, 0}, {10, -0.1, 0}, {10, 0.1, 0}, 0, 2.5}}},
      {"left turn: side A inside, side B outside",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       0,
       2,
       1,
       -1,
       5,
       {{{0, 1, 0}, {0, -1, 0}, {11, -1, 0}, {9, 1, 0}, 0, 2},
        {{9, 1, 0}, {11, -1, 0}, {11, 10, 0}, {9, 10, 0}, 2, 4}}},
      {"one side on the centre line, straight interior point",
       {{0, 0, 0}, {3, 0, 0}, {5, 0, 0}},
       0,
       2,
       0,
       -2,
       1,
       {{{0, 0, 0}, {0, -2, 0}, {3, -2, 0}, {3, 0, 0}, 0, 3}, {{3, 0, 0}, {3, -2, 0}, {5, -2, 0}, {5, 0, 0}, 3, 5}}},
      {"a range of the path starts square at its first point",
       {{0, 0, 0}, {0, 5, 0}, {10, 5, 0}, {10, 0, 0}},
       1,
       2,
       1,
       -1,
       10,
       {{{0, 6, 0}, {0, 4, 0}, {10, 4, 0}, {10, 6, 0}, 0, 1}}},
      {"on a slope the band stays level across",
       {{0, 0, 0}, {0, 10, 5}},
       0,
       1,
       1,
       -1,
       0,
       {{{-1, 0, 0}, {1, 0, 0}, {1, 10, 5}, {-1, 10, 5}, 0, 0}}},
  };
  for (const Case& c : cases) {
    TRecordingBatch b(3);
    b.AddRibbon(nullptr, c.P, c.First, c.Last, c.OffA, c.OffB, c.Period, 0.25, 0.75);
    const auto prims = Prims(b);
    ASSERT_EQ(prims.size(), 2 * c.Quads.size()) << c.What;
    for (size_t q = 0; q < c.Quads.size(); ++q) {
      const TQuad& e = c.Quads[q];
      const double va = c.Period != 0 ? 0.25 : 0, vb = c.Period != 0 ? 0.75 : 0;
      const TPrimVertex v[4] = {{e.A0, e.U0, va}, {e.B0, e.U0, vb}, {e.B1, e.U1, vb}, {e.A1, e.U1, va}};
      const int order[6] = {0, 1, 2, 2, 3, 0};
      for (int k = 0; k < 6; ++k) {
        const TPrimVertex& got = prims[2 * q + k / 3][static_cast<size_t>(k % 3)];
        const std::string what = std::string(c.What) + ", quad " + std::to_string(q) + ", corner " + std::to_string(k);
        ExpectNear(got.P, v[order[k]].P, 1e-12, what);
        EXPECT_NEAR(got.U, v[order[k]].U, 1e-12) << what;
        EXPECT_EQ(got.V, v[order[k]].V) << what;
      }
    }
  }
  // Paths that make no band.
  TRecordingBatch b(3);
  const TXYZArray two = {{0, 0, 0}, {1, 0, 0}};
  b.AddRibbon(nullptr, two, 0, 0, 1, -1, 1, 0, 1);
  b.AddRibbon(nullptr, two, 1, 0, 1, -1, 1, 0, 1);
  b.AddRibbon(nullptr, two, 0, 2, 1, -1, 1, 0, 1);
  b.AddRibbon(nullptr, std::span(two).first(1), 0, 1, 1, -1, 1, 0, 1);
  EXPECT_EQ(b.LiveCount(), 0);
}

TEST(PrimAdders, RibbonsAtSurveyCoordinatesDrawWithoutJitter) {
  TDxTriangleCollection batch;
  const TXYZArray p = {{kEast, kNorth, 0}, {kEast + 20, kNorth, 0}, {kEast + 20, kNorth + 15, 0}};
  batch.AddRibbon(nullptr, p, 0, 2, 0.075, -0.075, 3, 0, 1);
  TRecordingRenderer r(8, 8);
  const TFrame f = DrawFrame(batch, r, p[1], 50);
  ASSERT_EQ(f.Draws.size(), 1u);
  const TRecordedDraw& d = f.Draws[0];
  ASSERT_EQ(d.VertexCount, 12u);
  // The second quad's start (the corner) and the far end, to a tenth of a millimetre.
  ExpectNear(d.WorldPoint(6), {kEast + 20 - 0.075, kNorth + 0.075, 0}, 1e-4, "inner corner");
  ExpectNear(d.WorldPoint(7), {kEast + 20 + 0.075, kNorth - 0.075, 0}, 1e-4, "outer corner");
  ExpectNear(d.WorldPoint(8), {kEast + 20 + 0.075, kNorth + 15, 0}, 1e-4, "outer end");
  EXPECT_FLOAT_EQ(d.Vertices[8].U, 35.0f / 3);
}

TEST(PrimAdders, MarkingRibbonsBevelSharpCorners) {
  struct Case {
    const char* What;
    TXYZArray P;
    double Width;
    TXYZArray Expected;
  } cases[] = {
      {"right angle: a fifth of each 10 m segment",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       2,
       {{0, 0, 0}, {8, 0, 0}, {10, 0, 0}, {10, 2, 0}, {10, 10, 0}}},
      {"short segments: at most 0.3 of each",
       {{0, 0, 0}, {4, 0, 0}, {4, -20, 0}},
       2,
       {{0, 0, 0}, {4 * 0.7, 0, 0}, {4, 0, 0}, {4, -2, 0}, {4, -20, 0}}},
      {"nearly straight (10 degrees) is copied",
       {{0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(0.1745), 10 * std::sin(0.1745), 0}},
       2,
       {{0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(0.1745), 10 * std::sin(0.1745), 0}}},
      {"a repeated point gives no NaN", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, 1, {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}},
      {"two points", {{0, 0, 0}, {3, 0, 0}}, 1, {{0, 0, 0}, {3, 0, 0}}},
  };
  for (const Case& c : cases) {
    const TXYZArray got = BevelMarkingCorners(c.P, c.Width);
    ASSERT_EQ(got.size(), c.Expected.size()) << c.What;
    for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], c.Expected[i], 1e-12, c.What);
  }
  // Textured marking ribbons follow the bevelled path (four segments here), untextured ones the path itself.
  const TXYZArray corner = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  TRecordingBatch textured(3), plain(3);
  textured.AddMarkingRibbon(nullptr, corner, 1, -1, 2, 0, 1);
  plain.AddMarkingRibbon(nullptr, corner, 1, -1, 0, 0, 1);
  EXPECT_EQ(textured.LiveCount(), 8);
  EXPECT_EQ(plain.LiveCount(), 4);
  // The band's texture runs on along the bevelled centre line: 20 m at a period of 2.
  EXPECT_NEAR(Prims(textured).back()[1].U, 10, 1e-12);
}

TEST(PrimAdders, PlanarTexturingDividesByThePeriods) {
  struct Case {
    const char* What;
    TXYZ Base;
    double PX, PY;
    double U[3], V[3];  // expected modulo whole periods
  } cases[] = {
      {"periods 2 and 3", {0, 0, 0}, 2, 3, {0, 1, 0}, {0, 0, 1}},
      {"zero periods count as 1", {0, 0, 0}, 0, 0, {0, 2, 0}, {0, 0, 3}},
      {"negative and NaN periods count as 1", {0, 0, 0}, -4, std::nan(""), {0, 2, 0}, {0, 0, 3}},
      {"at survey coordinates", {kEast + 1, kNorth + 0.5, 0}, 2, 3, {0.5, 1.5, 0.5}, {0.5, 0.5, 1.5}},
  };
  for (const Case& c : cases) {
    TRecordingBatch b(3);
    const TXYZArray p = {c.Base, c.Base + TXYZ{2, 0, 0}, c.Base + TXYZ{0, 3, 0}};
    b.AddPlanarTextured(nullptr, p, c.PX, c.PY);
    const auto prims = Prims(b);
    ASSERT_EQ(prims.size(), 1u) << c.What;
    // Whole periods do not show on a repeating texture; differences between vertices must be exact.
    const double du = prims[0][0].U - c.U[0], dv = prims[0][0].V - c.V[0];
    EXPECT_NEAR(du, std::nearbyint(du), 1e-9) << c.What;
    EXPECT_NEAR(dv, std::nearbyint(dv), 1e-9) << c.What;
    EXPECT_LT(std::fabs(prims[0][0].U), 2) << c.What << ": kept small for 32-bit texture coordinates";
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(prims[0][static_cast<size_t>(i)].U - du, c.U[i], 1e-9) << c.What << " vertex " << i;
      EXPECT_NEAR(prims[0][static_cast<size_t>(i)].V - dv, c.V[i], 1e-9) << c.What << " vertex " << i;
    }
  }
}
