/*
 * Shows the Qt windows for setting up a printer and for editing, checking and outputting a plan
 * sheet, and stores settings per printer. The editor's handlers change the model inside Guarded,
 * which reports a thrown error and then refills the controls from the model. Outputs go through
 * RunOutput, which locks the form, while the callback Progress pumps events so that Stop can be
 * pressed. TPlanSheetEditors registers the editor module with the host and withdraws it on
 * destruction.
 */
#include "print/ui/PlanSheetForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "base/Error.h"
#include "gui/InputForms.h"
#include "gui/QtText.h"
#include "print/painter/SheetPainter.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

constexpr char kFormSection[] = "TPlanDefineEditorForm";
constexpr char kStampSection[] = "Stamp";
// Read by the same index as kStampCorners and the object names in the form's constructor, so the
// three orders must agree.
constexpr const char* kCornerNames[] = {"верхний левый", "верхний правый", "нижний левый", "нижний правый"};

// Both dialogs answer an empty string when cancelled; callers then do nothing.
QString Chosen(QWidget* parent, bool save, const QString& title, const QString& filter, const QString& initial) {
  return save ? QFileDialog::getSaveFileName(parent, title, initial, filter)
              : QFileDialog::getOpenFileName(parent, title, initial, filter);
}

QString FolderOf(const std::string& file) { return Q(std::filesystem::path(file).parent_path().string()); }

}  // namespace

// ---- printers ----

std::vector<std::string> ListPrinters() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

// The section is derived from the printer's name, so LoadPrinterSettings finds these values only
// after the same name has been set. Enums are stored as their numbers.
void SavePrinterSettings(const QPrinter& printer) {
  const std::string section = PrinterSettingsSection(printer.printerName().toStdString());
  RegWriteString(section, "PaperSize", printer.pageLayout().pageSize().key().toStdString());
  RegWriteInteger(section, "PaperId", static_cast<int32_t>(printer.pageLayout().pageSize().id()));
  RegWriteInteger(section, "Orientation", static_cast<int32_t>(printer.pageLayout().orientation()));
  RegWriteInteger(section, "Resolution", printer.resolution());
  RegWriteInteger(section, "Duplex", static_cast<int32_t>(printer.duplex()));
  RegWriteInteger(section, "ColorMode", static_cast<int32_t>(printer.colorMode()));
}

bool LoadPrinterSettings(QPrinter& printer) {
  const std::string section = PrinterSettingsSection(printer.printerName().toStdString());
  if (!RegSectionExists(section)) return false;
  // A missing id reads as -1 and leaves the paper alone. The range test also keeps a number beyond
  // Qt's list from being cast to a page size.
  const int id = RegReadInteger(section, "PaperId", -1);
  if (id >= 0 && id <= QPageSize::LastPageSize) printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
  // The numbers are those of Qt's enums: 1 is Landscape, and other values fall to Portrait.
  // Likewise ColorMode 0 is GrayScale, and a missing one reads as 1, Color.
  printer.setPageOrientation(RegReadInteger(section, "Orientation", 0) == 1 ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
  if (const int dpi = RegReadInteger(section, "Resolution", 0); dpi > 0) printer.setResolution(dpi);
  printer.setDuplex(static_cast<QPrinter::DuplexMode>(RegReadInteger(section, "Duplex", 0)));
  printer.setColorMode(RegReadInteger(section, "ColorMode", 1) == 0 ? QPrinter::GrayScale : QPrinter::Color);
  return true;
}

// The order matters: the name first, since the stored settings are looked up by it, and the
// sheet's paper last, so that it overrides the stored size and orientation. The stored resolution,
// duplex and colour mode are not touched by that last step.
std::unique_ptr<QPrinter> OpenSheetPrinter(const std::string& name, int heightMm, int widthMm) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPrinterName(Q(name));
  LoadPrinterSettings(*printer);
  SetSheetPaper(*printer, heightMm, widthMm);
  return printer;
}

void SetSheetPaper(QPrinter& printer, int heightMm, int widthMm) {
  // The sheet's paper, portrait, whatever the stored paper was.
  printer.setFullPage(true);
  // The parameters come height first but QSizeF wants width first: heightMm 297 and widthMm 210
  // make a page 210 wide and 297 high.
  printer.setPageLayout(QPageLayout(
      QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch),
      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

TPrinterPage PrinterPageOf(QPrinter& printer) {
  TPrinterPage p;
  p.DpiX = printer.logicalDpiX();
  p.DpiY = printer.logicalDpiY();
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const QMarginsF minimum = printer.pageLayout().minimumMargins();
  // Converts millimetres to device pixels: at 600 dpi one millimetre is about 23.6 pixels, so a 5
  // mm minimum margin is about 118.
  const double perMm = printer.resolution() / 25.4;
  p.PhysicalWidth = paper.width();
  p.PhysicalHeight = paper.height();
  // SetSheetPaper asks for zero margins, so the layout's own edge can lie at 0 although the
  // printer cannot print there. Taking the larger value lets the minimum margin win.
  p.OffsetX = std::max(area.left(), minimum.left() * perMm);
  p.OffsetY = std::max(area.top(), minimum.top() * perMm);
  // The offset already accounts for the left side, so just the right minimum is subtracted
  // besides: 4960 pixels with 118 on each side leave 4724.
  p.PrintableWidth = paper.width() - p.OffsetX - minimum.right() * perMm;
  p.PrintableHeight = paper.height() - p.OffsetY - minimum.bottom() * perMm;
  // When the printer reports no valid largest page, the default QSizeF makes both maximums -1.
  const QPageSize largest = QPrinterInfo(printer).maximumPhysicalPageSize();
  const QSizeF max = largest.isValid() ? largest.size(QPageSize::Millimeter) : QSizeF();
  p.MaxWidthMm = max.width();
  p.MaxHeightMm = max.height();
  return p;
}

void PrintSheet(TPlanDefineItem& sheet, QPrinter& printer, bool withFrame) {
  printer.setDocName("Ulitsa. План");
  const TSheetFormat f = SheetFormatOf(sheet);
  // SetSheetPaper turns full-page mode on with zero margins. Here the sheet's indents become the
  // page margins instead, so that the device's drawing area is the printable area, as
  // DrawSheetOnDevice expects.
  printer.setFullPage(false);
  printer.setPageMargins(QMarginsF(f.IndentLeft, f.IndentTop, f.IndentRight, f.IndentBottom), QPageLayout::Millimeter);
  DrawSheetOnDevice(sheet, printer, withFrame);
}

// ---- printer setup ----

TPrintSetupForm::TPrintSetupForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Настройки печати");
  auto* v = new QVBoxLayout(this);
  PrinterNamesBox = new QComboBox(this);
  PrinterNamesBox->setObjectName("PrinterNamesBox");
  for (const std::string& n : ListPrinters()) PrinterNamesBox->addItem(Q(n));
  // Adding the first item makes it current; -1 clears that, so no printer is preselected. The
  // signal is connected later, so LowerPanel stays hidden until the user picks one.
  PrinterNamesBox->setCurrentIndex(-1);
  v->addWidget(PrinterNamesBox);
  LowerPanel = new QWidget(this);
  auto* form = new QFormLayout(LowerPanel);
  DeviceLabel = new QLabel(LowerPanel);
  PortLabel = new QLabel(LowerPanel);
  form->addRow("Устройство:", DeviceLabel);
  form->addRow("Порт:", PortLabel);
  SetupSB = new QPushButton("Настройка", LowerPanel);
  SetupSB->setObjectName("SetupSB");
  form->addRow(SetupSB);
  v->addWidget(LowerPanel);
  LowerPanel->hide();
  auto* ok = new QPushButton("Ok", this);
  v->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(PrinterNamesBox, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });
  connect(SetupSB, &QPushButton::clicked, this, [this] { Setup(); });
}

void TPrintSetupForm::Execute(QWidget* parent) {
  TPrintSetupForm f(parent);
  f.exec();
}

void TPrintSetupForm::PrinterChosen() {
  if (PrinterNamesBox->currentIndex() < 0) {
    LowerPanel->hide();
    return;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterNamesBox->currentText());
  DeviceLabel->setText(info.makeAndModel().isEmpty() ? info.printerName() : info.makeAndModel());
  PortLabel->setText(info.location());
  LowerPanel->show();
}

void TPrintSetupForm::Setup() {
  if (PrinterNamesBox->currentIndex() < 0) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(PrinterNamesBox->currentText());
  if (!printer.isValid()) {
    QMessageBox::warning(this, windowTitle(), "Не удается открыть принтер " + PrinterNamesBox->currentText());
    return;
  }
  // Loaded first so that the dialog opens with the values kept last time. The save afterwards uses
  // the name the printer has by then, so if the dialog switched printers, the values go to the new
  // one's section.
  LoadPrinterSettings(printer);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("Настройка " + printer.printerName());
  dialog.exec();
  // Kept whatever button closed the dialog, as the printer's own settings dialog does.
  SavePrinterSettings(printer);
}

// ---- the sheet editor ----

TPlanDefineEditorForm::TPlanDefineEditorForm(TPlanDefineEditorModel& model, IEditorModuleUi& ui, QWidget* parent)
    : QDialog(parent), Model(model), Ui(ui) {
  setObjectName("TPlanDefineEditorForm");
  setWindowTitle(Q(Model.Caption()));
  auto* v = new QVBoxLayout(this);
  auto spin = [this](const char* name) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    // QSpinBox stops at 99 by default and clamps larger values, so without this range Fill would
    // show a height of 297 as 99.
    s->setRange(0, 2000);
    return s;
  };
  auto* format = new QFormLayout;
  HEdit = spin("HEdit");
  WEdit = spin("WEdit");
  format->addRow("Высота, мм.", HEdit);
  format->addRow("Ширина, мм.", WEdit);
  ScaleBox = new QComboBox(this);
  ScaleBox->setObjectName("ScaleBox");
  ScaleBox->setEditable(true);
  for (int s : kSheetScales) ScaleBox->addItem(QString::number(s));
  DPIBox = new QComboBox(this);
  DPIBox->setObjectName("DPIBox");
  DPIBox->setEditable(true);
  for (int d : kSheetDpis) DPIBox->addItem(QString::number(d));
  format->addRow("Масштаб", ScaleBox);
  format->addRow("DPI", DPIBox);
  v->addLayout(format);

  auto* indents = new QGroupBox("  Отступы  ", this);
  auto* ig = new QGridLayout(indents);
  ILeftEdit = spin("ILeftEdit");
  IRightEdit = spin("IRightEdit");
  ITopEdit = spin("ITopEdit");
  IBottomEdit = spin("IBottomEdit");
  ig->addWidget(ITopEdit, 0, 1);
  ig->addWidget(ILeftEdit, 1, 0);
  ig->addWidget(IRightEdit, 1, 2);
  ig->addWidget(IBottomEdit, 2, 1);
  v->addWidget(indents);

  LandscapeCB = new QCheckBox("Поворот штампа", this);
  LandscapeCB->setObjectName("LandscapeCB");
  MakeFormatCB = new QCheckBox("Рамка и штамп", this);
  MakeFormatCB->setObjectName("MakeFormatCB");
  // Fill does not refresh this box: it takes Model.WithFrame once here, and its toggled handler
  // writes changes back.
  MakeFormatCB->setChecked(Model.WithFrame);
  v->addWidget(LandscapeCB);
  v->addWidget(MakeFormatCB);

  auto* buttons = new QHBoxLayout;
  struct TButtonRow {
    QPushButton** Slot;
    const char *Name, *Text, *Hint;
  };
  for (const TButtonRow& row : {TButtonRow{&OpenSB, "OpenSB", "Открыть", "Прочитать формат"},
                                TButtonRow{&SaveSB, "SaveSB", "Сохранить", "Записать формат"},
                                TButtonRow{&LayersSB, "LayersSB", "Слои", "Слои распечатки"},
                                TButtonRow{&CheckSB, "CheckSB", "Проверить", "Проверить формат по принтеру"},
                                TButtonRow{&PrintSB, "PrintSB", "Печать", "Печать и вывод в файлы"}}) {
    *row.Slot = new QPushButton(row.Text, this);
    (*row.Slot)->setObjectName(row.Name);
    (*row.Slot)->setToolTip(row.Hint);
    buttons->addWidget(*row.Slot);
  }
  v->addLayout(buttons);

  auto* stamps = new QGroupBox("Штампы", this);
  auto* sg = new QGridLayout(stamps);
  for (int c = 0; c < 4; ++c) {
    const char* corners[] = {"TopLeft", "TopRight", "BotLeft", "BotRight"};
    sg->addWidget(new QLabel(kCornerNames[c], stamps), c, 0);
    LoadStampSB[c] = new QPushButton("Загрузить", stamps);
    SaveStampSB[c] = new QPushButton("Сохранить", stamps);
    KillStampSB[c] = new QPushButton("Удалить", stamps);
    LoadStampSB[c]->setObjectName(QString("LoadStamp%1SB").arg(corners[c]));
    SaveStampSB[c]->setObjectName(QString("SaveStamp%1SB").arg(corners[c]));
    KillStampSB[c]->setObjectName(QString("KillStamp%1SB").arg(corners[c]));
    sg->addWidget(LoadStampSB[c], c, 1);
    sg->addWidget(SaveStampSB[c], c, 2);
    sg->addWidget(KillStampSB[c], c, 3);
    // The click handlers run after the loop has ended, so they capture this copy by value.
    const TStampCorner corner = kStampCorners[c];
    connect(LoadStampSB[c], &QPushButton::clicked, this, [this, corner] {
      const QString file = Chosen(this, false, "Штамп", "*.pdr (*.pdr)", Q(RegReadString(kStampSection, "Folder")));
      if (file.isEmpty()) return;
      // Stored before loading, so the next stamp dialog starts in this folder even if the load
      // fails. Loading and saving share the key.
      RegWriteString(kStampSection, "Folder", FolderOf(file.toStdString()).toStdString());
      Guarded([&] { Model.LoadStamp(corner, file.toStdString()); });
    });
    connect(SaveStampSB[c], &QPushButton::clicked, this, [this, corner] {
      const QString file = Chosen(this, true, "Штамп", "*.pdr (*.pdr)", Q(RegReadString(kStampSection, "Folder")));
      if (file.isEmpty()) return;
      RegWriteString(kStampSection, "Folder", FolderOf(file.toStdString()).toStdString());
      Guarded([&] { Model.SaveStamp(corner, file.toStdString()); });
    });
    connect(KillStampSB[c], &QPushButton::clicked, this, [this, corner] { Guarded([&] { Model.KillStamp(corner); }); });
  }
  v->addWidget(stamps);

  ProgressPanel = new QWidget(this);
  auto* pv = new QVBoxLayout(ProgressPanel);
  ColumnBar = new QProgressBar(ProgressPanel);
  RowBar = new QProgressBar(ProgressPanel);
  TileLabel = new QLabel(ProgressPanel);
  StopSB = new QPushButton("Stop", ProgressPanel);
  StopSB->setObjectName("StopSB");
  pv->addWidget(ColumnBar);
  pv->addWidget(RowBar);
  pv->addWidget(TileLabel);
  pv->addWidget(StopSB);
  ProgressPanel->hide();
  v->addWidget(ProgressPanel);
  OkSB = new QPushButton("Ok", this);
  OkSB->setObjectName("OkSB");
  OkSB->setDefault(true);
  v->addWidget(OkSB);

  // Needs the controls it sets to exist already, the stamp buttons included. The change handlers
  // are connected below, so this first filling cannot write back to the model.
  Fill();
  auto sizes = [this] {
    if (Filling) return;
    Guarded([&] {
      // SetFormat refuses a size by answering false. Throwing turns that into Guarded's message,
      // after which Fill puts the model's size back into the boxes.
      if (!Model.SetFormat(HEdit->value(), WEdit->value())) throw EUlitsaError("Размер вне 0..2000 мм");
    });
  };
  auto margins = [this] {
    if (Filling) return;
    Guarded(
        [&] { Model.SetIndents(ILeftEdit->value(), IRightEdit->value(), ITopEdit->value(), IBottomEdit->value()); });
  };
  for (QSpinBox* s : {HEdit, WEdit}) connect(s, &QSpinBox::valueChanged, this, sizes);
  for (QSpinBox* s : {ILeftEdit, IRightEdit, ITopEdit, IBottomEdit}) connect(s, &QSpinBox::valueChanged, this, margins);
  // textActivated does not fire for each typed character, so a half-typed scale is not sent to the
  // model.
  connect(ScaleBox, &QComboBox::textActivated, this, [this](const QString& t) {
    if (!Filling) Guarded([&] { Model.SetScaleText(t.toStdString()); });
  });
  connect(DPIBox, &QComboBox::textActivated, this, [this](const QString& t) {
    if (!Filling) Guarded([&] { Model.SetDpiText(t.toStdString()); });
  });
  connect(LandscapeCB, &QCheckBox::toggled, this, [this](bool on) {
    if (!Filling) Guarded([&] { Model.SetLandscape(on); });
  });
  connect(MakeFormatCB, &QCheckBox::toggled, this, [this](bool on) { Model.WithFrame = on; });
  connect(OpenSB, &QPushButton::clicked, this, [this] {
    const QString file = Chosen(this, false, "Формат", "Формат (*.pd_format)", {});
    if (!file.isEmpty()) Guarded([&] { Model.LoadFormat(file.toStdString()); });
  });
  connect(SaveSB, &QPushButton::clicked, this, [this] {
    QString file = Chosen(this, true, "Формат", "Формат (*.pd_format)", {});
    if (file.isEmpty()) return;
    if (!file.endsWith(".pd_format")) file += ".pd_format";
    Guarded([&] { Model.SaveFormat(file.toStdString()); });
  });
  connect(LayersSB, &QPushButton::clicked, this, [this] {
    // Edited as a copy: when the dialog answers false, the model keeps its layers.
    TTagSet tags = Model.Sheet().Layers;
    if (TTagSetEditorForm::Execute("Слои распечатки", TTagSet::All(), tags, this))
      Guarded([&] { Model.SetLayers(tags); });
  });
  connect(CheckSB, &QPushButton::clicked, this, [this] {
    // Built anew for each click, so it shows the current printers. exec blocks until the menu
    // closes, and deleteLater frees it once control is back in the event loop.
    QMenu* menu = PrinterMenu(false);
    menu->exec(QCursor::pos());
    menu->deleteLater();
  });
  connect(PrintSB, &QPushButton::clicked, this, [this] {
    QMenu* menu = PrinterMenu(true);
    menu->exec(QCursor::pos());
    menu->deleteLater();
  });
  // Just raises a flag; the running output learns of it when its next Progress call answers false.
  connect(StopSB, &QPushButton::clicked, this, [this] { Stop = true; });
  connect(OkSB, &QPushButton::clicked, this, [this] {
    if (!Running_) accept();
  });
}

void TPlanDefineEditorForm::Fill() {
  // Setting a box fires its change signal. Without this flag, going from 297 x 210 to 420 x 297
  // would call SetFormat with height 420 and the old width 210 before WEdit is set.
  Filling = true;
  const TPlanDefineItem& s = Model.Sheet();
  HEdit->setValue(s.FormatHeight);
  WEdit->setValue(s.FormatWidth);
  ILeftEdit->setValue(s.IndentLeft);
  IRightEdit->setValue(s.IndentRight);
  ITopEdit->setValue(s.IndentTop);
  IBottomEdit->setValue(s.IndentBottom);
  // Scale is kept as a fraction and shown as its denominator: 0.002 gives 500. Rounding absorbs
  // the floating-point error, and a scale of 0 or less shows an empty text instead of being
  // divided by.
  ScaleBox->setCurrentText(s.Scale > 0 ? QString::number(std::llround(1 / s.Scale)) : QString());
  DPIBox->setCurrentText(QString::number(s.DPI));
  LandscapeCB->setChecked(s.Landscape);
  for (int c = 0; c < 4; ++c) {
    // A corner without a stamp has nothing to save or delete, while loading stays possible.
    // Running_ matters because Guarded calls Fill before RunOutput has released the form.
    const bool present = s.Stamp(kStampCorners[c]) != nullptr;
    SaveStampSB[c]->setEnabled(present && !Running_);
    KillStampSB[c]->setEnabled(present && !Running_);
  }
  setWindowTitle(Q(Model.Caption()));
  Filling = false;
}

// Runs f at once, so callers may capture locals by reference. A std::exception becomes a message
// box, and Fill follows success and failure alike, so a rejected entry gives way to what the model
// holds.
void TPlanDefineEditorForm::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
  }
  Fill();
}

QMenu* TPlanDefineEditorForm::PrinterMenu(bool withFiles) {
  auto* menu = new QMenu(this);
  // The setting drops just the printers; the file outputs stay available.
  if (!RegReadBool("PrinterProblems", "NoPrinters", false))
    for (const std::string& name : ListPrinters())
      menu->addAction(Q(name), this, [this, name, withFiles] {
        if (withFiles)
          PrintTo(name);
        else
          Check(name);
      });
  if (withFiles) {
    menu->addAction("В файл", this, [this] { WriteBitmap(); });
    menu->addAction("В упакованный файл", this, [this] { WritePacked(); });
    menu->addAction("Печать в PDF", this, [this] { WritePdf(); });
  }
  return menu;
}

void TPlanDefineEditorForm::Check(const std::string& printer) {
  Guarded([&] {
    const TPlanDefineItem& s = Model.Sheet();
    // Opened the same way as in PrintTo, so the check measures the paper and resolution that
    // printing would use.
    auto p = OpenSheetPrinter(printer, s.FormatHeight, s.FormatWidth);
    // The indents go bottom, top, right, left here, the reverse of SetIndents. An empty answer
    // means the sheet fits.
    const std::string msg = CheckSheetFormat(PrinterPageOf(*p), s.FormatHeight, s.FormatWidth, s.IndentBottom,
                                             s.IndentTop, s.IndentRight, s.IndentLeft);
    QString text = msg.empty() ? kSheetFitsPrinter : Q(msg);
    text.replace('\r', '\n');
    QMessageBox::information(this, windowTitle(), text);
  });
}

bool TPlanDefineEditorForm::Progress(const TSheetProgress& p) {
  // Printing and PDF report 0 for both last positions; a bar with a zero range shows Qt's busy
  // indicator, and the label reads "0 / 1".
  ColumnBar->setMaximum(p.LastColumn);
  ColumnBar->setValue(p.Column);
  RowBar->setMaximum(p.LastRow);
  RowBar->setValue(p.Row);
  TileLabel->setText(QString("%1 / %2").arg(p.Done).arg(p.Total));
  // The output occupies the interface thread, so without this call the bars would not repaint and
  // a click on StopSB would not arrive. Other events get through as well, hence the locked
  // controls and the Running_ checks.
  QApplication::processEvents();
  return !Stop;
}

void TPlanDefineEditorForm::RunOutput(const std::function<void()>& f) {
  // Cleared first, or a stop from the previous run would end this one at its first Progress call.
  Stop = false;
  Running_ = true;
  // Disabling a direct child also disables everything inside it, so ProgressPanel is left out to
  // keep StopSB clickable.
  for (QWidget* w : findChildren<QWidget*>())
    if (w != ProgressPanel && !ProgressPanel->isAncestorOf(w) && w->parentWidget() == this) w->setEnabled(false);
  for (QPushButton* b : findChildren<QPushButton*>())
    if (!ProgressPanel->isAncestorOf(b)) b->setEnabled(false);
  ProgressPanel->show();
  // Guarded catches a std::exception, so the form is unlocked after a failed output too.
  Guarded(f);
  ProgressPanel->hide();
  Running_ = false;
  // This also enables the save and delete buttons of empty corners; the Fill below, with Running_
  // now false, turns those off again.
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
  Fill();
}

void TPlanDefineEditorForm::PrintTo(const std::string& printer) {
  RunOutput([&] {
    auto p = OpenSheetPrinter(printer, Model.Sheet().FormatHeight, Model.Sheet().FormatWidth);
    // The only point where printing can be stopped, since PrintSheet takes no progress callback.
    if (Progress(TSheetProgress{0, 0, 0, 0, 0, 1})) PrintSheet(Model.Sheet(), *p, Model.WithFrame);
  });
}

void TPlanDefineEditorForm::WriteBitmap(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    QString chosen = Chosen(this, true, "В файл", "Bitmap (*.bmp);;PNG (*.png)", {});
    if (chosen.isEmpty()) return;
    // "plan" becomes "plan.BMP" and "plan.jpg" becomes "plan.jpg.BMP", while "plan.PNG" is kept
    // and gives Png below, as case is ignored.
    if (!chosen.endsWith(".bmp", Qt::CaseInsensitive) && !chosen.endsWith(".png", Qt::CaseInsensitive))
      chosen += ".BMP";
    file = chosen.toStdString();
  }
  const auto kind = QString::fromStdString(file).endsWith(".png", Qt::CaseInsensitive) ? TSheetBitmapKind::Png
                                                                                       : TSheetBitmapKind::Bmp;
  RunOutput([&] {
    ExportSheetBitmap(Model.Sheet(), file, kind, Model.WithFrame, MakePainterSheetSurface,
                      [this](const TSheetProgress& p) { return Progress(p); });
  });
}

void TPlanDefineEditorForm::WritePacked(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    const std::string last = RegReadString(kFormSection, "LastPdrPrintFile");
    // Proposes the folder of the last chosen packed file; with none stored, the folder part is
    // empty.
    const std::filesystem::path proposed = TPlanDefineEditorModel::PackedFileName(
        std::filesystem::path(last).parent_path(), Model.StreetFile.empty() ? "Ulitsa" : Model.StreetFile,
        Model.Sheet().SheetName(), {});
    const QString chosen = Chosen(this, true, "В упакованный файл", "*.PdrPrint (*.PdrPrint)", Q(proposed.string()));
    if (chosen.isEmpty()) return;
    file = chosen.toStdString();
    // Stored before writing, so a stopped or failed output still sets the folder proposed next
    // time. A path passed by the caller is not remembered.
    RegWriteString(kFormSection, "LastPdrPrintFile", file);
  }
  RunOutput([&] {
    Model.WritePackedFiles(file, Model.StreetFile.empty() ? "Ulitsa" : Model.StreetFile, MakePainterSheetSurface,
                           [this](const TSheetProgress& p) { return Progress(p); });
  });
}

void TPlanDefineEditorForm::WritePdf(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    QString chosen = Chosen(this, true, "Печать в PDF", "PDF (*.pdf)", {});
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(".pdf", Qt::CaseInsensitive)) chosen += ".pdf";
    file = chosen.toStdString();
  }
  RunOutput([&] {
    WriteSheetPdf(Model.Sheet(), file, Model.WithFrame, [this](const TSheetProgress& p) { return Progress(p); });
  });
}

// Progress can deliver a close request while an output is still using this form, so it is ignored
// until Running_ is cleared.
void TPlanDefineEditorForm::closeEvent(QCloseEvent* e) {
  if (Running_)
    e->ignore();
  else
    QDialog::closeEvent(e);
}

// Escape reaches a dialog through reject, not closeEvent, so the same guard is needed here.
void TPlanDefineEditorForm::reject() {
  if (!Running_) QDialog::reject();
}

// ---- the module's windows ----

bool TQtPlanDefineEditorUi::Confirm(const std::string& question) {
  // Closing the box or pressing Escape counts as No.
  return QMessageBox::question(Parent, "Ulitsa", Q(question), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQtPlanDefineEditorUi::EditSheet(TPlanDefineEditorModel& model) {
  // exec blocks until the form closes, so the form can live on the stack and needs the model just
  // for this call.
  TPlanDefineEditorForm form(model, *this, Parent);
  form.move(QCursor::pos());
  form.exec();
}

// Ui_ receives the address of Windows_, and the module is registered with Ui_, so this object must
// stay in place while the registration lasts.
TPlanSheetEditors::TPlanSheetEditors(TPlanHost& host, QWidget* parent) : Host_(host), Windows_(parent), Ui_(&Windows_) {
  RegisterPlanDefineEditorModule(host, Ui_);
}

// A destructor's body runs before the members are destroyed, so the module is withdrawn while Ui_
// and Windows_ still exist. The host must still be alive here.
TPlanSheetEditors::~TPlanSheetEditors() { UnregisterPlanDefineEditorModule(Host_); }

}  // namespace ulitsa
