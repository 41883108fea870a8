// The style library dialogs as the user works them: the panel follows the selection, the edits change the
// style at once, Cancel gives back the street's bytes, OK after deleting a style in use draws the street
// with nothing left in a freed batch, and a style file that fails keeps the styles read before it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "editors/ui/StyleLibraryForm.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "support/Files.h"

using namespace ulitsa;

namespace {

// The diagonal differs from the rest, so a picture that comes back altered or empty does not
// compare equal.
TBitmapImage Pic() {
  return MakeBitmapImage(4, 4, [](int x, int y, const void*) -> uint32_t { return x == y ? 0xFF0000u : 0x00FF00u; });
}

class StyleLibraryFormTest : public ::testing::Test {
 protected:
  // Builds a street with two line styles, one block style and one line that uses the first line
  // style, then draws it, so that batches already exist when a dialog starts to change the styles.
  StyleLibraryFormTest() {
    S.LineDefs.Styles = {{"Изгородь", 2, 0.8f, 0, Pic()}, {"Бордюр", 1, 0.2f, 0.1f, Pic()}};
    S.BlockDefs.Styles = {{"Дерево", Pic(), 3, 3, 1, 1}};
    Line = static_cast<TDesignLineItem*>(S.ItemList(TDesignLineItem::kTag).AddNew());
    Line->Points.InsertNewPoint(0, {0, 0, 0});
    Line->Points.InsertNewPoint(1, {10, 0, 0});
    // The line refers to its style by name, which is why the name can outlive a deleted style.
    Line->ExtStyle = "Изгородь";
    Draw();
  }
  void Draw() { S.Draw({}, TTagSet::All(), DrawClassOrdinary); }
  TStreetStructure S;
  TDesignLineItem* Line = nullptr;
};

}  // namespace

TEST_F(StyleLibraryFormTest, EditsGoToTheStyleAndCancelGivesBackTheBytes) {
  const auto before = S.SaveToBytes();
  TStyleLibraryForm form(S, TStyleLibraryKind::Lines);
  EXPECT_EQ(form.windowTitle(), "Стили линий");
  ASSERT_EQ(form.NamesList->count(), 2);
  // isHidden tells whether the panel itself was hidden; isVisible would be false here in any case,
  // since the form is never shown.
  EXPECT_TRUE(form.Panel->isHidden()) << "no style selected";
  EXPECT_FALSE(form.DeleteButton->isEnabled());
  form.SelectStyle(1);
  EXPECT_FALSE(form.Panel->isHidden());
  EXPECT_EQ(form.NameEdit->text(), "Бордюр");
  ASSERT_EQ(form.FieldEdits.size(), 3u);
  // The style holds 0.1 as a float and the box gives a double, so the two are compared with a
  // tolerance.
  EXPECT_NEAR(form.FieldEdits[2]->value(), 0.1, 1e-6);
  form.FieldEdits[1]->setValue(4);
  EXPECT_EQ(S.LineDefs.Styles[1].Period, 4) << "stored at once";
  // setText does not emit textEdited, so the signal is sent by hand. The box holds another text at
  // that moment, which shows that the style takes its name from the signal's argument.
  form.NameEdit->setText("x");
  form.NameEdit->textEdited("Бордюр-2");
  EXPECT_EQ(S.LineDefs.Styles[1].Name, "Бордюр-2");
  EXPECT_EQ(form.NamesList->item(1)->text(), "Бордюр-2");
  form.NewButton->click();
  EXPECT_EQ(form.NamesList->currentRow(), 2);
  EXPECT_EQ(form.NameEdit->text(), "Новый стиль");
  form.SelectStyle(0);
  // Three styles less the one in use leave two. This deletion, the new style, the new name and the
  // new period must all be undone by the one Cancel below.
  form.DeleteButton->click();
  EXPECT_EQ(S.LineDefs.Styles.size(), 2u);
  form.CancelButton->click();
  EXPECT_EQ(S.SaveToBytes(), before) << "the deleted style is back with its picture";
  Draw();
  // Four batches of the kind itself and one for each line style: 4 + 2 with both styles back,
  // against 4 + 1 in the next test, where one stays deleted.
  EXPECT_EQ(S.KindBatches(TDesignLineItem::kTag).size(), 4u + 2);
}

TEST_F(StyleLibraryFormTest, OkAfterDeletingAStyleInUseDrawsTheLineByItsOwnFields) {
  {
    TStyleLibraryForm form(S, TStyleLibraryKind::Lines);
    form.SelectStyle(0);
    form.DeleteButton->click();
    form.OkButton->click();
  }
  Draw();
  EXPECT_EQ(S.KindBatches(TDesignLineItem::kTag).size(), 4u + 1);
  EXPECT_EQ(Line->ExtStyle, "Изгородь");
  S.ItemList(TDesignLineItem::kTag).Delete(Line);  // its records go from batches that are all alive
  Draw();
}

TEST_F(StyleLibraryFormTest, BlockAnchorAndStyleFiles) {
  TStyleLibraryForm form(S, TStyleLibraryKind::Blocks);
  EXPECT_EQ(form.windowTitle(), "Оформительские блоки");
  form.SelectStyle(0);
  // The two coordinates differ, so an exchange of X and Y would be noticed.
  form.PictureBox->AnchorPicked(3, 2);
  EXPECT_EQ(S.BlockDefs.Styles[0].AnchorX, 3);
  EXPECT_EQ(S.BlockDefs.Styles[0].AnchorY, 2);
  EXPECT_EQ(form.PictureBox->pixmap().width(), 4) << "the picture at its pixel size";
  ASSERT_EQ(form.PictureBox->actions().size(), 2);
  EXPECT_EQ(form.PictureBox->actions()[0]->text(), "Загрузить BMP");
  const std::string bmp = ::testing::TempDir() + "picture.bmp";
  ulitsa::testing::WriteBytes(bmp, Pic());
  // The form asks for file names through replaceable functions; the test answers them itself, and
  // no file dialog opens.
  form.AskBitmap = [&] { return QString::fromStdString(bmp); };
  // The style already held the same picture as the file, so it is first given another one;
  // otherwise the comparison below would pass even if the menu action did nothing.
  S.BlockDefs.Styles[0].Picture = MakeBitmapImage(2, 2, [](int, int, const void*) -> uint32_t { return 0; });
  form.PictureBox->actions()[0]->trigger();
  EXPECT_EQ(S.BlockDefs.Styles[0].Picture, Pic()) << "loaded from the pop-up menu";

  const std::string dir = ::testing::TempDir();
  form.AskStyleFileToSave = [&] { return QString::fromStdString(dir + "tree.PdrBlock"); };
  form.SaveButton->click();
  ulitsa::testing::WriteBytes(dir + "bad.PdrBlock", {1, 2, 3});
  QStringList errors;
  form.ShowError = [&](const QString& e) { errors << e; };
  // The broken file stands between two good ones. The first good one adds a style, 1 + 1 = 2; the
  // last would make it 3 if loading went on after the failure.
  form.AskStyleFiles = [&] {
    return QStringList{QString::fromStdString(dir + "tree.PdrBlock"), QString::fromStdString(dir + "bad.PdrBlock"),
                       QString::fromStdString(dir + "tree.PdrBlock")};
  };
  form.LoadButton->click();
  EXPECT_EQ(errors.size(), 1);
  ASSERT_EQ(S.BlockDefs.Styles.size(), 2u) << "the file before the broken one was read";
  EXPECT_EQ(S.BlockDefs.Styles[1].AnchorX, 3);
  EXPECT_EQ(form.NamesList->currentRow(), 1);
  // Cleared after all the edits, so that the flag found below can come only from OK.
  S.Modified = false;
  form.OkButton->click();
  EXPECT_TRUE(S.Modified);
}
