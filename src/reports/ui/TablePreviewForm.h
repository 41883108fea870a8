#pragma once
// The table window of the reports: a grid showing a report list, sorting it by a column, copying it to the
// clipboard, saving it as a text file, and selecting the plan items of chosen rows. It stays on top of the
// other windows, frees itself when closed and keeps its place and column widths per report title.
#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "reports/ReportList.h"
#include "reports/ReportTables.h"
#include "reports/TableLayout.h"

class QAction;
class QMenu;
class QPushButton;
class QTableView;

namespace ulitsa {

// The rows of a report as a grid: the header's captions over the data lines, each cut at the separator.
class TReportTableModel : public QAbstractTableModel {
 public:
  explicit TReportTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  // nullptr: an empty grid. The report must stay alive while the model shows it.
  void SetReport(const TReportList* report);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TReportList* Report = nullptr;
  std::vector<std::string> Captions;
};

class TTablePreviewForm : public QWidget, public IReportTable {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 20;
  // Loads the report (a copy whose rows watch their items); placement and column widths are read when the
  // window is shown. The selection commands work on `plan` (nullptr: they do nothing), which must outlive
  // the window or close it first (CloseAllTables).
  TTablePreviewForm(const std::string& title, const TReportList& report, ITablePlan* plan = nullptr);
  ~TTablePreviewForm() override;

  const std::string& Title() const { return TitleText; }
  // What the selection commands work on; nullptr once the window is closed.
  ITablePlan* Plan() const { return PlanOf; }
  // The report as the window holds it (sorted, rows dropped); empty once the window is closed.
  const TReportList& Report() const { return *Rows; }

  QTableView* Grid = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QMenu* GridMenu = nullptr;
  QMenu* SortMenu = nullptr;  // "Отсортировать": one entry per column caption
  QAction* ClearSelectionAction = nullptr;
  QAction* SelectAction = nullptr;
  QAction* AddToSelectionAction = nullptr;

  // The save dialog: the folder it starts in -> the chosen file, empty when cancelled. Tests replace it.
  std::function<QString(const QString& folder)> AskSaveFile;
  // Shows an error of the window (a file that could not be written). Tests replace it.
  std::function<void(const QString& text)> ShowError;

  // ---- the commands ----
  void CopyTable();
  // Asks for the file; false when cancelled or when writing failed (the error is shown).
  bool SaveTable();
  // Writes the file; raises EUlitsaError when it cannot.
  void SaveTableTo(const std::string& path) const;
  void SortBy(int column);
  void ClearPlanSelection();
  void SelectRows();
  void AddRowsToSelection();
  // What a double click on a row does.
  void SelectRowsAndShow();
  // Data rows first ... last of the grid's selection (counted from 0); first > last when none is selected.
  std::pair<int, int> SelectedRows() const;

  // ---- IReportTable ----
  void DropRowsOf(const std::vector<const TAbstractItem*>& items) override;
  bool ShowsStreet(const TStreetStructure& street) const override;
  void CloseTable() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Reload();
  // The window's place and size and its column widths as they are now.
  TTableLayout CurrentLayout() const;
  void RestoreLayout();
  void StoreLayout();
  void Release();
  std::vector<TAbstractItem*> SelectedItems() const;
  std::string TitleText;
  ITablePlan* PlanOf;
  std::unique_ptr<TReportList> Rows;
  TReportTableModel* Model = nullptr;
  bool LayoutRestored = false;
  bool Released = false;
};

// A new table window titled `title` with the report, selecting on `plan`, shown without blocking; several
// may be open.
TTablePreviewForm* ShowTable(const std::string& title, const TReportList& report, ITablePlan* plan = nullptr);

// The viewer that shows each report in a new table window selecting on `plan` (ShowTable).
TReportViewer TableViewer(ITablePlan* plan);

}  // namespace ulitsa
