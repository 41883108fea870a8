/*
 * Checks curbs, road walls, tram ways and point curves through their saved records, their measures
 * and the primitives they draw. Record tests build the expected bytes by hand, compare them with
 * what an item saves, then load them back and save again. Drawing tests change an item inside a
 * street structure, call RebuildIfChanged, and read the resulting lines and triangles from
 * recording batches. The curb width dictionary and the ULITSA_DATA variable are shared by the
 * whole process, so tests that replace them put them back or reset them before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/Cp1251.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"
#include "session/Settings.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

using ulitsa::testing::LoadItem;
using ulitsa::testing::MakeItem;

namespace {

const std::filesystem::path kDataRoot = std::filesystem::path(ULITSA_SOURCE_DIR) / "data";

// A wrong index or a batch that does not record throws here, from at() or from the reference cast,
// so the test fails instead of reading something unrelated. For curbs and walls batch 0 holds
// lines and batch 1 triangles; the tram way has its triangles in batch 0.
TRecordingBatch& Batch(TStreetStructure& s, int tag, size_t i) {
  return dynamic_cast<TRecordingBatch&>(*s.KindBatches(tag).at(i));
}

// Points ULITSA_DATA at the source tree's data for one scope. Declare it before the objects that
// load from there, so that it also outlives them.
class TScopedDataRoot {
 public:
  TScopedDataRoot() {
    // The value is copied because setenv may invalidate the pointer getenv returned.
    if (const char* old = getenv("ULITSA_DATA")) Old = old;
    setenv("ULITSA_DATA", kDataRoot.c_str(), 1);
  }
  ~TScopedDataRoot() {
    if (Old)
      setenv("ULITSA_DATA", Old->c_str(), 1);
    else
      unsetenv("ULITSA_DATA");
  }

 private:
  // Empty means the variable was not set at all, which is restored with unsetenv; a variable set
  // to an empty string is put back as such.
  std::optional<std::string> Old;
};

}  // namespace

// ---- records ----

TEST(LinearItemsRecord, CurbBlocksInOrderTextsOnlyWhenSet) {
  TStreetStructure s;
  auto* curb = MakeItem<TBortItem>(s, {{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(curb->DrawWidth, 0.2f);
  EXPECT_EQ(curb->Color, MakeColor(100, 100, 255, 255));
  struct TCase {
    std::string Kind, Gost;
  };
  // The four cases cover each text block present and absent on its own and together. Width and
  // colour are expected in all of them.
  for (const TCase& c : {TCase{"", ""}, TCase{"Бортовой камень", ""}, TCase{"", "БР 100.30.15"},
                         TCase{"Бортовой камень", "БР 100.30.18"}}) {
    SCOPED_TRACE(c.Kind + "|" + c.Gost);
    curb->BortKind = c.Kind;
    curb->BortGost = c.Gost;
    curb->DrawWidth = 0.35f;
    curb->Color = MakeColor(1, 2, 3, 255);
    TBytes golden = CommonRecord(*curb, "BORT    ");
    if (!c.Kind.empty()) golden.Ident("BORTKIND").Str(c.Kind);
    if (!c.Gost.empty()) golden.Ident("BORTGOST").Str(c.Gost);
    golden.Ident("BORTWIDT").F32(0.35f).Ident("BORTCOLR").I32(static_cast<int32_t>(MakeColor(1, 2, 3, 255)));
    ASSERT_EQ(SaveItem(*curb), golden.Data);

    auto* back = LoadItem<TBortItem>(s, golden.Data);
    EXPECT_EQ(back->BortKind, c.Kind);
    EXPECT_EQ(back->BortGost, c.Gost);
    EXPECT_EQ(back->DrawWidth, 0.35f);
    EXPECT_EQ(back->Color, MakeColor(1, 2, 3, 255));
    // The loaded item takes the source's Id so that the two records can be compared byte for byte.
    back->Id = curb->Id;
    EXPECT_EQ(SaveItem(*back), golden.Data);
  }
}

TEST(LinearItemsRecord, MissingBlocksKeepDefaults) {
  TStreetStructure s;
  auto* curb = MakeItem<TBortItem>(s, {{0, 0, 0}, {10, 0, 0}});
  // A record holding only the common part must still load, each absent block leaving the value a
  // new item starts with.
  auto* back = LoadItem<TBortItem>(s, CommonRecord(*curb, "BORT    ").Data);
  EXPECT_EQ(back->BortKind, "");
  EXPECT_EQ(back->BortGost, "");
  EXPECT_EQ(back->DrawWidth, 0.2f);
  EXPECT_EQ(back->Color, MakeColor(100, 100, 255, 255));

  auto* wall = MakeItem<TRoadWallItem>(s, {{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(LoadItem<TRoadWallItem>(s, CommonRecord(*wall, "ROADWALL").Data)->WallKind, 0);
}

TEST(LinearItemsRecord, BarrierKindAlwaysWrittenAndKeptWhenUnknown) {
  TStreetStructure s;
  auto* wall = MakeItem<TRoadWallItem>(s, {{0, 0, 0}, {10, 0, 0}});
  // 3 is a kind the program has no name for; it must survive loading and saving unchanged rather
  // than be reset to a known one.
  for (int32_t kind : {0, 2, 3}) {
    wall->WallKind = kind;
    TBytes golden = CommonRecord(*wall, "ROADWALL");
    golden.Ident("RWALLKND").I32(kind);
    ASSERT_EQ(SaveItem(*wall), golden.Data);
    auto* back = LoadItem<TRoadWallItem>(s, golden.Data);
    EXPECT_EQ(back->WallKind, kind);
    back->Id = wall->Id;
    EXPECT_EQ(SaveItem(*back), golden.Data);
  }
  EXPECT_EQ(TRoadWallItem::WallKindNames(), (std::vector<std::string>{"Двойное", "Правое", "Левое"}));
}

TEST(LinearItemsRecord, TramLineAndCurveHaveTheCommonRecordOnly) {
  TStreetStructure s;
  auto* tram = MakeItem<TTramWayItem>(s, {{0, 0, 0}, {10, 0, 0}});
  auto* curve = MakeItem<TArcCoordsItem>(s, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
  EXPECT_EQ(SaveItem(*tram), CommonRecord(*tram, "TRAMWAY ").Data);
  EXPECT_EQ(SaveItem(*curve), CommonRecord(*curve, "ARCCOORD").Data);
  auto* back = LoadItem<TArcCoordsItem>(s, SaveItem(*curve));
  EXPECT_EQ(back->Points.Count(), 3);
  EXPECT_EQ(KindByTag(TBortItem::kTag).Name, std::string("Борт"));
  EXPECT_EQ(KindByTag(TTramWayItem::kTag).Ident, std::string("TRAMWAY "));
  EXPECT_EQ(KindByTag(TArcCoordsItem::kTag).Group, 3);
}

// ---- the curb width dictionary ----

TEST(CurbWidthDictionary, ReadsBothEncodingsAndEitherSeparator) {
  // Four lines give three entries: the third has no "=" and is dropped, while the fourth is kept
  // although its value is no number, so it is listed but yields no width.
  const std::string text = "БР 100.30.15=0,15\r\nБР 100.30.18=0.18\r\nбез значения\r\nБВ 100.60.30=широкий\r\n";
  // Windows-1251, plain UTF-8 and UTF-8 with a byte order mark. The check of the first entry's
  // name also shows that the mark does not stick to it.
  for (const std::string& bytes : {Utf8ToCp1251(text), text, "\xEF\xBB\xBF" + text}) {
    const auto d = TCurbWidthDictionary::FromText(bytes);
    ASSERT_EQ(d.Entries().size(), 3u);
    EXPECT_EQ(d.Entries()[0].first, "БР 100.30.15");
    EXPECT_DOUBLE_EQ(d.Width("БР 100.30.15").value_or(-1), 0.15);
    EXPECT_DOUBLE_EQ(d.Width("бр 100.30.18").value_or(-1), 0.18);  // letter case does not matter
    EXPECT_FALSE(d.Width("БВ 100.60.30"));                         // not a number
    EXPECT_FALSE(d.Width("БР 300.45.18"));                         // not listed
    EXPECT_FALSE(d.Width(""));
  }
}

TEST(CurbWidthDictionary, AWindows1251MarkWhoseBytesPairLikeUtf8IsStillWindows1251) {
  // In Windows-1251 these two letters are the bytes C1 B9, which have the bit pattern of a
  // two-byte UTF-8 sequence. C1 can never start valid UTF-8, so detection has to reject overlong
  // forms and not just match lead and continuation bits.
  const auto d = TCurbWidthDictionary::FromText(Utf8ToCp1251("Б№1=0,2\r\n"));
  ASSERT_EQ(d.Entries().size(), 1u);
  EXPECT_EQ(d.Entries()[0].first, "Б№1");
  EXPECT_DOUBLE_EQ(d.Width("б№1").value_or(-1), 0.2);
}

TEST(CurbWidthDictionary, ShippedFileAndMissingFile) {
  const auto d = TCurbWidthDictionary::FromFile(kDataRoot / "DataFiles/DefaultDirs/Каталог словарей" /
                                                TCurbWidthDictionary::kFileName);
  EXPECT_GE(d.Entries().size(), 5u);
  EXPECT_DOUBLE_EQ(d.Width("БР 100.30.15").value_or(-1), 0.15);
  EXPECT_DOUBLE_EQ(d.Width("БР 100.60.20").value_or(-1), 0.20);
  // Every shipped entry must parse to a number, so a typing error in the data file fails here with
  // its mark and value.
  for (const auto& [mark, value] : d.Entries()) EXPECT_TRUE(d.Width(mark)) << mark << "=" << value;
  EXPECT_TRUE(TCurbWidthDictionary::FromFile("/nonexistent/Ширина борта.txt").Entries().empty());
}

TEST(CurbWidthDictionary, RunDictionaryComesFromTheDictionaryFolder) {
  TScopedSettingsStore settings;
  TScopedDataRoot data;
  // Clearing the dictionary makes the next lookup load it afresh, so the data root must already be
  // set. The second reset keeps this copy from reaching later tests.
  SetCurbWidthDictionary(nullptr);
  EXPECT_DOUBLE_EQ(CurbWidthDictionary().Width("БР 100.30.18").value_or(-1), 0.18);
  SetCurbWidthDictionary(nullptr);
}

// ---- measures ----

TEST(CurbMeasures, WidthLengthAreaAndOutOfBounds) {
  // A fixed dictionary keeps the expected widths independent of the shipped file. Its second entry
  // has an unreadable value, which must count as width 0, just like a missing mark.
  SetCurbWidthDictionary(
      std::make_unique<TCurbWidthDictionary>(TCurbWidthDictionary::FromText("БР 100.30.15=0.15\nКРИВОЙ=x\n")));
  TStreetStructure s;
  // The legs are 3 m and 4 m, so the length is 7 m and the area at 0.15 m width is 1.05.
  auto* curb = MakeItem<TBortItem>(s, {{100, 100, 0}, {103, 100, 0}, {103, 104, 0}});
  EXPECT_EQ(curb->CurbWidth(), 0);  // no mark yet
  curb->BortGost = "КРИВОЙ";
  EXPECT_EQ(curb->CurbWidth(), 0);
  curb->BortGost = "БР 100.30.15";
  EXPECT_DOUBLE_EQ(curb->CurbWidth(), 0.15);
  EXPECT_DOUBLE_EQ(curb->Length(), 7.0);
  EXPECT_DOUBLE_EQ(curb->Area(), 0.15 * 7.0);

  auto* single = MakeItem<TBortItem>(s, {{0, 0, 0}});
  single->BortGost = "БР 100.30.15";
  EXPECT_EQ(single->Area(), 0);

  EXPECT_FALSE(curb->IsOutOfBounds());
  // The mixed case shows that the phrase is recognised in the comment regardless of letter case.
  curb->SetComment("вне ГРАНИЦ");
  EXPECT_TRUE(curb->IsOutOfBounds());
  SetCurbWidthDictionary(nullptr);
}

// ---- drawing ----

TEST(LinearItemsDrawing, BarrierBandPerWallKind) {
  struct TCase {
    int32_t Kind;
    double Left, Right, VLeft, VRight;
  };
  // Each band is 1.2 m wide: kind 0 is centred on the line, kind 1 is shifted 0.3 m to the left
  // and kind 2 0.3 m to the right. Kind 2 uses the same half of the texture as kind 1, but
  // mirrored across.
  for (const TCase& c : {TCase{0, 0.6, -0.6, 0, 0.5}, TCase{1, 0.9, -0.3, 0.5, 1.0}, TCase{2, 0.3, -0.9, 1.0, 0.5}}) {
    SCOPED_TRACE(c.Kind);
    TStreetStructure s;
    auto* wall = MakeItem<TRoadWallItem>(s, {{0, 0, 0}, {19.2, 0, 0}});
    wall->WallKind = c.Kind;
    wall->RebuildIfChanged();
    auto lines = Batch(s, TRoadWallItem::kTag, 0).LivePrimitives(wall);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Color, MakeColor(5, 5, 5, 255));
    EXPECT_EQ(lines[0]->Mask, DrawClassOrdinary);
    auto tris = Batch(s, TRoadWallItem::kTag, 1).LivePrimitives(wall);
    ASSERT_EQ(tris.size(), 2u);
    for (const auto* t : tris)
      for (const TPrimVertex& v : t->Verts) {
        // The wall heads along +X, so left is positive Y. Every band straddles the line, which
        // makes the sign enough to tell its edges apart.
        const bool left = v.P.Y > 0;
        EXPECT_NEAR(v.P.Y, left ? c.Left : c.Right, 1e-9);
        EXPECT_NEAR(v.V, left ? c.VLeft : c.VRight, 1e-9);
        EXPECT_NEAR(v.U, v.P.X / 9.6, 1e-9);  // two texture lengths over 19.2 m
      }
  }
}

TEST(LinearItemsDrawing, BarrierOfUnknownKindIsABareLine) {
  TStreetStructure s;
  auto* wall = MakeItem<TRoadWallItem>(s, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  wall->WallKind = 3;
  wall->RebuildIfChanged();
  // Two segments still give two lines, but no band is drawn for a kind without one.
  EXPECT_EQ(Batch(s, TRoadWallItem::kTag, 0).LiveCount(wall), 2);
  EXPECT_EQ(Batch(s, TRoadWallItem::kTag, 1).LiveCount(wall), 0);
}

TEST(LinearItemsDrawing, TexturesLoadFromTheDataTree) {
  TScopedDataRoot data;
  TStreetStructure s;
  MakeItem<TRoadWallItem>(s, {{0, 0, 0}, {10, 0, 0}});
  MakeItem<TTramWayItem>(s, {{0, 0, 0}, {10, 0, 0}});
  const TTextureSurface* wall = Batch(s, TRoadWallItem::kTag, 1).Texture();
  ASSERT_NE(wall, nullptr);
  EXPECT_GT(wall->Image().Width, 0);
  // U grows beyond 1 along the wall and has to repeat, whereas V stays within 0 to 1 across it and
  // is clamped.
  EXPECT_EQ(wall->AddressU, TTextureSurface::AddressWrap);
  EXPECT_EQ(wall->AddressV, TTextureSurface::AddressClamp);
  EXPECT_EQ(wall->MinFilter, TTextureSurface::FilterLinear);
  const TTextureSurface* tram = Batch(s, TTramWayItem::kTag, 0).Texture();
  ASSERT_NE(tram, nullptr);
  EXPECT_GT(tram->Image().Height, 0);
}

TEST(LinearItemsDrawing, TramBandAroundACorner) {
  TStreetStructure s;
  auto* tram = MakeItem<TTramWayItem>(s, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  tram->RebuildIfChanged();
  auto tris = Batch(s, TTramWayItem::kTag, 0).LivePrimitives(tram);
  ASSERT_GE(tris.size(), 4u);  // the sharp corner inserts points of its own
  // The end checks sit inside conditions, so without these flags a band that never reached its
  // ends would pass unnoticed.
  bool sawStart = false, sawEnd = false;
  for (const auto* t : tris) {
    EXPECT_EQ(t->Mask, DrawClassOrdinary);
    for (const TPrimVertex& v : t->Verts) {
      EXPECT_TRUE(v.V == 0 || v.V == 1);
      EXPECT_GE(v.U, -1e-9);
      EXPECT_LE(v.U, 20 + 1e-9);
      if (v.P.X == 0) {  // start, heading +X: left is +Y
        sawStart = true;
        EXPECT_NEAR(v.P.Y, v.V == 0 ? 1 : -1, 1e-9);
        EXPECT_NEAR(v.U, 0, 1e-9);
      }
      if (std::abs(v.P.Y - 10) < 1e-9) {  // end, heading +Y: left is -X
        sawEnd = true;
        EXPECT_NEAR(v.P.X, v.V == 0 ? 9 : 11, 1e-9);
        EXPECT_NEAR(v.U, 20, 1e-9);  // 1 m texture over 20 m of centre line
      }
    }
  }
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(sawEnd);
}

TEST(LinearItemsDrawing, CurbTakesItsColourAndWidthOnRebuild) {
  TStreetStructure s;
  auto* curb = MakeItem<TBortItem>(s, {{0, 0, 0}, {10, 0, 0}});
  curb->Color = MakeColor(10, 20, 30, 255);
  curb->DrawWidth = 0.5f;
  curb->RebuildIfChanged();
  auto lines = Batch(s, TBortItem::kTag, 0).LivePrimitives(curb);
  auto tris = Batch(s, TBortItem::kTag, 1).LivePrimitives(curb);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(tris.size(), 2u);
  EXPECT_EQ(lines[0]->Color, MakeColor(10, 20, 30, 255));
  for (const auto* t : tris) {
    EXPECT_EQ(t->Color, MakeColor(10, 20, 30, 255));
    for (const TPrimVertex& v : t->Verts) {
      // The 0.5 m draw width is split evenly, 0.25 m to each side of the line.
      EXPECT_NEAR(std::abs(v.P.Y), 0.25, 1e-9);
      EXPECT_EQ(v.V, v.P.Y > 0 ? 0 : 1);
      EXPECT_NEAR(v.U, v.P.X / 10, 1e-9);
    }
  }
}

TEST(LinearItemsDrawing, CurveDrawsPointsAndSmoothLineAsTechnicalDetail) {
  TStreetStructure s;
  auto* curve = MakeItem<TArcCoordsItem>(s, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
  curve->RebuildIfChanged();
  auto lines = Batch(s, TArcCoordsItem::kTag, 0).LivePrimitives(curve);
  ASSERT_GT(curve->Points.Polyline.size(), 3u);  // a spline, not the two straight edges
  // Two straight edges between the three points, plus one line per step of the smooth polyline; a
  // polyline of 11 points would give 2 + 10 = 12.
  ASSERT_EQ(lines.size(), 2 + curve->Points.Polyline.size() - 1);
  for (const auto* l : lines) {
    EXPECT_EQ(l->Mask, DrawClassTechnical);
    EXPECT_EQ(l->Color, MakeColor(100, 5, 5, 255));
  }
  EXPECT_EQ(lines[0]->Verts[1].P.X, 10);  // the straight line through the points comes first
}

TEST(LinearItemsDrawing, CurbAlongACurveAndCurbsTooShortToDraw) {
  TStreetStructure s;
  auto* curve = MakeItem<TArcCoordsItem>(s, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
  // The curb is added empty and given the curve's own point records, since new points at the same
  // coordinates would not tie it to the curve.
  auto* curb = dynamic_cast<TBortItem*>(s.ItemList(TBortItem::kTag).AddNew());
  curb->Points.InsertPoint(0, curve->Points.Record(0));
  curb->Points.InsertPoint(1, curve->Points.Record(1));
  // The polyline must be up to date before its tables are read. VertexStart gives the polyline
  // index where the second point lies, and Chainage the distance along the curve up to there,
  // which exceeds the chord of about 11.18 m.
  curve->Points.UpdatePolyline();
  const double alongCurve = curve->Points.Chainage.at(static_cast<size_t>(curve->Points.VertexStart.at(1)));
  EXPECT_GT(alongCurve, std::hypot(10.0, 5.0) + 1e-6);  // longer than the chord
  EXPECT_NEAR(curb->Length(), alongCurve, 1e-9);
  curb->RebuildIfChanged();
  EXPECT_GT(Batch(s, TBortItem::kTag, 0).LiveCount(curb), 1);  // one line per step of the curve

  // A single point has no segment, so neither a line nor a band may appear.
  auto* single = MakeItem<TBortItem>(s, {{50, 50, 0}});
  single->RebuildIfChanged();
  EXPECT_EQ(Batch(s, TBortItem::kTag, 0).LiveCount(single), 0);
  EXPECT_EQ(Batch(s, TBortItem::kTag, 1).LiveCount(single), 0);
}
