/*
 * Puts the area editors' questions and report tables on screen through Qt, and ties the
 * registration of their modules to the lifetime of one object.
 */
#include "editors/ui/AreaEditorUi.h"

#include <QMessageBox>

namespace ulitsa {

bool TQtAreaEditorUi::Confirm(const std::string& question) {
  // Any answer but the Yes button, Escape included, gives false.
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQtAreaEditorUi::ShowTable(const std::string& title, const TReportList& report) {
  if (Viewer) Viewer(title, report);
}

TAreaEditors::TAreaEditors(TPlanHost& host, const TEditorServices& services) : Host_(host) {
  RegisterAreaEditorModules(host, services);
}

TAreaEditors::~TAreaEditors() { UnregisterAreaEditorModules(Host_); }

}  // namespace ulitsa
