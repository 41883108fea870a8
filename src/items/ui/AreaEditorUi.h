#pragma once
// The windows of the area editor modules: the value dialog, the Yes/No question and the report tables.
#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "app/ui/QtInputDialogs.h"
#include "items/AreaEditor.h"

namespace ulitsa {

class TQtAreaEditorUi : public IAreaEditorUi {
 public:
  using TShowTable = std::function<void(const std::string& title, const TReportList& report)>;
  // Without `showTable` a report opens in a plain table window of its own.
  explicit TQtAreaEditorUi(QWidget* parent, TShowTable showTable = {});

  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& question) override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs Input;
  TShowTable Show;
};

// A non-modal window showing the report's header and rows; it frees itself when closed.
QWidget* ShowPlainTable(QWidget* parent, const std::string& title, const TReportList& report);

// Makes the area editor modules ask through the windows of `parent` (the main window) from now on.
void InstallQtAreaEditorUi(QWidget* parent, TQtAreaEditorUi::TShowTable showTable = {});

}  // namespace ulitsa
