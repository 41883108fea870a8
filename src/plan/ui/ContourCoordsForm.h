#pragma once
// The panel of the curvilinear coordinate tool: a small frame of flat buttons kept at the top-right corner
// of the drawing panel, hidden until the item control's "Система координат" button shows it. The buttons
// run the commands of TContourCoordsModule (which also owns the mouse modes, info cells, keys and overlay)
// and show their captions, hints and enabled states as the module's update leaves them.
//
// The panel must be deleted before the plan host it was given (the module takes its handlers off the host).
#include <QFrame>
#include <functional>
#include <memory>

#include "model/TagSet.h"
#include "plan/ContourCoordsModule.h"
#include "plan/ui/QtPlanInput.h"

class QButtonGroup;
class QToolButton;

namespace ulitsa {

class TPlanHost;
class IInputDialogs;

class TContourCoordsForm : public QFrame {
  Q_OBJECT

 public:
  // drawPanel: the widget over which the panel floats (its parent); visibleKinds: the kinds drawn on the
  // plan (unassigned: every kind). The dialogs are used for the X, Y and align values; the errors of the
  // buttons' commands go to reportError (unset: a warning box).
  TContourCoordsForm(TPlanHost& host, IInputDialogs& dialogs, std::function<TTagSet()> visibleKinds, QWidget* drawPanel,
                     TPlanErrorReporter reportError = {});
  ~TContourCoordsForm() override;

  TContourCoordsModule& Module() { return *Module_; }

  // Shows or hides the panel; the module's keys, info cells and overlay follow.
  void setVisible(bool visible) override;
  // Left = the drawing panel's width - the panel's width, top 0.
  void PlaceAtCorner();

  QToolButton *ContourSelectSB = nullptr, *RefSelectSB = nullptr, *ArrangeXSB = nullptr, *ArrangeYSB = nullptr,
              *XSB = nullptr, *YSB = nullptr, *MovePointSB = nullptr, *MoveAllSB = nullptr, *GridSB = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QToolButton* MakeButton(TPanelCommand* command, const QString& text);
  // Captions, hints and enabled states from the module.
  void ShowState();

  TPlanHost& Host_;
  TPlanErrorReporter ReportError_;
  std::unique_ptr<TContourCoordsModule> Module_;
  QButtonGroup* MoveGroup_ = nullptr;
};

}  // namespace ulitsa
