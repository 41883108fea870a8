// The marking line editor module (its cell, commands and report), the report of marking lines, the dialog's
// model and the demo street's markings.
#include <gtest/gtest.h>

#include <unistd.h>
#include <deque>
#include <filesystem>
#include <set>

#include "demo/DemoStreet.h"
#include "editors/ChoosingDialogs.h"
#include "editors/MarkingEditor.h"
#include "editors/MarkingParamsModel.h"
#include "items/AreaTestSupport.h"
#include "items/MarkingParams.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanTestSupport.h"
#include "reports/MarkingReports.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;

namespace {

// The path starts at the source tree's macro, so the tests read the repository's own table
// whatever directory they are run from.
const std::filesystem::path kDefaultTemplate =
    std::filesystem::path(ULITSA_SOURCE_DIR) / "data/DataFiles/Разметка/Default.LnRazmet";

// The two displacements mirror each other on purpose. A later test changes only Disp1 in the
// dialog's copy and sees that the street's entry still has Disp1 equal to -Disp2.
TLnParam Entry(const std::string& name, float period) {
  TLnParam p;
  p.SetName(name);
  p.SetPeriod(period);
  p.SetDisp1(0.05f);
  p.SetDisp2(-0.05f);
  p.SetSqCoeff(1);
  return p;
}

using ulitsa::testing::TChoosingDialogs;

using TScriptedMarkingUi = ulitsa::testing::TScriptedTableUi<IMarkingEditorUi, TChoosingDialogs>;

// The fixture gives each test a street with a two-entry type table and two lines running east: A,
// 10 m of type 1.1, and B, 24 m of type 1.5. Report rows, type indices and the order of offered
// names in the tests follow from these numbers.
class MarkingEditorTest : public ulitsa::testing::TEditorTest {
 protected:
  // The order of the table matters: 1.1 gets index 0 and 1.5 index 1, which the ParamIndex checks
  // rely on.
  MarkingEditorTest() : TEditorTest([] { return TLnParamArray{Entry("1.1", 3), Entry("1.5", 12)}; }) {
    Services.MarkingEditor = &Ui;
    A = Line("1.1", {0, 0, 0}, {10, 0, 0});
    B = Line("1.5", {0, 5, 0}, {24, 5, 0});
  }
  // The line goes straight into the street's list, and the returned pointer lets a test change it
  // without looking it up again.
  TLineRazmetItem* Line(const std::string& type, TXYZ p, TXYZ q) {
    auto* l = static_cast<TLineRazmetItem*>(Street->ItemList(TLineRazmetItem::kTag).AddNew());
    l->Points.InsertNewPoint(0, p);
    l->Points.InsertNewPoint(1, q);
    l->SetGostName(type);
    return l;
  }
  // The whole street as saved. Comparing two such snapshots proves that a command changed nothing
  // that is stored, not just the fields a test thinks of.
  std::vector<uint8_t> Bytes() { return Street->SaveToBytes(); }

  TScriptedMarkingUi Ui;
  TEditorServices Services;
  TLineRazmetItem *A = nullptr, *B = nullptr;
};

}  // namespace

TEST_F(MarkingEditorTest, GostCellShowsTheTypeGreyStarsOrARedCell) {
  TLineRazmetEditorModule m(Host, Services);
  Select({A});
  EXPECT_TRUE(TLineRazmetEditorModule::IsContextActive(Host));
  EXPECT_TRUE(m.GostInfo.IsValid());
  EXPECT_EQ(m.GostInfo.GetInfo(), "1.1");
  EXPECT_EQ(m.GostInfo.BackColor, m.GostInfo.DefaultBackColor());
  Select({A, B});
  // A is 1.1 and B is 1.5, so no single type can be shown for both.
  EXPECT_EQ(m.GostInfo.GetInfo(), "***");
  EXPECT_EQ(m.GostInfo.TextColor, uicolor::Grey);
  A->SetGostName("");
  Select({A});
  EXPECT_EQ(m.GostInfo.GetInfo(), "");
  EXPECT_EQ(m.GostInfo.BackColor, uicolor::Red);
  Select({B});
  EXPECT_EQ(m.GostInfo.GetInfo(), "1.5");
  EXPECT_EQ(m.GostInfo.BackColor, m.GostInfo.DefaultBackColor()) << "the colours of one showing do not stay";
  // A curb among the selection: the cell and the commands go away.
  auto* curb = Street->ItemList(TKind::Bort).AddNew();
  curb->Points.InsertNewPoint(0, {0, 9, 0});
  curb->Points.InsertNewPoint(1, {5, 9, 0});
  Select({A, curb});
  EXPECT_FALSE(m.GostInfo.IsValid());
  // Visible is refreshed by UpdateState, so a check without this call would read the state left
  // from an earlier selection.
  m.GostName.UpdateState();
  EXPECT_FALSE(m.GostName.Visible);
  // The order in the selection counts: here the curb comes first, so the module's context is not
  // active although a marking line is selected too.
  Select({curb, A});
  EXPECT_FALSE(TLineRazmetEditorModule::IsContextActive(Host));
}

TEST_F(MarkingEditorTest, TypeChoiceGoesToTheCurrentLineAndOnYesToTheOthers) {
  TLineRazmetEditorModule m(Host, Services);
  // C has the same type as A, so answering No shows on it. B already has the type that is about to
  // be chosen and could not tell the two answers apart.
  TLineRazmetItem* C = Line("1.1", {0, 9, 0}, {10, 9, 0});
  Select({A, B, C});
  Ui.Input.Choice = "1.5";
  Ui.Answers = {false};
  m.GostName.Button().Click();
  EXPECT_EQ(Ui.Input.Caption, "ГОСТ разметки");
  EXPECT_TRUE(Ui.Input.Fixed);
  EXPECT_EQ(Ui.Input.Offered, (std::vector<std::string>{"1.1", "1.5"}));
  // The choice starts from the type of A, the first selected line, although B has another one.
  EXPECT_EQ(Ui.Input.Preset, "1.1");
  EXPECT_EQ(A->GostName(), "1.5");
  EXPECT_EQ(A->ParamIndex(), 1);
  EXPECT_EQ(C->GostName(), "1.1") << "No: only the current line";
  ASSERT_EQ(Ui.Questions, std::vector<std::string>{"Установить для остальных выбранных ?"});

  // Now B is first and so the current line, and the choice is opened by a click on the cell
  // instead of the button. With Yes both lines get 1.1, and B's index goes back from 1 to 0.
  Select({B, C});
  Ui.Input.Choice = "1.1";
  Ui.Answers = {true};
  m.GostInfo.Click();
  EXPECT_EQ(B->GostName(), "1.1");
  EXPECT_EQ(C->GostName(), "1.1");
  EXPECT_EQ(B->ParamIndex(), 0);

  // Cancel changes nothing, not even the modified flag.
  Street->Modified = false;
  const auto before = Bytes();
  // An empty optional makes the scripted choice dialog answer as if cancelled.
  Ui.Input.Choice.reset();
  m.EditGostName();
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(Street->Modified);
  // The two questions are those of the two rounds above: a cancelled choice must end before the
  // other lines are asked about.
  EXPECT_EQ(Ui.Questions.size(), 2u);
}

TEST_F(MarkingEditorTest, MirrorIsForOneLineTheKeyEOpensTheTypeChoice) {
  TLineRazmetEditorModule m(Host, Services);
  Select({A, B});
  m.Mirror.UpdateState();
  EXPECT_TRUE(m.Mirror.Visible);
  EXPECT_FALSE(m.Mirror.Enabled);
  // With two lines the command stays visible but disabled, and a click on its button must then do
  // nothing, which A's flag shows.
  m.Mirror.Button().Click();
  EXPECT_FALSE(A->Mirror);
  Select({A});
  m.Mirror.UpdateState();
  EXPECT_TRUE(m.Mirror.Enabled);
  // Cleared first, so that the check below can only pass if the click itself marks the points as
  // changed.
  A->Points.Changed = false;
  m.Mirror.Button().Click();
  EXPECT_TRUE(A->Mirror);
  EXPECT_TRUE(A->Points.Changed) << "redrawn";
  m.ToggleMirror();
  EXPECT_FALSE(A->Mirror);

  // 69 is the character code of the letter E.
  EXPECT_EQ(m.GostName.ShortCut, 69);
  EXPECT_EQ(m.GostName.Hint, "ГОСТ разметки");
  EXPECT_EQ(m.Mirror.Hint, "Зеркальное отражение");
  EXPECT_EQ(m.LnRazmetRep.Hint, "Таблица");
}

TEST_F(MarkingEditorTest, ReportListsTheVisibleSelectedLines) {
  // The axis starts at x = -10, and positions are counted from its start. A, from x = 0 to 10, is
  // thus reported from 10.0 to 20.0, and B, which ends at x = 24, up to 34.0.
  auto* axis = Street->ItemList(TKind::Axis).AddNew();
  axis->Points.InsertNewPoint(0, {-10, -2, 0});
  axis->Points.InsertNewPoint(1, {100, -2, 0});
  axis->SetComment("Основная");
  Street->SetMainAxis(axis);
  B->SetComment("у остановки");
  // The second comment holds a '#', the character that separates the report's columns. It has to
  // come out as '№', or the row would get an extra column.
  B->SetComment2("#2");
  TLineRazmetItem* hidden = Line("1.1", {0, 9, 0}, {10, 9, 0});
  // The group is switched off, so the third line must be missing from the report although it is
  // selected.
  Street->GroupTable = {"Скрытые=OFF"};
  hidden->SetGroupName("Скрытые");
  TLineRazmetEditorModule m(Host, Services);
  Select({A, B, hidden});
  m.LnRazmetRep.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица линий разметки");
  EXPECT_EQ(Ui.Tables[0].second, (std::vector<std::string>{
                                     "2",
                                     "#",
                                     "Ось#Сторона#Начало#Конец#Длина#Тип линии#Примечание",
                                     "Основная#нечет.# 10.0# 20.0# 10.0#1.1#",
                                     "Основная#нечет.# 10.0# 34.0# 24.0#1.5#у остановки<<№2>>",
                                 }));
}

TEST_F(MarkingEditorTest, ReportWithoutAxisAndFromTheRegistry) {
  // The report is found by its key only after registration, so this call has to come before
  // FindKindReport.
  RegisterMarkingReports();
  const TKindReportDef* def = FindKindReport("lnrazmet");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Title, "Таблица линий разметки");
  EXPECT_EQ(def->Tag, TLineRazmetItem::kTag);
  auto* curb = Street->ItemList(TKind::Bort).AddNew();
  // The curb is passed in with the line and must be left out, which is why one row is expected
  // from two items.
  const TReportList r = def->Build(*Street, {A, curb});
  ASSERT_EQ(r.RowCount(), 1);
  // Without a main axis the axis column reads "nil" and the side, start and end columns stay
  // empty. The length needs no axis and is still 10.0.
  EXPECT_EQ(r.Text()[3], "nil#### 10.0#1.1#");
  EXPECT_EQ(r.Item(3), A);
}

// ---- the dialog's model ----

TEST_F(MarkingEditorTest, DialogEditsACopyThatOkGivesTheStreet) {
  TMarkingParamsModel d(*Street);
  EXPECT_EQ(d.Names(), (std::vector<std::string>{"1.1", "1.5"}));
  EXPECT_EQ(d.Selected(), 0);
  d.Select(1);
  TMarkingParamsModel::TFields f = d.Fields();
  EXPECT_TRUE(f.Enabled);
  // Each field has its own number of decimals: one for the period, three for the displacements,
  // four for the coefficient.
  EXPECT_EQ(f.Period, "12.0");
  EXPECT_EQ(f.Disp1, "0.050");
  EXPECT_EQ(f.Disp2, "-0.050");
  EXPECT_EQ(f.SqCoeff, "1.0000");

  // The setters return whether the text was accepted. A refused text leaves the earlier value, as
  // the period shows below.
  EXPECT_TRUE(d.SetDisp1("0.2"));
  EXPECT_FALSE(d.SetPeriod("двенадцать"));
  // The text is a valid number, but the largest 32-bit float is about 3.4e38, so it must be
  // refused rather than stored as infinity.
  EXPECT_FALSE(d.SetPeriod("1e40")) << "beyond a 32-bit float";
  EXPECT_FALSE(d.SetSqCoeff("nan"));
  d.SetTextureFromPath("/somewhere/else/Штрих.bmp");
  d.SetFlag(TMarkingParamsModel::Yellow, true);
  d.SetDescription("Прерывистая");
  f = d.Fields();
  EXPECT_EQ(f.Period, "12.0") << "not a number: kept";
  EXPECT_EQ(f.Disp1, "0.200");
  EXPECT_EQ(f.TextureFile, "Штрих.bmp") << "only the file name";
  EXPECT_TRUE(f.Flags[TMarkingParamsModel::Yellow]);
  EXPECT_EQ(ParamTable(*Street)[1].Disp1(), -ParamTable(*Street)[1].Disp2()) << "the street is untouched";

  // Index -1 means that no type is selected: the fields come back disabled and empty, and the
  // setters refuse even a good number.
  d.Select(-1);
  f = d.Fields();
  EXPECT_FALSE(f.Enabled);
  EXPECT_EQ(f.Period, "");
  EXPECT_FALSE(d.SetPeriod("3")) << "nothing selected";

  // The street-wide options wait in Other and reach the street on Accept together with the table.
  // ZebraPlastic is set and ArrowPlastic is not, so a mix-up of the two would show.
  d.Other.ArrowBig = true;
  d.Other.ZebraPlastic = true;
  Street->Modified = false;
  d.Accept();
  EXPECT_TRUE(Street->Modified);
  EXPECT_EQ(ParamTable(*Street)[1].Disp1(), 0.2f);
  EXPECT_TRUE(ParamTable(*Street)[1].Yellow());
  EXPECT_EQ(Street->ArrowBig, 1);
  EXPECT_EQ(Street->ZebraPlastic, 1);
  EXPECT_EQ(Street->ArrowPlastic, 0);
  EXPECT_EQ(B->ParamIndex(), 1);

  // Opened and accepted without a change: the street is not touched.
  Street->Modified = false;
  const auto before = Bytes();
  TMarkingParamsModel(*Street).Accept();
  EXPECT_FALSE(Street->Modified);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(MarkingEditorTest, DialogTemplatesAndPreview) {
  // The process number in the name keeps test runs going on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa_marking_dialog_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TMarkingParamsModel d(*Street);
  d.SaveTemplate(dir / "Мой.LnRazmet");
  EXPECT_EQ(ReadLnRazmetFile(dir / "Мой.LnRazmet").size(), 2u);

  // Opening a template replaces the whole copy, here two entries by more than ten, and puts the
  // selection back on the first.
  d.OpenTemplate(kDefaultTemplate);
  EXPECT_GT(d.Table().size(), 10u);
  EXPECT_EQ(d.Selected(), 0);
  EXPECT_THROW(d.OpenTemplate(dir / "нет.LnRazmet"), EUlitsaError);
  EXPECT_GT(d.Table().size(), 10u) << "a file that cannot be read leaves the copy";
  std::filesystem::remove_all(dir);

  const std::string data = std::string(ULITSA_SOURCE_DIR) + "/data";
  // PreviewPath looks for pictures under this directory. The variable belongs to the whole
  // process, so it is removed again below before other tests run.
  setenv("ULITSA_DATA", data.c_str(), 1);
  EXPECT_EQ(std::filesystem::path(d.PreviewPath()).filename(), d.Table()[0].TextureFile());
  d.SetTextureFile("нет такой.bmp");
  // A picture that does not exist is replaced by the empty texture, so the preview still has a
  // file to show.
  EXPECT_EQ(std::filesystem::path(d.PreviewPath()).filename(), "EmptyTex.bmp");
  unsetenv("ULITSA_DATA");

  // The template's table is accepted: the lines find their types in it.
  d.Accept();
  EXPECT_EQ(ParamTable(*Street).size(), d.Table().size());
  EXPECT_EQ(A->ParamIndex(), FindParam(d.Table(), "1.1"));
  EXPECT_EQ(B->ParamIndex(), FindParam(d.Table(), "1.5"));
  // The equality above would also hold if neither side found the type, so this check makes sure
  // that it was found.
  EXPECT_GE(B->ParamIndex(), 0);
}

// ---- the demo street ----

TEST(MarkingDemo, DemoLinesHaveSeveralKnownTypesAndShareTheirJoints) {
  TStreetStructure s(nullptr, [] { return ReadLnRazmetFile(kDefaultTemplate); });
  MakeDemoStreet(s, 3000);
  std::set<std::string> types;
  bool mirrored = false;
  for (TAbstractItem* it : s.ItemList(TLineRazmetItem::kTag).All()) {
    auto* l = static_cast<TLineRazmetItem*>(it);
    EXPECT_GE(l->ParamIndex(), 0) << l->GostName();
    types.insert(l->GostName());
    mirrored = mirrored || l->Mirror;
  }
  EXPECT_EQ(types, (std::set<std::string>{"1.1", "1.10", "1.11", "1.2.1", "1.3", "1.4", "1.5", "1.6"}));
  EXPECT_TRUE(mirrored);
  // The result is the number of points merged, so 0 means that the joints were already shared when
  // the street was made.
  EXPECT_EQ(s.MergeEqualPoints(), 0) << "consecutive lines share their joint";
  s.Draw({}, TTagSet::All(), DrawClassOrdinary);
  int drawn = 0, red = 0;
  auto& batches = s.KindBatches(TLineRazmetItem::kTag);
  // The last batch is left out, and the one before it holds the lines of unknown type. With five
  // batches, i runs from 0 to 3 and i = 3 is the red one. Writing i + 1 on the left also keeps an
  // empty list from wrapping around below zero.
  for (size_t i = 0; i + 1 < batches.size(); ++i) {
    const int n = dynamic_cast<TRecordingBatch&>(*batches[i]).LiveCount();
    drawn += n;
    if (i + 2 == batches.size()) red = n;
  }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(red, 0) << "no line of an unknown type";
}

TEST_F(MarkingEditorTest, UndoPutsTypesTableAndBatchesBack) {
  Street->Draw({}, TTagSet::All(), DrawClassOrdinary);
  // The history starts empty here, so the two undo steps below are exactly the two commands of
  // this test.
  Street->History().Clear();
  const auto start = Bytes();
  TLineRazmetEditorModule m(Host, Services);
  Select({A});
  Ui.Input.Choice = "1.5";
  m.EditGostName();
  m.ToggleMirror();
  EXPECT_EQ(Street->History().UndoName(), "Зеркальное отражение");
  // Each command is a step of its own, undone newest first: the mirroring, then the type.
  ASSERT_TRUE(Street->History().Undo());
  ASSERT_TRUE(Street->History().Undo());
  EXPECT_EQ(A->GostName(), "1.1");
  EXPECT_FALSE(A->Mirror);
  EXPECT_EQ(Bytes(), start);

  // The dialog's OK with a reordered table and other arrows, undone and redone.
  TMarkingParamsModel d(*Street);
  d.OpenTemplate(kDefaultTemplate);
  d.Other.ArrowBig = true;
  d.Accept();
  EXPECT_EQ(Street->History().UndoName(), "Параметры разметки");
  const auto edited = Bytes();
  // One step takes back the dialog's whole OK, the table as well as the arrow option. The indices
  // of A and B must return to 0 and 1, since the template has another order.
  ASSERT_TRUE(Street->History().Undo());
  EXPECT_EQ(Bytes(), start);
  EXPECT_EQ(Street->ArrowBig, 0);
  EXPECT_TRUE(MarkingBatchesFitTable(*Street)) << "the batches follow the table put back";
  EXPECT_EQ(A->ParamIndex(), 0);
  EXPECT_EQ(B->ParamIndex(), 1);
  ASSERT_TRUE(Street->History().Redo());
  EXPECT_EQ(Bytes(), edited);
  EXPECT_TRUE(MarkingBatchesFitTable(*Street));
  EXPECT_EQ(B->ParamIndex(), FindParam(ParamTable(*Street), "1.5"));
  Street->Draw({}, TTagSet::All(), DrawClassOrdinary);
  const auto& batches = Street->KindBatches(TLineRazmetItem::kTag);
  // A batch stands at the index of its type in the table, so B is looked for under its index after
  // the redo. Finding it there shows that the batches and the table still match.
  EXPECT_EQ(dynamic_cast<TRecordingBatch&>(*batches[static_cast<size_t>(B->ParamIndex())]).LiveCount(B), 2);
}
