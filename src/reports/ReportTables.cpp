#include "reports/ReportTables.h"

#include <algorithm>

namespace ulitsa {

namespace {
std::vector<IReportTable*>& Tables() {
  static std::vector<IReportTable*> tables;
  return tables;
}
}  // namespace

void RegisterReportTable(IReportTable* table) {
  if (table && std::find(Tables().begin(), Tables().end(), table) == Tables().end()) Tables().push_back(table);
}

void UnregisterReportTable(IReportTable* table) { std::erase(Tables(), table); }

const std::vector<IReportTable*>& OpenReportTables() { return Tables(); }

void DropRowsOfItems(const std::vector<const TAbstractItem*>& items) {
  if (items.empty()) return;
  for (IReportTable* t : std::vector<IReportTable*>(Tables())) t->DropRowsOf(items);
}

void DropRowsOfItems(const std::vector<TAbstractItem*>& items) {
  DropRowsOfItems(std::vector<const TAbstractItem*>(items.begin(), items.end()));
}

void CloseTablesOfStreet(const TStreetStructure& street) {
  // A copy: closing a table takes it out of the list.
  for (IReportTable* t : std::vector<IReportTable*>(Tables()))
    if (std::find(Tables().begin(), Tables().end(), t) != Tables().end() && t->ShowsStreet(street)) t->CloseTable();
}

void CloseAllTables() {
  for (IReportTable* t : std::vector<IReportTable*>(Tables()))
    if (std::find(Tables().begin(), Tables().end(), t) != Tables().end()) t->CloseTable();
}

void SelectRowItems(ITablePlan& plan, const std::vector<TAbstractItem*>& items) {
  plan.ClearSelection();
  plan.AddToSelection(items);
}

void AddRowItems(ITablePlan& plan, const std::vector<TAbstractItem*>& items) {
  plan.AddToSelection(items);
  plan.CenterOnSelection();
}

void SelectRowItemsAndShow(ITablePlan& plan, const std::vector<TAbstractItem*>& items) {
  SelectRowItems(plan, items);
  plan.CenterOnSelection();
  plan.BringMainWindowUp();
}

}  // namespace ulitsa
