// The sheet editor without its window: edits of one sheet and the questions that copy them to the other
// selected sheets, refused values, stamps, and the names of several packed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <set>

#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "print/PlanDefineEditor.h"
#include "print/PrintTestSupport.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::Make;

namespace {

// Replaces the editor window: EditSheet only notes which sheet the model was opened for, so tests
// can compare addresses. The questions asked and the answers given come from the scripted base.
class TScriptedSheetUi : public ulitsa::testing::TScriptedEditorUi<IPlanDefineEditorUi> {
 public:
  void EditSheet(TPlanDefineEditorModel& model) override { Edited.push_back(&model.Sheet()); }
  std::vector<TPlanDefineItem*> Edited;
};

// Three separate sheets, each with two points 10 apart along X. The pointers refer to items made
// in Street, so a TSheets has to outlive any model built on them.
struct TSheets {
  TStreetStructure Street;
  TPlanDefineItem *A, *B, *C;
  TSheets() {
    A = Make<TPlanDefineItem>(Street, {{0, 0, 0}, {10, 0, 0}});
    B = Make<TPlanDefineItem>(Street, {{500, 0, 0}, {510, 0, 0}});
    C = Make<TPlanDefineItem>(Street, {{900, 0, 0}, {910, 0, 0}});
  }
};

}  // namespace

TEST(PlanDefineEditor, DpiAndLayersGoToTheOtherSelectedSheetsOnYes) {
  // Each answer gets a fresh street and UI, since values copied in the first pass would hide a
  // missing copy in the second.
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    TSheets s;
    TScriptedSheetUi ui;
    // One answer per question: the DPI edit takes the first, the layers edit the second.
    ui.Answers = {yes, yes};
    // The first argument is the sheet being edited; the list is the whole selection and includes
    // that sheet too.
    TPlanDefineEditorModel m(*s.A, {s.A, s.B, s.C}, ui);
    m.SetDpiText("600");
    m.SetLayers(TTagSet::Of({TKind::Gazon}));
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{kSetDpiForOthers, kSetLayersForOthers}));
    EXPECT_EQ(s.A->DPI, 600);
    // A takes the new value whatever the answer is. Only the others depend on it, and on a no C
    // stays at the initial 300.
    EXPECT_EQ(s.C->DPI, yes ? 600 : 300);
    // The comparison is itself a bool, so on a no this also proves that B's layers differ from the
    // new set.
    EXPECT_EQ(s.B->Layers == TTagSet::Of({TKind::Gazon}), yes);
    // The same layers again ask nothing; one selected sheet asks nothing either.
    m.SetLayers(TTagSet::Of({TKind::Gazon}));
    // B holds 600 or 300 by now, so 100 is a real change and the silence comes from the selection
    // of one. The UI is shared, so the count stays at the two earlier questions.
    TPlanDefineEditorModel alone(*s.B, {s.B}, ui);
    alone.SetDpiText("100");
    EXPECT_EQ(ui.Questions.size(), 2u);
  }
}

TEST(PlanDefineEditor, BadValuesLeaveTheSheetUnchanged) {
  TSheets s;
  TScriptedSheetUi ui;
  TPlanDefineEditorModel m(*s.A, {s.A}, ui);
  // The scale is typed as its denominator: "1000" means 1:1000 and is stored as 0.001. Zero and
  // negative denominators are therefore refused along with text that is no number.
  for (const char* text : {"", "abc", "0", "-500"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { m.SetScaleText(text); }).empty());
  }
  // DPI must be a whole number, so "30.5" is refused rather than cut to 30.
  for (const char* text : {"0", "30.5", "x", "100000"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { m.SetDpiText(text); }).empty());
  }
  // Height comes first, then width; 2001 is one over the limit of 2000. SetFormat and SetIndents
  // report a refusal by returning false, while the text setters raise an error.
  EXPECT_FALSE(m.SetFormat(2001, 210));
  EXPECT_FALSE(m.SetIndents(-1, 0, 0, 0));
  EXPECT_EQ(s.A->Scale, 0.002);
  EXPECT_EQ(s.A->DPI, 300);
  EXPECT_EQ(s.A->FormatHeight, 297);
  EXPECT_EQ(s.A->IndentLeft, 20);
  m.SetScaleText("1000");
  EXPECT_DOUBLE_EQ(s.A->Scale, 0.001);
  EXPECT_TRUE(m.SetFormat(420, 297));
  EXPECT_EQ(s.A->FormatWidth, 297);
}

TEST(PlanDefineEditor, StampsLoadedFromStreetFilesSavedAndKilled) {
  TSheets s;
  TScriptedSheetUi ui;
  TPlanDefineEditorModel m(*s.A, {s.A}, ui);
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa-stamps-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TStreetStructure stamp;
  stamp.StreetName = "Штамп";
  WriteFileAtomic(dir / "stamp.pdr", stamp.SaveToBytes());
  m.LoadStamp(TStampCorner::TopRight, dir / "stamp.pdr");
  ASSERT_NE(s.A->Stamp(TStampCorner::TopRight), nullptr);
  EXPECT_EQ(s.A->Stamp(TStampCorner::TopRight)->StreetName, "Штамп");
  m.SaveStamp(TStampCorner::TopRight, dir / "back.pdr");
  // Only the sizes are compared, so a change of content that keeps the length would pass here.
  EXPECT_EQ(TReadStream::FromFile(dir / "back.pdr").Size(), stamp.SaveToBytes().size());
  WriteFileAtomic(dir / "bad.pdr", {1, 2, 3});
  // A file that fails to load must not cost the sheet its present stamp, which the next check
  // reads again.
  EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { m.LoadStamp(TStampCorner::TopRight, dir / "bad.pdr"); }).empty());
  EXPECT_EQ(s.A->Stamp(TStampCorner::TopRight)->StreetName, "Штамп");
  // This corner never got a stamp, and saving an empty corner is an error.
  EXPECT_FALSE(ulitsa::testing::ErrorOf([&] { m.SaveStamp(TStampCorner::BottomLeft, dir / "none.pdr"); }).empty());
  m.KillStamp(TStampCorner::TopRight);
  EXPECT_EQ(s.A->Stamp(TStampCorner::TopRight), nullptr);
  // Undo brings the stamp back with the sheet's record.
  s.Street.History().Undo();
  // Removing the stamp was the last recorded step, so a single Undo is enough.
  ASSERT_NE(s.A->Stamp(TStampCorner::TopRight), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(PlanDefineEditor, PackedFilesOfEverySelectedSheetTakeNamesOfTheirOwn) {
  // The plain name and the one with _1 are both taken, so the search has to go on to _2.
  const std::set<std::filesystem::path> taken = {"/d/s-План 001.PdrPrint", "/d/s-План 001_1.PdrPrint"};
  const auto exists = [&](const std::filesystem::path& p) { return taken.count(p) > 0; };
  // The name joins the street file's stem and the sheet's name: "/w/s.pdr" gives "s", and its
  // directory is dropped in favour of "/d".
  EXPECT_EQ(TPlanDefineEditorModel::PackedFileName("/d", "/w/s.pdr", "План 001", exists), "/d/s-План 001_2.PdrPrint");
  EXPECT_EQ(TPlanDefineEditorModel::PackedFileName("/d", "s.pdr", "План 002", exists), "/d/s-План 002.PdrPrint");

  TSheets s;
  // At 30 DPI a 210 x 297 mm page is only about 248 x 351 pixels, which keeps the files small.
  for (TPlanDefineItem* it : {s.A, s.B, s.C}) it->DPI = 30;
  // The ids are fixed because they supply the numbers in the expected names, such as 001 for id 1.
  s.A->Id = 1, s.B->Id = 2, s.C->Id = 3;
  TScriptedSheetUi ui;
  ui.Answers = {true};
  TPlanDefineEditorModel m(*s.A, {s.A, s.B, s.C}, ui);
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa-packed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto surfaces = ulitsa::testing::FakeSurfaces([](int, TdxRenderer&, TTileBitmap&) {});
  int sheetsStarted = 0;
  const auto written =
      m.WritePackedFiles(dir / "chosen.PdrPrint", "street.pdr", surfaces, [&](const TSheetProgress& p) {
        // Done is 0 in the first report of a sheet, so this counts sheets and not tiles.
        if (p.Done == 0) ++sheetsStarted;
        return sheetsStarted < 3;  // stop on the third sheet
      });
  // The chosen path gives only the directory. The two sheets finished before the stop keep their
  // files, and the third leaves none.
  EXPECT_EQ(written,
            (std::vector<std::filesystem::path>{dir / "street-План 001.PdrPrint", dir / "street-План 002.PdrPrint"}));
  EXPECT_TRUE(std::filesystem::exists(written[1]));
  EXPECT_FALSE(std::filesystem::exists(dir / "street-План 003.PdrPrint"));
  EXPECT_FALSE(std::filesystem::exists(dir / "chosen.PdrPrint"));
  std::filesystem::remove_all(dir);
}

namespace {
class PlanDefineModule : public ulitsa::testing::TEditorTest {};
}  // namespace

TEST_F(PlanDefineModule, OpensTheEditorForTheSelectedSheetsAndTurnsThem) {
  TScriptedSheetUi windows;
  IPlanDefineEditorUi* ui = &windows;
  auto* a = Make<TPlanDefineItem>(*Street, {{100, 0, 0}, {110, 0, 0}});
  auto* b = Make<TPlanDefineItem>(*Street, {{300, 0, 0}, {300, 10, 0}});
  auto* road = Make<TRoadWayItem>(*Street, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  TPlanDefineEditorModule m(Host, ui);
  Select({road});
  EXPECT_FALSE(TPlanDefineEditorModule::IsContextActive(Host));
  Select({a, b});
  ASSERT_TRUE(TPlanDefineEditorModule::IsContextActive(Host));
  std::string info;
  m.FormatInfo.OnGetInfo(m.FormatInfo, info);
  EXPECT_EQ(info, "210x297");
  m.ScaleInfo.OnGetInfo(m.ScaleInfo, info);
  EXPECT_EQ(info, "1:500");
  m.Edit();
  // With several sheets selected the editor opens once, for the first of them.
  EXPECT_EQ(windows.Edited, std::vector<TPlanDefineItem*>{a});
  m.TurnQuarter();
  // Each sheet turns by a quarter from its own direction: a goes from 0 to pi/2, b from pi/2 to
  // pi. Point 0 stays put, so a's point 1 moves from (110, 0) to (100, 10).
  EXPECT_NEAR(a->Orientation(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(b->Orientation(), std::numbers::pi, 1e-12);
  EXPECT_NEAR(a->Points.GetPoint(1).Y, 10, 1e-12);
  Street->History().Undo();
  EXPECT_NEAR(a->Orientation(), 0, 1e-12);
  // A selection with something else than sheets: nothing to edit or turn.
  Select({a, road});
  m.Edit();
  EXPECT_EQ(windows.Edited.size(), 1u);
}

TEST_F(PlanDefineModule, TurnModeTurnsTheSheetsTowardsTheClickAndEscEndsIt) {
  TScriptedSheetUi windows;
  IPlanDefineEditorUi* ui = &windows;
  auto* a = Make<TPlanDefineItem>(*Street, {{100, 0, 0}, {110, 0, 0}});
  TPlanDefineEditorModule m(Host, ui);
  Select({a});
  m.SetTurnMode(true);
  ASSERT_EQ(Host.ActiveMode(), &m.TurnMode);
  TPlanMouseEvent click;
  click.Plan = {100, 50, 0};  // straight up from point 0
  // The click is sent as a press and a release at the same place.
  m.TurnMode.MouseDown(click);
  m.TurnMode.MouseUp(click);
  EXPECT_NEAR(a->Orientation(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(a->Points.GetPoint(1).Y, 10, 1e-12);  // the arm keeps its length
  click.Plan = {100, 0, 0};                         // on point 0: nothing to turn to
  m.TurnMode.MouseDown(click);
  m.TurnMode.MouseUp(click);
  EXPECT_NEAR(a->Orientation(), std::numbers::pi / 2, 1e-12);
  // One Undo must reach angle 0. Had the click on point 0 recorded an empty step, this Undo would
  // take back only that and leave the sheet at pi/2.
  Street->History().Undo();
  EXPECT_NEAR(a->Orientation(), 0, 1e-12);
  TKeyEvent esc;
  esc.Key = vk::Escape;
  EXPECT_TRUE(m.TurnMode.KeyDown(esc));
  EXPECT_NE(Host.ActiveMode(), &m.TurnMode);
}
