/*
 * Checks the street model through its public calls: the table of item kinds, the street file,
 * connected sets, groups, joining items, pasting and merging. The tests build small streets in
 * memory, act on them, and compare item pointers, Ids, coordinates or exact bytes. Two ideas run
 * through them. Items hold pointers to point records that several items may share, so an edit
 * through one owner must reach the others. References between items are stored as kind and Id and
 * become pointers again after reading. Change marks gather on the items until Draw clears them, so
 * tests about marks draw once before the edit they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "model/StreetStructure.h"
#include "render/RecordingRenderer.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::ErrorOf;
using ulitsa::testing::TBytes;

namespace {

// The tests address item lists by integer tag, so the kinds used most are converted once here.
constexpr int kSidewalk = TagOf(TKind::Trotuar), kLawn = TagOf(TKind::Gazon), kRoadway = TagOf(TKind::RoadWay),
              kCurb = TagOf(TKind::Bort), kManhole = TagOf(TKind::Kolod), kAxis = TagOf(TKind::Axis),
              kSign = TagOf(TKind::Znak);

// Creates the item through its kind's list, which gives it the next Id of that list, then appends
// a new point record for each coordinate. In an empty street the records get Ids 1, 2, 3 and so on
// in the order given, and several tests below rely on that numbering.
TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

// Appends an existing point record of another item (a shared point).
void Share(TAbstractItem* it, const TAbstractItem* from, int index) {
  // Both items now hold the same record pointer. Passing the coordinates to InsertNewPoint instead
  // would give two separate points that merely lie in the same place.
  it->Points.InsertPoint(it->Points.Count(), from->Points.Record(index));
}

// Parses bytes held in memory. An error from the reader passes through to the caller, which the
// tests on damaged input depend on.
void Load(TStreetStructure& s, const std::vector<uint8_t>& b) {
  TReadStream r(b.data(), b.size(), "test.pdr");
  s.LoadFromStream(r);
}

}  // namespace

TEST(KindRegistry, EveryKindIsCreatedWithItsClassAnswers) {
  TStreetStructure street;
  // Collects the idents met so far. An ident must be unique because TagByIdent turns it back into
  // one tag when a file is read.
  std::set<std::string> idents;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TKindInfo& k = KindByTag(tag);
    // Idents take exactly eight bytes in a file; shorter names are padded with spaces, as in "AXIS
    // ".
    EXPECT_EQ(std::strlen(k.Ident), 8u) << tag;
    EXPECT_TRUE(idents.insert(k.Ident).second) << k.Ident;
    EXPECT_EQ(TagByIdent(k.Ident), tag);
    TAbstractItem* it = street.ItemList(tag).AddNew();
    EXPECT_EQ(it->KindTag(), tag);
    EXPECT_EQ(it->KindName(), k.Name);
    // Each kind numbers its own items, so the first item of every list gets Id 1 although earlier
    // passes of the loop have already added items of other kinds.
    EXPECT_EQ(it->Id, 1);
  }
  struct Row {
    TKind Kind;
    int Min, Max;
    bool Closed, PointLike;
    int Group;
  };
  using enum TKind;
  // Columns are the smallest and largest point count, closed contour, point-like, and group.
  // 2147483647 is the largest 32-bit signed value, so in practice it means no upper limit. Equal
  // limits, such as 1 and 1 for Kolod, mean a fixed number of points.
  for (Row r : {Row{RoadWay, 3, 2147483647, true, false, 0}, Row{Bort, 2, 2147483647, false, false, 1},
                Row{Kolod, 1, 1, false, true, 1}, Row{Reshet, 2, 2, false, true, 1}, Row{Znak, 3, 3, false, true, 2},
                Row{TextLabel, 1, 2, false, true, 5}, Row{SubLayer, 4, 4, false, true, 3},
                Row{DesignBlock, 1, 2147483647, false, true, 5}, Row{Kern, 1, 2147483647, false, true, 5},
                Row{Razmer, 2, 2147483647, false, true, 5}, Row{RadiusMeasure, 3, 3, false, false, 3},
                Row{SlopeMeasure, 2, 3, false, false, 3}, Row{PlanDefine, 2, 2, false, true, 3}}) {
    const TKindInfo& k = KindByTag(TagOf(r.Kind));
    EXPECT_EQ(k.MinPointCount, r.Min) << k.ClassName;
    EXPECT_EQ(k.MaxPointCount, r.Max) << k.ClassName;
    EXPECT_EQ(k.Closed, r.Closed) << k.ClassName;
    EXPECT_EQ(k.PointLike, r.PointLike) << k.ClassName;
    EXPECT_EQ(k.Group, r.Group) << k.ClassName;
  }
  // ErrorOf runs the call and returns the text of the error it throws, so the whole message is
  // compared, including the ident that was not found.
  EXPECT_EQ(ErrorOf([] { TagByIdent("NOSUCHID"); }), "TagByIdent: InvalidIdent NOSUCHID");
}

TEST(TagSet, TextFormSelectsByNameFollowedBySemicolon) {
  EXPECT_EQ(TextToTagSet("Тротуар;Газон;"), TTagSet::Of({TKind::Trotuar, TKind::Gazon}));
  // The semicolon ends a name rather than separating two, so a last name without one is not
  // selected.
  EXPECT_EQ(TextToTagSet("Тротуар;Газон"), TTagSet::Of({TKind::Trotuar}));
  // The set keeps no insertion order: the kinds are given here as Gazon, Trotuar and still come
  // out with Тротуар first.
  EXPECT_EQ(TagSetToText(TTagSet::Of({TKind::Gazon, TKind::Trotuar})), "Тротуар;Газон;");
  TTagSet all = TextToTagSet(TagSetToText(TTagSet::All()));
  for (int t = 0; t < kKindCount; ++t) EXPECT_TRUE(all.Has(t));
}

TEST(TagSet, RecordFormFollowsTheStreetsAnnouncedSize) {
  TTagSet t = TTagSet::Of({TKind::SubLayer, TKind::LineRazmet, TKind::SlopeMeasure});
  TWriteStream w;
  WriteTagSet(w, t);
  // One bit per tag, lowest bit first within each byte. Byte 0 holds bit 0 (tag 0), byte 1 holds
  // bit 1 (tag 8 + 1 = 9), and byte 4 holds bit 3 (tag 32 + 3 = 35).
  EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0x01, 0x02, 0x00, 0x00, 0x08, 0, 0, 0}));
  TReadStream r8(w.Bytes().data(), 8);
  EXPECT_EQ(ReadTagSet(r8, 8), t);
  EXPECT_TRUE(r8.AtEnd());
  TReadStream r4(w.Bytes().data(), 8);  // an old file: four bytes, tag 35 not there
  TTagSet old = ReadTagSet(r4, 4);
  // The stream still has four more bytes. Taking them would shift every later field of a file with
  // the short form, so the position matters as much as the bits.
  EXPECT_EQ(r4.Position(), 4u);
  EXPECT_TRUE(old.Has(TKind::LineRazmet));
  EXPECT_FALSE(old.Has(TKind::SlopeMeasure));
}

// The item record, item list and connected set, laid out field by field.
TEST(StreetFile, ItemRecordListAndSetMatchHandBuiltBytes) {
  // A point block is its ident, a 32-bit count, and then for each point a 32-bit Id followed by
  // three doubles, 28 bytes per point.
  TBytes points;
  points.Ident("PNTSTRCT")
      .I32(2)
      .I32(1)
      .F64(450100.5)
      .F64(6100200.25)
      .F64(0)
      .I32(2)
      .F64(450110.5)
      .F64(6100200.25)
      .F64(0);
  TBytes axisList;
  axisList.Ident("ITEMLIST").Ident("AXIS    ").I32(1);
  // An item is its ident and kind, its Id, and a point list made of the spline flag, the count and
  // the point Ids. Coordinates stay in the point block, which is what lets two items name the same
  // point.
  axisList.Ident("ITEM    ").Ident("AXIS    ").I32(1).Ident("PNTLIST ").Ident("PNTLSTSP").Byte(0).I32(2).I32(1).I32(2);
  axisList.Ident("ITEMACTV").Byte(1);
  TBytes curbList;
  curbList.Ident("ITEMLIST").Ident("BORT    ").I32(1);
  // The curb names point 2 and then point 1, the reverse of the axis, so its record 0 must turn
  // out to be the axis's record 1.
  curbList.Ident("ITEM    ").Ident("BORT    ").I32(3).Ident("PNTLIST ").Ident("PNTLSTSP").Byte(1).I32(2).I32(2).I32(1);
  curbList.Ident("ITEMACTV").Byte(1).Ident("GROUPNAM").Str("Деревья").Ident("COMMENT ").Str("Борт у дома");
  // A reference axis is written as a connected set of one member, given by kind and Id. The axis
  // it names stands later in this file, so it can only be turned into a pointer after the lists
  // have been read.
  curbList.Ident("COMMENT2").Str("второй").Ident("REFERAX ").Ident("CONNECTD").I32(1).Ident("AXIS    ").I32(1);
  curbList.Ident("BORTWIDT").F32(0.2f).Ident("BORTCOLR").I32(static_cast<int32_t>(0xFF6464FF));  // the curb's own
  TBytes file;
  // The size of a tag set record in bytes is announced ahead of the street's own ident, so the
  // reader knows it before it meets any tag set.
  file.Ident("TAGSSIZE").I32(8).Ident("STREET  ").Ident("STRNAME ").Str("Тверская").Ident("STRSTART").Str("");
  file.Ident("STRFIN  ").Str("").Ident("STRCONN ").Ident("CONNECTD").I32(1).Ident("AXIS    ").I32(1);
  file.Ident("ARROWBIG").Byte(0).Ident("ARRPLAST").Byte(0).Ident("OSTPLAST").Byte(0).Ident("ZEBPLAST").Byte(0);
  file.Ident("GRPNAMES").Str("Деревья=ON\r\n").Ident("VIEWDEF ").F32(450105).F32(6100200).F32(0).F32(0.5f).F32(0);
  file.Ident("WORKTIME").I32(17).Add(points);
  file.Ident("BLOCKDEF").Ident("BLOCKLST").Ident("ITEMSCNT").I32(0);
  file.Ident("DSNLNDEF").Ident("DSNLNLST").Ident("ITEMSCNT").I32(0);
  file.Ident("DSNFGDEF").Ident("DSNFGLST").Ident("ITEMSCNT").I32(0);
  file.Ident("DRAWOPTS").Str("RazmerScale=2\r\n").Add(curbList).Add(axisList);  // lists in any kind order

  TStreetStructure s;
  Load(s, file.Data);
  EXPECT_EQ(s.StreetName, "Тверская");
  EXPECT_EQ(s.WorkTime, 17);
  EXPECT_EQ(s.RazmerScale(), 2);
  // Reading fills the street through the same lists and points that editing uses, yet must leave
  // it unmodified.
  EXPECT_FALSE(s.Modified);
  ASSERT_EQ(s.ItemList(kCurb).Count(), 1);
  TAbstractItem* curb = s.ItemList(kCurb).Items(0);
  TAbstractItem* axis = s.ItemList(kAxis).Items(0);
  EXPECT_EQ(curb->Id, 3);
  EXPECT_EQ(curb->GroupName(), "Деревья");
  // The second comment is appended to the first between double angle brackets.
  EXPECT_EQ(curb->FullComment(), "Борт у дома<<второй>>");
  EXPECT_EQ(curb->OwnReferenceAxis(), axis);
  EXPECT_EQ(s.MainAxis(), axis);
  EXPECT_TRUE(curb->Points.Spline);
  EXPECT_EQ(curb->Points.Record(0), axis->Points.Record(1));  // shared through the point Ids
  // The highest Id in use, not the number of items: the list holds one curb, whose Id is 3.
  EXPECT_EQ(s.ItemList(kCurb).MaxId, 3);

  // Written back in tag order: the axis list after the curb list is the only difference.
  TBytes expected;
  // The two lists are the last parts added to the file, so cutting off their combined length
  // leaves the street's own blocks, which must come back byte for byte.
  expected.Raw(file.Data.data(), file.Data.size() - curbList.Data.size() - axisList.Data.size());
  TBytes axisOut = axisList;  // the axis's own blocks are always written
  // The hand-built axis has none of these blocks. Reading therefore has to accept their absence,
  // and these are the values an axis then writes.
  axisOut.Ident("AXISMARK").Byte(0).Ident("AXISLSTP").F32(50).Ident("AXISMRKW").F32(50).Ident("AXISTECH").Str("");
  axisOut.Ident("AXISCNTR").Byte(0).Ident("AXISSHRT").Byte(0).Ident("AXISCOLR").I32(0);
  expected.Add(curbList).Add(axisOut);
  auto out = s.SaveToBytes();
  EXPECT_EQ(out, expected.Data);

  // The connected set and the list alone.
  TWriteStream set;
  curb->RefAxis().SaveToStream(set);
  TBytes setBytes;
  setBytes.Ident("CONNECTD").I32(1).Ident("AXIS    ").I32(1);
  EXPECT_EQ(set.Bytes(), setBytes.Data);
  TWriteStream list;
  s.ItemList(kCurb).SaveToStream(list);
  EXPECT_EQ(list.Bytes(), curbList.Data);
}

TEST(StreetFile, TwentyByteFileIsAnEmptyStreet) {
  TBytes b;
  // The smallest input the reader accepts: two idents of 8 bytes and a 4-byte count of zero, 20
  // bytes in all.
  b.Ident("STREET  ").Ident("PNTSTRCT").I32(0);
  ASSERT_EQ(b.Data.size(), 20u);
  TStreetStructure s;
  Load(s, b.Data);
  EXPECT_EQ(s.PointStore.Count(), 0);
  EXPECT_EQ(s.ItemCount(), 0);
  // With no options or view block in the file, the street answers with its default values.
  EXPECT_EQ(s.RazmerScale(), 1);
  EXPECT_EQ(s.RazmerRound(), 0.05);
  EXPECT_EQ(s.ViewDef.Scale, 0.01f);
  EXPECT_TRUE(s.Loaded);
  // Having been read counts as use, even when the file brought no points and no items.
  EXPECT_FALSE(s.IsPristine());
}

TEST(StreetFile, GroupsDecideActivityAndIdsContinueAboveTheHighest) {
  auto record = [](TBytes& b, int id, uint8_t active, const char* group) {
    // Here the point list goes straight from its ident to the count, with no PNTLSTSP block, and
    // the reader has to take this form as well.
    b.Ident("ITEM    ").Ident("KOLOD   ").I32(id).Ident("PNTLIST ").I32(1).I32(1).Ident("ITEMACTV").Byte(active);
    if (group) b.Ident("GROUPNAM").Str(group);
  };
  TBytes b;
  b.Ident("STREET  ").Ident("GRPNAMES").Str("Люки=OFF\r\n").Ident("PNTSTRCT").I32(1).I32(1).F64(1).F64(2).F64(0);
  b.Ident("ITEMLIST").Ident("KOLOD   ").I32(3);
  record(b, 10, 1, "люки");  // the table ignores letter case
  record(b, 15, 0, nullptr);
  record(b, 20, 1, "Другие");  // a group the table does not name
  TStreetStructure s;
  Load(s, b.Data);
  auto& l = s.ItemList(kManhole);
  ASSERT_EQ(l.Count(), 3);
  // The group table outranks the stored byte. Item 10 is stored as active, but its group is OFF.
  // Item 15 is stored as inactive, but has no group to hide it. Item 20 has a group without a row
  // in the table, which counts as shown.
  EXPECT_FALSE(l.Items(0)->Active);
  EXPECT_TRUE(l.Items(1)->Active);
  EXPECT_TRUE(l.Items(2)->Active);
  // The highest Id read is 20, so the next is 21. Counting the items would give 4, and filling
  // gaps would give 11; neither is wanted.
  EXPECT_EQ(l.AddNew()->Id, 21);
}

TEST(StreetFile, OptionsThatAreNoNumbersFallBack) {
  TBytes b;
  // The fourth value is the view scale. A scale of 0 is replaced by 0.01 on reading, as if no view
  // block had been there.
  b.Ident("STREET  ").Ident("VIEWDEF ").F32(1).F32(2).F32(0).F32(0).F32(0).Ident("PNTSTRCT").I32(0);
  // Zero is a readable number but no usable scale, so it falls back to 1, just as the unreadable
  // "abc" falls back to 0.05. The colour is read normally, so one bad line does not spoil the
  // others.
  b.Ident("DRAWOPTS").Str("RazmerScale=0\r\nRazmerRound=abc\r\nRazmerColor=255\r\n");
  TStreetStructure s;
  Load(s, b.Data);
  EXPECT_EQ(s.ViewDef.Scale, 0.01f);
  EXPECT_EQ(s.RazmerScale(), 1);
  EXPECT_EQ(s.RazmerRound(), 0.05);
  EXPECT_EQ(s.RazmerColor(), 255);
}

TEST(StreetFile, MissingBlocksAndBadIdentsNameTheReader) {
  struct Case {
    TBytes Bytes;
    std::string Message;
  };
  // The five slots are filled by index below, and each input is cut short or made wrong so that
  // one particular reader is the first to object.
  std::vector<Case> cases(5);
  cases[0].Bytes.Ident("PNTSTRCT").I32(0);
  cases[0].Message = "StreetStructure.LoadFromStream: StreamIdent<>siStreet";
  // The blocks before the points are optional, so the reader passes over their absence and fails
  // only when it finds DRAWOPTS where the point block must stand.
  cases[1].Bytes.Ident("STREET  ").Ident("DRAWOPTS").Str("");
  cases[1].Message = "TPointStructure.LoadFromStream: Ident<>PNTSTRCT";
  cases[2].Bytes.Ident("STREET  ").Ident("PNTSTRCT").I32(0).Ident("ITEMLIST").Ident("NOSUCHID").I32(0);
  cases[2].Message = "TagByIdent: InvalidIdent NOSUCHID";
  // The list announces BORT but its first item says GAZON. The message gives the expected ident
  // with its padding spaces, hence the blanks at its end.
  cases[3].Bytes.Ident("STREET  ").Ident("PNTSTRCT").I32(0).Ident("ITEMLIST").Ident("BORT    ").I32(1);
  cases[3].Bytes.Ident("ITEM    ").Ident("GAZON   ").I32(1).Ident("ITEMACTV").Byte(1);
  cases[3].Message = "TAbstractItem.LoadFromStream: Ident<>BORT    ";
  // The set for the street's main axis has a fixed length, and a stored count of 2 does not fit
  // into it. The check falls on the count, before any of its members matter.
  cases[4].Bytes.Ident("STREET  ").Ident("STRCONN ").Ident("CONNECTD").I32(2).Ident("AXIS    ").I32(1);
  cases[4].Bytes.Ident("AXIS    ").I32(2).Ident("PNTSTRCT").I32(0);
  cases[4].Message = "TConnectedItems.LoadFromStream: Fixed, but Size>Capacity";
  for (auto& c : cases) {
    TStreetStructure s;
    EXPECT_EQ(ErrorOf([&] { Load(s, c.Bytes.Data); }), c.Message);
  }
}

namespace {

// A street that uses every common feature: shared points, groups, comments, reference axes, the main
// axis, a curve, spline flags, style libraries, marking parameters and options.
void BuildRichStreet(TStreetStructure& s) {
  s.StreetName = "Невский проспект";
  s.StreetStart = "Дворцовая пл.";
  s.StreetFinish = "пл. Восстания";
  // The table is filled before any item gets a group, because SetGroupName looks up the group's
  // state at that moment.
  s.GroupTable = {"Деревья=ON", "Люки=OFF"};
  s.WorkTime = 42;
  s.ViewDef = {450100, 6100050, 0, 0.25f, 1.5f};
  s.SetArrowBig(1);
  s.SetRazmerScale(1.5f);
  s.SetOptionText("CodeGIVC", "77-123");
  TLnParam p;
  p.SetName("1.1 Сплошная");
  p.SetTextureFile("Сплошная.bmp");
  p.SetPeriod(3);
  p.SetFlags(true, false, true, true);
  s.SetMarkingParams({p, p});
  TDsnLineDef ld;
  ld.Name = "Пунктир";
  ld.Picture = {'B', 'M', 18, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 1, 2, 3, 4};
  s.LineDefs.Styles.push_back(ld);
  s.BlockDefs.Styles.push_back(TDsnBlockDef{"Дерево", {}, 2, 3, 1, 1});
  s.FigDefs.Styles.push_back(TDsnFigDef{"Штриховка", 2, 2, {}});

  TAbstractItem* axis = Make(s, kAxis, {{450000, 6100000, 0}, {450200, 6100010, 0}, {450400, 6100030, 0}});
  axis->SetComment("Ось Невского");
  s.SetMainAxis(axis);
  TAbstractItem* side = Make(s, kAxis, {{450000, 6100020, 0}, {450400, 6100050, 0}});
  TAbstractItem* walk =
      Make(s, kSidewalk, {{450010, 6100012.5, 0}, {450050, 6100012.75, 0}, {450050, 6100016, 0}, {450010, 6100016, 0}});
  TAbstractItem* curb = s.ItemList(kCurb).AddNew();
  // The curb runs along the first side of the sidewalk and adds no points of its own to the
  // street.
  Share(curb, walk, 0);
  Share(curb, walk, 1);
  curb->SetReferenceAxis(side);
  curb->SetGroupName("Деревья");
  curb->SetComment2("гранит");
  curb->Points.Spline = true;
  TAbstractItem* lawn = s.ItemList(kLawn).AddNew();
  // Taking record 3 before record 2 lets the ring go on to the two new points without crossing
  // itself: X runs 450010, 450050, 450050, 450010.
  Share(lawn, walk, 3);
  Share(lawn, walk, 2);
  lawn->Points.InsertNewPoint(2, {450050, 6100020, 0});
  lawn->Points.InsertNewPoint(3, {450010, 6100020, 0});
  TAbstractItem* hatch = Make(s, kManhole, {{450030, 6100005, 0}});
  hatch->SetGroupName("Люки");
  Make(s, kSign, {{450060, 6100013, 0}, {450061, 6100013, 0}, {450061, 6100014, 0}});
  Make(s, kCurveTag, {{450100, 6100012, 0}, {450120, 6100014, 0}, {450140, 6100012, 0}});
}

}  // namespace

TEST(StreetFile, RichStreetRoundTripsByteIdentical) {
  TStreetStructure s;
  BuildRichStreet(s);
  auto first = s.SaveToBytes();
  TStreetStructure t;
  Load(t, first);
  auto second = t.SaveToBytes();
  // Equal bytes show that reading loses nothing of what was written. They would also be equal if
  // the writer left a field out, so the single values are checked separately below.
  EXPECT_EQ(first, second);
  TStreetStructure u;
  Load(u, second);
  EXPECT_EQ(u.SaveToBytes(), second);

  // What was read is what was written.
  EXPECT_EQ(t.StreetFinish, "пл. Восстания");
  EXPECT_EQ(t.MarkingParams().size(), 2u);
  EXPECT_EQ(t.MarkingParams()[0].Name(), "1.1 Сплошная");
  EXPECT_TRUE(t.MarkingParams()[0].Plastic());
  EXPECT_EQ(t.LineDefs.Styles.at(0).Picture.size(), 18u);
  EXPECT_EQ(t.BlockDefs.Styles.at(0).Height, 3);
  EXPECT_EQ(t.GetOptionText("CodeGIVC"), "77-123");
  EXPECT_EQ(t.RazmerScale(), 1.5f);
  EXPECT_EQ(t.ArrowBig, 1);
  EXPECT_EQ(t.ViewDef.Angle, 1.5f);
  TAbstractItem* curb = t.ItemList(kCurb).Items(0);
  EXPECT_EQ(curb->OwnReferenceAxis(), t.ItemList(kAxis).Items(1));
  EXPECT_EQ(t.MainAxis(), t.ItemList(kAxis).Items(0));
  EXPECT_EQ(curb->Points.Record(1), t.ItemList(kSidewalk).Items(0)->Points.Record(1));
  EXPECT_EQ(t.ItemList(kSidewalk).Items(0)->Points.GetPoint(0).Y, 6100012.5);  // doubles kept exactly
  // The manhole's group is OFF in the table, so it must come back hidden.
  EXPECT_FALSE(t.ItemList(kManhole).Items(0)->Active);
}

// A street is read with its contours marking only themselves; once it is whole, every item with points must
// be queued for drawing with no polyline kept from the reading, while items without points stay untouched,
// and drawing then clears every mark.
TEST(StreetFile, AReadStreetIsQueuedWholeAndDrawsClean) {
  TStreetStructure s;
  BuildRichStreet(s);
  // Znak asks for three points, but an item with none can still be written and read back.
  s.ItemList(kSign).AddNew();  // an item without points
  const auto bytes = s.SaveToBytes();
  TStreetStructure t;
  Load(t, bytes);
  int withPoints = 0;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : t.ItemList(tag).All()) {
      SCOPED_TRACE(it->KindName() + " " + std::to_string(it->Id));
      if (it->Points.Empty()) {
        EXPECT_FALSE(it->QueuedForRebuild);
        // Such an item has nothing to draw, so putting it in the queue would be wasted work.
        continue;
      }
      ++withPoints;
      EXPECT_TRUE(it->Points.Changed);
      EXPECT_FALSE(it->Points.PolylineValid);
      EXPECT_TRUE(it->QueuedForRebuild);
    }
  // Guards the loop itself: if reading had produced no items with points, the checks above would
  // have passed without testing anything.
  EXPECT_GT(withPoints, 3);
  // Being queued for drawing is not an edit, so the street must not ask to be saved.
  EXPECT_FALSE(t.Modified);
  TDxDrawParams params;
  t.Draw(params, TTagSet::All(), 1);
  for (int tag = 0; tag < kKindCount; ++tag) EXPECT_EQ(t.ItemList(tag).QueuedCount(), 0u) << tag;
  // The shared point is still one record after reading, and moving it reaches both items.
  TAbstractItem* curb = t.ItemList(kCurb).Items(0);
  TAbstractItem* walk = t.ItemList(kSidewalk).Items(0);
  // Record 1 belongs to both the curb and the sidewalk. The move is made through the curb, and the
  // sidewalk must be marked as well.
  curb->Points.SetPoint(1, curb->Points.GetPoint(1) + TXYZ{0.5, 0, 0});
  EXPECT_TRUE(walk->Points.Changed);
  EXPECT_EQ(t.ItemList(kSidewalk).QueuedCount(), 1u);
}

TEST(StreetFile, EveryPrefixAndRandomFlipsFailCleanly) {
  TStreetStructure s;
  BuildRichStreet(s);
  auto good = s.SaveToBytes();
  // Everything up to the end of the point block is required, so a prefix cut before it is the reader's
  // error. After it every block is optional and the reader stops at what it does not recognise, so a cut
  // there may read as a smaller street; either way no crash and no read past the end.
  const std::string ident = "PNTSTRCT";
  size_t at = std::search(good.begin(), good.end(), ident.begin(), ident.end()) - good.begin();
  // Twelve bytes for the ident and the count, then 28 for each point. The rich street has 18
  // points (3 + 2 + 4 + 2 + 1 + 3 + 3, shared ones counted once), so the block ends 12 + 504 = 516
  // bytes after its start.
  const size_t pointsEnd = at + 12 + 28 * static_cast<size_t>(s.PointStore.Count());
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    TStreetStructure t;
    std::string error = ErrorOf([&] { Load(t, cut); });
    if (n < pointsEnd) {
      EXPECT_NE(error, "") << n;
    }
  }
  // The seed is fixed, so a failure comes back with the same flips on the next run.
  std::mt19937 rng(99);
  for (int k = 0; k < 3000; ++k) {
    auto bad = good;
    // One to four bytes are changed, depending on k. The mask is 1 to 255 and never 0, so each XOR
    // really alters its byte.
    for (int f = 0; f < 1 + k % 4; ++f) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    TStreetStructure t;
    try {
      Load(t, bad);
      // Some damaged files still read. The street they give must also be consistent enough to be
      // written. Only EUlitsaError is accepted as a refusal; any other exception fails the test.
      t.SaveToBytes();
    } catch (const EUlitsaError&) {}
  }
}

TEST(Items, ReferenceAxisFallsBackToTheMainAxisWhenItsAxisIsDeleted) {
  TStreetStructure s;
  TAbstractItem* main = Make(s, kAxis, {{0, 0, 0}, {100, 0, 0}});
  TAbstractItem* own = Make(s, kAxis, {{0, 10, 0}, {100, 10, 0}});
  TAbstractItem* curb = Make(s, kCurb, {{0, 5, 0}, {10, 5, 0}});
  s.SetMainAxis(main);
  curb->SetReferenceAxis(own);
  EXPECT_EQ(curb->ReferenceAxis(), own);
  // The axis is also selected, so deleting it has to clear two different holders: the curb's
  // reference and the selection.
  s.Selection.AddItem(own);
  s.ItemList(kAxis).Delete(own);
  EXPECT_EQ(curb->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(curb->ReferenceAxis(), main);
  EXPECT_EQ(s.Selection.Count(), 0);
  // With both axes gone there is nothing left to fall back to.
  s.ItemList(kAxis).Delete(main);
  EXPECT_EQ(curb->ReferenceAxisName(), "nil");

  // A set naming an item that no longer exists, or an empty slot, resolves to nil.
  TBytes b;
  // The first place is written as EMPTYCLS with Id -1, the second names curb 99, while the street
  // has only curb 1.
  b.Ident("CONNECTD").I32(2).Ident("EMPTYCLS").I32(-1).Ident("BORT    ").I32(99);
  TConnectedItems set(&s);
  TReadStream r(b.Data.data(), b.Data.size());
  set.LoadFromStream(r);
  // Reading a set and finding its items are two steps, because the items may not exist yet while a
  // file is still being read. Places that find nothing stay in the set as nil, so the count
  // remains 2.
  set.ResolveReferences();
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Items(0), nullptr);
  EXPECT_EQ(set.Items(1), nullptr);
  // A set of fixed length has its places from the start and is filled by position with Put.
  // AddItem would have to lengthen it and is refused even while the only place is empty.
  TConnectedItems fixed(&s, 1);
  EXPECT_EQ(ErrorOf([&] { fixed.AddItem(curb); }), "TConnctedItems.AddItem: Fixed length");
}

// Sets large enough to count their members answer membership from the counts: every kind of change, and
// items deleted from the street, must keep the answers those of looking through the members.
TEST(ConnectedItems, LargeSetsKnowTheirMembersThroughEveryChange) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "growing");
    TStreetStructure s;
    std::vector<TAbstractItem*> live;
    for (int i = 0; i < 60; ++i) live.push_back(Make(s, kCurb, {{i * 1.0, 0, 0}, {i + 0.5, 1, 0}}));
    const std::vector<TAbstractItem*> everyone = live;  // deleted ones too, asked after
    // The fixed set starts with 40 nil places and keeps that length throughout, while the growing
    // one starts empty.
    auto made = fixed ? std::make_unique<TConnectedItems>(&s, 40) : std::make_unique<TConnectedItems>(&s);
    TConnectedItems& set = *made;
    // A plain vector follows each operation in the simplest way and is the answer the set is
    // compared with.
    std::vector<TAbstractItem*> model(fixed ? 40 : 0, nullptr);
    std::mt19937 rnd(17);
    // Raising n to at least 1 avoids a division by zero when there is nothing to choose from; the
    // result is then 0.
    auto any = [&](size_t n) { return static_cast<size_t>(rnd() % std::max<size_t>(n, 1)); };
    for (int step = 0; step < 3000; ++step) {
      TAbstractItem* item = live[any(live.size())];
      const int op = static_cast<int>(rnd() % 100);
      // The ranges are tried in turn, so an operation that does not apply falls through to a later
      // one. In a fixed set, 0 to 34 become removals. In an empty growing set, 50 to 81 end in
      // SetCount, which fills it again. 93 to 95 change nothing.
      if (op < 35 && !fixed) {
        set.AddItem(item);
        // Adding a present member changes nothing, so duplicates can only arise through Put.
        if (std::find(model.begin(), model.end(), item) == model.end()) model.push_back(item);
      } else if (op < 50) {
        // Removes every place that holds the item. A growing set closes up, while a fixed one
        // keeps its length and leaves nil.
        set.RemoveItem(item);
        if (fixed)
          std::replace(model.begin(), model.end(), item, static_cast<TAbstractItem*>(nullptr));
        else
          std::erase(model, item);
      } else if (op < 75 && !model.empty()) {  // duplicates and nil places too
        // This is the hard case for counting. When an item stands in two places and one is
        // overwritten, it is still a member, so the count must drop from 2 to 1 and not simply be
        // forgotten. One put in five stores nil.
        const size_t i = any(model.size());
        TAbstractItem* put = rnd() % 5 ? item : nullptr;
        set.Put(static_cast<int>(i), put);
        model[i] = put;
      } else if (op < 82 && !model.empty()) {
        const size_t i = any(model.size());
        // Clears one place only, so an item that also stands elsewhere must still be reported as
        // contained.
        set.Delete(static_cast<int>(i));
        if (fixed)
          model[i] = nullptr;
        else
          model.erase(model.begin() + static_cast<long>(i));
      } else if (op < 88 && !fixed) {
        // The new length runs from 0 to four above the present one, so this both cuts members off
        // the end and adds nil places.
        const size_t n = any(model.size() + 5);
        set.SetCount(static_cast<int>(n));
        model.resize(n, nullptr);
      } else if (op < 93 && live.size() > 30) {  // the street deletes it: it leaves every set
        // The set is not called here at all; it must lose the item because the street deletes it.
        // Stopping at 30 live items keeps enough of them for the remaining steps.
        s.ItemList(kCurb).Delete(item);
        std::erase(live, item);
        if (fixed)
          std::replace(model.begin(), model.end(), item, static_cast<TAbstractItem*>(nullptr));
        else
          std::erase(model, item);
      } else if (op >= 96 && op < 99) {  // one pass over the members
        const int32_t id = item->Id;
        // Picks the items whose Id leaves the same remainder by 3, roughly a third of them. The
        // test reads Id without a nil check, so RemoveWhere must not hand it an empty place, and
        // the model's own predicate checks first.
        auto leaves = [id](const TAbstractItem* it) { return it->Id % 3 == id % 3; };
        set.RemoveWhere(leaves);
        auto gone = [&](TAbstractItem* m) { return m && leaves(m); };
        if (fixed)
          std::replace_if(model.begin(), model.end(), gone, nullptr);
        else
          std::erase_if(model, gone);
      } else if (op == 99) {
        set.Clear();
        if (fixed)
          std::fill(model.begin(), model.end(), nullptr);
        else
          model.clear();
      }
      // Compares order, duplicates and nil places too, not just which items are present.
      ASSERT_EQ(set.All(), model) << "after step " << step;
      for (TAbstractItem* it : everyone)
        ASSERT_EQ(set.Contains(it), std::find(model.begin(), model.end(), it) != model.end()) << "after step " << step;
      // Nil marks an empty place and is no member, even when the set has many such places.
      ASSERT_FALSE(set.Contains(nullptr));
    }
  }
}

TEST(Items, MovingASharedPointRebuildsOnlyTheItemsThatUseIt) {
  TStreetStructure s;
  TAbstractItem* walk = Make(s, kSidewalk, {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}});
  TAbstractItem* curb = s.ItemList(kCurb).AddNew();
  Share(curb, walk, 0);
  Share(curb, walk, 1);
  TAbstractItem* other = Make(s, kCurb, {{50, 0, 0}, {60, 0, 0}});
  TDxDrawParams params;
  // Building has queued all the items. Drawing once empties the queues, and Modified is cleared by
  // hand, so what is seen later comes from the move alone.
  s.Draw(params, TTagSet::All(), 1);
  s.Modified = false;
  EXPECT_EQ(s.ItemList(kCurb).QueuedCount(), 0u);
  curb->Points.SetPoint(1, {11, 0, 0});
  EXPECT_TRUE(s.Modified);
  // Two curbs exist, but only the one that holds the moved point is queued.
  EXPECT_EQ(s.ItemList(kCurb).QueuedCount(), 1u);
  EXPECT_EQ(s.ItemList(kSidewalk).QueuedCount(), 1u);
  EXPECT_FALSE(other->Points.Changed);
  EXPECT_TRUE(walk->Points.Changed);
  s.Draw(params, TTagSet::All(), 1);
  EXPECT_FALSE(walk->Points.Changed);
  EXPECT_FALSE(curb->Points.Changed);
  EXPECT_EQ(s.ItemList(kSidewalk).QueuedCount(), 0u);
}

TEST(Items, DuplicateSharesPointsAndAxisWithAFreshId) {
  TStreetStructure s;
  TAbstractItem* axis = Make(s, kAxis, {{0, 0, 0}, {100, 0, 0}});
  TAbstractItem* curb = Make(s, kCurb, {{0, 5, 0}, {10, 5, 0}, {20, 6, 0}});
  curb->SetReferenceAxis(axis);
  curb->SetComment("левый");
  // The copy takes the same point records, not new ones at the same places, so moving a point of
  // either curb moves it for both.
  TAbstractItem* copy = s.ItemList(kCurb).Duplicate(curb);
  EXPECT_EQ(copy->Id, 2);
  EXPECT_EQ(copy->Comment(), "левый");
  EXPECT_EQ(copy->OwnReferenceAxis(), axis);
  ASSERT_EQ(copy->Points.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->Points.Record(i), curb->Points.Record(i));
  // The duplicate used up Id 2 like any new item, so the list goes on with 3.
  EXPECT_EQ(s.ItemList(kCurb).AddNew()->Id, 3);
}

TEST(Streets, DrawingComposesTheStreetsTransformAndRestoresTheWorld) {
  TStreetStructure s;
  Make(s, kCurb, {{0, 0, 0}, {10, 0, 0}});
  TRecordingRenderer r(200, 100);
  r.World.Translate(false, 5, 0, 0);
  const TMatrix4 before = r.World.GetMatrix();
  // The world already shifts X by 5 and the street shifts Y by 7. A batch must see both during the
  // drawing.
  s.Matrix.Translate(false, 0, 7, 0);
  struct TProbe : IPrimBatch {
    TdxRenderer* R = nullptr;
    TMatrix4 Seen;
    int VertsPerPrim() const override { return 2; }
    void AddPrimitive(TAbstractItem*, const TXYZ*) override {}
    void ForgetRecent() override {}
    void TakeRecent(TPrimList&) override {}
    void MarkDeleted(TPrimList&) override {}
    void RemoveItem(const TAbstractItem*) override {}
    void SetMask(uint32_t) override {}
    void SetColor(uint32_t) override {}
    // The world is read while the street is drawing, the only time the combined transform is in
    // place.
    void Draw(const TDxDrawParams& p) override { Seen = p.Renderer->World.GetMatrix(); }
  };
  auto probe = std::make_unique<TProbe>();
  // The street takes ownership of the batch, so this plain pointer is kept to read the result and
  // is valid only while the street exists.
  TProbe* seen = probe.get();
  s.KindBatches(kCurb).push_back(std::move(probe));
  s.Draw(TDxDrawParams{&r, {0, 0, 0}, 100}, TTagSet::All(), 1);
  TXYZ p{1, 1, 0};
  p = TransformXYZ(seen->Seen, p);
  // The point (1, 1) becomes (1 + 5, 1 + 7) = (6, 8). Had one transform replaced the other, only
  // one coordinate would have moved.
  EXPECT_EQ(p.X, 6);
  EXPECT_EQ(p.Y, 8);
  // A street that left its own shift behind would displace whatever is drawn after it.
  EXPECT_EQ(r.World.GetMatrix(), before);
}

TEST(Items, NearestItemPicksTheClosestWithinTheLimit) {
  TStreetStructure s;
  TAbstractItem* curb = Make(s, kCurb, {{0, 0, 0}, {10, 0, 0}});
  TAbstractItem* walk = Make(s, kSidewalk, {{0, 1, 0}, {10, 1, 0}, {10, 4, 0}, {0, 4, 0}});
  TAbstractItem* hatch = Make(s, kManhole, {{5, -2, 0}});
  EXPECT_EQ(s.NearestItem({5, 2, 0}, TTagSet::All(), nullptr, 1), walk);  // inside: distance 0
  // The curb is 0.5 away, the sidewalk and the manhole 1.5 each, so the limit of 1 leaves only the
  // curb.
  EXPECT_EQ(s.NearestItem({5, -0.5, 0}, TTagSet::All(), nullptr, 1), curb);
  // The manhole is 0.2 away and the curb 1.8. With the manhole excluded below, the curb remains,
  // but it lies beyond the limit of 0.5.
  EXPECT_EQ(s.NearestItem({5, -1.8, 0}, TTagSet::All(), nullptr, 1), hatch);
  std::vector<TAbstractItem*> exclude{hatch};
  EXPECT_EQ(s.NearestItem({5, -1.8, 0}, TTagSet::All(), &exclude, 0.5), nullptr);
  // The kind filter leaves the sidewalk, which is 1.5 away and outside the limit.
  EXPECT_EQ(s.NearestItem({5, -0.5, 0}, TTagSet::Of({kSidewalk}), nullptr, 1), nullptr);
  walk->SetGroupName("x");
  s.GroupTable = {"x=OFF"};
  // The group is set a second time because assigning the table does not by itself reach the items;
  // this call picks up the OFF.
  walk->SetGroupName("x");
  EXPECT_EQ(s.NearestItem({5, 2, 0}, TTagSet::Of({kSidewalk}), nullptr, 10), nullptr);  // hidden
  // The sidewalk measures 10 by 3. Its area counts although the item is hidden, while an open line
  // such as the curb has none.
  EXPECT_DOUBLE_EQ(s.KindArea(kSidewalk), 30);
  EXPECT_EQ(s.KindArea(kCurb), 0);
}

TEST(Groups, RenameKeepsTheValueAndCatchesLetterCase) {
  TStreetStructure s;
  s.GroupTable = {"Деревья=OFF"};
  TAbstractItem* a = Make(s, kManhole, {{0, 0, 0}});
  TAbstractItem* b = Make(s, kManhole, {{1, 0, 0}});
  a->SetGroupName("Деревья");
  b->SetGroupName("деревья");
  EXPECT_FALSE(a->Active);
  EXPECT_FALSE(b->Active);
  // Each row of the table is a name, an equals sign and a value, and rows end with a line break. A
  // name containing either could not be read back, so the rename is refused and nothing changes.
  EXPECT_FALSE(s.RenameGroup("Деревья", "Клены=1"));
  EXPECT_FALSE(s.RenameGroup("Деревья", "Клены\n"));
  ASSERT_TRUE(s.RenameGroup("Деревья", "Клены"));
  EXPECT_EQ(s.GroupTable, std::vector<std::string>{"Клены=OFF"});
  EXPECT_EQ(a->GroupName(), "Клены");
  // This item spelled the group in lower case. Left alone, it would keep a name that no longer has
  // a row in the table.
  EXPECT_EQ(b->GroupName(), "Клены");
  s.GroupTable = {"Клены=ON"};
  // A change written straight into the table has no effect on items until the groups are applied.
  s.ApplyGroups();
  EXPECT_TRUE(a->Active);
}

// ---- joining two items ----

namespace {
// The cast is unchecked, so this may only be given items of an area kind; here those are
// sidewalks.
double Area(TAbstractItem* it) { return static_cast<TPolygonItem*>(it)->Area(); }
}  // namespace

TEST(LinkWith, OpenLinesJoinAtTheirEndsInEveryOrder) {
  struct Case {
    const char* Name;
    bool OtherAtStart;  // the other line touches this one's first point
    bool ReverseOther;  // ... and runs the other way
  };
  // The names say which end of the first line meets which end of the other. Together they cover
  // all four ways in which two lines can touch.
  for (Case c : {Case{"last to first", false, false}, Case{"last to last", false, true},
                 Case{"first to last", true, false}, Case{"first to first", true, true}}) {
    TStreetStructure s;
    TAbstractItem* a = Make(s, kCurb, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    TAbstractItem* b = s.ItemList(kCurb).AddNew();
    std::vector<TXYZ> tail =
        c.OtherAtStart ? std::vector<TXYZ>{{-2, 0, 0}, {-1, 0, 0}} : std::vector<TXYZ>{{3, 0, 0}, {4, 0, 0}};
    // b: the shared point at the touching end, in the order the case asks for.
    if (c.OtherAtStart) {
      // With the other line in front, its points run -2, -1 and then the shared 0. Behind, they
      // run from the shared 2 to 3 and 4. Reversing afterwards moves the shared point to the
      // opposite end of the list.
      for (auto& p : tail) b->Points.InsertNewPoint(b->Points.Count(), p);
      Share(b, a, 0);
    } else {
      Share(b, a, 2);
      for (auto& p : tail) b->Points.InsertNewPoint(b->Points.Count(), p);
    }
    if (c.ReverseOther) b->Points.Reverse();
    ASSERT_TRUE(a->CanLinkWith(*b)) << c.Name;
    a->LinkWith(b);
    // The joined line takes over the points and the other item is deleted, so b must not be used
    // after LinkWith.
    EXPECT_EQ(s.ItemList(kCurb).Count(), 1) << c.Name;
    // Three points and three points with one in common give 5. They must run evenly upward from
    // x0, so the first line keeps its direction and the other is turned when needed.
    ASSERT_EQ(a->Points.Count(), 5) << c.Name;
    double x0 = c.OtherAtStart ? -2 : 0;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->Points.GetPoint(i).X, x0 + i) << c.Name << " " << i;
  }
}

TEST(LinkWith, RefusedCases) {
  TStreetStructure s;
  TAbstractItem* a = Make(s, kCurb, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TAbstractItem* inner = s.ItemList(kCurb).AddNew();
  Share(inner, a, 1);
  inner->Points.InsertNewPoint(1, {1, 5, 0});
  EXPECT_FALSE(a->CanLinkWith(*inner));  // shares an inner point
  TAbstractItem* loop = s.ItemList(kCurb).AddNew();
  Share(loop, a, 2);
  loop->Points.InsertNewPoint(1, {1, -5, 0});
  Share(loop, a, 0);
  EXPECT_FALSE(a->CanLinkWith(*loop));  // both ends: would close a loop
  TAbstractItem* lawnEdge = Make(s, kLawn, {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
  EXPECT_FALSE(a->CanLinkWith(*lawnEdge));  // another kind
  TAbstractItem* h1 = Make(s, kManhole, {{9, 9, 0}});
  TAbstractItem* h2 = s.ItemList(kManhole).AddNew();
  Share(h2, h1, 0);
  EXPECT_FALSE(h1->CanLinkWith(*h2));  // point-like
  // LinkWith makes the same check itself and throws before changing anything, which is why all
  // three curbs are still there.
  EXPECT_EQ(ErrorOf([&] { a->LinkWith(loop); }), "TAbstractItem.LinkWith: CanLinkWith=FALSE.");
  EXPECT_EQ(s.ItemList(kCurb).Count(), 3);
}

TEST(LinkWith, AreasSharingOneEdgeBecomeOne) {
  // Two unit squares side by side; the shared edge may be an inner edge or the closing edge of either
  // contour, and the other may run either way.
  for (int rotateA = 0; rotateA < 4; ++rotateA)
    for (int rotateB = 0; rotateB < 4; ++rotateB)
      for (bool reverseB : {false, true}) {
        TStreetStructure s;
        TAbstractItem* a = Make(s, kSidewalk, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        // Each turn moves the first record to the end. The shape stays the same, but the ring
        // starts at another corner, so a different side becomes the closing edge. The pointer is
        // taken first because after the deletion index 0 is the next corner.
        for (int r = 0; r < rotateA; ++r) {
          TPointRecord* first = a->Points.Record(0);
          a->Points.DeletePoint(0);
          a->Points.InsertPoint(a->Points.Count(), first);
        }
        // The corners (1, 0) and (1, 1) were created second and third and so have Ids 2 and 3.
        // Rotation changes their positions in the ring but not their Ids, so they are looked up by
        // record.
        int p10 = a->Points.IndexOf(s.PointStore.FindById(2)), p11 = a->Points.IndexOf(s.PointStore.FindById(3));
        TAbstractItem* b = s.ItemList(kSidewalk).AddNew();
        // Only the first and last entries are used: they are the shared corners, and the two
        // middle corners are created new.
        std::vector<TPointRecord*> ring = {a->Points.Record(p10), nullptr, nullptr, a->Points.Record(p11)};
        b->Points.InsertPoint(0, ring[0]);
        b->Points.InsertNewPoint(1, {2, 0, 0});
        b->Points.InsertNewPoint(2, {2, 1, 0});
        b->Points.InsertPoint(3, ring[3]);
        for (int r = 0; r < rotateB; ++r) {
          TPointRecord* first = b->Points.Record(0);
          b->Points.DeletePoint(0);
          b->Points.InsertPoint(b->Points.Count(), first);
        }
        if (reverseB) b->Points.Reverse();
        ASSERT_TRUE(a->CanLinkWith(*b)) << rotateA << rotateB << reverseB;
        a->LinkWith(b);
        // Four and four corners with two in common leave 6. The area of 1 + 1 = 2 shows that the
        // outline goes around both squares and does not cross itself.
        EXPECT_EQ(a->Points.Count(), 6) << rotateA << rotateB << reverseB;
        EXPECT_DOUBLE_EQ(Area(a), 2) << rotateA << rotateB << reverseB;
        EXPECT_EQ(s.ItemList(kSidewalk).Count(), 1);
      }
}

TEST(LinkWith, AreasSharingOnePointOrThreePointsStayApart) {
  TStreetStructure s;
  TAbstractItem* a = Make(s, kSidewalk, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  TAbstractItem* corner = s.ItemList(kSidewalk).AddNew();
  Share(corner, a, 2);
  corner->Points.InsertNewPoint(1, {2, 1, 0});
  corner->Points.InsertNewPoint(2, {2, 2, 0});
  // One common corner is no common edge, so there is nothing to dissolve between the two areas.
  EXPECT_FALSE(a->CanLinkWith(*corner));
  TAbstractItem* three = s.ItemList(kSidewalk).AddNew();
  // Three corners in a row mean two common edges, and only a single one can be joined across.
  Share(three, a, 1);
  Share(three, a, 2);
  Share(three, a, 3);
  three->Points.InsertNewPoint(3, {0.5, 3, 0});
  EXPECT_FALSE(a->CanLinkWith(*three));
}

// ---- the self-contained block ----

TEST(Clipboard, BlockMatchesHandBuiltBytesAndPastesExactly) {
  TBytes b;
  b.Ident("ITMSINDP").Ident("PNTCOORD").I32(2);
  // Each point is three 32-bit floats followed by its Id, the other way round from the street's
  // point block, where the Id comes first. The Ids 7 and 9 serve only to connect the items in this
  // block to their points.
  b.F32(450000.f).F32(6100000.f).F32(0).I32(7).F32(450004.f).F32(6100000.f).F32(0).I32(9);
  b.Ident("ITEMS   ").I32(1);
  b.Ident("ITEM    ").Ident("BORT    ").I32(5).Ident("PNTLIST ").Ident("PNTLSTSP").Byte(0).I32(2).I32(7).I32(9);
  b.Ident("ITEMACTV").Byte(1).Ident("BORTWIDT").F32(0.2f).Ident("BORTCOLR").I32(static_cast<int32_t>(0xFF6464FF));
  TStreetStructure target;
  Make(target, kCurb, {{1, 1, 0}, {2, 2, 0}});
  // The set is created without a street; the pasted items belong to the street given to
  // LoadIndependent.
  TConnectedItems pasted(nullptr);
  TReadStream r(b.Data.data(), b.Data.size());
  pasted.LoadIndependent(r, target);
  ASSERT_EQ(pasted.Count(), 1);
  TAbstractItem* c = pasted.Items(0);
  EXPECT_EQ(&c->Street(), &target);
  // The target already has a curb with Id 1, so the stored Id 5 is not kept and the pasted curb
  // becomes 2.
  EXPECT_EQ(c->Id, 2);
  EXPECT_EQ(c->Points.GetPoint(1).X, 450004);
  EXPECT_EQ(c->Points.PointId(0), 3);  // renumbered above the target's points

  // Our writer: the same layout, then the exact coordinates.
  TStreetStructure src;
  TAbstractItem* curb = Make(src, kCurb, {{450000.03, 6100000.01, 0}, {450000.06, 6100000.01, 0}});
  TConnectedItems sel(nullptr);
  sel.AddItem(curb);
  TWriteStream w;
  sel.SaveIndependent(w);
  TBytes expected;
  expected.Ident("ITMSINDP").Ident("PNTCOORD").I32(2);
  expected.F32(450000.03f).F32(6100000.01f).F32(0).I32(1).F32(450000.06f).F32(6100000.01f).F32(0).I32(2);
  expected.Ident("ITEMS   ").I32(1);
  expected.Ident("ITEM    ").Ident("BORT    ").I32(1).Ident("PNTLIST ").Ident("PNTLSTSP").Byte(0).I32(2).I32(1).I32(2);
  expected.Ident("ITEMACTV")
      .Byte(1)
      .Ident("BORTWIDT")
      .F32(0.2f)
      .Ident("BORTCOLR")
      .I32(static_cast<int32_t>(0xFF6464FF));
  // The same points again as doubles, placed after the items. The block above has no such part and
  // pastes all the same, so it is optional.
  expected.Ident("PNTCRD64")
      .I32(2)
      .F64(450000.03)
      .F64(6100000.01)
      .F64(0)
      .I32(1)
      .F64(450000.06)
      .F64(6100000.01)
      .F64(0)
      .I32(2);
  EXPECT_EQ(w.Bytes(), expected.Data);
  // 3 cm apart: equal as 32-bit floats, distinct and exact through the 64-bit block.
  TConnectedItems again(nullptr);
  TReadStream r2(w.Bytes().data(), w.Bytes().size());
  again.LoadIndependent(r2, src);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Items(0)->Points.Count(), 2);
  // Near 450000 a 32-bit float moves in steps of 0.03125, so the float block alone would give
  // 450000.0625 here.
  EXPECT_EQ(again.Items(0)->Points.GetPoint(1).X, 450000.06);

  // A block with a point at infinity is refused and pastes nothing.
  TBytes inf;
  inf.Ident("ITMSINDP").Ident("PNTCOORD").I32(1).F32(INFINITY).F32(0).F32(0).I32(1).Ident("ITEMS   ").I32(0);
  TConnectedItems none(nullptr);
  TReadStream r3(inf.Data.data(), inf.Data.size());
  // Taken right before the attempt, to show that not even the point records of a refused block are
  // left behind.
  const int before = src.PointStore.Count();
  EXPECT_NE(ErrorOf([&] { none.LoadIndependent(r3, src); }).find("finite"), std::string::npos);
  EXPECT_EQ(src.PointStore.Count(), before);
}

TEST(Clipboard, PastingTwiceMakesIndependentCopiesWithTheirOwnLinks) {
  TStreetStructure s;
  TAbstractItem* axis = Make(s, kAxis, {{0, 0, 0}, {100, 0, 0}});
  TAbstractItem* far = Make(s, kAxis, {{0, 50, 0}, {100, 50, 0}});
  TAbstractItem* walk = Make(s, kSidewalk, {{0, 2, 0}, {10, 2, 0}, {10, 5, 0}, {0, 5, 0}});
  TAbstractItem* curb = s.ItemList(kCurb).AddNew();
  Share(curb, walk, 0);
  Share(curb, walk, 1);
  curb->SetReferenceAxis(axis);
  walk->SetReferenceAxis(far);  // not copied
  TConnectedItems sel(nullptr);
  sel.AddItem(axis);
  sel.AddItem(walk);
  sel.AddItem(curb);
  // The selection is written once, and the same bytes serve all three pastes, so no paste can
  // depend on what an earlier one did.
  TWriteStream w;
  sel.SaveIndependent(w);

  auto paste = [&](TStreetStructure& into) {
    auto set = std::make_unique<TConnectedItems>(nullptr);
    TReadStream r(w.Bytes().data(), w.Bytes().size());
    set->LoadIndependent(r, into);
    return set;
  };
  const int pointsBefore = s.PointStore.Count();
  auto p1 = paste(s);
  auto p2 = paste(s);
  for (auto* p : {p1.get(), p2.get()}) {
    ASSERT_EQ(p->Count(), 3);
    TAbstractItem *a = p->Items(0), *wk = p->Items(1), *cb = p->Items(2);
    EXPECT_NE(a, axis);
    EXPECT_EQ(cb->OwnReferenceAxis(), a);                   // remapped to the pasted axis
    EXPECT_EQ(wk->OwnReferenceAxis(), far);                 // the street's own axis, found by its Id
    EXPECT_EQ(cb->Points.Record(0), wk->Points.Record(0));  // internal sharing kept
    // No point of the pasted curb belongs to the copied sidewalk, so editing the copy leaves the
    // source in place.
    for (const TPointRecord* r : cb->Points.Records()) EXPECT_EQ(walk->Points.IndexOf(r), -1);
  }
  // The copied items hold 6 different points: 2 of the axis and 4 of the sidewalk, with the curb
  // adding none. Two pastes add 12 to the 8 already there.
  EXPECT_EQ(s.PointStore.Count(), pointsBefore + 2 * 6);
  std::set<int> curbIds;
  for (TAbstractItem* it : s.ItemList(kCurb).All()) curbIds.insert(it->Id);
  EXPECT_EQ(curbIds, (std::set<int>{1, 2, 3}));
  EXPECT_NE(p1->Items(2)->Points.Record(0), p2->Items(2)->Points.Record(0));

  TStreetStructure other;
  auto p3 = paste(other);
  ASSERT_EQ(p3->Count(), 3);
  EXPECT_EQ(p3->Items(2)->OwnReferenceAxis(), p3->Items(0));
  // The pasted axis takes Id 1 in the empty street, so a lookup of the stored Id 2 finds nothing
  // and the reference is dropped.
  EXPECT_EQ(p3->Items(1)->OwnReferenceAxis(), nullptr);  // the other street has no axis 2
  EXPECT_EQ(other.ItemList(kAxis).Count(), 1);
}

TEST(Streets, AppendingKeepsShapesAndLinksWithNewIds) {
  TStreetStructure a, b;
  Make(a, kCurb, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* axis = Make(b, kAxis, {{0, 0, 0}, {100, 0, 0}});
  TAbstractItem* curb = Make(b, kCurb, {{5, 5, 0}, {6, 5, 0}});
  curb->SetReferenceAxis(axis);
  b.SetMainAxis(axis);
  // The items are moved, not copied: the pointers taken above stay usable and now answer with the
  // new street, and the source street is left empty.
  a.AppendStreet(b);
  EXPECT_EQ(b.ItemCount(), 0);
  EXPECT_EQ(b.PointStore.Count(), 0);
  ASSERT_EQ(a.ItemList(kCurb).Count(), 2);
  // The first street already has curb 1, so the incoming curb is renumbered. Its axis is still
  // found because the link is followed by pointer, not by the old number.
  EXPECT_EQ(curb->Id, 2);
  EXPECT_EQ(&curb->Street(), &a);
  EXPECT_EQ(curb->OwnReferenceAxis(), axis);
  EXPECT_EQ(curb->Points.GetPoint(1).X, 6);
  EXPECT_EQ(curb->Points.PointId(0), 5);  // above a's two points; b's axis took 3 and 4
  EXPECT_TRUE(a.Modified);
  // The merged street writes and reads back whole.
  auto bytes = a.SaveToBytes();
  TStreetStructure c;
  // References are written as kind and Id, so a number left over from before the move would show
  // here as a wrong or empty axis.
  Load(c, bytes);
  EXPECT_EQ(c.ItemList(kCurb).Items(1)->OwnReferenceAxis(), c.ItemList(kAxis).Items(0));
}

TEST(Streets, MergingEqualPointsRemovesItemsLeftTooSmall) {
  TStreetStructure s;
  TAbstractItem* walk = Make(s, kSidewalk, {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}});
  Make(s, kCurb, {{0.02, 0, 0}, {10.01, 0.02, 0}});
  Make(s, kCurb, {{50, 50, 0}, {50.01, 50, 0}});  // both ends merge into one: removed
  // Three points disappear: (0.02, 0) into (0, 0), (10.01, 0.02) into (10, 0), and (50.01, 50)
  // into (50, 50). The second curb then has one point where a curb needs two.
  EXPECT_EQ(s.MergeEqualPoints(), 3);
  ASSERT_EQ(s.ItemList(kCurb).Count(), 1);
  // After the merge the curb holds the sidewalk's own record, so the two now share the point as if
  // they had been drawn that way.
  EXPECT_EQ(s.ItemList(kCurb).Items(0)->Points.Record(1), walk->Points.Record(1));
}

namespace {
TEST(ItemList, DeletingAnItemWhoseContourHoldsAPointTwiceTellsOnlyTheOtherOwners) {
  TStreetStructure s;
  TPointRecord* a = s.PointStore.AddPointRecord({0, 0, 0});
  TAbstractItem* lawn = s.ItemList(TKind::Gazon).AddNew();
  TPointRecord* b = s.PointStore.AddPointRecord({10, 0, 0});
  TPointRecord* c = s.PointStore.AddPointRecord({10, 10, 0});
  TPointRecord* d = s.PointStore.AddPointRecord({-10, 10, 0});
  TPointRecord* e = s.PointStore.AddPointRecord({-10, 0, 0});
  // The contour passes through point a twice, like a figure with a pinched waist, so the lawn
  // appears more than once in what has to be undone for that point.
  for (TPointRecord* r : {b, a, c, d, a, e}) ASSERT_TRUE(lawn->Points.InsertPoint(lawn->Points.Count(), r));
  TAbstractItem* curb = s.ItemList(TKind::Bort).AddNew();
  curb->Points.InsertPoint(0, a);
  curb->Points.InsertNewPoint(1, {0, -5, 0});
  curb->Points.MarkChanged(false);
  s.ItemList(TKind::Gazon).Delete(lawn);
  // Only the curb may remain. An entry left from the lawn's second pass through the point would
  // name an item that the street no longer has.
  EXPECT_EQ(a->Owners.size(), 1u);
  // The curb still uses the point, so it must be told that the point's owners have changed.
  EXPECT_TRUE(curb->Points.Changed);
}
}  // namespace
