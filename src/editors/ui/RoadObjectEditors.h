#pragma once
// The windows behind the editors of curbs, axes and item attributes, and their start-up: one object that
// registers the editor modules, gives them these windows for their questions, and takes both back when it
// goes.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "gui/QtInputDialogs.h"
#include "editors/AxisEditor.h"
#include "editors/BortEditor.h"
#include "editors/MarkingEditor.h"

namespace ulitsa {

// Message boxes, the value dialogs, the colour dialog, the axis dialog and the popup menu, over `parent`.
class TQtRoadEditorsUi : public IBortEditorUi, public IAxisEditorUi, public IMarkingEditorUi {
 public:
  explicit TQtRoadEditorsUi(QWidget* parent = nullptr) : Parent(parent), InputDialogs(parent) {}

  IInputDialogs& Dialogs() override { return InputDialogs; }
  // "Установить для остальных выбранных ?" and the like: Yes and No.
  bool Confirm(const std::string& question) override;
  TYesNoCancel AskYesNoCancel(const std::string& question) override;
  bool ChooseColor(TUiColor& color, std::string& customColors) override;
  void EditAxis(TAxisEditorModel& model) override;
  std::optional<size_t> PopupMenu(const std::vector<std::string>& entries) override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs InputDialogs;
};

class TRoadObjectEditors {
 public:
  // Registers the editor modules of curbs, items, axes and marking lines (and the marking report) and
  // installs the windows.
  explicit TRoadObjectEditors(QWidget* parent);
  // Uninstalls the windows and takes the module classes off the list.
  ~TRoadObjectEditors();
  TRoadObjectEditors(const TRoadObjectEditors&) = delete;
  TRoadObjectEditors& operator=(const TRoadObjectEditors&) = delete;

  TQtRoadEditorsUi& Ui() { return Ui_; }

 private:
  TQtRoadEditorsUi Ui_;
};

// The start-up call of the main window (parent: the window); keep the object for the window's life.
std::unique_ptr<TRoadObjectEditors> InstallRoadObjectEditors(QWidget* parent);

}  // namespace ulitsa
