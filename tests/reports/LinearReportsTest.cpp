// The curb table.
#include <gtest/gtest.h>

#include "items/AreaItems.h"
#include "reports/LinearReports.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class BortReportTest : public ::testing::Test {
 protected:
  BortReportTest() {
    SetCurbWidthDictionary(
        std::make_unique<TCurbWidthDictionary>(TCurbWidthDictionary::FromText("БР 100.30.15=0.15\nБР 100.20.8=0.08")));
    TAxisItem& main = MakeAxis(S, {{0, 0, 0}, {100, 0, 0}}, "Основная ось");
    SetMainAxis(S, &main);
    Second = &MakeAxis(S, {{0, 50, 0}, {100, 50, 0}}, "Вторая");
    // A roadway and a sidewalk on either side of the curb's first segment, a lawn noted "Вне границ" on it
    // too, and a house (not a neighbour kind) on its second segment.
    Road = MakeItem(S, TRoadWayItem::kTag, {{10, 1, 0}, {30, 1, 0}, {30, 8, 0}, {10, 8, 0}});
    TPointRecord* r0 = Road->Points.Record(0);
    TPointRecord* r1 = Road->Points.Record(1);
    MakeItemOn(S, TTrotuarItem::kTag,
               {r1, r0, S.PointStore.AddPointRecord({10, -3, 0}), S.PointStore.AddPointRecord({30, -3, 0})});
    MakeItemOn(S, TGazonItem::kTag, {r0, r1, S.PointStore.AddPointRecord({20, -9, 0})})->SetComment("вне границ");
    TPointRecord* r2 = S.PointStore.AddPointRecord({40, 1, 0});
    MakeItemOn(S, THouseItem::kTag, {r1, r2, S.PointStore.AddPointRecord({35, 6, 0})});
    Curb = dynamic_cast<TBortItem*>(MakeItemOn(S, TBortItem::kTag, {r0, r1, r2}));
  }
  ~BortReportTest() override { SetCurbWidthDictionary(nullptr); }

  TStreetStructure S;
  TAxisItem* Second = nullptr;
  TAbstractItem* Road = nullptr;
  TBortItem* Curb = nullptr;
};

}  // namespace

TEST_F(BortReportTest, RowOfACurbAlongAreas) {
  Curb->BortKind = "Гранитный";
  Curb->BortGost = "БР 100.30.15";
  Curb->SetComment("камень #1");
  Curb->SetComment2("проверить");
  const TReportList r = BortReport(S, {Curb});
  ASSERT_EQ(r.RowCount(), 1);
  EXPECT_EQ(r.Text()[2], "Ось#Сторона#Начало#Конец#Длина#Тип#Марка#Площадь в плане#Примечание");
  // 30 m long, 0.15 m wide; the lawn is out of bounds and the house is no neighbour kind.
  EXPECT_EQ(r.Cells(3),
            (std::vector<std::string>{"Основная ось", "нечет.", " 10.0", " 40.0", " 30.0", "Гранитный", "БР 100.30.15",
                                      "  4.5", "камень №1;Проезжая часть/Тротуар<<проверить>>"}));
  EXPECT_EQ(r.Item(3), Curb);
}

TEST_F(BortReportTest, NoteParts) {
  struct TCase {
    const char *Comment, *Comment2, *Note;
  } cases[] = {
      {"", "", "Проезжая часть/Тротуар"},
      {"а", "", "а;Проезжая часть/Тротуар"},
      {"", "б", "Проезжая часть/Тротуар<<б>>"},
  };
  for (const TCase& c : cases) {
    Curb->SetComment(c.Comment);
    Curb->SetComment2(c.Comment2);
    EXPECT_EQ(BortReport(S, {Curb}).Cells(3).at(8), c.Note);
  }
  // A curb without neighbours: the ";" follows a note all the same.
  TBortItem& lone = MakeCurb(S, {{0, 40, 0}, {10, 40, 0}});
  lone.SetComment("Вне границ");
  EXPECT_EQ(BortReport(S, {&lone}).Cells(3).at(8), "Вне границ;");
}

TEST_F(BortReportTest, OnlyVisibleCurbsAndLineZeroCountsThem) {
  TBortItem& own = MakeCurb(S, {{0, 40, 0}, {10, 42, 0}});
  own.SetReferenceAxis(Second);
  S.GroupTable = {"Скрытые=OFF"};
  TBortItem& hidden1 = MakeCurb(S, {{0, 20, 0}, {10, 20, 0}});
  TBortItem& hidden2 = MakeCurb(S, {{0, 25, 0}, {10, 25, 0}});
  hidden1.SetGroupName("Скрытые");
  hidden2.SetGroupName("скрытые");
  ASSERT_FALSE(hidden2.Active);
  const TReportList r = BortReport(S, {&hidden1, Curb, Road, &own, &hidden2});
  ASSERT_EQ(r.RowCount(), 2);
  EXPECT_EQ(r.Text()[0], "2");
  EXPECT_EQ(r.Item(3), Curb);
  EXPECT_EQ(r.Item(4), &own);
  // Its own axis: right of "Вторая", 10.2 m long, no mark, no width.
  EXPECT_EQ(r.Cells(4), (std::vector<std::string>{"Вторая", "чет.", "  0.0", " 10.0", " 10.2", "", "", "  0.0", ""}));
  EXPECT_EQ(BortReport(S, {}).Text(), (std::vector<std::string>{"0", "#", kBortReportHeader}));
}

TEST(BortReport, WithoutAnAxisTheExtentIsEmpty) {
  TStreetStructure s;
  TBortItem& c = MakeCurb(s, {{0, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(BortReport(s, {&c}).Cells(3), (std::vector<std::string>{"nil", "", "", "", "  5.0", "", "", "  0.0", ""}));
}
