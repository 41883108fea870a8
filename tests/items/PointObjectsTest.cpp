// Manholes, grates and bus stops: their records built by hand, the label positions, the stop's outline and
// its measures against the roadways, the host area of a manhole and owners taken from nearby labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "items/AreaItems.h"
#include "items/LabelItems.h"
#include "items/PointObjects.h"
#include "model/StreetStructure.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

using ulitsa::testing::LoadItem;
using ulitsa::testing::MakeItem;

namespace {

// The outline is given without repeating its first point. The category is the text from which a
// stop's bay area is worked out.
TRoadWayItem* Roadway(TStreetStructure& s, std::initializer_list<TXYZ> pts, const std::string& category = "") {
  auto* r = MakeItem<TRoadWayItem>(s, pts);
  r->PasspCategory = category;
  return r;
}

// Gives what the item has in one batch of its kind. For manholes batch 0 holds the symbol and
// batch 1 the label; for stops batch 0 holds the filled pavilion and batch 1 the lines. The cast
// by reference throws if the street was not built with recording batches.
std::vector<const TRecordedPrim*> Live(TStreetStructure& s, TAbstractItem* it, size_t batch) {
  return dynamic_cast<TRecordingBatch&>(*s.KindBatches(it->KindTag()).at(batch)).LivePrimitives(it);
}

// Makes an item by its kind instead of its class, so an axis can be built through the base class
// alone.
TAbstractItem* MakeItemOfKind(TStreetStructure& s, TKind kind, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(TagOf(kind)).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

// Draws both drawing classes, so that symbols and labels are built whichever class they belong to.
// Items that changed after an earlier draw need MarkChanged first, as the pavilion test does.
void Rebuild(TStreetStructure& s) { s.Draw({}, TTagSet::All(), DrawClassOrdinary | DrawClassTechnical); }

}  // namespace

// ---- records ----

TEST(PointObjectsRecord, ManholeOwnerAndLabelPositionAlwaysWrittenDiameterNever) {
  // The owner's and the label's blocks are expected even when the owner is empty. The diameter is
  // set to 1.5 on purpose: the record has no block for it, so the loaded manhole must come back
  // with the default 0.99.
  TStreetStructure s;
  auto* k = MakeItem<TKolodItem>(s, {{5, 5, 0}});
  EXPECT_EQ(k->Diameter, 0.99f);
  for (const std::string& owner : {std::string(""), std::string("Водоканал")}) {
    k->Owner = owner;
    k->TextAlign = 2;
    k->Diameter = 1.5f;
    TBytes golden = CommonRecord(*k, "KOLOD   ");
    golden.Ident("KOLODOWN").Str(owner).Ident("KOLTXALG").Byte(2);
    ASSERT_EQ(SaveItem(*k), golden.Data);
    auto* back = LoadItem<TKolodItem>(s, golden.Data);
    EXPECT_EQ(back->Owner, owner);
    EXPECT_EQ(back->TextAlign, 2);
    EXPECT_EQ(back->Diameter, 0.99f);
    back->Id = k->Id;
    EXPECT_EQ(SaveItem(*back), golden.Data);
  }
  // A record of the common part alone stands for one without the manhole's blocks: the owner stays
  // empty and the label position is the default, 6.
  auto* bare = LoadItem<TKolodItem>(s, CommonRecord(*k, "KOLOD   ").Data);
  EXPECT_EQ(bare->Owner, "");
  EXPECT_EQ(bare->TextAlign, 6);

  // A grate has no blocks of its own, so its record is the common one.
  auto* grate = MakeItem<TReshetItem>(s, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(SaveItem(*grate), CommonRecord(*grate, "RESHET  ").Data);
}

TEST(PointObjectsRecord, StopFieldsInOrderAndAStopOfOnePointIsDiscarded) {
  // Covers the order of the stop's six blocks, the defaults used when they are absent, and the
  // mark put on a stop that lacks a direction.
  TStreetStructure s;
  auto* stop = MakeItem<TStopItem>(s, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(stop->PavLength(), 4.0f);
  EXPECT_EQ(stop->PavWidth(), 2.0f);
  EXPECT_TRUE(stop->HasPavilion());
  // The numbers 6.5, 1.5 and 18.25 are exact in a 32-bit float, so they can be compared with ==
  // after the trip through the file.
  stop->SetPavLength(6.5f);
  stop->SetPavWidth(1.5f);
  stop->SetStopName("Площадь Победы");
  stop->SetRoutes("12, 35А");
  stop->SetPlatformArea(18.25f);
  TBytes golden = CommonRecord(*stop, "STOP    ");
  golden.Ident("STOPLENG").F32(6.5f).Ident("STOPWIDT").F32(1.5f).Ident("STOPNAME").Str("Площадь Победы");
  golden.Ident("STOPROOT").Str("12, 35А").Ident("STOPTRSQ").F32(18.25f).Ident("STOP_PAV").Byte(1);
  ASSERT_EQ(SaveItem(*stop), golden.Data);
  auto* back = LoadItem<TStopItem>(s, golden.Data);
  EXPECT_EQ(back->StopName(), "Площадь Победы");
  EXPECT_EQ(back->PlatformArea(), 18.25f);
  EXPECT_FALSE(back->Discard);
  back->Id = stop->Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);

  // With no blocks in the record the values of a new stop hold: 4 m long, with a pavilion.
  auto* bare = LoadItem<TStopItem>(s, CommonRecord(*stop, "STOP    ").Data);
  EXPECT_EQ(bare->PavLength(), 4.0f);
  EXPECT_TRUE(bare->HasPavilion());

  // One point gives a place but no direction. Such a stop is still written out; it is on loading
  // that it gets its Discard mark.
  auto* single = MakeItem<TStopItem>(s, {{9, 9, 0}});
  EXPECT_TRUE(LoadItem<TStopItem>(s, SaveItem(*single))->Discard);
}

// ---- manholes ----

TEST(Manhole, LabelPositionsStepAndPlaceTheLabel) {
  // A label position, the shift of the label in parts of its own width and height, and the
  // position the next step gives.
  struct TCase {
    int A;
    double Ax, Ay;
    int Next;
  };
  // The remainder of the position by 3 gives the x shift 0, -0.5 or -1, and the quotient the y
  // shift -1, -0.5 or 0: position 5 is remainder 2 and quotient 1, so (-1, -0.5). Stepping adds
  // one but passes over 4, the centre, which would lay the label on the symbol: 3 goes to 5. After
  // 8 it starts again at 0, and 9, outside the table, gives no shift and also goes to 0.
  for (const TCase& c : {TCase{0, 0, -1, 1}, TCase{1, -0.5, -1, 2}, TCase{3, 0, -0.5, 5}, TCase{4, -0.5, -0.5, 5},
                         TCase{5, -1, -0.5, 6}, TCase{6, 0, 0, 7}, TCase{8, -1, 0, 0}, TCase{9, 0, 0, 0}}) {
    SCOPED_TRACE(c.A);
    EXPECT_EQ(AlignOffsets(c.A), std::make_pair(c.Ax, c.Ay));
    EXPECT_EQ(NextKolodTextAlign(static_cast<uint8_t>(c.A)), c.Next);
  }
  TStreetStructure s;
  auto* k = MakeItem<TKolodItem>(s, {{10, 20, 0}});
  k->Diameter = 0;  // drawn with half-side 0.5
  k->Owner = "Теплосеть";
  Rebuild(s);
  const auto symbol = Live(s, k, 0);
  // The symbol is a square made of two triangles, here from 9.5 to 10.5 in x and 19.5 to 20.5 in
  // y.
  ASSERT_EQ(symbol.size(), 2u);
  EXPECT_NEAR(symbol[0]->Verts[0].P.X, 9.5, 1e-9);
  EXPECT_NEAR(symbol[0]->Verts[2].P.Y, 20.5, 1e-9);
  const auto text = Live(s, k, 1);
  ASSERT_FALSE(text.empty());
  // Anchor 6: the label starts right of the symbol's centre and runs up from 0.4 of its side.
  for (const TRecordedPrim* t : text)
    for (const auto& v : t->Verts) {
      // The side counts as 1 for a diameter of zero, so the label begins at 10 + 0.5 in x and 20 +
      // 0.4 in y. The small allowance covers rounding.
      EXPECT_GE(v.P.X, 10.5 - 1e-9);
      EXPECT_GE(v.P.Y, 20.4 - 1e-9);
    }
}

// The roadway covers y from 0 to 10 and the pavement 10 to 14, so a manhole at y = 10 lies on both
// outlines.
TEST(Manhole, HostAreaInsideOnASharedEdgeAndOutside) {
  TStreetStructure s;
  Roadway(s, {{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {0, 10, 0}});
  MakeItem<TTrotuarItem>(s, {{0, 10, 0}, {100, 10, 0}, {100, 14, 0}, {0, 14, 0}});
  auto* inside = MakeItem<TKolodItem>(s, {{50, 5, 0}});
  auto* edge = MakeItem<TKolodItem>(s, {{37.25, 10, 0}});
  auto* walk = MakeItem<TKolodItem>(s, {{60, 12, 0}});
  auto* outside = MakeItem<TKolodItem>(s, {{50, 30, 0}});
  // The result has one entry for every manhole in the order of their list, with null for a manhole
  // outside all areas. The indexes below rely on the order in which the four were made.
  const std::vector<TAbstractItem*> hosts = ManholeHostAreas(s);
  ASSERT_EQ(hosts.size(), 4u);
  ASSERT_TRUE(hosts[0] && hosts[1] && hosts[2]);
  EXPECT_EQ(hosts[0]->KindTag(), TRoadWayItem::kTag);
  EXPECT_EQ(hosts[1]->KindTag(), TRoadWayItem::kTag) << "a shared edge goes to the first kind";
  EXPECT_EQ(hosts[2]->KindTag(), TTrotuarItem::kTag);
  EXPECT_EQ(hosts[3], nullptr);
  (void)inside, (void)edge, (void)walk, (void)outside;
}

TEST(Manhole, OwnerFromTheNearestLabelUnlessAnotherIsNearlyAsNear) {
  // Distances of the two labels from the manhole and whether the nearer one is taken.
  struct TCase {
    double Near, Far;
    bool Assigned;
  };
  // At 3 m another label at 5 m leaves the choice in doubt and nothing is assigned; at 6 m, twice
  // as far, the nearer one wins. At 11 m the nearest label is too far to count, although the other
  // stands at 30 m.
  for (const TCase& c : {TCase{3, 5, false}, TCase{3, 6, true}, TCase{11, 30, false}, TCase{4, 50, true}}) {
    SCOPED_TRACE(std::to_string(c.Near) + "/" + std::to_string(c.Far));
    TStreetStructure s;
    auto* k = MakeItem<TKolodItem>(s, {{0, 0, 0}});
    // The two labels lie in different directions, one along x and one along y, so distance alone
    // decides between them.
    auto* l1 = MakeItem<TTextLabelItem>(s, {{c.Near, 0, 0}, {c.Near + 1, 0, 0}});
    l1->Text = "Горгаз";
    MakeItem<TTextLabelItem>(s, {{0, c.Far, 0}, {1, c.Far, 0}})->Text = "Связь";
    const auto done = AssignOwnersFromLabels(s, {k});
    // The result lists the manholes that got an owner. A label that is taken leaves the street, so
    // l1 must not be used after the call.
    EXPECT_EQ(done.size(), c.Assigned ? 1u : 0u);
    EXPECT_EQ(k->Owner, c.Assigned ? "Горгаз" : "");
    EXPECT_EQ(s.ItemList(TTextLabelItem::kTag).Count(), c.Assigned ? 1 : 2) << "the label taken is deleted";
  }
  // An owner already entered is kept, and the manhole is not reported as changed.
  TStreetStructure s;
  auto* owned = MakeItem<TKolodItem>(s, {{0, 0, 0}});
  owned->Owner = "Свой";
  MakeItem<TTextLabelItem>(s, {{1, 0, 0}, {2, 0, 0}});
  EXPECT_TRUE(AssignOwnersFromLabels(s, {owned}).empty());
  EXPECT_EQ(owned->Owner, "Свой");
}

// ---- grates ----

TEST(Grate, SymbolTurnsWithTheDirection) {
  // The direction runs from the first point to the second. Facing north, the symbol's long side
  // has to lie along y.
  TStreetStructure s;
  auto* g = MakeItem<TReshetItem>(s, {{0, 0, 0}, {0, 5, 0}});  // facing north
  Rebuild(s);
  const auto tri = Live(s, g, 0);
  ASSERT_EQ(tri.size(), 2u);
  // The absolute values fold the symbol about its centre at the origin, so the maxima are half
  // sizes: 0.6 of 1.2 m along and 0.3 of 0.6 m across.
  double maxX = 0, maxY = 0;
  for (const TRecordedPrim* t : tri)
    for (const auto& v : t->Verts) {
      maxX = std::max(maxX, std::fabs(v.P.X));
      maxY = std::max(maxY, std::fabs(v.P.Y));
    }
  EXPECT_NEAR(maxY, 0.6, 1e-9) << "1.2 m along the direction";
  EXPECT_NEAR(maxX, 0.3, 1e-9);
}

// ---- bus stops ----

TEST(BusStop, OutlineFromTheFieldsPavilionOrFlag) {
  TStreetStructure s;
  auto* stop = MakeItem<TStopItem>(s, {{10, 0, 0}, {11, 0, 0}});
  stop->SetPavLength(5);
  stop->SetPavWidth(2);
  // The outline starts at the stop's first point, goes the width to the left of the direction, the
  // length along it, and returns to the start, so four corners make five points.
  const TXYZArray pav = stop->StopOutline();
  const TXYZArray want{{10, 0, 0}, {10, 2, 0}, {15, 2, 0}, {15, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(pav.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(pav[i].X, want[i].X, 1e-9);
    EXPECT_NEAR(pav[i].Y, want[i].Y, 1e-9);
  }
  // The point lies 1 m above the corner (15, 2), which shows that the distance is measured to the
  // outline and not to the stop's own points at y = 0.
  EXPECT_NEAR(*stop->DistanceTo({15, 3, 0}), 1, 1e-9);

  // Taking the pavilion away also sets its sizes to zero, and the outline then becomes the six
  // points of the flag.
  stop->SetHasPavilion(false);
  EXPECT_EQ(stop->PavLength(), 0);
  EXPECT_EQ(stop->PavWidth(), 0);
  const TXYZArray flag = stop->StopOutline();
  ASSERT_EQ(flag.size(), 6u);
  // A stop facing against the (missing, so eastward) axis direction draws its flag on the same side.
  auto* back = MakeItem<TStopItem>(s, {{10, 0, 0}, {9, 0, 0}});
  // Without an axis east is taken as the direction. Both stops stand at (10, 0) and differ in
  // facing, and their flags must agree point by point.
  back->SetHasPavilion(false);
  const TXYZArray flag2 = back->StopOutline();
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(flag[i].X, flag2[i].X, 1e-9);
    EXPECT_NEAR(flag[i].Y, flag2[i].Y, 1e-9);
  }
  EXPECT_NEAR(flag[4].X, 11.5, 1e-9);
  EXPECT_NEAR(flag[5].Y, 2.5, 1e-9);
  Rebuild(s);
  // One line for the pole, one for the foot, four sides of the flag and two diagonals make 8.
  EXPECT_EQ(Live(s, stop, 1).size(), 8u) << "pole, foot and a flag with both diagonals";
}

TEST(BusStop, DistanceFromTheRoadwayIsTheNearestCrossingAlongTheRay) {
  TStreetStructure s;
  auto* stop = MakeItem<TStopItem>(s, {{0, 0, 0}, {10, 0, 0}});  // facing east: the ray runs south
  // With no roadway to meet there is no distance, and -1 says so.
  EXPECT_EQ(stop->DistanceFromRoadway().Distance, -1);
  // A far roadway first in the list, crossed twice by the ray, then a nearer one whose nearer edge is
  // the second crossing of its outline along its point order.
  Roadway(s, {{-20, -60, 0}, {20, -60, 0}, {20, -40, 0}, {-20, -40, 0}});
  // At x = 0 the outline is crossed first at y = -30 and then at y = -7.5. Taking the first
  // crossing found would give 30, and taking the first roadway in the list at least 40.
  auto* nearer = Roadway(s, {{-20, -30, 0}, {20, -30, 0}, {20, -7.5, 0}, {-20, -7.5, 0}});
  const auto d = stop->DistanceFromRoadway();
  EXPECT_NEAR(d.Distance, 7.5, 1e-9);
  EXPECT_EQ(d.Roadway, nearer);
  // A stop of one point has no direction to cast a ray in, so distance and bay area are both -1,
  // even with roadways near.
  auto* lone = MakeItem<TStopItem>(s, {{0, 0, 0}});
  EXPECT_EQ(lone->DistanceFromRoadway().Distance, -1);
  EXPECT_EQ(lone->BayArea(), -1);
}

TEST(BusStop, BayAreaSumsTheBayRoadwaysThatShareTheNearestOnesPoints) {
  // The area is summed from the roadway nearest to the stop and the bays joined to it, found by
  // common points. The steps below add one roadway at a time, so each sum shows what the last one
  // changed.
  TStreetStructure s;
  auto* stop = MakeItem<TStopItem>(s, {{0, 0, 0}, {10, 0, 0}});
  // The bay: a trapezoid south of the stop, (−15, −3) (15, −3) (10, −1) (−10, −1): area (30 + 20) / 2 × 2.
  auto* bay = Roadway(s, {{-15, -3, 0}, {15, -3, 0}, {10, -1, 0}, {-10, -1, 0}}, "Карман ОСТАНОВОЧНЫЙ");
  EXPECT_NEAR(stop->BayArea(), 50, 1e-9);
  // A second bay roadway sharing two of its points counts; one without both words does not.
  auto* second = MakeItem<TRoadWayItem>(s, {});
  // The points are put in by their ids, so the two roadways hold the very same points and not just
  // equal coordinates.
  second->Points.InsertPointById(0, bay->Points.PointId(0));
  second->Points.InsertPointById(1, bay->Points.PointId(1));
  // The triangle (-15, -3), (15, -3), (0, -8) has a base of 30 and a height of 5: 75 more, 125 in
  // all. Its category is in small letters and shortened, so the words are matched without regard
  // to case and by their beginning.
  second->Points.InsertNewPoint(2, {0, -8, 0});
  second->PasspCategory = "карман ост.";
  auto* plain = MakeItem<TRoadWayItem>(s, {});
  // This one shares the same two points and would add 30 * 6 / 2 = 90, but its category keeps it
  // out.
  plain->Points.InsertPointById(0, bay->Points.PointId(1));
  plain->Points.InsertPointById(1, bay->Points.PointId(0));
  plain->Points.InsertNewPoint(2, {0, -9, 0});
  plain->PasspCategory = "Основная";
  EXPECT_NEAR(stop->BayArea(), 50 + 30 * 5 / 2.0, 1e-9);
  // Here the result is 0, not -1: a roadway was found, but it is no bay, and the bay next to it is
  // not looked at.
  bay->PasspCategory = "Проезжая";
  EXPECT_EQ(stop->BayArea(), 0) << "the nearest roadway is no bay";
}

TEST(PointSymbols, ManholeAndGrateSymbolsLoadFromTheDataTree) {
  const char* old = getenv("ULITSA_DATA");
  // A copy is kept because setenv may change or move the text that getenv pointed to; after this,
  // the old pointer serves just to tell whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("ULITSA_DATA", (std::string(ULITSA_SOURCE_DIR) + "/data").c_str(), 1);
  {
    // The street lives in a block of its own, so it is gone before the data folder is put back.
    TStreetStructure s;
    MakeItem<TKolodItem>(s, {{0, 0, 0}});
    MakeItem<TReshetItem>(s, {{0, 0, 0}, {1, 0, 0}});
    const TTextureSurface* lid = s.KindBatches(TKolodItem::kTag).at(0)->Texture();
    const TTextureSurface* grate = s.KindBatches(TReshetItem::kTag).at(0)->Texture();
    ASSERT_TRUE(lid && grate);
    EXPECT_EQ(lid->Image().Width, 64);
    EXPECT_EQ(lid->Image().Height, 64);
    EXPECT_EQ(grate->Image().Width, 64) << "the grate's picture runs along its direction";
    EXPECT_EQ(grate->Image().Height, 32);
    EXPECT_EQ(lid->MinFilter, TTextureSurface::FilterLinear);
  }
  // A variable that was not set before is removed again and not left as an empty text, which later
  // tests would read as a folder.
  if (old)
    setenv("ULITSA_DATA", saved.c_str(), 1);
  else
    unsetenv("ULITSA_DATA");
}

// By default the pavilion is lines alone: four sides and two diagonals in red. With the option on
// it is two filled triangles in yellow and four dark sides, without the diagonals.
TEST(BusStop, YellowPavilionsAreFilledOthersCrossed) {
  TStreetStructure s;
  auto* stop = MakeItem<TStopItem>(s, {{0, 0, 0}, {1, 0, 0}});
  Rebuild(s);
  EXPECT_TRUE(Live(s, stop, 0).empty());
  ASSERT_EQ(Live(s, stop, 1).size(), 6u) << "outline and both diagonals";
  EXPECT_EQ(Live(s, stop, 1)[0]->Color, TStopItem::kRed);
  s.SetOptionBool("StopsYellow", true);
  // The stop itself did not change, so it is marked by hand to be built again under the new
  // option.
  stop->Points.MarkChanged(true);
  Rebuild(s);
  ASSERT_EQ(Live(s, stop, 0).size(), 2u);
  EXPECT_EQ(Live(s, stop, 0)[0]->Color, TStopItem::kYellow);
  ASSERT_EQ(Live(s, stop, 1).size(), 4u);
  EXPECT_EQ(Live(s, stop, 1)[0]->Color, TStopItem::kDark);
}

TEST(Manhole, OwnerLabelTurnsWithTheReferenceAxis) {
  TStreetStructure s;
  auto* axis = MakeItemOfKind(s, TKind::Axis, {{0, 0, 0}, {0, 100, 0}});  // running north
  // The axis must be made the main one before the manhole is drawn, since the label takes its turn
  // from the main axis while it is being built.
  s.SetMainAxis(axis);
  auto* k = MakeItem<TKolodItem>(s, {{5, 50, 0}});
  k->Owner = "Связь";
  Rebuild(s);
  const auto text = Live(s, k, 1);
  ASSERT_FALSE(text.empty());
  // Turned a quarter to the left: the label starts at (0.5, 0.4) of the symbol's side (0.99 m) in the
  // axis's frame, that is 0.396 m west and 0.495 m north of the manhole, and runs north with its glyphs
  // rising westwards.
  for (const TRecordedPrim* t : text)
    for (const auto& v : t->Verts) {
      EXPECT_LE(v.P.X, 5 - 0.396 + 1e-9);
      EXPECT_GE(v.P.Y, 50.495 - 1e-9);
    }
}
