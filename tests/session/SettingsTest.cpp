/*
 * Checks the settings helpers, the text and path helpers beside them, window positions and the
 * dialogs that remember a file. The free Reg functions take no store argument and work on
 * whichever store is installed, so the fixture installs a scoped one before a test body runs.
 * Window positions and dialog memory are built on the same store: the tests save through one
 * function, then read back through its partner or through the raw values. The plain tests either
 * need no store or install their own and put the earlier one back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "session/FormPos.h"
#include "session/Settings.h"
#include "session/StoredFileDialogs.h"

using namespace ulitsa;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Declared above store_, which is initialised from it. gtest builds a new fixture for each test,
  // so nothing written in one test is found by the next.
  TScopedSettingsStore scope_;
  ISettingsStore& store_ = scope_.Store();
};

}  // namespace

TEST_F(SettingsTest, FirstStartGivesEveryDefault) {
  // With no default passed, a missing string reads as empty and a missing integer as 0.
  EXPECT_EQ(RegReadString(regkeys::MainForm, regkeys::VisibleLayers), "");
  EXPECT_EQ(RegReadInteger(regkeys::MainForm, regkeys::InfoPanelHeight), 0);
  EXPECT_TRUE(RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, true));
  EXPECT_FALSE(RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, false));
  EXPECT_EQ(RegReadInteger(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval, 10), 10);
  // Filled beforehand, because a missing list must leave the caller's vector as it was instead of
  // clearing it.
  std::vector<std::string> recent = {"kept"};
  RegReadStrings(regkeys::StreetsHolderModule, regkeys::RecentFiles, recent);
  EXPECT_EQ(recent, std::vector<std::string>{"kept"});
  // The reads above must not create the section they looked in.
  EXPECT_FALSE(RegSectionExists(regkeys::MainForm));
  EXPECT_TRUE(RegValueNames(regkeys::DirectoryDirs).empty());
}

TEST_F(SettingsTest, UnreadableValuesGiveTheDefault) {
  // The whole text has to be a number; leading digits are not enough, so "12abc" gives 7 and not
  // 12.
  RegWriteString("S", "Int", "12abc");
  // This is 2^32, beyond what int32_t can hold, so it counts as unreadable.
  RegWriteString("S", "Huge", "4294967296");
  RegWriteString("S", "Bool", "maybe");
  EXPECT_EQ(RegReadInteger("S", "Int", 7), 7);
  EXPECT_EQ(RegReadInteger("S", "Huge"), 0);
  EXPECT_TRUE(RegReadBool("S", "Bool", true));
  EXPECT_FALSE(RegReadBool("S", "Bool", false));
}

TEST_F(SettingsTest, TypedValuesRoundTrip) {
  // Covers both ends of the int32_t range. The default 99 is not among the values, so a lost write
  // would show.
  for (int32_t v : {0, -1, 1234, INT32_MIN, INT32_MAX}) {
    RegWriteInteger("MainForm", "InfoPanel_Height", v);
    EXPECT_EQ(RegReadInteger("MainForm", "InfoPanel_Height", 99), v);
  }
  // Each boolean is read with the opposite default, so only a stored value can make the check
  // pass.
  RegWriteBool("PointsEditorModule", "AllowSuperConnect", false);
  EXPECT_FALSE(RegReadBool("PointsEditorModule", "AllowSuperConnect", true));
  RegWriteBool("PointsEditorModule", "AllowSuperConnect", true);
  EXPECT_TRUE(RegReadBool("PointsEditorModule", "AllowSuperConnect", false));
  // A value name is not a path: slash, backslash and spaces in it are kept, and it is listed as
  // one name.
  RegWriteString("Директория", "Имя / с \\ косыми", "Значение");
  EXPECT_EQ(RegReadString("Директория", "Имя / с \\ косыми"), "Значение");
  EXPECT_EQ(RegValueNames("Директория"), std::vector<std::string>{"Имя / с \\ косыми"});
  RegDeleteValue("Директория", "Имя / с \\ косыми");
  EXPECT_EQ(RegReadString("Директория", "Имя / с \\ косыми", "нет"), "нет");
}

TEST_F(SettingsTest, SectionPathsAndExistence) {
  // Leading, trailing and doubled backslashes are dropped, so this writes to the same section as
  // "MainForm\Pos".
  RegWriteInteger("\\MainForm\\\\Pos\\", "Left", 5);
  EXPECT_EQ(RegReadInteger("MainForm\\Pos", "Left"), 5);
  EXPECT_TRUE(RegSectionExists("MainForm\\Pos"));
  EXPECT_TRUE(RegSectionExists("MainForm"));  // a section below it holds a value
  EXPECT_FALSE(RegSectionExists("Main"));     // a prefix of a name is not a section
  EXPECT_FALSE(RegSectionExists("MainForm\\Pos\\Deeper"));
  // Only a section's own values are listed; "Left" belongs to the Pos section below.
  EXPECT_TRUE(RegValueNames("MainForm").empty());
  EXPECT_EQ(NormalizeSectionPath("\\A\\\\B\\"), "A\\B");
}

TEST_F(SettingsTest, StringListsRoundTripAndStoreCrLfLines) {
  // Every item ends with its own line break, which is what keeps empty items apart: {"a", ""} is
  // stored as "a", CR LF, CR LF and comes back as two items, not one.
  const std::vector<std::vector<std::string>> lists = {
      {}, {"one"}, {"/home/u/Улица.pdr", "b"}, {"", "middle", ""}, {"a", ""}};
  for (const auto& list : lists) {
    RegWriteStrings("StreetsHolderModule", "RecentFiles", list);
    // A stored list replaces what the vector held, even when the stored list is empty. That
    // differs from a missing list, which leaves the vector alone.
    std::vector<std::string> back = {"junk"};
    RegReadStrings("StreetsHolderModule", "RecentFiles", back);
    EXPECT_EQ(back, list);
  }
  RegWriteStrings("S", "L", {"a", "b"});
  EXPECT_EQ(RegReadString("S", "L"), "a\r\nb\r\n");
  // Text written elsewhere: the last line without a break, bare LF or CR.
  for (const char* text : {"a\r\nb", "a\nb\n", "a\rb"}) {
    RegWriteString("S", "L", text);
    // The final break in the second text must not add an empty third item.
    std::vector<std::string> back;
    RegReadStrings("S", "L", back);
    EXPECT_EQ(back, (std::vector<std::string>{"a", "b"})) << text;
  }
}

TEST_F(SettingsTest, AddRecentMovesToFrontIgnoringCaseAndCutsToLimit) {
  RegWriteStrings("H", "R", {"/a/один.pdr", "/a/ДВА.PDR", "/a/три.pdr", "/a/два.pdr", "/a/ёлка.pdr"});
  // Two entries match the new path without regard to case, and both go: five entries become three,
  // plus the new one in front in its new spelling. The limit of 10 cuts nothing here.
  RegAddRecent("H", "R", "/a/Два.pdr", 10);
  std::vector<std::string> list;
  RegReadStrings("H", "R", list);
  EXPECT_EQ(list, (std::vector<std::string>{"/a/Два.pdr", "/a/один.pdr", "/a/три.pdr", "/a/ёлка.pdr"}));

  // The match covers the folder part too. After the move the list would hold four entries, so the
  // limit of 3 drops the oldest, "/a/три.pdr".
  RegAddRecent("H", "R", "/A/ЁЛКА.PDR", 3);
  RegReadStrings("H", "R", list);
  EXPECT_EQ(list, (std::vector<std::string>{"/A/ЁЛКА.PDR", "/a/Два.pdr", "/a/один.pdr"}));

  // A list that does not exist yet counts as empty.
  RegAddRecent("H", "New", "first", 200);
  RegReadStrings("H", "New", list);
  EXPECT_EQ(list, std::vector<std::string>{"first"});
}

TEST(SettingsText, LowerCaseAndSameText) {
  EXPECT_EQ(Utf8LowerCase("ABC xyz АБВГДЕЁЖЗИЙ КЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ЄЇІЎ"),
            "abc xyz абвгдеёжзий клмнопрстуфхцчшщъыьэюя єїіў");
  EXPECT_EQ(Utf8LowerCase("уже строчные, 123 №"), "уже строчные, 123 №");
  // The sign × sits among the Latin-1 capitals but has no lower case. Adding 32 to its code, as
  // for its neighbours, would turn it into ÷.
  EXPECT_EQ(Utf8LowerCase("ÀÉ×"), "àé×");
  EXPECT_EQ(Utf8LowerCase("A\xD0"), "a\xD0");  // a cut sequence stays as it is
  EXPECT_TRUE(SameText("Каталог Словарей", "каталог словарей"));
  EXPECT_FALSE(SameText("Каталог словарей", "Каталог словаря"));
}

TEST(SettingsText, KeyPartsEscapeSeparatorsReversibly) {
  // The percent sign has to be escaped as well; otherwise the plain text "%2F" would come back as
  // a slash.
  for (const std::string text : {"a/b", "c\\d", "100%", "%2F", "Ось / Сторона \\ %", "", "plain"}) {
    std::string part = RegKeyPart(text);
    EXPECT_EQ(part.find('/'), std::string::npos) << text;
    EXPECT_EQ(part.find('\\'), std::string::npos) << text;
    EXPECT_EQ(UnescapeKeyPart(part), text);
  }
  // A percent sign without two hex digits after it is left alone: "50%" has none, "%zz" has no hex
  // digits and "%2" has only one.
  EXPECT_EQ(UnescapeKeyPart("50%"), "50%");
  EXPECT_EQ(UnescapeKeyPart("%zz%2"), "%zz%2");
  EXPECT_EQ(InfoCellSection("TInfoStringAction", "Вид/План", "X\\Y"),
            "TInfoStringAction\\ActionStates\\Вид%2FПлан\\X%5CY");
  // The escaped parts add no levels: C, ActionStates, "a%2Fb" and "c%5Cd" make four. A raw
  // backslash in the last one would make five.
  EXPECT_EQ(SplitSectionPath(InfoCellSection("C", "a/b", "c\\d")).size(), 4u);
  EXPECT_EQ(PresetsSection("TagSetEditorForm"), "TagSetEditorForm\\Presets");
}

TEST(SettingsText, DirectoryOfAndJoinPath) {
  // Both kinds of slash separate folders. A root keeps its slash, since "C:" and "C:\" are
  // different places, and a colon ends the folder only as a drive mark, not inside a name such as
  // "a:b.pdr".
  const std::pair<const char*, const char*> cases[] = {{"/home/u/Улица.pdr", "/home/u"},
                                                       {"C:\\Streets\\a.pdr", "C:\\Streets"},
                                                       {"a/b/", "a/b"},
                                                       {"Улица.pdr", ""},
                                                       {"/a.pdr", "/"},
                                                       {"C:\\a.pdr", "C:\\"},
                                                       {"C:a.pdr", "C:"},
                                                       {"/x/a:b.pdr", "/x"},
                                                       {"", ""}};
  for (const auto& [path, dir] : cases) EXPECT_EQ(DirectoryOf(path), dir) << path;
  EXPECT_EQ(JoinPath("/a", "b.txt"), "/a/b.txt");
  // Exactly one slash joins the parts, however many sides bring one; an empty folder adds none, so
  // the name stays relative.
  EXPECT_EQ(JoinPath("/a/", "/b.txt"), "/a/b.txt");
  EXPECT_EQ(JoinPath("/", "b.txt"), "/b.txt");
  EXPECT_EQ(JoinPath("", "b.txt"), "b.txt");
}

TEST(SettingsStores, ScopedStoreIsUsedAndThePreviousComesBack) {
  ISettingsStore* before = &SettingsStore();
  {
    // Held here as well as by the scope, so the test can compare addresses and look into the store
    // directly.
    auto mine = std::make_shared<TMemorySettingsStore>();
    TScopedSettingsStore scope(mine);
    EXPECT_EQ(&SettingsStore(), mine.get());
    RegWriteString("S", "N", "in scope");
    EXPECT_EQ(mine->ReadString("S", "N"), "in scope");
  }
  EXPECT_EQ(&SettingsStore(), before);
  EXPECT_NE(RegReadString("S", "N"), "in scope");
  // Installing returns the store that was there before, which the test must keep to put it back at
  // the end.
  std::shared_ptr<ISettingsStore> previous = InstallSettingsStore(nullptr);  // back to the built-in one
  RegWriteString("S", "Default", "x");                                       // never fails without an installed store
  EXPECT_EQ(RegReadString("S", "Default"), "x");
  // The installed store is shared by the whole process, so leaving another one in place would
  // reach the tests that run later.
  InstallSettingsStore(previous);
}

// ---- window positions ----

TEST(FormPos, FitToWorkArea) {
  const TFormRect wa{0, 0, 1000, 800};
  struct TCase {
    const char* What;
    TFormRect In, Out;
  };
  // Rectangles are left, top, width, height. The size is cut to the work area first, then the
  // place is moved: 900 + 300 passes the right edge of 1000, so left becomes 700; a height of 2000
  // becomes 800, which leaves only top 0.
  const TCase cases[] = {
      {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"off the right", {900, 100, 300, 200}, {700, 100, 300, 200}},
      {"off the bottom", {100, 700, 300, 200}, {100, 600, 300, 200}},
      {"off the left", {-150, 100, 300, 200}, {0, 100, 300, 200}},
      {"off the top", {100, -50, 300, 200}, {100, 0, 300, 200}},
      {"off the bottom right", {950, 790, 300, 200}, {700, 600, 300, 200}},
      {"wider than the work area", {-200, 100, 1500, 200}, {0, 100, 1000, 200}},
      {"taller and off the bottom", {100, 300, 300, 2000}, {100, 0, 300, 800}},
      {"far away", {100000, -100000, 300, 200}, {700, 0, 300, 200}},
  };
  for (const TCase& c : cases) EXPECT_EQ(FitToWorkArea(c.In, wa), c.Out) << c.What;
  // A work area that does not start at 0 (a panel on the left, a second screen).
  EXPECT_EQ(FitToWorkArea({0, 0, 300, 200}, {1920, 40, 1280, 984}), (TFormRect{1920, 40, 300, 200}));
  // The far edges count from the area's own origin: 1920 + 1280 - 300 = 2900 and 40 + 984 - 200 =
  // 824.
  EXPECT_EQ(FitToWorkArea({3000, 900, 300, 200}, {1920, 40, 1280, 984}), (TFormRect{2900, 824, 300, 200}));
}

TEST_F(SettingsTest, FormPosRoundTripAndPartialReading) {
  // The work area is passed in, so the results do not depend on the screen of the machine.
  const TFormRect wa{0, 0, 1600, 1200};
  const TFormRect design{10, 20, 640, 480};

  TFormRect r = design;
  EXPECT_FALSE(LoadFormPos("MainForm", r, true, wa));
  EXPECT_EQ(r, design);  // no section: the design-time position stays

  SaveFormPos("MainForm", {100, 50, 800, 600}, true);
  EXPECT_TRUE(LoadFormPos("MainForm", r, true, wa));
  EXPECT_EQ(r, (TFormRect{100, 50, 800, 600}));

  // A fixed-size window keeps only its place.
  SaveFormPos("FixedForm", {30, 40, 999, 999}, false);
  EXPECT_EQ(RegReadString("FixedForm\\Pos", "Width", "none"), "none");
  // Loading overwrites only the fields it reads, so the rectangle must start from the design
  // values again to show which ones were left.
  r = design;
  EXPECT_TRUE(LoadFormPos("FixedForm", r, false, wa));
  EXPECT_EQ(r, (TFormRect{30, 40, 640, 480}));

  // "Width" missing: reading stops there, "Height" is not read either.
  RegWriteInteger("PartForm\\Pos", "Left", 70);
  RegWriteInteger("PartForm\\Pos", "Top", 80);
  RegWriteInteger("PartForm\\Pos", "Height", 90);
  r = design;
  EXPECT_TRUE(LoadFormPos("PartForm", r, true, wa));
  EXPECT_EQ(r, (TFormRect{70, 80, 640, 480}));

  // A stored place off the screen comes back inside.
  SaveFormPos("LostForm", {5000, -300, 2000, 500}, true);
  EXPECT_TRUE(LoadFormPos("LostForm", r, true, wa));
  // The width 2000 is cut to 1600, which forces left to 0; top rises from -300 to 0, and the
  // height 500 already fits.
  EXPECT_EQ(r, (TFormRect{0, 0, 1600, 500}));
}

// ---- dialogs that remember their file ----

TEST_F(SettingsTest, StoredDialogs) {
  // Without a section name of its own, a dialog gets one from its owner and component names; a
  // given name is used alone.
  EXPECT_EQ(StoredDialogSection("", "StreetsHolderModule", "OpenDialog"), "StreetsHolderModule.OpenDialog");
  EXPECT_EQ(StoredDialogSection("TxtImport", "Form", "OpenDialog1"), "TxtImport");

  const std::string s = "Form.SaveDialog";
  EXPECT_EQ(StoredOpenInitialFile(s, ""), "");  // nothing remembered yet
  EXPECT_EQ(StoredSaveInitialFile(s, "report.txt"), "report.txt");
  StoredDialogRemember(s, "/home/u/Отчёты/old.txt");
  EXPECT_EQ(RegReadString(s, "FileName"), "/home/u/Отчёты/old.txt");

  EXPECT_EQ(StoredOpenInitialFile(s, ""), "/home/u/Отчёты/old.txt");
  // A name already set on the dialog wins over the remembered one.
  EXPECT_EQ(StoredOpenInitialFile(s, "/tmp/set.txt"), "/tmp/set.txt");
  EXPECT_EQ(StoredOpenInitialFile(s, "bare.txt"), "bare.txt");  // only the save dialog adds a folder
  EXPECT_EQ(StoredSaveInitialFile(s, ""), "/home/u/Отчёты/old.txt");
  // A bare name is put into the folder of the remembered file, while a name that brings its own
  // folder, as in the next check, is kept.
  EXPECT_EQ(StoredSaveInitialFile(s, "report.txt"), "/home/u/Отчёты/report.txt");
  EXPECT_EQ(StoredSaveInitialFile(s, "/tmp/report.txt"), "/tmp/report.txt");

  StoredDialogRemember(s, "bare.txt");  // a remembered name without a folder adds none
  EXPECT_EQ(StoredSaveInitialFile(s, "report.txt"), "report.txt");
}
