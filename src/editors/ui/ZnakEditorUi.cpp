/*
 * Lets the user pick a picture file from a grid of thumbnails, with one tab per remembered folder,
 * and offers the save dialog, question box and table viewer beside it. The folder list and the
 * tabs share their indexes, and the file list and the grid rows share theirs, so each pair has to
 * change together. Changes of folder end in a refill of the grid, and those made by the user are
 * first stored in the settings. Tab signals are blocked while code moves the tabs, so that the
 * steps run once and in a known order. A choice is recorded just before the dialog accepts;
 * leaving it otherwise yields no result.
 */
#include "editors/ui/ZnakEditorUi.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Text.h"
#include "render/Metafile.h"
#include "session/Settings.h"

namespace ulitsa {

namespace fs = std::filesystem;

std::string MissingDirectoryQuestion(const std::string& dir) {
  return "Каталог \"" + dir + "\" недоступен.\rУдалить из списка ?";
}

// The caption ends at the first dot, not the last: "stop.emf" gives " stop ", and "a.b.emf" gives
// " a ". For a name without a dot, find returns npos and the minimum takes the whole name.
std::string EmfGridCaption(const std::string& fileName) {
  std::string out(1, ' ');
  out.append(fileName, 0, std::min(fileName.find('.'), fileName.size()));
  out.push_back(' ');
  return out;
}

// All .emf names come first and then all .wmf names, each group sorted, so "b.emf" stands before
// "a.wmf". A folder that cannot be opened sets ec and gives an empty list instead of an exception.
std::vector<std::string> EmfGridFiles(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const char* ext : {".emf", ".wmf"}) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(dir), ec))
      if (e.is_regular_file(ec) && SameText(e.path().extension().string(), ext))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
  }
  return out;
}

namespace {

// Returns a white square of the cell's size even if the picture has no usable size or its SVG does
// not load, so the file still gets its place in the grid.
QPixmap PicturePixmap(const std::string& path, int cell) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QPixmap pix(cell, cell);
  pix.fill(Qt::white);
  const auto [w, h] = PictureSize(bytes);
  if (w <= 0 || h <= 0) return pix;
  // Fitted into the cell, keeping its proportions.
  const double k = std::min(static_cast<double>(cell) / w, static_cast<double>(cell) / h);
  // At least one pixel each way, as a very long and thin picture would otherwise truncate to zero.
  const int pw = std::max(1, static_cast<int>(w * k)), ph = std::max(1, static_cast<int>(h * k));
  const std::string svg = PictureToSvg(bytes, pw, ph);
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return pix;
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p, QRectF((cell - pw) / 2.0, (cell - ph) / 2.0, pw, ph));
  return pix;
}

}  // namespace

TEMFGridForm::TEMFGridForm(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setMinimumSize(388, 245);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  Tabs_ = new QTabBar(this);
  Tabs_->setElideMode(Qt::ElideLeft);  // a long folder shows its end
  Tabs_->setExpanding(false);
  Tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Tabs_);
  Grid_ = new QListWidget(this);
  Grid_->setViewMode(QListView::IconMode);
  Grid_->setResizeMode(QListView::Adjust);
  Grid_->setMovement(QListView::Static);
  Grid_->setStyleSheet("QListWidget { background: white; }");
  layout->addWidget(Grid_, 1);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("Добавить каталог", this);
  auto* small = new QPushButton("64", this);
  auto* large = new QPushButton("128", this);
  small->setToolTip("Мелкая сетка");
  large->setToolTip("Крупная сетка");
  buttons->addWidget(add);
  buttons->addStretch();
  buttons->addWidget(small);
  buttons->addWidget(large);
  layout->addLayout(buttons);
  Clock_.start();

  AskRemove = [this](const std::string& q) {
    return QMessageBox::warning(this, windowTitle(), QString::fromStdString(q), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  connect(add, &QPushButton::clicked, this, [this] {
    const QString dir =
        QFileDialog::getExistingDirectory(this, "Каталог с картинками", QString::fromStdString(CurrentDirectory()));
    if (!dir.isEmpty()) AddDirectory(dir.toStdString());
  });
  connect(small, &QPushButton::clicked, this, [this] { SetCellSize(kSmallCell); });
  connect(large, &QPushButton::clicked, this, [this] { SetCellSize(kLargeCell); });
  connect(Tabs_, &QTabBar::currentChanged, this, [this](int i) { SelectTab(i); });
  connect(Tabs_, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* close = menu.addAction("Закрыть страницу");
    if (menu.exec(Tabs_->mapToGlobal(at)) == close) CloseCurrentTab();
  });
  connect(Grid_, &QListWidget::itemPressed, this,
          [this](QListWidgetItem* item) { CellClicked(Grid_->row(item), QCursor::pos(), Clock_.elapsed()); });

  RegReadStrings(kSection, "DirList", Dirs_);
  const std::string last = RegReadString(kSection, "LastDir");
  {
    // The first tab added becomes current and would signal SelectTab, which could ask about a
    // missing folder and store a new "LastDir" while the tabs are still being built.
    const QSignalBlocker block(Tabs_);
    for (const std::string& d : Dirs_) Tabs_->addTab(QString::fromStdString(d));
  }
  const auto at = std::find(Dirs_.begin(), Dirs_.end(), last);
  if (!Dirs_.empty()) {
    // A last folder that is no longer in the list falls back to the first tab.
    const int index = at == Dirs_.end() ? 0 : static_cast<int>(at - Dirs_.begin());
    const QSignalBlocker block(Tabs_);
    Tabs_->setCurrentIndex(index);
  }
  resize(560, 420);
  Fill();
}

std::string TEMFGridForm::CurrentDirectory() const {
  const int i = Tabs_->currentIndex();
  return i >= 0 && i < static_cast<int>(Dirs_.size()) ? Dirs_[static_cast<size_t>(i)] : std::string();
}

// A folder already listed is not added twice; its tab is selected instead. SelectTab is called by
// hand because the tab bar sends no signal when that tab is already current.
void TEMFGridForm::AddDirectory(const std::string& dir) {
  auto at = std::find(Dirs_.begin(), Dirs_.end(), dir);
  if (at == Dirs_.end()) {
    Dirs_.push_back(dir);
    const QSignalBlocker block(Tabs_);
    Tabs_->addTab(QString::fromStdString(dir));
    // push_back may have moved the elements, so the iterator is taken anew.
    at = Dirs_.end() - 1;
  }
  {
    const QSignalBlocker block(Tabs_);
    Tabs_->setCurrentIndex(static_cast<int>(at - Dirs_.begin()));
  }
  SelectTab(Tabs_->currentIndex());
}

void TEMFGridForm::CloseCurrentTab() {
  const int i = Tabs_->currentIndex();
  if (i < 0) return;
  Dirs_.erase(Dirs_.begin() + i);
  {
    const QSignalBlocker block(Tabs_);
    Tabs_->removeTab(i);
    // Goes to the left neighbour: closing tab 2 selects tab 1, and closing tab 0 selects the new
    // tab 0.
    if (!Dirs_.empty()) Tabs_->setCurrentIndex(std::max(i - 1, 0));
  }
  Store();
  Fill();
}

void TEMFGridForm::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(Dirs_.size())) {
    Fill();
    return;
  }
  const std::string dir = Dirs_[static_cast<size_t>(index)];
  std::error_code ec;
  // A folder that cannot be reached counts as missing too. If the user keeps it, the tab stays and
  // its grid is simply empty.
  if (!fs::is_directory(fs::path(dir), ec) && AskRemove && AskRemove(MissingDirectoryQuestion(dir))) {
    const QSignalBlocker block(Tabs_);
    // CloseCurrentTab removes the current tab, so the missing folder's tab must be the current one
    // first.
    Tabs_->setCurrentIndex(index);
    CloseCurrentTab();
    return;
  }
  Store();
  Fill();
}

void TEMFGridForm::Store() const {
  RegWriteStrings(kSection, "DirList", Dirs_);
  RegWriteString(kSection, "LastDir", CurrentDirectory());
}

void TEMFGridForm::SetCellSize(int size) {
  Cell_ = size;
  Fill();
}

// A viewport 404 wide with 64 pixel cells gives 384 / 64 = 6; a very narrow one still counts as
// one column.
int TEMFGridForm::Columns() const { return std::max(1, (Grid_->viewport()->width() - 20) / Cell_); }

// Reads the folder and draws its pictures again at the present cell size, which is why a size
// change comes here too.
void TEMFGridForm::Fill() {
  Grid_->clear();
  // Forgets the last press, so that a press in the new grid cannot pair with one in the old.
  LastRow_ = -1;
  const std::string dir = CurrentDirectory();
  Files_ = dir.empty() ? std::vector<std::string>{} : EmfGridFiles(dir);
  Grid_->setIconSize(QSize(Cell_, Cell_));
  Grid_->setGridSize(QSize(Cell_ + 8, Cell_ + 24));
  for (const std::string& f : Files_) {
    auto* item = new QListWidgetItem(QIcon(PicturePixmap((fs::path(dir) / f).string(), Cell_)),
                                     QString::fromStdString(EmfGridCaption(f)));
    Grid_->addItem(item);
  }
  // With a row selected from the start, Enter has a file to choose.
  if (!Files_.empty()) Grid_->setCurrentRow(0);
}

// Files_ holds bare names, so the path is right only while the current tab is the one the grid was
// filled from.
std::string TEMFGridForm::FileOf(int row) const {
  if (row < 0 || row >= static_cast<int>(Files_.size())) return {};
  return (fs::path(CurrentDirectory()) / Files_[static_cast<size_t>(row)]).string();
}

void TEMFGridForm::ChooseCurrent() {
  const std::string f = FileOf(Grid_->currentRow());
  if (f.empty()) return;
  Result_ = f;
  accept();
}

// Pairs two presses into a choice: same row, at most 300 ms apart, and a horizontal plus vertical
// shift of at most 5 pixels. A shift of 3 and 2 passes, 3 and 3 does not.
void TEMFGridForm::CellClicked(int row, QPoint at, qint64 ms) {
  const bool second =
      row == LastRow_ && ms - LastMs_ <= 300 && std::abs(at.x() - LastAt_.x()) + std::abs(at.y() - LastAt_.y()) <= 5;
  LastRow_ = row;
  LastAt_ = at;
  LastMs_ = ms;
  Grid_->setCurrentRow(row);
  if (second) ChooseCurrent();
}

void TEMFGridForm::keyPressEvent(QKeyEvent* e) {
  // Taken before QDialog sees it, which would press the default button instead of choosing the
  // picture.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    ChooseCurrent();
    return;
  }
  QDialog::keyPressEvent(e);  // Esc rejects: no result
}

bool TQtZnakEditorUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> TQtZnakEditorUi::ChooseSignFile(const std::string& title) {
  TEMFGridForm form(QString::fromStdString(title), Parent);
  form.exec();
  return form.Result();
}

std::optional<std::string> TQtZnakEditorUi::ChooseSaveFile(const std::string& title, const std::string& filter,
                                                           const std::string& defaultExt, const std::string& start) {
  QFileDialog dialog(Parent, QString::fromStdString(title), QString::fromStdString(start));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Keeps what follows the first bar: "Pictures|*.emf" becomes "*.emf". Without a bar, npos + 1
  // wraps to 0 and the whole text is used.
  dialog.setNameFilter(QString::fromStdString(filter.substr(filter.find('|') + 1)));
  dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
  if (!start.empty()) dialog.selectFile(QString::fromStdString(start));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void TQtZnakEditorUi::ShowTable(const std::string& title, const TReportList& report) {
  if (Viewer) Viewer(title, report);
}

}  // namespace ulitsa
