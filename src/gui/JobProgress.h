#pragma once
// Long work of the windows off the interface thread: the work runs on a worker thread while the event loop
// goes on (the windows repaint, timers fire); input to every window is refused meanwhile. Once the job has
// run for a moment, a progress window shows what is going on, with "Отмена" to stop it.
#include <QPointer>
#include <QProgressDialog>

#include "session/BackgroundJob.h"

class QWidget;

namespace ulitsa {

inline constexpr char kJobCancelText[] = "Отмена";

class TQtJobRunner : public TThreadJobRunner {
 public:
  // The progress window shows over `parent` once a job ran for `DelayMs`.
  explicit TQtJobRunner(QWidget* parent) : Parent(parent) {}
  int DelayMs = 400;
  // The progress window of the running job; nullptr before it shows and when no job runs.
  QProgressDialog* Dialog() const { return Dialog_; }

 protected:
  void Waiting(TJob& job, const std::atomic<bool>& finished) override;

 private:
  QWidget* Parent;
  QPointer<QProgressDialog> Dialog_;
};

}  // namespace ulitsa
