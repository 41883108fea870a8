/*
 * Round-trips settings through an ini file: values written with the Reg functions must read back
 * the same from a new store on the same path. A scope object decides which store those functions
 * use, so each test ends one scope before opening the next store. The cases centre on text that
 * clashes with the ini syntax or with group separators, and on defaults when the file is absent or
 * holds unusable values.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/QtSettingsStore.h"
#include "session/Directories.h"
#include "session/FormPos.h"

using namespace ulitsa;

namespace {

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  QString IniPath() const { return dir_.filePath("Ulitsa.ini"); }
  // A fresh store on the same file, as at the next start of the program.
  std::shared_ptr<QtSettingsStore> Reopen() const { return std::make_shared<QtSettingsStore>(IniPath()); }

  // Google Test builds a new fixture for every test, so each one starts in an empty folder with no
  // ini file; the folder is deleted with the fixture.
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(QtSettingsStoreTest, UserTextWithSlashesStaysOneKeyAcrossRestarts) {
  // Slash separates groups in QSettings, backslash separates them in section names, and percent
  // starts an escape in ini keys. The literal %2F would turn into a slash if decoded once too
  // often.
  const std::vector<std::string> names = {"Каталог / вывода", "C:\\Знаки\\", "100% \\/ %2F", "plain"};
  const std::string infoSection = InfoCellSection("TInfoStringAction", "Вид/План", "X\\Y");
  {
    TScopedSettingsStore scope(Reopen());
    for (const std::string& name : names) RegWriteString(regkeys::DirectoryDirs, name, "/folder/" + name);
    RegWriteBool(infoSection, regkeys::Visible, false);
  }
  auto store = Reopen();
  TScopedSettingsStore scope(store);
  for (const std::string& name : names) EXPECT_EQ(RegReadString(regkeys::DirectoryDirs, name), "/folder/" + name);
  std::vector<std::string> back = RegValueNames(regkeys::DirectoryDirs);
  std::vector<std::string> sorted = names;
  // Both lists are sorted because only the set of names matters; a lost, split or doubled name
  // still fails.
  std::sort(back.begin(), back.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(back, sorted);
  // The default is the opposite of the stored value, so a lost key would show.
  EXPECT_FALSE(RegReadBool(infoSection, regkeys::Visible, true));

  // "Directory\Dirs" is a real group inside "Directory"; the user's texts made no groups of their own.
  QSettings& qs = store->Settings();
  EXPECT_EQ(qs.childGroups(), (QStringList{"Directory", "TInfoStringAction"}));
  qs.beginGroup("Directory");
  EXPECT_EQ(qs.childGroups(), QStringList{"Dirs"});
  qs.beginGroup("Dirs");
  // An unescaped "Каталог / вывода" would appear here as a group instead of one of the four keys.
  EXPECT_TRUE(qs.childGroups().isEmpty());
  EXPECT_EQ(qs.childKeys().size(), static_cast<int>(names.size()));
  qs.endGroup();
  qs.endGroup();
  qs.beginGroup("TInfoStringAction/ActionStates");
  EXPECT_EQ(qs.childGroups().size(), 1);  // the category is one group, whatever it holds
  qs.endGroup();
}

TEST_F(QtSettingsStoreTest, TypedValuesListsAndPositionsAcrossRestarts) {
  {
    TScopedSettingsStore scope(Reopen());
    RegWriteInteger(regkeys::MainForm, regkeys::InfoPanelHeight, -120);
    RegWriteBool(regkeys::MainForm, regkeys::FVideoReadOnly, true);
    // The empty entry and the comma inside a path must leave three entries, not two or four.
    RegWriteStrings(regkeys::StreetsHolderModule, regkeys::RecentFiles, {"/a/Улица 1.pdr", "", "/b/c, d.pdr"});
    // A leading @ marks typed values in QSettings ini files, and an unquoted trailing space would
    // be trimmed.
    RegWriteString("S", "Special", "@Variant, \"quoted\" ;#= ");
    SaveFormPos("MainForm", {10, 20, 800, 600}, true);
    RegWriteString("S", "Gone", "x");
    RegDeleteValue("S", "Gone");
  }
  TScopedSettingsStore scope(Reopen());
  EXPECT_EQ(RegReadInteger(regkeys::MainForm, regkeys::InfoPanelHeight), -120);
  EXPECT_TRUE(RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, false));
  std::vector<std::string> recent;
  RegReadStrings(regkeys::StreetsHolderModule, regkeys::RecentFiles, recent);
  EXPECT_EQ(recent, (std::vector<std::string>{"/a/Улица 1.pdr", "", "/b/c, d.pdr"}));
  EXPECT_EQ(RegReadString("S", "Special"), "@Variant, \"quoted\" ;#= ");
  EXPECT_EQ(RegReadString("S", "Gone", "none"), "none");
  EXPECT_TRUE(RegSectionExists("MainForm\\Pos"));
  EXPECT_TRUE(RegSectionExists("MainForm"));
  EXPECT_FALSE(RegSectionExists("Other\\Pos"));
  TFormRect r;
  // The saved rectangle ends at 810 by 620, well inside the 1600 by 1200 area, so it returns
  // unchanged.
  EXPECT_TRUE(LoadFormPos("MainForm", r, true, {0, 0, 1600, 1200}));
  EXPECT_EQ(r, (TFormRect{10, 20, 800, 600}));
}

TEST_F(QtSettingsStoreTest, HandWrittenAndMissingFileGiveDefaults) {
  {
    TScopedSettingsStore scope(Reopen());  // no file yet: a first start
    EXPECT_EQ(RegReadString(regkeys::MainForm, regkeys::VisibleLayers), "");
    EXPECT_EQ(RegReadInteger(regkeys::MainForm, regkeys::InfoPanelHeight), 0);
    // Reading defaults must not create the section.
    EXPECT_FALSE(RegSectionExists(regkeys::MainForm));
  }
  QFile file(IniPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[MainForm]\nInfoPanel_Height=abc\nFVideoReadOnly=yes\nVisibleLayers=a, b\n");
  // Closing flushes the text to disk before the store opens it.
  file.close();
  TScopedSettingsStore scope(Reopen());
  // "abc" is no number, so the caller's 5 is returned.
  EXPECT_EQ(RegReadInteger(regkeys::MainForm, regkeys::InfoPanelHeight, 5), 5);
  EXPECT_TRUE(RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, true));
  // QSettings parses an unquoted comma as a list, yet the text must come back whole.
  EXPECT_EQ(RegReadString(regkeys::MainForm, regkeys::VisibleLayers), "a, b");
}
