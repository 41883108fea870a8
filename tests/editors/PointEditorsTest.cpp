// The editor modules of labels, measures and point objects on a host without a window, their questions
// answered from a script.
#include <gtest/gtest.h>

#include <deque>

#include "editors/PointEditors.h"
#include "items/AreaTestSupport.h"
#include "items/LinearItems.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;

namespace {

// Value dialogs from the script, and the choice lists and text lists the editors open.
class TPointDialogs : public ulitsa::testing::TScriptedInputDialogs {
 public:
  // Answers for the choice lists, used up one per dialog. An empty queue means Cancel.
  std::deque<std::string> Choices;
  std::vector<std::string> Lists;  // what EditStrings was shown, joined by "|"
  std::vector<std::string> ListAnswer;
  bool SelectString(const TDialogPlace&, const std::string&, bool, std::string& text,
                    const std::vector<std::string>&) override {
    if (Choices.empty()) return false;
    text = Choices.front();
    Choices.pop_front();
    return true;
  }
  // Notes the strings it was given before replacing them with ListAnswer. Each one is followed by
  // "|", so a list with the single text "2" is recorded as "2|".
  bool EditStrings(std::vector<std::string>& list) override {
    std::string shown;
    for (const std::string& s : list) shown += s + "|";
    Lists.push_back(shown);
    list = ListAnswer;
    return true;
  }
};

// The scripted user of the point editors. Colour and font are always answered with fixed values,
// while alignment can be cancelled by leaving AlignAnswer empty.
class TScriptedPointUi : public IPointEditorsUi {
 public:
  TPointDialogs Input;
  std::deque<bool> Answers;
  std::vector<std::string> Questions;
  std::optional<uint8_t> AlignAnswer;
  IInputDialogs& Dialogs() override { return Input; }
  // Keeps the question and takes the next answer. When the script has run out the answer is No, so
  // a test that sets no answers sees only the current item change.
  bool Confirm(const std::string& q) override {
    Questions.push_back(q);
    const bool a = !Answers.empty() && Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    return a;
  }
  bool ChooseColor(TUiColor& c, std::string&) override {
    c = UiRgb(10, 20, 30);
    return true;
  }
  bool ChooseFont(std::string& name, uint8_t& style) override {
    name = "DejaVu Serif";
    style = 2;
    return true;
  }
  bool ChooseTextAlign(uint8_t& align) override {
    if (!AlignAnswer) return false;
    align = *AlignAnswer;
    return true;
  }
};

class PointEditorsTest : public ulitsa::testing::TEditorTest {
 protected:
  PointEditorsTest() { Services.PointEditors = &Ui; }
  template <class T>
  T* Make(std::initializer_list<TXYZ> pts) {
    return ulitsa::testing::Make<T>(*Street, pts);
  }
  TScriptedPointUi Ui;
  TEditorServices Services;
};

}  // namespace

TEST_F(PointEditorsTest, TextLabelCellsAndEditsOfOtherSelectedLabelsOnYes) {
  auto* a = Make<TTextLabelItem>({{0, 0, 0}, {1, 0, 0}});
  auto* b = Make<TTextLabelItem>({{5, 0, 0}, {6, 0, 0}});
  // A label with a single point has no direction to turn. It is there for the rotation at the end
  // of the test.
  auto* one = Make<TTextLabelItem>({{9, 0, 0}});
  TTextLabelEditorModule m(Host, Services);
  Select({a, b});
  EXPECT_TRUE(TTextLabelEditorModule::IsContextActive(Host));
  EXPECT_EQ(m.OutLineInfo.GetInfo(), "Заливка");
  EXPECT_EQ(m.SizeInfo.GetInfo(), " 20");
  EXPECT_EQ(m.ColorInfo.GetInfo(), "R   5; G   5; B   5;");
  // Once the two texts differ, the cell shows stars instead of either one.
  b->Text = "Другая";
  EXPECT_EQ(m.TextInfo.GetInfo(), "***");

  Ui.Input.Answers = {std::string("35")};
  // This single Yes is used up by the size question. The outline edit that follows finds no answer
  // left, which counts as No, so b keeps its fill.
  Ui.Answers = {true};
  m.SizeInfo.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Размер текста");
  EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Установить для остальных выбранных ?"});
  EXPECT_EQ(a->TextSize, 35);
  EXPECT_EQ(b->TextSize, 35);

  Ui.Input.Choices = {"Контур"};
  m.OutLineInfo.Click();
  EXPECT_TRUE(a->Outline);
  EXPECT_FALSE(b->Outline) << "No: the others keep theirs";
  m.FontInfo.Click();
  EXPECT_EQ(a->FontName, "DejaVu Serif");
  EXPECT_EQ(a->FontStyle, 2);
  Ui.AlignAnswer = 4;
  // Runs the command's handler directly, the same one its shortcut key E stands for.
  m.AlignEditor.OnExecute(m.AlignEditor);
  EXPECT_EQ(a->TextAlign, 4);
  EXPECT_EQ(m.AlignEditor.ShortCut, 'E');

  // A quarter turn to the left; the walk stops at the first label without two points.
  Select({a, one, b});
  // The first label turns about its first point, so its second point goes from (1, 0) to (0, 1).
  // The one-point label ends the walk, and b stays at (6, 0) instead of turning to (5, 1).
  m.Rotate90();
  EXPECT_NEAR(a->Points.GetPoint(1).X, 0, 1e-12);
  EXPECT_NEAR(a->Points.GetPoint(1).Y, 1, 1e-12);
  EXPECT_NEAR(b->Points.GetPoint(1).X, 6, 1e-12) << "after the one-point label nothing turns";
}

TEST_F(PointEditorsTest, ManholeOwnersLabelPositionAndTheCheck) {
  auto* k = Make<TKolodItem>({{0, 0, 0}});
  auto* owned = Make<TKolodItem>({{20, 0, 0}});
  owned->Owner = "Свой";
  auto* label = Make<TTextLabelItem>({{2, 0, 0}, {3, 0, 0}});
  label->Text = "Горгаз";
  TKolodEditorModule m(Host, Services);
  // Taking over an owner needs both in the selection: the manhole to fill in and the label whose
  // text is the name.
  Select({k, label});
  EXPECT_TRUE(TKolodEditorModule::IsContextActive(Host));
  m.OwnerFromText.UpdateState();
  EXPECT_TRUE(m.OwnerFromText.Enabled);
  // The label is deleted once its text has become the owner, so the label pointer must not be used
  // after this call.
  m.OwnerFromLabel();
  EXPECT_EQ(k->Owner, "Горгаз");
  EXPECT_EQ(Street->ItemList(TTextLabelItem::kTag).Count(), 0) << "the label is deleted";

  Select({k});
  k->TextAlign = 3;
  m.StepTextAlign();
  // The step passes over 4: from 3 the alignment goes straight to 5.
  EXPECT_EQ(k->TextAlign, 5);

  k->Owner.clear();
  // Only k lacks an owner, so the message counts one. The selection is cut down to the manholes
  // that still need work.
  Select({owned, k});
  m.CheckOwners();
  EXPECT_EQ(Ui.Input.Messages.back(), "Не назначена принадлежность колодцев. 1 шт.");
  ASSERT_EQ(SelectionItems(&Street->Selection).size(), 1u);
  EXPECT_EQ(SelectionItems(&Street->Selection)[0], k) << "the manholes with owners leave the selection";
  Select({owned});
  m.CheckOwners();
  EXPECT_EQ(Ui.Input.Messages.back(), "Принадлежность колодцев назначена.");
  // When every selected manhole has an owner nothing remains to be done, and the selection ends up
  // empty.
  EXPECT_EQ(SelectionItems(&Street->Selection).size(), 0u);
}

TEST_F(PointEditorsTest, StopCellsAndThePavilionChoice) {
  auto* stop = Make<TStopItem>({{0, 0, 0}, {1, 0, 0}});
  TStopEditorModule m(Host, Services);
  // The stop stands alone on the street, so there is nothing to measure its distance or side from.
  // The cells then show -1.0 in red and question marks.
  Select({stop});
  EXPECT_EQ(m.DistanceRWInfo.GetInfo(), "-1.0");
  EXPECT_EQ(m.DistanceRWInfo.TextColor, uicolor::Red);
  EXPECT_EQ(m.AxSideInfo.GetInfo(), "???");
  EXPECT_EQ(m.SqInfo.GetInfo(), "8.0");
  Ui.Input.Choices = {"Нет"};
  // Answering "Нет" takes away the pavilion and what depends on it: the length becomes 0, the area
  // falls from 8.0 to 0.0 and the outline changes shape.
  m.HasPavInfo.Click();
  EXPECT_FALSE(stop->HasPavilion());
  EXPECT_EQ(stop->PavLength(), 0);
  EXPECT_EQ(m.SqInfo.GetInfo(), "0.0");
  EXPECT_EQ(stop->StopOutline().size(), 6u) << "a flag";
  Ui.Input.Answers = {std::string("Вокзал")};
  m.NameInfo.Click();
  EXPECT_EQ(stop->StopName(), "Вокзал");
}

TEST_F(PointEditorsTest, MeasuresDimensionLinesAndReferencePoints) {
  auto* slope = Make<TSlopeMeasureItem>({{0, 0, 0}, {10, 0, 0}});
  TSlopeEditorModule sm(Host, Services);
  Select({slope});
  // Both ends of the measure get the same path, so the length to divide by is zero and the slope
  // has to be reported as undefined.
  slope->Path0 = slope->Path2 = 5;
  EXPECT_EQ(sm.SlopeInfo.GetInfo(), "неопред.");
  EXPECT_FALSE(sm.RadiusInfo.IsValid());
  // A rise of 0.3 over a path of 15 - 5 = 10 is 0.03, shown in thousandths as 30.
  slope->Path2 = 15, slope->Height2 = 0.3f;
  EXPECT_EQ(sm.SlopeInfo.GetInfo(), "30");

  auto* dim = Make<TRazmerItem>({{0, 0, 0}, {10, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  TRazmerEditorModule rm(Host, Services);
  Select({dim});
  dim->Texts = {"2"};
  // Switching custom texts on opens the list editor with the present texts and takes its answer.
  // Switching them off keeps the dialog closed.
  Ui.Input.ListAnswer = {"два"};
  rm.ToggleCustomTexts();
  EXPECT_TRUE(dim->CustomTexts);
  EXPECT_EQ(Ui.Input.Lists, std::vector<std::string>{"2|"});
  EXPECT_EQ(dim->Texts, std::vector<std::string>{"два"});
  rm.ToggleCustomTexts();
  EXPECT_FALSE(dim->CustomTexts);
  EXPECT_EQ(Ui.Input.Lists.size(), 1u) << "clearing asks nothing";

  auto* ruler = Make<TRulerItem>({{0, 0, 0}, {3, 4, 0}});
  TRulerEditorModule lm(Host, Services);
  Select({ruler});
  // An edge is named by the point at its end, so point 1 stands for the edge from point 0 to point
  // 1, and point 0 has none.
  ruler->Points.SelectedIndex = 0;
  lm.RulerEdgeLen.UpdateState();
  EXPECT_FALSE(lm.RulerEdgeLen.Enabled) << "point 0 is no edge";
  ruler->Points.SelectedIndex = 1;
  lm.RulerEdgeLen.UpdateState();
  EXPECT_TRUE(lm.RulerEdgeLen.Enabled);
  // The edge from (0, 0) to (3, 4) is 5 long. Setting it to 10 keeps its direction and doubles
  // both coordinates, to (6, 8).
  Ui.Input.Answers = {std::string("10")};
  lm.EditEdgeLength();
  EXPECT_NEAR(ruler->Points.GetPoint(1).X, 6, 1e-9);
  EXPECT_NEAR(ruler->Points.GetPoint(1).Y, 8, 1e-9);
}

TEST_F(PointEditorsTest, DimensionLineFollowsTheLinePickedAndReferencePointsLineUpAcrossOne) {
  auto* curve = Make<TArcCoordsItem>({{0, 0, 0}, {50, 10, 0}, {100, 0, 0}});
  auto* dim = Make<TRazmerItem>({{0, 2, 0}, {100, 2, 0}, {10, 3, 0}, {20, 3, 0}});
  TRazmerEditorModule rm(Host, Services);
  Select({dim});
  // Besides dropping the line followed so far, this starts the mode in which the next press picks
  // another.
  rm.ClearExtContour();
  EXPECT_EQ(Host.ActiveMode(), &rm.PickContourMode);
  rm.PickExtContour({49, 9.5, 0}, 0.2);  // within 2 m of the curve
  EXPECT_EQ(dim->ExtContourItem(), curve);
  EXPECT_NE(Host.ActiveMode(), &rm.PickContourMode) << "the mode ends with the press";
  rm.ClearExtContour();
  // This press is some 30 m from the curve. The contour was cleared just before, so a null result
  // means that nothing was picked.
  rm.PickExtContour({49, 40, 0}, 0.2);
  EXPECT_EQ(dim->ExtContourItem(), nullptr) << "nothing near: no line";

  // Across the segment of a lawn edge nearest on its left: the segment runs east, so the points line up
  // north-south through the selected point, each keeping its distance and side.
  auto* ruler = Make<TRulerItem>({{10, 5, 0}, {13, 9, 0}, {7, 1, 0}});
  auto* edge = Make<TBortItem>({{0, 0, 0}, {30, 0, 0}});
  TRulerEditorModule lm(Host, Services);
  Select({ruler, edge});
  lm.RulerOrto.UpdateState();
  ASSERT_TRUE(lm.RulerOrto.Enabled);
  lm.StartOrto();
  EXPECT_EQ(Host.ActiveMode(), &lm.OrtoMode);
  // The selected point is the one that stays in place while the others are moved about it.
  ruler->Points.SelectedIndex = 0;
  lm.OrtoAt({12, 3, 0});
  EXPECT_NEAR(ruler->Points.GetPoint(1).X, 10, 1e-9);
  EXPECT_NEAR(ruler->Points.GetPoint(1).Y, 10, 1e-9);
  EXPECT_NEAR(ruler->Points.GetPoint(2).X, 10, 1e-9);
  EXPECT_NEAR(ruler->Points.GetPoint(2).Y, 0, 1e-9);

  // A line without points has no segment to line up across, so the command must refuse at the
  // start.
  auto* empty = Make<TBortItem>({});
  Select({ruler, empty});
  EXPECT_THROW(lm.StartOrto(), EUlitsaError);
}
