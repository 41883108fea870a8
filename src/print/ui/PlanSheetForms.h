#pragma once
// The windows of plan sheets: the sheet editor "Редактор плана", the printer setup "Настройки печати", the
// printers with their settings kept per printer, and the registration of the sheet editor module.
#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gui/QtInputDialogs.h"
#include "print/PlanDefineEditor.h"
#include "print/PrinterCheck.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace ulitsa {

// ---- printers ----
// The installed printers in the platform's order.
std::vector<std::string> ListPrinters();
// Paper size, orientation, resolution, duplex and colour mode of the printer, stored under its section.
void SavePrinterSettings(const QPrinter& printer);
// The stored settings put into the printer; false when none are stored.
bool LoadPrinterSettings(QPrinter& printer);
// The printer with its stored settings and the sheet's paper: height x width mm, portrait, no margins of
// our own (the drawing is placed by the sheet's indents).
std::unique_ptr<QPrinter> OpenSheetPrinter(const std::string& name, int heightMm, int widthMm);
void SetSheetPaper(QPrinter& printer, int heightMm, int widthMm);
// The page the printer gives for that paper, for CheckSheetFormat.
TPrinterPage PrinterPageOf(QPrinter& printer);
// Prints the sheet on the printer: one page, document "Ulitsa. План".
void PrintSheet(TPlanDefineItem& sheet, QPrinter& printer, bool withFrame);

// "Настройки печати": the installed printers, the chosen one's device and port, and "Настройка", the
// printer's own dialog, whose settings are kept for that printer whatever button closes it.
class TPrintSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintSetupForm(QWidget* parent = nullptr);
  static void Execute(QWidget* parent);

  QComboBox* PrinterNamesBox = nullptr;
  QLabel* DeviceLabel = nullptr;
  QLabel* PortLabel = nullptr;
  QPushButton* SetupSB = nullptr;
  QWidget* LowerPanel = nullptr;

 private:
  void PrinterChosen();
  void Setup();
};

// "Редактор плана": the sheet's format, margins, scale, resolution, layers and stamps, and its outputs.
class TPlanDefineEditorForm : public QDialog {
  Q_OBJECT
 public:
  TPlanDefineEditorForm(TPlanDefineEditorModel& model, IEditorModuleUi& ui, QWidget* parent = nullptr);

  QSpinBox *HEdit = nullptr, *WEdit = nullptr;
  QComboBox *ScaleBox = nullptr, *DPIBox = nullptr;
  QSpinBox *ILeftEdit = nullptr, *IRightEdit = nullptr, *ITopEdit = nullptr, *IBottomEdit = nullptr;
  QCheckBox *LandscapeCB = nullptr, *MakeFormatCB = nullptr;
  QPushButton *OpenSB = nullptr, *SaveSB = nullptr, *LayersSB = nullptr, *CheckSB = nullptr, *PrintSB = nullptr;
  QPushButton *StopSB = nullptr, *OkSB = nullptr;
  QPushButton *LoadStampSB[4] = {}, *SaveStampSB[4] = {}, *KillStampSB[4] = {};
  QWidget* ProgressPanel = nullptr;
  QProgressBar *ColumnBar = nullptr, *RowBar = nullptr;
  QLabel* TileLabel = nullptr;

  // The outputs behind the print menu; files are asked for unless given (tests give them).
  void PrintTo(const std::string& printer);
  void WriteBitmap(const std::string& path = {});
  void WritePacked(const std::string& path = {});
  void WritePdf(const std::string& path = {});
  // The progress of a running output: the bars, the tile count; false once Stop was pressed.
  bool Progress(const TSheetProgress& p);
  bool Running() const { return Running_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Fill();
  void Changed();
  void Guarded(const std::function<void()>& f);
  // Runs an output with the progress panel shown and the other controls off.
  void RunOutput(const std::function<void()>& f);
  void Check(const std::string& printer);
  QMenu* PrinterMenu(bool withFiles);

  TPlanDefineEditorModel& Model;
  IEditorModuleUi& Ui;
  bool Filling = false;
  bool Running_ = false;
  std::atomic<bool> Stop{false};
};

// The sheet editor module's windows: message boxes, value dialogs and the sheet editor, over `parent`.
class TQtPlanDefineEditorUi : public IPlanDefineEditorUi {
 public:
  explicit TQtPlanDefineEditorUi(QWidget* parent = nullptr) : Parent(parent), InputDialogs(parent) {}
  IInputDialogs& Dialogs() override { return InputDialogs; }
  bool Confirm(const std::string& question) override;
  void EditSheet(TPlanDefineEditorModel& model) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs InputDialogs;
};

// Registers the sheet editor module with the host for its life, with its windows over `parent`.
class TPlanSheetEditors {
 public:
  TPlanSheetEditors(TPlanHost& host, QWidget* parent);
  ~TPlanSheetEditors();
  TPlanSheetEditors(const TPlanSheetEditors&) = delete;
  TPlanSheetEditors& operator=(const TPlanSheetEditors&) = delete;

 private:
  TPlanHost& Host_;
  TQtPlanDefineEditorUi Windows_;
  IPlanDefineEditorUi* Ui_;
};

}  // namespace ulitsa
