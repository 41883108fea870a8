#pragma once
// The action panel over the drawing box: one small image button per visible floating action, placed where
// the core's ArrangeButtons puts it. The buttons only draw the core button's state and hand it their mouse
// events, each as a host event.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "plan/FloatingAction.h"
#include "plan/PlanHost.h"
#include "plan/ui/QtPlanInput.h"

namespace ulitsa {

class TImageDataModule;

class TFloatingButtonWidget : public QWidget {
  Q_OBJECT

 public:
  TFloatingButtonWidget(TPlanHost& host, TFloatingAction& action, const TImageDataModule* images,
                        QWidget* parent = nullptr, TPlanErrorReporter reportError = {});

  // nullptr once the action is destroyed.
  TFloatingAction* Action() const { return Action_.Get(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  TPlanHost& Host_;
  TPlanErrorReporter ReportError_;
  TWeakRef<TFloatingAction> Action_;
  const TImageDataModule* Images_;
  bool LeftDown_ = false;
};

class TActionPanel : public QWidget {
  Q_OBJECT

 public:
  // reportError: where the errors of the buttons' commands go (unset: a warning box).
  explicit TActionPanel(TPlanHost& host, QWidget* parent = nullptr, TPlanErrorReporter reportError = {});

  void SetImages(const TImageDataModule* images) { Images_ = images; }
  // Places the buttons and sizes the panel. Buttons of actions no longer listed are hidden, those of
  // destroyed actions deleted once control is back in the event loop (the refresh that arranges may run
  // inside a button's own click).
  void Arrange(const TButtonArrangement& arrangement);
  // The visible button of an action; nullptr when it has none.
  TFloatingButtonWidget* ButtonOf(const TFloatingAction* action) const;

 private:
  TPlanHost& Host_;
  TPlanErrorReporter ReportError_;
  const TImageDataModule* Images_ = nullptr;
  std::vector<QPointer<TFloatingButtonWidget>> Buttons_;
};

}  // namespace ulitsa
