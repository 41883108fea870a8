/*
 * Turns files of CAD text into street items, transforms the street's coordinates and exports it,
 * each from a menu command or a window. The import and export handlers ask Links_ for the current
 * street on every call and do nothing when there is none. Their work runs inside Links_.Command,
 * which shows the message of an error, and the windows call Links_.Refresh afterwards whether or
 * not it succeeded. A manual import parses what the editor holds, while the automatic import reads
 * the folder itself. In the transform window the tool owns the transform, and the fields and the
 * plan are two ways to edit it.
 */
#include "exchange/ui/ExchangeWindows.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "base/Cp1251.h"
#include "exchange/GisExport.h"
#include "exchange/TextImport.h"
#include "gui/ProjectIcons.h"
#include "gui/QtFormPos.h"
#include "gui/QtText.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "session/Settings.h"

namespace ulitsa {

// ---- the text import window ----

TTextImportForm::TTextImportForm(const TExchangeLinks& links, QWidget* parent) : QDialog(parent), Links_(links) {
  setObjectName(kSection);
  setWindowTitle("Импорт из текстовых файлов");
  FolderSB = new QToolButton(this);
  FolderSB->setText("Каталог...");
  AutoImportSB = new QToolButton(this);
  AutoImportSB->setText("Автоимпорт");
  DirLabel = new QLabel(this);
  FileListBox = new QListWidget(this);
  FileListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  TextMemo = new QPlainTextEdit(this);
  TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  TextMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  TxtImportMI = new QAction("Имп. текст", this);

  auto* top = new QHBoxLayout;
  top->addWidget(FolderSB);
  top->addWidget(AutoImportSB);
  top->addWidget(DirLabel, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(FileListBox, 1);
  body->addWidget(TextMemo, 2);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(body);
  resize(800, 500);

  // A cancelled folder dialog answers an empty string, so the present folder and its list stay.
  connect(FolderSB, &QToolButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(this, "Каталог для экспорта", Folder_);
    if (!dir.isEmpty()) SetFolder(dir);
  });
  connect(AutoImportSB, &QToolButton::clicked, this, [this] { AutoImport(); });
  connect(FileListBox, &QListWidget::currentTextChanged, this, [this](const QString& name) { ChooseFile(name); });
  connect(FileListBox, &QListWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowFileMenu(p); });
  connect(TextMemo, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& p) { ShowTextMenu(p); });
  connect(TxtImportMI, &QAction::triggered, this, [this] { ImportSelectedText(); });
  SetFolder(Q(RegReadString(kSection, "ImportDir", QDir::currentPath().toStdString())));
  LoadFormPos(this);
}

TTextImportForm::~TTextImportForm() { SaveFormPos(this); }

// The constructor also comes through here with the stored folder, so the setting is written back
// on opening too. The extension filters decide what can be chosen by hand; the automatic import
// does not use this list.
void TTextImportForm::SetFolder(const QString& folder) {
  Folder_ = folder;
  RegWriteString(kSection, "ImportDir", folder.toStdString());
  FileListBox->clear();
  FileListBox->addItems(QDir(folder).entryList({"*.pll", "*.pnt", "*.txt"}, QDir::Files, QDir::Name));
  DirLabel->setText(folder);
}

// Called by the list whenever its current row changes, and by AutoImport. The name is empty when
// the list has no current row, for example after SetFolder clears it, and then the editor keeps
// its text. A file that cannot be opened shows as empty text. Nothing is parsed here, so a
// malformed file can still be viewed and edited before an import.
void TTextImportForm::ChooseFile(const QString& name) {
  if (name.isEmpty()) return;
  FileName_ = name;
  QFile f(QDir(Folder_).filePath(name));
  const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  TextMemo->setPlainText(Q(TextFileToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))));
  DirLabel->setText(Folder_);
}

// Uppercasing the suffix makes "a.pnt" and "A.PNT" equal. Any other extension, ".txt" included,
// gives an empty list.
std::vector<int> TTextImportForm::KindsForFile(const QString& name) {
  const QString ext = QFileInfo(name).suffix().toUpper();
  std::vector<int> kinds;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TKindInfo& k = KindByTag(tag);
    if (ext == "PLL" && !k.PointLike && k.Creatable) kinds.push_back(tag);
    // ImportBlocks sets at most points 0 and 1, so a kind that needs three or more points is not
    // offered.
    if (ext == "PNT" && k.PointLike && k.Creatable && k.MinPointCount <= 2) kinds.push_back(tag);
  }
  return kinds;
}

void TTextImportForm::ShowFileMenu(const QPoint& at) {
  QListWidgetItem* item = FileListBox->itemAt(at);
  if (!item) return;
  // Must come before the menu: making the row current loads its file through ChooseFile, and
  // ImportIntoKind reads the editor, not the file. If the row was current already, no signal comes
  // and edits made in the editor are kept.
  FileListBox->setCurrentItem(item);
  QMenu menu(this);
  for (int tag : KindsForFile(item->text())) menu.addAction(KindIcon(tag), Q(KindByTag(tag).Name))->setData(tag);
  if (const QAction* chosen = menu.exec(FileListBox->mapToGlobal(at))) ImportIntoKind(chosen->data().toInt());
}

// The kind alone selects the parser; the extension mattered only when the menu was filled. Parsing
// happens inside the command, so a record that cannot be read raises its error there, before
// anything is created.
void TTextImportForm::ImportIntoKind(int tag) {
  TStreetStructure* street = Links_.Street();
  if (!street) return;
  const std::string text = TextMemo->toPlainText().toStdString();
  Links_.Command([&] {
    if (KindByTag(tag).PointLike)
      ImportBlocks(*street, ParsePntText(text), tag);
    else
      ImportPolylines(*street, ParsePllText(text), tag);
  });
  Links_.Refresh();
}

// Without the replacement a selection over several lines would reach ParseTextRecords as one line,
// since Qt does not use "\n" there.
std::string TTextImportForm::SelectedText() const {
  // The editor separates the selected lines by paragraph separators.
  return TextMemo->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString();
}

// The test is case-sensitive and looks at the very first characters, so a selection that starts
// with a space or in the middle of a record is refused.
bool TTextImportForm::CanImportSelectedText() const { return SelectedText().starts_with("Text"); }

void TTextImportForm::ShowTextMenu(const QPoint& at) {
  // Qt hands ownership of this menu to the caller, and a new one is built for each opening.
  // TxtImportMI belongs to the window, so it survives the menu and can be added to the next one.
  std::unique_ptr<QMenu> menu(TextMemo->createStandardContextMenu());
  menu->addSeparator();
  TxtImportMI->setEnabled(CanImportSelectedText());
  menu->addAction(TxtImportMI);
  menu->exec(TextMemo->mapToGlobal(at));
}

void TTextImportForm::ImportSelectedText() {
  TStreetStructure* street = Links_.Street();
  // The selection is tested again because this method is public and can be called without the menu
  // that disables the action.
  if (!street || !CanImportSelectedText()) return;
  const std::string text = SelectedText();
  Links_.Command([&] {
    ImportTextLabels(*street, ParseTextRecords(text));
    // Works because ImportTextLabels leaves the new labels selected. An error in the import skips
    // this step.
    if (Links_.ShowSelection) Links_.ShowSelection();
  });
  Links_.Refresh();
}

void TTextImportForm::AutoImport() {
  TStreetStructure* street = Links_.Street();
  if (!street) return;
  Links_.Command([&] {
    const std::vector<std::string> read = AutoImportFolder(*street, Folder_.toStdString());
    // Shows the last file read in the editor; the list's current row does not move.
    if (!read.empty()) ChooseFile(Q(read.back()));
  });
  Links_.Refresh();
}

// ---- the coordinate transform window ----

TStreetTransformForm::TStreetTransformForm(TPlanHost& host, const TExchangeLinks& links, QWidget* parent)
    : QDialog(parent), Host_(host), Links_(links), Tool_(std::make_unique<TStreetTransformTool>(host)) {
  setObjectName("TStreetTransformForm");
  setWindowTitle("Преобразование координат");
  auto tool = [this](const char* text, const char* tip) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(tip);
    return b;
  };
  DefPointsSB = tool("Точки", "Установка точек привязки");
  MovPointsSB = tool("Перенос", "Перемещение точек привязки");
  ShowParamsSB = tool("Параметры", "Параметры преобразования");
  DefPointsSB->setCheckable(true);
  MovPointsSB->setCheckable(true);
  auto* grid = new QGridLayout;
  // The column order From X, From Y, To X, To Y is shared with ShowPoints and TakeFields, so all
  // three must change together. Row 0 and column 0 of the grid hold the labels, hence the + 1 on
  // both indices.
  const char* heads[4] = {"Откуда X", "Откуда Y", "Куда X", "Куда Y"};
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(heads[c], this), 0, c + 1);
  for (int p = 0; p < 2; ++p) {
    grid->addWidget(new QLabel(QString("Точка %1").arg(p + 1), this), p + 1, 0);
    for (int c = 0; c < 4; ++c) {
      auto* f = new QDoubleSpinBox(this);
      // The box rounds what it is given: 12.34567 becomes 12.3457, and that is the value
      // TakeFields reads back.
      f->setDecimals(4);
      f->setRange(-1e9, 1e9);
      Fields[p][c] = f;
      grid->addWidget(f, p + 1, c + 1);
      connect(f, &QDoubleSpinBox::valueChanged, this, [this] { TakeFields(); });
    }
  }
  OkSB = new QPushButton("Ok", this);
  CancelSB = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  for (QToolButton* b : {DefPointsSB, MovPointsSB, ShowParamsSB}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(OkSB);
  buttons->addWidget(CancelSB);
  auto* all = new QVBoxLayout(this);
  all->addLayout(buttons);
  all->addLayout(grid);
  // setChecked emits toggled but not clicked, so releasing the other button does not run its
  // handler and the mouse mode just set stays.
  connect(DefPointsSB, &QToolButton::clicked, this, [this] {
    Host_.SetMouseMode(&Tool_->DefineRefPointsMode);
    MovPointsSB->setChecked(false);
  });
  connect(MovPointsSB, &QToolButton::clicked, this, [this] {
    Host_.SetMouseMode(&Tool_->MovRefPointsMode);
    DefPointsSB->setChecked(false);
  });
  connect(ShowParamsSB, &QToolButton::clicked, this,
          [this] { QMessageBox::information(this, windowTitle(), ParamsText()); });
  connect(OkSB, &QPushButton::clicked, this, [this] { Apply(); });
  connect(CancelSB, &QPushButton::clicked, this, &QDialog::reject);
  // Brings points moved on the plan into the fields. It is registered after the fields exist,
  // because ShowPoints writes to all eight.
  Host_.AddUpdateHandler(this, [this] { ShowPoints(); });
  if (Links_.SetItemsEnabled) Links_.SetItemsEnabled(false);
  LoadFormPos(this);
}

// The handler goes before the tool, since ShowPoints reads Tool_. The tool is destroyed explicitly
// so that it is gone before the item control is switched on again.
TStreetTransformForm::~TStreetTransformForm() {
  SaveFormPos(this);
  Host_.RemoveHandlers(this);
  Tool_.reset();
  if (Links_.SetItemsEnabled) Links_.SetItemsEnabled(true);
}

void TStreetTransformForm::ShowPoints() {
  // setValue emits valueChanged, which calls TakeFields. Without the flag, the first changed field
  // would send the tool a transform mixing one new number with seven old ones.
  Showing_ = true;
  for (int p = 0; p < 2; ++p) {
    const TRefPoint& r = Tool_->Transform.Points[p];
    const double v[4] = {r.From.X, r.From.Y, r.To.X, r.To.Y};
    for (int c = 0; c < 4; ++c) Fields[p][c]->setValue(v[c]);
  }
  Showing_ = false;
}

// Rebuilds the whole transform from all eight fields on any single edit, and marks both points as
// set even if only one was typed.
void TStreetTransformForm::TakeFields() {
  if (Showing_) return;
  TStreetTransform t;
  for (int p = 0; p < 2; ++p)
    t.Points[p] = {
        true, {Fields[p][0]->value(), Fields[p][1]->value(), 0}, {Fields[p][2]->value(), Fields[p][3]->value(), 0}};
  Tool_->SetTransform(t);
}

void TStreetTransformForm::SetTransform(const TStreetTransform& t) {
  Tool_->SetTransform(t);
  ShowPoints();
}

QString TStreetTransformForm::ParamsText() const { return Q(Tool_->Transform.ParamsText()).replace('\r', '\n'); }

void TStreetTransformForm::Apply() {
  // Stays false when Tool_->Apply raises an error, so the window remains open with its points for
  // another try.
  bool done = false;
  Links_.Command([&] {
    Tool_->Apply();
    done = true;
  });
  Links_.Refresh();
  if (done) accept();
}

// ---- the main window's commands ----

TExchangeUi::TExchangeUi(TPlanHost& host, TExchangeLinks links, QWidget* parent)
    : QObject(parent), Links_(std::move(links)), Parent_(parent), Host_(host) {
  // Set before the module is registered, because the module class is made from it. A cancelled
  // dialog answers nullopt rather than an empty name.
  AskFile_ = [this](const std::string& current) -> std::optional<std::string> {
    const QString name = QFileDialog::getOpenFileName(Parent_, "Подложка", Q(current), "*.PdrSub (*.PdrSub)");
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  };
  SubLayerModule_ = std::make_unique<TContextModuleRegistration>(host, SubLayerEditorModuleClass(AskFile_));
}

// Defined here because the header only forward-declares TContextModuleRegistration, and unique_ptr
// needs the complete type to delete it.
TExchangeUi::~TExchangeUi() = default;

void TExchangeUi::AddMenuEntries(QMenu* menu) {
  menu->addAction("ESRI экспорт", this, [this] { ExportShapes(); });
  menu->addAction("Экспорт GeoPackage", this, [this] { ExportLayers(false); });
  menu->addAction("Экспорт DXF", this, [this] { ExportLayers(true); });
  menu->addSeparator();
  menu->addAction("ACAD(текст) импорт", this, [this] { ShowTextImport(); });
  menu->addAction("Преобразование координат", this, [this] { ShowTransform(); });
}

TTextImportForm* TExchangeUi::ShowTextImport() {
  // The QPointer turns null by itself once a closed window is deleted, so the next call makes a
  // fresh one; until then the open window is raised.
  if (!TextImport_) {
    TextImport_ = new TTextImportForm(Links_, Parent_);
    TextImport_->setAttribute(Qt::WA_DeleteOnClose);
  }
  TextImport_->show();
  TextImport_->raise();
  return TextImport_;
}

TStreetTransformForm* TExchangeUi::ShowTransform() {
  // Keeping to one window also keeps its switching of the item control in pairs: off when made, on
  // when destroyed.
  if (!Transform_) {
    Transform_ = new TStreetTransformForm(Host_, Links_, Parent_);
    Transform_->setAttribute(Qt::WA_DeleteOnClose);
  }
  Transform_->show();
  Transform_->raise();
  return Transform_;
}

void TExchangeUi::ExportShapes() {
  TStreetStructure* street = Links_.Street();
  if (!street) return;
  std::string file = Links_.StreetFile();
  if (file.empty()) {
    const QString dir = QFileDialog::getExistingDirectory(Parent_, "ESRI экспорт");
    if (dir.isEmpty()) return;
    // Joining an empty name adds a trailing separator: "/data/maps" becomes "/data/maps/", a
    // folder with no file name.
    file = (std::filesystem::path(dir.toStdString()) / "").string();
  }
  // The expected count is the sum of three kinds, say 40 + 12 + 8 = 60, whereas ExportLayers
  // passes the street's whole item count.
  const size_t expected =
      static_cast<size_t>(street->ItemList(TKind::RoadWay).Count() + street->ItemList(TKind::Bort).Count() +
                          street->ItemList(TKind::Kolod).Count());
  Links_.Command([&] {
    ExportAsJob(Links_.Jobs, "ESRI экспорт", *street, TGisFormat::Shapefile, ShapefileBase(file), expected,
                [&](IGisExporter& out) { ExportShapefiles(*street, out); });
  });
}

void TExchangeUi::ExportLayers(bool dxf) {
  TStreetStructure* street = Links_.Street();
  if (!street) return;
  const char* ext = dxf ? ".dxf" : ".gpkg";
  std::filesystem::path proposed(Links_.StreetFile());
  // Proposes the street's own folder and name with the new extension, so "town.abc" gives
  // "town.dxf" for DXF; the user may choose another.
  proposed.replace_extension(ext);
  const QString name = QFileDialog::getSaveFileName(Parent_, dxf ? "Экспорт DXF" : "Экспорт GeoPackage",
                                                    Q(proposed.string()), dxf ? "DXF (*.dxf)" : "GeoPackage (*.gpkg)");
  if (name.isEmpty()) return;
  const TGisFormat f = dxf ? TGisFormat::Dxf : TGisFormat::GeoPackage;
  Links_.Command([&] {
    ExportAsJob(Links_.Jobs, dxf ? "Экспорт DXF" : "Экспорт GeoPackage", *street, f, name.toStdString(),
                static_cast<size_t>(street->ItemCount()), [&](IGisExporter& out) { ExportAllKinds(*street, out, f); });
  });
}

}  // namespace ulitsa
