#pragma once
// Long work off the interface thread: opening and saving streets, whole-street reports, checks and
// exports. A job tells how far it has come and carries a cancel flag that the work polls (the stream
// readers and writers every few hundred records); a runner runs the work and waits for it.
//
// TInlineJobRunner runs the work where it is asked (the command line, tests). TThreadJobRunner runs it on
// a thread of its own and calls Waiting on the calling thread until it ends: the window's runner keeps its
// event loop going there and shows the progress with a cancel button.
#include <atomic>
#include <exception>
#include <functional>
#include <string>

#include "base/BinaryStream.h"

namespace ulitsa {

class TStreetStructure;

// Raised inside a job's work once the job was cancelled; the runner passes it on to the caller.
class EJobCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class TJob {
 public:
  explicit TJob(std::string title = {}) : Name(std::move(title)) {}
  // What the progress window says is going on.
  const std::string& Title() const { return Name; }

  // Asked from any thread; the work stops at its next check.
  void Cancel() { CancelFlag.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return CancelFlag.load(std::memory_order_relaxed); }
  // Raises EJobCancelled once the job was cancelled.
  void CheckCancelled() const {
    if (Cancelled()) throw EJobCancelled();
  }

  // How far the work has come, 0 to 1 (values outside are clamped). Checks the cancel flag, so that work
  // that reports its progress also stops when asked to.
  void SetProgress(double fraction);
  double Progress() const { return Fraction.load(std::memory_order_relaxed); }

  // Called on the working thread with every progress report, before the cancel flag is looked at.
  std::function<void(TJob&, double)> ProgressObserver;

 private:
  std::string Name;
  std::atomic<bool> CancelFlag{false};
  std::atomic<double> Fraction{0};
};

// A stream's progress as a job's progress: `from` to `to` of the job is the stream from start to end.
class TJobStreamProgress : public IStreamProgress {
 public:
  explicit TJobStreamProgress(TJob& job, double from = 0, double to = 1) : Job(job), From(from), To(to) {}
  void StreamAt(size_t done, size_t total) override;

 private:
  TJob& Job;
  double From, To;
};

class IJobRunner {
 public:
  virtual ~IJobRunner() = default;
  // Runs work(job) and returns once it ended, raising what it raised (EJobCancelled when it was cancelled
  // and stopped). A job asked for while another runs raises EUlitsaError: one job at a time. `reads` is
  // the street the work reads, if any: it must not be edited nor drawn until the job ended.
  void Run(const std::string& title, const std::function<void(TJob&)>& work, const TStreetStructure* reads = nullptr);
  // A job is running (the window refuses edits meanwhile).
  bool Busy() const { return Running; }
  // The street the running job reads; nullptr when none does.
  const TStreetStructure* StreetInUse() const { return Reads; }
  // Called on the caller's thread with each job before its work starts (to watch its progress).
  std::function<void(TJob&)> Starting;

 protected:
  // Runs the work and waits for it; exceptions of the work come back through `failure`.
  virtual void Execute(TJob& job, const std::function<void(TJob&)>& work, std::exception_ptr& failure) = 0;

 private:
  bool Running = false;
  const TStreetStructure* Reads = nullptr;
};

class TInlineJobRunner : public IJobRunner {
 protected:
  void Execute(TJob& job, const std::function<void(TJob&)>& work, std::exception_ptr& failure) override;
};

// IJobRunner::Run on `runner`, or where it is asked when there is none.
void RunJob(IJobRunner* runner, const std::string& title, const std::function<void(TJob&)>& work,
            const TStreetStructure* reads = nullptr);

class TThreadJobRunner : public IJobRunner {
 protected:
  void Execute(TJob& job, const std::function<void(TJob&)>& work, std::exception_ptr& failure) override;
  // Called on the calling thread, again and again, while the work runs; `finished` turns true once the
  // work ended. Each call returns within a few milliseconds (the default sleeps a millisecond).
  virtual void Waiting(TJob& job, const std::atomic<bool>& finished);
};

}  // namespace ulitsa
