/*
 * Checks how a folder is found for each named purpose: from the stored setting, or else from a
 * default under the data tree or the user's data folder. The fixture builds a small tree under the
 * temporary folder and points ULITSA_DATA and XDG_DATA_HOME into it before each test, so expected
 * paths can be spelled out exactly. A scripted UI stands in for the user and answers by storing a
 * folder in the settings, which the calling code then picks up from there.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "base/Error.h"
#include "session/Directories.h"
#include "session/Settings.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of a test and puts the old value back.
class TScopedEnv {
 public:
  // An empty optional unsets the variable, which is not the same as setting it to an empty string.
  // The name is kept as a bare pointer, so it must outlive the object; the tests pass literals.
  TScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string because the setenv or unsetenv below may invalidate the pointer getenv
    // gave.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Nested scopes on one variable must end in reverse order: an inner one puts back the value the
  // outer one set.
  ~TScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A UI that records what it was asked and answers from a script.
class TScriptedDirectoryUi : public IDirectoryUi {
 public:
  std::vector<std::string> Messages;
  std::vector<std::string> Dialogs;
  std::optional<std::string> Choice;  // what the user picks in the dialog, if anything

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ChooseDirectory(const std::string& purpose) override {
    Dialogs.push_back(purpose);
    // The choice travels through the settings, not a return value. Without a Choice the stored
    // folder stays as it was, like a cancelled dialog.
    if (Choice) SetDirectory(purpose, *Choice);
  }
};

class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ulitsa-dirs-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // Just this one default folder is made; the "xdg" folder is not, so a test can see it being
    // created.
    fs::create_directories(root_ / "share" / "DataFiles" / "DefaultDirs" / kDictionariesPurpose);
    // Built in place: a temporary TScopedEnv would restore the variable as soon as it was
    // destroyed.
    data_.emplace("ULITSA_DATA", (root_ / "share").string());
    xdg_.emplace("XDG_DATA_HOME", (root_ / "xdg").string());
  }
  void TearDown() override {
    data_.reset();
    xdg_.reset();
    fs::remove_all(root_);
  }
  std::string DataFiles() const { return (root_ / "share" / "DataFiles").string(); }

  fs::path root_;
  std::optional<TScopedEnv> data_, xdg_;
  TScopedSettingsStore settings_;
};

}  // namespace

TEST_F(DirectoriesTest, DataTreeFollowsUlitsaData) {
  EXPECT_EQ(DataFilesDirectory(), DataFiles());
  EXPECT_EQ(DataFilePath("Разметка\\Default.LnRazmet"), DataFiles() + "/Разметка/Default.LnRazmet");
  // A leading DataFiles part is dropped, so it does not appear twice in the result.
  EXPECT_EQ(DataFilePath("\\DataFiles\\Текстуры\\Hatch.bmp"), DataFiles() + "/Текстуры/Hatch.bmp");
  EXPECT_EQ(DataFilePath("Знаки/Описания знаков.txt"), DataFiles() + "/Знаки/Описания знаков.txt");
  {
    TScopedEnv direct("ULITSA_DATA", DataFiles());  // pointing at DataFiles itself
    EXPECT_EQ(DataFilesDirectory(), DataFiles());
  }
  {
    TScopedEnv none("ULITSA_DATA", std::nullopt);
    // The fallback place depends on the machine, so only its last component is pinned.
    EXPECT_NE(DataFilesDirectory(), DataFiles());
    EXPECT_EQ(fs::path(DataFilesDirectory()).filename(), "DataFiles");
  }
}

TEST_F(DirectoriesTest, ProgramDirectoryHoldsTheRunningProgram) {
  EXPECT_TRUE(fs::exists(fs::path(ProgramDirectory()) / "ulitsa_core_tests"));
}

TEST_F(DirectoriesTest, UnconfiguredPurposesGetTheirDefaults) {
  EXPECT_EQ(GetDirectory(kDictionariesPurpose), DataFiles() + "/DefaultDirs/" + kDictionariesPurpose);
  EXPECT_EQ(GetDirectory("Свой каталог"), DataFiles() + "/DefaultDirs/Свой каталог");
  // Ulitsa writes passport data: that default is in the user's data folder, not the read-only tree.
  EXPECT_EQ(GetDirectory(kPassportOutputPurpose), (root_ / "xdg" / "Ulitsa").string() + "/" + kPassportOutputPurpose);
  {
    TScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
    // This folder need not exist, as only the path is worked out.
    TScopedEnv home("HOME", "/home/тест");
    EXPECT_EQ(UserDataDirectory(), "/home/тест/.local/share/Ulitsa");
  }
  // Every purpose asked for went first into the dialog's list.
  std::vector<std::string> names;
  RegReadStrings(regkeys::DirectoryNames, regkeys::List, names);
  // The latest purpose asked for comes first: dictionaries were asked for first and end up last.
  // DirectoryPurposes then adds the sign library, which nobody asked for here.
  EXPECT_EQ(names, (std::vector<std::string>{kPassportOutputPurpose, "Свой каталог", kDictionariesPurpose}));
  EXPECT_EQ(DirectoryPurposes(), (std::vector<std::string>{kPassportOutputPurpose, "Свой каталог", kDictionariesPurpose,
                                                           kSignLibraryPurpose}));
}

TEST_F(DirectoriesTest, ChosenFolderIsStoredUnderThePurpose) {
  // The slash must stay part of the purpose's name and not split it into a path.
  SetDirectory("Каталог / с косой", "/srv/знаки");
  EXPECT_EQ(RegReadString(regkeys::DirectoryDirs, "Каталог / с косой"), "/srv/знаки");
  EXPECT_EQ(GetDirectory("Каталог / с косой"), "/srv/знаки");
  TScriptedDirectoryUi ui;
  ui.Choice = "/srv/другой";
  EXPECT_EQ(ChooseDirectory(kSignLibraryPurpose, ui), "/srv/другой");
  EXPECT_EQ(ui.Dialogs, std::vector<std::string>{kSignLibraryPurpose});
}

TEST_F(DirectoriesTest, RequireDirectory) {
  const std::string missing = (root_ / "нет такого").string();
  const std::string present = (root_ / "share").string();

  {  // the folder exists: nothing is asked
    TScriptedDirectoryUi ui;
    EXPECT_EQ(RequireDirectory(kDictionariesPurpose, ui), DataFiles() + "/DefaultDirs/" + kDictionariesPurpose);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Dialogs.empty());
  }
  {  // missing, then the user chooses one that exists
    SetDirectory(kSignLibraryPurpose, missing);
    TScriptedDirectoryUi ui;
    ui.Choice = present;
    EXPECT_EQ(RequireDirectory(kSignLibraryPurpose, ui), present);
    EXPECT_EQ(ui.Messages,
              std::vector<std::string>{std::string(kSignLibraryPurpose) + " : каталог недоступен\n(" + missing + ")"});
    EXPECT_EQ(ui.Dialogs, std::vector<std::string>{kSignLibraryPurpose});
  }
  {  // missing twice: the operation ends with the error
    // The block above left an existing folder stored, so the missing one is put back.
    SetDirectory(kSignLibraryPurpose, missing);
    TScriptedDirectoryUi ui;
    try {
      RequireDirectory(kSignLibraryPurpose, ui);
      FAIL() << "no error";
    } catch (const EUlitsaError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(kSignLibraryPurpose) + " : указанный каталог недоступен\n(" + missing + ")");
    }
    // One message and one dialog: the user is not asked again after the second failure.
    EXPECT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Dialogs.size(), 1u);
  }
  {  // without a UI there is nobody to ask
    // The missing folder is still stored from the block above.
    EXPECT_THROW(RequireDirectory(kSignLibraryPurpose), EUlitsaError);
  }
}

TEST_F(DirectoriesTest, WrittenPurposeDefaultIsCreatedOnFirstUse) {
  TScriptedDirectoryUi ui;
  // Nothing is stored for this purpose, so the default applies and is created along with its
  // missing parents.
  std::string folder = RequireDirectory(kPassportOutputPurpose, ui);
  EXPECT_EQ(folder, (root_ / "xdg" / "Ulitsa").string() + "/" + kPassportOutputPurpose);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(ui.Messages.empty());
  // A folder the user chose is never made behind their back.
  const std::string chosen = (root_ / "выбранный").string();
  SetDirectory(kPassportOutputPurpose, chosen);
  EXPECT_THROW(RequireDirectory(kPassportOutputPurpose, ui), EUlitsaError);
  EXPECT_FALSE(fs::exists(chosen));
}
