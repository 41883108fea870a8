// Marking lines and label places: the record, the bands drawn (through recording batches), the measures,
// replacing the table, and the labels written at crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "items/MarkingItems.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"
#include "support/KindTriangles.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

TLnParam Entry(const std::string& name, float period, float disp1, float disp2, bool fullPeriods = false) {
  TLnParam p;
  p.SetName(name);
  p.SetTextureFile(name + ".bmp");
  p.SetPeriod(period);
  p.SetDisp1(disp1);
  p.SetDisp2(disp2);
  p.SetSqCoeff(0.5f);
  p.SetFlags(fullPeriods, false, false, false);
  return p;
}

// "1.1" solid 0.2 m, "1.5" broken with a kept 12 m period, "1.2.1" and "1.4" with lopsided offsets.
TLnParamArray TestTable() {
  return {Entry("1.1", 3, 0.1f, -0.1f), Entry("1.5", 12, 0.05f, -0.05f, true), Entry("1.2.1", 3, 0.1f, -0.05f),
          Entry("1.4", 3, 0.2f, 0.1f)};
}

class MarkingItemsTest : public ::testing::Test {
 protected:
  TLineRazmetItem* Line(const std::string& type, std::initializer_list<TXYZ> pts) {
    auto* l = static_cast<TLineRazmetItem*>(S.ItemList(TLineRazmetItem::kTag).AddNew());
    for (const TXYZ& p : pts) l->Points.InsertNewPoint(l->Points.Count(), p);
    l->SetGostName(type);
    return l;
  }
  TRazmetLabelPlaceItem* Place(std::initializer_list<TXYZ> pts) {
    auto* l = static_cast<TRazmetLabelPlaceItem*>(S.ItemList(TRazmetLabelPlaceItem::kTag).AddNew());
    for (const TXYZ& p : pts) l->Points.InsertNewPoint(l->Points.Count(), p);
    return l;
  }
  TRecordingBatch& Batch(int tag, size_t i) { return dynamic_cast<TRecordingBatch&>(*S.KindBatches(tag).at(i)); }
  // Rebuilds what changed, as drawing the street does.
  void Rebuild() { S.Draw({}, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical); }
  // Live triangles of an item in every batch of its kind, with the batch index.
  std::vector<std::pair<size_t, const TRecordedPrim*>> Triangles(TAbstractItem* item) {
    return ulitsa::testing::KindTriangles(S, item);
  }

  TStreetStructure S{nullptr, TestTable};
};

TLineRazmetItem* Load(TStreetStructure& s, const TBytes& record) {
  return ulitsa::testing::LoadItem<TLineRazmetItem>(s, record);
}

}  // namespace

// ---- the record ----

TEST_F(MarkingItemsTest, RecordWritesTypeAndMirrorAlwaysAndReadsEitherMissing) {
  TLineRazmetItem* line = Line("1.2.1", {{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(line->ParamIndex(), 2);
  for (const auto& [type, mirror] :
       {std::pair{std::string("1.2.1"), true}, {std::string(""), false}, {std::string("Нет такой"), true}}) {
    SCOPED_TRACE(type);
    line->SetGostName(type);
    line->Mirror = mirror;
    TBytes golden = CommonRecord(*line, "LNRAZMET");
    golden.Ident("LNRMGOST").Str(type).Ident("LNRMMIRR").Byte(mirror ? 1 : 0);
    ASSERT_EQ(SaveItem(*line), golden.Data);
    TLineRazmetItem* back = Load(S, golden);
    EXPECT_EQ(back->GostName(), type);
    EXPECT_EQ(back->Mirror, mirror);
    EXPECT_EQ(back->ParamIndex(), FindParam(TestTable(), type));
    back->Id = line->Id;
    EXPECT_EQ(SaveItem(*back), golden.Data) << "an unknown type is kept";
  }
  TLineRazmetItem* bare = Load(S, CommonRecord(*line, "LNRAZMET"));
  EXPECT_EQ(bare->GostName(), "");
  EXPECT_FALSE(bare->Mirror);
  EXPECT_EQ(bare->ParamIndex(), -1);
  TBytes mirrorOnly = CommonRecord(*line, "LNRAZMET");
  mirrorOnly.Ident("LNRMMIRR").Byte(1);
  EXPECT_TRUE(Load(S, mirrorOnly)->Mirror);
}

// ---- bands ----

TEST(MarkingBandTest, PeriodsStretchToWholeRepeatsUnlessFullPeriodsMirroringFlipsTheOffsets) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    float Period;
    bool Full, Mirror;
    float Disp1, Disp2;
    double Length;
    TMarkingBand Expected;
  };
  const TCase cases[] = {
      {3, false, false, 0.1f, -0.05f, 10.3, {0.1f, -0.05f, 10.3 / 3}},
      {3, true, false, 0.1f, -0.05f, 10.3, {0.1f, -0.05f, 3}},  // the last repetition is cut by the end
      {3, false, true, 0.1f, -0.05f, 10.3, {-0.1f, 0.05f, 10.3 / 3}},
      {3, false, false, 0.1f, -0.05f, 1.0, {0.1f, -0.05f, 1.0}},    // less than half a period: one repeat
      {3, false, false, 0.1f, -0.05f, 4.5, {0.1f, -0.05f, 2.25}},   // 1.5 periods round to 2
      {3, false, false, 0.1f, -0.05f, 7.5, {0.1f, -0.05f, 3.75}},   // 2.5 rounds to even
      {0, false, false, 0.1f, -0.05f, 10.3, {0.1f, -0.05f, 10.3}},  // no period: one repeat over the line
      {-2, true, false, 0.1f, -0.05f, 10.3, {0.1f, -0.05f, 10.3}},
      {static_cast<float>(nan), false, false, 0.1f, -0.05f, 10.3, {0.1f, -0.05f, 10.3}},
      {3, true, true, static_cast<float>(nan), -0.05f, 6, {-0.15, 0.15, 3}},  // a broken offset: the unknown band
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Period << " " << c.Full << " " << c.Mirror << " " << c.Length);
    TLnParam p = Entry("x", c.Period, c.Disp1, c.Disp2, c.Full);
    const TMarkingBand b = MarkingBand(p, c.Mirror, c.Length);
    EXPECT_DOUBLE_EQ(b.Left, c.Expected.Left);
    EXPECT_DOUBLE_EQ(b.Right, c.Expected.Right);
    EXPECT_NEAR(b.Period, c.Expected.Period, 1e-12);
  }
}

TEST_F(MarkingItemsTest, KnownTypeIsATexturedBandInItsTypesBatch) {
  TLineRazmetItem* line = Line("1.2.1", {{0, 0, 0}, {10.3, 0, 0}});
  Rebuild();
  ASSERT_EQ(S.KindBatches(TLineRazmetItem::kTag).size(), TestTable().size() + 2)
      << "one per type, the red one and the record of the table";
  const auto tris = Triangles(line);
  ASSERT_EQ(tris.size(), 2u);
  double maxU = 0;
  for (const auto& [batch, prim] : tris) {
    EXPECT_EQ(batch, 2u) << "the batch of the entry 1.2.1";
    for (const TPrimVertex& v : prim->Verts) {
      // V is 0 on the Disp1 edge (0.1 to the left) and 1 on the Disp2 edge (0.05 to the right).
      if (v.V == 0)
        EXPECT_NEAR(v.P.Y, 0.1, 1e-6);
      else
        EXPECT_NEAR(v.P.Y, -0.05, 1e-6);
      maxU = std::max(maxU, v.U);
    }
  }
  EXPECT_NEAR(maxU, 3, 1e-9) << "10.3 m holds three stretched repetitions of 3.433 m";

  line->Mirror = true;
  line->Points.MarkChanged(true);
  Rebuild();
  for (const auto& [batch, prim] : Triangles(line))
    for (const TPrimVertex& v : prim->Verts) EXPECT_NEAR(v.P.Y, v.V == 0 ? -0.1 : 0.05, 1e-6) << "mirrored";
}

TEST_F(MarkingItemsTest, FullPeriodsKeepTheirLengthAndCornersGetBevelPoints) {
  TLineRazmetItem* line = Line("1.5", {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}});
  Rebuild();
  const auto tris = Triangles(line);
  // The right-angle corner becomes three points, so two segments become four quads.
  ASSERT_EQ(tris.size(), 8u);
  double maxU = 0;
  for (const auto& [batch, prim] : tris) {
    EXPECT_EQ(batch, 1u);
    for (const TPrimVertex& v : prim->Verts) maxU = std::max(maxU, v.U);
  }
  EXPECT_NEAR(maxU, 60.0 / 12, 1e-9) << "the 12 m period stays: 60 m give five repetitions";
}

TEST_F(MarkingItemsTest, UnknownTypeIsTheRedBandAndKeepsItsName) {
  TLineRazmetItem* line = Line("1.99", {{0, 0, 0}, {8, 0, 0}});
  EXPECT_EQ(line->ParamIndex(), -1);
  EXPECT_EQ(line->Param(), nullptr);
  Rebuild();
  const auto tris = Triangles(line);
  ASSERT_EQ(tris.size(), 2u);
  for (const auto& [batch, prim] : tris) {
    EXPECT_EQ(batch, TestTable().size()) << "the red batch, after the types'";
    EXPECT_EQ(prim->Color, TLineRazmetItem::kUnknownColor);
    for (const TPrimVertex& v : prim->Verts) {
      EXPECT_NEAR(v.P.Y, v.V == 0 ? 0.15 : -0.15, 1e-9);
      EXPECT_TRUE(v.U == 0 || std::fabs(v.U - 2) < 1e-9) << "a 4 m texture length";
    }
  }
  // The same line mirrored stays where it was: an unknown type has no side.
  line->Mirror = true;
  line->Points.MarkChanged(true);
  Rebuild();
  for (const auto& [batch, prim] : Triangles(line))
    for (const TPrimVertex& v : prim->Verts) EXPECT_NEAR(v.P.Y, v.V == 0 ? 0.15 : -0.15, 1e-9);
  EXPECT_EQ(line->GostName(), "1.99");
  EXPECT_EQ(MarkingLength(*line, 8), std::nullopt);
  EXPECT_EQ(MarkingArea(*line, 8), std::nullopt);
}

TEST_F(MarkingItemsTest, AStreetWithoutTypesDrawsEveryLineRed) {
  TStreetStructure bare;  // given no default table
  auto* line = static_cast<TLineRazmetItem*>(bare.ItemList(TLineRazmetItem::kTag).AddNew());
  line->Points.InsertNewPoint(0, {0, 0, 0});
  line->Points.InsertNewPoint(1, {5, 0, 0});
  line->SetGostName("1.1");
  bare.Draw({}, TTagSet::All(), DrawClassOrdinary);
  ASSERT_EQ(bare.KindBatches(TLineRazmetItem::kTag).size(), 2u);
  EXPECT_EQ(dynamic_cast<TRecordingBatch&>(*bare.KindBatches(TLineRazmetItem::kTag)[0]).LiveCount(line), 2);
}

TEST_F(MarkingItemsTest, ReplacingTheTableMakesNewBatchesAndEachLineFindsItsTypeByName) {
  TLineRazmetItem* solid = Line("1.1", {{0, 0, 0}, {10, 0, 0}});
  TLineRazmetItem* broken = Line("1.5", {{0, 5, 0}, {24, 5, 0}});
  TLineRazmetItem* edge = Line("1.2.1", {{0, 9, 0}, {10, 9, 0}});
  Rebuild();
  // Reordered, one entry gone, one new.
  TLnParamArray reordered{TestTable()[1], Entry("1.7", 1, 0.05f, -0.05f), TestTable()[0]};
  SetParamTable(S, reordered);
  EXPECT_TRUE(S.Modified);
  EXPECT_EQ(solid->ParamIndex(), 2);
  EXPECT_EQ(broken->ParamIndex(), 0);
  EXPECT_EQ(edge->ParamIndex(), -1);
  ASSERT_EQ(S.KindBatches(TLineRazmetItem::kTag).size(), 5u);
  Rebuild();
  const auto batchOf = [&](TAbstractItem* it) {
    const auto tris = Triangles(it);
    return tris.empty() ? std::string("none") : std::to_string(tris.front().first);
  };
  EXPECT_EQ(batchOf(solid), "2");
  EXPECT_EQ(batchOf(broken), "0");
  EXPECT_EQ(batchOf(edge), "3") << "the red batch";
  for (const auto& [b, prim] : Triangles(solid))
    for (const TPrimVertex& v : prim->Verts) EXPECT_NEAR(std::fabs(v.P.Y), 0.1, 1e-6) << "still the 1.1 band";
  int live = 0;
  for (size_t i = 0; i < 4; ++i) live += Batch(TLineRazmetItem::kTag, i).LiveCount();
  EXPECT_EQ(live, 6) << "each line drawn once, nothing left of the old batches";

  // The type comes back with the entry, found by its name.
  SetParamTable(S, TestTable());
  EXPECT_EQ(edge->ParamIndex(), 2);
  Rebuild();
  EXPECT_EQ(batchOf(edge), "2");
}

TEST_F(MarkingItemsTest, ATableReplacedBehindTheLinesBackMakesTheBatchesAnew) {
  // Undo puts the street's table back directly, as this setter does: the batches follow at the next change.
  TLineRazmetItem* line = Line("1.4", {{0, 0, 0}, {10, 0, 0}});
  TLineRazmetItem* solid = Line("1.1", {{0, 5, 0}, {10, 5, 0}});
  Rebuild();
  TLnParamArray reversed = TestTable();
  std::reverse(reversed.begin(), reversed.end());
  S.SetMarkingParams(reversed);
  EXPECT_TRUE(MarkingBatchesFitTable(S));
  Rebuild();
  ASSERT_FALSE(Triangles(line).empty());
  EXPECT_EQ(Triangles(line).front().first, 0u) << "1.4 is the first entry now";
  EXPECT_EQ(Triangles(solid).front().first, 3u);
  for (const auto& [b, prim] : Triangles(line))
    for (const TPrimVertex& v : prim->Verts) EXPECT_NEAR(v.P.Y, v.V == 0 ? 0.2 : 0.1, 1e-6) << "the 1.4 band";

  // A shorter table without the line's type: the line is drawn red, the other finds its entry.
  S.SetMarkingParams({TestTable()[0]});
  Rebuild();
  EXPECT_EQ(line->ParamIndex(), -1);
  EXPECT_EQ(Triangles(line).front().first, 1u) << "the red batch of a one-entry table";
  EXPECT_EQ(Triangles(solid).front().first, 0u);
}

TEST_F(MarkingItemsTest, TexturesComeFromTheMarkingFolderWrappedAlongClampedAcross) {
  const std::string data = std::string(ULITSA_SOURCE_DIR) + "/data";
  const char* old = getenv("ULITSA_DATA");
  const std::string saved = old ? old : "";
  setenv("ULITSA_DATA", data.c_str(), 1);
  {
    TStreetStructure street(nullptr, DefaultMarkingTable);
    street.ItemList(TLineRazmetItem::kTag).AddNew();
    const TLnParamArray& table = ParamTable(street);
    ASSERT_GT(table.size(), 10u);
    auto& batches = street.KindBatches(TLineRazmetItem::kTag);
    ASSERT_EQ(batches.size(), table.size() + 2);
    for (size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(table[i].Name());
      const TTextureSurface* t = batches[i]->Texture();
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Image().Width, ReadBmpFile(MarkingTexturePath(table[i].TextureFile())).Width);
      EXPECT_EQ(t->AddressU, TTextureSurface::AddressWrap);
      EXPECT_EQ(t->AddressV, TTextureSurface::AddressClamp);
    }
    const TTextureSurface* red = batches[table.size()]->Texture();
    EXPECT_TRUE(red == nullptr || red->Image().Empty());
  }
  if (old)
    setenv("ULITSA_DATA", saved.c_str(), 1);
  else
    unsetenv("ULITSA_DATA");
}

// ---- measures ----

TEST_F(MarkingItemsTest, MeasuresCutToWholePeriodsOnlyWithFullPeriods) {
  TLineRazmetItem* broken = Line("1.5", {{0, 0, 0}, {30, 0, 0}});  // 12 m, full periods, 0.1 m wide
  TLineRazmetItem* edge = Line("1.2.1", {{0, 5, 0}, {30, 5, 0}});  // 0.15 m wide
  EXPECT_DOUBLE_EQ(*MarkingLength(*broken, 30), 24);
  EXPECT_DOUBLE_EQ(*MarkingLength(*broken, 36), 36) << "a rounding error does not lose a period";
  EXPECT_DOUBLE_EQ(*MarkingLength(*broken, 11.9), 0);
  EXPECT_DOUBLE_EQ(*MarkingLength(*edge, 10.3), 10.3);
  EXPECT_NEAR(*MarkingArea(*broken, 30), 0.1 * 24 * 0.5, 1e-7);
  EXPECT_NEAR(*MarkingArea(*edge, 10.3), 0.15 * 10.3 * 0.5, 1e-7);
}

// ---- label places ----

TEST(MarkingLabels, TextsAndScale) {
  EXPECT_EQ(MarkingLabelText("1.2.1"), "1.2");
  EXPECT_EQ(MarkingLabelText("1.4"), "1.4(желтая)");
  EXPECT_EQ(MarkingLabelText("1.10"), "1.10(желтая)");
  EXPECT_EQ(MarkingLabelText("1.1"), "1.1");
  EXPECT_EQ(MarkingLabelText("1.4.1"), "1.4.1");
  TStreetStructure s;
  EXPECT_DOUBLE_EQ(MarkingLabelScale(s), 0.09);
  for (const auto& [value, scale] : {std::pair{"0", 0.09}, {"-50", 0.09}, {"200", 0.18}, {"abc", 0.09}}) {
    s.SetOptionText("ZnakScale", value);
    EXPECT_DOUBLE_EQ(MarkingLabelScale(s), scale) << value;
  }
}

namespace {
struct TExtent {
  double MinX = 1e300, MaxX = -1e300, MinY = 1e300, MaxY = -1e300;
  int Triangles = 0;
};
}  // namespace

class MarkingLabelPlaceTest : public MarkingItemsTest {
 protected:
  TExtent Text(TRazmetLabelPlaceItem* place) {
    TExtent e;
    for (const TRecordedPrim* p : Batch(TRazmetLabelPlaceItem::kTag, 1).LivePrimitives(place)) {
      ++e.Triangles;
      for (const TPrimVertex& v : p->Verts) {
        e.MinX = std::min(e.MinX, v.P.X);
        e.MaxX = std::max(e.MaxX, v.P.X);
        e.MinY = std::min(e.MinY, v.P.Y);
        e.MaxY = std::max(e.MaxY, v.P.Y);
      }
    }
    return e;
  }
};

TEST_F(MarkingLabelPlaceTest, WritesTheTypeBesideTheBandOnTheSideOfTheGuideLine) {
  // A line running north with offsets 0.1 left and 0.05 right, crossed by a guide line running east: the
  // guide line is to the right of the marking's direction, so the label goes below its baseline at the
  // band's lower offset, -0.05, i.e. east of the line, and reads northwards, centred on the crossing.
  Line("1.2.1", {{0, -10, 0}, {0, 10, 0}});
  TRazmetLabelPlaceItem* place = Place({{-5, 0, 0}, {5, 0, 0}});
  Rebuild();
  const TExtent e = Text(place);
  EXPECT_EQ(e.Triangles, 6) << "\"1.2\": two triangles a character";
  EXPECT_NEAR(e.MinX, 0.05, 1e-6);
  EXPECT_GT(e.MaxX, 0.5);
  // Centred on the crossing along the line (the glyph boxes may end a font unit, 0.09 m, short of the
  // text's width).
  EXPECT_NEAR(e.MinY + e.MaxY, 0, 0.1);
  EXPECT_GT(e.MaxY - e.MinY, 1.0);
  EXPECT_GT(e.MaxY - e.MinY, e.MaxX - e.MinX) << "the text runs along the line";
  ASSERT_EQ(place->LabelledLines().size(), 1u);

  const auto& guide = Batch(TRazmetLabelPlaceItem::kTag, 0).LivePrimitives(place);
  ASSERT_EQ(guide.size(), 1u);
  EXPECT_EQ(guide[0]->Mask, DrawClassTechnical);
  EXPECT_EQ(guide[0]->Color, TRazmetLabelPlaceItem::kLineColor);
}

TEST_F(MarkingLabelPlaceTest, ScaleFollowsTheSignScaleAndYellowTypesSayIt) {
  Line("1.4", {{0, -10, 0}, {0, 10, 0}});
  TRazmetLabelPlaceItem* place = Place({{-5, 0, 0}, {5, 0, 0}});
  Rebuild();
  const TExtent small = Text(place);
  EXPECT_EQ(small.Triangles, 2 * 11) << "\"1.4(желтая)\"";
  S.SetOptionInt("ZnakScale", 200);
  place->Points.MarkChanged(true);
  Rebuild();
  const TExtent big = Text(place);
  EXPECT_NEAR((big.MaxY - big.MinY) / (small.MaxY - small.MinY), 2, 1e-9);
}

TEST_F(MarkingLabelPlaceTest, LabelsReadAlongTheReferenceAxis) {
  // A line drawn westwards; the label runs from its first to its last character in the text's x direction.
  Line("1.1", {{10, 0, 0}, {-10, 0, 0}});
  TRazmetLabelPlaceItem* place = Place({{0, -5, 0}, {0, 5, 0}});
  // How far east the first character stands of the last.
  const auto firstEastOfLast = [&] {
    const auto prims = Batch(TRazmetLabelPlaceItem::kTag, 1).LivePrimitives(place);
    return prims.front()->Verts[0].P.X - prims.back()->Verts[0].P.X;
  };
  Rebuild();
  EXPECT_GT(firstEastOfLast(), 0) << "without an axis the text reads westwards, with the line";
  auto* axis = S.ItemList(TKind::Axis).AddNew();
  axis->Points.InsertNewPoint(0, {-20, -30, 0});
  axis->Points.InsertNewPoint(1, {20, -30, 0});
  S.SetMainAxis(axis);
  place->Points.MarkChanged(true);
  Rebuild();
  EXPECT_LT(firstEastOfLast(), 0) << "the axis runs east: so does the text";
}

TEST_F(MarkingLabelPlaceTest, LabelsFollowTheLinesTheyCross) {
  TLineRazmetItem* line = Line("1.1", {{0, -10, 0}, {0, 10, 0}});
  TRazmetLabelPlaceItem* place = Place({{-5, 0, 0}, {5, 0, 0}});
  Rebuild();
  ASSERT_GT(Text(place).Triangles, 0);

  // The line moves away: the place that labelled it writes nothing any more.
  line->Points.SetPoint(0, {20, -10, 0});
  line->Points.SetPoint(1, {20, 10, 0});
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 0);
  EXPECT_TRUE(place->LabelledLines().empty());

  // It comes back across the place.
  line->Points.SetPoint(0, {1, -10, 0});
  line->Points.SetPoint(1, {1, 10, 0});
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 6);

  // A point it shares with a roadway moves through the roadway: the label follows too.
  auto* road = S.ItemList(TKind::RoadWay).AddNew();
  road->Points.InsertPoint(0, line->Points.Record(1));
  road->Points.InsertNewPoint(1, {30, 10, 0});
  road->Points.InsertNewPoint(2, {30, 20, 0});
  Rebuild();
  road->Points.SetPoint(0, {1, -3, 0});  // the line now ends below the guide line
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 0);
  road->Points.SetPoint(0, {1, 10, 0});
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 6);

  // Hidden by its group, then deleted.
  S.GroupTable = {"Разметка=OFF"};
  line->SetGroupName("Разметка");
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 0);
  line->SetGroupName("");
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 6);
  S.ItemList(TLineRazmetItem::kTag).Delete(line);
  Rebuild();
  EXPECT_EQ(Text(place).Triangles, 0);
}
