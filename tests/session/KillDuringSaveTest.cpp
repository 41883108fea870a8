// A process killed at any moment while it saves leaves each file on disk as it was or as the save makes it,
// byte for byte: a street saved over its file, the autosave's recovery files and the marking templates.
// The saves run in child processes killed with SIGKILL at random moments of about one save's time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "session/Recovery.h"
#include "session/SessionFolderTest.h"
#include "session/StreetsHolder.h"
#include "support/Files.h"

using namespace ulitsa;
namespace fs = std::filesystem;
using ulitsa::testing::ReadBytes;
using ulitsa::testing::WriteBytes;

namespace {

constexpr int kKills = 100;
constexpr int kBigStreetPoints = 15000;

// A file the save writes: its bytes before, and after a save by the process `pid`.
struct TSavedFile {
  fs::path Path;
  std::vector<uint8_t> Old;
  std::function<std::vector<uint8_t>(pid_t)> New;
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class KillDuringSave : public ulitsa::testing::TSessionFolderTest {
 protected:
  KillDuringSave() : TSessionFolderTest("ulitsa-kill-") {}

  // The old bytes back in place. What killed saves left beside them (their temporary files) stays: the
  // next save that ends removes it.
  static void Reset(const std::vector<TSavedFile>& files) {
    for (const TSavedFile& f : files) WriteBytes(f.Path, f.Old);
  }

  static int Temporaries(const std::vector<TSavedFile>& files) {
    int n = 0;
    for (const TSavedFile& f : files)
      for (const fs::directory_entry& d : fs::directory_iterator(f.Path.parent_path()))
        n += d.path().filename().string().rfind(f.Path.filename().string() + ".tmp", 0) == 0;
    return n;
  }

  // The child answers 0 when the save says it wrote its files.
  static pid_t Start(const std::function<bool()>& save) {
    const pid_t pid = fork();
    if (pid == 0) {
      int status = 4;
      try {
        if (save()) status = 0;
      } catch (...) {
        status = 3;
      }
      _exit(status);
    }
    return pid;
  }

  // One save to its end, then kKills saves each killed after a random wait of up to 1.5 times that save's
  // time. Every file is checked after each; answers how many killed saves left every file old, and how many
  // left every file new.
  std::pair<int, int> Run(const std::vector<TSavedFile>& files, const std::function<bool()>& save) {
    Reset(files);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t whole = Start(save);
    int status = 0;
    EXPECT_EQ(waitpid(whole, &status, 0), whole);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save ends with " << status;
    for (const TSavedFile& f : files) EXPECT_TRUE(ReadBytes(f.Path) == f.New(whole)) << f.Path << " after a whole save";

    std::mt19937_64 random(24);
    const auto longest = std::chrono::duration_cast<std::chrono::nanoseconds>(took * 3 / 2).count();
    std::uniform_int_distribution<long long> wait(0, longest);
    int allOld = 0, allNew = 0;
    for (int k = 0; k < kKills; ++k) {
      Reset(files);
      const long long ns = wait(random);
      const pid_t pid = Start(save);
      const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      nanosleep(&ts, nullptr);
      kill(pid, SIGKILL);
      EXPECT_EQ(waitpid(pid, &status, 0), pid);
      int old = 0, fresh = 0;
      for (const TSavedFile& f : files) {
        const std::vector<uint8_t> now = ReadBytes(f.Path);
        const bool isOld = now == f.Old, isNew = now == f.New(pid);
        EXPECT_TRUE(isOld || isNew) << f.Path << ": " << now.size() << " bytes after a kill at " << ns << " ns";
        old += isOld;
        fresh += isNew;
      }
      allOld += old == static_cast<int>(files.size());
      allNew += fresh == static_cast<int>(files.size());
    }
    // A save that ends leaves no temporary file of its own nor of the killed ones.
    const pid_t last = Start(save);
    EXPECT_EQ(waitpid(last, &status, 0), last);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last save ends with " << status;
    EXPECT_EQ(Temporaries(files), 0);
    return {allOld, allNew};
  }
};

}  // namespace

TEST_F(KillDuringSave, AStreetSavedOverItsFileIsTheOldStreetOrTheNewOne) {
  TStreetStructure small;
  MakeDemoStreet(small, 300, 1);
  const fs::path path = Root / "street.pdr";
  const std::vector<uint8_t> old = small.SaveToBytes();
  WriteBytes(path, old);
  TStreetsHolderModule holder(Ui);
  ASSERT_EQ(holder.OpenFile(path.string()), 0);
  TStreetStructure big;
  MakeDemoStreet(big, kBigStreetPoints, 2);
  holder.StreetAt(0).AppendStreet(big);
  const std::vector<uint8_t> saved = holder.StreetAt(0).SaveToBytes();
  ASSERT_NE(saved, old);

  const auto [allOld, allNew] = Run({{path, old, [&](pid_t) { return saved; }}}, [&] { return holder.Save(0); });
  // The kills fell before the new file was in place and after: both outcomes were seen.
  EXPECT_GT(allOld, 0);
  EXPECT_GT(allNew, 0);
}

TEST_F(KillDuringSave, TheRecoveryFilesAreEachTheOldOrTheNew) {
  TStreetsHolderModule holder(Ui);
  holder.NewStreet();
  MakeDemoStreet(holder.StreetAt(0), 300, 1);
  holder.StreetAt(0).Modified = true;
  TStreetRecovery recovery(Root / "Recovery");
  ASSERT_EQ(recovery.SaveUnsaved(holder), 1);
  const fs::path index = recovery.RunFolder() / TStreetRecovery::kIndexName;
  fs::path file;
  for (const fs::directory_entry& d : fs::directory_iterator(recovery.RunFolder()))
    if (d.path().extension() == ".pdr") file = d.path();
  ASSERT_FALSE(file.empty());
  const std::vector<uint8_t> oldStreet = ReadBytes(file), oldIndex = ReadBytes(index);
  // The index names the process that wrote it on its first line.
  const std::string indexText(oldIndex.begin(), oldIndex.end());
  ASSERT_EQ(indexText.rfind("pid=" + std::to_string(getpid()) + "\n", 0), 0u) << indexText;
  const std::string indexRest = indexText.substr(indexText.find('\n'));

  TStreetStructure big;
  MakeDemoStreet(big, kBigStreetPoints, 2);
  holder.StreetAt(0).AppendStreet(big);
  const std::vector<uint8_t> newStreet = holder.StreetAt(0).SaveToBytes();
  ASSERT_NE(newStreet, oldStreet);

  const auto [allOld, allNew] =
      Run({{file, oldStreet, [&](pid_t) { return newStreet; }},
           {index, oldIndex, [&](pid_t pid) { return Bytes("pid=" + std::to_string(pid) + indexRest); }}},
          [&] { return recovery.SaveUnsaved(holder) == 1; });
  EXPECT_GT(allOld, 0);
  EXPECT_GT(allNew, 0);
}

TEST_F(KillDuringSave, AMarkingTemplateFileIsTheOldTableOrTheNewOne) {
  const TLnParamArray defaults =
      ReadLnRazmetFile(fs::path(ULITSA_SOURCE_DIR) / "data/DataFiles/Разметка/Default.LnRazmet");
  ASSERT_FALSE(defaults.empty());
  // A long table, so that a kill can fall while it is written.
  TLnParamArray table;
  for (int i = 0; i < 100; ++i) table.insert(table.end(), defaults.begin(), defaults.end());
  const fs::path path = Root / "Templates.LnRazmet";
  const std::vector<uint8_t> old = Bytes(WriteLnRazmetText(defaults)), fresh = Bytes(WriteLnRazmetText(table));
  const auto [allOld, allNew] = Run({{path, old, [&](pid_t) { return fresh; }}}, [&] {
    WriteLnRazmetFile(path, table);
    return true;
  });
  EXPECT_GT(allOld, 0);
  EXPECT_GT(allNew, 0);
}
