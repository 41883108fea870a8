/*
 * Shows a report in a window of its own and lets the user sort, copy, save and select from it. The
 * window owns a copy of the report, the model only points to it, and the grid draws through the
 * model; sorting and dropping rows therefore end in Reload, which resets the model. Construction
 * fills and registers the table, the first show restores its layout, and closing stores the layout
 * before Release empties everything. Commands called after Release find an empty report and no
 * plan.
 */
#include "reports/ui/TablePreviewForm.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Error.h"
#include "gui/ProjectIcons.h"
#include "gui/QtFormPos.h"
#include "gui/QtText.h"
#include "model/AbstractItem.h"
#include "reports/TableLayout.h"

namespace ulitsa {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 400;
// Rows measured for the default column widths.
constexpr int kMeasuredRows = 200;
}  // namespace

// ---- the grid model ----

void TReportTableModel::SetReport(const TReportList* report) {
  // The captions are cut once here and kept, since the view asks for them often; changing them
  // between the begin and end of the reset makes the view drop its old indexes.
  beginResetModel();
  Report = report;
  Captions = report ? report->Captions() : std::vector<std::string>();
  endResetModel();
}

int TReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !Report ? 0 : std::max(Report->RowCount(), 0);
}

int TReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Captions.size());
}

QVariant TReportTableModel::data(const QModelIndex& index, int role) const {
  if (!Report || !index.isValid()) return {};
  // A row of an item shows its kind's icon in front.
  if (role == Qt::DecorationRole && index.column() == 0) {
    // Grid rows count from 0 but the report's entries are read from index 3, so grid row 5 asks
    // for entry 8; Cells below uses the same shift.
    const TAbstractItem* item = Report->Item(static_cast<size_t>(index.row()) + 3);
    return item ? QVariant(KindIcon(item->Kind().Tag)) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  // A row with fewer cells leaves the last ones empty; cells beyond the captions are not shown.
  const std::vector<std::string> cells = Report->Cells(static_cast<size_t>(index.row()) + 3);
  const auto c = static_cast<size_t>(index.column());
  return c < cells.size() ? Q(cells[c]) : QString();
}

QVariant TReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal)
    return section >= 0 && static_cast<size_t>(section) < Captions.size() ? Q(Captions[static_cast<size_t>(section)])
                                                                          : QVariant();
  return section + 1;
}

// ---- the window ----

TTablePreviewForm::TTablePreviewForm(const std::string& title, const TReportList& report, ITablePlan* plan)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), TitleText(title), PlanOf(plan),
      Rows(std::make_unique<TReportList>(report)) {
  Rows->WatchItems();
  setObjectName(kTablePreviewFormName);
  setAttribute(Qt::WA_DeleteOnClose);
  // A table left open does not keep the program running once the main window is gone.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(Q(title));

  auto* layout = new QVBoxLayout(this);
  Grid = new QTableView(this);
  Grid->setObjectName("Grid");
  Model = new TReportTableModel(this);
  Grid->setModel(Model);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One unbroken block of rows, which is why SelectedRows can describe the selection by its first
  // and last row.
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setWordWrap(false);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Must precede resizeColumnsToContents below: it bounds how many rows are measured, so a long
  // report opens without measuring every row.
  Grid->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
  Grid->horizontalHeader()->setStretchLastSection(false);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Grid, 1);

  auto* buttons = new QHBoxLayout;
  CopyButton = new QPushButton("Копировать", this);
  SaveButton = new QPushButton("Сохранить", this);
  CloseButton = new QPushButton("Закрыть", this);
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyTable(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveTable(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });

  GridMenu = new QMenu(this);
  GridMenu->setObjectName("GridMenu");
  SortMenu = GridMenu->addMenu("Отсортировать");
  ClearSelectionAction = GridMenu->addAction("Очистить выборку");
  SelectAction = GridMenu->addAction("Выбрать");
  AddToSelectionAction = GridMenu->addAction("Добавить к выборке");
  connect(ClearSelectionAction, &QAction::triggered, this, [this] { ClearPlanSelection(); });
  connect(SelectAction, &QAction::triggered, this, [this] { SelectRows(); });
  connect(AddToSelectionAction, &QAction::triggered, this, [this] { AddRowsToSelection(); });
  connect(Grid, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& at) { GridMenu->popup(Grid->viewport()->mapToGlobal(at)); });
  connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex&) { SelectRowsAndShow(); });

  AskSaveFile = [this](const QString& folder) {
    QString file = QFileDialog::getSaveFileName(this, "Сохранить", folder, "*.txt (*.txt)");
    // The default extension: a name without one gets ".txt".
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += ".txt";
    return file;
  };
  ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

  Model->SetReport(Rows.get());
  const std::vector<std::string> captions = Rows->Captions();
  for (size_t c = 0; c < captions.size(); ++c)
    connect(SortMenu->addAction(Q(captions[c])), &QAction::triggered, this, [this, c] { SortBy(static_cast<int>(c)); });
  Grid->resizeColumnsToContents();
  resize(kDefaultWidth, kDefaultHeight);
  // Last, so that a table reached through the list is complete: DropRowsOf and CloseTable use the
  // grid, the model and the rows.
  RegisterReportTable(this);
}

// Covers a window destroyed without being closed; after a close it does nothing. The model is
// still alive here, as child objects are deleted later by the QWidget destructor.
TTablePreviewForm::~TTablePreviewForm() { Release(); }

void TTablePreviewForm::Release() {
  if (Released) return;
  // Set before the rest, so that a further call from closeEvent, CloseTable or the destructor
  // returns at once.
  Released = true;
  UnregisterReportTable(this);
  // A closed window selects nothing, whether or not its plan is still there.
  PlanOf = nullptr;
  // The handles go at once, even though the window itself is freed later.
  Model->SetReport(nullptr);
  // An empty list takes the place of the old one, so Report() and the commands do not meet a null
  // pointer. The model was detached first because it holds a plain pointer to the old list.
  Rows = std::make_unique<TReportList>(std::string());
}

void TTablePreviewForm::Reload() {
  std::vector<int> widths;
  // Widths are read before the reset and put back after it, so the user's columns keep their size.
  for (int c = 0; c < Model->columnCount(); ++c) widths.push_back(Grid->columnWidth(c));
  Model->SetReport(Rows.get());
  for (int c = 0; c < static_cast<int>(widths.size()) && c < Model->columnCount(); ++c)
    Grid->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

void TTablePreviewForm::CopyTable() { QGuiApplication::clipboard()->setText(Q(Rows->CopyText())); }

bool TTablePreviewForm::SaveTable() {
  const QString file = AskSaveFile(Q(SaveTableFolder()));
  if (file.isEmpty()) return false;
  const std::string path = file.toStdString();
  // The folder is remembered before writing, so it stays chosen even if the write fails.
  RememberSaveTableFolder(path);
  try {
    SaveTableTo(path);
  } catch (const EUlitsaError& e) {
    ShowError(Q(e.what()));
    return false;
  }
  return true;
}

void TTablePreviewForm::SaveTableTo(const std::string& path) const { Rows->SaveToFile(path); }

void TTablePreviewForm::SortBy(int column) {
  Rows->SortByColumn(column);
  // The selection is by position, and after sorting those positions may hold other rows.
  Grid->clearSelection();
  Reload();
}

std::pair<int, int> TTablePreviewForm::SelectedRows() const {
  // The start values give first > last when nothing is selected. For rows 4, 2, 3 first goes 4, 2,
  // 2 and last stays 4, which yields {2, 4}.
  int first = -1, last = -2;
  for (const QModelIndex& i : Grid->selectionModel()->selectedRows()) {
    first = first < 0 ? i.row() : std::min(first, i.row());
    last = std::max(last, i.row());
  }
  return {first, last};
}

std::vector<TAbstractItem*> TTablePreviewForm::SelectedItems() const {
  const auto [first, last] = SelectedRows();
  // Rows are passed in grid numbering, without the shift by 3 used for Item and Cells.
  return Rows->ItemsOfRows(first, last);
}

void TTablePreviewForm::ClearPlanSelection() {
  if (PlanOf) PlanOf->ClearSelection();
}

void TTablePreviewForm::SelectRows() {
  if (PlanOf) SelectRowItems(*PlanOf, SelectedItems());
}

void TTablePreviewForm::AddRowsToSelection() {
  if (PlanOf) AddRowItems(*PlanOf, SelectedItems());
}

void TTablePreviewForm::SelectRowsAndShow() {
  if (PlanOf) SelectRowItemsAndShow(*PlanOf, SelectedItems());
}

void TTablePreviewForm::DropRowsOf(const std::vector<const TAbstractItem*>& items) {
  const int before = Rows->RowCount();
  Rows->DropRowsOf(items);
  if (Rows->RowCount() == before) return;
  Grid->clearSelection();
  Reload();
}

bool TTablePreviewForm::ShowsStreet(const TStreetStructure& street) const {
  for (const TAbstractItem* it : Rows->LiveItems())
    if (&it->Street() == &street) return true;
  return false;
}

void TTablePreviewForm::CloseTable() {
  close();
  Release();  // closed or not (a close refused by the platform), the table leaves the list now
}

void TTablePreviewForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show restores the layout; a later one would undo what the user has since moved
  // or resized.
  if (!LayoutRestored) {
    LayoutRestored = true;
    RestoreLayout();
  }
}

void TTablePreviewForm::closeEvent(QCloseEvent* e) {
  // Release empties the model, after which CurrentLayout would find no columns, so the layout is
  // stored first. A second close event finds Released set and cannot overwrite it with an empty
  // list of widths.
  if (!Released) StoreLayout();
  Release();
  QWidget::closeEvent(e);
}

TTableLayout TTablePreviewForm::CurrentLayout() const {
  TTableLayout layout;
  layout.Rect = FormRectOf(this);
  for (int c = 0; c < Model->columnCount(); ++c) layout.ColumnWidths.push_back(Grid->columnWidth(c));
  return layout;
}

void TTablePreviewForm::RestoreLayout() {
  // Starting from the present layout lets whatever LoadTableLayout leaves untouched keep its
  // current value, and shows below whether the place changed.
  TTableLayout layout = CurrentLayout();
  const TTableLayout before = layout;
  LoadTableLayout(TitleText, layout);
  for (size_t c = 0; c < layout.ColumnWidths.size(); ++c)
    Grid->setColumnWidth(static_cast<int>(c), layout.ColumnWidths[c]);
  if (layout.Rect == before.Rect) return;
  // Inside the screen that holds the stored place.
  layout.Rect = FitToScreenAt(ToQRect(layout.Rect).center(), this, layout.Rect);
  move(layout.Rect.Left, layout.Rect.Top);
  resize(layout.Rect.Width, layout.Rect.Height);
}

// The title is the key, so of two open windows with the same title the one closed last sets the
// stored layout.
void TTablePreviewForm::StoreLayout() { SaveTableLayout(TitleText, CurrentLayout()); }

TTablePreviewForm* ShowTable(const std::string& title, const TReportList& report, ITablePlan* plan) {
  // The window has no parent to free it: WA_DeleteOnClose does, so the returned pointer is good
  // only until the window is closed.
  auto* form = new TTablePreviewForm(title, report, plan);
  form->show();
  return form;
}

TReportViewer TableViewer(ITablePlan* plan) {
  return [plan](const std::string& title, const TReportList& report) { ShowTable(title, report, plan); };
}

}  // namespace ulitsa
