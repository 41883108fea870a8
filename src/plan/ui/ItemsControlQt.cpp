#include "plan/ui/ItemsControlQt.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/MainForm.h"
#include "app/ui/InputForms.h"
#include "app/ui/QtInputDialogs.h"

namespace ulitsa {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::vector<TPlainTableWindow*>& OpenTables() {
  static std::vector<TPlainTableWindow*> list;
  return list;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = line.find('#', from);
    out.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

}  // namespace

TShowTableHook& ShowTableHook() {
  static TShowTableHook hook;
  return hook;
}

// ---- the plain table window ----

TPlainTableWindow::TPlainTableWindow(const std::string& title, const TReportList& report, QWidget* parent)
    : QWidget(parent, Qt::Window), Report_(report) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("PlainTableWindow");
  setWindowTitle(Q(title));
  Table = new QTableWidget(this);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Table);
  resize(720, 360);
  Fill();
  OpenTables().push_back(this);
}

TPlainTableWindow::~TPlainTableWindow() { std::erase(OpenTables(), this); }

std::vector<TPlainTableWindow*> TPlainTableWindow::OpenWindows() { return OpenTables(); }

void TPlainTableWindow::Fill() {
  const std::vector<std::string>& lines = Report_.Text();
  const std::vector<std::string> header = lines.size() > 2 ? Cells(lines[2]) : std::vector<std::string>{};
  QStringList titles;
  for (const std::string& h : header) titles << Q(h);
  Table->clear();
  Table->setColumnCount(static_cast<int>(header.size()));
  Table->setHorizontalHeaderLabels(titles);
  const int rows = std::max(Report_.RowCount(), 0);
  Table->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string> cells = Cells(lines[static_cast<size_t>(r) + 3]);
    for (size_t c = 0; c < cells.size() && c < header.size(); ++c)
      Table->setItem(r, static_cast<int>(c), new QTableWidgetItem(Q(cells[c])));
  }
  Table->resizeColumnsToContents();
}

void TPlainTableWindow::DropRows(const std::vector<const TAbstractItem*>& items) {
  const int before = Report_.RowCount();
  Report_.DropRowsOf(items);
  if (Report_.RowCount() != before) Fill();
}

void DropRowsOfItems(const std::vector<const TAbstractItem*>& items) {
  for (TPlainTableWindow* w : TPlainTableWindow::OpenWindows()) w->DropRows(items);
}

// ---- menus ----

void FillKindMenu(QMenu& menu, const std::vector<TKindMenuEntry>& entries) {
  for (const TKindMenuEntry& e : entries) {
    switch (e.Type) {
      case TKindMenuEntry::Separator: menu.addSeparator(); break;
      case TKindMenuEntry::Settings: menu.addAction(Q(e.Caption))->setData(kKindMenuSettings); break;
      case TKindMenuEntry::Kind: {
        QAction* a = menu.addAction(Q(e.Caption));
        a->setData(e.Tag);
        if (TTagSetEditorForm::KindIcon) a->setIcon(TTagSetEditorForm::KindIcon(e.Tag));
        break;
      }
    }
  }
}

// ---- the questions ----

bool TQtItemsControlUi::AskYesNo(const std::string& text) {
  return QMessageBox::question(Parent, QGuiApplication::applicationDisplayName(), Q(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<int> TQtItemsControlUi::ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) {
  QMenu menu(Parent);
  FillKindMenu(menu, entries);
  QAction* chosen = menu.exec(QCursor::pos());
  if (!chosen || !chosen->data().isValid()) return std::nullopt;
  return chosen->data().toInt();
}

bool TQtItemsControlUi::EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) {
  return TQtInputDialogs(Parent).EditTagSet(caption, offered, tags);
}

bool TQtItemsControlUi::PickTagSetPreset(TTagSet& tags) { return TQtInputDialogs(Parent).PickTagSetPreset(tags); }

// ---- the clipboard ----

void TQtItemsControlUi::SetClipboardItems(const std::vector<uint8_t>& block) {
  auto* data = new QMimeData;
  data->setData(kItemsMimeType, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::vector<uint8_t>> TQtItemsControlUi::ClipboardItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(kItemsMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kItemsMimeType);
  if (bytes.isEmpty()) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool TQtItemsControlUi::ClipboardHasItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(kItemsMimeType);
}

// ---- tables ----

void ShowReportTable(const std::string& title, const TReportList& report, QWidget* parent) {
  if (ShowTableHook()) {
    ShowTableHook()(title, report);
    return;
  }
  auto* w = new TPlainTableWindow(title, report, parent);
  w->show();
  w->raise();
}

void TQtItemsControlUi::ShowTable(const std::string& title, const TReportList& report) {
  ShowReportTable(title, report, Parent);
}

// ---- the main window's item control ----

namespace {

TItemsControlLinks FormLinks(TMainForm& form) {
  TItemsControlLinks l;
  l.VisibleTags = [&form] { return form.VisibleTags(); };
  l.SetVisibleTags = [&form](const TTagSet& tags) { form.SetVisibleTags(tags); };
  l.SetViewCenter = [&form](const TXYZ& p) { form.PlanDrawer().SetCenter(p); };
  l.ShowPlan = [&form] {
    if (form.ShowPlanAction) form.ShowPlanAction->trigger();
  };
  l.ItemsDeleting = [](const std::vector<const TAbstractItem*>& items) { DropRowsOfItems(items); };
  return l;
}

}  // namespace

TItemsControlQt::TItemsControlQt(TMainForm& form)
    : Ui_(&form), Module_(std::make_unique<TItemsControlModule>(form.Host(), Ui_, FormLinks(form))) {}

TItemsControlQt::~TItemsControlQt() = default;

}  // namespace ulitsa
