#include "editors/ui/EditorWindows.h"

namespace ulitsa {

TQtEditorServices::TQtEditorServices(QWidget* parent, TReportViewer viewer,
                                     std::function<void(const std::string&)> reportError)
    : Dialogs_(parent), AreaUi_(parent, viewer), RoadUi_(parent, viewer) {
  Services_.Dialogs = &Dialogs_;
  Services_.ShowReport = std::move(viewer);
  Services_.ReportError = std::move(reportError);
  Services_.AreaEditor = &AreaUi_;
  Services_.AxisEditor = &RoadUi_;
  Services_.BortEditor = &RoadUi_;
  Services_.MarkingEditor = &RoadUi_;
}

}  // namespace ulitsa
