// Design lines, figures, blocks and survey cores: records built by hand, a street using every style library
// read and written back, and the drawing through recording batches and the recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "items/DesignItems.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "render/RecordingRenderer.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"
#include "support/KindTriangles.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// A 4 x 2 picture, every pixel of its own colour.
TBitmapImage SmallPicture() {
  // The colour grows by 16 per column and by 1 per row, so with y below 16 no two pixels share a
  // value: the eight run from 0x102030 at (0, 0) to 0x102061 at (3, 1). A flipped or transposed
  // picture therefore compares unequal.
  return MakeBitmapImage(4, 2, [](int x, int y, const void*) -> uint32_t { return 0x102030u + 16u * x + y; });
}

// Items are made through the lists of the street S, which is new for every test. A pointer from
// Make or Load must not be used after the item is deleted from its list.
class DesignItemsTest : public ::testing::Test {
 protected:
  // The static_cast relies on the list of T::kTag creating items of type T. Points are appended in
  // the order given; an empty list leaves the item without points.
  template <class T>
  T* Make(std::initializer_list<TXYZ> pts) {
    auto* it = static_cast<T*>(S.ItemList(T::kTag).AddNew());
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  // Reads a record into a new item of S. The copy gets a marker block behind the record, and the
  // reader must stand exactly on it afterwards, so a loader that takes too much or too little
  // fails here. The caller's bytes stay unchanged for later comparison.
  template <class T>
  T* Load(const TBytes& record) {
    TBytes b = record;
    b.Ident("NEXTITEM");
    TReadStream r(b.Data.data(), b.Data.size(), "test.pdr");
    auto* it = static_cast<T*>(S.ItemList(T::kTag).AddNew());
    it->LoadFromStream(r);
    EXPECT_TRUE(r.PeekIdent("NEXTITEM")) << "the record read past its end";
    return it;
  }
  // Fills the batches from the items' present state. Tests call it after changing items or
  // libraries and before they look at Triangles or LivePrimitives.
  void Rebuild() { S.Draw({}, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical); }
  // Live triangles of an item in every batch of its kind, with the batch index.
  std::vector<std::pair<size_t, const TRecordedPrim*>> Triangles(TAbstractItem* item) {
    return ulitsa::testing::KindTriangles(S, item);
  }
  TStreetStructure S;
};

// ---- records ----

TEST_F(DesignItemsTest, LineRecordHoldsSixFieldsAlwaysAndReadsMissingOnesAsDefaults) {
  // Every field gets its own value, so two swapped fields or a dropped one change the bytes.
  auto* line = Make<TDesignLineItem>({{0, 0, 0}, {10, 0, 0}});
  line->Color = MakeColor(10, 20, 30, 255);
  line->Width = 0.3f;
  line->Period = 2;
  line->Disp = -0.5f;
  line->Style = 2;
  line->ExtStyle = "Изгородь";
  TBytes golden = CommonRecord(*line, "DSGNLINE");
  golden.Ident("DSLCOLOR").I32(static_cast<int32_t>(MakeColor(10, 20, 30, 255)));
  golden.Ident("DSLWIDTH").F32(0.3f).Ident("DSLPERID").F32(2).Ident("DSL_DISP").F32(-0.5f);
  golden.Ident("DSLSTYLE").I32(2).Ident("DSLEXDEF").Str("Изгородь");
  ASSERT_EQ(SaveItem(*line), golden.Data);
  auto* back = Load<TDesignLineItem>(golden);
  // The expected bytes were built from the first line, so the loaded one takes over its Id before
  // it is written for comparison.
  back->Id = line->Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);
  EXPECT_EQ(back->ExtStyle, "Изгородь");

  // Four of the six blocks are left out here, among them the first one, so the loader has to
  // recognise blocks by their identifiers and cannot count on a fixed sequence of six.
  TBytes partial = CommonRecord(*line, "DSGNLINE");
  partial.Ident("DSLWIDTH").F32(1.5f).Ident("DSLSTYLE").I32(1);
  auto* p = Load<TDesignLineItem>(partial);
  EXPECT_EQ(p->Color, 0u);
  EXPECT_EQ(p->Width, 1.5f);
  EXPECT_EQ(p->Period, 0);
  EXPECT_EQ(p->Style, 1);
  EXPECT_EQ(p->ExtStyle, "");
}

// Unlike the line's ExtStyle, which is written even when empty, an empty FillStyle leaves no block
// at all, and reading a record without the block gives the empty name back.
TEST_F(DesignItemsTest, FigureWritesItsStyleOnlyWhenSet) {
  auto* fig = Make<TDesignFigureItem>({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}});
  fig->FillColor = MakeColor(1, 2, 3, 255);
  for (const std::string style : {"", "Плитка"}) {
    SCOPED_TRACE(style);
    fig->FillStyle = style;
    TBytes golden = CommonRecord(*fig, "DSGNFIGR");
    // The connection block is part of the record even with nothing connected; its count is then 0.
    golden.Ident("POLYCONN").Ident("CONNECTD").I32(0);
    golden.Ident("DSFFILLC").I32(static_cast<int32_t>(MakeColor(1, 2, 3, 255)));
    if (!style.empty()) golden.Ident("DSFSTYLE").Str(style);
    ASSERT_EQ(SaveItem(*fig), golden.Data);
    auto* back = Load<TDesignFigureItem>(golden);
    EXPECT_EQ(back->FillColor, fig->FillColor);
    EXPECT_EQ(back->FillStyle, style);
    // Three points are enough for a figure to be kept after reading.
    EXPECT_FALSE(back->Discard);
  }
}

TEST_F(DesignItemsTest, BlockAndCoreRecordsWithTheirDirectionItem) {
  // The guide has to be an item of S: the block's record names it by kind and Id, and that is
  // looked up in the street the block is loaded into.
  auto* guide = Make<TDesignLineItem>({{0, 0, 0}, {0, 10, 0}});
  auto* block = Make<TDesignBlockItem>({{1, 1, 0}, {2, 2, 0}});
  block->StyleName = "Дерево";
  block->DirectionItems().AddItem(guide);
  TBytes golden = CommonRecord(*block, "DSNBLOCK");
  // The reference is stored as a count of 1, the kind's identifier and the Id. With no direction
  // item, as for the core below, the record ends at a count of 0.
  golden.Ident("DSNBNAME").Str("Дерево").Ident("DSNBAXIS").Ident("CONNECTD").I32(1).Ident("DSGNLINE").I32(guide->Id);
  ASSERT_EQ(SaveItem(*block), golden.Data);
  auto* back = Load<TDesignBlockItem>(golden);
  EXPECT_EQ(back->StyleName, "Дерево");
  EXPECT_EQ(back->DirectionItem(), guide) << "the reference resolves to the line";

  auto* core = Make<TKernItem>({{5, 5, 0}});
  // InitNew gives the core its style name; the expected record below depends on it, since the name
  // is never assigned by hand.
  core->InitNew();
  EXPECT_EQ(core->StyleName, "Керн");
  core->CoreLabel = "К-7";
  // The second material stays unset on purpose: its name and thickness blocks are still written,
  // as an empty string and 0, so the record has the same blocks however many layers are filled in.
  core->Material1 = "Асфальтобетон";
  core->Thickness1 = 0.05f;
  core->Material3 = "Песок";
  core->Thickness3 = 0.3f;
  TBytes kern = CommonRecord(*core, "KERN    ");
  kern.Ident("DSNBNAME").Str("Керн").Ident("DSNBAXIS").Ident("CONNECTD").I32(0);
  kern.Ident("TXTLABEL").Str("К-7").Ident("MATNAME1").Str("Асфальтобетон").Ident("MAT_H1  ").F32(0.05f);
  kern.Ident("MATNAME2").Str("").Ident("MAT_H2  ").F32(0).Ident("MATNAME3").Str("Песок").Ident("MAT_H3  ").F32(0.3f);
  ASSERT_EQ(SaveItem(*core), kern.Data);
  auto* kback = Load<TKernItem>(kern);
  EXPECT_EQ(kback->Material3, "Песок");
  EXPECT_EQ(kback->Thickness1, 0.05f);
  kback->Id = core->Id;
  EXPECT_EQ(SaveItem(*kback), kern.Data);
}

// A block with no points has no place to be drawn at. Loading still reads the record to its end,
// which Load checks through its marker, and then sets Discard on the item.
TEST_F(DesignItemsTest, BlockWithoutPointsIsDiscarded) {
  auto* block = Make<TDesignBlockItem>({});
  TBytes b = CommonRecord(*block, "DSNBLOCK");
  b.Ident("DSNBNAME").Str("x").Ident("DSNBAXIS").Ident("CONNECTD").I32(0);
  EXPECT_TRUE(Load<TDesignBlockItem>(b)->Discard);
}

// A street using all three libraries and every design kind reads back and writes the same bytes.
TEST(DesignStreetFile, StreetWithEveryDesignKindRoundTripsByteIdentical) {
  // Two separate streets are used so that nothing found after reading can come from the street
  // that wrote the bytes.
  TStreetStructure s;
  // The numbers are the width and height in metres and the anchor pixel: 3 by 3 m, anchored at
  // pixel (2, 1).
  s.BlockDefs.Styles.push_back({"Дерево", SmallPicture(), 3, 3, 2, 1});
  s.LineDefs.Styles.push_back({"Изгородь", 2, 0.8f, 0.1f, SmallPicture()});
  // A style with no picture must come back with an empty one and still take its place in the
  // library, or the styles after it would change their index.
  s.LineDefs.Styles.push_back({"Без картинки", 1, 0.2f, 0, {}});
  s.FigDefs.Styles.push_back({"Плитка", 1, 0.5f, SmallPicture()});
  // Returns the base type, because the kind is known only by its tag here; each caller casts to
  // the type belonging to the tag it passed.
  auto add = [&s](int tag, std::initializer_list<TXYZ> pts) {
    TAbstractItem* it = s.ItemList(tag).AddNew();
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  };
  auto* line = static_cast<TDesignLineItem*>(add(TDesignLineItem::kTag, {{450000, 6100000, 0}, {450010, 6100000, 0}}));
  line->ExtStyle = "Изгородь";
  line->Color = MakeColor(0, 128, 0, 255);
  auto* fig = static_cast<TDesignFigureItem*>(
      add(TDesignFigureItem::kTag, {{450000, 6100002, 0}, {450004, 6100002, 0}, {450004, 6100004, 0}}));
  fig->FillStyle = "Плитка";
  auto* block = static_cast<TDesignBlockItem*>(add(TDesignBlockItem::kTag, {{450001, 6100001, 0}}));
  block->StyleName = "Дерево";
  // The block points to another item of the file, so the round trip also covers a reference
  // between items.
  block->DirectionItems().AddItem(line);
  auto* core = static_cast<TKernItem*>(add(TKernItem::kTag, {{450003, 6100001, 0}}));
  core->InitNew();
  core->CoreLabel = "1";

  const auto first = s.SaveToBytes();
  TStreetStructure t;
  TReadStream r(first.data(), first.size(), "street.pdr");
  t.LoadFromStream(r);
  // Equal bytes alone would not show that the libraries and references are usable, so the checks
  // below look at the loaded street itself.
  EXPECT_EQ(t.SaveToBytes(), first);
  ASSERT_EQ(t.ItemList(TDesignBlockItem::kTag).Count(), 1);
  auto* tb = static_cast<TDesignBlockItem*>(t.ItemList(TDesignBlockItem::kTag).Items(0));
  // Compared with the line of t, not of s: the reference has to lead to the loaded copy.
  EXPECT_EQ(tb->DirectionItem(), t.ItemList(TDesignLineItem::kTag).Items(0));
  EXPECT_EQ(t.LineDefs.Styles.at(1).Picture.size(), 0u);
  EXPECT_EQ(t.BlockDefs.Styles.at(0).Picture, SmallPicture());
  // The style batches were made from the libraries read before the items.
  EXPECT_EQ(t.KindBatches(TDesignLineItem::kTag).size(), 4u + 2);
  // Figures have one plain batch, number 0, and then one per fill style. Lines have four of their
  // own, numbers 0 to 3, before the style batches, so line style i is drawn in batch 4 + i.
  EXPECT_EQ(t.KindBatches(TDesignFigureItem::kTag).size(), 1u + 1);
}

// ---- line drawing ----

TEST_F(DesignItemsTest, LineStyleRibbonStretchesItsPeriodToWholeRepeats) {
  // The numbers are the period, the width and the shift to the right, all in metres.
  S.LineDefs.Styles.push_back({"Изгородь", 3, 0.8f, 0.1f, SmallPicture()});
  auto* line = Make<TDesignLineItem>({{0, 0, 0}, {10, 0, 0}});
  line->ExtStyle = "Изгородь";
  line->Width = 5;  // the style decides, not the line's own fields
  Rebuild();
  const auto tris = Triangles(line);
  // One straight segment gives one quad, that is two triangles.
  ASSERT_EQ(tris.size(), 2u);
  double maxU = 0;
  for (const auto& [batch, prim] : tris) {
    EXPECT_EQ(batch, 4u) << "the batch of line style 0";
    // With W 0.8 and Disp 0.1 the edges are -0.1 - 0.4 = -0.5 and 0.4 - 0.1 = 0.3.
    for (const TPrimVertex& v : prim->Verts) {
      // From -Disp - W/2 (V 0) to W/2 - Disp (V 1), positive to the left: centre 0.1 m right of the line.
      EXPECT_NEAR(v.P.Y, v.V == 0 ? -0.5 : 0.3, 1e-6);
      maxU = std::max(maxU, v.U);
    }
  }
  // 10 / 3 = 3.33 is rounded to 3 repeats, so U ends on a whole number and the picture is not cut
  // off at the end of the line.
  EXPECT_NEAR(maxU, 3, 1e-9) << "10 m hold three repeats of 3.33 m";
  EXPECT_TRUE(S.KindBatches(TDesignLineItem::kTag)[4]->Texture()) << "the style batch is textured";
}

TEST_F(DesignItemsTest, OwnFieldsChooseTheBandAndTheOnePixelLine) {
  // BandBatch can use 0 for "no band" because batch 0 holds the one-pixel lines and never a band.
  struct TCase {
    float Width;
    int32_t Style;
    size_t BandBatch;  // 0: no band
    bool CentreLine;
  };
  const TCase cases[] = {
      {0, 1, 0, true},      // width 0: only the one-pixel line, whatever the style
      {0.3f, 0, 1, true},   // a plain band and its centre line
      {0.3f, 1, 2, false},  // dashed band, no line
      {0.3f, 2, 3, false},  // dash-dotted band
      {0.3f, 7, 1, true},   // an unknown style becomes 0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << " " << c.Style);
    auto* line = Make<TDesignLineItem>({{0, 0, 0}, {8, 0, 0}});
    line->Width = c.Width;
    line->Style = c.Style;
    line->Color = MakeColor(0, 0, 200, 255);
    line->Disp = 0.5f;
    Rebuild();
    // Triangles leaves the one-pixel line out, which is why a line of width 0 gives an empty list
    // here and its centre line is looked for in batch 0 further down.
    const auto tris = Triangles(line);
    if (c.BandBatch == 0) {
      EXPECT_TRUE(tris.empty());
    } else {
      ASSERT_EQ(tris.size(), 2u);
      EXPECT_EQ(tris[0].first, c.BandBatch);
      EXPECT_EQ(tris[0].second->Color, MakeColor(0, 0, 200, 255));
      // The centre is shifted to -0.5 and half of the 0.3 m width lies on either side: -0.65 and
      // -0.35.
      for (const TPrimVertex& v : tris[0].second->Verts) EXPECT_NEAR(v.P.Y, v.V == 0 ? -0.65 : -0.35, 1e-6);
    }
    // The line was made without a period. Drawing corrects the item's own field, so this holds
    // only after Rebuild, and it holds for the case without a band too.
    EXPECT_EQ(line->Period, 1) << "a zero period is taken as 1";
    const auto lines = dynamic_cast<TRecordingBatch&>(*S.KindBatches(TDesignLineItem::kTag)[0]).LivePrimitives(line);
    ASSERT_EQ(lines.size(), c.CentreLine ? 1u : 0u);
    if (c.CentreLine) {
      EXPECT_EQ(lines[0]->Color, MakeColor(0, 0, 200, 255));
      for (const TPrimVertex& v : lines[0]->Verts) EXPECT_NEAR(v.P.Y, -0.5, 1e-6) << "shifted 0.5 m to the right";
    }
    // Each case makes its own line, so this one is removed before the next; the pointer and the
    // primitives taken from it end here.
    S.ItemList(TDesignLineItem::kTag).Delete(line);
  }
}

// Disp 0.5 moves the centre to y = -0.5, so a point on the unshifted line is already 0.5 m away
// and one at y = 1 is 1.5 m away.
TEST_F(DesignItemsTest, PickingMeasuresFromTheShiftedCentre) {
  auto* line = Make<TDesignLineItem>({{0, 0, 0}, {10, 0, 0}});
  line->Disp = 0.5f;
  EXPECT_NEAR(*line->DistanceTo({5, -0.5, 0}), 0, 1e-9);
  EXPECT_NEAR(*line->DistanceTo({5, 0, 0}), 0.5, 1e-9);
  EXPECT_NEAR(*line->DistanceTo({5, 1, 0}), 1.5, 1e-9);
  // The result still holds a value here, a huge one, so it can be dereferenced; callers looking
  // for the nearest item simply never pick it.
  EXPECT_GT(*line->DistanceTo({-1, 0, 0}), 1e38) << "no segment projects it inside";
}

// ---- figures ----

TEST_F(DesignItemsTest, TiledFillRepeatsByItsPeriodsAtSurveyCoordinates) {
  // The numbers are the repeat periods in metres, 2 along X and 1 along Y.
  S.FigDefs.Styles.push_back({"Плитка", 2, 1, SmallPicture()});
  auto* fig =
      Make<TDesignFigureItem>({{450000, 6100000, 0}, {450006, 6100000, 0}, {450006, 6100003, 0}, {450000, 6100003, 0}});
  fig->FillStyle = "Плитка";
  fig->FillColor = MakeColor(255, 255, 255, 255);
  Rebuild();
  const auto tris = Triangles(fig);
  ASSERT_EQ(tris.size(), 2u);
  // Where the tiling starts is left open: U and V are compared as differences from this vertex, so
  // a common offset does not matter.
  const TPrimVertex* origin = &tris[0].second->Verts[0];
  for (const auto& [batch, prim] : tris) {
    EXPECT_EQ(batch, 1u) << "the batch of fill style 0";
    // Across the 6 m width U grows by 6 / 2 = 3, and up the 3 m height V falls by 3.
    for (const TPrimVertex& v : prim->Verts) {
      // Every 2 m in X one repeat; every 1 m in Y one repeat, with V growing downwards (top row up).
      EXPECT_NEAR(v.U - origin->U, (v.P.X - origin->P.X) / 2, 1e-6);
      EXPECT_NEAR(v.V - origin->V, -(v.P.Y - origin->P.Y), 1e-6);
      // Dividing the world X by the period directly would give U = 225000, too large for fine
      // steps within a tile in single precision.
      EXPECT_LT(std::fabs(v.U), 1e4) << "coordinates kept small at survey coordinates";
    }
  }
  fig->FillStyle = "Нет такого";
  // FillStyle is assigned directly, so the item is marked as changed by hand to have Rebuild make
  // its triangles again.
  fig->Points.MarkChanged(true);
  Rebuild();
  ASSERT_EQ(Triangles(fig).size(), 2u);
  EXPECT_EQ(Triangles(fig)[0].first, 0u) << "an unknown style fills plainly";
}

// ---- binding ----

TEST_F(DesignItemsTest, BindStylesFollowsTheLibraryAndNothingStaysInAFreedBatch) {
  S.LineDefs.Styles.push_back({"A", 1, 0.2f, 0, SmallPicture()});
  S.LineDefs.Styles.push_back({"B", 1, 0.4f, 0, SmallPicture()});
  auto* a = Make<TDesignLineItem>({{0, 0, 0}, {5, 0, 0}});
  a->ExtStyle = "A";
  // The line's own width matters only once style A is gone: with width 0 it would fall back to a
  // one-pixel line and have no triangles.
  a->Width = 0.3f;
  auto* b = Make<TDesignLineItem>({{0, 5, 0}, {5, 5, 0}});
  b->ExtStyle = "B";
  Rebuild();
  // B is style 1, so its batch is 4 + 1.
  ASSERT_EQ(Triangles(b).at(0).first, 5u);
  S.LineDefs.Styles.erase(S.LineDefs.Styles.begin());
  // Cleared first, so that the check after BindStyles shows that the call itself sets it.
  S.Modified = false;
  BindStyles(S);
  EXPECT_TRUE(S.Modified);
  ASSERT_EQ(S.KindBatches(TDesignLineItem::kTag).size(), 5u);
  // No item is marked as changed here: BindStyles has to make the lines be drawn again, as their
  // batch numbers have moved.
  Rebuild();
  EXPECT_EQ(Triangles(b).at(0).first, 4u) << "B is style 0 now";
  EXPECT_EQ(Triangles(a).at(0).first, 1u) << "A is gone: the line's own plain band";
  EXPECT_EQ(a->ExtStyle, "A") << "the name is kept";
  S.LineDefs.Styles.clear();
  // There is no Rebuild between this and the deletion, so b is deleted right after its style batch
  // went away. BindStyles must already have taken b's records out of that batch.
  BindStyles(S);
  S.ItemList(TDesignLineItem::kTag).Delete(b);  // frees its records: none may be in a freed batch
  Rebuild();
  EXPECT_EQ(Triangles(a).size(), 2u);
}

// ---- blocks ----

TEST_F(DesignItemsTest, BlockAnchorPixelFallsOnItsPointAtEveryZoom) {
  // A 4 x 2 picture anchored at its bottom-left corner (0, 2) and at an inner pixel (3, 1).
  for (const auto& [ax, ay] : {std::pair{0, 2}, {3, 1}}) {
    // Anchor pixels count down from the top row: in a picture two pixels high, ay = 2 is the
    // bottom edge.
    S.BlockDefs.Styles = {{"Дерево", SmallPicture(), 2, 1, ax, ay}};
    auto* block = Make<TDesignBlockItem>({{450010, 6100020, 0}});
    block->StyleName = "Дерево";
    // The picture's size is in metres, so it grows with the zoom while the anchor has to stay on
    // the point.
    for (double zoom : {0.01, 0.5}) {
      SCOPED_TRACE(::testing::Message() << ax << "," << ay << " zoom " << zoom);
      TRecordingRenderer r(200, 200);
      // Moving the world origin to the survey area leaves the point at (10, 20), before the zoom
      // is applied.
      r.View.Translate(true, -450000, -6100000, 0);
      r.Projection.Scale(true, zoom, zoom, 1);
      r.BeginDraw();
      block->DrawOverlay({&r, {450010, 6100020, 0}, 100}, 1);
      ASSERT_EQ(r.Draws.size(), 1u);
      const TRecordedDraw& d = r.Draws[0];
      ASSERT_EQ(d.PrimitiveCount(), 2u);
      ASSERT_TRUE(d.State.Texture);
      // Vertex 0 is the lower-left corner (U 0, V 1), vertex 2 the upper-right (U 1, V 0).
      const TXYZ lo = d.DeviceNDC(0), hi = d.DeviceNDC(2);
      TXYZ p{450010, 6100020, 0};
      r.WorldToNDC(p);
      // For the anchor (3, 1) this is three quarters of the width from the left and 1 - 1 / 2 =
      // half the height from the bottom.
      EXPECT_NEAR(lo.X + (hi.X - lo.X) * ax / 4.0, p.X, 1e-5);
      EXPECT_NEAR(lo.Y + (hi.Y - lo.Y) * (1 - ay / 2.0), p.Y, 1e-5);
      EXPECT_NEAR((hi.X - lo.X) / (hi.Y - lo.Y), 2.0, 1e-4) << "2 m wide, 1 m high";
      r.EndDraw();
    }
    S.ItemList(TDesignBlockItem::kTag).Delete(block);
  }
}

TEST_F(DesignItemsTest, BuiltInStyleHangsThePictureBelowAndRightOfThePoint) {
  auto* block = Make<TDesignBlockItem>({{0, 0, 0}, {50, 0, 0}});
  block->StyleName = "Нет такого";
  // Compared by address: an unknown name leads to the one built-in style object itself, not to a
  // copy.
  EXPECT_EQ(&block->BlockStyle(), &TDesignBlockItem::BuiltInStyle());
  // The quad is 1.5 m wide and 3 m high, the proportions of the 32 x 64 picture. Corner 0 is the
  // lower left and corner 2 the upper right, so the point sits at the upper left corner.
  const auto q = TDesignBlockItem::Quad(block->BlockStyle(), 32, 64);
  EXPECT_NEAR(q[0].P.X, 0, 1e-9);
  EXPECT_NEAR(q[0].P.Y, -3, 1e-9);
  EXPECT_NEAR(q[2].P.X, 1.5, 1e-9);
  EXPECT_NEAR(q[2].P.Y, 0, 1e-9);
  TRecordingRenderer r(100, 100);
  r.BeginDraw();
  block->DrawOverlay({&r, {0, 0, 0}, 10}, 1);
  EXPECT_EQ(r.Draws.size(), 1u) << "only the point within the view radius";
  r.EndDraw();
  // Picking takes the nearest of the block's points: 3 m from the second one, although the first
  // is some 50 m away.
  EXPECT_NEAR(*block->DistanceTo({50, 3, 0}), 3, 1e-9);
}

}  // namespace

namespace {

TEST_F(DesignItemsTest, DirectionItemTurnsThePicturesAlongItself) {
  S.BlockDefs.Styles = {{"Дерево", SmallPicture(), 2, 1, 0, 2}};  // anchored at the lower-left corner
  auto* guide = Make<TDesignLineItem>({{450000, 6100000, 0}, {450000, 6100050, 0}});
  auto* block = Make<TDesignBlockItem>({{450000, 6100010, 0}, {450000, 6100020, 0}});
  block->StyleName = "Дерево";
  // Draws the block anew at every call, so a direction item added in between takes effect without
  // Rebuild. Quads are recorded in the order of the points, and at() throws if the asked one was
  // not drawn.
  const auto corner = [&](size_t point) {
    TRecordingRenderer r(100, 100);
    r.BeginDraw();
    block->DrawOverlay({&r, {450000, 6100015, 0}, 100}, 1);
    EXPECT_EQ(r.Draws.size(), 2u) << "one quad a point";
    const TXYZ p = r.Draws.at(point).WorldPoint(1);  // the lower-right corner (U 1, V 1)
    r.EndDraw();
    return p;
  };
  // The anchor is the lower left corner, so the lower right one lies the full width of 2 m further
  // along X.
  EXPECT_NEAR(corner(0).X, 450002, 1e-6) << "no direction: the picture lies along X";
  EXPECT_NEAR(corner(0).Y, 6100010, 1e-6);
  block->DirectionItems().AddItem(guide);
  // The second point is at 6100020 and the 2 m of width now run north, which gives 6100022.
  const TXYZ turned = corner(1);
  EXPECT_NEAR(turned.X, 450000, 1e-6) << "along the guide line, which runs north";
  EXPECT_NEAR(turned.Y, 6100022, 1e-6) << "its width runs the way the guide runs";
}

}  // namespace
