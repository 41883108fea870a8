/*
 * Shows computed sums in modal dialogs. The area dialog calculates its results once, in the
 * constructor, and fills the memo, both grids and the material list from that one set; the save
 * commands read the same set, so a file agrees with the grids on screen even if the area changes
 * later. A save goes from a button or the grid's menu through SaveAsked, which asks for the file,
 * to a writer that can also be called directly with a path. The street dialog has only a text page
 * and keeps no results.
 */
#include "reports/ui/CalcAreaViewForm.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "gui/StoredFileDialogs.h"

namespace ulitsa {

namespace {

QPlainTextEdit* MemoOf(QWidget* parent, const std::vector<std::string>& lines) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  // The style hint asks Qt for another fixed-pitch font where Courier New is missing.
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  memo->setFont(font);
  QStringList text;
  for (const std::string& l : lines) text << QString::fromStdString(l);
  memo->setPlainText(text.join('\n'));
  return memo;
}

QTableWidget* GridOf(QWidget* parent, const std::vector<std::string>& header,
                     const std::vector<std::vector<std::string>>& rows) {
  auto* grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(header.size()), parent);
  QStringList captions;
  for (const std::string& h : header) captions << QString::fromStdString(h);
  grid->setHorizontalHeaderLabels(captions);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The header fixes the number of columns: with 4 captions a row of 6 cells loses its last 2, and
  // a row of 3 leaves its last column without an item, so item() returns null there.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < header.size(); ++c)
      grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(rows[r][c])));
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

}  // namespace

// The lambdas made here capture only the dialog, not the area reference, so saving later does not
// go back to the area.
TCalcAreaViewForm::TCalcAreaViewForm(TCalcAreaItem& area, QWidget* parent) : QDialog(parent), R(area.Calculate()) {
  setObjectName("CalcAreaViewForm");
  setWindowTitle(QString::fromUtf8(kCalcAreaViewTitle));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);

  Memo = MemoOf(Pages, CalcAreaMemoLines(R));
  Pages->addTab(Memo, "Общие");

  auto* marking = new QWidget(Pages);
  auto* ml = new QVBoxLayout(marking);
  MarkingGrid = GridOf(marking, MarkingGridHeader(), MarkingGridRows(R));
  ml->addWidget(MarkingGrid);
  QStringList box;
  for (const std::string& l : MaterialBoxLines(R)) box << QString::fromStdString(l);
  Materials = new QLabel("Материалы\n" + box.join('\n'), marking);
  ml->addWidget(Materials);
  AreaSize = new QLabel("Площадь области: " + QString::fromStdString(CalcAreaSizeText(area.PolygonArea())), marking);
  ml->addWidget(AreaSize);
  SaveMarking = new QPushButton("Записать текст", marking);
  ml->addWidget(SaveMarking);
  connect(SaveMarking, &QPushButton::clicked, this, [this] { SaveMarkingAsked(); });
  MarkingGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MarkingGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Записать текст", this, [this] { SaveMarkingAsked(); });
    // The grid reports the position in viewport coordinates, so the viewport maps it; mapped
    // through the grid itself, the menu would be off by the size of the headers.
    menu.exec(MarkingGrid->viewport()->mapToGlobal(at));
  });
  Pages->addTab(marking, "Разметка");

  auto* signs = new QWidget(Pages);
  auto* sl = new QVBoxLayout(signs);
  SignGrid = GridOf(signs, SignGridHeader(), SignGridRows(R));
  sl->addWidget(SignGrid);
  SaveSigns = new QPushButton("Записать текст", signs);
  sl->addWidget(SaveSigns);
  connect(SaveSigns, &QPushButton::clicked, this,
          [this] { SaveAsked([this](const std::string& path) { SaveSignsTo(path); }); });
  Pages->addTab(signs, "Знаки");

  AskSaveFile = [this] {
    TStoredSaveDialog d(this, "SaveTxt");
    d.RegKeyName = "CalcAreaViewForm\\LastTxtFile";
    d.Title = "Запись содержимиго таблицы";
    d.Filter = "*.txt (*.txt)";
    d.DefaultExt = "txt";
    return d.Execute() ? d.FileName : QString();
  };
  resize(720, 480);
}

void TCalcAreaViewForm::Execute(TCalcAreaItem& area, QWidget* parent) {
  // The dialog lives on the stack: exec() returns once it is closed, and its widgets go with it.
  TCalcAreaViewForm form(area, parent);
  form.exec();
}

void TCalcAreaViewForm::SaveMarkingTo(const std::string& path) const {
  WriteFileAtomic(path, SavedTextBytes(MarkingSaveLines(R)));
}

void TCalcAreaViewForm::SaveSignsTo(const std::string& path) const {
  WriteFileAtomic(path, SavedTextBytes(SignSaveLines(R)));
}

void TCalcAreaViewForm::SaveMarkingAsked() {
  SaveAsked([this](const std::string& path) { SaveMarkingTo(path); });
}

// An unset AskSaveFile counts as a cancelled dialog. Only EUlitsaError becomes a message box;
// another exception leaves this method.
void TCalcAreaViewForm::SaveAsked(const std::function<void(const std::string&)>& save) {
  const QString file = AskSaveFile ? AskSaveFile() : QString();
  if (file.isEmpty()) return;
  try {
    save(file.toStdString());
  } catch (const EUlitsaError& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
  }
}

TStreetInfoForm::TStreetInfoForm(TStreetStructure& street, QWidget* parent) : QDialog(parent) {
  setObjectName("StreetInfoForm");
  setWindowTitle(QString::fromUtf8(kStreetInfoTitle));
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  Memo = MemoOf(pages, StreetInfoLines(street));
  pages->addTab(Memo, "Общие");
  layout->addWidget(pages);
  resize(520, 400);
}

void TStreetInfoForm::Execute(TStreetStructure& street, QWidget* parent) {
  TStreetInfoForm form(street, parent);
  form.exec();
}

}  // namespace ulitsa
