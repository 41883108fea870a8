#pragma once
// The points editor's questions in the program's windows: its values through the value dialog.
//
// The main window makes one and hands it to the editor: TPointsEditorModule(host, &ui).
#include <QWidget>

#include "gui/QtInputDialogs.h"
#include "plan/PointsEditor.h"

namespace ulitsa {

class TQtPointsEditorUi : public IPointsEditorUi {
 public:
  // Dialogs open over `parent` (the main window).
  explicit TQtPointsEditorUi(QWidget* parent = nullptr) : Input(parent) {}
  IInputDialogs& Dialogs() override { return Input; }

 private:
  TQtInputDialogs Input;
};

}  // namespace ulitsa
