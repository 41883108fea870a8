/*
 * Runs an event loop on the interface thread while a job works elsewhere, and ends it when the
 * job's finished flag is set. A 10 ms timer drives everything: each tick checks the flag, creates
 * the progress window once the delay has passed, and copies the job's progress into it. An
 * application-wide event filter refuses input meanwhile, letting it through to the progress window
 * once there is one.
 */
#include "gui/JobProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "gui/QtText.h"

namespace ulitsa {

namespace {

// Refuses the user's input to every window but the progress window while it is installed.
class TInputRefusal : public QObject {
 public:
  // The filter sits on the application object, so it sees an event before the object it is meant
  // for does.
  TInputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
  ~TInputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
  QPointer<QWidget> Allowed;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::Drop:
      case QEvent::Close: break;
      // Paint, timer and other unlisted events pass, so the windows keep repainting and the poll
      // timer keeps firing.
      default: return false;
    }
    if (Allowed) {
      // Input reaches the native window first and the widgets after it, so both must be let
      // through for the cancel button to work.
      if (watched == Allowed->windowHandle()) return false;
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && (w == Allowed || Allowed->isAncestorOf(w))) return false;
    }
    // Answering true stops the event here. Until Allowed is set, this happens to the listed events
    // of every object.
    return true;
  }
};

}  // namespace

void TQtJobRunner::Waiting(TJob& job, const std::atomic<bool>& finished) {
  TInputRefusal refusal;
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> dialog;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // The flag is tested before the window is created, so a job that ends within DelayMs shows
    // none.
    if (finished.load()) {
      loop.quit();
      return;
    }
    if (!dialog && clock.elapsed() >= DelayMs) {
      dialog = std::make_unique<QProgressDialog>(Q(job.Title()), Q(kJobCancelText), 0, 1000, Parent);
      dialog->setWindowModality(Qt::WindowModal);
      // The delay has already been waited out by the clock above, so Qt's own one is switched off.
      dialog->setMinimumDuration(0);
      // Without these two settings the window would reset and hide itself on reaching 1000, even
      // if the job has not yet set its finished flag.
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      // Cancelling only asks the job to stop; the loop goes on until the finished flag is set.
      QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&job] { job.Cancel(); });
      refusal.Allowed = dialog.get();
      Dialog_ = dialog.get();
      dialog->show();
    }
    // Progress is scaled to the dialog's range of 0 to 1000: 0.25 becomes 250.
    if (dialog) dialog->setValue(static_cast<int>(job.Progress() * 1000));
  });
  poll.start();
  if (!finished.load()) loop.exec();
  Dialog_ = nullptr;
}

}  // namespace ulitsa
