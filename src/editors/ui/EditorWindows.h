#pragma once
// The program's windows behind the services of a plan view: the value dialogs, the questions and dialogs of
// the kind editors and the table viewer, over one parent window. The main window makes one
// and hands its Services() to the modules it builds.
#include <QWidget>

#include "editors/EditorServices.h"
#include "editors/ui/AreaEditorUi.h"
#include "editors/ui/PointEditorsUi.h"
#include "editors/ui/RoadObjectEditors.h"
#include "editors/ui/ZnakEditorUi.h"
#include "gui/QtInputDialogs.h"

namespace ulitsa {

class TQtEditorServices {
 public:
  // viewer: where report tables go.
  TQtEditorServices(QWidget* parent, TReportViewer viewer);
  TQtEditorServices(const TQtEditorServices&) = delete;
  TQtEditorServices& operator=(const TQtEditorServices&) = delete;

  const TEditorServices& Services() const { return Services_; }
  TQtInputDialogs& Dialogs() { return Dialogs_; }
  TQtRoadEditorsUi& RoadEditorsUi() { return RoadUi_; }
  TQtAreaEditorUi& AreaEditorUi() { return AreaUi_; }

 private:
  TQtInputDialogs Dialogs_;
  TQtAreaEditorUi AreaUi_;
  TQtRoadEditorsUi RoadUi_;
  TQtPointEditorsUi PointUi_;
  TQtZnakEditorUi ZnakUi_;
  TEditorServices Services_;
};

}  // namespace ulitsa
