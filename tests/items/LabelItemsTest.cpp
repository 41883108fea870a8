// Text labels, dimension lines, reference points, radius and slope measures and defects: their records
// built by hand, the label box, the dimension drawing and automatic dimensions, lining up, and the measures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "items/AreaItems.h"
#include "items/DefectItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "render/PlanView.h"
#include "render/RecordingRenderer.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

using ulitsa::testing::LoadItem;
using ulitsa::testing::MakeItem;

namespace {

constexpr double kPi = std::numbers::pi;

// Loads, resolves references as the street does after reading, and writes again under the same Id.
template <class T>
std::vector<uint8_t> RoundTrip(TStreetStructure& s, const T& original, const std::vector<uint8_t>& bytes) {
  // The copy is loaded into the same street, so a link stored by Id finds its target there. Taking
  // over the Id leaves two items of s with the same one, which is acceptable just for comparing
  // bytes; do not look items up by Id afterwards.
  T* back = LoadItem<T>(s, bytes);
  back->AfterStreetLoaded();
  back->Id = original.Id;
  return SaveItem(*back);
}

// Both a wrong batch number and a batch that does not record throw here, so a test cannot pass by
// looking at an empty result. Take the pointers anew after every Rebuild.
std::vector<const TRecordedPrim*> Live(TStreetStructure& s, TAbstractItem* it, size_t batch) {
  return dynamic_cast<TRecordingBatch&>(*s.KindBatches(it->KindTag()).at(batch)).LivePrimitives(it);
}

// For dimensions this also computes the value texts and the drawn outline, so Texts and
// DrawnOutline are read after it.
void Rebuild(TStreetStructure& s) { s.Draw({}, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical); }

}  // namespace

// ---- records ----

TEST(LabelItemsRecord, TextLabelWritesEveryBlockAndReadsMissingOnesAsDefaults) {
  TStreetStructure s;
  // The checks that follow run before anything is assigned and fix the values a new label starts
  // with; the bare record at the end must lead to the same ones.
  auto* label = MakeItem<TTextLabelItem>(s, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(label->Text, "Надпись");
  EXPECT_EQ(label->TextSize, 20);
  EXPECT_EQ(label->TextColor, MakeColor(5, 5, 5, 255));
  EXPECT_EQ(label->TextAlign, 6);
  label->Text = "Ул. Ленина";
  label->TextSize = 35;
  label->TextColor = MakeColor(1, 2, 3, 255);
  label->FontName = "Times New Roman";
  label->FontStyle = 3;
  label->TextAlign = 4;
  label->Outline = true;
  TBytes golden = CommonRecord(*label, "TXTLABEL");
  golden.Ident("TXTLTEXT").Str("Ул. Ленина").Ident("TXTLSIZE").I32(35);
  // Size and colour take four bytes each, while the font style, the alignment and the outline flag
  // take a single byte.
  golden.Ident("TXTLCOLR").I32(static_cast<int32_t>(MakeColor(1, 2, 3, 255)));
  golden.Ident("TXTLFONT").Str("Times New Roman").Ident("TXTLSTYL").Byte(3).Ident("TXTLALGN").Byte(4);
  golden.Ident("TXTLOUTL").Byte(1);
  ASSERT_EQ(SaveItem(*label), golden.Data);
  EXPECT_EQ(RoundTrip(s, *label, golden.Data), golden.Data);

  // Just the common part of a record: all label blocks are missing, and no value of the first
  // label may leak into the loaded one.
  auto* bare = LoadItem<TTextLabelItem>(s, CommonRecord(*label, "TXTLABEL").Data);
  EXPECT_EQ(bare->Text, "Надпись");
  EXPECT_EQ(bare->FontName, "Arial") << "a missing font block gives Arial";
  EXPECT_EQ(bare->TextSize, 20);
  EXPECT_EQ(bare->TextAlign, 6);
  EXPECT_FALSE(bare->Outline);
}

TEST(LabelItemsRecord, DimensionLineWritesItsContourLinkAndTextsOnlyWhenCustom) {
  TStreetStructure s;
  // The curve lives in the same street because the dimension stores its contour as kind and Id.
  auto* curve = MakeItem<TArcCoordsItem>(s, {{0, -5, 0}, {50, 5, 0}, {100, -5, 0}});
  auto* dim = MakeItem<TRazmerItem>(s, {{0, 0, 0}, {10, 0, 0}, {2, 1, 0}, {5, 1, 0}});
  struct TCase {
    bool Linked, Custom;
    std::vector<std::string> Texts;
  };
  // The four cases cover both switches independently. The empty text in the middle and the comma
  // in "12,5" must survive as typed, since custom texts are not parsed as numbers.
  for (const TCase& c : {TCase{false, false, {}}, TCase{true, false, {}}, TCase{false, true, {"3", "", "12,5"}},
                         TCase{true, true, {"один"}}}) {
    SCOPED_TRACE(std::to_string(c.Linked) + std::to_string(c.Custom));
    // The same dimension is used for all cases, so a null pointer here has to remove the link set
    // by the case before.
    dim->SetExtContour(c.Linked ? curve : nullptr);
    dim->CustomTexts = c.Custom;
    dim->Texts = c.Texts;
    TBytes golden = CommonRecord(*dim, "RAZMER  ");
    golden.Ident("EXTCONTR").Ident("CONNECTD").I32(c.Linked ? 1 : 0);
    if (c.Linked) golden.Ident("ARCCOORD").I32(curve->Id);
    // The byte is 1 when the texts are custom, and the text block follows in just that case;
    // computed texts are not stored, because drawing makes them again.
    golden.Ident("NO_TEXTS").Byte(c.Custom ? 1 : 0);
    if (c.Custom) {
      std::string joined;
      // The separator stands between texts and not after the last: "3", "", "12,5" become
      // "3\r\n\r\n12,5", and the doubled break is what keeps the empty text when reading.
      for (size_t i = 0; i < c.Texts.size(); ++i) joined += (i ? "\r\n" : "") + c.Texts[i];
      golden.Ident("CustTxts").Str(joined);
    }
    ASSERT_EQ(SaveItem(*dim), golden.Data);
    EXPECT_EQ(RoundTrip(s, *dim, golden.Data), golden.Data);
    // RoundTrip hands back bytes only, so the record is loaded once more to look at the item. The
    // link is asked for after AfterStreetLoaded, which resolves it.
    auto* back = LoadItem<TRazmerItem>(s, golden.Data);
    back->AfterStreetLoaded();
    EXPECT_EQ(back->ExtContourItem(), c.Linked ? curve : nullptr);
    if (c.Custom) {
      EXPECT_EQ(back->Texts, c.Texts);
    }
  }
  auto* bare = LoadItem<TRazmerItem>(s, CommonRecord(*dim, "RAZMER  ").Data);
  EXPECT_EQ(bare->ExtContourItem(), nullptr);
  EXPECT_FALSE(bare->CustomTexts);
}

TEST(LabelItemsRecord, RulerSlopeAndTheRecordlessKinds) {
  TStreetStructure s;
  auto* ruler = MakeItem<TRulerItem>(s, {{0, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(ruler->RulerColor, MakeColor(255, 0, 0, 255));
  ruler->ShowTexts = 7;
  ruler->RulerColor = MakeColor(10, 20, 30, 255);
  TBytes golden = CommonRecord(*ruler, "RULER   ");
  golden.Ident("RULERTXT").Byte(7).Ident("RULERCLR").I32(static_cast<int32_t>(MakeColor(10, 20, 30, 255)));
  ASSERT_EQ(SaveItem(*ruler), golden.Data);
  EXPECT_EQ(RoundTrip(s, *ruler, golden.Data), golden.Data);
  // Without its colour block the ruler goes back to red and does not take the colour set above.
  EXPECT_EQ(LoadItem<TRulerItem>(s, CommonRecord(*ruler, "RULER   ").Data)->RulerColor, MakeColor(255, 0, 0, 255));

  auto* slope = MakeItem<TSlopeMeasureItem>(s, {{0, 0, 0}, {10, 0, 0}});
  // All six numbers go into one block as pairs of path and height. The values used are exact in
  // single precision, so they can be compared byte by byte.
  slope->Path0 = 1.5f, slope->Height0 = 100.25f, slope->Path1 = 2, slope->Height1 = 3;
  slope->Path2 = 11.5f, slope->Height2 = 101.5f;
  TBytes sg = CommonRecord(*slope, "SLOPMEAS");
  sg.Ident("SLOPEVAL").F32(1.5f).F32(100.25f).F32(2).F32(3).F32(11.5f).F32(101.5f);
  ASSERT_EQ(SaveItem(*slope), sg.Data);
  // RoundTrip calls AfterStreetLoaded, and the points here have height 0: recomputing from them at
  // that moment would overwrite the stored heights.
  EXPECT_EQ(RoundTrip(s, *slope, sg.Data), sg.Data) << "reading keeps the stored heights";
  auto* bareSlope = LoadItem<TSlopeMeasureItem>(s, CommonRecord(*slope, "SLOPMEAS").Data);
  EXPECT_EQ(bareSlope->Height2, 0.0f);

  auto* radius = MakeItem<TRadiusMeasureItem>(s, {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
  auto* line = MakeItem<TLnDefectItem>(s, {{0, 0, 0}, {10, 0, 0}});
  auto* area = MakeItem<TSqDefectItem>(s, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // These two kinds add nothing to the common part of the record. The area defect further down
  // adds the connection block of polygons, even with nothing connected.
  EXPECT_EQ(SaveItem(*radius), CommonRecord(*radius, "RAD_MEAS").Data);
  EXPECT_EQ(SaveItem(*line), CommonRecord(*line, "LNDEFECT").Data);
  TBytes ag = CommonRecord(*area, "SQDEFECT");
  ag.Ident("POLYCONN").Ident("CONNECTD").I32(0);
  EXPECT_EQ(SaveItem(*area), ag.Data);
  EXPECT_EQ(RoundTrip(s, *area, ag.Data), ag.Data);
  EXPECT_EQ(RoundTrip(s, *radius, SaveItem(*radius)), SaveItem(*radius));
}

// ---- text labels ----

TEST(TextLabel, BoxFollowsTheAnchorAndTurnsWithTheLabel) {
  TStreetStructure s;
  auto* label = MakeItem<TTextLabelItem>(s, {{100, 200, 0}, {100, 210, 0}});  // pointing north
  label->Text = "Пр. Мира";
  label->TextSize = 32;
  // At size 32 one glyph unit is 32 / 15.625 / 100 = 0.02048 m, so the box width follows from the
  // text's width in units; the height is 2 m whatever the text is.
  const double w = label->TextWidthUnits() * 32 / 15.625 / 100, h = 2.0;
  // With no font loaded the width could be 0, and the cases for left, centre and right could not
  // be told apart.
  ASSERT_GT(w, 0);
  struct TCase {
    uint8_t Align;
    double X0, Y0;
  };
  // The alignment counts anchors row by row from the top left: 0 hangs the box below and to the
  // right of the point, 1 centres it below, 5 puts it left of the point at half height, 6 above
  // and to the right, 8 above and to the left.
  for (const TCase& c :
       {TCase{0, 0, -h}, TCase{1, -w / 2, -h}, TCase{5, -w, -h / 2}, TCase{6, 0, 0}, TCase{8, -w, 0}}) {
    SCOPED_TRACE(int(c.Align));
    label->TextAlign = c.Align;
    // The box is in the label's own axes with the first point as origin; the direction to the
    // second point enters only in GetOutline.
    const TLabelBox b = label->LabelBox();
    EXPECT_NEAR(b.X0, c.X0, 1e-9);
    EXPECT_NEAR(b.Y0, c.Y0, 1e-9);
    EXPECT_NEAR(b.X1 - b.X0, w, 1e-9);
    EXPECT_NEAR(b.Y1 - b.Y0, h, 1e-9);
  }
  label->TextAlign = 6;
  TXYZArray out;
  // The corners run round from the box's lower left: 1 is the end of the baseline and 3 the upper
  // left corner.
  label->GetOutline(IdentityMatrix(), out);
  ASSERT_EQ(out.size(), 4u);
  // Along the label's direction (north) the box runs w metres; its height runs west.
  EXPECT_NEAR(out[1].X, 100, 1e-9);
  EXPECT_NEAR(out[1].Y, 200 + w, 1e-9);
  EXPECT_NEAR(out[3].X, 100 - h, 1e-9);
  EXPECT_NEAR(out[3].Y, 200, 1e-9);
}

// ---- dimension lines ----

TEST(DimensionLine, ValuesRoundToTheStreetStep) {
  struct TCase {
    double Length, Step;
    const char* Text;
  };
  // The length is divided by the step, rounded and multiplied back: 3.3 / 0.5 = 6.6 gives 7 steps,
  // 3.5, and 1234.5 / 10 = 123.45 gives 1230. Trailing zeros are dropped, so 3.0 is shown as "3".
  for (const TCase& c : {TCase{3.3, 0.5, "3.5"}, TCase{3.2, 0.5, "3"}, TCase{12.35, 0.05, "12.35"}, TCase{7.0, 1, "7"},
                         TCase{2.5, 1, "2"} /* a half goes to the even neighbour */, TCase{0.04, 0.1, "0"},
                         TCase{4.25, 0, "4.25"} /* no step: the length itself */, TCase{1234.5, 10, "1230"}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(RazmerValueText(c.Length, c.Step), c.Text);
  }
}

TEST(DimensionLine, StraightIntervalsDrawArrowsAndValuesShortOnesFromOutside) {
  TStreetStructure s;
  s.SetRazmerRound(0.5);
  // The first two points are the base line and measuring starts with the third. One measured point
  // makes no interval, hence no arrows.
  auto* three = MakeItem<TRazmerItem>(s, {{0, 0, 0}, {10, 0, 0}, {3, 2, 0}});
  // The measured points are given out of order and off the line: they are projected onto it and
  // sorted to 5, 8.3 and 8.7.
  auto* dim = MakeItem<TRazmerItem>(s, {{0, 0, 0}, {10, 0, 0}, {8.3, 3, 0}, {5, -2, 0}, {8.7, 1, 0}});
  Rebuild(s);
  EXPECT_EQ(Live(s, three, 0).size(), 1u) << "three points: only the base line";
  EXPECT_TRUE(Live(s, three, 1).empty());
  // Measured at 5, 8.3 and 8.7: intervals of 3.3 m (shown 3.5) and 0.4 m (short with scale 1).
  EXPECT_EQ(dim->Texts, (std::vector<std::string>{"3.5", "0.5"}));
  EXPECT_EQ(Live(s, dim, 1).size(), 4u) << "one filled arrow at each end of each interval";
  // The drawn line spans the measured points from 5 to 8.7, not the whole base line from 0 to 10.
  ASSERT_EQ(dim->DrawnOutline().size(), 2u);
  EXPECT_NEAR(dim->DrawnOutline()[0].X, 5, 1e-9);
  EXPECT_NEAR(dim->DrawnOutline()[1].X, 8.7, 1e-9);
  // The last interval is short: its arrows lie outside it (beyond 8.7 and before 8.3) and point inwards.
  // At 8.7 the one arrow's body lies beyond the end; at 8.3 both the long interval's arrow and the short
  // one's lie on the long interval's side.
  int rightOf87 = 0, leftOf87 = 0, leftOf83 = 0, rightOf83 = 0;
  // Vertex 0 is the arrow's tip. The side on which vertex 1 lies tells from where the arrow comes.
  for (const TRecordedPrim* tri : Live(s, dim, 1)) {
    const TXYZ tip = tri->Verts[0].P, body = tri->Verts[1].P;
    if (std::fabs(tip.X - 8.7) < 1e-9) ++(body.X > tip.X ? rightOf87 : leftOf87);
    if (std::fabs(tip.X - 8.3) < 1e-9) ++(body.X > tip.X ? rightOf83 : leftOf83);
  }
  EXPECT_EQ(rightOf87, 1);
  EXPECT_EQ(leftOf87, 0);
  // At 8.3 the long interval's end arrow has its body inside its own interval, to the left, and
  // the short interval's outer arrow lies there as well, which makes two.
  EXPECT_EQ(leftOf83, 2);
  EXPECT_EQ(rightOf83, 0);
  // Its value stands beyond the end: every text triangle of the second value lies past 8.7.
  const auto text = Live(s, dim, 2);
  ASSERT_FALSE(text.empty());
  EXPECT_GT(text.back()->Verts[0].P.X, 8.7);
  EXPECT_NEAR(*dim->DistanceTo({6, 0.5, 0}), 0.5, 1e-9);
  // Here the result is empty: 20 lies past the end at 8.7, and a dimension is not picked outside
  // its drawn line.
  EXPECT_FALSE(dim->DistanceTo({20, 0, 0})) << "beyond the drawn line";

  // Batch 0 holds the lines, 1 the arrows and 2 the value texts; all share the street's dimension
  // colour.
  for (size_t b : {0u, 1u, 2u})
    for (const TRecordedPrim* p : Live(s, dim, b)) EXPECT_EQ(p->Color, MakeColor(0, 0, 0, 255)) << "opaque black";
  s.SetRazmerColor(0x0000FF);  // red in the low byte
  // The dimension is not marked as changed by hand, so setting the street's colour must be enough
  // to have it drawn again.
  Rebuild(s);
  EXPECT_EQ(Live(s, dim, 1).front()->Color, MakeColor(255, 0, 0, 255));

  dim->CustomTexts = true;
  dim->Texts = {"А"};
  // Texts and the custom flag are set directly, and without this mark Rebuild could leave the old
  // drawing in place.
  dim->Points.MarkChanged(true);
  Rebuild(s);
  // Two intervals but one text: drawing treats the second as empty and does not pad the list, so
  // the item's own data stays as entered.
  EXPECT_EQ(dim->Texts, std::vector<std::string>{"А"}) << "custom texts are kept, a missing one is empty";
}

TEST(DimensionLine, AutomaticDimensionCollectsEveryCrossingOnce) {
  TStreetStructure s;
  // Across the street from y = -12 to y = 12: a sidewalk, a lawn, the roadway, a sidewalk, sharing their
  // edges; a curb lies on the roadway's north edge and meets the section line at a vertex of the roadway.
  auto* south = MakeItem<TTrotuarItem>(s, {{0, -10, 0}, {20, -10, 0}, {20, -6, 0}, {0, -6, 0}});
  // The lawn's lower edge is the sidewalk's upper one and its upper edge the roadway's lower one,
  // so the lines y = -6 and y = -4 are each met twice.
  auto* lawn = MakeItem<TGazonItem>(s, {{0, -6, 0}, {20, -6, 0}, {20, -4, 0}, {0, -4, 0}});
  // The vertex (10, 4) lies exactly on the section line x = 10 and ends two edges there, so a test
  // edge by edge finds the same crossing twice.
  auto* road = MakeItem<TRoadWayItem>(s, {{0, -4, 0}, {20, -4, 0}, {20, 0, 0}, {10, 4, 0}, {0, 4, 0}});
  auto* north = MakeItem<TTrotuarItem>(s, {{0, 4, 0}, {10, 4, 0}, {20, 0, 0}, {20, 8, 0}, {0, 8, 0}});
  MakeItem<TBortItem>(s, {{0, 4, 0}, {10, 4, 0}, {20, 0, 0}});
  // The first two points give the section line. The third is a measured point from before, which
  // must be replaced: the checks below find nothing but crossings from index 2 on.
  auto* dim = MakeItem<TRazmerItem>(s, {{10, -12, 0}, {10, 12, 0}, {3, 3, 0}});
  dim->MakeAutoDimention(TTagSet::Of({TKind::RoadWay, TKind::Trotuar, TKind::Gazon, TKind::Bort}));
  std::vector<double> ys;
  for (int i = 2; i < dim->Points.Count(); ++i) {
    EXPECT_NEAR(dim->Points.GetPoint(i).X, 10, 1e-9);
    ys.push_back(dim->Points.GetPoint(i).Y);
  }
  // Sorted because the order in which crossings are added is not part of what is checked.
  std::sort(ys.begin(), ys.end());
  // Of the five, 4 is met by the roadway, the northern sidewalk and the curb and is still expected
  // once.
  const std::vector<double> want{-10, -6, -4, 4, 8};
  ASSERT_EQ(ys.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(ys[i], want[i], 1e-9);
  (void)south, (void)lawn, (void)road, (void)north;

  // A single point gives no section line, so the call throws before anything is collected.
  auto* one = MakeItem<TRazmerItem>(s, {{0, 0, 0}});
  EXPECT_THROW(one->MakeAutoDimention(TTagSet::All()), EUlitsaError);
}

TEST(DimensionLine, AlongACurvedContourTheLineAndTextsFollowIt) {
  TStreetStructure s;
  // A quarter circle of radius 50 around the origin, from east to north, as a fine polyline.
  auto* arc = static_cast<TArcCoordsItem*>(s.ItemList(TArcCoordsItem::kTag).AddNew());
  // Nineteen points at steps of 5 degrees from (50, 0) to (0, 50).
  for (int k = 0; k <= 18; ++k) {
    const double a = kPi / 2 * k / 18;
    arc->Points.InsertNewPoint(k, {50 * std::cos(a), 50 * std::sin(a), 0});
  }
  // Called once after the last point is in, before the dimension and the chainages below use the
  // polyline.
  arc->Points.UpdatePolyline();
  // Points 0 and 1 on the arc's inside (offset 2 m to the left), measured points at 10 % and 90 %.
  auto* dim = MakeItem<TRazmerItem>(s, {{48, 1, 0},
                                        {1, 48, 0},
                                        {50 * std::cos(0.157), 50 * std::sin(0.157), 0},
                                        {50 * std::cos(1.414), 50 * std::sin(1.414), 0}});
  dim->SetExtContour(arc);
  Rebuild(s);
  // A straight dimension line would have two points here, as in the test without a contour.
  ASSERT_GE(dim->DrawnOutline().size(), 10u) << "the dimension line bends with the contour";
  // Both base points lie about 2 m inside the arc, so the line keeps a radius of 48. The tolerance
  // leaves room for the flat pieces of the polyline.
  for (const TXYZ& p : dim->DrawnOutline()) EXPECT_NEAR(std::hypot(p.X, p.Y), 48, 0.3);
  ASSERT_EQ(dim->Texts.size(), 1u);
  // The value is measured along the contour and not along the dimension line: about 50 * (1.414 -
  // 0.157) = 62.8 m, where the line at radius 48 is some 60.3 m long.
  const double along = arc->Points.ChainageAtParam(*arc->Points.ParamOfPoint(dim->Points.GetPoint(3))) -
                       arc->Points.ChainageAtParam(*arc->Points.ParamOfPoint(dim->Points.GetPoint(2)));
  // The length is rounded to 0.05 m first and then to the street's step, so the expected text has
  // to go through both roundings.
  EXPECT_EQ(dim->Texts[0], RazmerValueText(std::nearbyint(along * 20) / 20, s.RazmerRound()));
  // The value's characters run along the tangent in the middle of the interval (about 45 degrees there).
  const auto text = Live(s, dim, 2);
  ASSERT_FALSE(text.empty());
  const TRecordedPrim* glyph = text.front();
  bool found = false;
  for (int i = 0; i < 3 && !found; ++i)
    for (int j = 0; j < 3 && !found; ++j) {
      const auto& a = glyph->Verts[size_t(i)];
      const auto& b = glyph->Verts[size_t(j)];
      // Looks for two vertices of the glyph's triangle on one picture row with U growing: the way
      // from a to b is then the reading direction.
      if (i == j || a.V != b.V || a.U >= b.U) continue;
      const double dir = std::atan2(b.P.Y - a.P.Y, b.P.X - a.P.X);
      // Counter-clockwise along the arc the tangent at 45 degrees points to 135. Comparing through
      // the cosine avoids the jump of atan2 at 180 degrees; 0.02 allows about 11 degrees.
      EXPECT_NEAR(std::cos(dir - (kPi / 4 + kPi / 2)), 1, 0.02) << "the text follows the contour";
      found = true;
    }
  // Without this the test would pass silently if no pair of vertices qualified.
  EXPECT_TRUE(found);
}

// ---- reference points ----

TEST(ReferencePoints, LiningUpKeepsEveryDistanceAndSide) {
  TStreetStructure s;
  // The distances from point 0 are 5, 2.236 and 7.280, so after lining up the points stand at x =
  // 5, -2.236 and 7.280.
  auto* ruler = MakeItem<TRulerItem>(s, {{0, 0, 0}, {3, 4, 0}, {-1, 2, 0}, {2, -7, 0}});
  const TXYZ sPoint = ruler->Points.GetPoint(0);
  std::vector<double> dist;
  for (int i = 1; i < 4; ++i) dist.push_back(Distance(sPoint, ruler->Points.GetPoint(i)));
  ruler->LineUp(0, 0);  // onto the east-west line through point 0
  for (int i = 1; i < 4; ++i) {
    EXPECT_NEAR(ruler->Points.GetPoint(i).Y, 0, 1e-9);
    EXPECT_NEAR(Distance(sPoint, ruler->Points.GetPoint(i)), dist[size_t(i - 1)], 1e-9);
  }
  // The distances alone would allow either side of point 0; the sign of x has to stay as it was
  // before.
  EXPECT_GT(ruler->Points.GetPoint(1).X, 0);
  EXPECT_LT(ruler->Points.GetPoint(2).X, 0);
  EXPECT_GT(ruler->Points.GetPoint(3).X, 0);
  // The nearest reference point to (-5, 1) is the one at (-2.236, 0), about 2.94 m away.
  EXPECT_NEAR(*ruler->DistanceTo({-5, 1, 0}), std::hypot(-5 - ruler->Points.GetPoint(2).X, 1), 1e-9);
  Rebuild(s);
  // Four points with two lines each.
  EXPECT_EQ(Live(s, ruler, 0).size(), 8u) << "a cross of two lines at every point";
}

// ---- radius and slope measures ----

TEST(RadiusMeasure, RadiusAtSurveyCoordinatesAndNoneForCollinearPoints) {
  TStreetStructure s;
  // At such coordinates a squared Y is near 3.9e13, where neighbouring doubles are about 0.008
  // apart. A circle formula on raw coordinates loses the radius; it has to work on differences
  // between the points.
  const TXYZ c{512345.678, 6234567.891, 140};
  struct TCase {
    double R, A0, A1, A2;
  };
  // The cases include a clockwise arc, one that turns by more than half a circle, and an arc of
  // 10.8 m on a radius of 12000 m, which bulges by about 1 mm.
  for (const TCase& t :
       {TCase{25, 0.1, 0.5, 1.2}, TCase{400, 2.0, 1.95, 1.9}, TCase{3.5, 0, 2, 4}, TCase{12000, 0.3, 0.3004, 0.3009}}) {
    SCOPED_TRACE(t.R);
    auto at = [&](double a) { return TXYZ{c.X + t.R * std::cos(a), c.Y + t.R * std::sin(a), 140}; };
    auto* m = MakeItem<TRadiusMeasureItem>(s, {at(t.A0), at(t.A1), at(t.A2)});
    EXPECT_NEAR(m->Radius() / t.R, 1, 1e-6);
    // The turn goes the short way and is negative to the right: 4 radians become 4 - 2 pi = -2.28.
    EXPECT_NEAR(m->TurnAngle(), t.A2 - t.A0 > kPi ? t.A2 - t.A0 - 2 * kPi : t.A2 - t.A0, 1e-5);
  }
  auto* straight = MakeItem<TRadiusMeasureItem>(s, {{c.X, c.Y, 0}, {c.X + 10, c.Y + 5, 0}, {c.X + 30, c.Y + 15, 0}});
  EXPECT_EQ(straight->Radius(), 0) << "collinear points have no radius, not an infinite one";
  EXPECT_EQ(straight->TurnAngle(), 0);
  EXPECT_TRUE(straight->ArcPoints().empty());
  // The first and last points differ in height only, and in plan they coincide, so no circle is
  // defined.
  auto* doubled = MakeItem<TRadiusMeasureItem>(s, {{0, 0, 0}, {10, 0, 0}, {0, 0.0, 1}});
  EXPECT_EQ(doubled->Radius(), 0) << "coinciding points neither";
}

TEST(RadiusMeasure, ArcRunsFromTheFirstPointToTheLastTheShortWay) {
  TStreetStructure s;
  auto* m = MakeItem<TRadiusMeasureItem>(s, {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
  const TXYZArray arc = m->ArcPoints();
  // The arc has a vertex about every degree, including both ends, so index 90 is close to the top
  // at (0, 10).
  ASSERT_EQ(arc.size(), 182u);  // 180 degrees: Round(180) + 2 points
  EXPECT_NEAR(arc.back().X, -10, 1e-9);
  for (const TXYZ& p : arc) EXPECT_NEAR(std::hypot(p.X, p.Y), 10, 1e-9);
  EXPECT_GT(arc[90].Y, 9.99);
  auto* cw = MakeItem<TRadiusMeasureItem>(s, {{0, 10, 0}, {7.0710678, 7.0710678, 0}, {10, 0, 0}});
  EXPECT_LT(cw->TurnAngle(), 0) << "a right turn";
  // A quarter circle: 90 + 2 points. The number depends on the size of the turn and not on its
  // sign.
  EXPECT_EQ(cw->ArcPoints().size(), 92u);
}

TEST(SlopeMeasure, GradientAndVerticalRadius) {
  TStreetStructure s;
  auto* m = MakeItem<TSlopeMeasureItem>(s, {{0, 0, 100}, {50, 0, 101}});
  // Takes the paths and heights from the points; the gradient is then (101 - 100) / 50 = 20 per
  // mille.
  m->ContourChanged();
  EXPECT_EQ(m->Path0, 0.0f);
  EXPECT_EQ(m->Path2, 50.0f);
  EXPECT_NEAR(m->Slope(), 20, 1e-3) << "per mille from the points' heights";
  // The difference of the paths is the divisor, so equal ones have to be caught.
  m->Path2 = m->Path0;
  EXPECT_EQ(m->Slope(), 0) << "equal paths: no slope";

  struct TCase {
    float P0, H0, P1, H1, P2, H2;
    double Radius;
  };
  // Circles of radius 1000 through (0, 0): a crest with its top at 0, a sag, and the same crest run
  // backwards. The middle path must lie strictly between the others.
  const double h = 1000 - std::sqrt(1000.0 * 1000 - 100 * 100);
  // At 100 m from the top a circle of radius 1000 has dropped by h = 1000 - 994.987 = 5.013 m. A
  // crest counts as positive and a sag as negative, in either running direction. The last two
  // cases put the middle path outside the others and on the first one, which gives 0.
  for (const TCase& c :
       {TCase{-100, float(-h), 0, 0, 100, float(-h), 1000}, TCase{-100, float(h), 0, 0, 100, float(h), -1000},
        TCase{100, float(-h), 0, 0, -100, float(-h), 1000}, TCase{0, 0, 100, 0, 50, 0, 0},
        TCase{0, 0, 0, 1, 100, 0, 0}}) {
    SCOPED_TRACE(c.Radius);
    // The points just provide the three places; the radius is computed from the paths and heights
    // set next.
    auto* v = MakeItem<TSlopeMeasureItem>(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    v->Path0 = c.P0, v->Height0 = c.H0, v->Path1 = c.P1, v->Height1 = c.H1, v->Path2 = c.P2, v->Height2 = c.H2;
    // For an expected 0 the relative part vanishes and only 1e-9 is left, so those cases must
    // really return 0.
    EXPECT_NEAR(v->VerticalRadius(), c.Radius, std::fabs(c.Radius) * 1e-3 + 1e-9);
  }
}

// ---- defects ----

TEST(Defects, LineAndBandInDarkRedAreaAlongItsClosedOutline) {
  TStreetStructure s;
  auto* line = MakeItem<TLnDefectItem>(s, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
  auto* area = MakeItem<TSqDefectItem>(s, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  Rebuild(s);
  // One line per segment; the open line has two, while the area below also gets the edge from its
  // last point back to the first.
  EXPECT_EQ(Live(s, line, 0).size(), 2u);
  EXPECT_EQ(Live(s, area, 0).size(), 4u) << "the closing edge too";
  for (TAbstractItem* it : {static_cast<TAbstractItem*>(line), static_cast<TAbstractItem*>(area)})
    for (size_t b : {0u, 1u})
      for (const TRecordedPrim* p : Live(s, it, b)) EXPECT_EQ(p->Color, kDefectColor);
  // The band's triangles together cover 15 m of line at 0.2 m, which is 3 square metres; the
  // tolerance takes up the join at the corner.
  double band = 0;
  for (const TRecordedPrim* t : Live(s, line, 1)) band += TriAreaAbs(t->Verts[0].P, t->Verts[1].P, t->Verts[2].P);
  EXPECT_NEAR(band, 15 * 0.2, 0.05) << "0.2 m wide";
  EXPECT_NEAR(area->Area(), 16, 1e-9);
}

TEST(TextLabel, TooSmallToReadIsDrawnAsItsFrameOtherwiseInGlyphs) {
  TStreetStructure s;
  const TXYZ at{452000, 6163000, 0};
  auto* label = MakeItem<TTextLabelItem>(s, {at, {at.X + 1, at.Y, 0}});
  label->Text = "Мира";
  // The limit of 0.256 m is a pixel covering 20 glyph units of 0.0128 m, so 0.3 still gives the
  // frame and 0.2 the glyphs.
  struct TCase {
    double MetresPerPixel;
    bool Frame;
  };
  // One glyph unit is 20 / 100 / 15.625 = 0.0128 m: the frame from 0.256 m per pixel on.
  for (const TCase& c : {TCase{1.0, true}, TCase{0.3, true}, TCase{0.2, false}, TCase{0.01, false}}) {
    SCOPED_TRACE(c.MetresPerPixel);
    TRecordingRenderer r(200, 200);
    // The view must be set before DrawOverlay, as the choice between frame and glyphs depends on
    // the size of a pixel.
    SetupPlanView(r, PixelSizeView(at, c.MetresPerPixel, 200));
    r.BeginDraw();
    label->DrawOverlay({&r, at, 1000}, 0);
    r.EndDraw();
    ASSERT_FALSE(r.Draws.empty());
    bool triangles = false;
    for (const TRecordedDraw& d : r.Draws) triangles = triangles || d.Kind == TPrimitiveKind::TriangleList;
    EXPECT_EQ(triangles, !c.Frame);
    if (c.Frame) {
      ASSERT_EQ(r.Draws.size(), 1u);
      EXPECT_EQ(r.Draws[0].Kind, TPrimitiveKind::LineStrip);
      // Four corners and the first one again to close the strip.
      EXPECT_EQ(r.Draws[0].VertexCount, 5u);
    }
    // The label may move the world matrix for its own drawing but has to undo that on both ways,
    // frame and glyphs.
    EXPECT_EQ(r.World.StackDepth(), 0) << "the world matrix is as it was";
  }
  // Far outside the view radius nothing is drawn.
  TRecordingRenderer far(200, 200);
  // At this scale the label would be drawn in glyphs, so an empty result can only come from the
  // distance: 5000 m against a view radius of 100.
  SetupPlanView(far, PixelSizeView(at, 0.01, 200));
  far.BeginDraw();
  label->DrawOverlay({&far, {at.X + 5000, at.Y, 0}, 100}, 0);
  far.EndDraw();
  EXPECT_TRUE(far.Draws.empty());
}

TEST(LabelItemsRecord, StreetFileKeepsTheLineADimensionFollows) {
  TStreetStructure s;
  auto* curve = MakeItem<TArcCoordsItem>(s, {{0, -5, 0}, {50, 5, 0}, {100, -5, 0}});
  auto* dim = MakeItem<TRazmerItem>(s, {{0, 0, 0}, {100, 0, 0}, {20, 1, 0}, {60, 1, 0}});
  dim->SetExtContour(curve);
  dim->CustomTexts = true;
  // The empty last text must survive too: it is stored as a line break after "40", and losing it
  // would show in the bytes.
  dim->Texts = {"40", ""};
  MakeItem<TTextLabelItem>(s, {{5, 5, 0}, {6, 6, 0}})->Text = "Сквер «Юность»";
  // The plan is flat (street files keep no heights): the measure's own heights are what it keeps.
  auto* slope = MakeItem<TSlopeMeasureItem>(s, {{0, 30, 0}, {10, 30, 0}, {20, 30, 0}});
  slope->Path0 = 0, slope->Path1 = 10, slope->Path2 = 20, slope->Height1 = 0.5f;
  const auto bytes = s.SaveToBytes();
  TStreetStructure back;
  TReadStream in(bytes.data(), bytes.size());
  back.LoadFromStream(in);
  auto* backDim = static_cast<TRazmerItem*>(back.ItemList(TRazmerItem::kTag).Items(0));
  ASSERT_NE(backDim->ExtContourItem(), nullptr);
  // The two streets hold different objects, so the contour is compared by Id and kind and not by
  // pointer.
  EXPECT_EQ(backDim->ExtContourItem()->Id, curve->Id);
  EXPECT_EQ(backDim->ExtContourItem()->KindTag(), TArcCoordsItem::kTag);
  const auto again = back.SaveToBytes();
  // Finds the offset of the first differing byte, which says more in a failure than two dumps of a
  // file. The size check below is needed as well, since extra bytes at the end would not be
  // noticed here.
  size_t at = 0;
  while (at < again.size() && at < bytes.size() && again[at] == bytes[at]) ++at;
  EXPECT_EQ(at, bytes.size()) << "the first difference";
  EXPECT_EQ(again.size(), bytes.size());
}

TEST(SlopeMeasure, AFlatPointLeavesTheHeightsAsTheyWere) {
  TStreetStructure s;
  auto* m = MakeItem<TSlopeMeasureItem>(s, {{0, 0, 0}, {50, 0, 0}});
  m->Path0 = 3, m->Height0 = 140, m->Path2 = 53, m->Height2 = 141;
  // Recomputing would put the last path at 60. With all the points at height 0 there is nothing to
  // take heights from, so ContourChanged keeps both paths and heights.
  m->Points.SetPoint(1, {60, 0, 0});
  m->ContourChanged();
  EXPECT_EQ(m->Path2, 53.0f);
  EXPECT_EQ(m->Height2, 141.0f);
}

TEST(DimensionLine, PointsThatAreNoNumbersAreLeftOut) {
  TStreetStructure s;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN compares false with everything and would upset the sorting of the measured points. It is
  // dropped, leaving 2 and 6 with the value 6 - 2 = 4.
  auto* dim = MakeItem<TRazmerItem>(s, {{0, 0, 0}, {10, 0, 0}, {2, 1, 0}, {nan, 1, 0}, {6, 1, 0}});
  Rebuild(s);
  EXPECT_EQ(dim->Texts, std::vector<std::string>{"4"}) << "one interval between the two measured points";
  auto* radius = MakeItem<TRadiusMeasureItem>(s, {{0, 0, 0}, {nan, 5, 0}, {10, 0, 0}});
  // One NaN coordinate is treated like collinear points: radius 0 and no arc, so no NaN reaches
  // the drawing.
  EXPECT_EQ(radius->Radius(), 0);
  EXPECT_TRUE(radius->ArcPoints().empty());
  auto* bad = MakeItem<TRazmerItem>(s, {{nan, 0, 0}, {10, 0, 0}, {3, 3, 0}});
  // Gives the section something to cross, so finding nothing is due to the NaN in the base line
  // and not to an empty street.
  MakeItem<TRoadWayItem>(s, {{0, -1, 0}, {10, -1, 0}, {10, 1, 0}});
  bad->MakeAutoDimention(TTagSet::All());
  // The old measured point is gone and none is added, leaving the two base points; unlike a
  // missing second point, a NaN does not make the call throw.
  EXPECT_EQ(bad->Points.Count(), 2);
}
