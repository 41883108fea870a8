// Arrows, islands, stop zigzags and zebras: records built by hand, the arrow library, the shapes drawn
// (through recording batches) and the painted measures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "base/Error.h"
#include "items/MarkingSymbols.h"
#include "model/StreetStructure.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// "Стрелка": a 5 m (7.5 m) arrow of 0.9 (1.35) square metres; "Косая": a mirrored right triangle.
const char kLibrary[] =
    "[Стрелка]\r\n"
    "LineLoop1=0&-0.1#4&-0.1#5&0#4&0.1#0&0.1# the rest is ignored\r\n"
    "LineLoop2=0&-0.15#6&-0.15#7.5&0#6&0.15#0&0.15#\r\n"
    "MirrorY=0\r\n"
    "DescriptionLow=Малая\r\n"
    "DescriptionHigh=Большая\r\n"
    "GostSubName=1.18\r\n"
    "[Косая]\r\n"
    "LineLoop1=0&0#5&0#5&1#\r\n"
    "LineLoop2=0&0#7.5&0#7.5&1#\r\n"
    "MirrorY=1\r\n"
    "GostSubName=1.19.1\r\n";

// Fixture for the item tests. GoogleTest builds S and then calls SetUp, so the arrow library is in
// place before a test loads or types an arrow. Tests add items to S, call Rebuild to have them
// drawn, then read the recorded shapes back through Prims.
class MarkingSymbolsTest : public ::testing::Test {
 protected:
  // Arrow types are indices into this list: 0 is "Стрелка" and 1 is "Косая".
  void SetUp() override { SetArrowDefs(ReadArrowDefsText(kLibrary)); }
  // The definitions are set through a free function and outlive the fixture, so they are cleared
  // lest a later test see them.
  void TearDown() override { SetArrowDefs({}); }

  // Appends the vertices in the order given, which matters because the edges' directions follow
  // from it. The cast relies on the list for T::kTag creating objects of type T.
  template <class T>
  T* Item(std::initializer_list<TXYZ> pts) {
    auto* it = static_cast<T*>(S.ItemList(T::kTag).AddNew());
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  template <class T>
  T* Load(const TBytes& record) {
    return ulitsa::testing::LoadItem<T>(S, record);
  }
  // Has to run before Prims, after the items are set up or changed. Both drawing classes are
  // requested.
  void Rebuild() { S.Draw({}, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical); }
  // What a batch number holds depends on the kind: batch 0 is the filled triangles for arrows and
  // islands, but the lines for stop zigzags, whose triangles are in batch 1. The reference cast
  // throws if the batch is not a recording one.
  std::vector<const TRecordedPrim*> Prims(TAbstractItem* item, size_t batch) {
    return dynamic_cast<TRecordingBatch&>(*S.KindBatches(item->KindTag()).at(batch)).LivePrimitives(item);
  }

  TStreetStructure S;
};

// The common part followed by the connection blocks with a zero. An island's own blocks come after
// these.
TBytes PolygonRecord(const TAbstractItem& it, const char* ident) {
  TBytes b = CommonRecord(it, ident);
  b.Ident("POLYCONN").Ident("CONNECTD").I32(0);
  return b;
}

}  // namespace

// ---- records ----

TEST_F(MarkingSymbolsTest, RecordsMatchTheirLayoutAndReadBackByteForByte) {
  auto* arrow = Item<TArrowRazmetItem>({{0, 0, 0}, {10, 0, 0}});
  auto* island = Item<TOstrovokItem>({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {2, 2, 0}});
  auto* stop = Item<TRazmetStopItem>({{0, 0, 0}, {9, 0, 0}});
  auto* zebra = Item<TZebraItem>({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  // The record holds the name "Косая", not the index 1, so loading has to look the name up in the
  // library again.
  arrow->SetArrowType(1);
  island->MainPoint = 2;
  island->IslandType = 2;
  island->NoOutline = true;
  // Differs from the default of 6, so a block lost on the way would show.
  zebra->Width = 4.25f;

  struct TCase {
    TAbstractItem* Item;
    TBytes Golden;
  };
  // Identifiers are eight characters long, hence the spaces after ZEBRA. The stop zigzag has no
  // block of its own beyond the common part.
  TCase cases[] = {
      {arrow,
       CommonRecord(*arrow, "ARRAZMET").Ident("ARRMNAME").Str("Косая").Ident("ARRMCONN").Ident("CONNECTD").I32(0)},
      {island,
       PolygonRecord(*island, "OSTROVOK").Ident("OSTRMNPT").I32(2).Ident("OSTRGOST").Byte(2).Ident("OSTRNOTL").Byte(1)},
      {stop, CommonRecord(*stop, "RAZMSTOP")},
      {zebra, CommonRecord(*zebra, "ZEBRA   ").Ident("ZEBRAWID").F32(4.25f)},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Item->KindName());
    ASSERT_EQ(SaveItem(*c.Item), c.Golden.Data);
    TAbstractItem* back = nullptr;
    // Load needs the type at compile time, so the kind's tag selects the instantiation.
    switch (c.Item->KindTag()) {
      case TArrowRazmetItem::kTag: back = Load<TArrowRazmetItem>(c.Golden); break;
      case TOstrovokItem::kTag: back = Load<TOstrovokItem>(c.Golden); break;
      case TRazmetStopItem::kTag: back = Load<TRazmetStopItem>(c.Golden); break;
      default: back = Load<TZebraItem>(c.Golden); break;
    }
    // The copy is loaded beside the original in the same street, so it takes the original's Id
    // before the bytes are compared.
    back->Id = c.Item->Id;
    EXPECT_EQ(SaveItem(*back), c.Golden.Data);
  }
  // Equal bytes would not prove this, since a name missing from the library is written back as
  // well; here the name must have been resolved to its index.
  EXPECT_EQ(Load<TArrowRazmetItem>(cases[0].Golden)->ArrowType, 1);
}

TEST_F(MarkingSymbolsTest, MissingBlocksTakeTheirDefaultsAndAnUnknownArrowNameIsKept) {
  auto* arrow = Item<TArrowRazmetItem>({{0, 0, 0}, {10, 0, 0}});
  auto* island = Item<TOstrovokItem>({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  auto* zebra = Item<TZebraItem>({{0, 0, 0}, {4, 0, 0}});

  EXPECT_EQ(Load<TArrowRazmetItem>(CommonRecord(*arrow, "ARRAZMET"))->ArrowType, -1);
  TArrowRazmetItem* unknown =
      Load<TArrowRazmetItem>(CommonRecord(*arrow, "ARRAZMET").Ident("ARRMNAME").Str("Нет такой"));
  EXPECT_EQ(unknown->ArrowType, -1);
  EXPECT_EQ(unknown->Def(), nullptr) << "drawn as nothing";
  unknown->Id = arrow->Id;
  // The type is -1 here, so the name written cannot come from the index: the item has to keep the
  // text it was loaded with.
  EXPECT_EQ(SaveItem(*unknown), CommonRecord(*arrow, "ARRAZMET")
                                    .Ident("ARRMNAME")
                                    .Str("Нет такой")
                                    .Ident("ARRMCONN")
                                    .Ident("CONNECTD")
                                    .I32(0)
                                    .Data)
      << "a street opened without the library loses nothing";
  // A library that gains the type later knows it by the name kept.
  SetArrowDefs(ReadArrowDefsText("[Нет такой]\nLineLoop1=0&0#5&0#5&1#\n"));
  // The new library replaces the fixture's and has a single type, so the name resolves to index 0.
  EXPECT_EQ(Load<TArrowRazmetItem>(CommonRecord(*arrow, "ARRAZMET").Ident("ARRMNAME").Str("Нет такой"))->ArrowType, 0);

  TOstrovokItem* bare = Load<TOstrovokItem>(PolygonRecord(*island, "OSTROVOK"));
  EXPECT_EQ(bare->MainPoint, 1);
  EXPECT_EQ(bare->IslandType, 0);
  EXPECT_FALSE(bare->NoOutline);
  // The island's blocks are independent: OSTRGOST is read without OSTRMNPT before it, and the main
  // point keeps its default of 1.
  TOstrovokItem* typeOnly = Load<TOstrovokItem>(PolygonRecord(*island, "OSTROVOK").Ident("OSTRGOST").Byte(1));
  EXPECT_EQ(typeOnly->IslandType, 1);
  EXPECT_EQ(typeOnly->MainPoint, 1);

  EXPECT_FLOAT_EQ(Load<TZebraItem>(CommonRecord(*zebra, "ZEBRA   "))->Width, 6.0f);
}

// ---- the arrow library ----

TEST(ArrowLibraryTest, OutlinesParseAndBadNumbersAreRefused) {
  // X and Y are parted by & and a point is closed by #, so text after the last # belongs to no
  // point and is dropped.
  const TXYZArray pts = ParseArrowOutline("1.5&-2#0&0.25# trailing");
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_DOUBLE_EQ(pts[0].X, 1.5);
  EXPECT_DOUBLE_EQ(pts[0].Y, -2);
  EXPECT_DOUBLE_EQ(pts[1].Y, 0.25);
  EXPECT_TRUE(ParseArrowOutline("").empty());
  EXPECT_TRUE(ParseArrowOutline("1&2").empty()) << "nothing before a #";
  // In turn: a decimal comma, a letter for X, an empty Y, a point without &, and a NaN, which a
  // plain number parser may accept.
  for (const char* bad : {"1,5&2#", "x&2#", "1&#", "12#", "1&nan#"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseArrowOutline(bad), EUlitsaError);
  }
  // A bad number in the second point fails the whole library; the good first point does not save
  // it.
  EXPECT_THROW(ReadArrowDefsText("[A]\nLineLoop1=1&2#3&q#\n"), EUlitsaError);
}

TEST(ArrowLibraryTest, DefinitionsCarryTheirAreasLengthsAndTexts) {
  const TArrowDefs defs = ReadArrowDefsText(kLibrary);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].Name, "Стрелка");
  EXPECT_NEAR(defs[0].SmallArea, 0.9, 1e-12);
  // The shaft plus the triangular head: 1.8 + 0.225 = 2.025 square metres.
  EXPECT_NEAR(defs[0].BigArea, 6 * 0.3 + 1.5 * 0.3 / 2, 1e-12);
  EXPECT_DOUBLE_EQ(defs[0].SmallLength, 5);
  EXPECT_DOUBLE_EQ(defs[0].BigLength, 7.5);
  EXPECT_EQ(defs[0].DescriptionLow, "Малая");
  EXPECT_EQ(defs[0].DescriptionHigh, "Большая");
  EXPECT_FALSE(defs[0].MirrorY);
  EXPECT_TRUE(defs[1].MirrorY);
  EXPECT_EQ(defs[1].GostSubName, "1.19.1");
  EXPECT_NEAR(defs[1].SmallArea, 2.5, 1e-12);
}

// The library the project ships: every type has both arrows, 5 and 7.5 m long, filled exactly.
TEST(ArrowLibraryTest, ShippedLibraryHoldsWholeArrowsOfBothSizes) {
  const TArrowDefs defs =
      ReadArrowDefsFile(std::string(ULITSA_SOURCE_DIR) + "/data/DataFiles/Разметка/ArrowRazmet.std");
  ASSERT_GE(defs.size(), 7u);
  // Signed area, positive for a counterclockwise outline. No absolute value is taken, so together
  // with the checks for positive areas below this also demands counterclockwise outlines.
  const auto shoelace = [](const TXYZArray& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const TXYZ& a = p[i];
      const TXYZ& b = p[(i + 1) % p.size()];
      s += a.X * b.Y - b.X * a.Y;
    }
    return s / 2;
  };
  for (const TArrowDef& d : defs) {
    SCOPED_TRACE(d.Name);
    EXPECT_FALSE(d.GostSubName.empty());
    EXPECT_NEAR(d.SmallLength, 5, 0.05);
    EXPECT_NEAR(d.BigLength, 7.5, 0.05);
    EXPECT_GT(d.SmallArea, 0.3);
    EXPECT_NEAR(d.SmallArea, shoelace(d.SmallOutline), 1e-9);
    EXPECT_NEAR(d.BigArea, shoelace(d.BigOutline), 1e-9);
    EXPECT_GT(d.BigArea, d.SmallArea);
  }
}

// ---- arrows ----

TEST_F(MarkingSymbolsTest, ArrowStandsOnEveryVertexButTheLastAlongItsEdge) {
  auto* arrow = Item<TArrowRazmetItem>({{100, 200, 0}, {100, 210, 0}, {90, 210, 0}});
  arrow->SetArrowType(0);
  Rebuild();
  const auto fill = Prims(arrow, 0);
  double area = 0;
  double d0 = 0, d1 = 0;
  for (const TRecordedPrim* p : fill) {
    area += TriAreaAbs(p->Verts[0].P, p->Verts[1].P, p->Verts[2].P);
    // The first arrow ends at y = 205 and the second spans y from 209.9 to 210.1, so 209.8
    // separates their vertices.
    for (const TPrimVertex& v : p->Verts) {
      // The first arrow points north from its vertex, the second west from its own; each is 0.2 m wide.
      if (v.P.Y < 209.8) {
        d0 = std::max(d0, v.P.Y - 200);
        EXPECT_NEAR(v.P.X, 100, 0.1 + 1e-9);
      } else {
        d1 = std::max(d1, 100 - v.P.X);
        EXPECT_NEAR(v.P.Y, 210, 0.1 + 1e-9);
      }
    }
  }
  EXPECT_NEAR(area, 2 * 0.9, 1e-9) << "two arrows";
  EXPECT_NEAR(d0, 5, 1e-9);
  EXPECT_NEAR(d1, 5, 1e-9);
  EXPECT_EQ(Prims(arrow, 1).size(), 2u * 5) << "two closed outlines of five edges";
  EXPECT_FALSE(Prims(arrow, 2).empty()) << "the labels";
  // The point lies on the first edge, 9 m from the first vertex and 1 m from the second. The
  // answer of 1 is the distance to the nearer arrow's vertex; measured to the edge it would be 0.
  EXPECT_NEAR(arrow->DistanceTo({100, 209, 0}).value(), 1, 1e-12) << "the last vertex carries no arrow";

  // The size is a setting of the street, not of the item. ArrowArea gives the area of one arrow,
  // 2.025, although this item draws two.
  S.ArrowBig = 1;
  EXPECT_NEAR(arrow->ArrowArea(), 6 * 0.3 + 1.5 * 0.3 / 2, 1e-12);
  arrow->SetArrowType(1);
  S.ArrowBig = 0;
  Rebuild();
  for (const TRecordedPrim* p : Prims(arrow, 0))
    for (const TPrimVertex& v : p->Verts)
      if (v.P.Y < 209.8) {
        EXPECT_GE(v.P.X, 100 - 1e-9) << "mirrored: the triangle lies to the right (east) of a northward edge";
      }

  arrow->SetArrowType(-1);
  Rebuild();
  EXPECT_TRUE(Prims(arrow, 0).empty()) << "no type, nothing drawn";
}

// ---- stop zigzags ----

TEST_F(MarkingSymbolsTest, ZigzagOnANineMetreLineCoversEightMetres) {
  auto* stop = Item<TRazmetStopItem>({{0, 0, 0}, {9, 0, 0}});
  // Two whole zigzags of 4 m fit in 9 m. The length counts a diagonal as 2 * 1.4 m: 2 * 4 * 1.4 +
  // 4 = 15.2, the last 4 being the two end bars. The area is that length times the 0.1 m line
  // width.
  EXPECT_NEAR(stop->StopMarkingLength(), 15.2, 1e-12);
  EXPECT_NEAR(stop->StopMarkingArea(), 1.52, 1e-12);
  const TXYZArray z = stop->Zigzag();
  const double expected[][2] = {{0, 0}, {0, 2}, {2, 0}, {4, 2}, {6, 0}, {8, 2}, {8, 0}};
  ASSERT_EQ(z.size(), std::size(expected));
  for (size_t i = 0; i < z.size(); ++i) {
    EXPECT_NEAR(z[i].X, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(z[i].Y, expected[i][1], 1e-12) << i;
  }
  Rebuild();
  EXPECT_EQ(Prims(stop, 0).size(), z.size() - 1);
  EXPECT_EQ(Prims(stop, 1).size(), 2 * (z.size() - 1)) << "the 0.1 m band";
  // Too short for one zigzag, which leaves the 4 m of the end bars.
  EXPECT_NEAR(Item<TRazmetStopItem>({{0, 0, 0}, {3, 0, 0}})->StopMarkingLength(), 4, 1e-12);
}

TEST_F(MarkingSymbolsTest, ZigzagOfALineOfAMillionKilometresStopsAtTenThousand) {
  // A pasted line of 10^9 m once made 2.5 * 10^8 zigzags (gigabytes of triangles); past 2^33 m the count
  // overflowed an int.
  for (const double length : {1e9, 1e11}) {
    SCOPED_TRACE(length);
    auto* stop = Item<TRazmetStopItem>({{0, 0, 0}, {length, 0, 0}});
    EXPECT_EQ(stop->Zigzag().size(), 2u * 10000 + 3);
    EXPECT_NEAR(stop->StopMarkingLength(), 10000 * 4 * 1.4 + 4, 1e-6);
  }
}

// ---- zebras ----

TEST_F(MarkingSymbolsTest, ZebraStripesAndArea) {
  struct TCase {
    std::vector<TXYZ> Points;
    float Width;
    int Stripes;
    double Area;
    bool Across;  // the stripes stand square to the base line along x
  };
  // Stripes are 0.4 m wide and repeat every metre measured square to them, with whole ones
  // counted: 10.9 m holds 10, and 10 m at 45 degrees holds 10 / 1.414 = 7.07, so 7. A stripe's
  // area is 0.4 times the width, as in 10 * 0.4 * 6 = 24.
  const TCase cases[] = {
      {{{0, 0, 0}, {10, 0, 0}}, 6, 10, 24, true},                       // two vertices: across the line, 1 m apart
      {{{0, 0, 0}, {10.9, 0, 0}, {10.9, -4, 0}}, 4, 10, 16, true},      // the last edge gives the direction
      {{{0, 0, 0}, {10, 0, 0}, {14, 4, 0}}, 4, 7, 7 * 0.4 * 4, false},  // slanted 45 degrees: sqrt(2) m apart
      {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 4, 0, 0, false},            // stripes along the base line: none
      {{{0, 0, 0}, {5, 0, 0}}, 0, 5, 0, true},                          // no width: borders only, no area
      {{{0, 0, 0}, {5, 0, 0}}, std::numeric_limits<float>::infinity(), 5, 0, true},  // a broken width: as none
      {{{0, 0, 0}, {1e9, 0, 0}}, 0, 10000, 0, true},  // a line of 10^6 km: no more than 10^4 stripes
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Points.size() << " points, width " << c.Width);
    auto* z = static_cast<TZebraItem*>(S.ItemList(TZebraItem::kTag).AddNew());
    for (const TXYZ& p : c.Points) z->Points.InsertNewPoint(z->Points.Count(), p);
    z->Width = c.Width;
    EXPECT_NEAR(z->ZebraArea(), c.Area, 1e-9);
    const TXYZArray tris = z->StripeTriangles();
    const bool striped = c.Width > 0 && std::isfinite(c.Width);  // else the two borders of each stripe
    // A stripe is two triangles, six vertices; without a usable width its two borders take two
    // triangles apiece, twelve.
    EXPECT_EQ(tris.size(), static_cast<size_t>(c.Stripes) * (striped ? 6 : 12));
    if (striped && c.Stripes > 0) {
      EXPECT_NEAR(TrianglesArea(tris), c.Area, 1e-9) << "what is painted is what is counted";
    }
    if (c.Across) {
      // Every stripe covers 0.3 to 0.7 of its metre along the base line, whichever way the stripes point.
      for (const TXYZ& p : tris) {
        const double f = p.X - std::floor(p.X + 1e-9);
        EXPECT_TRUE(std::fabs(f - 0.3) < 1e-9 || std::fabs(f - 0.7) < 1e-9) << p.X;
      }
    }
  }
}

// ---- islands ----

// An island opening at 60 degrees: stripes square to its axis, the hatched area by hand.
TEST_F(MarkingSymbolsTest, IslandOpeningAtSixtyDegreesHasSquareStripes) {
  // The half-width at distance s from the apex is s * t, 30 degrees being half the opening. The
  // apex is vertex 1 and the axis runs along x.
  const double t = std::tan(std::numbers::pi / 6);
  auto* island = Item<TOstrovokItem>({{10, 10 * t, 0}, {0, 0, 0}, {10, -10 * t, 0}, {10, 0, 0}});
  island->MainPoint = 1;
  double expected = 0;
  for (int m = 0; m < 4; ++m) {
    const double s0 = 1.6 * m + 1, s1 = 1.6 * m + 1.6;
    expected += 2 * t * (s1 * s1 - s0 * s0) / 2;  // a trapezoid on each side
  }
  // Stripes square to the axis look the same when turned over, so the three types agree: 0.57735 *
  // 17.76, about 10.254 square metres, and a length of that over 0.4, about 25.63 m.
  for (uint8_t type : {0, 1, 2}) {
    island->IslandType = type;
    EXPECT_NEAR(island->IslandArea(), expected, 1e-9) << int(type);
    EXPECT_NEAR(island->IslandStripeLength(), expected / 0.4, 1e-9);
  }
  EXPECT_EQ(island->Stripes().size(), 8u * 4);
  Rebuild();
  EXPECT_EQ(Prims(island, 1).size(), 8u * 2 + 2) << "two sides per stripe and the outline's two edges";
  island->NoOutline = true;
  // NoOutline is a plain field, so the item is marked changed by hand for Rebuild to draw it
  // again; SetArrowType needs no such call.
  island->Points.MarkChanged(true);
  Rebuild();
  EXPECT_EQ(Prims(island, 1).size(), 8u * 2);
  EXPECT_EQ(Prims(island, 0).size(), 8u * 2) << "the stripes only";
  // Inside the island the answer is -1, not a distance; outside, as in the next check, there is no
  // value at all.
  EXPECT_EQ(island->DistanceTo({5, 0.5, 0}), -1.0);
  EXPECT_FALSE(island->DistanceTo({5, 5, 0}).has_value());
}

// A narrow island: the slant is capped at 60 degrees, and type 1 turns the stripes of the first chain.
TEST_F(MarkingSymbolsTest, NarrowIslandSlantIsCapped) {
  auto* island = Item<TOstrovokItem>({{20, 1, 0}, {0, 0, 0}, {20, -1, 0}, {20, 0, 0}});
  island->MainPoint = 0;  // read as 1
  const auto slants = [&] {
    // Called for its effect, the result being dropped: the stripes are worked out for the
    // IslandType just written before Stripes() is read.
    island->IslandArea();
    std::vector<double> out;
    const TXYZArray& q = island->Stripes();
    // Four corners make a stripe half. The slant is the run along the axis per metre across it: 0
    // for a square stripe, tan 60 = 1.732 in size at the cap.
    for (size_t i = 0; i + 3 < q.size(); i += 4) out.push_back((q[i + 1].X - q[i].X) / (q[i + 1].Y - q[i].Y));
    return out;
  };
  const std::vector<double> type0 = slants();
  ASSERT_EQ(type0.size(), 8u);
  for (double s : type0) EXPECT_NEAR(std::fabs(s), std::tan(std::numbers::pi / 3), 1e-6);
  // Quads 0 and 1 are the halves of one stripe, on the first and the second chain. Equal slants
  // make it straight across the axis; type 1 reverses the first half, giving a chevron.
  EXPECT_NEAR(type0[0], type0[1], 1e-9) << "type 0: parallel stripes through the axis";
  island->IslandType = 1;
  const std::vector<double> type1 = slants();
  EXPECT_NEAR(type1[0], -type0[0], 1e-6) << "the first chain turns";
  EXPECT_NEAR(type1[1], type0[1], 1e-6) << "the second keeps its slant";
}
