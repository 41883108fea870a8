#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "session/AnsweringHolderUi.h"
#include "session/BackgroundJob.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"
#include "support/Files.h"
#include "support/RecentFiles.h"

using namespace ulitsa;
using ulitsa::testing::ReadBytes;
namespace fs = std::filesystem;
using ulitsa::testing::StoredRecentFiles;

namespace {

// Runs jobs on a worker thread and watches their progress.
class TWatchedRunner : public TThreadJobRunner {
 public:
  TWatchedRunner() {
    Starting = [this](TJob& job) { Watch(job); };
  }
  // Cancels the job (on the worker, from its progress report) once it reached `fraction`; < 0: never.
  double CancelAt = -1;
  std::atomic<int> Reports{0}, ReportsAfterCancel{0};
  std::atomic<double> CancelledAt{-1}, LastReport{-1};
  std::thread::id Worker;
  const TStreetStructure* StreetHeld = nullptr;
  const TStreetsHolderModule* Holder = nullptr;

 private:
  void Watch(TJob& job) {
    job.ProgressObserver = [this](TJob& j, double f) {
      ++Reports;
      if (j.Cancelled()) ++ReportsAfterCancel;
      LastReport = f;
      Worker = std::this_thread::get_id();
      if (Holder && !StreetHeld) StreetHeld = Holder->JobStreet();
      if (CancelAt >= 0 && f >= CancelAt && !j.Cancelled()) {
        CancelledAt = f;
        j.Cancel();
      }
    };
  }
};

class BackgroundStreetJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("ulitsa-jobs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Holder.SetJobRunner(&Runner);
    Runner.Holder = &Holder;
  }
  void TearDown() override { fs::remove_all(Dir); }

  // A demo street of about `points` points written to `name`.
  fs::path DemoFile(const std::string& name, int points, uint64_t seed = 1) {
    TStreetStructure s;
    MakeDemoStreet(s, points, seed);
    fs::path p = Dir / name;
    WriteFileAtomic(p, s.SaveToBytes());
    return p;
  }

  TScopedSettingsStore Settings;
  fs::path Dir;
  ulitsa::testing::TAnsweringHolderUi Ui;
  TStreetsHolderModule Holder{Ui};
  TWatchedRunner Runner;
};

}  // namespace

// An open cancelled midway, or failing on a file cut short, leaves the open streets exactly as they were:
// no street added, the current one unchanged, the file not counted as open nor as recent.
TEST_F(BackgroundStreetJobs, AnOpenThatDoesNotCompleteLeavesTheStreetsAsTheyWere) {
  const fs::path old = DemoFile("old.pdr", 2000, 7);
  const fs::path big = DemoFile("big.pdr", 60000);
  std::vector<uint8_t> cut = ReadBytes(big);
  cut.resize(cut.size() * 2 / 3);
  const fs::path shortFile = Dir / "short.pdr";
  ulitsa::testing::WriteBytes(shortFile, cut);

  struct TCase {
    const char* Name;
    fs::path File;
    double CancelAt;
    bool Message;
  };
  for (const TCase& c : {TCase{"cancelled", big, 0.3, false}, TCase{"cut short", shortFile, -1, true}}) {
    SCOPED_TRACE(c.Name);
    Runner.CancelAt = -1;
    ASSERT_EQ(Holder.OpenFile(old.string()), 0);
    TStreetStructure& current = Holder.CurrentStreet();
    const std::vector<uint8_t> before = current.SaveToBytes();
    const std::vector<std::string> recent = StoredRecentFiles();
    Ui.Messages.clear();
    Runner.CancelAt = c.CancelAt;
    Runner.CancelledAt = -1;
    Runner.ReportsAfterCancel = 0;

    EXPECT_EQ(Holder.OpenFile(c.File.string()), -1);
    EXPECT_FALSE(Holder.Jobs().Busy());
    EXPECT_NE(Runner.Worker, std::this_thread::get_id());
    if (c.CancelAt >= 0) {
      // Stopped midway, at the report that saw the cancel: after the first reports, well before the end.
      EXPECT_GE(Runner.CancelledAt.load(), c.CancelAt);
      EXPECT_EQ(Runner.ReportsAfterCancel.load(), 0);
      EXPECT_LT(Runner.LastReport.load(), 0.9);
    }
    EXPECT_EQ(Ui.Messages.size(), c.Message ? 1u : 0u);
    EXPECT_EQ(Holder.Count(), 1);
    EXPECT_EQ(Holder.Current(), 0);
    EXPECT_EQ(&Holder.CurrentStreet(), &current);
    EXPECT_EQ(Holder.IndexOfFile(c.File.string()), -1);
    EXPECT_EQ(current.SaveToBytes(), before);
    EXPECT_EQ(StoredRecentFiles(), recent);
    Holder.CloseAll();
  }
}

// A completed background open brings in the whole street, read on the worker, with progress that grows to
// the end, reported every few hundred records rather than per value.
TEST_F(BackgroundStreetJobs, ACompletedOpenBringsTheWholeStreet) {
  const fs::path big = DemoFile("big.pdr", 60000);
  const int i = Holder.OpenFile(big.string());
  ASSERT_GE(i, 0);
  EXPECT_EQ(Holder.Current(), i);
  EXPECT_NE(Runner.Worker, std::this_thread::get_id());
  EXPECT_GE(Runner.LastReport.load(), 0.99);
  const TStreetStructure& s = Holder.StreetAt(i);
  EXPECT_GT(Runner.Reports.load(), 2);
  EXPECT_LT(Runner.Reports.load(), s.ItemCount() / 64);
  EXPECT_EQ(s.SaveToBytes(), ReadBytes(big));
  EXPECT_FALSE(s.Modified);
}

// A save cancelled midway keeps the old file byte for byte and the street unsaved; the job held the street
// while it wrote. Saving again without cancelling writes it.
TEST_F(BackgroundStreetJobs, ACancelledSaveKeepsTheOldFile) {
  const fs::path file = DemoFile("street.pdr", 2000);
  const std::vector<uint8_t> old = ReadBytes(file);
  const int i = Holder.OpenFile(file.string());
  ASSERT_GE(i, 0);
  TStreetStructure& s = Holder.StreetAt(i);
  MakeDemoStreet(s, 60000, 3);
  s.Modified = true;

  Runner.CancelAt = 0.3;
  Runner.StreetHeld = nullptr;
  EXPECT_FALSE(Holder.Save(i));
  EXPECT_EQ(Runner.StreetHeld, &s);
  EXPECT_EQ(Runner.ReportsAfterCancel.load(), 0) << "the writing went on after the cancel";
  EXPECT_EQ(Holder.JobStreet(), nullptr);
  EXPECT_LT(Runner.LastReport.load(), 0.9);
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_TRUE(s.Modified);
  EXPECT_TRUE(Ui.Messages.empty());
  for (const auto& entry : fs::directory_iterator(Dir)) EXPECT_EQ(entry.path(), file) << "left behind";

  Runner.CancelAt = -1;
  EXPECT_TRUE(Holder.Save(i));
  EXPECT_FALSE(s.Modified);
  EXPECT_EQ(ReadBytes(file), s.SaveToBytes());
}

// The runners: what the work raises comes back to the caller, one job at a time, and a wait that fails
// stops the worker before the caller's objects go.
TEST(JobRunner, ErrorsComeBackAndJobsDoNotNest) {
  TInlineJobRunner inl;
  TThreadJobRunner threaded;
  for (IJobRunner* r : {static_cast<IJobRunner*>(&inl), static_cast<IJobRunner*>(&threaded)}) {
    EXPECT_THROW(r->Run("x", [](TJob&) { throw EUlitsaError("bad"); }), EUlitsaError);
    EXPECT_FALSE(r->Busy());
    bool nestedRefused = false;
    r->Run("outer", [&](TJob& job) {
      EXPECT_TRUE(r->Busy());
      try {
        r->Run("inner", [](TJob&) {});
      } catch (const EUlitsaError&) {
        nestedRefused = true;
      }
      job.Cancel();
      EXPECT_THROW(job.SetProgress(0.5), EJobCancelled);
      EXPECT_DOUBLE_EQ(job.Progress(), 0.5);
    });
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(r->Busy());
  }

  struct TFailingWait : TThreadJobRunner {
    void Waiting(TJob&, const std::atomic<bool>&) override { throw EUlitsaError("window gone"); }
  } failing;
  std::atomic<bool> stopped{false};
  EXPECT_THROW(failing.Run("spin",
                           [&](TJob& job) {
                             while (!job.Cancelled()) std::this_thread::yield();
                             stopped = true;
                           }),
               EUlitsaError);
  EXPECT_TRUE(stopped);
}
