// The columns the kind reports share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "demo/DemoStreet.h"
#include "items/AreaItems.h"
#include "items/CalcAreaItem.h"
#include "items/DefectItems.h"
#include "items/DesignItems.h"
#include "items/MarkingSymbols.h"
#include "items/PointObjects.h"
#include "model/HostAreas.h"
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

// The index gives the scan's answer for every point: each item's first point on the demo street, and on a
// small street of areas sharing edges and corners, a ring with a hole and an area in it, overlapping areas
// of other kinds, degenerate and far-away areas, probed at every corner, edge middle, just outside and just
// inside every box, on a fine grid, far away and at a point that is not a number.
TEST(ReportColumns, HostAreaIndexAnswersAsTheScan) {
  TStreetStructure demo;
  MakeDemoStreet(demo, 3000, 5);
  const THostAreaIndex demoHosts(demo);
  int hosted = 0;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : demo.ItemList(tag).All()) {
      TAbstractItem* host = it->HostArea();
      ASSERT_EQ(demoHosts.HostArea(*it), host) << it->KindName() << " " << it->Id;
      hosted += host != nullptr;
    }
  EXPECT_GT(hosted, 100) << "the demo street's point items stand in its areas";

  TStreetStructure s;
  TAbstractItem* gazon = MakeItem(s, TGazonItem::kTag, {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}});
  TAbstractItem* road = MakeItem(s, TRoadWayItem::kTag, {{20, 0, 0}, {40, 0, 0}, {40, 20, 0}, {20, 20, 0}});
  MakeItem(s, TRoadWayItem::kTag, {{40, 20, 0}, {60, 20, 0}, {60, 40, 0}, {40, 40, 0}});  // a corner only
  // A ring around a hole (a keyhole outline) and a lawn filling the hole.
  TAbstractItem* ring = MakeItem(s, TTrotuarItem::kTag,
                                 {{0, 30, 0},
                                  {40, 30, 0},
                                  {40, 60, 0},
                                  {0, 60, 0},
                                  {0, 40, 0},
                                  {10, 40, 0},
                                  {10, 50, 0},
                                  {30, 50, 0},
                                  {30, 40, 0},
                                  {0.001, 40, 0}});
  TAbstractItem* inHole = MakeItem(s, TGazonItem::kTag, {{10, 40, 0}, {30, 40, 0}, {30, 50, 0}, {10, 50, 0}});
  MakeItem(s, TCalcAreaItem::kTag, {{5, 5, 0}, {35, 5, 0}, {35, 45, 0}, {5, 45, 0}});
  MakeItem(s, TSqDefectItem::kTag, {{15, 15, 0}, {25, 15, 0}, {20, 35, 0}});
  MakeItem(s, TDesignFigureItem::kTag, {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}});
  MakeItem(s, TOstrovokItem::kTag, {{22, 2, 0}, {38, 2, 0}, {38, 18, 0}, {22, 18, 0}});
  MakeItem(s, THouseItem::kTag, {{1e12, 1e12, 0}, {1e12 + 10, 1e12, 0}, {1e12, 1e12 + 10, 0}});
  MakeItem(s, TObochItem::kTag, {{-1e6, -1e6, 0}, {1e6, -1e6, 0}, {1e6, 1e6, 0}, {-1e6, 1e6, 0}});
  MakeItem(s, TRazdPolItem::kTag, {{50, 50, 0}, {55, 55, 0}});  // too short to hold anything
  MakeItem(s, TRazdPolItem::kTag, {{50, 50, 0}, {std::nan(""), 55, 0}, {55, 50, 0}});

  std::vector<TXYZ> probes = {{1e12 + 1, 1e12 + 1, 0}, {3e15, 0, 0}, {std::nan(""), 0, 0}, {2e6, 0, 0}};
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* it : s.ItemList(tag).All()) {
      const TXYZArray pts = it->Points.GetPoints();
      for (size_t i = 0; i < pts.size(); ++i) {
        const TXYZ& a = pts[i];
        const TXYZ& b = pts[(i + 1) % pts.size()];
        probes.push_back(a);
        probes.push_back({(a.X + b.X) / 2, (a.Y + b.Y) / 2, 0});
        for (const double d : {-1.0, 1.0})
          probes.push_back({std::nextafter(a.X, a.X + d), std::nextafter(a.Y, a.Y - d), 0});
      }
    }
  }
  for (double x = -6; x <= 62; x += 0.5)
    for (double y = -6; y <= 62; y += 0.5) probes.push_back({x, y, 0});

  const THostAreaIndex hosts(s);
  for (const TXYZ& p : probes) {
    TAbstractItem* probe = MakeItem(s, TKolodItem::kTag, {p});
    ASSERT_EQ(hosts.HostAreaOf(p), probe->HostArea()) << p.X << " " << p.Y;
  }
  // The answers are the scan's, not merely equal: the first area in tag order, the lawn in the ring's hole.
  EXPECT_EQ(hosts.HostAreaOf({6, 13, 0}), gazon);
  EXPECT_EQ(hosts.HostAreaOf({33, 8, 0}), road);
  EXPECT_EQ(hosts.HostAreaOf({20, 35, 0}), ring);
  EXPECT_EQ(hosts.HostAreaOf({14, 47, 0}), inHole);
  EXPECT_EQ(hosts.HostAreaOf({1e12 + 1, 1e12 + 1, 0}), s.ItemList(THouseItem::kTag).Items(0));
  EXPECT_EQ(hosts.HostAreaOf({std::nan(""), 0, 0}), nullptr);
  EXPECT_EQ(hosts.HostArea(*s.ItemList(TKolodItem::kTag).AddNew()), nullptr) << "an item without points";
}

TEST(ReportColumns, NoteIsTheFullComment) {
  TStreetStructure s;
  TAbstractItem* it = MakeItem(s, TKolodItem::kTag, {{0, 0, 0}});
  it->SetComment("первая");
  EXPECT_EQ(NoteCell(*it), "первая");
  it->SetComment2("вторая");
  EXPECT_EQ(NoteCell(*it), "первая<<вторая>>");
}
