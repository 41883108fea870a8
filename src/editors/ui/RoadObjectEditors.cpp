/*
 * Puts the road editors' questions to the user as modal windows over one parent and turns the
 * answers into plain values. Separately, a registration object adds the editor modules to a host
 * when built and takes them off when destroyed. The modules and the windows meet through the
 * services passed at registration.
 */
#include "editors/ui/RoadObjectEditors.h"

#include <QCursor>
#include <QMenu>
#include <QMessageBox>

#include "editors/PointEditors.h"
#include "editors/ui/AxisEditorForm.h"
#include "editors/ui/QtColorChooser.h"
#include "reports/ui/CalcAreaViewForm.h"

namespace ulitsa {

bool TQtRoadEditorsUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TYesNoCancel TQtRoadEditorsUi::AskYesNoCancel(const std::string& question) {
  switch (QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return TYesNoCancel::Yes;
    case QMessageBox::No: return TYesNoCancel::No;
    // Closing the box with Esc also ends here, so an unanswered question counts as Cancel.
    default: return TYesNoCancel::Cancel;
  }
}

bool TQtRoadEditorsUi::ChooseColor(TUiColor& color, std::string& customColors) {
  return ChooseUiColor(Parent, color, customColors);
}

void TQtRoadEditorsUi::EditAxis(TAxisEditorModel& model) {
  TAxisEditorForm form(model, *this, Parent);
  form.exec();
}

std::optional<size_t> TQtRoadEditorsUi::PopupMenu(const std::vector<std::string>& entries) {
  QMenu menu(Parent);
  // Each action carries its index, so entries with equal texts are still told apart.
  for (size_t i = 0; i < entries.size(); ++i)
    menu.addAction(QString::fromStdString(entries[i]))->setData(static_cast<qulonglong>(i));
  const QAction* chosen = menu.exec(QCursor::pos());
  // A menu dismissed without a choice returns a null action.
  if (!chosen) return std::nullopt;
  return static_cast<size_t>(chosen->data().toULongLong());
}

void TQtRoadEditorsUi::ShowTable(const std::string& title, const TReportList& report) {
  // Without a viewer the table is silently dropped.
  if (Viewer) Viewer(title, report);
}

void TQtRoadEditorsUi::ShowCalcAreaView(TCalcAreaItem& area) { TCalcAreaViewForm::Execute(area, Parent); }

// The host is kept by reference for the destructor, so it must outlive this object.
TRoadObjectEditors::TRoadObjectEditors(TPlanHost& host, const TEditorServices& services) : Host_(host) {
  RegisterBortEditorModule(host, services);
  RegisterAxisEditorModules(host, services);
  RegisterMarkingEditorModule(host, services);
  RegisterPointEditorModules(host, services);
  RegisterDesignEditorModules(host, services);
  RegisterZnakEditorModule(host, services);
  RegisterMarkingSymbolEditorModules(host, services);
}

// Mirrors the constructor call for call; a module registered there needs its counterpart here, or
// the host keeps it after this object is gone.
TRoadObjectEditors::~TRoadObjectEditors() {
  UnregisterBortEditorModule(Host_);
  UnregisterAxisEditorModules(Host_);
  UnregisterMarkingEditorModule(Host_);
  UnregisterPointEditorModules(Host_);
  UnregisterDesignEditorModules(Host_);
  UnregisterZnakEditorModule(Host_);
  UnregisterMarkingSymbolEditorModules(Host_);
}

}  // namespace ulitsa
