// The tables of manholes, grates, stops, labels, defects and measures: their cells on a small street with an
// axis along X (left side "нечет." north of it), and without an axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "demo/DemoStreet.h"
#include "items/AreaItems.h"
#include "items/DefectItems.h"
#include "items/LabelItems.h"
#include "items/PointObjects.h"
#include "reports/PointReports.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using ulitsa::testing::MakeAxis;
using ulitsa::testing::MakeItem;

namespace {

template <class T>
T* Make(TStreetStructure& s, std::initializer_list<TXYZ> pts) {
  return static_cast<T*>(MakeItem(s, T::kTag, pts));
}

std::vector<std::string> Row(const TReportList& r, size_t i) { return r.Cells(3 + i); }

}  // namespace

TEST(PointReports, ManholesAndGratesOnTheAxisAndWithoutOne) {
  TStreetStructure s;
  Make<TRoadWayItem>(s, {{0, -5, 0}, {100, -5, 0}, {100, 5, 0}, {0, 5, 0}});
  auto* k = Make<TKolodItem>(s, {{30, 2, 0}});
  k->Owner = "Водоканал";
  k->SetComment("люк");
  auto* hidden = Make<TKolodItem>(s, {{31, 2, 0}});
  hidden->Active = false;
  auto* g = Make<TReshetItem>(s, {{40, -7, 0}, {41, -7, 0}});
  TReportList none = KolodReport(s, {k, g});
  ASSERT_EQ(none.RowCount(), 1) << "grates are not manholes";
  EXPECT_EQ(Row(none, 0), (std::vector<std::string>{"nil", "???", "", "", "Проезжая часть", "С", "Водоканал", "люк"}));

  auto& axis = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "Ось 1");
  s.SetMainAxis(&axis);
  TReportList kolod = KolodReport(s, {k, hidden});
  ASSERT_EQ(kolod.RowCount(), 1) << "hidden manholes are left out";
  EXPECT_EQ(Row(kolod, 0)[0], "Ось 1");
  EXPECT_EQ(Row(kolod, 0)[1], "нечет.");
  EXPECT_EQ(Row(kolod, 0)[2], " 30.0");
  TReportList grates = ReshetReport(s, {k, g});
  ASSERT_EQ(grates.RowCount(), 1);
  EXPECT_EQ(Row(grates, 0), (std::vector<std::string>{"Ось 1", "чет.", " 40.0", "", "", "Р", "", ""}));
}

TEST(PointReports, StopRowCarriesItsMeasures) {
  TStreetStructure s;
  auto& axis = MakeAxis(s, {{0, 0, 0}, {200, 0, 0}}, "Главная");
  s.SetMainAxis(&axis);
  auto* road = Make<TRoadWayItem>(s, {{0, -30, 0}, {200, -30, 0}, {200, 6, 0}, {0, 6, 0}});
  road->PasspCategory = "Основная";
  auto* stop = Make<TStopItem>(s, {{50, 10, 0}, {60, 10, 0}});  // facing east, roadway 4 m to the south
  stop->SetStopName("Рынок");
  stop->SetRoutes("5, 7");
  stop->SetPlatformArea(12.5f);
  stop->SetComment("у рынка");
  TReportList r = StopReport(s, {stop});
  ASSERT_EQ(r.RowCount(), 1);
  EXPECT_EQ(Row(r, 0), (std::vector<std::string>{"Главная", "нечет.", " 50.0", " 54.0", "Рынок", "1", "4.0", "5, 7",
                                                 "12.5", "  0.0", "у рынка;Sп 8.0"}));
}

TEST(PointReports, LabelsAndDefects) {
  TStreetStructure s;
  auto& axis = MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "А");
  s.SetMainAxis(&axis);
  auto* label = Make<TTextLabelItem>(s, {{12, -3, 0}, {13, -3, 0}});
  label->Text = "Сквер";
  EXPECT_EQ(Row(TextLabelReport(s, {label}), 0),
            (std::vector<std::string>{"А", "чет.", " 12.0", "  3.0", "Сквер", ""}));

  auto* line = Make<TLnDefectItem>(s, {{10, 1, 0}, {25, 1, 0}});
  line->SetComment("трещина");
  line->SetComment2("вторая");
  auto* patch = Make<TSqDefectItem>(s, {{30, 1, 0}, {34, 1, 0}, {34, 4, 0}, {30, 4, 0}});
  EXPECT_EQ(Row(LnDefectReport(s, {line, patch}), 0),
            (std::vector<std::string>{" 10.0", " 25.0", " 15.0", "-", "трещина"}))
      << "the first note only";
  TReportList sq = SqDefectReport(s, {line, patch});
  ASSERT_EQ(sq.RowCount(), 1);
  EXPECT_EQ(Row(sq, 0), (std::vector<std::string>{" 30.0", " 34.0", "-", " 12.0", ""}));
}

TEST(PointReports, RadiusAndSlopeReadAlongTheAxis) {
  TStreetStructure s;
  auto& axis = MakeAxis(s, {{0, 0, 0}, {1000, 0, 0}}, "А");
  s.SetMainAxis(&axis);
  // A left turn run along the axis, and the same curve run against it: still "Левый" along the axis.
  auto* along = Make<TRadiusMeasureItem>(s, {{100, 0, 0}, {200, 10, 0}, {300, 40, 0}});
  auto* against = Make<TRadiusMeasureItem>(s, {{300, 40, 0}, {200, 10, 0}, {100, 0, 0}});
  auto* two = Make<TRadiusMeasureItem>(s, {{0, 0, 0}, {1, 1, 0}});
  TReportList r = RadiusReport(s, {along, against, two});
  ASSERT_EQ(r.RowCount(), 2) << "a measure of two points has no row";
  const std::string radius = FormatFixedWidth(along->Radius(), 3, 0);
  EXPECT_EQ(Row(r, 0), (std::vector<std::string>{"А", "  100", "  300", radius, "Левый", ""}));
  EXPECT_EQ(Row(r, 1), (std::vector<std::string>{"А", "  100", "  300", radius, "Левый", ""}));

  auto* down = Make<TSlopeMeasureItem>(s, {{400, 0, 10}, {300, 0, 12}});  // rises against the axis
  down->ContourChanged();
  auto* crest = Make<TSlopeMeasureItem>(s, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
  crest->Path0 = 0, crest->Path1 = 100, crest->Path2 = 200;
  crest->Height0 = 0, crest->Height1 = 5, crest->Height2 = 0;
  TReportList sl = SlopeReport(s, {down, crest});
  ASSERT_EQ(sl.RowCount(), 2);
  EXPECT_EQ(Row(sl, 0), (std::vector<std::string>{"А", "  300", "  400", " 20", "-", "Спуск", ""}));
  EXPECT_EQ(Row(sl, 1), (std::vector<std::string>{"А", "    0", "  100", "-",
                                                  FormatFixedWidth(crest->VerticalRadius(), 5, 0), "Выпуклый", ""}));
  EXPECT_GT(crest->VerticalRadius(), 0);
}

TEST(PointReports, RowsOfTheDemoStreet) {
  TStreetStructure s;
  MakeDemoStreet(s, 6000);
  auto all = [&](int tag) { return s.ItemList(tag).All(); };
  TReportList kolod = KolodReport(s, all(TKolodItem::kTag));
  ASSERT_GT(kolod.RowCount(), 3);
  for (int i = 0; i < kolod.RowCount(); ++i) {
    const auto row = Row(kolod, size_t(i));
    EXPECT_EQ(row[0], "Основная ось");
    EXPECT_EQ(row[4], "Проезжая часть") << "every manhole lies in a carriageway (or on its curb)";
    // The demo's deliberate faults for the checks (a manhole on a curb point) carry a note and no owner.
    if (row[7].rfind("Ошибка", 0) != 0) {
      EXPECT_FALSE(row[6].empty()) << "and has its owner";
    }
  }
  TReportList stops = StopReport(s, all(TStopItem::kTag));
  ASSERT_GT(stops.RowCount(), 0);
  for (int i = 0; i < stops.RowCount(); ++i) {
    const auto row = Row(stops, size_t(i));
    EXPECT_EQ(row[6], "1.4") << "the stop stands 1.4 m behind the curb";
    EXPECT_FALSE(row[4].empty());
    EXPECT_NEAR(std::stod(row[3]) - std::stod(row[2]), 4, 0.15) << "a 4 m pavilion along the axis (cells to 0.1 m)";
  }
  TReportList radius = RadiusReport(s, all(TRadiusMeasureItem::kTag));
  ASSERT_GT(radius.RowCount(), 0);
  EXPECT_EQ(Row(radius, 0)[3], "  6");
  EXPECT_EQ(Row(radius, 0)[4], "Правый");
  TReportList slope = SlopeReport(s, all(TSlopeMeasureItem::kTag));
  ASSERT_GT(slope.RowCount(), 0);
  EXPECT_EQ(Row(slope, 0)[3], " 12");
  EXPECT_EQ(Row(slope, 0)[5], "Подъем");
  EXPECT_GT(LnDefectReport(s, all(TLnDefectItem::kTag)).RowCount(), 0);
  EXPECT_GT(SqDefectReport(s, all(TSqDefectItem::kTag)).RowCount(), 0);
  TReportList labels = TextLabelReport(s, all(TTextLabelItem::kTag));
  ASSERT_GT(labels.RowCount(), 0);
  EXPECT_EQ(Row(labels, 0)[4], "проспект Мира");
  // The dimension lines cross the street at the edges of the strip, the carriageways, sidewalks and lawns
  // (at 1.5, 9, 12 and 18 m on each side), each shared edge once.
  for (TAbstractItem* it : all(TRazmerItem::kTag)) EXPECT_EQ(it->Points.Count(), 2 + 8) << it->Id;
}
