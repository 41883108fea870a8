/*
 * Runs work as a job on the calling thread or on a worker, and returns when it has ended. Run is
 * the common frame: it marks the runner busy, lets Execute do the work and catch its exception,
 * clears the marks and only then rethrows. Cancelling is cooperative: the work has to reach
 * CheckCancelled, which SetProgress also calls.
 */
#include "session/BackgroundJob.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Error.h"

namespace ulitsa {

void RunJob(IJobRunner* runner, const std::string& title, const std::function<void(TJob&)>& work,
            const TStreetStructure* reads) {
  if (runner) {
    runner->Run(title, work, reads);
    return;
  }
  TInlineJobRunner inl;
  inl.Run(title, work, reads);
}

void TJob::SetProgress(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  Fraction.store(fraction, std::memory_order_relaxed);
  if (ProgressObserver) ProgressObserver(*this, fraction);
  CheckCancelled();
}

void TJobStreamProgress::StreamAt(size_t done, size_t total) {
  // An empty stream counts as done. With From 0.5, To 0.9 and 50 of 200 read, part is 0.25 and the
  // progress 0.6.
  const double part = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 1.0;
  Job.SetProgress(From + (To - From) * part);
}

void IJobRunner::Run(const std::string& title, const std::function<void(TJob&)>& work, const TStreetStructure* reads) {
  if (Running) throw EUlitsaError("IJobRunner: a job is running already (" + title + ")");
  TJob job(title);
  std::exception_ptr failure;
  Running = true;
  Reads = reads;
  try {
    if (Starting) Starting(job);
    Execute(job, work, failure);
  } catch (...) {
    Running = false;
    Reads = nullptr;
    throw;
  }
  Running = false;
  Reads = nullptr;
  if (failure) std::rethrow_exception(failure);
}

void TInlineJobRunner::Execute(TJob& job, const std::function<void(TJob&)>& work, std::exception_ptr& failure) {
  try {
    work(job);
  } catch (...) {
    failure = std::current_exception();
  }
}

void TThreadJobRunner::Execute(TJob& job, const std::function<void(TJob&)>& work, std::exception_ptr& failure) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    try {
      work(job);
    } catch (...) {
      failure = std::current_exception();
    }
    // Reached even when the work threw, or the waiting loop below would not end.
    finished.store(true);
  });
  // Whatever Waiting raises, the worker is asked to stop and waited for: it uses the caller's objects.
  try {
    while (!finished.load()) Waiting(job, finished);
  } catch (...) {
    // An exception of the work itself is dropped in this case, as Run passes on the one from
    // Waiting.
    job.Cancel();
    worker.join();
    throw;
  }
  worker.join();
}

void TThreadJobRunner::Waiting(TJob&, const std::atomic<bool>& finished) {
  if (!finished.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace ulitsa
