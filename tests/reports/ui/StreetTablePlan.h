#pragma once
// A table plan over one street for the table-window tests.
#include <string>
#include <vector>

#include "model/StreetStructure.h"
#include "reports/ReportTables.h"

namespace ulitsa::testing {

// The plan of one street: the selection set itself, and what was asked of the window.
class TStreetPlan : public ITablePlan {
 public:
  explicit TStreetPlan(TStreetStructure& s) : Street(s) {}
  void ClearSelection() override {
    Calls.push_back("clear");
    Street.Selection.Clear();
  }
  void AddToSelection(const std::vector<TAbstractItem*>& items) override {
    Calls.push_back("add");
    for (TAbstractItem* it : items) Street.Selection.AddItem(it);
  }
  void CenterOnSelection() override { Calls.push_back("centre"); }
  void BringMainWindowUp() override { Calls.push_back("raise"); }
  TStreetStructure& Street;
  std::vector<std::string> Calls;
};

}  // namespace ulitsa::testing
