#pragma once
// The windows of the area editor modules: the value dialog, the Yes/No question and the report tables
// (through the item control's table hook, else a plain table window).
#include <QPointer>
#include <QWidget>

#include "gui/QtInputDialogs.h"
#include "editors/AreaEditor.h"

namespace ulitsa {

class TQtAreaEditorUi : public IAreaEditorUi {
 public:
  explicit TQtAreaEditorUi(QWidget* parent) : Parent(parent), Input(parent) {}

  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& question) override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs Input;
};

// Registers the four area editor modules and their report tables, and gives the modules these windows;
// the destructor takes both back.
class TAreaEditors {
 public:
  explicit TAreaEditors(QWidget* parent);
  ~TAreaEditors();
  TAreaEditors(const TAreaEditors&) = delete;
  TAreaEditors& operator=(const TAreaEditors&) = delete;

 private:
  TQtAreaEditorUi Ui_;
};

// The start-up call of the main window (parent: the window); keep the object for the window's life.
std::unique_ptr<TAreaEditors> InstallAreaEditors(QWidget* parent);

}  // namespace ulitsa
