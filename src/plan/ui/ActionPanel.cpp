/*
 * Draws floating actions as small buttons and passes mouse events to their core button objects.
 * Arrange matches existing widgets to the placed actions, creates those missing and hides the rest
 * for reuse. Presses, moves and releases run through RunGuarded, while enter and leave go straight
 * to the core button. A widget holds its action weakly, so each handler fetches it anew and does
 * nothing once it is gone.
 */
#include "plan/ui/ActionPanel.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>

#include "plan/ui/ImageDataModule.h"
#include "plan/ui/QtPlanInput.h"

namespace ulitsa {

// ---- button ----

TFloatingButtonWidget::TFloatingButtonWidget(TPlanHost& host, TFloatingAction& action, const TImageDataModule* images,
                                             QWidget* parent, TPlanErrorReporter reportError)
    : QWidget(parent), Host_(host), ReportError_(std::move(reportError)), Action_(&action), Images_(images) {
  setAttribute(Qt::WA_Hover);
  // The callback sits in the action, not in this widget, so it holds a QPointer: a call after the
  // widget's deletion does nothing.
  action.Button().OnChanged = [w = QPointer<TFloatingButtonWidget>(this)] {
    if (w) w->update();
  };
}

void TFloatingButtonWidget::paintEvent(QPaintEvent*) {
  TFloatingAction* a = Action();
  if (!a) return;
  QPainter p(this);
  const TFloatingButton& b = a->Button();
  if (b.Pressed())
    qDrawShadePanel(&p, rect(), palette(), true, 1);
  else if (b.Hot())
    qDrawShadePanel(&p, rect(), palette(), false, 1);
  if (a->Images && Images_) {
    const QPixmap image =
        a->Enabled ? Images_->Image(*a->Images, a->ImageIndex) : Images_->DisabledImage(*a->Images, a->ImageIndex);
    if (!image.isNull()) p.drawPixmap(2, 2, image);
  } else {
    // A command without images shows the first letter of its caption or hint.
    const QString text = QString::fromStdString(a->Caption.empty() ? a->Hint : a->Caption);
    p.setPen(a->Enabled ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid));
    p.drawText(rect(), Qt::AlignCenter, text.left(1));
  }
}

void TFloatingButtonWidget::mousePressEvent(QMouseEvent* e) {
  TFloatingAction* a = Action();
  if (!a) return;
  // Keeps whether the action was enabled at the press. If it becomes enabled only while the button
  // is held down, the release does not click.
  if (e->button() == Qt::LeftButton) LeftDown_ = a->Enabled;
  const TPlanMouseEvent m = MouseEventFromQt(*e);
  RunGuarded(Host_, ReportError_, [&] { a->Button().MouseDown(m); });
}

void TFloatingButtonWidget::mouseMoveEvent(QMouseEvent* e) {
  TFloatingAction* a = Action();
  if (!a) return;
  const TPlanMouseEvent m = MouseEventFromQt(*e);
  RunGuarded(Host_, ReportError_, [&] { a->Button().MouseMove(m); });
}

void TFloatingButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
  TFloatingAction* a = Action();
  if (!a) return;
  // Must be worked out before LeftDown_ is reset. A drag that ends outside the widget sends
  // MouseUp without a click.
  const bool click = e->button() == Qt::LeftButton && LeftDown_ && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) LeftDown_ = false;
  const TPlanMouseEvent m = MouseEventFromQt(*e);
  // One event: a module freed by the click is deleted only after the release has been delivered too.
  RunGuarded(Host_, ReportError_, [&] {
    if (click) a->Button().Click();
    // An action of a form that the click closed is gone at once.
    if (TFloatingAction* still = Action()) still->Button().MouseUp(m);
  });
}

void TFloatingButtonWidget::enterEvent(QEnterEvent*) {
  if (TFloatingAction* a = Action()) a->Button().MouseEnter();
}

void TFloatingButtonWidget::leaveEvent(QEvent*) {
  if (TFloatingAction* a = Action()) a->Button().MouseLeave();
}

// ---- panel ----

TActionPanel::TActionPanel(TPlanHost& host, QWidget* parent, TPlanErrorReporter reportError)
    : QWidget(parent), Host_(host), ReportError_(std::move(reportError)) {}

void TActionPanel::Arrange(const TButtonArrangement& arrangement) {
  std::vector<QPointer<TFloatingButtonWidget>> kept;
  std::vector<QPointer<TFloatingButtonWidget>> unused;
  for (const QPointer<TFloatingButtonWidget>& w : Buttons_) {
    if (!w) continue;
    if (w->Action())
      unused.push_back(w);
    else
      w->deleteLater();
  }
  for (const TButtonPlace& place : arrangement.Buttons) {
    TFloatingButtonWidget* button = nullptr;
    for (QPointer<TFloatingButtonWidget>& w : unused) {
      // Clearing the slot takes the widget out of the pool, so it cannot serve a second place and
      // the hiding loop below skips it.
      if (w && w->Action() == place.Action) {
        button = w;
        w = nullptr;
        break;
      }
    }
    // Images_ is handed over at creation only, so SetImages has to run before the Arrange that
    // creates the buttons.
    if (!button) button = new TFloatingButtonWidget(Host_, *place.Action, Images_, this, ReportError_);
    button->setGeometry(place.X, place.Y, place.Width, place.Height);
    button->setToolTip(QString::fromStdString(place.Action->Hint));
    // Needed for new and reused widgets alike: Qt keeps a child added to a visible parent hidden
    // until it is shown, and an earlier Arrange may have hidden a reused one.
    button->show();
    button->update();
    kept.push_back(button);
  }
  // Hidden widgets stay in Buttons_, so the next Arrange finds them again if their action is
  // listed once more.
  for (const QPointer<TFloatingButtonWidget>& w : unused) {
    if (!w) continue;
    w->hide();
    kept.push_back(w);
  }
  Buttons_ = std::move(kept);
  resize(arrangement.Width, arrangement.Height);
  setVisible(arrangement.Width > 0 && arrangement.Height > 0);
}

TFloatingButtonWidget* TActionPanel::ButtonOf(const TFloatingAction* action) const {
  // isVisibleTo leaves the panel's own visibility out, so a button is found even while the whole
  // panel is hidden.
  for (const QPointer<TFloatingButtonWidget>& w : Buttons_)
    if (w && w->isVisibleTo(this) && w->Action() == action) return w;
  return nullptr;
}

}  // namespace ulitsa
