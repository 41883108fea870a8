// Plan sheets: the record built by hand from the file layout, older records, the stamps' placement, the
// sheet's name along an axis and its outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "items/AreaTestSupport.h"
#include "items/AxisItems.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "print/SheetGeometry.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"
#include "support/Files.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::Make;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// The fields of the table, "PLDFSCAL" .. "PLDFLAND", as a format file holds them.
TBytes Fields(double scale, int32_t dpi, const std::string& layers, std::array<int32_t, 6> sizes, uint8_t land) {
  // The sizes come in the idents' order: height, width, then the left, right, top and bottom
  // indents. Idents are eight characters, so "PLDFDPI " carries a trailing space. No closing ident
  // is added here, because a format file ends with the last field while an item record goes on
  // with stamps and "PLDFSTOP".
  TBytes b;
  b.Ident("PLDFSCAL").F64(scale).Ident("PLDFDPI ").I32(dpi).Ident("PLDFDS_2").Str(layers);
  const char* idents[] = {"PLDFFMTH", "PLDFFMTW", "PLDFILFT", "PLDFIRGH", "PLDFITOP", "PLDFIBOT"};
  for (size_t i = 0; i < 6; ++i) b.Ident(idents[i]).I32(sizes[i]);
  b.Ident("PLDFLAND").Byte(land);
  return b;
}

// The first point is the lower left corner of the paper and the second, 10 m away at the angle in
// radians, gives the direction of its lower edge. The item belongs to the street's list, so the
// pointer lives no longer than the street.
TPlanDefineItem* Sheet(TStreetStructure& s, TXYZ p0 = {100, 200, 0}, double angle = 0) {
  return Make<TPlanDefineItem>(s, {p0, p0 + RotateXY(TXYZ{10, 0, 0}, angle)});
}

// A foreign ident is put after the record. If the reader stops too early or takes too much, the
// stream no longer stands at "NEXTITEM" and the check fails, which a stream ending with the record
// could not show. The item loaded is a new one in the same street, so its Id must be set by the
// caller before records are compared byte for byte.
TPlanDefineItem* Load(TStreetStructure& s, const std::vector<uint8_t>& bytes) {
  TBytes b;
  b.Raw(bytes.data(), bytes.size()).Ident("NEXTITEM");
  TReadStream r(b.Data.data(), b.Data.size(), "test.pdr");
  auto* it = dynamic_cast<TPlanDefineItem*>(s.ItemList(TPlanDefineItem::kTag).AddNew());
  it->LoadFromStream(r);
  EXPECT_TRUE(r.PeekIdent("NEXTITEM")) << "the record read past its end";
  return it;
}

// Z is not compared; placement on the sheet is a matter of the plan alone.
void ExpectNear(const TXYZ& a, const TXYZ& b, double eps = 1e-6) {
  EXPECT_NEAR(a.X, b.X, eps);
  EXPECT_NEAR(a.Y, b.Y, eps);
}

}  // namespace

// The expected bytes are put together block by block instead of being saved and reloaded, so an
// error made alike by the writer and the reader still shows.
TEST(PlanDefineRecord, FieldsWrittenInTheFileOrderAndReadBackByteForByte) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s);
  it->Scale = 0.001;
  it->DPI = 600;
  // The set is given lawn first, yet the text expected below has "Тротуар" first: the written
  // order comes from the set, not from the caller.
  it->Layers = TTagSet::Of({TKind::Gazon, TKind::Trotuar});
  // The six sizes are all different, so two fields swapped in the writer or the reader cannot
  // cancel out.
  it->FormatHeight = 420, it->FormatWidth = 297;
  it->IndentLeft = 25, it->IndentRight = 5, it->IndentTop = 7, it->IndentBottom = 15;
  it->Landscape = true;
  TBytes golden = CommonRecord(*it, "PLANDEF ");
  golden.Add(Fields(0.001, 600, "Тротуар;Газон;", {420, 297, 25, 5, 7, 15}, 1)).Ident("PLDFSTOP");
  ASSERT_EQ(SaveItem(*it), golden.Data);
  TPlanDefineItem* back = Load(s, golden.Data);
  // Both items stand in one street and so are separate objects; taking over the Id leaves the
  // fields as the thing compared.
  back->Id = it->Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);
  EXPECT_EQ(back->Layers, it->Layers);
}

// The four corners are optional: a corner without a stamp writes no block and gives a null pointer
// after loading. A freed stamp is null again too.
TEST(PlanDefineRecord, StampsFollowTheFieldsEachAsAStreetAndComeBackInTheirCorners) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s);
  it->CreateStamp(TStampCorner::TopLeft).StreetName = "Штамп ВЛ";
  it->CreateStamp(TStampCorner::BottomRight).StreetName = "Штамп НП";
  TBytes golden = CommonRecord(*it, "PLANDEF ");
  // These are the values of a sheet nobody has changed: 1:500, 300 DPI, no layers, an A4 sheet of
  // 297 x 210 mm, indents of 20, 10, 10 and 20 mm, portrait.
  golden.Add(Fields(0.002, 300, "", {297, 210, 20, 10, 10, 20}, 0));
  // A stamp must save exactly as a separate street with the same name would, so the expected bytes
  // are taken from such a street.
  const auto street = [](const std::string& name) {
    TStreetStructure st;
    st.StreetName = name;
    return st.SaveToBytes();
  };
  const std::vector<uint8_t> tl = street("Штамп ВЛ"), br = street("Штамп НП");
  // No length stands before a stamp's bytes. The street reader has to stop at the end of its own
  // data, or the next ident, "PLDFSTBR" or "PLDFSTOP", would not be found.
  golden.Ident("PLDFSTTL").Raw(tl.data(), tl.size()).Ident("PLDFSTBR").Raw(br.data(), br.size()).Ident("PLDFSTOP");
  ASSERT_EQ(SaveItem(*it), golden.Data);
  TPlanDefineItem* back = Load(s, golden.Data);
  ASSERT_NE(back->Stamp(TStampCorner::TopLeft), nullptr);
  ASSERT_NE(back->Stamp(TStampCorner::BottomRight), nullptr);
  EXPECT_EQ(back->Stamp(TStampCorner::TopRight), nullptr);
  EXPECT_EQ(back->Stamp(TStampCorner::BottomLeft), nullptr);
  EXPECT_EQ(back->Stamp(TStampCorner::TopLeft)->StreetName, "Штамп ВЛ");
  EXPECT_EQ(back->Stamp(TStampCorner::BottomRight)->StreetName, "Штамп НП");
  back->FreeStamp(TStampCorner::TopLeft);
  EXPECT_EQ(back->Stamp(TStampCorner::TopLeft), nullptr);
}

// Older records: metafiles ahead of the fields (dropped), the layers as a binary set, a stamp under the old
// ident that a later top-right stamp replaces.
TEST(PlanDefineRecord, OlderRecordsAreReadAndWrittenInTheCurrentForm) {
  TStreetStructure s;
  TPlanDefineItem* ref = Sheet(s);
  // A metafile as small as the reader can take: 4 + 4 bytes, eight zero numbers of 32 bytes and
  // three more numbers make 52, and filler brings it to 60. The last of the three numbers repeats
  // the total, 60, which is what lets a reader step over the metafile.
  TBytes emf;
  emf.I32(1).I32(60);
  for (int i = 0; i < 8; ++i) emf.I32(0);
  emf.I32(0x464D4520).I32(0x10000).I32(60);
  while (emf.Data.size() < 60) emf.Byte(0xEE);
  TStreetStructure old, later;
  old.StreetName = "старый";
  later.StreetName = "новый";
  const auto a = old.SaveToBytes(), b = later.SaveToBytes();
  TBytes rec = CommonRecord(*ref, "PLANDEF ");
  // Both idents are followed by a metafile, so the reader must pass over exactly 60 bytes twice
  // before it reaches the scale.
  rec.Ident("PLDFSTMP").Add(emf).Ident("PLDFCOMM").Add(emf);
  rec.Ident("PLDFSCAL").F64(0.005).Ident("PLDFDPI ").I32(180).Ident("PLDFDSET");
  // 0x18 is 8 + 16, the bits 3 and 4 of the first byte: a kind's bit is found by its tag, counted
  // from the lowest bit.
  const uint8_t set[8] = {0x18, 0, 0, 0, 0, 0, 0, 0};  // tags 3 and 4
  // "PLDFSTP2" and "PLDFSTTR" lead to the same corner. Their order matters here, since the street
  // read last is the one that stays.
  rec.Raw(set, 8).Ident("PLDFSTP2").Raw(a.data(), a.size()).Ident("PLDFSTTR").Raw(b.data(), b.size());
  rec.Ident("PLDFSTOP");
  TPlanDefineItem* it = Load(s, rec.Data);
  EXPECT_EQ(it->Scale, 0.005);
  EXPECT_EQ(it->DPI, 180);
  EXPECT_EQ(it->Layers, TTagSet::Of({TKind::Trotuar, TKind::Gazon}));
  EXPECT_EQ(it->FormatWidth, 210);  // not in the record: the new sheet's value
  ASSERT_NE(it->Stamp(TStampCorner::TopRight), nullptr);
  EXPECT_EQ(it->Stamp(TStampCorner::TopRight)->StreetName, "новый");
  const std::vector<uint8_t> saved = SaveItem(*it);
  EXPECT_EQ(std::search(saved.begin(), saved.end(), std::begin("PLDFSTMP"), std::end("PLDFSTMP") - 1), saved.end());
}

// The size is read from the file, so it has to be checked against the bytes left before the reader
// skips that far.
TEST(PlanDefineRecord, BrokenMetafileIsAnErrorNotARunPastTheEnd) {
  TStreetStructure s;
  TPlanDefineItem* ref = Sheet(s);
  TBytes rec = CommonRecord(*ref, "PLANDEF ");
  rec.Ident("PLDFSTMP").I32(1).I32(60);
  for (int i = 0; i < 8; ++i) rec.I32(0);
  // The header is well formed but claims 1 << 30 bytes, about a thousand million, while the record
  // ends right after it.
  rec.I32(0x464D4520).I32(0x10000).I32(1 << 30);
  TReadStream r(rec.Data.data(), rec.Data.size(), "test.pdr");
  TAbstractItem* it = s.ItemList(TPlanDefineItem::kTag).AddNew();
  // The message has to speak of the metafile; a general complaint about the end of the stream
  // would not pass.
  EXPECT_NE(ulitsa::testing::ErrorOf([&] { it->LoadFromStream(r); }).find("metafile"), std::string::npos);
}

// The names stand in the text in any order and a name that matches no kind is dropped without an
// error, leaving the kinds around it. The stream also ends straight after the field, so ReadFields
// must accept the end of data as the end of the fields.
TEST(PlanDefineLayers, TextRestoresTheNamedKindsAndIgnoresUnknownNames) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s);
  TBytes b;
  b.Ident("PLDFDS_2").Str("Тротуар;Нет такого;Газон;");
  TReadStream r(b.Data.data(), b.Data.size());
  it->ReadFields(r);
  EXPECT_EQ(it->Layers, TTagSet::Of({TKind::Trotuar, TKind::Gazon}));
}

// InitNew fills the layers of a sheet that has none, leaving out the sheets' own kind. The second
// half calls it with a set already chosen, lawns alone, and the set must survive.
TEST(PlanDefineLayers, NewSheetPrintsEveryKindButSheets) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s);
  it->InitNew();
  for (int tag = 0; tag < kKindCount; ++tag) EXPECT_EQ(it->Layers.Has(tag), tag != TPlanDefineItem::kTag) << tag;
  it->Layers = TTagSet::Of({TKind::Gazon});
  it->InitNew();
  EXPECT_EQ(it->Layers, TTagSet::Of({TKind::Gazon}));
}

TEST(PlanDefineFormatFile, HoldsTheFieldsAloneAndABadFileLeavesTheSheet) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s);
  it->DPI = 720;
  it->Layers = TTagSet::Of({TKind::Gazon});
  // The process number in the folder's name keeps test runs going on side by side out of each
  // other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("pdformat-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteSheetFormatFile(*it, dir / "a.pd_format");
  // The file equals the bare fields: no common record before them and no "PLDFSTOP" after them.
  EXPECT_EQ(ulitsa::testing::ReadBytes(dir / "a.pd_format"),
            Fields(0.002, 720, "Газон;", {297, 210, 20, 10, 10, 20}, 0).Data);
  TPlanDefineItem* other = Sheet(s);
  ReadSheetFormatFile(*other, dir / "a.pd_format");
  EXPECT_EQ(other->DPI, 720);
  EXPECT_EQ(other->Layers, it->Layers);
  // All the fields in this file are good and differ from the sheet's; the fault comes after them.
  // A reader that wrote straight into the sheet would already have set 100 DPI and a scale of
  // 0.004 when it failed, so the values have to be applied after the whole file is read.
  TBytes bad = Fields(0.004, 100, "", {100, 100, 1, 1, 1, 1}, 0);
  bad.Ident("GARBAGE!");
  ulitsa::testing::WriteBytes(dir / "b.pd_format", bad.Data);
  EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { ReadSheetFormatFile(*other, dir / "b.pd_format"); }).empty());
  EXPECT_EQ(other->DPI, 720);
  EXPECT_EQ(other->Scale, 0.002);
  std::filesystem::remove_all(dir);
}

// ---- placement ----

TEST(PlanDefineGeometry, SheetPixelsLandOnTheTurnedPaper) {
  TStreetStructure s;
  const double angle = std::numbers::pi / 6;
  TPlanDefineItem* it = Sheet(s, {1000, 2000, 0}, angle);
  // 300 DPI at 1:500: a pixel is 0.0254 / 300 * 500 m; the paper is 210 x 297 mm.
  const double hTot = 297 / 25.4 * 300, wTot = 210 / 25.4 * 300;
  // SheetToStreet takes the row first, counted down from the top, then the column. The bottom row,
  // 297 / 25.4 * 300 = 3507.9, at column 0 is therefore the sheet's first point, and (0, 0) lies
  // 148.5 m up the turned left edge. PaperToStreet takes millimetres, x before y, from the lower
  // left corner.
  const TXYZ p0{1000, 2000, 0};
  ExpectNear(it->SheetToStreet(hTot, 0), p0);
  ExpectNear(it->SheetToStreet(hTot, wTot), p0 + RotateXY(TXYZ{105, 0, 0}, angle));
  ExpectNear(it->SheetToStreet(0, 0), p0 + RotateXY(TXYZ{0, 148.5, 0}, angle));
  ExpectNear(it->PaperToStreet(210, 297), p0 + RotateXY(TXYZ{105, 148.5, 0}, angle));
  EXPECT_NEAR(it->Orientation(), angle, 1e-12);
}

// A stamp's origin lands on its corner of the frame and its own x axis runs as the corner turns it.
TEST(PlanDefineGeometry, StampsSitAtTheirCornersTurnedAsTheStampOptionSays) {
  // One corner with the paper position and turn expected for it.
  struct TCase {
    TStampCorner Corner;
    bool Landscape;
    double X, Y;  // the corner on the paper, mm
    double Turn;  // direction of the stamp's x axis on the paper
  };
  const double q = std::numbers::pi / 2;
  // The portrait corners follow from the default indents: x is 20 or 210 - 10 = 200, y is 20 or
  // 297 - 10 = 287. Landscape turns the whole frame a quarter to the left, so its top left corner
  // is the portrait's bottom left, (20, 20), and the stamp's axis gains another quarter.
  const TCase cases[] = {
      {TStampCorner::TopLeft, false, 20, 287, q},       {TStampCorner::TopRight, false, 200, 287, q},
      {TStampCorner::BottomLeft, false, 20, 20, q},     {TStampCorner::BottomRight, false, 200, 20, q},
      {TStampCorner::TopLeft, true, 20, 20, 2 * q},     {TStampCorner::TopRight, true, 20, 287, 2 * q},
      {TStampCorner::BottomLeft, true, 200, 20, 2 * q}, {TStampCorner::BottomRight, true, 200, 287, 2 * q},
  };
  TStreetStructure s;
  const double angle = 0.4;
  TPlanDefineItem* it = Sheet(s, {500, 700, 0}, angle);
  for (const TCase& c : cases) {
    // Corner times two plus the landscape flag gives every case its own number in a failure
    // message.
    SCOPED_TRACE(static_cast<int>(c.Corner) * 2 + c.Landscape);
    it->Landscape = c.Landscape;
    TMatrixShell m;
    m.SetMatrix(it->StampTransform(c.Corner));
    // A stamp's street is measured in millimetres of paper: 10 units along its x axis must cover
    // 10 mm on the sheet, which is 5 m of the plan at 1:500.
    TXYZ origin{0, 0, 0}, tenMm{10, 0, 0};
    m.TransformPoint(origin);
    m.TransformPoint(tenMm);
    ExpectNear(origin, it->PaperToStreet(c.X, c.Y), 1e-4);
    const TXYZ along = it->PaperToStreet(c.X + 10 * std::cos(c.Turn), c.Y + 10 * std::sin(c.Turn));
    ExpectNear(tenMm, along, 1e-4);
  }
}

// With no main axis the name is built from the Id, filled with zeros to three digits. Once an axis
// with marks is set, the marks inside the frame are used instead.
TEST(PlanDefineName, PicketsOfTheFrameAlongTheAxisOrTheId) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s, {0, 0, 0});
  it->Id = 7;
  EXPECT_EQ(it->SheetName(), "План 007");
  auto* axis = Make<TAxisItem>(s, {{-1000, 0, 0}, {2000, 0, 0}});
  ASSERT_TRUE(axis->SetMarkStep(100));
  SetMainAxis(s, axis);
  // The frame of an A4 sheet is 180 mm across (20 to 200 mm from the paper's left edge); at this scale it
  // covers 186.4 m, placed to span chainage 212.3 to 398.7 m of the axis (chainage = x + 1000).
  it->Scale = 0.18 / 186.4;
  // The point is the paper's corner, not the frame's, so the left indent of 20 mm is taken off as
  // well: 0.020 / Scale is about 20.7 m.
  const double left = 212.3 - 1000 - 0.020 / it->Scale;
  it->Points.SetPoint(0, {left, 0, 0});
  it->Points.SetPoint(1, {left + 10, 0, 0});
  // Between 212.3 and 398.7 m the one mark at a multiple of 100 m is 300, hence 003 at both ends.
  // Moved on by 100 m the frame spans 312.3 to 498.7 m and holds the mark at 400.
  EXPECT_EQ(it->SheetName(), "План ПК003-003");
  it->Points.SetPoint(0, {left + 100, 0, 0});
  it->Points.SetPoint(1, {left + 110, 0, 0});
  EXPECT_EQ(it->SheetName(), "План ПК004-004");
  // Filling with zeros never cuts a longer number.
  EXPECT_EQ(PadPicket(12345), "12345");
}

// The outer outline is the paper, so the extremes are its size at 1:500: 210 mm gives 105 m and
// 297 mm gives 148.5 m. A sheet with zero DPI has no usable pixel size and must leave no lines
// behind.
TEST(PlanDefineDrawing, PaperAndFrameOutlinesOnlyForAUsableSheet) {
  TStreetStructure s;
  TPlanDefineItem* it = Sheet(s, {0, 0, 0});
  it->RebuildPrimitives();
  auto& lines = dynamic_cast<TRecordingBatch&>(*s.KindBatches(TPlanDefineItem::kTag).at(0));
  const auto prims = lines.LivePrimitives(it);
  ASSERT_EQ(prims.size(), 8u);  // two closed outlines of four sides
  double minX = 1e9, maxX = -1e9, maxY = -1e9;
  for (const TRecordedPrim* p : prims)
    for (const TPrimVertex& v : p->Verts)
      minX = std::min(minX, v.P.X), maxX = std::max(maxX, v.P.X), maxY = std::max(maxY, v.P.Y);
  EXPECT_NEAR(minX, 0, 1e-9);
  EXPECT_NEAR(maxX, 105, 1e-9);
  EXPECT_NEAR(maxY, 148.5, 1e-9);
  EXPECT_EQ(lines.LiveCount(it), 8);
  TPlanDefineItem* bad = Sheet(s, {0, 0, 0});
  bad->DPI = 0;
  bad->RebuildPrimitives();
  EXPECT_EQ(lines.LiveCount(bad), 0);
}

// Stamps are streets that may hold sheets with stamps: nesting without end is refused with an error.
TEST(PlanDefineRecord, StampsNestedTooDeepAreRefused) {
  // Builds from the inside out: the first pass saves a street whose sheet has no stamp, and every
  // later pass loads the previous bytes into a stamp of a new sheet. Depth 4 thus means five
  // streets, one in another. While depth 5 is being built, the stamp loads bytes of depth 4 at
  // most, so the limit is not met before the finished bytes are read.
  auto nested = [](int depth) {
    std::vector<uint8_t> bytes;
    for (int level = 0; level <= depth; ++level) {
      TStreetStructure st;
      auto* it = Sheet(st);
      if (!bytes.empty()) {
        TReadStream in(bytes.data(), bytes.size(), "stamp");
        it->CreateStamp(TStampCorner::TopLeft).LoadFromStream(in);
      }
      bytes = st.SaveToBytes();
    }
    return bytes;
  };
  // The pair marks the limit from both sides: four levels of stamps load without an error and the
  // fifth is refused.
  for (const auto& [depth, ok] : {std::pair{4, true}, {5, false}}) {
    SCOPED_TRACE(depth);
    const std::vector<uint8_t> bytes = nested(depth);
    TStreetStructure s;
    TReadStream in(bytes.data(), bytes.size(), "nested.pdr");
    const std::string error = ulitsa::testing::ErrorOf([&] { s.LoadFromStream(in); });
    EXPECT_EQ(error.empty(), ok) << error;
  }
}
