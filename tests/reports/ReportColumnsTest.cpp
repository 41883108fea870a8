// The columns the kind reports share.
#include <gtest/gtest.h>

#include "items/AreaItems.h"
#include "items/PointObjects.h"
#include "reports/ReportColumns.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;

TEST(ReportColumns, NumbersAndMissingValues) {
  EXPECT_EQ(NumberCell(3.04, 5, 1), "  3.0");
  EXPECT_EQ(NumberCell(-12345.3, 5, 1), "-12345.3") << "wider than the width";
  EXPECT_EQ(NumberCell(std::optional<double>(100), 3, 0), "100");
  EXPECT_EQ(NumberCell(std::nullopt, 5, 1), "");
}

TEST(ReportColumns, PointColumnsSideChainageAndOffset) {
  TStreetStructure s;
  TAxisItem& axis = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "Основная ось");
  axis.SetLeftName("левая");
  SetMainAxis(s, &axis);
  TAbstractItem* kolod = MakeItem(s, TKolodItem::kTag, {{30, 5, 0}});
  TAbstractItem* grate = MakeItem(s, TReshetItem::kTag, {{0, 9, 0}, {40, -2, 0}});
  TAbstractItem* onAxis = MakeItem(s, TKolodItem::kTag, {{50, 0, 0}});

  struct TCase {
    TAbstractItem* Item;
    int Point;
    const char *Side, *Chainage, *Offset;
  } cases[] = {
      {kolod, 0, "левая", " 30.0", "  5.0"},
      {grate, 1, "чет.", " 40.0", "  2.0"},
      {onAxis, 0, "чет.", " 50.0", "  0.0"},  // on the axis counts as the right side
  };
  for (const TCase& c : cases) {
    const TPointColumns p = PointColumns(*c.Item, c.Point, kUnknownSide);
    EXPECT_EQ(p.Side, c.Side) << c.Chainage;
    EXPECT_EQ(p.ChainageText(), c.Chainage);
    EXPECT_EQ(p.OffsetText(), c.Offset);
  }
  EXPECT_EQ(AxisCell(*kolod), "Основная ось");

  // Without an axis: the report's own side text, and no chainage or offset.
  TStreetStructure bare;
  TAbstractItem* lone = MakeItem(bare, TKolodItem::kTag, {{30, 5, 0}});
  const TPointColumns none = PointColumns(*lone, 0, kUnknownSide);
  EXPECT_EQ(none.Side, "???");
  EXPECT_EQ(none.ChainageText(), "");
  EXPECT_EQ(none.OffsetText(), "");
  EXPECT_EQ(PointColumns(*lone, 0).Side, "");
  EXPECT_EQ(AxisCell(*lone), "nil");
  EXPECT_EQ(PointColumns(*kolod, 3).ChainageText(), "") << "a point the item does not have";
}

TEST(ReportColumns, DistanceFromCurbAxesCountsTracingAxesAlongsideThePoint) {
  TStreetStructure s;
  MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "борт 1").TechFlags = "PasspSq;KolodRef";
  MakeAxis(s, {{0, 10, 0}, {50, 10, 0}, {100, 10, 0}}, "борт 2").TechFlags = "kolodref";
  MakeAxis(s, {{0, 4, 0}, {100, 4, 0}}, "не борт");  // nearer, but traces no curb
  struct TCase {
    TXYZ P;
    const char* Cell;
  } cases[] = {
      {{50, 3, 0}, "  3.0"}, {{50, 8, 0}, "  2.0"}, {{75, -1.5, 0}, "  1.5"}, {{-5, 3, 0}, ""},  // before every axis
      {{0, 3, 0}, ""},    // at the start: the parameter must be greater than 0
      {{103, 3, 0}, ""},  // beyond the end of every axis
  };
  for (const TCase& c : cases) {
    TAbstractItem* kolod = MakeItem(s, TKolodItem::kTag, {c.P});
    EXPECT_EQ(DistanceFromCurbCell(s, *kolod), c.Cell) << c.P.X << " " << c.P.Y;
  }
  TAbstractItem* empty = s.ItemList(TKolodItem::kTag).AddNew();
  EXPECT_FALSE(DistanceFromCurbAxes(s, *empty));
}

TEST(ReportColumns, HostAreaIsTheFirstAreaInTagOrder) {
  TStreetStructure s;
  MakeItem(s, TGazonItem::kTag, {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}});
  MakeItem(s, TRoadWayItem::kTag, {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}});
  EXPECT_EQ(HostAreaCell(*MakeItem(s, TKolodItem::kTag, {{15, 15, 0}})), KindByTag(TRoadWayItem::kTag).Name);
  EXPECT_EQ(HostAreaCell(*MakeItem(s, TKolodItem::kTag, {{5, 5, 0}})), KindByTag(TGazonItem::kTag).Name);
  EXPECT_EQ(HostAreaCell(*MakeItem(s, TKolodItem::kTag, {{50, 50, 0}})), "");
}

TEST(ReportColumns, NoteIsTheFullComment) {
  TStreetStructure s;
  TAbstractItem* it = MakeItem(s, TKolodItem::kTag, {{0, 0, 0}});
  it->SetComment("первая");
  EXPECT_EQ(NoteCell(*it), "первая");
  it->SetComment2("вторая");
  EXPECT_EQ(NoteCell(*it), "первая<<вторая>>");
}
