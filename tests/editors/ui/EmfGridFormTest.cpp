// The library browser of sign pictures: its tabs of folders kept in the settings, the grid of a folder's
// pictures, the question about a folder that is gone and the ways a picture is chosen.
#include <gtest/gtest.h>

#include <QListWidget>
#include <filesystem>

#include "editors/ui/ZnakEditorUi.h"
#include "gui/DialogTestSupport.h"
#include "render/Metafile.h"
#include "session/Settings.h"
#include "support/Files.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

// Makes two folders of pictures that share the same content, since only the names matter here. The
// folder name carries the process id, and the settings store is a member, so each test starts with
// its own.
class EmfGridFormTest : public ::testing::Test {
 protected:
  EmfGridFormTest() {
    Root = fs::temp_directory_path() / ("ulitsa-emf-grid-" + std::to_string(::getpid()));
    fs::create_directories(Root / "a");
    fs::create_directories(Root / "b");
    TEmfWriter w(100, 100);
    w.SetFill(EmfColor(0, 0, 255));
    w.Ellipse(0, 0, 100, 100);
    // Lower and upper case names and both extensions are mixed, and written out of order, to make
    // the sorting in the grid visible.
    for (const char* f : {"b/z.emf", "b/A.wmf", "b/k.emf", "b/G2004_3-1.emf", "a/one.emf"})
      ulitsa::testing::WriteBytes(Root / f, w.Finish());
    // This file must not show up; the grid count of 4 for folder b depends on it being skipped.
    ulitsa::testing::WriteText(Root / "b/notes.txt", "not a picture");
  }
  ~EmfGridFormTest() override { fs::remove_all(Root); }
  std::string Dir(const char* name) const { return (Root / name).string(); }
  TScopedSettingsStore Settings;
  fs::path Root;
};

}  // namespace

// The first form is destroyed at the end of its block, and the second one has to find the same
// tabs and the same current tab in the settings.
TEST_F(EmfGridFormTest, FoldersBecomeTabsKeptInTheSettingsAndTheGridShowsTheirPictures) {
  {
    TEMFGridForm form("Дорожные знаки");
    EXPECT_EQ(form.windowTitle(), "Дорожные знаки");
    EXPECT_GE(form.minimumWidth(), 388);
    EXPECT_GE(form.minimumHeight(), 245);
    EXPECT_EQ(form.Grid()->count(), 0);
    form.AddDirectory(Dir("a"));
    form.AddDirectory(Dir("b"));
    form.AddDirectory(Dir("a"));  // known: selected, not added again
    EXPECT_EQ(form.Directories(), (std::vector<std::string>{Dir("a"), Dir("b")}));
    EXPECT_EQ(form.CurrentDirectory(), Dir("a"));
    form.AddDirectory(Dir("b"));
    // Adding a known folder selected its tab and filled the grid anew. The order is G2004_3-1, k
    // and z, then A.wmf: the extension counts before the name, otherwise A would be first.
    ASSERT_EQ(form.Grid()->count(), 4);
    EXPECT_EQ(form.FileOf(0), (Root / "b/G2004_3-1.emf").string()) << "metafiles sorted by name";
    EXPECT_EQ(form.FileOf(2), (Root / "b/z.emf").string());
    EXPECT_EQ(form.FileOf(3), (Root / "b/A.wmf").string()) << "then the old-format ones";
    // The caption is the file name without its extension, with a space on each side.
    EXPECT_EQ(form.Grid()->item(0)->text().toStdString(), " G2004_3-1 ");
    EXPECT_EQ(form.Grid()->iconSize(), QSize(64, 64));
    form.SetCellSize(TEMFGridForm::kLargeCell);
    EXPECT_EQ(form.Grid()->iconSize(), QSize(128, 128));
  }
  TEMFGridForm again("Дорожные знаки");
  EXPECT_EQ(again.Directories(), (std::vector<std::string>{Dir("a"), Dir("b")}));
  EXPECT_EQ(again.CurrentDirectory(), Dir("b"));
  EXPECT_EQ(again.Grid()->count(), 4);
  // Closing b leaves a as the current tab, and the grid must follow it: one picture instead of
  // four.
  again.CloseCurrentTab();
  EXPECT_EQ(again.Directories(), std::vector<std::string>{Dir("a")});
  EXPECT_EQ(again.CurrentDirectory(), Dir("a")) << "the tab before it";
  EXPECT_EQ(again.Grid()->count(), 1);
}

// A missing folder is noticed when its tab is selected, not only when it is first added, so adding
// it again asks again.
TEST_F(EmfGridFormTest, AFolderThatIsGoneIsRemovedOnYes) {
  std::vector<std::string> asked;
  bool yes = false;
  TEMFGridForm form("Дорожные знаки");
  // The answer is read from the variable at the time of the question, so changing it later changes
  // the reply without a new callback.
  form.AskRemove = [&](const std::string& q) {
    asked.push_back(q);
    return yes;
  };
  form.AddDirectory(Dir("a"));
  form.AddDirectory(Dir("gone"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Каталог \"" + Dir("gone") + "\" недоступен.\rУдалить из списка ?");
  // After No the tab stays in the list and is shown with an empty grid.
  EXPECT_EQ(form.Directories().size(), 2u) << "No keeps it";
  EXPECT_EQ(form.Grid()->count(), 0);
  yes = true;
  form.AddDirectory(Dir("gone"));
  EXPECT_EQ(form.Directories(), std::vector<std::string>{Dir("a")});
  EXPECT_EQ(form.CurrentDirectory(), Dir("a"));
}

// A choice needs two clicks on the same cell, close in both time and place. The click times are
// passed in as numbers, so nothing depends on the speed of the test.
TEST_F(EmfGridFormTest, ASecondClickCloseByOrEnterChoosesEscChoosesNothing) {
  struct TCase {
    qint64 Ms;
    QPoint At;
    bool Chosen;
  } cases[] = {{200, {103, 102}, true}, {301, {100, 100}, false}, {100, {104, 102}, false}};
  for (const TCase& c : cases) {
    TEMFGridForm form("Дорожные знаки");
    form.AddDirectory(Dir("b"));
    form.CellClicked(1, {100, 100}, 1000);
    EXPECT_FALSE(form.Result());
    form.CellClicked(1, c.At, 1000 + c.Ms);
    EXPECT_EQ(form.Result().has_value(), c.Chosen) << c.Ms;
    if (c.Chosen) {
      EXPECT_EQ(*form.Result(), (Root / "b/k.emf").string());
    }
  }
  TEMFGridForm other("Дорожные знаки");
  other.AddDirectory(Dir("b"));
  other.CellClicked(0, {0, 0}, 0);
  // Only 50 ms have passed, but the cell is different, so nothing is chosen. The click still makes
  // cell 2 current, and Return then takes that one.
  other.CellClicked(2, {0, 0}, 50);
  EXPECT_FALSE(other.Result()) << "a click on another cell";
  ulitsa::testing::PressKey(&other, Qt::Key_Return);
  ASSERT_TRUE(other.Result());
  EXPECT_EQ(*other.Result(), (Root / "b/z.emf").string());

  TEMFGridForm esc("Дорожные знаки");
  esc.AddDirectory(Dir("b"));
  esc.show();
  ulitsa::testing::PressKey(&esc, Qt::Key_Escape);
  EXPECT_FALSE(esc.Result());
  EXPECT_FALSE(esc.isVisible());
}
