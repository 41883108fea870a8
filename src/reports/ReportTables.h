#pragma once
// The open table windows, as the model sees them: commands drop the rows of items they are about to
// delete, a street that closes closes the tables of its items, and code without a window shows a report
// through the viewer it was given.
#include <functional>
#include <string>
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;

// A table window; it joins the list of open tables while it is open.
class IReportTable {
 public:
  virtual ~IReportTable() = default;
  // Drops the rows that carry one of the items, and shows the table again.
  virtual void DropRowsOf(const std::vector<const TAbstractItem*>& items) = 0;
  // Some row carries an item of the street.
  virtual bool ShowsStreet(const TStreetStructure& street) const = 0;
  // Closes the window; it leaves the list before this returns.
  virtual void CloseTable() = 0;
};

void RegisterReportTable(IReportTable* table);
void UnregisterReportTable(IReportTable* table);
// In the order the windows opened.
const std::vector<IReportTable*>& OpenReportTables();

// Every open table drops its rows of these items: called before the items are deleted.
void DropRowsOfItems(const std::vector<const TAbstractItem*>& items);
void DropRowsOfItems(const std::vector<TAbstractItem*>& items);
// Closes every open table that shows an item of the street (a street-closing handler of the holder).
void CloseTablesOfStreet(const TStreetStructure& street);
// Closes every open table (before a check shows its findings, and before the streets are freed).
void CloseAllTables();

// Shows a report in a new table window titled `title` (the main window's is TableViewer, of the table
// windows). Whoever shows reports is given one; an unset viewer shows nothing.
using TReportViewer = std::function<void(const std::string& title, const TReportList& report)>;

// What a table window needs of the plan; the main window implements it and hands it to the windows it
// opens.
class ITablePlan {
 public:
  virtual ~ITablePlan() = default;
  // Empties the selection and redraws.
  virtual void ClearSelection() = 0;
  // Adds the items to the selection (each once, in order) and redraws.
  virtual void AddToSelection(const std::vector<TAbstractItem*>& items) = 0;
  // Centres the view on the selection ("Выбранное в центр").
  virtual void CenterOnSelection() = 0;
  // Brings the main window to the front.
  virtual void BringMainWindowUp() = 0;
};

// The table commands on a plan, in the order the window runs them.
// "Выбрать": clears the selection, then adds the items.
void SelectRowItems(ITablePlan& plan, const std::vector<TAbstractItem*>& items);
// "Добавить к выборке": adds the items, then centres the view on the selection.
void AddRowItems(ITablePlan& plan, const std::vector<TAbstractItem*>& items);
// Double click: as "Выбрать", then centres the view and brings the main window up.
void SelectRowItemsAndShow(ITablePlan& plan, const std::vector<TAbstractItem*>& items);

}  // namespace ulitsa
