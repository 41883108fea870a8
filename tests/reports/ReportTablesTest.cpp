// The open tables as the model sees them, and the table commands on a plan.
#include <gtest/gtest.h>

#include "reports/ReportTables.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// A table holding a report; closing it may close another table too, as a window's close can.
class TFakeTable : public IReportTable {
 public:
  explicit TFakeTable(const TReportList& r) : Report(r) {
    Report.WatchItems();
    RegisterReportTable(this);
  }
  ~TFakeTable() override { UnregisterReportTable(this); }
  void DropRowsOf(const std::vector<const TAbstractItem*>& items) override { Report.DropRowsOf(items); }
  bool ShowsStreet(const TStreetStructure& s) const override {
    for (const TAbstractItem* it : Report.LiveItems())
      if (&it->Street() == &s) return true;
    return false;
  }
  void CloseTable() override {
    Closed = true;
    UnregisterReportTable(this);
    if (AlsoClose && !AlsoClose->Closed) AlsoClose->CloseTable();
  }
  TReportList Report;
  bool Closed = false;
  TFakeTable* AlsoClose = nullptr;
};

class TRecordingPlan : public ITablePlan {
 public:
  void ClearSelection() override { Calls.push_back("clear"); }
  void AddToSelection(const std::vector<TAbstractItem*>& items) override {
    Calls.push_back("add " + std::to_string(items.size()));
  }
  void CenterOnSelection() override { Calls.push_back("centre"); }
  void BringMainWindowUp() override { Calls.push_back("raise"); }
  std::vector<std::string> Calls;
};

TReportList ReportOf(std::initializer_list<TAbstractItem*> items) {
  TReportList r("Ключ");
  for (TAbstractItem* it : items) r.AddRow({"x"}, it);
  return r;
}

}  // namespace

TEST(ReportTables, DeletedItemsLeaveEveryOpenTable) {
  TStreetStructure s;
  TAbstractItem* a = &MakeCurb(s, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* b = &MakeCurb(s, {{0, 1, 0}, {1, 1, 0}});
  TFakeTable t1(ReportOf({a, b, a}));
  TFakeTable t2(ReportOf({b}));
  DropRowsOfItems(std::vector<TAbstractItem*>{a});
  EXPECT_EQ(t1.Report.RowCount(), 1);
  EXPECT_EQ(t1.Report.Item(3), b);
  EXPECT_EQ(t2.Report.RowCount(), 1);
  DropRowsOfItems(std::vector<const TAbstractItem*>{b});
  EXPECT_EQ(t1.Report.RowCount(), 0);
  EXPECT_EQ(t2.Report.RowCount(), 0);
}

TEST(ReportTables, AClosingStreetClosesTheTablesOfItsItems) {
  TStreetStructure s1, s2;
  TAbstractItem* a = &MakeCurb(s1, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* b = &MakeCurb(s2, {{0, 0, 0}, {1, 0, 0}});
  TFakeTable of1(ReportOf({nullptr, a}));
  TFakeTable of2(ReportOf({b}));
  TFakeTable other(ReportOf({b}));
  TFakeTable empty(ReportOf({}));
  of1.AlsoClose = &other;  // closing one table closes another while the list is walked
  CloseTablesOfStreet(s1);
  EXPECT_TRUE(of1.Closed);
  EXPECT_TRUE(other.Closed);
  EXPECT_FALSE(of2.Closed);
  EXPECT_FALSE(empty.Closed);
  EXPECT_EQ(OpenReportTables(), (std::vector<IReportTable*>{&of2, &empty}));
  CloseAllTables();
  EXPECT_TRUE(of2.Closed && empty.Closed);
  EXPECT_TRUE(OpenReportTables().empty());
}

TEST(ReportTables, PlanCommandsRunInTheirOrder) {
  struct TCase {
    void (*Command)(ITablePlan&, const std::vector<TAbstractItem*>&);
    std::vector<std::string> Calls;
  } cases[] = {
      {SelectRowItems, {"clear", "add 2"}},
      {AddRowItems, {"add 2", "centre"}},
      {SelectRowItemsAndShow, {"clear", "add 2", "centre", "raise"}},
  };
  TStreetStructure s;
  const std::vector<TAbstractItem*> items = {&MakeCurb(s, {{0, 0, 0}, {1, 0, 0}}),
                                             &MakeCurb(s, {{0, 1, 0}, {1, 1, 0}})};
  for (const TCase& c : cases) {
    TRecordingPlan plan;
    c.Command(plan, items);
    EXPECT_EQ(plan.Calls, c.Calls);
  }
}
