#pragma once
// The text form of every report table: line 0 the number of data rows, line 1 the column separator "#",
// line 2 the header, then one line per data row, each carrying the item it describes.
#include <functional>
#include <string>
#include <vector>

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;

class TReportList {
 public:
  // Starts a report: "#" and the header (captions joined by "#").
  explicit TReportList(const std::string& header);
  // One data row; a "#" inside a cell becomes "№" so that the columns stay aligned.
  void AddRow(const std::vector<std::string>& cells, TAbstractItem* item);
  // Line 0 is the number of data rows, kept up to date by AddRow.
  int RowCount() const { return static_cast<int>(Lines.size()) - 3; }
  const std::vector<std::string>& Text() const { return Lines; }
  // The item of line i (nil for lines 0..2 and for rows without one).
  TAbstractItem* Item(size_t i) const { return i < Items.size() ? Items[i] : nullptr; }
  // Builds a report from lines in the list form (a saved or hand-made table); items are nil.
  static TReportList FromLines(const std::vector<std::string>& lines);
  // Drops every row whose item is one of `items`.
  void DropRowsOf(const std::vector<const TAbstractItem*>& items);
  // Replaces the data rows (lines 3...) in a new order given as indexes of the current rows.
  void ReorderRows(const std::vector<size_t>& order);

 private:
  TReportList() = default;
  std::vector<std::string> Lines;
  std::vector<TAbstractItem*> Items;
};

// A kind report that the command line and the table windows can name.
struct TKindReportDef {
  std::string Title;   // window title, e.g. "Таблица борта"
  std::string Key;     // command-line name, e.g. "bort"
  int Tag = -1;        // the kind whose items it reports
  // Rows for `items` (the selection, or every item of the kind from the command line).
  std::function<TReportList(TStreetStructure&, const std::vector<TAbstractItem*>&)> Build;
};

void RegisterKindReport(TKindReportDef def);
const std::vector<TKindReportDef>& KindReports();
const TKindReportDef* FindKindReport(const std::string& key);

}  // namespace ulitsa
