// Recovery files of unsaved streets: a run that ends without its clean close leaves them, and the next start
// gets the streets back byte for byte; saved and closed streets leave nothing behind.
#include "session/Recovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <fstream>

#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "model/StreetStructure.h"
#include "session/AnsweringHolderUi.h"
#include "session/SessionFolderTest.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

class RecoveryTest : public ulitsa::testing::TSessionFolderTest {
 protected:
  RecoveryTest() : TSessionFolderTest("ulitsa-recovery-") {}
  fs::path Folder() const { return Root / "Recovery"; }
};

TEST_F(RecoveryTest, StreetsOfAKilledRunComeBackByteIdentical) {
  std::vector<uint8_t> fresh, saved;
  std::string savedPath = (Root / "Saved.pdr").string();
  {
    TStreetsHolderModule holder(Ui);
    // A new street with work in it, never saved.
    MakeDemoStreet(holder.CurrentStreet(), 300, 7);
    holder.CurrentStreet().SetModified();
    // A street saved to its file, then changed.
    holder.NewStreet();
    MakeDemoStreet(holder.CurrentStreet(), 200, 8);
    holder.CurrentStreet().SetModified();
    Ui.Answers.clear();
    {
      TWriteStream w;
      holder.CurrentStreet().SaveToStream(w);
      WriteFileAtomic(savedPath, w.Bytes());
    }
    ASSERT_GE(holder.OpenFile(savedPath), 0);
    TStreetStructure& reopened = holder.CurrentStreet();
    reopened.ViewDef.Angle = 0.25f;
    reopened.SetModified();
    holder.CloseStreet(1, true);  // the unsaved copy that was written out
    ASSERT_EQ(holder.Count(), 2);
    fresh = holder.StreetAt(0).SaveToBytes();
    saved = holder.StreetAt(1).SaveToBytes();

    TStreetRecovery run(Folder());
    EXPECT_EQ(run.SaveUnsaved(holder), 2);
    // The program is killed here: no clean close.
  }

  TStreetsHolderModule next(Ui);
  TStreetRecovery start(Folder());
  const std::vector<TStreetRecovery::TLeftRun> left = start.LeftRuns();
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(left[0].Entries.size(), 2u);
  EXPECT_EQ(left[0].Entries[1].Original, fs::weakly_canonical(savedPath).string());

  Ui.Answers = {THolderAnswer::Yes, THolderAnswer::Yes};
  const int before = next.Count();
  EXPECT_EQ(start.OfferRestore(next, Ui), 2);
  ASSERT_EQ(Ui.Questions.size(), 2u);
  EXPECT_NE(Ui.Questions[1].find("Saved.pdr"), std::string::npos) << Ui.Questions[1];
  ASSERT_EQ(next.Count(), before + 2);
  EXPECT_EQ(next.StreetAt(before).SaveToBytes(), fresh);
  EXPECT_EQ(next.StreetAt(before + 1).SaveToBytes(), saved);
  EXPECT_TRUE(next.StreetAt(before).Modified);
  EXPECT_FALSE(next.HasFile(before));  // it never had a file
  ASSERT_TRUE(next.HasFile(before + 1));
  EXPECT_EQ(fs::weakly_canonical(next.FileNameAt(before + 1)), fs::weakly_canonical(savedPath));
  EXPECT_TRUE(next.AnyUnsaved());
  // Offered once: the files are gone.
  EXPECT_TRUE(start.LeftRuns().empty());
}

TEST_F(RecoveryTest, CleanCloseAndSavingLeaveNothing) {
  TStreetsHolderModule holder(Ui);
  MakeDemoStreet(holder.CurrentStreet(), 100, 3);
  holder.CurrentStreet().Modified = false;
  TStreetRecovery run(Folder());
  EXPECT_EQ(run.SaveUnsaved(holder), 0);  // nothing unsaved yet
  EXPECT_FALSE(fs::exists(run.RunFolder()));
  holder.CurrentStreet().SetModified();
  EXPECT_EQ(run.SaveUnsaved(holder), 1);
  EXPECT_TRUE(fs::exists(run.RunFolder() / TStreetRecovery::kIndexName));
  // Saved since: its recovery file goes at the next round.
  holder.CurrentStreet().Modified = false;
  EXPECT_EQ(run.SaveUnsaved(holder), 0);
  EXPECT_FALSE(fs::exists(run.RunFolder()));

  holder.CurrentStreet().SetModified();
  run.SaveUnsaved(holder);
  run.CleanClose();
  EXPECT_TRUE(TStreetRecovery(Folder()).LeftRuns().empty());
  EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(RecoveryTest, AnswersDecideWhatStays) {
  {
    TStreetsHolderModule holder(Ui);
    for (int i = 0; i < 3; ++i) {
      if (i) holder.NewStreet();
      MakeDemoStreet(holder.CurrentStreet(), 50, static_cast<uint64_t>(i + 1));
      holder.CurrentStreet().SetModified();
    }
    TStreetRecovery(Folder()).SaveUnsaved(holder);
  }
  TStreetsHolderModule next(Ui);
  // No drops the first; Cancel keeps the run for the next start.
  Ui.Answers = {THolderAnswer::No, THolderAnswer::Cancel};
  const int before = next.Count();
  EXPECT_EQ(TStreetRecovery(Folder()).OfferRestore(next, Ui), 0);
  EXPECT_EQ(next.Count(), before);
  ASSERT_EQ(TStreetRecovery(Folder()).LeftRuns().size(), 1u);
  Ui.Answers = {THolderAnswer::No, THolderAnswer::Yes, THolderAnswer::No};
  EXPECT_EQ(TStreetRecovery(Folder()).OfferRestore(next, Ui), 1);
  EXPECT_TRUE(TStreetRecovery(Folder()).LeftRuns().empty());
}

TEST_F(RecoveryTest, RunningCopiesAndBadIndexesAreLeftAlone) {
  // A run of a process that is still alive (our parent), and an index naming a file outside its folder.
  fs::create_directories(Folder() / "run-alive");
  std::ofstream(Folder() / "run-alive" / "street-1.pdr") << "x";
  std::ofstream(Folder() / "run-alive" / TStreetRecovery::kIndexName)
      << "pid=" << getppid() << "\nstreet=street-1.pdr\tA.pdr\t\n";
  fs::create_directories(Folder() / "run-dead");
  std::ofstream(Root / "outside.pdr") << "x";
  std::ofstream(Folder() / "run-dead" / TStreetRecovery::kIndexName)
      << "pid=999999999\nstreet=../../outside.pdr\tB.pdr\t\nstreet=missing.pdr\tC.pdr\t\n";
  const std::vector<TStreetRecovery::TLeftRun> left = TStreetRecovery(Folder()).LeftRuns();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Folder.filename(), "run-dead");
  EXPECT_TRUE(left[0].Entries.empty());
  // A damaged recovery file is reported and kept.
  std::ofstream(Folder() / "run-dead" / "street-2.pdr") << "not a street";
  std::ofstream(Folder() / "run-dead" / TStreetRecovery::kIndexName) << "pid=999999999\nstreet=street-2.pdr\tD.pdr\t\n";
  TStreetsHolderModule holder(Ui);
  Ui.Answers = {THolderAnswer::Yes};
  EXPECT_EQ(TStreetRecovery(Folder()).OfferRestore(holder, Ui), 0);
  EXPECT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(fs::exists(Folder() / "run-dead" / "street-2.pdr"));
  EXPECT_TRUE(fs::exists(Root / "outside.pdr"));
}

}  // namespace
