/*
 * Runs the holder of open streets through opening, saving, closing, merging, work time and the
 * recent-files menu, on real files in a folder of the test's own. The holder puts its questions to
 * a scripted interface, so a test queues the answers first, makes the call and then looks at what
 * was asked. Results are checked in the holder's list and current index, in files read back from
 * disk, and in the recent list kept in a scoped settings store. A question nobody scripted fails
 * the test, so silence is checked as well.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/BinaryStream.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"
#include "support/Files.h"
#include "support/RecentFiles.h"

using namespace ulitsa;
namespace fs = std::filesystem;
using ulitsa::testing::StoredRecentFiles;

namespace {

constexpr int kSidewalk = TagOf(TKind::Trotuar);  // closed, at least 3 points
constexpr int kCurb = TagOf(TKind::Bort);         // open, at least 2 points

// Answers the holder's questions from a script and records what it was asked.
class TScriptedUi : public IHolderUi {
 public:
  // These logs only grow, so a test that compares a whole list clears it before the step in
  // question.
  std::vector<std::string> Messages, Questions, ProposedSaveNames, OpenDialogStarts;
  std::deque<THolderAnswer> Answers;
  // An entry without a value plays a save dialog that the user cancelled.
  std::deque<std::optional<std::string>> SaveNames;
  // Each entry is the complete choice made in one dialog, which may be several files.
  std::deque<std::vector<std::string>> OpenNames;

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  THolderAnswer AskYesNoCancel(const std::string& text) override {
    Questions.push_back(text);
    return Next(Answers, THolderAnswer::Cancel, "question: " + text);
  }
  std::optional<std::string> AskSaveFileName(const std::string& proposed) override {
    ProposedSaveNames.push_back(proposed);
    return Next(SaveNames, std::optional<std::string>(), "save dialog for " + proposed);
  }
  std::vector<std::string> AskOpenFileNames(const std::string& fileName) override {
    OpenDialogStarts.push_back(fileName);
    // No script here means a cancelled dialog and not a failure, so a test can open the dialog
    // just to see which name it starts with.
    if (OpenNames.empty()) return {};
    auto names = OpenNames.front();
    OpenNames.pop_front();
    return names;
  }

 private:
  // Takes the front entry of a script. An empty script marks the test as failed but still returns
  // the fallback, which means cancel in both callers, so the holder can finish its call.
  template <class T>
  static T Next(std::deque<T>& script, T fallback, const std::string& what) {
    if (script.empty()) {
      ADD_FAILURE() << "unexpected " << what;
      return fallback;
    }
    T next = script.front();
    script.pop_front();
    return next;
  }
};

// A sidewalk of four points and a curb of two, starting at x.
void AddItems(TStreetStructure& s, double x) {
  // One call adds 2 items and 6 points, numbers that the counts in the tests below are built on.
  // It also leaves the street modified, which the saving and closing tests need.
  TAbstractItem* walk = s.ItemList(kSidewalk).AddNew();
  walk->Points.InsertNewPoint(0, {x, 0, 0});
  walk->Points.InsertNewPoint(1, {x + 10, 0, 0});
  walk->Points.InsertNewPoint(2, {x + 10, 3, 0});
  walk->Points.InsertNewPoint(3, {x, 3, 0});
  TAbstractItem* curb = s.ItemList(kCurb).AddNew();
  curb->Points.InsertNewPoint(0, {x, -1, 0});
  curb->Points.InsertNewPoint(1, {x + 10, -1, 0});
}

using ulitsa::testing::ReadBytes;
using ulitsa::testing::WriteText;

// Loads into a fresh structure, so the count tells what reached the disk and not what the holder
// has in memory.
int ItemsInFile(const fs::path& p) {
  TStreetStructure s;
  TReadStream in = TReadStream::FromFile(p);
  s.LoadFromStream(in);
  return s.ItemCount();
}

class StreetsHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side out of each other's
    // folders.
    Dir = fs::temp_directory_path() / ("ulitsa-holder-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed skips TearDown, so a folder left under the same name is cleared first.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // A street file with `streets` copies of the two test items.
  std::string StreetFile(const std::string& name, int streets = 1) {
    TStreetStructure s;
    // Each copy is 10 long and they start 20 apart, so they do not overlap. The file ends up with
    // 2 * streets items.
    for (int i = 0; i < streets; ++i) AddItems(s, 20.0 * i);
    fs::path p = Dir / name;
    WriteFileAtomic(p, s.SaveToBytes());
    return p.string();
  }

  // Members are built in this order and destroyed in reverse: the scoped store is in place before
  // the holder exists and outlives it.
  TScopedSettingsStore Settings;
  fs::path Dir;
  // Must stay above Holder, which is constructed with it.
  TScriptedUi Ui;
  TStreetsHolderModule Holder{Ui};
};

}  // namespace

// ---- naming, current index ----

TEST_F(StreetsHolderTest, NewStreetsTakeTheSmallestFreeName) {
  EXPECT_EQ(Holder.Current(), -1);
  EXPECT_EQ(Holder.Count(), 0);
  // Asking for the current street when none is open creates a blank one, so the count goes from 0
  // to 1.
  Holder.CurrentStreet();
  EXPECT_EQ(Holder.FileNames(), std::vector<std::string>{"Street.pdr"});
  EXPECT_FALSE(Holder.HasFile(0));
  EXPECT_EQ(Holder.NewStreet(), 1);
  EXPECT_EQ(Holder.NewStreet(), 2);
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"Street.pdr", "Street1.pdr", "Street2.pdr"}));
  EXPECT_EQ(Holder.Current(), 2);

  ASSERT_TRUE(Holder.CloseStreet(0));
  // Street1 and Street2 are still open, so the plain name is the smallest free one. The new street
  // goes to the end of the list, at index 2.
  EXPECT_EQ(Holder.NewStreet(), 2);
  EXPECT_EQ(Holder.CurrentFileName(), "Street.pdr");

  // Names are compared without folder and letter case: an opened "/…/STREET2.pdr" takes number 2.
  ASSERT_TRUE(Holder.CloseStreet(1));  // Street2.pdr
  Holder.OpenFile(StreetFile("STREET2.pdr"));
  Holder.NewStreet();
  // The plain name, 1 and 2 are taken, the last by STREET2.pdr, so the new street gets number 3.
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"Street1.pdr", "Street.pdr", "STREET2.pdr", "Street3.pdr"}));
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(StreetsHolderTest, ClosingMovesTheCurrentIndexAndTheLastCloseLeavesNone) {
  for (int i = 0; i < 3; ++i) Holder.NewStreet();
  // The address identifies the street while its index changes; closing a neighbour must not move
  // the object itself.
  TStreetStructure* second = &Holder.StreetAt(1);
  Holder.SetCurrent(1);
  // Closing index 0 shifts the current street from 1 to 0.
  ASSERT_TRUE(Holder.CloseStreet(0));
  EXPECT_EQ(Holder.Current(), 0);  // the same street
  EXPECT_EQ(&Holder.CurrentStreet(), second);
  ASSERT_TRUE(Holder.CloseStreet(0));  // the current one, at the front: the next becomes current
  EXPECT_EQ(Holder.Current(), 0);
  EXPECT_EQ(Holder.CurrentFileName(), "Street2.pdr");
  ASSERT_TRUE(Holder.CloseStreet(0));
  EXPECT_EQ(Holder.Count(), 0);
  EXPECT_EQ(Holder.Current(), -1);
  EXPECT_EQ(Holder.CurrentFileName(), "");
  // With the list empty, 0 is already out of range, and that is an exception and not a null
  // result.
  EXPECT_THROW(Holder.StreetAt(0), EUlitsaError);

  Holder.CurrentStreet();
  EXPECT_EQ(Holder.Count(), 1);
  EXPECT_EQ(Holder.CurrentFileName(), "Street.pdr");
}

// ---- opening ----

TEST_F(StreetsHolderTest, AFileOpenUnderAnotherSpellingIsNotReadAgain) {
  fs::create_directory(Dir / "dir");
  std::string file = (Dir / "dir" / "a.pdr").string();
  fs::copy_file(StreetFile("a.pdr"), file);
  fs::create_symlink(file, Dir / "link.pdr");
  std::string upper = StreetFile("A.pdr");

  ASSERT_EQ(Holder.OpenFile(file), 0);
  // A second street to make current, so that the jump back to index 0 can be seen in each round.
  Holder.NewStreet();
  for (std::string spelling : {(Dir / "dir" / ".." / "dir" / "a.pdr").string(), (Dir / "link.pdr").string(),
                               (Dir / "dir" / "." / "a.pdr").string()}) {
    SCOPED_TRACE(spelling);
    Ui.Messages.clear();
    Holder.SetCurrent(1);
    // Returns the index of the street already open and makes it current, without adding a second
    // copy.
    EXPECT_EQ(Holder.OpenFile(spelling), 0);
    EXPECT_EQ(Ui.Messages, std::vector<std::string>{"Файл уже загружен."});
    EXPECT_EQ(Holder.Count(), 2);
    EXPECT_EQ(Holder.Current(), 0);
  }
  // File names differing in letter case are different files here.
  Ui.Messages.clear();
  // Relies on a file system that tells upper and lower case apart, where A.pdr and a.pdr can both
  // exist.
  EXPECT_EQ(Holder.OpenFile(upper), 2);
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_EQ(Holder.StreetAt(2).ItemCount(), 2);
}

TEST_F(StreetsHolderTest, AReadingErrorShowsItsMessageAndAddsNothing) {
  std::string good1 = StreetFile("good1.pdr"), good2 = StreetFile("good2.pdr");
  WriteText(Dir / "bad.pdr", "NOT A STREET FILE AT ALL");
  fs::create_directory(Dir / "folder.pdr");

  // Three ways to fail: wrong content, a folder in place of a file, and no file at all. Each must
  // give -1, one message, no street and no recent entry.
  for (fs::path bad : {Dir / "bad.pdr", Dir / "folder.pdr", Dir / "missing.pdr"}) {
    SCOPED_TRACE(bad);
    Ui.Messages.clear();
    EXPECT_EQ(Holder.OpenFile(bad.string()), -1);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_FALSE(Ui.Messages[0].empty());
    EXPECT_EQ(Holder.Count(), 0);
    EXPECT_TRUE(StoredRecentFiles().empty());
  }
  Holder.OpenFile(StreetFile("first.pdr"));
  Ui.Messages.clear();
  // Several chosen files stop at the first that fails; the last opened is current.
  EXPECT_EQ(Holder.OpenFiles({good1, (Dir / "bad.pdr").string(), good2}), 1);
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"first.pdr", "good1.pdr"}));
  EXPECT_EQ(Holder.Current(), 1);
  EXPECT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(StoredRecentFiles(), (std::vector<std::string>{good1, (Dir / "first.pdr").string()}));
}

TEST_F(StreetsHolderTest, OpeningTwoFilesClosesTheUntouchedBlankStreet) {
  std::string a = StreetFile("a.pdr"), b = StreetFile("b.pdr");
  Holder.CurrentStreet();  // the blank street of the start
  Ui.OpenNames.push_back({a, b});
  // The result counts the files opened, not the streets in the list, where the blank one came
  // first.
  EXPECT_EQ(Holder.OpenWithDialog(), 2);
  Holder.DropPristine();
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"a.pdr", "b.pdr"}));
  EXPECT_EQ(Holder.Current(), 1);
  EXPECT_EQ(Holder.FileNameAt(1), b);
  EXPECT_EQ(StoredRecentFiles(), (std::vector<std::string>{b, a}));
  // The next dialog starts with the last file opened, or with the name it is given.
  Holder.OpenWithDialog();
  Holder.OpenWithDialog((Dir / "*.pdr").string());
  // The first dialog had no recent file to start from. The second got b, the newest, and the third
  // got the pattern just as it was passed.
  EXPECT_EQ(Ui.OpenDialogStarts, (std::vector<std::string>{"", b, (Dir / "*.pdr").string()}));

  // A new street that was drawn on is kept; the last street is never dropped.
  AddItems(Holder.StreetAt(Holder.NewStreet()), 0);
  Holder.NewStreet();
  Holder.SetCurrent(0);
  // The streets read from files stay although they hold no unsaved change; only the second new one
  // goes. The current index stays on a.pdr.
  Holder.DropPristine();
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"a.pdr", "b.pdr", "Street.pdr"}));
  EXPECT_EQ(Holder.Current(), 0);
  // One street is still unsaved here and no answer is scripted, so this also shows that CloseAll
  // closes without asking.
  Holder.CloseAll();
  Holder.NewStreet();
  // The only street is untouched, yet it stays, so the holder is not left empty by this call.
  Holder.DropPristine();
  EXPECT_EQ(Holder.Count(), 1);
  EXPECT_EQ(Holder.Current(), 0);
}

// ---- saving ----

TEST_F(StreetsHolderTest, ANewStreetAsksForANameAndAnOpenedFileIsWrittenInPlace) {
  TStreetStructure& blank = Holder.CurrentStreet();
  // The tab image follows the state: 0 for an untouched new street, 2 once it has changes, 1 after
  // it is saved.
  EXPECT_EQ(Holder.TabImageIndex(0), 0);
  EXPECT_FALSE(Holder.AnyUnsaved());
  EXPECT_FALSE(Holder.Save(0));  // pristine: nothing to save
  // No "Street.pdr" in the working folder makes a new street count as saved.
  fs::path cwd = fs::current_path();
  // A new street carries a bare name, which would resolve against the working folder. The test
  // moves there and puts a foreign file under that very name.
  fs::current_path(Dir);
  WriteText(Dir / "Street.pdr", "someone else's file");
  AddItems(blank, 0);
  EXPECT_EQ(Holder.TabImageIndex(0), 2);
  EXPECT_TRUE(Holder.AnyUnsaved());
  std::string target = (Dir / "new.pdr").string();
  Ui.SaveNames.push_back(target);
  EXPECT_TRUE(Holder.Save(0));
  // The working folder belongs to the whole process and Dir is deleted after the test, so it is
  // restored before the checks.
  fs::current_path(cwd);
  EXPECT_EQ(Ui.ProposedSaveNames, std::vector<std::string>{"Street.pdr"});
  // The foreign file keeps its size, so the save went to the chosen path and not to the proposed
  // name.
  EXPECT_EQ(ReadBytes(Dir / "Street.pdr").size(), std::string("someone else's file").size());
  EXPECT_EQ(Holder.FileNameAt(0), target);
  EXPECT_TRUE(Holder.HasFile(0));
  EXPECT_FALSE(blank.Modified);
  EXPECT_EQ(Holder.TabImageIndex(0), 1);
  EXPECT_EQ(ItemsInFile(target), 2);
  EXPECT_EQ(StoredRecentFiles(), std::vector<std::string>{target});

  EXPECT_FALSE(Holder.Save(0));  // not modified: nothing is written
  AddItems(blank, 30);
  EXPECT_TRUE(Holder.Save(0));
  // Still one proposal: after the first save the street has a file, and later saves go there
  // directly.
  EXPECT_EQ(Ui.ProposedSaveNames.size(), 1u);
  EXPECT_EQ(ItemsInFile(target), 4);

  // An opened file is written in place without asking.
  int i = Holder.OpenFile(StreetFile("opened.pdr"));
  AddItems(Holder.StreetAt(i), 50);
  EXPECT_TRUE(Holder.Save(i));
  EXPECT_EQ(Ui.ProposedSaveNames.size(), 1u);
  EXPECT_EQ(ItemsInFile(Dir / "opened.pdr"), 4);
  // Its file removed meanwhile: the dialog asks, proposing the old path.
  fs::remove(Dir / "opened.pdr");
  AddItems(Holder.StreetAt(i), 70);
  Ui.SaveNames.push_back(std::nullopt);
  EXPECT_FALSE(Holder.Save(i));
  // With the file gone, Save falls back to the dialog as for a new street, but proposes the full
  // old path. The cancel makes it return false.
  EXPECT_EQ(Ui.ProposedSaveNames.back(), (Dir / "opened.pdr").string());
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(StreetsHolderTest, SaveAsOverTheFileOfAnotherOpenStreetIsRefused) {
  std::string a = StreetFile("a.pdr"), b = StreetFile("b.pdr", 2);
  Holder.OpenFiles({a, b});
  AddItems(Holder.StreetAt(0), 100);
  // Kept from before the attempts, because the refusal has to come before a single byte of the
  // other file is changed.
  const std::vector<uint8_t> bBytes = ReadBytes(b);

  fs::create_symlink(b, Dir / "b-link.pdr");
  // The other street's file is recognised by the file it leads to, not by its spelling: the plain
  // path, one with a dot in it, and a symbolic link.
  for (std::string other : {b, (Dir / "." / "b.pdr").string(), (Dir / "b-link.pdr").string()}) {
    SCOPED_TRACE(other);
    Ui.Messages.clear();
    Ui.SaveNames.push_back(other);
    EXPECT_FALSE(Holder.SaveAs(0));
    EXPECT_EQ(Ui.Messages, std::vector<std::string>{holdertexts::FileOfOtherStreet});
    EXPECT_TRUE(ReadBytes(b) == bBytes);
    EXPECT_EQ(Holder.FileNameAt(0), a);
    // A refused save leaves the street under its old name and still unsaved, so the work is not
    // taken for stored.
    EXPECT_TRUE(Holder.StreetAt(0).Modified);
  }
  EXPECT_EQ(Ui.ProposedSaveNames.back(), a);
  // A cancelled dialog changes nothing; its own file and a new file are fine.
  Ui.SaveNames.push_back(std::nullopt);
  EXPECT_FALSE(Holder.SaveAs(0));
  EXPECT_TRUE(Holder.StreetAt(0).Modified);
  Ui.SaveNames.push_back(a);
  EXPECT_TRUE(Holder.SaveAs(0));
  EXPECT_EQ(ItemsInFile(a), 4);
  Ui.SaveNames.push_back((Dir / "c.pdr").string());
  EXPECT_TRUE(Holder.SaveAs(0));
  // Saving under a new name renames the open street in its place; the list keeps its order and
  // length.
  EXPECT_EQ(Holder.FileNames(), (std::vector<std::string>{"c.pdr", "b.pdr"}));
  EXPECT_EQ(ItemsInFile(Dir / "c.pdr"), 4);
}

TEST_F(StreetsHolderTest, AWriteFailingMidwayKeepsTheOldFileAndTheStreetUnsaved) {
  std::string a = StreetFile("a.pdr");
  const std::vector<uint8_t> before = ReadBytes(a);
  ASSERT_EQ(Holder.OpenFile(a), 0);
  TStreetStructure& s = Holder.StreetAt(0);
  // Twenty more pairs make 2 + 40 = 42 items, so the new content is far larger than the file on
  // disk.
  for (int i = 0; i < 20; ++i) AddItems(s, 20.0 * i);
  // The limit below works only if the new file has to outgrow it, so the test stops here if that
  // does not hold.
  ASSERT_GT(s.SaveToBytes().size(), before.size() * 2);

  // Files may grow no further than a little more than the old file: the new one fails midway.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the size limit raises this signal, which ends the process by default. Ignored, it
  // turns into a failed write that the holder can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, since a process may raise that again up to the hard limit.
  small.rlim_cur = before.size() + 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later: the limit holds for the whole process, so it is lifted
  // before any check can write output or leave the test.
  bool written = Holder.Save(0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_NE(Ui.Messages[0].find("a.pdr"), std::string::npos) << Ui.Messages[0];
  EXPECT_TRUE(ReadBytes(a) == before);
  EXPECT_TRUE(s.Modified);
  // The folder holds one entry, a.pdr itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary file left
  // Closing asks again; Yes now succeeds.
  Ui.Answers.push_back(THolderAnswer::Yes);
  EXPECT_TRUE(Holder.CloseStreet(0));
  EXPECT_EQ(ItemsInFile(a), 42);
}

// ---- closing and the questions ----

TEST_F(StreetsHolderTest, CloseAnswers) {
  struct TCase {
    THolderAnswer Answer;
    bool Closed;
    int ItemsInFileAfter;
  };
  // The file starts with 2 items and 2 are added in memory. Only Yes brings the 4 to disk; No
  // closes with the file at 2, and Cancel keeps the street open with the file at 2.
  for (TCase c : {TCase{THolderAnswer::Yes, true, 4}, TCase{THolderAnswer::No, true, 2},
                  TCase{THolderAnswer::Cancel, false, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.Answer));
    Holder.CloseAll();
    Ui.Questions.clear();
    // Written anew in each round, because the round with Yes leaves four items in it.
    std::string a = StreetFile("a.pdr");
    Holder.OpenFile(a);
    AddItems(Holder.StreetAt(0), 40);
    Ui.Answers.push_back(c.Answer);
    EXPECT_EQ(Holder.CloseStreet(0), c.Closed);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Улица не сохранена.Сохранять?"});
    EXPECT_EQ(Holder.Count(), c.Closed ? 0 : 1);
    EXPECT_EQ(ItemsInFile(a), c.ItemsInFileAfter);
  }
  // Yes, then a cancelled save dialog: the street stays open.
  Holder.CloseAll();
  AddItems(Holder.CurrentStreet(), 0);
  Ui.Answers.push_back(THolderAnswer::Yes);
  Ui.SaveNames.push_back(std::nullopt);
  // The cancel in the save dialog reaches the close: losing the street after the user chose Yes
  // would throw the work away.
  EXPECT_FALSE(Holder.CloseStreet(0));
  EXPECT_EQ(Holder.Count(), 1);
  // Forced, or with nothing unsaved, nothing is asked.
  Ui.Questions.clear();
  // The street still has its changes here; the second argument alone suppresses the question.
  EXPECT_TRUE(Holder.CloseStreet(0, true));
  Holder.OpenFile(StreetFile("b.pdr"));
  EXPECT_TRUE(Holder.CloseStreet(0));
  EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(StreetsHolderTest, CheckUnsavedAnswers) {
  // Nothing unsaved (a blank street does not count): yes without asking.
  Holder.CurrentStreet();
  Holder.OpenFile(StreetFile("a.pdr"));
  EXPECT_TRUE(Holder.CheckUnsaved());
  EXPECT_TRUE(Ui.Questions.empty());

  AddItems(Holder.StreetAt(1), 50);
  AddItems(Holder.StreetAt(Holder.NewStreet()), 0);
  Ui.Answers = {THolderAnswer::Cancel, THolderAnswer::No};
  EXPECT_FALSE(Holder.CheckUnsaved());
  // No lets the caller go on but saves nothing and clears nothing, so the changes still count as
  // unsaved afterwards.
  EXPECT_TRUE(Holder.CheckUnsaved());
  EXPECT_EQ(ItemsInFile(Dir / "a.pdr"), 2);
  EXPECT_TRUE(Holder.AnyUnsaved());

  // Yes saves every street; a save dialog cancelled for the new one leaves the answer no.
  Ui.Answers = {THolderAnswer::Yes, THolderAnswer::Yes};
  Ui.SaveNames = {std::nullopt, (Dir / "new.pdr").string()};
  // The opened file is saved in place, then the dialog for the new street is cancelled. The answer
  // is no, yet a.pdr stays written, and the next call has only the new street left to save.
  EXPECT_FALSE(Holder.CheckUnsaved());
  EXPECT_EQ(ItemsInFile(Dir / "a.pdr"), 4);
  EXPECT_TRUE(Holder.CheckUnsaved());
  EXPECT_EQ(ItemsInFile(Dir / "new.pdr"), 2);
  EXPECT_FALSE(Holder.AnyUnsaved());
  // One question for each call that found something unsaved, however many streets that was: two
  // calls before the saving and two during it.
  EXPECT_EQ(Ui.Questions, std::vector<std::string>(4, "Есть несохраненные улицы. Сохранять?"));
  EXPECT_EQ(Holder.Count(), 3);  // closing is the caller's
}

TEST_F(StreetsHolderTest, ClosingHandlersSeeTheStreetBeforeItIsFreed) {
  std::vector<int> seen;
  // Only its address matters: it names the owner of the handler, and the removal below uses the
  // same address.
  int token = 0;
  Holder.AddStreetClosingHandler(&token, [&](TStreetStructure& s) { seen.push_back(s.ItemCount()); });
  AddItems(Holder.CurrentStreet(), 0);
  Holder.NewStreet();
  Holder.NewStreet();
  AddItems(Holder.StreetAt(2), 0);
  AddItems(Holder.StreetAt(2), 20);
  Holder.CloseStreet(0, true);
  Holder.CloseAll();
  // The forced close reports 2 items; CloseAll then goes from the front, through the blank street
  // with 0 and the last one with 4.
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 4}));
  Holder.RemoveStreetClosingHandlers(&token);
  Holder.NewStreet();
  Holder.CloseAll();
  EXPECT_EQ(seen.size(), 3u);
}

// ---- merging ----

TEST_F(StreetsHolderTest, MergeAllLeavesOneStreetWithEveryItemRenumbered) {
  // The files bring 1, 2 and 3 copies of the item pair, so the merged street must end with six
  // sidewalks and six curbs.
  Holder.OpenFiles({StreetFile("a.pdr", 1), StreetFile("b.pdr", 2), StreetFile("c.pdr", 3)});
  // A target in the middle has streets to merge on both sides, and its index must fall from 1 to 0
  // as the one before it closes.
  Holder.SetCurrent(1);
  TStreetStructure& target = Holder.StreetAt(1);
  int closed = 0;
  Holder.AddStreetClosingHandler(this, [&](TStreetStructure& s) {
    EXPECT_EQ(s.ItemCount(), 0);  // emptied before it is closed
    ++closed;
  });
  Holder.MergeAll();
  EXPECT_EQ(closed, 2);
  ASSERT_EQ(Holder.Count(), 1);
  EXPECT_EQ(Holder.Current(), 0);
  EXPECT_EQ(&Holder.CurrentStreet(), &target);
  EXPECT_TRUE(target.Modified);
  EXPECT_EQ(Holder.FileNameAt(0), (Dir / "b.pdr").string());
  // Six copies with 4 + 2 points each make 36, so the points moved over together with their items.
  EXPECT_EQ(target.PointStore.Count(), 6 * 6);
  for (int tag : {kSidewalk, kCurb}) {
    const TItemList& list = target.ItemList(tag);
    ASSERT_EQ(list.Count(), 6);
    std::set<int32_t> ids;
    for (TAbstractItem* item : list.All()) {
      ids.insert(item->Id);
      // An item refers back to its street, so a merge that moved only the list entries would leave
      // it pointing at a street that is closed.
      EXPECT_EQ(&item->Street(), &target);
      EXPECT_EQ(item->Points.Count(), tag == kSidewalk ? 4 : 2);
    }
    // The set drops duplicates, so six different numbers from 1 to 6 show that ids repeated
    // between the files were given out anew.
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
  }
  Holder.MergeAll();  // one street: nothing happens
  EXPECT_EQ(target.ItemCount(), 12);
}

// ---- working time, autosave interval ----

TEST_F(StreetsHolderTest, WorkingTimeCountsMinutesWithActivity) {
  Holder.WorkingTimerFired();  // no street: nothing, and none is made
  EXPECT_EQ(Holder.Count(), 0);
  TStreetStructure& first = Holder.CurrentStreet();
  // Returns true only when the call starts the timer, and false while it is already running.
  EXPECT_TRUE(Holder.NoteActivity());
  EXPECT_FALSE(Holder.NoteActivity());  // already running
  EXPECT_TRUE(Holder.WorkingTimerEnabled());
  // Firing adds one minute and switches the timer off, so the next minute counts only after new
  // activity.
  Holder.WorkingTimerFired();
  EXPECT_EQ(first.WorkTime, 1);
  EXPECT_FALSE(Holder.WorkingTimerEnabled());
  Holder.WorkingTimerFired();  // one-shot: a minute without activity does not count
  EXPECT_EQ(first.WorkTime, 1);
  // The minute goes to the street current when the timer fires.
  TStreetStructure& second = Holder.StreetAt(Holder.NewStreet());
  EXPECT_TRUE(Holder.NoteActivity());
  // The first street stays at 1 although it was open all along.
  Holder.WorkingTimerFired();
  EXPECT_EQ(second.WorkTime, 1);
  EXPECT_EQ(first.WorkTime, 1);
  EXPECT_TRUE(first.IsPristine());  // counting time is no change to save
}

TEST(StreetsHolderSettings, AutoSaveIntervalIsReadClampedAndWrittenBack) {
  TScopedSettingsStore scope;
  TScriptedUi ui;
  struct TCase {
    std::optional<int> Stored;
    int Ms;
  };
  // Stored minutes become milliseconds. A missing value gives 10 minutes, anything below 1 is
  // raised to 1, and the top is 35791, the last whole minute that fits an int: 35791 * 60000 =
  // 2147460000, while one more would pass 2147483647.
  for (TCase c : {TCase{std::nullopt, 600000}, TCase{0, 60000}, TCase{-5, 60000}, TCase{5, 300000},
                  TCase{1000000, 35791 * 60000}}) {
    if (c.Stored)
      RegWriteInteger(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval, *c.Stored);
    else
      RegDeleteValue(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval);
    // A new holder for each case, built after the setting is in place.
    TStreetsHolderModule holder(ui);
    EXPECT_EQ(holder.AutoSaveIntervalMs(), c.Ms) << c.Stored.value_or(-999);
  }
  {
    // This holder is gone before the setting is read back below, so the value must have reached
    // the store by then.
    TStreetsHolderModule holder(ui);
    holder.SetAutoSaveIntervalMinutes(7);
    EXPECT_EQ(holder.AutoSaveIntervalMs(), 420000);
  }
  EXPECT_EQ(RegReadInteger(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval), 7);
}

// ---- the recent-files menu ----

TEST(StreetsHolderRecent, RemovableMediaPaths) {
  struct TCase {
    const char* Path;
    bool Removable;
  };
  // Only whole folder names at the root of an absolute path count: "/mediafiles" merely begins
  // like one, "/home/user/media" has it too deep, and "media/a.pdr" is relative. A "." in the path
  // is skipped, and /run counts only together with media.
  for (TCase c :
       {TCase{"/media/user/USB/a.pdr", true}, TCase{"/run/media/user/DISK/a.pdr", true}, TCase{"/mnt/a.pdr", true},
        TCase{"/cdrom/a.pdr", true}, TCase{"/cdrom0/a.pdr", true}, TCase{"/./media/x/a.pdr", true},
        TCase{"/home/user/media/a.pdr", false}, TCase{"/run/user/a.pdr", false}, TCase{"/mediafiles/a.pdr", false},
        TCase{"media/a.pdr", false}, TCase{"/home/user/a.pdr", false}})
    EXPECT_EQ(IsRemovableMediaPath(c.Path), c.Removable) << c.Path;
}

TEST_F(StreetsHolderTest, RecentTreeOffersExistingFilesByFolder) {
  fs::create_directories(Dir / "A");
  fs::create_directories(Dir / "B");
  // The content does not matter, as these files only have to exist for the menu.
  auto file = [&](const fs::path& p) {
    WriteText(p, "x");
    return p.string();
  };
  std::string a1 = file(Dir / "A" / "one.pdr"), b1 = file(Dir / "B" / "two.pdr"), a2 = file(Dir / "A" / "three.pdr");
  std::string upperA = (Dir / "a").string();  // another folder on Linux, but the same folder for the menu
  std::vector<std::string> recent = {a1,
                                     "/media/user/USB/street.pdr",
                                     b1,
                                     (Dir / "A" / "gone.pdr").string(),
                                     (Dir / "Missing" / "x.pdr").string(),
                                     upperA + "/four.pdr",
                                     a2};
  // Folders come in the order of their first entry and files in the order of the list. The missing
  // files give no entries, so four.pdr adds nothing to A, and the folder called Missing does not
  // appear.
  std::vector<TRecentFolder> tree = BuildRecentTree(recent);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].Folder, (Dir / "A").string());
  ASSERT_EQ(tree[0].Files.size(), 2u);
  EXPECT_EQ(tree[0].Files[0].Caption, "one.pdr");
  EXPECT_EQ(tree[0].Files[0].Path, a1);
  EXPECT_EQ(tree[0].Files[1].Caption, "three.pdr");
  EXPECT_EQ(tree[1].Folder, (Dir / "B").string());
  ASSERT_EQ(tree[1].Files.size(), 1u);
  EXPECT_EQ(tree[1].Files[0].Path, b1);

  // At most the first ten folders; a missing folder takes its place among them.
  recent = {(Dir / "Missing" / "x.pdr").string()};
  for (int i = 0; i < 12; ++i) {
    fs::create_directories(Dir / ("F" + std::to_string(i)));
    recent.push_back(file(Dir / ("F" + std::to_string(i)) / "s.pdr"));
  }
  tree = BuildRecentTree(recent);
  // Thirteen folders are listed. The first ten are Missing and F0 to F8, and Missing has nothing
  // to show, which leaves nine.
  ASSERT_EQ(tree.size(), 9u);
  EXPECT_EQ(tree.front().Folder, (Dir / "F0").string());
  EXPECT_EQ(tree.back().Folder, (Dir / "F8").string());

  // From the settings, as the holder keeps them.
  std::string opened = StreetFile("opened.pdr");
  Holder.OpenFile(opened);
  // Without an argument the list comes from the settings, where opening the file above has just
  // put it.
  tree = BuildRecentTree();
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].Folder, Dir.string());
  ASSERT_EQ(tree[0].Files.size(), 1u);
  EXPECT_EQ(tree[0].Files[0].Path, opened);
}
