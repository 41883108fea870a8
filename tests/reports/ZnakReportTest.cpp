// The sign report: a row per plate, the support's place shared by the plates of a sign.
#include <gtest/gtest.h>

#include "items/ZnakItem.h"
#include "reports/ReportTestStreet.h"
#include "reports/ZnakReports.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class ZnakReportTest : public ::testing::Test {
 protected:
  ZnakReportTest() {
    auto data = std::make_unique<TSignData>();
    data->Descriptions = {{"3.24", "Ограничение максимальной скорости"}, {"8.2.1", "Зона действия"}};
    data->Areas = {{"3.24", "0.38"}, {"8.2.1", "0,25"}};
    SetSignData(std::move(data));
  }
  ~ZnakReportTest() override { SetSignData(nullptr); }
  TZnakItem* Sign(std::initializer_list<TXYZ> pts) {
    return dynamic_cast<TZnakItem*>(MakeItem(S, TZnakItem::kTag, pts));
  }
  TStreetStructure S;
};

}  // namespace

TEST_F(ZnakReportTest, RowsPerPlateOnTheAxisAndWithout) {
  TAxisItem& main = MakeAxis(S, {{0, 0, 0}, {100, 0, 0}}, "Основная ось");
  SetMainAxis(S, &main);
  TZnakItem* sign = Sign({{25, -4, 0}, {25, -2, 0}, {25, 1, 0}});
  sign->SupportKind = "Стойка";
  sign->SetComment("у школы");
  TEmfSubItem& speed = sign->AddPlate();
  speed.LibName = "G2004_3-24.emf";
  speed.LibIndex = 0;
  speed.AnchorHeight = 2.2f;
  speed.Status = "новый";
  TEmfSubItem& zone = sign->AddPlate();
  zone.FileName = "/x/G2004_8-2-1.emf";
  zone.CustomArea = 0.3f;
  TEmfSubItem& own = sign->AddPlate();
  own.NumberText = "Своя";

  const TReportList r = ZnakReport(S, {sign});
  ASSERT_EQ(r.RowCount(), 3);
  EXPECT_EQ(r.Text()[2], "Ось#Сторона#Координата#Наименование#Площадь#ГоСТ#Сп.установки#Высота#Примечание#Статус");
  const std::string right = r.Cells(3).at(1);
  EXPECT_FALSE(right.empty());
  EXPECT_EQ(r.Cells(3), (std::vector<std::string>{"Основная ось", right, "25.0", "Ограничение максимальной скорости",
                                                  "0.38", "3.24", "Стойка", "2.2", "у школы", "новый"}));
  EXPECT_EQ(r.Cells(4), (std::vector<std::string>{"Основная ось", right, "25.0", "Зона действия", "0.30", "8.2.1",
                                                  "Стойка", "0.0", "у школы", ""}))
      << "the area entered by hand wins";
  EXPECT_EQ(r.Cells(5).at(3), "");
  EXPECT_EQ(r.Cells(5).at(4), "0.00") << "no standard area";
  EXPECT_EQ(r.Cells(5).at(5), "Своя");

  TZnakItem* left = Sign({{60, 4, 0}, {60, 6, 0}, {60, 9, 0}});
  left->AddPlate().LibName = "G2004_3-24.emf";
  const std::string leftSide = ZnakReport(S, {left}).Cells(3).at(1);
  EXPECT_NE(leftSide, right) << "the support's offset picks the side";
}

TEST_F(ZnakReportTest, WithoutAnAxisAndSkippedItems) {
  TZnakItem* sign = Sign({{25, -4, 0}, {25, -2, 0}, {25, 1, 0}});
  sign->AddPlate().LibName = "G2004_8-2-1.emf";
  TZnakItem* twoPoints = Sign({{0, 0, 0}, {1, 0, 0}});
  twoPoints->AddPlate();
  TAbstractItem* curb = MakeItem(S, TBortItem::kTag, {{0, 0, 0}, {5, 0, 0}});
  const TReportList r = ZnakReport(S, {sign, twoPoints, curb, nullptr});
  ASSERT_EQ(r.RowCount(), 1);
  EXPECT_EQ(r.Cells(3).at(1), "");
  EXPECT_EQ(r.Cells(3).at(2), "-1.0");
  EXPECT_EQ(r.Cells(3).at(4), "0.25");
}
