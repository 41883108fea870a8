#include "editors/ui/EditorWindows.h"

#include <QMessageBox>

#include "render/painter/SvgRasterizer.h"
#include "items/ZnakItem.h"

namespace ulitsa {

TQtEditorServices::TQtEditorServices(QWidget* parent, TReportViewer viewer)
    : Dialogs_(parent), AreaUi_(parent, viewer), RoadUi_(parent, viewer), PointUi_(parent), ZnakUi_(parent, viewer) {
  Services_.ShowReport = std::move(viewer);
  Services_.AreaEditor = &AreaUi_;
  Services_.AxisEditor = &RoadUi_;
  Services_.BortEditor = &RoadUi_;
  Services_.MarkingEditor = &RoadUi_;
  Services_.PointEditors = &PointUi_;
  Services_.DesignEditor = &RoadUi_;
  Services_.ZnakEditor = &ZnakUi_;
  // Sign plates are drawn from textures that Qt SVG rasterises; the sign library's warning is a message box.
  InstallQtPictureRasterizer();
  SetSignLibraryMessageSink(
      [](const std::string& text) { QMessageBox::warning(nullptr, "Ulitsa", QString::fromStdString(text)); });
  Services_.MarkingSymbolsEditor = &RoadUi_;
}

}  // namespace ulitsa
