#pragma once
// The windows behind the editors of curbs, axes and item attributes, and their registration: one object that
// registers the editor modules with a host for its life, the modules taking their windows from the services.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "editors/AxisEditor.h"
#include "editors/BortEditor.h"
#include "editors/DesignEditors.h"
#include "editors/MarkingEditor.h"
#include "editors/MarkingSymbolEditors.h"
#include "editors/ZnakEditor.h"
#include "gui/QtInputDialogs.h"
#include "reports/ReportTables.h"

namespace ulitsa {

// Message boxes, the value dialogs, the colour dialog, the axis dialog and the popup menu, over `parent`;
// tables go to `viewer` (none: they are not shown).
class TQtRoadEditorsUi : public IBortEditorUi,
                         public IAxisEditorUi,
                         public IMarkingEditorUi,
                         public IMarkingSymbolsUi,
                         public IDesignEditorUi {
 public:
  explicit TQtRoadEditorsUi(QWidget* parent = nullptr, TReportViewer viewer = {})
      : Parent(parent), InputDialogs(parent), Viewer(std::move(viewer)) {}

  IInputDialogs& Dialogs() override { return InputDialogs; }
  // "Установить для остальных выбранных ?" and the like: Yes and No.
  bool Confirm(const std::string& question) override;
  TYesNoCancel AskYesNoCancel(const std::string& question) override;
  bool ChooseColor(TUiColor& color, std::string& customColors) override;
  void EditAxis(TAxisEditorModel& model) override;
  std::optional<size_t> PopupMenu(const std::vector<std::string>& entries) override;
  void ShowTable(const std::string& title, const TReportList& report) override;
  // The design line dialog (editors/ui/DesignLineForm.cpp).
  void EditDesignLine(TDesignLineEditModel& model, const std::vector<TDesignLineItem*>& selected) override;
  // The summary window "Сводка", modal.
  void ShowCalcAreaView(TCalcAreaItem& area) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs InputDialogs;
  TReportViewer Viewer;
};

class TRoadObjectEditors {
 public:
  // Registers the editor modules of curbs, items, axes, marking lines and symbols and calculation areas with the host,
  // made with the services (which outlive this object).
  TRoadObjectEditors(TPlanHost& host, const TEditorServices& services);
  // Takes the module classes off the host's list.
  ~TRoadObjectEditors();
  TRoadObjectEditors(const TRoadObjectEditors&) = delete;
  TRoadObjectEditors& operator=(const TRoadObjectEditors&) = delete;

 private:
  TPlanHost& Host_;
};

}  // namespace ulitsa
