#pragma once
// The windows of the area editor modules: the value dialog, the Yes/No question and the report tables
// (through the viewer given).
#include <QPointer>
#include <QWidget>

#include "editors/AreaEditor.h"
#include "gui/QtInputDialogs.h"
#include "reports/ReportTables.h"

namespace ulitsa {

class TQtAreaEditorUi : public IAreaEditorUi {
 public:
  // viewer: where the tables go (none: they are not shown).
  explicit TQtAreaEditorUi(QWidget* parent, TReportViewer viewer = {})
      : Parent(parent), Input(parent), Viewer(std::move(viewer)) {}

  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& question) override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs Input;
  TReportViewer Viewer;
};

// Registers the four area editor modules with the host, made with the services (which outlive this
// object); the destructor takes them back.
class TAreaEditors {
 public:
  TAreaEditors(TPlanHost& host, const TEditorServices& services);
  ~TAreaEditors();
  TAreaEditors(const TAreaEditors&) = delete;
  TAreaEditors& operator=(const TAreaEditors&) = delete;

 private:
  TPlanHost& Host_;
};

}  // namespace ulitsa
