#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "items/AxisItems.h"
#include "items/AxisReferencing.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "support/ByteBuilder.h"

using namespace ulitsa;
using ulitsa::testing::TBytes;

namespace {

constexpr int kCurb = TagOf(TKind::Bort);

TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

TAxisItem& MakeAxis(TStreetStructure& s, std::initializer_list<TXYZ> pts, const std::string& name = "") {
  auto* a = AsAxis(Make(s, TAxisItem::kTag, pts));
  a->SetComment(name);
  return *a;
}

std::vector<uint8_t> Fields(const TAxisItem& a) {
  TWriteStream w;
  a.SaveFields(w);
  return w.TakeBytes();
}

void LoadFields(TAxisItem& a, const TBytes& b) {
  TReadStream r(b.Data.data(), b.Data.size(), "axis");
  a.LoadFields(r);
  EXPECT_TRUE(r.AtEnd());
}

// The blocks that are always written, as the file layout lists them.
TBytes AlwaysBlocks(bool marks, float step, float width, const std::string& tech, bool contour, bool ticks,
                    uint32_t color) {
  TBytes b;
  b.Ident("AXISMARK").Byte(marks).Ident("AXISLSTP").F32(step).Ident("AXISMRKW").F32(width);
  b.Ident("AXISTECH").Str(tech).Ident("AXISCNTR").Byte(contour).Ident("AXISSHRT").Byte(ticks);
  b.Ident("AXISCOLR").Raw(&color, 4);
  return b;
}

}  // namespace

// ---- record ----

TEST(AxisRecord, DefaultsWriteTheSevenFixedBlocksOnly) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(Fields(a), AlwaysBlocks(false, 50, 50, "", false, false, 0).Data);
  EXPECT_EQ(a.LeftName(), "нечет.");
  EXPECT_EQ(a.RightName(), "чет.");
  EXPECT_EQ(a.CenterName(), "ось");
}

TEST(AxisRecord, EveryBlockPresentInOrderAndReadBack) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}});
  a.DrawMarks = true;
  ASSERT_TRUE(a.SetMarkStep(100));
  a.MarkWidth = 25;
  a.TechFlags = "PasspSq";
  a.DrawContour = true;
  a.ShortMarks = true;
  a.Color = 0x80FF0010u;
  a.SetLeftName("лев");
  a.SetRightName("прав");
  a.SetCenterName("центр");
  TBytes golden = AlwaysBlocks(true, 100, 25, "PasspSq", true, true, 0x80FF0010u);
  golden.Ident("LfSideNm").Str("лев").Ident("RtSideNm").Str("прав").Ident("CnSideNm").Str("центр");
  EXPECT_EQ(Fields(a), golden.Data);

  TAxisItem& b = MakeAxis(s, {{0, 5, 0}, {10, 5, 0}});
  LoadFields(b, golden);
  EXPECT_EQ(Fields(b), golden.Data);
  EXPECT_EQ(b.MarkStep(), 100);
  EXPECT_EQ(b.LeftName(), "лев");
  EXPECT_EQ(b.CenterName(), "центр");
  EXPECT_TRUE(b.Points.Changed);
}

TEST(AxisRecord, MissingBlocksLeaveFieldsButNamesAndAZeroStepIsRefused) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}});
  a.TechFlags = "keep";
  a.SetRightName("справа");
  TBytes only;
  const uint32_t color = 0xFF00FF00u;
  only.Ident("AXISLSTP").F32(0).Ident("AXISCOLR").Raw(&color, 4).Ident("LfSideNm").Str("x");
  LoadFields(a, only);
  EXPECT_EQ(a.MarkStep(), 50);  // refused
  EXPECT_EQ(a.Color, color);
  EXPECT_EQ(a.TechFlags, "keep");
  EXPECT_EQ(a.RightName(), "чет.") << "an absent name block is an empty name (the default)";
  EXPECT_EQ(a.LeftName(), "x");
  EXPECT_EQ(a.MarkWidth, 50);

  for (double bad : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    EXPECT_FALSE(a.SetMarkStep(bad)) << bad;
    EXPECT_EQ(a.MarkStep(), 50);
  }
}

TEST(AxisRecord, StreetRoundTripIsByteIdentical) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {60, 0, 0}, {60, 40, 0}}, "Ось 1");
  a.DrawMarks = true;
  a.Color = 0xFF102030u;
  a.SetCenterName("середина");
  MakeAxis(s, {{0, 9, 0}, {8, 9, 0}});
  SetMainAxis(s, &a);
  const auto first = s.SaveToBytes();
  TStreetStructure back;
  TReadStream r(first.data(), first.size(), "t.pdr");
  back.LoadFromStream(r);
  ASSERT_EQ(back.ItemList(TAxisItem::kTag).Count(), 2);
  auto* loaded = AsAxis(back.ItemList(TAxisItem::kTag).Items(0));
  EXPECT_EQ(loaded->CenterName(), "середина");
  EXPECT_TRUE(IsMainAxis(*loaded));
  EXPECT_EQ(back.SaveToBytes(), first);
}

TEST(AxisRecord, CopyingSettingsReachesOtherAxesOnly) {
  TStreetStructure s;
  TAxisItem& from = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}}, "from");
  TAxisItem& to = MakeAxis(s, {{0, 5, 0}, {10, 5, 0}}, "to");
  to.SetLeftName("gone");  // the source has no left name: the copy has none either
  TAbstractItem* curb = Make(s, kCurb, {{0, 9, 0}, {10, 9, 0}});
  from.DrawMarks = true;
  ASSERT_TRUE(from.SetMarkStep(10));
  from.SetCenterName("c");
  CopyAxisFields(from, {&from, &to, curb});
  EXPECT_TRUE(to.DrawMarks);
  EXPECT_EQ(to.MarkStep(), 10);
  EXPECT_EQ(to.CenterName(), "c");
  EXPECT_EQ(to.LeftName(), "нечет.") << "the default, as the source";
  EXPECT_EQ(to.Comment(), "to");
}

TEST(AxisNames, SettingTheCurrentNameStoresNothingAndClearingRestoresTheDefault) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}});
  a.SetLeftName("нечет.");
  EXPECT_EQ(a.StoredLeftName(), "");
  a.SetLeftName("нечетная");
  EXPECT_EQ(a.StoredLeftName(), "нечетная");
  a.SetLeftName("");
  EXPECT_EQ(a.LeftName(), "нечет.");
  a.TechFlags = "abc passpSQ; Площ";
  EXPECT_TRUE(a.HasTechFlag("PasspSq"));
  EXPECT_TRUE(a.HasTechFlag("площ"));
  EXPECT_FALSE(a.HasTechFlag("Passport"));
}

TEST(Axis, TechFlagsIgnoreTheCaseOfEveryCyrillicLetter) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {10, 0, 0}});
  a.TechFlags = "ЁЛКА; юг; Ђорђе";
  EXPECT_TRUE(a.HasTechFlag("ёлка"));
  EXPECT_TRUE(a.HasTechFlag("ЮГ"));
  EXPECT_TRUE(a.HasTechFlag("ђорђе"));
  EXPECT_FALSE(a.HasTechFlag("елка")) << "е and ё are different letters";
}

// ---- locating points ----

struct LocateCase {
  TXYZ P;
  double Offset, Chainage;
};

TEST(AxisLocate, SideAndChainageOnAnLShapedAxisAndItsReverse) {
  TStreetStructure s;
  // East 100 m, then north 100 m: L = 200. At an offset a the chainage is read at the fraction of the point
  // along the offset leg, whose ends move along the miters: at the bend the left offset leg is a shorter.
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
  const LocateCase cases[] = {
      {{50, 10, 0}, 10, 100 * 50.0 / 90},           // left of the first leg
      {{50, -10, 0}, -10, 100 * 50.0 / 110},        // right of it
      {{110, 50, 0}, -10, 100 + 100 * 60.0 / 110},  // east of the northward leg: right
      {{90, 50, 0}, 10, 100 + 100 * 40.0 / 90},     // west of it: left
      {{50, 0, 0}, 0, 50},                          // on the axis
      {{100, 100, 0}, 0, 200},                      // the end
      {{-20, 5, 0}, 5, 100 * -20.0 / 95},           // before the start: the first leg extended
      {{100, 130, 0}, 0, 230},                      // beyond the end: the last leg extended
      {{90, 10, 0}, 10, 100},                       // on the bend's miter, in the zones of both legs
  };
  for (const auto& c : cases) {
    auto at = LocateOnLine(a, c.P);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->Offset, c.Offset, 1e-4) << c.P.X << "," << c.P.Y;
    EXPECT_NEAR(at->Chainage, c.Chainage, 1e-4) << c.P.X << "," << c.P.Y;
  }
  // Reversing swaps the sides and maps s to L - s.
  a.Points.Reverse();
  for (const auto& c : cases) {
    auto at = LocateOnLine(a, c.P);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->Offset, -c.Offset, 1e-4) << c.P.X << "," << c.P.Y;
    EXPECT_NEAR(at->Chainage, 200 - c.Chainage, 1e-4) << c.P.X << "," << c.P.Y;
  }
}

TEST(AxisLocate, ALineWithoutTwoDrawnPointsLocatesNothing) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{5, 5, 0}});
  EXPECT_FALSE(LocateOnLine(a, {0, 0, 0}));
}

// ---- report columns ----

TEST(AxisColumnsTest, OwnAxisMainAxisAndNone) {
  TStreetStructure s;
  TAbstractItem* lone = Make(s, kCurb, {{10, 5, 0}, {40, -5, 0}});
  TAxisColumns none = AxisColumns(*lone);
  EXPECT_EQ(none.Axis, "nil");
  EXPECT_EQ(none.Side, "");
  EXPECT_FALSE(none.Start);
  EXPECT_EQ(none.StartText(), "");
  EXPECT_EQ(none.EndText(), "");

  TAxisItem& main = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "Главная");
  TAxisItem& second = MakeAxis(s, {{0, 50, 0}, {100, 50, 0}}, "Вторая");
  second.SetRightName("правая");
  SetMainAxis(s, &main);

  TAxisColumns both = AxisColumns(*lone);  // straddles the main axis
  EXPECT_EQ(both.Axis, "Главная");
  EXPECT_EQ(both.Side, "ось");
  EXPECT_EQ(both.StartText(), " 10.0");
  EXPECT_EQ(both.EndText(), " 40.0");

  TAbstractItem* on = Make(s, kCurb, {{120.25, 0, 0}, {20, 0, 0}});  // on the axis and beyond its end
  TAxisColumns onAxis = AxisColumns(*on);
  EXPECT_EQ(onAxis.Side, "нечет.");
  EXPECT_EQ(onAxis.StartText(), " 20.0");
  EXPECT_EQ(onAxis.EndText(), "120.2");

  TAbstractItem* own = Make(s, kCurb, {{30, 5, 0}, {70, 20, 0}});
  own->SetReferenceAxis(&second);
  TAxisColumns linked = AxisColumns(*own);
  EXPECT_EQ(linked.Axis, "Вторая");
  EXPECT_EQ(linked.Side, "правая");
  EXPECT_NEAR(*linked.Start, 30, 1e-4);
  EXPECT_NEAR(*linked.End, 70, 1e-4);

  SetMainAxis(s, nullptr);
  EXPECT_EQ(AxisColumns(*lone).Axis, "nil");
  EXPECT_EQ(AxisColumns(*own).Axis, "Вторая");
}

// ---- referencing ----

TEST(AxisReferencingTest, ReferencedItemsFollowTheMainAxisFallback) {
  TStreetStructure s;
  TAxisItem& main = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "M");
  TAxisItem& other = MakeAxis(s, {{0, 50, 0}, {100, 50, 0}}, "B");
  SetMainAxis(s, &main);
  TAbstractItem* linked = Make(s, kCurb, {{10, 48, 0}, {20, 48, 0}});
  TAbstractItem* unlinked = Make(s, kCurb, {{10, 2, 0}, {20, 2, 0}});
  linked->SetReferenceAxis(&other);
  EXPECT_EQ(ItemsReferencing(s, other), std::vector<TAbstractItem*>{linked});
  // The main axis: every item without a link of its own, the axes among them.
  EXPECT_EQ(ItemsReferencing(s, main), (std::vector<TAbstractItem*>{unlinked, &main, &other}));
  SetMainAxis(s, nullptr);
  EXPECT_TRUE(ItemsReferencing(s, main).empty());

  // The pick takes axes only: the curb 1 m away loses to the axis 2 m away.
  EXPECT_EQ(PickAxis(s, {15, 3, 0}, 5), &main);
  EXPECT_EQ(PickAxis(s, {15, 25, 0}, 5), nullptr);
  SetReferenceAxes({linked, unlinked}, &main);
  EXPECT_EQ(unlinked->OwnReferenceAxis(), &main);
  EXPECT_EQ(linked->OwnReferenceAxis(), &main);
}

TEST(AxisReferencingTest, ReferenceAxesByAreas) {
  constexpr int kSidewalk = TagOf(TKind::Trotuar), kManhole = TagOf(TKind::Kolod);
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, -1, 0}, {100, -1, 0}}, "A");
  TAxisItem& b = MakeAxis(s, {{0, 21, 0}, {100, 21, 0}}, "B");
  TAbstractItem* south = Make(s, kSidewalk, {{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {0, 10, 0}});
  TAbstractItem* north = Make(s, kSidewalk, {{0, 10, 0}, {100, 10, 0}, {100, 20, 0}, {0, 20, 0}});
  Make(s, kSidewalk, {{200, 0, 0}, {300, 0, 0}, {300, 10, 0}});  // no axis
  south->SetReferenceAxis(&a);
  north->SetReferenceAxis(&b);
  TAbstractItem* inSouth = Make(s, kCurb, {{10, 2, 0}, {50, 8, 0}});
  TAbstractItem* straddles = Make(s, kCurb, {{10, 2, 0}, {50, 18, 0}});
  TAbstractItem* leaves = Make(s, kCurb, {{10, 2, 0}, {50, 30, 0}});
  TAbstractItem* withBare = Make(s, kCurb, {{10, 12, 0}, {250, 2, 0}});  // the bare area adds nothing
  TAbstractItem* manhole = Make(s, kManhole, {{60, 15, 0}});
  TAbstractItem* kept = Make(s, kCurb, {{20, 2, 0}, {30, 2, 0}});
  kept->SetReferenceAxis(&b);
  for (int tag : {kCurb, kManhole, kSidewalk, TAxisItem::kTag}) s.ItemList(tag).RebuildChanged();

  EXPECT_EQ(AssignReferenceAxesByAreas(s), 3);
  EXPECT_EQ(inSouth->OwnReferenceAxis(), &a);
  EXPECT_EQ(straddles->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(leaves->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(withBare->OwnReferenceAxis(), &b);
  EXPECT_EQ(manhole->OwnReferenceAxis(), &b);
  EXPECT_EQ(kept->OwnReferenceAxis(), &b);
  EXPECT_TRUE(leaves->Points.Changed);
}

// ---- drawing ----

namespace {
struct Drawn {
  std::vector<const TRecordedPrim*> Ordinary, Technical;
};
Drawn Draw(TStreetStructure& s, TAxisItem& a) {
  a.Points.MarkChanged(true);
  a.RebuildIfChanged();
  auto* lines = dynamic_cast<TRecordingBatch*>(s.KindBatches(TAxisItem::kTag).at(0).get());
  EXPECT_NE(lines, nullptr);
  Drawn d;
  for (const TRecordedPrim* p : lines->LivePrimitives(&a)) {
    EXPECT_EQ(p->Color, a.Color);
    (p->Mask == DrawClassOrdinary ? d.Ordinary : d.Technical).push_back(p);
  }
  return d;
}
}  // namespace

TEST(AxisDrawing, PicketsAndTicksOfA120MetreAxisAtStep50) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {120, 0, 0}}, "A");
  a.Color = 0xFF0000FFu;
  ASSERT_EQ(s.KindBatches(TAxisItem::kTag).size(), 2u);

  Drawn plain = Draw(s, a);
  EXPECT_TRUE(plain.Ordinary.empty());
  ASSERT_EQ(plain.Technical.size(), 1u + 2 * 4);  // the line, a diamond of four lines per vertex
  EXPECT_NEAR(plain.Technical[0]->Verts[1].P.X, 120, 1e-9);
  EXPECT_NEAR(plain.Technical[1]->Verts[0].P.X, 0.2, 1e-9);

  a.DrawMarks = true;
  Drawn marks = Draw(s, a);
  ASSERT_EQ(marks.Ordinary.size(), 3u);  // pickets 0, 1, 2
  for (int k = 0; k < 3; ++k) {
    const auto& v = marks.Ordinary[k]->Verts;
    EXPECT_NEAR(v[0].P.X, 50.0 * k, 1e-4);
    EXPECT_NEAR(v[1].P.X, 50.0 * k, 1e-4);
    EXPECT_NEAR(v[0].P.Y, 50, 1e-4);
    EXPECT_NEAR(v[1].P.Y, -50, 1e-4);
  }

  a.ShortMarks = true;
  a.DrawContour = true;
  Drawn all = Draw(s, a);
  ASSERT_EQ(all.Technical.size(), 8u);          // the line moved to the ordinary drawing
  ASSERT_EQ(all.Ordinary.size(), 1 + 22 + 3u);  // line, ticks 5..120 but 50 and 100, pickets
  std::vector<double> tickX;
  for (size_t i = 1; i < 23; ++i) {
    EXPECT_NEAR(all.Ordinary[i]->Verts[0].P.Y - all.Ordinary[i]->Verts[1].P.Y, 1.0, 1e-4);
    tickX.push_back(all.Ordinary[i]->Verts[0].P.X);
  }
  EXPECT_NEAR(tickX.front(), 5, 1e-4);
  EXPECT_NEAR(tickX[8], 45, 1e-4);
  EXPECT_NEAR(tickX[9], 55, 1e-4);
  EXPECT_NEAR(tickX.back(), 120, 1e-4);

  EXPECT_FALSE(a.SetMarkStep(0));
  EXPECT_EQ(Draw(s, a).Ordinary.size(), 1 + 22 + 3u);
}

TEST(AxisDrawing, PicketAndTickLabelsAreTwoTrianglesPerCharacterBesideTheirMarks) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {120, 0, 0}}, "A");
  a.DrawMarks = true;
  Draw(s, a);
  auto* text = dynamic_cast<TRecordingBatch*>(s.KindBatches(TAxisItem::kTag).at(1).get());
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->Texture(), nullptr);
  const auto tris = text->LivePrimitives(&a);
  ASSERT_EQ(tris.size(), 3u * 2 * (4 + 5) * 2);  // per picket: "ПК k" at both ends, "Ось A" at both ends
  // Picket 0 heading east: its labels are turned to read along the mark, just inside its two ends.
  for (size_t i = 0; i < 16; ++i)
    for (const auto& v : tris[i]->Verts) {
      EXPECT_GT(v.P.X, 0);
      EXPECT_LT(v.P.X, 5);
      if (i < 8) {
        EXPECT_GT(v.P.Y, 40);
        EXPECT_LT(v.P.Y, 50);
      } else {
        EXPECT_GT(v.P.Y, -50);
        EXPECT_LT(v.P.Y, -40);
      }
    }
  a.SetComment("");
  a.ShortMarks = true;
  Draw(s, a);
  // Without a name only the picket labels; 22 tick labels of two characters (" 5" .. "45").
  EXPECT_EQ(text->LivePrimitives(&a).size(), 3u * 2 * 4 * 2 + 22 * 2 * 2);
}

TEST(AxisDrawing, TheNumberOfMarksIsBounded) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {1000, 0, 0}});
  a.DrawMarks = true;
  a.ShortMarks = true;
  ASSERT_TRUE(a.SetMarkStep(1e-4));
  Drawn d = Draw(s, a);
  EXPECT_LE(d.Ordinary.size(), static_cast<size_t>(TAxisItem::kMaxMarks) * 11 + 2);
  EXPECT_GE(d.Ordinary.size(), static_cast<size_t>(TAxisItem::kMaxMarks));
}

// An axis far longer than its bounded pickets (12,797 km at a 50 m step): the first kMaxMarks + 1 pickets
// are drawn with their four labels each, and nothing beyond them is built.
TEST(AxisDrawing, ALongAxisBuildsTheLabelsOfItsBoundedPicketsOnly) {
  TStreetStructure s;
  TAxisItem& a = MakeAxis(s, {{0, 0, 0}, {12'797'000, 0, 0}}, "A");
  a.DrawMarks = true;
  Drawn d = Draw(s, a);
  const size_t pickets = static_cast<size_t>(TAxisItem::kMaxMarks) + 1;
  ASSERT_EQ(d.Ordinary.size(), pickets);
  EXPECT_NEAR(d.Ordinary.back()->Verts[0].P.X, 50.0 * TAxisItem::kMaxMarks, 1e-3);

  auto* text = dynamic_cast<TRecordingBatch*>(s.KindBatches(TAxisItem::kTag).at(1).get());
  ASSERT_NE(text, nullptr);
  const auto tris = text->LivePrimitives(&a);
  size_t expected = 0;  // per picket: "ПК k" at both ends, "Ось A" at both ends, two triangles a character
  for (size_t k = 0; k < pickets; ++k) expected += 2 * 2 * (3 + std::to_string(k).size()) + 2 * 2 * 5;
  ASSERT_EQ(tris.size(), expected);
  double farthest = 0;
  for (const TRecordedPrim* t : tris)
    for (const TPrimVertex& v : t->Verts) farthest = std::max(farthest, v.P.X);
  EXPECT_GT(farthest, 50.0 * TAxisItem::kMaxMarks);
  EXPECT_LT(farthest, 50.0 * TAxisItem::kMaxMarks + 10);

  // The name's label, laid out once, stands at every picket the same way: the last picket's pair is the
  // first one's moved along the axis.
  const size_t perFirst = 2 * 2 * 4 + 2 * 2 * 5;
  const size_t lastStart = tris.size() - (2 * 2 * (3 + std::to_string(pickets - 1).size()) + 2 * 2 * 5);
  for (size_t i = 2 * 2 * 4; i < perFirst; ++i) {
    const TRecordedPrim* first = tris[i];
    const TRecordedPrim* last = tris[lastStart + 2 * 2 * (3 + std::to_string(pickets - 1).size()) + i - 2 * 2 * 4];
    for (size_t v = 0; v < 3; ++v) {
      EXPECT_NEAR(last->Verts[v].P.X - first->Verts[v].P.X, 50.0 * TAxisItem::kMaxMarks, 1e-3);
      EXPECT_NEAR(last->Verts[v].P.Y, first->Verts[v].P.Y, 1e-6);
      EXPECT_EQ(last->Verts[v].U, first->Verts[v].U);
      EXPECT_EQ(last->Verts[v].V, first->Verts[v].V);
    }
  }
}
