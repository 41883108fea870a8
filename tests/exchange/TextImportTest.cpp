/*
 * Checks the import of CAD text from single numbers up to whole folders. The first tests feed
 * strings to the parsers, which return plain records or throw. The next ones pass such records to
 * the import functions and look at the items, the selection and the undo history of a street. The
 * last ones write files to a scratch folder and let the automatic import choose kind, group and
 * look from the file names, including a round trip through the CAD text export.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "exchange/CadTextExport.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/TextImport.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "support/Files.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// Puts a point into a form that one EXPECT_EQ can compare exactly, Z included.
std::vector<double> Coords(const TXYZ& p) { return {p.X, p.Y, p.Z}; }

TEST(CadTextNumbersTest, PositionsTakeBothSeparatorsAndDropZ) {
  struct TCase {
    const char* Line;
    double X, Y;
  };
  // Semicolons part the fields, while a comma or a dot inside a field is the decimal mark:
  // "12,5;7.25;3;" is X 12.5 and Y 7.25, and its Z of 3 comes back as 0. Blanks around the line do
  // no harm.
  for (const TCase& c : {TCase{"12,5;7.25;3;", 12.5, 7.25}, TCase{" -1;2,0;0; ", -1, 2},
                         TCase{"501234,125;6001234.5;12,75;", 501234.125, 6001234.5}}) {
    SCOPED_TRACE(c.Line);
    const TXYZ p = ParseCadPosition(c.Line, 1);
    EXPECT_EQ(p.X, c.X);
    EXPECT_EQ(p.Y, c.Y);
    EXPECT_EQ(p.Z, 0);
  }
  // In turn: a missing Z, a field that is no number, text after the last semicolon, commas where
  // semicolons must part the fields, and an empty line.
  for (const char* bad : {"1;2;", "a;2;3;", "1;2;3;x", "1,2,3", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseCadPosition(bad, 7), EUlitsaError);
  }
}

TEST(CadTextNumbersTest, ArcsAreSampledInThirtyDegreeSteps) {
  struct TCase {
    double Start, End;
    size_t Points;
  };
  // The sweep runs counterclockwise and is reduced to one turn, giving one point more than its
  // 30-degree steps. From 0 to pi / 2 is three steps, so 4 points; from pi / 2 back to 0 is 270
  // degrees, so 10; equal angles mean a full circle, so 13. Even the tiny sweep of 0.1 gets 4
  // points, and 450 degrees counts as 90.
  for (const TCase& c : {TCase{0, kPi / 2, 4}, TCase{0, 0.1, 4}, TCase{0, kPi, 7}, TCase{kPi / 2, 0, 10},
                         TCase{1, 1, 13}, TCase{0, 2 * kPi + kPi / 2, 4}, TCase{4 * kPi, kPi / 2, 4}}) {
    SCOPED_TRACE(std::to_string(c.Start) + " .. " + std::to_string(c.End));
    const TXYZArray pts = SampleCadArc({10, 20, 0}, 2, c.Start, c.End);
    ASSERT_EQ(pts.size(), c.Points);
    // However the steps fall, the first and last points must lie exactly at the given angles, or
    // neighbouring pieces would no longer meet.
    EXPECT_NEAR(pts.front().X, 10 + 2 * std::cos(c.Start), 1e-12);
    EXPECT_NEAR(pts.front().Y, 20 + 2 * std::sin(c.Start), 1e-12);
    EXPECT_NEAR(pts.back().X, 10 + 2 * std::cos(c.End), 1e-12);
    EXPECT_NEAR(pts.back().Y, 20 + 2 * std::sin(c.End), 1e-12);
    for (const TXYZ& p : pts) EXPECT_NEAR(std::hypot(p.X - 10, p.Y - 20), 2, 1e-12);
  }
}

// A one-point polyline is skipped (three lines), the next record read after it.
TEST(CadTextParseTest, PolylineFileRecords) {
  // A polyline record is its keyword, a point count and that many positions; an arc record is its
  // centre, radius, start and end angle in radians. The arc here sweeps 90 degrees and so yields 4
  // points. The blank line at the end starts no record.
  const auto recs = ParsePllText(
      "LWPolyLine\n 1 \n5;5;0;\n"
      "LWPolyLine\n3\n0;0;0;\n10,5;0;1;\n10.5;4;2;\n"
      "Arc\n100;200;0;\n3\n0\n1,5707963267948966\n"
      "\n");
  ASSERT_EQ(recs.size(), 2u);
  ASSERT_EQ(recs[0].Points.size(), 3u);
  EXPECT_FALSE(recs[0].Arc);
  EXPECT_EQ(recs[0].Points[1].X, 10.5);
  EXPECT_EQ(recs[0].Points[2].Y, 4);
  EXPECT_TRUE(recs[1].Arc);
  EXPECT_EQ(recs[1].Points.size(), 4u);
}

TEST(CadTextParseTest, TextAndBlockRecords) {
  // The angle line has one character before its number, a letter or a blank, so "A0,5" is 0.5.
  // What stands before the opening quotation mark is dropped. "Text2" also passes as a keyword,
  // and empty quotation marks give an empty text rather than an error.
  const auto texts = ParseTextRecords("Text\n1,5;2;0;\nA0,5\nTEXT \"ул. Ленина\"\nText2\n0;0;0;\nR0\n\"\"\n");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Point.X, 1.5);
  EXPECT_EQ(texts[0].Angle, 0.5);
  EXPECT_EQ(texts[0].Text, "ул. Ленина");
  EXPECT_EQ(texts[1].Text, "");
  // A block record is keyword, name, angle, position. The second one has an empty name line, which
  // still counts as a line; skipping it would shift the angle and the position.
  const auto blocks = ParsePntText("BlockRef\nФонарь\n0,25\n3;4;5;\nBlockRef\n\n0\n6;7;0;\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].Angle, 0.25);
  EXPECT_EQ(blocks[0].Point.Y, 4);
  EXPECT_EQ(blocks[1].Point.X, 6);
}

// A record cut short, an unknown keyword or a bad number: an error, never a read past the end.
TEST(CadTextParseTest, CutShortOrMalformedRecordsAreErrors) {
  struct TCase {
    const char* Kind;
    const char* Text;
  };
  // Counts must be whole, not negative and within range, hence the word, -2 and 1e30. Several
  // cases put a complete record before the broken one: the good record must not hide the error
  // behind it.
  for (const TCase& c :
       {TCase{"pll", "LWPolyLine\n3\n0;0;0;\n1;1;0;\n"}, TCase{"pll", "Arc\n0;0;0;\n5\n0\n"},
        TCase{"pll", "LWPolyLine\n2\n0;0;0;\n1;1;0;\nLWPolyLine\n"}, TCase{"pll", "LWPolyLine\nдва\n0;0;0;\n1;1;0;\n"},
        TCase{"pll", "LWPolyLine\n1e30\n0;0;0;\n"}, TCase{"pll", "LWPolyLine\n-2\n0;0;0;\n"},
        TCase{"pll", "Circle\n1\n"}, TCase{"pnt", "BlockRef\nx\n0\n"}, TCase{"pnt", "Block\nx\n0\n1;1;1;\n"},
        TCase{"pnt", "BlockRef\nx\n0\n1;1;1;\nBlockRef\nx\n"}, TCase{"txt", "Text\n1;1;1;\nA0\n"},
        TCase{"txt", "Text\n1;1;1;\nA0\n\"a\"\nText\n"}, TCase{"txt", "Txt\n1;1;1;\nA0\n\"a\"\n"}}) {
    SCOPED_TRACE(c.Text);
    const std::string kind = c.Kind;
    if (kind == "pll")
      EXPECT_THROW(ParsePllText(c.Text), EUlitsaError);
    else if (kind == "pnt")
      EXPECT_THROW(ParsePntText(c.Text), EUlitsaError);
    else
      EXPECT_THROW(ParseTextRecords(c.Text), EUlitsaError);
  }
  try {
    // The message names the keyword that was expected, not the one that was found.
    ParsePntText("Block\nx\n0\n1;1;1;\n");
    ADD_FAILURE();
  } catch (const EUlitsaError& e) {
    EXPECT_STREQ(e.what(), "Key word BlockRef not found");
  }
}

// A new fixture object is built for each test, so the street starts empty and the item counts
// below are absolute.
class TextImportTest : public ScratchDirTest {
 protected:
  TStreetStructure Street;
};

// Polylines into curbs; an arc also gives an arc-coordinates item on the same points. One undo step takes
// all of it away.
TEST_F(TextImportTest, PolylinesAndArcsBecomeItemsInOneUndoStep) {
  // This curb is there before the import: it makes the count 3 afterwards and must be the one left
  // after the undo.
  Make<TBortItem>(Street, {{-5, -5}, {-6, -6}});
  // An end angle of 3,14159 falls just short of pi and still gives six steps, hence the 7 points
  // checked below. The returned list has two entries although three items are added.
  const auto created = ImportPolylines(
      Street, ParsePllText("LWPolyLine\n2\n0;0;0;\n10;0;0;\nArc\n0;0;0;\n5\n0\n3,14159\n"), TagOf(TKind::Bort));
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(Street.ItemList(TKind::Bort).Count(), 3);
  EXPECT_EQ(Street.Selection.Count(), 2);
  EXPECT_TRUE(Street.Selection.Contains(created[0]));
  ASSERT_EQ(Street.ItemList(TKind::ArcCoords).Count(), 1);
  const TAbstractItem* arc = Street.ItemList(TKind::ArcCoords).Items(0);
  ASSERT_EQ(arc->Points.Count(), 7);
  EXPECT_EQ(arc->Points.Records(), created[1]->Points.Records());
  EXPECT_EQ(created[0]->Points.GetPoint(1).X, 10);

  ASSERT_TRUE(Street.History().Undo());
  EXPECT_EQ(Street.ItemList(TKind::Bort).Count(), 1);
  EXPECT_EQ(Street.ItemList(TKind::ArcCoords).Count(), 0);
  // Nothing is left to undo, so the import recorded exactly one step.
  EXPECT_FALSE(Street.History().CanUndo());
}

// The second point lies one metre from the first along the block's angle: (3, 4) turned by pi / 2
// gives (3, 5).
TEST_F(TextImportTest, BlocksIntoAnOrientedKindGetTheirDirection) {
  const auto created =
      ImportBlocks(Street, ParsePntText("BlockRef\n-\n1,5707963267948966\n3;4;0;\n"), TagOf(TKind::Reshet));
  ASSERT_EQ(created.size(), 1u);
  ASSERT_EQ(created[0]->Points.Count(), 2);
  EXPECT_EQ(created[0]->Points.GetPoint(0).X, 3);
  EXPECT_NEAR(created[0]->Points.GetPoint(1).X, 3, 1e-12);
  EXPECT_NEAR(created[0]->Points.GetPoint(1).Y, 5, 1e-12);
  // The target kind is checked even when there are no records: curbs cannot come from blocks, nor
  // manholes from polylines.
  EXPECT_THROW(ImportBlocks(Street, {}, TagOf(TKind::Bort)), EUlitsaError);
  EXPECT_THROW(ImportPolylines(Street, {}, TagOf(TKind::Kolod)), EUlitsaError);
}

// Blocks into the kinds of one point: a ruler is drawn green, a design block keeps its single point.
TEST_F(TextImportTest, BlocksIntoRulersAreGreenAndDesignBlocksHaveOnePoint) {
  // The Z of 9 must not reach the items; the design block's point is compared as (3, 4, 0).
  const std::string text = "BlockRef\n-\n0,5\n3;4;9;\n";
  const auto rulers = ImportBlocks(Street, ParsePntText(text), TagOf(TKind::Ruler));
  ASSERT_EQ(rulers.size(), 1u);
  EXPECT_EQ(static_cast<TRulerItem*>(rulers[0])->RulerColor, MakeColor(0, 128, 0, 255));
  const auto blocks = ImportBlocks(Street, ParsePntText(text), TagOf(TKind::DesignBlock));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->Points.Count(), 1);
  EXPECT_EQ(Coords(blocks[0]->Points.GetPoint(0)), (std::vector<double>{3, 4, 0}));
  // Each import replaces the selection, so the ruler from the call before is no longer in it.
  EXPECT_EQ(Street.Selection.Count(), 1);
  EXPECT_TRUE(Street.Selection.Contains(blocks[0]));
}

// Text records into labels: the position, the direction one metre along the angle, the text between the
// quotation marks, the selection, and one undo step.
TEST_F(TextImportTest, TextRecordsBecomeLabelsInOneUndoStep) {
  // The text runs from the first quotation mark to the last, so inner ones stay and the leading x
  // is dropped. The angle of pi / 2 puts the direction point at (10, 21); the second label's angle
  // of 0 puts it at (2.5, 2.5).
  const auto labels = ImportTextLabels(
      Street, ParseTextRecords("Text\n10;20;5;\nA1,5707963267948966\nx\"ул. \"Мира\"\"\nText\n1.5;2,5;0;\n 0\n\"\"\n"));
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(Street.ItemList(TKind::TextLabel).Count(), 2);
  EXPECT_EQ(Street.Selection.Count(), 2);
  auto& first = static_cast<TTextLabelItem&>(*labels[0]);
  EXPECT_EQ(first.Text, "ул. \"Мира\"");
  ASSERT_EQ(first.Points.Count(), 2);
  EXPECT_EQ(Coords(first.Points.GetPoint(0)), (std::vector<double>{10, 20, 0}));
  EXPECT_NEAR(first.Points.GetPoint(1).X, 10, 1e-6);
  EXPECT_NEAR(first.Points.GetPoint(1).Y, 21, 1e-6);
  auto& second = static_cast<TTextLabelItem&>(*labels[1]);
  EXPECT_EQ(second.Text, "");
  EXPECT_EQ(Coords(second.Points.GetPoint(0)), (std::vector<double>{1.5, 2.5, 0}));
  EXPECT_NEAR(second.Points.GetPoint(1).X, 2.5, 1e-6);
  EXPECT_EQ(Street.History().Count(), 1);
  ASSERT_TRUE(Street.History().Undo());
  EXPECT_EQ(Street.ItemCount(), 0);
}

// The automatic import: the curb file's touching pieces joined into one curb with the table's group and
// look, manholes from the numbered files 1 to 9 but not 10, and the Windows-1251 file names of the table.
TEST_F(TextImportTest, AutomaticImportReadsTheTableFilesIntoTheirKinds) {
  WriteText(Dir / "LI_Борт ПЧ.pll", Utf8ToCp1251("LWPolyLine\n2\n0;0;0;\n10;0;0;\nLWPolyLine\n2\n10;0;0;\n20;5;0;\n"));
  WriteText(Dir / "BI_Колодец.pnt", "BlockRef\n\n0\n1;1;0;\n");
  WriteText(Dir / "BI_Колодец_1.pnt", "BlockRef\n\n0\n2;2;0;\nBlockRef\n\n0\n3;3;0;\n");
  WriteText(Dir / "BI_Колодец_10.pnt", "BlockRef\n\n0\n4;4;0;\n");
  const auto read = AutoImportFolder(Street, Dir.string());
  // The unnumbered file is read before its numbered ones. Its one block and the two of file 1 make
  // the three manholes below; a fourth would mean that file 10 was read.
  EXPECT_EQ(read, (std::vector<std::string>{"LI_Борт ПЧ.pll", "BI_Колодец.pnt", "BI_Колодец_1.pnt"}));
  ASSERT_EQ(Street.ItemList(TKind::Bort).Count(), 1);
  auto* curb = dynamic_cast<TBortItem*>(Street.ItemList(TKind::Bort).Items(0));
  ASSERT_NE(curb, nullptr);
  // Two pieces of two points share (10, 0), which is kept once.
  EXPECT_EQ(curb->Points.Count(), 3);
  EXPECT_EQ(curb->GroupName(), "Line_Борт ПЧ");
  EXPECT_EQ(curb->Color, MakeColor(0, 128, 64, 255));
  EXPECT_FLOAT_EQ(curb->DrawWidth, 0.2f);
  EXPECT_EQ(Street.ItemList(TKind::Kolod).Count(), 3);
  // The whole folder is one undo step, however many files it holds.
  EXPECT_EQ(Street.History().Count(), 1);
  ASSERT_TRUE(Street.History().Undo());
  EXPECT_EQ(Street.ItemCount(), 0);
}

// The design kinds and the labels of the table: design lines with their line style or colour (touching
// pieces joined), design blocks with their block name from a numbered file, and labels with the table's
// look, read in the table's order.
TEST_F(TextImportTest, AutomaticImportGivesDesignKindsAndLabelsTheirTableLook) {
  // The Cyrillic text inside has to be in Windows-1251; the other files hold plain ASCII, which is
  // the same in both encodings.
  WriteText(Dir / "T_Названия.txt", Utf8ToCp1251("Text\n5;5;0;\n 0\n\"ул. Мира\"\n"));
  WriteText(Dir / "T_Материал А.txt", "Text\n6;6;0;\n 0\n\"A\"\nText\n7;7;0;\n 0\n\"B\"\n");
  // A numbered file is found even when neither the unnumbered file nor number 1 exists.
  WriteText(Dir / "BG_Елка_2.pnt", "BlockRef\n\n0\n1;2;0;\n");
  WriteText(Dir / "LI_Здания.pll", "LWPolyLine\n2\n0;10;0;\n5;10;0;\n");
  WriteText(Dir / "LI_Край ПЧ.pll", "LWPolyLine\n2\n0;0;0;\n10;0;0;\nLWPolyLine\n2\n10;0;0;\n20;0;0;\n");
  const auto read = AutoImportFolder(Street, Dir.string());
  // The files were written in another order, so this sequence can only come from the table.
  EXPECT_EQ(read, (std::vector<std::string>{"LI_Край ПЧ.pll", "LI_Здания.pll", "BG_Елка_2.pnt", "T_Названия.txt",
                                            "T_Материал А.txt"}));

  const TItemList& lines = Street.ItemList(TKind::DesignLine);
  ASSERT_EQ(lines.Count(), 2);
  for (TAbstractItem* it : lines.All()) {
    auto& line = static_cast<TDesignLineItem&>(*it);
    SCOPED_TRACE(line.GroupName());
    // The group name tells the two lines apart, so their order in the list does not matter here.
    if (line.GroupName() == "Line_ПЧ б/б") {
      EXPECT_EQ(line.ExtStyle, "Край ПЧ");
      EXPECT_EQ(line.Points.Count(), 3);
    } else {
      EXPECT_EQ(line.GroupName(), "Line_Здания");
      EXPECT_EQ(line.ExtStyle, "");
      EXPECT_EQ(line.Color, MakeColor(0, 0, 255, 255));
    }
  }
  ASSERT_EQ(Street.ItemList(TKind::DesignBlock).Count(), 1);
  auto& block = static_cast<TDesignBlockItem&>(*Street.ItemList(TKind::DesignBlock).Items(0));
  EXPECT_EQ(block.StyleName, "Елка");
  EXPECT_EQ(block.GroupName(), "Зелень_Елки");

  struct TLook {
    std::string Text, Group;
    TColor Color;
    bool Outline;
    int32_t Size;
  };
  const TItemList& labels = Street.ItemList(TKind::TextLabel);
  ASSERT_EQ(labels.Count(), 3);
  // Compared by index: labels follow the order of the files, and within a file the order of the
  // records.
  const std::vector<TLook> looks = {{"ул. Мира", "Текст_Названия", MakeColor(0, 0, 0, 255), true, 24},
                                    {"A", "Текст_А", MakeColor(0, 0, 0, 255), false, 14},
                                    {"B", "Текст_А", MakeColor(0, 0, 0, 255), false, 14}};
  for (int i = 0; i < 3; ++i) {
    auto& label = static_cast<TTextLabelItem&>(*labels.Items(i));
    const TLook& want = looks[static_cast<size_t>(i)];
    SCOPED_TRACE(want.Text);
    EXPECT_EQ(label.Text, want.Text);
    EXPECT_EQ(label.GroupName(), want.Group);
    EXPECT_EQ(label.TextColor, want.Color);
    EXPECT_EQ(label.Outline, want.Outline);
    EXPECT_EQ(label.TextSize, want.Size);
    EXPECT_EQ(label.FontName, "Arial");
    EXPECT_EQ(label.FontStyle, 0);
    EXPECT_EQ(label.TextAlign, 6);
  }
  EXPECT_EQ(Street.History().Count(), 1);
}

// Labels written as CAD text come back through the automatic import: a Windows-1251 ".txt" file whose
// records keep the position, the direction and the text (a line break in it becomes a blank).
TEST_F(TextImportTest, LabelsWrittenAsCadTextImportBack) {
  // The direction point lies one metre below the position, an angle of minus 90 degrees that must
  // keep its sign on the way out and back.
  auto* label = Make<TTextLabelItem>(Street, {{100.5, 200.25}, {100.5, 199.25}});
  label->Text = "пр. Мира\n12";
  const auto written = ExportCadText(Street, Dir.string());
  ASSERT_EQ(written, std::vector<std::string>{"T_Надписи.txt"});
  // Cyrillic letters in Windows-1251 do not form valid UTF-8, so this shows which encoding was
  // written.
  EXPECT_FALSE(IsWellFormedUtf8(ReadText(Dir / "T_Надписи.txt")));

  TStreetStructure back;
  EXPECT_EQ(AutoImportFolder(back, Dir.string()), written);
  ASSERT_EQ(back.ItemList(TKind::TextLabel).Count(), 1);
  auto& got = static_cast<TTextLabelItem&>(*back.ItemList(TKind::TextLabel).Items(0));
  EXPECT_EQ(got.Text, "пр. Мира 12");
  EXPECT_EQ(got.GroupName(), "Текст_прочее");
  EXPECT_EQ(Coords(got.Points.GetPoint(0)), (std::vector<double>{100.5, 200.25, 0}));
  // The file holds an angle, not the second point, which is worked out again from sine and cosine;
  // hence a tolerance here and an exact match for the position.
  EXPECT_NEAR(got.Points.GetPoint(1).X, 100.5, 1e-9);
  EXPECT_NEAR(got.Points.GetPoint(1).Y, 199.25, 1e-9);
}

// A cut-short record in any file: nothing of the folder is imported.
TEST_F(TextImportTest, AutomaticImportOfAFolderWithACutShortFileChangesNothing) {
  // This file is complete, and the table puts it before the manholes, so its curb must not stay
  // behind when the next file fails.
  WriteText(Dir / "LI_Борт ПЧ.pll", "LWPolyLine\n2\n0;0;0;\n10;0;0;\n");
  WriteText(Dir / "BI_Колодец.pnt", "BlockRef\n\n0\n");
  const std::vector<uint8_t> before = Street.SaveToBytes();
  EXPECT_THROW(AutoImportFolder(Street, Dir.string()), EUlitsaError);
  // Comparing the saved bytes covers the whole stored street, not just its item counts.
  EXPECT_EQ(Street.SaveToBytes(), before);
  EXPECT_FALSE(Street.History().CanUndo());
}

}  // namespace
