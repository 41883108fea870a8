#include "items/ui/AreaEditorUi.h"

#include <memory>

#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ulitsa {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList SplitRow(const std::string& line, char separator) {
  return Q(line).split(QChar(separator));
}

}  // namespace

TQtAreaEditorUi::TQtAreaEditorUi(QWidget* parent, TShowTable showTable)
    : Parent(parent), Input(parent), Show(std::move(showTable)) {}

bool TQtAreaEditorUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, QString(), Q(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void TQtAreaEditorUi::ShowTable(const std::string& title, const TReportList& report) {
  if (Show)
    Show(title, report);
  else
    ShowPlainTable(Parent, title, report);
}

QWidget* ShowPlainTable(QWidget* parent, const std::string& title, const TReportList& report) {
  const auto& lines = report.Text();
  const char separator = lines.size() > 1 && !lines[1].empty() ? lines[1][0] : '#';
  auto* window = new QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(Q(title));
  auto* table = new QTableWidget(window);
  const QStringList header = lines.size() > 2 ? SplitRow(lines[2], separator) : QStringList();
  table->setColumnCount(static_cast<int>(header.size()));
  table->setHorizontalHeaderLabels(header);
  table->setRowCount(lines.size() > 3 ? static_cast<int>(lines.size() - 3) : 0);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setDefaultSectionSize(20);
  for (size_t i = 3; i < lines.size(); ++i) {
    const QStringList cells = SplitRow(lines[i], separator);
    for (int c = 0; c < cells.size() && c < header.size(); ++c)
      table->setItem(static_cast<int>(i - 3), c, new QTableWidgetItem(cells[c]));
  }
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  window->resize(800, 300);
  window->show();
  return window;
}

void InstallQtAreaEditorUi(QWidget* parent, TQtAreaEditorUi::TShowTable showTable) {
  static std::unique_ptr<TQtAreaEditorUi> ui;
  InstallAreaEditorUi(nullptr);
  ui = std::make_unique<TQtAreaEditorUi>(parent, std::move(showTable));
  InstallAreaEditorUi(ui.get());
}

}  // namespace ulitsa
