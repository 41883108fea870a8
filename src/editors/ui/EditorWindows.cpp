#include "editors/ui/EditorWindows.h"

namespace ulitsa {

TQtEditorServices::TQtEditorServices(QWidget* parent, TReportViewer viewer)
    : Dialogs_(parent), AreaUi_(parent, viewer), RoadUi_(parent, viewer) {
  Services_.ShowReport = std::move(viewer);
  Services_.AreaEditor = &AreaUi_;
  Services_.AxisEditor = &RoadUi_;
  Services_.BortEditor = &RoadUi_;
  Services_.MarkingEditor = &RoadUi_;
  Services_.DesignEditor = &RoadUi_;
}

}  // namespace ulitsa
