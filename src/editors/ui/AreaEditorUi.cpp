#include "editors/ui/AreaEditorUi.h"

#include <QMessageBox>

#include "reports/ReportTables.h"

namespace ulitsa {

bool TQtAreaEditorUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void TQtAreaEditorUi::ShowTable(const std::string& title, const TReportList& report) {
  ShowReport(title, report);
}

TAreaEditors::TAreaEditors(QWidget* parent) : Ui_(parent) {
  RegisterAreaEditorModules();
  InstallAreaEditorUi(&Ui_);
}

TAreaEditors::~TAreaEditors() {
  InstallAreaEditorUi(nullptr);
  for (const char* name : {TPolygonEditorModule::kClassName, TRoadWayEditorModule::kClassName,
                           TTrotuarEditorModule::kClassName, TGazonEditorModule::kClassName})
    UnregisterContextModule(name);
}

std::unique_ptr<TAreaEditors> InstallAreaEditors(QWidget* parent) { return std::make_unique<TAreaEditors>(parent); }

}  // namespace ulitsa
