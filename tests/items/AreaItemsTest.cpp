// Area kinds: their street-file records (built by hand from the file layout), fills and outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "items/AxisItems.h"
#include "items/LinearItems.h"
#include "model/StreetPicture.h"
#include "model/StreetStructure.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::Make;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// A rectangle from (x0, y0) to (x1, y1), counter-clockwise.
template <class T>
T* Rect(TStreetStructure& s, double x0, double y0, double x1, double y1) {
  // Edge i runs from point i to the next, so 0 is the bottom, 1 the right, 2 the top and 3 the
  // left. Tests that share points between areas count on this order.
  return Make<T>(s, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

// "POLYCONN" with an empty link, or with the axis.
TBytes& PolyConn(TBytes& b, const TAbstractItem* axis = nullptr) {
  // Appends to b and returns it, so a kind's own blocks can be chained after the link block.
  b.Ident("POLYCONN").Ident("CONNECTD");
  // A link is written as the count 1, the kind's identifier and the axis's Id; without an axis the
  // count 0 ends the block.
  if (axis)
    b.I32(1).Ident("AXIS    ").I32(axis->Id);
  else
    b.I32(0);
  return b;
}

// Reads the bytes into a new item of the same street, followed by a marker that must be left unread.
TAbstractItem* LoadAs(TStreetStructure& s, int tag, const std::vector<uint8_t>& bytes) {
  TBytes b;
  b.Raw(bytes.data(), bytes.size()).Ident("NEXTITEM");
  TReadStream r(b.Data.data(), b.Data.size(), "test.pdr");
  // The new item stays in the street's list, so tests that call this several times gather extra
  // items of the kind there.
  TAbstractItem* it = s.ItemList(tag).AddNew();
  it->LoadFromStream(r);
  // The marker must be the next thing in the stream. A reader that takes optional blocks without
  // looking at their identifier would swallow it.
  EXPECT_TRUE(r.PeekIdent("NEXTITEM")) << "the record read past its end";
  return it;
}
template <class T>
T* Load(TStreetStructure& s, const std::vector<uint8_t>& bytes) {
  // The list to load into comes from T's own tag; the cast gives null if that list makes items of
  // another class.
  return dynamic_cast<T*>(LoadAs(s, T::kTag, bytes));
}

// Writes the record read back with the original's Id: byte for byte the same.
void ExpectRoundTrip(TStreetStructure& s, const TAbstractItem& item, const TBytes& golden) {
  // Checks the writer against the hand-built bytes before anything is read, so a writing error is
  // not mistaken for a reading one. The ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(SaveItem(item), golden.Data);
  TAbstractItem* back = LoadAs(s, item.KindTag(), golden.Data);
  back->Id = item.Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);
}

// Batch 0 of a kind holds its fill triangles and batch 1 its outline lines. A wrong index or a
// batch that does not record throws instead of giving an empty answer.
TRecordingBatch& Batch(TStreetStructure& s, int tag, size_t i) {
  return dynamic_cast<TRecordingBatch&>(*s.KindBatches(tag).at(i));
}

std::vector<const TRecordedPrim*> Lines(TStreetStructure& s, const TAbstractItem* it) {
  return Batch(s, it->KindTag(), 1).LivePrimitives(it);
}

// Areas are added without sign, so the winding of a triangle does not matter, and overlapping
// triangles make the sum too large instead of cancelling out.
double TriangleSum(const std::vector<const TRecordedPrim*>& tris) {
  double sum = 0;
  for (const TRecordedPrim* t : tris) sum += TriAreaAbs(t->Verts[0].P, t->Verts[1].P, t->Verts[2].P);
  return sum;
}

}  // namespace

// ---- records ----

TEST(AreaRecord, KindsWithoutFieldsWriteTheLinkBlockOnly) {
  TStreetStructure s;
  auto* strip = Rect<TRazdPolItem>(s, 0, 0, 10, 2);
  auto* lawn = Rect<TGazonItem>(s, 0, 2, 10, 5);
  auto* shoulder = Rect<TObochItem>(s, 0, 5, 10, 7);
  for (const auto& [item, ident] :
       {std::pair<TAbstractItem*, const char*>{strip, "RAZDPOL "}, {lawn, "GAZON   "}, {shoulder, "OBOCH   "}}) {
    SCOPED_TRACE(ident);
    TBytes golden = CommonRecord(*item, ident);
    PolyConn(golden);
    ExpectRoundTrip(s, *item, golden);
  }
}

// Every polygon kind writes the link block, not only the six area kinds.
TEST(AreaRecord, OtherPolygonKindsWriteTheLinkBlockToo) {
  TStreetStructure s;
  for (const auto& [kind, ident] : {std::pair<TKind, const char*>{TKind::Ostrovok, "OSTROVOK"},
                                    {TKind::DesignFigure, "DSGNFIGR"},
                                    {TKind::CalcArea, "CALCAREA"},
                                    {TKind::SqDefect, "SQDEFECT"}}) {
    SCOPED_TRACE(ident);
    TAbstractItem* item = s.ItemList(kind).AddNew();
    // Inserting at Count() appends. Three points are enough here for a closed contour.
    for (TXYZ p : {TXYZ{0, 0, 0}, TXYZ{4, 0, 0}, TXYZ{4, 3, 0}}) item->Points.InsertNewPoint(item->Points.Count(), p);
    TBytes golden = CommonRecord(*item, ident);
    PolyConn(golden);
    if (kind == TKind::DesignFigure) golden.Ident("DSFFILLC").I32(0);  // the figure's own fill colour follows
    // The island's own blocks follow the link block (main point 1, type 0, outlined).
    if (kind == TKind::Ostrovok) golden.Ident("OSTRMNPT").I32(1).Ident("OSTRGOST").Byte(0).Ident("OSTRNOTL").Byte(0);
    ExpectRoundTrip(s, *item, golden);
  }
}

TEST(AreaRecord, MaterialAndCategoryOnlyWhenSet) {
  struct TCase {
    std::string Material, Category;
  };
  // Neither block, the material alone, the category alone, and both, so that each block is seen
  // with and without the other.
  const TCase cases[] = {{"", ""}, {"Асфальтобетон", ""}, {"", "III"}, {"Плитка", "Б"}};
  TStreetStructure s;
  auto* road = Rect<TRoadWayItem>(s, 0, 0, 10, 7);
  auto* walk = Rect<TTrotuarItem>(s, 0, 7, 10, 10);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Material + "|" + c.Category);
    // The two items are reused in each pass, so both fields are set even when empty; otherwise a
    // value from the pass before would remain and be written.
    road->Material = walk->Material = c.Material;
    road->PasspCategory = walk->PasspCategory = c.Category;
    TBytes r = CommonRecord(*road, "ROADWAY ");
    PolyConn(r);
    // The material comes before the category, and the roadway and the sidewalk use different
    // identifiers for the same two fields.
    if (!c.Material.empty()) r.Ident("RWMAT   ").Str(c.Material);
    if (!c.Category.empty()) r.Ident("RWPASPCT").Str(c.Category);
    ExpectRoundTrip(s, *road, r);
    // The round trip compares bytes alone; reading the fields shows that each text also arrives in
    // the right one.
    EXPECT_EQ(Load<TRoadWayItem>(s, r.Data)->Material, c.Material);
    EXPECT_EQ(Load<TRoadWayItem>(s, r.Data)->PasspCategory, c.Category);

    TBytes t = CommonRecord(*walk, "TROTUAR ");
    PolyConn(t);
    if (!c.Material.empty()) t.Ident("TRMAT   ").Str(c.Material);
    if (!c.Category.empty()) t.Ident("TRPASPCT").Str(c.Category);
    ExpectRoundTrip(s, *walk, t);
    EXPECT_EQ(Load<TTrotuarItem>(s, t.Data)->PasspCategory, c.Category);
  }
}

TEST(AreaRecord, HouseAddressAlwaysWrittenAndKept) {
  TStreetStructure s;
  auto* house = Rect<THouseItem>(s, 0, 0, 12, 9);
  // Unlike the material and category, both address blocks are expected even when their texts are
  // empty, as in the first case.
  for (const auto& [addr, state] :
       {std::pair<std::string, std::string>{"", ""}, {"ул. Садовая, 5", ""}, {"ул. Садовая, 5", "уточнить"}}) {
    SCOPED_TRACE(addr + "|" + state);
    house->Address = addr;
    house->AddressState = state;
    TBytes golden = CommonRecord(*house, "HOUSE   ");
    PolyConn(golden).Ident("HOUSADDR").Str(addr).Ident("HOUSADST").Str(state);
    ExpectRoundTrip(s, *house, golden);
    const THouseItem* back = Load<THouseItem>(s, golden.Data);
    EXPECT_EQ(back->Address, addr);
    EXPECT_EQ(back->AddressState, state);
  }
}

TEST(AreaRecord, OptionalBlocksMayBeAbsent) {
  TStreetStructure s;
  auto* road = Rect<TRoadWayItem>(s, 0, 0, 10, 7);
  auto* house = Rect<THouseItem>(s, 20, 0, 30, 7);
  // No link block, no own blocks: empty fields, no link, and the next record left unread.
  const TRoadWayItem* r = Load<TRoadWayItem>(s, CommonRecord(*road, "ROADWAY ").Data);
  EXPECT_EQ(r->Material, "");
  EXPECT_EQ(r->PasspCategory, "");
  // A missing block is not an error: the contour still has its four points, so the item is kept.
  EXPECT_FALSE(r->Discard);
  const THouseItem* h = Load<THouseItem>(s, CommonRecord(*house, "HOUSE   ").Data);
  EXPECT_EQ(h->Address, "");
  // The category alone, without the link block before it.
  TBytes cat = CommonRecord(*road, "ROADWAY ");
  cat.Ident("RWPASPCT").Str("IV");
  auto* c = Load<TRoadWayItem>(s, cat.Data);
  EXPECT_EQ(c->PasspCategory, "IV");
  // Without a link block the link is empty, and the category is still found although it follows
  // the common part directly.
  EXPECT_EQ(c->MeasuringAxisLink(), nullptr);
  // Written back, the record gains its link block.
  TBytes full = CommonRecord(*c, "ROADWAY ");
  PolyConn(full).Ident("RWPASPCT").Str("IV");
  EXPECT_EQ(SaveItem(*c), full.Data);
}

TEST(AreaRecord, ContourOfTwoPointsIsDiscarded) {
  TStreetStructure s;
  // The record itself is well formed; it is the number of points, below the minimum of three for
  // an area, that gets the item discarded on loading.
  auto* two = Make<TGazonItem>(s, {{0, 0, 0}, {5, 0, 0}});
  TBytes b = CommonRecord(*two, "GAZON   ");
  PolyConn(b);
  EXPECT_TRUE(Load<TGazonItem>(s, b.Data)->Discard);
}

TEST(AreaRecord, MeasuringAxisLinkSurvivesTheStreetFileAndACopy) {
  TStreetStructure s;
  auto* axis = Make<TAxisItem>(s, {{-5, 1, 0}, {25, 1, 0}});
  auto* road = Rect<TRoadWayItem>(s, 0, 0, 20, 7);
  road->SetMeasuringAxis(axis);
  // The link is checked in memory first, then as bytes, in a copy, and through a whole street
  // file.
  EXPECT_EQ(road->MeasuringAxisLink(), axis);
  TBytes golden = CommonRecord(*road, "ROADWAY ");
  PolyConn(golden, axis);
  ASSERT_EQ(SaveItem(*road), golden.Data);

  // A copy inside the street finds the axis when first asked.
  auto* copy = dynamic_cast<TRoadWayItem*>(s.ItemList(TKind::RoadWay).Duplicate(road));
  EXPECT_EQ(copy->MeasuringAxisLink(), axis);

  TWriteStream w;
  s.SaveToStream(w);
  TStreetStructure back;
  TReadStream r(w.Bytes().data(), w.Bytes().size());
  back.LoadFromStream(r);
  auto* road2 = dynamic_cast<TRoadWayItem*>(back.ItemList(TKind::RoadWay).Items(0));
  // The link must lead to the axis of the loaded street, not to the one in the first street, so it
  // has to be resolved again from the file.
  EXPECT_EQ(road2->MeasuringAxisLink(), back.ItemList(TKind::Axis).Items(0));
  TWriteStream again;
  back.SaveToStream(again);
  // Saving the loaded street gives the same bytes, so nothing was lost or reordered on the way.
  EXPECT_EQ(again.Bytes(), w.Bytes());

  // Deleting the axis leaves the link empty; clearing it writes an empty set.
  back.ItemList(TKind::Axis).Delete(back.ItemList(TKind::Axis).Items(0));
  // The item asks for its axis after the deletion and must get null, not a pointer to the deleted
  // axis.
  EXPECT_EQ(road2->MeasuringAxisLink(), nullptr);
  // This is the road of the first street, whose axis still exists, so here the link is cleared by
  // the call and not by a deletion.
  road->SetMeasuringAxis(nullptr);
  TBytes none = CommonRecord(*road, "ROADWAY ");
  PolyConn(none);
  EXPECT_EQ(SaveItem(*road), none.Data);
}

TEST(AreaKinds, RegistryAnswers) {
  struct TCase {
    TKind Kind;
    const char* Ident;
    const char* Name;
    int Group;
  };
  for (const TCase& c :
       {TCase{TKind::RazdPol, "RAZDPOL ", "Разд. полоса", 0}, TCase{TKind::RoadWay, "ROADWAY ", "Проезжая часть", 0},
        TCase{TKind::Trotuar, "TROTUAR ", "Тротуар", 0}, TCase{TKind::Gazon, "GAZON   ", "Газон", 0},
        TCase{TKind::Oboch, "OBOCH   ", "Обочина", 0}, TCase{TKind::House, "HOUSE   ", "Здание", 1}}) {
    const TKindInfo& k = KindByTag(TagOf(c.Kind));
    // Compares the text and not the pointers. The identifiers are padded with blanks to eight
    // characters, as they are in the street file.
    EXPECT_STREQ(k.Ident, c.Ident);
    EXPECT_STREQ(k.Name, c.Name);
    EXPECT_EQ(k.Group, c.Group);
    // The same minimum by which a two-point lawn is discarded on loading.
    EXPECT_EQ(k.MinPointCount, 3);
    EXPECT_TRUE(k.Closed);
  }
}

// ---- fill and picking ----

TEST(AreaFill, TrianglesCoverTheContourAndFollowItsChanges) {
  TStreetStructure s;
  // An L at survey coordinates: area 10 × 4 + 4 × 6 = 64.
  const double x = 452317.0, y = 6163842.0;
  auto* walk = Make<TTrotuarItem>(
      s, {{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 4, 0}, {x + 4, y + 4, 0}, {x + 4, y + 10, 0}, {x, y + 10, 0}});
  EXPECT_NEAR(walk->PolygonArea(), 64, 1e-6);
  // The vertices come as a flat list, three to a triangle.
  EXPECT_EQ(walk->FillTriangles().size() % 3, 0u);
  EXPECT_NEAR(TrianglesArea(walk->FillTriangles()), 64, 1e-6);
  // A point inside the contour has distance 0, while one outside gives no value at all. The notch
  // point is inside the bounding box, so a test of the box alone would not pass.
  EXPECT_EQ(walk->DistanceTo({x + 2, y + 8, 0}), 0.0);
  EXPECT_FALSE(walk->DistanceTo({x + 8, y + 8, 0}));  // in the notch of the L
  EXPECT_NEAR(s.KindArea(TTrotuarItem::kTag), 64, 1e-6);

  // Moving a point shared with a neighbour re-fills both.
  auto* lawn = Make<TGazonItem>(s, {});
  // InsertPoint takes an existing point record, which both areas then share; InsertNewPoint makes
  // one of the area's own. The lawn is first a 3 × 10 rectangle along the sidewalk's left side.
  lawn->Points.InsertPoint(0, walk->Points.Record(0));
  lawn->Points.InsertPoint(1, walk->Points.Record(5));
  lawn->Points.InsertNewPoint(2, {x - 3, y + 10, 0});
  lawn->Points.InsertNewPoint(3, {x - 3, y, 0});
  EXPECT_NEAR(lawn->PolygonArea(), 30, 1e-6);
  lawn->Points.SetPoint(3, {x - 6, y, 0});  // a trapezium: (3 + 6) / 2 × 10
  EXPECT_NEAR(lawn->PolygonArea(), 45, 1e-6);
  walk->Points.SetPoint(0, {x, y - 2, 0});  // moves the lawn's first point as well
  // Lowering the corner by 2 adds a triangle under the bottom edge: 10 × 2 / 2 = 10.
  EXPECT_NEAR(walk->PolygonArea(), 64 + 10, 1e-6);
  // The lawn gains a triangle between the lowered corner, the old corner and its point 6 to the
  // left: 2 × 6 / 2 = 6.
  EXPECT_NEAR(lawn->PolygonArea(), 45 + 6, 1e-6);
}

// ---- drawing ----

TEST(AreaDrawing, FillColoursOfTheKinds) {
  TStreetStructure s;
  struct TCase {
    TAreaItem* Item;
    TColor Fill, Outline;
  };
  // The rectangles are 10 × 1 and lie 9 apart, so no two share an edge and each outline has four
  // sides.
  const TCase cases[] = {
      {Rect<TRazdPolItem>(s, 0, 0, 10, 1), MakeColor(195, 180, 140, 255), MakeColor(5, 5, 5, 255)},
      {Rect<TRoadWayItem>(s, 0, 10, 10, 11), MakeColor(235, 235, 235, 255), MakeColor(1, 1, 1, 255)},
      {Rect<TTrotuarItem>(s, 0, 20, 10, 21), MakeColor(210, 210, 210, 255), MakeColor(1, 1, 1, 255)},
      {Rect<TGazonItem>(s, 0, 30, 10, 31), MakeColor(210, 255, 210, 255), MakeColor(5, 5, 5, 255)},
      {Rect<TObochItem>(s, 0, 40, 10, 41), MakeColor(250, 200, 120, 255), MakeColor(1, 1, 1, 255)},
      {Rect<THouseItem>(s, 0, 50, 10, 51), MakeColor(220, 190, 130, 255), MakeColor(1, 1, 1, 255)},
  };
  // Outlines are made during the rebuild, so the option is set before it; with no outline option
  // there would be no lines to check.
  s.SetOptionBool(kOptionUpdateAllEdges, true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item->KindName());
    c.Item->RebuildIfChanged();
    const auto tris = Batch(s, c.Item->KindTag(), 0).LivePrimitives(c.Item);
    ASSERT_EQ(tris.size(), 2u);
    // Two triangles whose areas add up to that of the rectangle.
    EXPECT_NEAR(TriangleSum(tris), 10, 1e-9);
    for (const TRecordedPrim* t : tris) {
      EXPECT_EQ(t->Color, c.Fill);
      EXPECT_EQ(t->Mask, DrawClassOrdinary);
    }
    const auto lines = Lines(s, c.Item);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->Color, c.Outline);
  }
}

TEST(AreaDrawing, WhiteRoadwayAndShoulderSurfaces) {
  TStreetStructure s;
  auto* road = Rect<TRoadWayItem>(s, 0, 0, 10, 7);
  // Set before the rebuild, because the colour is stored in the primitives when they are made.
  s.SetOptionBool(kOptionRoadWayWhite, true);
  road->RebuildIfChanged();
  EXPECT_EQ(Batch(s, TRoadWayItem::kTag, 0).LivePrimitives(road).at(0)->Color, MakeColor(255, 255, 255, 255));

  struct TCase {
    const char* Surface;
    TColor Fill;
  };
  // The surface name is matched exactly, letter case included: "гравий" has its own colour, but
  // "Гравий" falls back to the plain shoulder colour, as do the empty text and "комб.укр.".
  for (const TCase& c :
       {TCase{"", MakeColor(250, 200, 120, 255)}, TCase{"ус.покрытие", MakeColor(192, 192, 130, 255)},
        TCase{"гравий", MakeColor(215, 215, 120, 255)}, TCase{"щебень", MakeColor(215, 215, 120, 255)},
        TCase{"Гравий", MakeColor(250, 200, 120, 255)}, TCase{"трава", MakeColor(180, 220, 136, 255)},
        TCase{"комб.укр.", MakeColor(250, 200, 120, 255)}, TCase{"песок", MakeColor(225, 225, 100, 255)},
        TCase{"неукр.", MakeColor(225, 225, 100, 255)}, TCase{"грунт", MakeColor(225, 225, 100, 255)}}) {
    SCOPED_TRACE(c.Surface);
    auto* shoulder = Rect<TObochItem>(s, 0, 20, 10, 22);
    // The second comment is what chooses the shoulder's surface colour.
    shoulder->SetComment2(c.Surface);
    shoulder->RebuildIfChanged();
    EXPECT_EQ(Batch(s, TObochItem::kTag, 0).LivePrimitives(shoulder).at(0)->Color, c.Fill);
    // Each pass starts with a shoulder of its own in the same place, so the last one is removed.
    s.ItemList(TKind::Oboch).Delete(shoulder);
  }
}

// Roadway | sidewalk | sidewalk side by side, sharing their edges.
class AreaOutlines : public ::testing::Test {
 protected:
  AreaOutlines() {
    // The roadway comes first because the first sidewalk takes its points 3 and 2, and the second
    // sidewalk then takes those of the first. A shared edge therefore runs in opposite directions
    // in its two areas.
    Road = Rect<TRoadWayItem>(S, 0, 0, 10, 7);
    Walk1 = Make<TTrotuarItem>(S, {});
    Walk1->Points.InsertPoint(0, Road->Points.Record(3));  // (0, 7)
    Walk1->Points.InsertPoint(1, Road->Points.Record(2));  // (10, 7)
    Walk1->Points.InsertNewPoint(2, {10, 10, 0});
    Walk1->Points.InsertNewPoint(3, {0, 10, 0});
    Walk2 = Make<TTrotuarItem>(S, {});
    Walk2->Points.InsertPoint(0, Walk1->Points.Record(3));  // (0, 10)
    Walk2->Points.InsertPoint(1, Walk1->Points.Record(2));  // (10, 10)
    Walk2->Points.InsertNewPoint(2, {10, 13, 0});
    Walk2->Points.InsertNewPoint(3, {0, 13, 0});
  }
  void Rebuild() {
    for (TAbstractItem* it :
         {static_cast<TAbstractItem*>(Road), static_cast<TAbstractItem*>(Walk1), static_cast<TAbstractItem*>(Walk2)}) {
      // The tests set their option after the areas are made, and may rebuild twice without moving
      // a point. The mark makes RebuildIfChanged do its work each time.
      it->Points.MarkChanged(true);
      it->RebuildIfChanged();
    }
  }
  // The outline's segments as sets of their two end points' Y (all edges here are straight).
  std::multiset<std::pair<double, double>> Segments(const TAbstractItem* it) {
    // A plain set would merge the left and right sides, which have the same pair of Y values, and
    // hide a missing or doubled side.
    std::multiset<std::pair<double, double>> out;
    for (const TRecordedPrim* l : Lines(S, it)) {
      const TXYZ a = l->Verts[0].P, b = l->Verts[1].P;
      // The smaller Y goes first, so the direction in which a segment was drawn does not matter.
      out.insert({std::min(a.Y, b.Y), std::max(a.Y, b.Y)});
    }
    return out;
  }
  TStreetStructure S;
  TRoadWayItem* Road;
  TTrotuarItem *Walk1, *Walk2;
};

TEST_F(AreaOutlines, NoOptionDrawsFillOnly) {
  Rebuild();
  for (const TAbstractItem* it : {static_cast<TAbstractItem*>(Road), static_cast<TAbstractItem*>(Walk1)}) {
    EXPECT_TRUE(Lines(S, it).empty());
    // A rectangle is filled with two triangles, with or without an outline.
    EXPECT_EQ(Batch(S, it->KindTag(), 0).LiveCount(it), 2);
  }
}

TEST_F(AreaOutlines, DifferentKindsOutlineTheirBoundaryButNotTheirOwn) {
  // Under this option an edge is left out when the area beyond it is of the same kind; an edge
  // with nothing beyond it is still drawn.
  S.SetOptionBool(kOptionUpdateDiffTagEdges, true);
  Rebuild();
  using TSet = std::multiset<std::pair<double, double>>;
  // The roadway keeps all four edges (its top edge is a sidewalk's, another kind).
  EXPECT_EQ(Segments(Road), (TSet{{0, 0}, {0, 7}, {0, 7}, {7, 7}}));
  // The edge between the two sidewalks (y = 10) belongs to neither.
  EXPECT_EQ(Segments(Walk1), (TSet{{7, 7}, {7, 10}, {7, 10}}));
  // The upper sidewalk has lost its bottom edge, so three of its four sides remain.
  EXPECT_EQ(Segments(Walk2), (TSet{{10, 13}, {13, 13}, {10, 13}}));
}

TEST_F(AreaOutlines, AllEdgesAreStraightSegments) {
  S.SetOptionBool(kOptionUpdateAllEdges, true);
  Rebuild();
  using TSet = std::multiset<std::pair<double, double>>;
  // Here the edge between the two sidewalks at y = 10 is drawn as well, unlike under the option
  // for different kinds.
  EXPECT_EQ(Segments(Walk1), (TSet{{7, 7}, {7, 10}, {10, 10}, {7, 10}}));
  // Rebuilding again replaces the lines instead of adding to them.
  Rebuild();
  // Four lines and not eight: the old ones are no longer live after the second rebuild.
  EXPECT_EQ(Lines(S, Walk1).size(), 4u);
}

TEST_F(AreaOutlines, CurvedEdgeIsOutlinedAlongTheCurve) {
  S.SetOptionBool(kOptionUpdateDiffTagEdges, true);
  // A curve on which the roadway's bottom corners are neighbours bends the bottom edge downwards.
  auto* curve = Make<TArcCoordsItem>(S, {{-5, 3, 0}});
  // The two records are inserted next to each other, which makes the roadway's bottom edge a
  // stretch of the curve. The outer points at y = 3 on both sides make the curve dip below y = 0
  // between the corners.
  curve->Points.InsertPoint(1, Road->Points.Record(0));
  curve->Points.InsertPoint(2, Road->Points.Record(1));
  curve->Points.InsertNewPoint(3, {15, 3, 0});
  Rebuild();
  const auto lines = Lines(S, Road);
  // Three sides stay straight, so more than six lines means that the bottom edge was split into at
  // least four pieces.
  EXPECT_GT(lines.size(), 6u);
  // Starts at the height of the straight bottom edge, so a value below zero can only come from the
  // curve.
  double lowest = 0;
  for (const TRecordedPrim* l : lines) lowest = std::min({lowest, l->Verts[0].P.Y, l->Verts[1].P.Y});
  EXPECT_LT(lowest, -0.2);
  // The straight rectangle has 10 × 7 = 70, and the dip adds to it.
  EXPECT_GT(Road->PolygonArea(), 70);  // the fill follows the curve too
}

TEST(AreaDrawing, HiddenAreaDrawsNothing) {
  TStreetStructure s;
  // A group is switched off by an entry "name=OFF", and the item is tied to it by the group name
  // set below.
  s.GroupTable = {"Скрытые=OFF"};
  auto* lawn = Rect<TGazonItem>(s, 0, 0, 10, 10);
  lawn->SetGroupName("Скрытые");
  lawn->RebuildIfChanged();
  EXPECT_EQ(Batch(s, TGazonItem::kTag, 0).LiveCount(lawn), 0);
  EXPECT_NEAR(lawn->PolygonArea(), 100, 1e-9);  // measured all the same
}

TEST(AreaDrawing, FillReachesTheRendererAtSurveyCoordinates) {
  // Declared before the street, which is given a pointer to it, so it is destroyed after the
  // street.
  TDxBatchFactory batches;
  TStreetStructure s(&batches);
  const double x = 452317.25, y = 6163842.5;
  Rect<TRoadWayItem>(s, x, y, x + 20, y + 7);
  TRecordingRenderer r(640, 480);
  DrawStreetPicture(r, s);
  size_t triangles = 0;
  // Starting values beyond any coordinate, so the first vertex replaces both; if no triangle was
  // drawn, the checks below fail.
  double minX = 1e300, maxX = -1e300;
  for (const TRecordedDraw& d : r.Draws) {
    if (d.Kind != TPrimitiveKind::TriangleList) continue;
    triangles += d.PrimitiveCount();
    // WorldPoint gives the vertex in survey coordinates, so the extent can be compared with the
    // rectangle that was put in.
    for (size_t i = 0; i < d.Vertices.size(); ++i) {
      EXPECT_EQ(d.Vertices[i].Color, MakeColor(235, 235, 235, 255));
      minX = std::min(minX, d.WorldPoint(i).X);
      maxX = std::max(maxX, d.WorldPoint(i).X);
    }
  }
  // Counted over all draws, so it does not matter whether the two triangles come in one draw or in
  // several.
  EXPECT_EQ(triangles, 2u);
  EXPECT_NEAR(minX, x, 1e-3);
  EXPECT_NEAR(maxX, x + 20, 1e-3);
  EXPECT_EQ(r.PrimitiveCount(TPrimitiveKind::LineList), 0u);  // no outline option
}
