// The style library dialogs' work on a street: Cancel gives back the street's bytes, OK binds the libraries
// again, deleting a style that lines use, the style files and the pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/StyleLibraryModel.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "support/ErrorOf.h"
#include "support/Files.h"
#include "support/KindTriangles.h"

using namespace ulitsa;
using ulitsa::testing::ErrorOf;

namespace {

// A 2 by 2 picture of one colour, so that pictures of different styles can be told apart by
// comparison. The colour reaches the lambda through the context pointer, because the lambda
// captures nothing.
TBitmapImage Pic(uint32_t c) {
  return MakeBitmapImage(
      2, 2, [](int, int, const void* ctx) { return *static_cast<const uint32_t*>(ctx); }, &c);
}

// Each library gets a few styles, and one line uses the first line style by name. The street is
// drawn once in the constructor, so the tests start with the line already in a batch.
class StyleLibraryModelTest : public ::testing::Test {
 protected:
  StyleLibraryModelTest() {
    // The second block has no picture of its own, so a picture found there later can only have
    // been loaded.
    S.BlockDefs.Styles = {{"Дерево", Pic(0x00FF00), 3, 3, 1, 1}, {"Фонарь", {}, 1, 1, 0, 0}};
    S.LineDefs.Styles = {{"Изгородь", 2, 0.8f, 0, Pic(0x008000)}, {"Бордюр", 1, 0.2f, 0.1f, Pic(0x808080)}};
    S.FigDefs.Styles = {{"Плитка", 1, 0.5f, Pic(0xC0C0C0)}};
    Line = static_cast<TDesignLineItem*>(S.ItemList(TDesignLineItem::kTag).AddNew());
    Line->Points.InsertNewPoint(0, {0, 0, 0});
    Line->Points.InsertNewPoint(1, {10, 0, 0});
    Line->ExtStyle = "Изгородь";
    // The line's own width differs from the 0.8 of its style.
    Line->Width = 0.3f;
    S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  }
  std::filesystem::path Temp(const std::string& name) { return std::filesystem::path(::testing::TempDir()) / name; }
  TStreetStructure S;
  TDesignLineItem* Line = nullptr;
};

}  // namespace

TEST_F(StyleLibraryModelTest, CancelGivesBackTheStreetsBytesWhateverWasDone) {
  const auto before = S.SaveToBytes();
  for (TStyleLibraryKind kind : {TStyleLibraryKind::Blocks, TStyleLibraryKind::Lines, TStyleLibraryKind::Fills}) {
    SCOPED_TRACE(static_cast<int>(kind));
    S.Modified = false;
    TStyleLibraryModel m(S, kind);
    // For the line library this removes the very style the line uses, which makes it the hardest
    // case for Reject to put back.
    m.Delete(0);
    const int fresh = m.New();
    m.Rename(fresh, "Другой");
    m.SetField(fresh, 1, 7.5);
    // The fills start with one style, so after the delete and the new one only the fresh style is
    // left, and it has been renamed already.
    if (m.Count() > 1) m.Rename(0, "Переименованный");
    m.SetAnchor(fresh, 5, 6);
    m.Reject();
    EXPECT_EQ(S.SaveToBytes(), before);
    EXPECT_FALSE(S.Modified) << "nothing changed for the street";
  }
  // The line came back to its style's batch with the picture of the style.
  S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  const auto tris = ulitsa::testing::KindTriangles(S, Line);
  ASSERT_EQ(tris.size(), 2u);
  // Style batches come after four plain ones, so style number i draws in batch 4 + i. The line
  // uses style 0.
  EXPECT_EQ(tris[0].first, 4u);
  EXPECT_EQ(S.KindBatches(TDesignLineItem::kTag)[4]->Texture()->Image().Width, 2);
}

TEST_F(StyleLibraryModelTest, DeletingAStyleInUseLeavesTheNameAndDrawsTheLinePlainly) {
  TStyleLibraryModel m(S, TStyleLibraryKind::Lines);
  EXPECT_EQ(m.Title(), "Стили линий");
  m.Delete(0);
  S.Modified = false;
  m.Accept();
  EXPECT_TRUE(S.Modified);
  // Four plain batches and one for the remaining style.
  EXPECT_EQ(S.KindBatches(TDesignLineItem::kTag).size(), 4u + 1);
  // The line refers to its style by name and keeps that name when the style is gone. That is what
  // lets it find a new style of the same name below.
  EXPECT_EQ(Line->ExtStyle, "Изгородь");
  S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  const auto tris = ulitsa::testing::KindTriangles(S, Line);
  ASSERT_EQ(tris.size(), 2u);
  EXPECT_EQ(tris[0].first, 1u) << "its own plain band";
  // A style of that name again: the line takes it.
  TStyleLibraryModel again(S, TStyleLibraryKind::Lines);
  again.Rename(again.New(), "Изгородь");
  again.Accept();
  S.Draw({}, TTagSet::All(), DrawClassOrdinary);
  // "Бордюр" moved up to style 0 and batch 4 after the delete, so the style added again is number
  // 1 and draws in batch 5.
  EXPECT_EQ(ulitsa::testing::KindTriangles(S, Line).at(0).first, 5u);
}

TEST_F(StyleLibraryModelTest, FieldsInTheDialogsOrder) {
  struct TCase {
    TStyleLibraryKind Kind;
    std::vector<std::string> Captions;
    std::vector<double> Values;
  };
  // The dialog's order is not that of the stored style: the fixture gives a line style its period
  // 2 before its width 0.8, while the dialog shows the width first.
  const TCase cases[] = {{TStyleLibraryKind::Blocks, {"Ширина", "Высота"}, {3, 3}},
                         {TStyleLibraryKind::Lines, {"Ширина", "Период", "Смещение"}, {0.8f, 2, 0}},
                         {TStyleLibraryKind::Fills, {"Период X", "Период Y"}, {1, 0.5}}};
  for (const TCase& c : cases) {
    TStyleLibraryModel m(S, c.Kind);
    EXPECT_EQ(m.FieldCaptions(), c.Captions);
    // Styles keep some values as 32-bit floats, so they are compared with a float's tolerance.
    for (size_t f = 0; f < c.Values.size(); ++f) EXPECT_FLOAT_EQ(m.Field(0, static_cast<int>(f)), c.Values[f]);
    m.SetField(0, static_cast<int>(c.Values.size()) - 1, 9);
    EXPECT_EQ(m.Field(0, static_cast<int>(c.Values.size()) - 1), 9);
  }
  TStyleLibraryModel blocks(S, TStyleLibraryKind::Blocks);
  const int n = blocks.New();
  EXPECT_EQ(blocks.Name(n), "Новый блок");
  EXPECT_EQ(blocks.Field(n, 0), 1);
  EXPECT_FALSE(blocks.Picture(n).empty());
}

TEST_F(StyleLibraryModelTest, StyleFilesAndPictures) {
  TStyleLibraryModel lines(S, TStyleLibraryKind::Lines);
  EXPECT_EQ(lines.StyleFileFilter(), "*.PdrLnDef");
  lines.SaveStyleFile(1, Temp("border.PdrLnDef"));
  // A loaded style is added at the end and its index returned: with two styles present it becomes
  // number 2. The name, picture and offset show that the file carries the whole style.
  const int back = lines.LoadStyleFile(Temp("border.PdrLnDef"));
  EXPECT_EQ(back, 2);
  EXPECT_EQ(lines.Name(back), "Бордюр");
  EXPECT_EQ(lines.Picture(back), Pic(0x808080));
  EXPECT_FLOAT_EQ(lines.Field(back, 2), 0.1f);

  ulitsa::testing::WriteBytes(Temp("broken.PdrLnDef"), {'D', 'S', 'N'});
  EXPECT_NE(ErrorOf([&] { lines.LoadStyleFile(Temp("broken.PdrLnDef")); }), "");
  EXPECT_NE(ErrorOf([&] { lines.LoadStyleFile(Temp("missing.PdrLnDef")); }), "");
  EXPECT_EQ(lines.Count(), 3) << "a file that fails adds nothing";

  TStyleLibraryModel blocks(S, TStyleLibraryKind::Blocks);
  blocks.SavePicture(0, Temp("tree.bmp"));
  // The picture goes through a file from block 0 to block 1, so the match below checks saving and
  // loading together.
  blocks.LoadPicture(1, Temp("tree.bmp"));
  EXPECT_EQ(blocks.Picture(1), Pic(0x00FF00));
  // The file has the right first two letters of a bitmap but ends after four bytes, so it must
  // fail while being read, before the style's picture is replaced.
  ulitsa::testing::WriteBytes(Temp("no.bmp"), {'B', 'M', 1, 2});
  EXPECT_NE(ErrorOf([&] { blocks.LoadPicture(1, Temp("no.bmp")); }), "");
  EXPECT_EQ(blocks.Picture(1), Pic(0x00FF00)) << "the style keeps its picture";
}
