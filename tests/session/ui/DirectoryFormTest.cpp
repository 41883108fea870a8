/*
 * Checks Qt windows and file dialogs that remember their state in the settings. The directory form
 * joins stored and built-in purposes in one list and stores a newly picked folder at once. Form
 * positions are fitted to the screen when loaded, not when saved. The folder and file pickers are
 * replaced by callbacks, so no system dialog opens; the callbacks record what they were given and
 * return a prepared answer.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include "gui/QtFormPos.h"
#include "gui/StoredFileDialogs.h"
#include "session/Settings.h"
#include "session/ui/DirectoryForm.h"

using namespace ulitsa;

namespace {

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

TEST(DirectoryForm, ListsStoredAndBuiltInPurposesAndStoresTheChoice) {
  TScopedSettingsStore scope;
  // The sign library is a built-in purpose as well; stored here too, it still has to appear only
  // once in the box.
  RegWriteStrings(regkeys::DirectoryNames, regkeys::List, {"Мой каталог", kSignLibraryPurpose});
  SetDirectory("Мой каталог", "/srv/мой");

  TDirectoryForm form;
  EXPECT_EQ(form.windowTitle(), "Каталоги");
  EXPECT_TRUE(form.DirEdit->isReadOnly());
  // Stored purposes come first, in their stored order, followed by the built-in ones not yet
  // listed.
  EXPECT_EQ(Items(form.DirNamesBox),
            (QStringList{"Мой каталог", kSignLibraryPurpose, kDictionariesPurpose, kPassportOutputPurpose}));

  form.SelectPurpose("Мой каталог");
  EXPECT_EQ(form.DirEdit->text(), "/srv/мой");

  QString askedTitle, askedStart;
  // The picker captures this by reference, so changing it later sets the answer of the next click.
  QString answer = "/srv/новый";
  form.SetFolderPicker([&](QWidget*, const QString& title, const QString& start) {
    askedTitle = title;
    askedStart = start;
    return answer;
  });
  form.DirSB->click();
  // The picker gets the purpose as its title and the present folder as its starting point.
  EXPECT_EQ(askedTitle, "Мой каталог");
  EXPECT_EQ(askedStart, "/srv/мой");
  EXPECT_EQ(form.DirEdit->text(), "/srv/новый");
  // The choice is in the settings right after the click; the form needs no OK.
  EXPECT_EQ(GetDirectory("Мой каталог"), "/srv/новый");

  answer.clear();  // cancelled: nothing changes
  form.DirSB->click();
  EXPECT_EQ(form.DirEdit->text(), "/srv/новый");
  EXPECT_EQ(GetDirectory("Мой каталог"), "/srv/новый");

  form.SelectPurpose("Новое назначение");  // a purpose not in the list is added and shown
  EXPECT_EQ(form.Purpose(), "Новое назначение");
  // Without a stored folder the purpose shows its default directory.
  EXPECT_EQ(form.DirEdit->text().toStdString(), DefaultDirectory("Новое назначение"));
}

TEST(QtFormPos, StoredPlaceOffTheScreenComesBackInside) {
  TScopedSettingsStore scope;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect avail = screen->availableGeometry();

  QWidget form;
  form.setObjectName("TestForm");
  form.resize(300, 200);
  EXPECT_FALSE(LoadFormPos(&form));  // nothing stored: the design-time size stays
  EXPECT_EQ(form.size(), QSize(300, 200));

  // Starts 50 short of the right edge and 100 above the top, and is 500 taller than the screen's
  // free area. Loading has to move the window on both axes and cut its height; the width of 400 is
  // kept, which needs a screen at least that wide.
  SaveFormPos("TestForm", {avail.right() - 50, avail.top() - 100, 400, avail.height() + 500}, true);
  EXPECT_TRUE(LoadFormPos(&form));
  EXPECT_TRUE(avail.contains(form.geometry()))
      << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
  EXPECT_EQ(form.width(), 400);
  EXPECT_EQ(form.height(), avail.height());

  form.setFixedSize(120, 80);  // a fixed-size window keeps its size
  SaveFormPos(&form);
  // Saving a fixed-size window leaves the stored size alone, so 400 is still there.
  EXPECT_EQ(RegReadString("TestForm\\Pos", "Width"), "400");  // the old sizeable entry, not rewritten
  EXPECT_TRUE(LoadFormPos(&form));
  // Loading does not apply the stored 400 to a window of fixed size.
  EXPECT_EQ(form.size(), QSize(120, 80));
}

TEST(StoredFileDialogs, StartFromTheRememberedFileAndRememberTheChoice) {
  TScopedSettingsStore scope;
  QWidget owner;
  // The owner's object name and the dialog's name, joined by a point, form the settings section.
  owner.setObjectName("StreetsHolderModule");
  QString initial;
  QStringList answer;
  // Shared by the three dialogs below; initial holds the start of the latest call. An empty answer
  // stands for Cancel.
  auto picker = [&](QWidget*, const QString&, const QString& start, const QString&) {
    initial = start;
    return answer;
  };

  TStoredOpenDialog open(&owner, "OpenDialog");
  // Given without the point. It is appended because the chosen name has no extension.
  open.DefaultExt = "pdr";
  open.SetPicker(picker);
  EXPECT_EQ(open.Section(), "StreetsHolderModule.OpenDialog");
  answer = QStringList{"/streets/Ленина"};
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, "/streets/Ленина.pdr");
  EXPECT_EQ(RegReadString("StreetsHolderModule.OpenDialog", "FileName"), "/streets/Ленина.pdr");

  // A new object under the same names: its start can only come from the settings.
  TStoredOpenDialog again(&owner, "OpenDialog");
  again.SetPicker(picker);
  answer.clear();
  EXPECT_FALSE(again.Execute());  // cancelled
  EXPECT_EQ(initial, "/streets/Ленина.pdr");
  EXPECT_EQ(RegReadString("StreetsHolderModule.OpenDialog", "FileName"), "/streets/Ленина.pdr");

  TStoredSaveDialog save(&owner, "SaveDialog");
  // Replaces the section made from the owner's name, so saving starts from, and updates, the file
  // remembered for opening.
  save.RegKeyName = "StreetsHolderModule.OpenDialog";
  save.SetPicker(picker);
  save.FileName = "Новая.pdr";
  answer = QStringList{"/other/Новая.pdr"};
  EXPECT_TRUE(save.Execute());
  // The folder comes from the remembered "/streets/Ленина.pdr", the name from FileName.
  EXPECT_EQ(initial, "/streets/Новая.pdr");
  EXPECT_EQ(RegReadString("StreetsHolderModule.OpenDialog", "FileName"), "/other/Новая.pdr");
}
