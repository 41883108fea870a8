#include "items/ui/AreaEditorUi.h"

#include <QMessageBox>

#include "plan/ui/ItemsControlQt.h"
#include "reports/AreaReports.h"

namespace ulitsa {

bool TQtAreaEditorUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void TQtAreaEditorUi::ShowTable(const std::string& title, const TReportList& report) {
  ShowReportTable(title, report, Parent);
}

TAreaEditors::TAreaEditors(QWidget* parent) : Ui_(parent) {
  RegisterAreaEditorModules();
  RegisterAreaReports();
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
