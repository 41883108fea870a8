// The design line, block and figure tables and the survey core table.
#include <gtest/gtest.h>

#include "items/AreaItems.h"
#include "items/DesignItems.h"
#include "reports/DesignReports.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class DesignReportsTest : public ::testing::Test {
 protected:
  DesignReportsTest() {
    TAxisItem& main = MakeAxis(S, {{0, 0, 0}, {100, 0, 0}}, "Основная ось");
    SetMainAxis(S, &main);
    MakeItem(S, TGazonItem::kTag, {{0, 2, 0}, {50, 2, 0}, {50, 10, 0}, {0, 10, 0}});
  }
  TStreetStructure S;
};

}  // namespace

TEST_F(DesignReportsTest, LineRowsNameTheStyleAndSkipHiddenLines) {
  S.LineDefs.Styles.push_back({"Изгородь", 1, 0.5f, 0, {}});
  auto* styled = static_cast<TDesignLineItem*>(MakeItem(S, TDesignLineItem::kTag, {{10, 5, 0}, {40, 5, 0}}));
  styled->ExtStyle = "Изгородь";
  styled->SetComment("вдоль газона");
  auto* dashed = static_cast<TDesignLineItem*>(MakeItem(S, TDesignLineItem::kTag, {{20, -4, 0}, {25, -4, 0}}));
  dashed->Style = 1;
  auto* unknown = static_cast<TDesignLineItem*>(MakeItem(S, TDesignLineItem::kTag, {{0, 1, 0}, {3, -1, 0}}));
  unknown->ExtStyle = "Нет такого";
  unknown->Style = 2;
  auto* hidden = MakeItem(S, TDesignLineItem::kTag, {{0, 1, 0}, {5, 1, 0}});
  hidden->Active = false;
  const TReportList r = DesignLineReport(S, {styled, dashed, hidden, unknown});
  ASSERT_EQ(r.RowCount(), 3);
  EXPECT_EQ(r.Text()[0], "3");
  EXPECT_EQ(r.Cells(3), (std::vector<std::string>{"Основная ось", "нечет.", " 10.0", " 40.0", " 30.0", "Изгородь",
                                                  "вдоль газона"}));
  EXPECT_EQ(r.Cells(4)[1], "чет.");
  EXPECT_EQ(r.Cells(4)[5], "Штриховая");
  EXPECT_EQ(r.Cells(5)[1], "ось") << "a line crossing the axis";
  EXPECT_EQ(r.Cells(5)[5], "Штрих-пунктир") << "an unknown line style: its own style's name";
}

TEST_F(DesignReportsTest, BlockRowsOnePerPointFigureRowsWithAreaAndPerimeter) {
  auto* trees = static_cast<TDesignBlockItem*>(MakeItem(S, TDesignBlockItem::kTag, {{5, 4, 0}, {15, -3, 0}}));
  trees->StyleName = "Дерево";
  trees->SetComment2("липы");
  const TReportList b = DesignBlockReport(S, {trees});
  ASSERT_EQ(b.RowCount(), 2);
  EXPECT_EQ(b.Cells(3),
            (std::vector<std::string>{"Основная ось", "нечет.", "  5.0", "  4.0", "Газон", "Дерево", "<<липы>>"}));
  EXPECT_EQ(b.Cells(4),
            (std::vector<std::string>{"Основная ось", "чет.", " 15.0", "  3.0", "Газон", "Дерево", "<<липы>>"}))
      << "the area under the first point on every row";
  EXPECT_EQ(b.Item(4), trees);

  auto* fig = MakeItem(S, TDesignFigureItem::kTag, {{60, 1, 0}, {64, 1, 0}, {64, 4, 0}, {60, 4, 0}});
  const TReportList f = DesignFigureReport(S, {fig, trees});
  ASSERT_EQ(f.RowCount(), 1);
  EXPECT_EQ(f.Cells(3), (std::vector<std::string>{"Основная ось", "нечет.", " 60.0", " 64.0", " 12.0", " 14.0", ""}));
}

TEST_F(DesignReportsTest, CoreRowsWithLayersAndWithoutAnAxis) {
  auto* core = static_cast<TKernItem*>(MakeItem(S, TKernItem::kTag, {{30, -6, 0}}));
  core->CoreLabel = "К-3";
  core->Material1 = "Асфальтобетон";
  core->Thickness1 = 0.06f;
  core->Material2 = "Щебень";
  core->Thickness2 = 0.25f;
  const TReportList r = KernReport(S, {core});
  ASSERT_EQ(r.RowCount(), 1);
  const auto cells = r.Cells(3);
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[0], "Основная ось");
  EXPECT_EQ(cells[1], "К-3");
  EXPECT_EQ(cells[2], "чет.");
  EXPECT_EQ(cells[3], " 30.0");
  EXPECT_EQ(cells[5], "Асфальтобетон");
  EXPECT_EQ(cells[6], "0.1");
  EXPECT_EQ(cells[8], "0.2") << "0.25 printed with one decimal";
  EXPECT_EQ(cells[10], "0.0");

  TStreetStructure bare;
  auto* lone = static_cast<TKernItem*>(MakeItem(bare, TKernItem::kTag, {{1, 1, 0}}));
  const auto c = KernReport(bare, {lone}).Cells(3);
  EXPECT_EQ(c[0], "nil");
  EXPECT_EQ(c[2], "???");
}
