#pragma once
// The text form of every report table: line 0 the number of data rows, line 1 the column separator "#",
// line 2 the header, then one line per data row, each carrying the item it describes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;
class TReportItemWatch;

class TReportList {
 public:
  // Starts a report: "#" and the header (captions joined by "#").
  explicit TReportList(const std::string& header);
  // One data row; a "#" inside a cell becomes "№" so that the columns stay aligned.
  void AddRow(const std::vector<std::string>& cells, TAbstractItem* item);
  // Line 0 is the number of data rows, kept up to date by AddRow.
  int RowCount() const { return static_cast<int>(Lines.size()) - 3; }
  const std::vector<std::string>& Text() const { return Lines; }
  // The item of line i (nil for lines 0..2 and for rows without one). Once the items are watched, an item
  // deleted since gives nil.
  TAbstractItem* Item(size_t i) const;
  // Builds a report from lines in the list form (a saved or hand-made table); items are nil. Line 1 must
  // hold the separator.
  static TReportList FromLines(const std::vector<std::string>& lines);
  // Drops every row whose item is one of `items`; line 0 follows.
  void DropRowsOf(const std::vector<const TAbstractItem*>& items);
  // Replaces the data rows (lines 3...) in a new order given as indexes of the current rows.
  void ReorderRows(const std::vector<size_t>& order);

  // ---- reading the table ----
  // The column separator: the first character of line 1.
  const std::string& Separator() const { return Sep; }
  // The captions of the header (line 2) split at every separator.
  std::vector<std::string> Captions() const;
  // The cells of line i split at every separator.
  std::vector<std::string> Cells(size_t i) const;

  // ---- what the table window makes of it ----
  // Lines 2 ... end with every separator replaced by a TAB, joined with CR LF: the clipboard text.
  std::string CopyText() const;
  // Lines 2 ... end, each followed by CR LF, in Windows-1251: the bytes of the saved text file.
  std::vector<uint8_t> SavedBytes() const;
  // Writes SavedBytes to the file (atomically: a failure leaves the file that was there). Raises
  // EUlitsaError with the system's reason when the file cannot be written.
  void SaveToFile(const std::filesystem::path& path) const;
  // Sorts the data rows ascending by cell `column` (0-based); rows keep their items. Two cells that both
  // read as numbers compare as numbers, a number comes before a text, two texts compare by character
  // codes; equal rows keep their order. A row that lacks the cell counts as an empty text. A column out of
  // range changes nothing.
  void SortByColumn(int column);

  // From here on the rows refer to their items through handles that notice deletion: an item deleted
  // afterwards (in any street, by any command, undo included, or with its whole street) reads as nil.
  // Copies of the report share the handles.
  void WatchItems();
  // The distinct items that the rows still carry, in row order.
  std::vector<TAbstractItem*> LiveItems() const;
  // The distinct live items of data rows first ... last (row numbers counted from 0), in row order.
  std::vector<TAbstractItem*> ItemsOfRows(int first, int last) const;

 private:
  TReportList() = default;
  void Rewatch(size_t unwatchedFrom);
  std::vector<std::string> Lines;
  // One per line. Unwatched: the item itself; watched: only used as a key into the watch.
  std::vector<TAbstractItem*> Items;
  std::string Sep = "#";
  std::shared_ptr<TReportItemWatch> Watch;
};

// A kind report that the command line and the table windows can name.
struct TKindReportDef {
  std::string Title;  // window title, e.g. "Таблица борта"
  std::string Key;    // command-line name, e.g. "bort"
  int Tag = -1;       // the kind whose items it reports
  // Rows for `items` (the selection, or every item of the kind from the command line).
  std::function<TReportList(TStreetStructure&, const std::vector<TAbstractItem*>&)> Build;
};

void RegisterKindReport(TKindReportDef def);
const std::vector<TKindReportDef>& KindReports();
const TKindReportDef* FindKindReport(const std::string& key);

}  // namespace ulitsa
