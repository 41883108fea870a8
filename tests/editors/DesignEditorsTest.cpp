// The design editors: the block style choice and its cell, the line and fill style choices, the core's
// cells, and the tables they show.
#include <gtest/gtest.h>

#include <functional>

#include "editors/ChoosingDialogs.h"
#include "editors/DesignEditors.h"
#include "items/AreaTestSupport.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"

using namespace ulitsa;
using ulitsa::testing::TChoosingDialogs;

namespace {

// The design line dialog: what the scripted "user" does with the model before OK or Cancel.
class TScriptedDesignUi : public ulitsa::testing::TScriptedTableUi<IDesignEditorUi, TChoosingDialogs> {
 public:
  // Runs inside EditDesignLine in place of the window, so the edit has finished when the click
  // returns. Left unset, the dialog closes with neither Accept nor Reject called.
  std::function<void(TDesignLineEditModel&, const std::vector<TDesignLineItem*>&)> LineDialog;
  void EditDesignLine(TDesignLineEditModel& model, const std::vector<TDesignLineItem*>& selected) override {
    if (LineDialog) LineDialog(model, selected);
  }
  std::optional<TUiColor> Colour;  // nullopt: Cancel
  bool ChooseColor(TUiColor& color, std::string&) override {
    if (!Colour) return false;
    color = *Colour;
    return true;
  }
};

// A street with one or two named styles per style table and two blocks that start with the same
// style. The script is reached through Services, as the modules expect.
class DesignEditorsTest : public ulitsa::testing::TEditorTest {
 protected:
  DesignEditorsTest() {
    Services.DesignEditor = &Ui;
    Street->BlockDefs.Styles = {{"Дерево", {}, 3, 3, 0, 0}, {"Фонарь", {}, 1, 1, 0, 0}};
    Street->LineDefs.Styles = {{"Изгородь", 2, 0.8f, 0, {}}};
    Street->FigDefs.Styles = {{"Плитка", 1, 1, {}}};
    // A has one point and B two, which gives the three rows expected of the block table.
    A = Make<TDesignBlockItem>({{0, 0, 0}});
    B = Make<TDesignBlockItem>({{5, 0, 0}, {6, 0, 0}});
    A->StyleName = "Дерево";
    B->StyleName = "Дерево";
  }
  template <class T>
  T* Make(std::initializer_list<TXYZ> pts) {
    // The static_cast relies on the list for T::kTag creating items of type T; a mismatched tag
    // would be undefined behaviour. Points are appended at the current count, so they keep the
    // order given.
    auto* it = static_cast<T*>(Street->ItemList(T::kTag).AddNew());
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  TScriptedDesignUi Ui;
  TEditorServices Services;
  TDesignBlockItem *A = nullptr, *B = nullptr;
};

}  // namespace

TEST_F(DesignEditorsTest, BlockStyleCellChoiceAndTable) {
  TDsnBlockEditorModule m(Host, Services);
  Select({A, B});
  EXPECT_TRUE(TDsnBlockEditorModule::IsContextActive(Host));
  EXPECT_EQ(m.Picture.GetInfo(), "Дерево");
  B->StyleName = "Фонарь";
  EXPECT_EQ(m.Picture.GetInfo(), "***");
  // Choice is a single value, not a queue: it answers each later SelectString until a test
  // replaces it.
  Ui.Input.Choice = "Фонарь";
  Ui.Answers = {true};
  m.BlockName.Button().Click();
  EXPECT_EQ(Ui.Input.Caption, "Наименование блока");
  EXPECT_EQ(Ui.Input.Offered, (std::vector<std::string>{"Дерево", "Фонарь"}));
  EXPECT_EQ(A->StyleName, "Фонарь");
  EXPECT_EQ(Ui.Questions.size(), 1u) << "two blocks: the question about the others";
  // B held "Фонарь" before the choice, so A is the block whose style changes and the one to watch
  // on undo.
  Street->History().Undo();
  EXPECT_EQ(A->StyleName, "Дерево") << "one undo step";

  m.RepTable.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица: оформительские блоки");
  EXPECT_EQ(Ui.Tables[0].second[0], "3") << "a row per point";

  // The module's context is wider than its style cell: a core activates the module, while the cell
  // stays invalid.
  auto* core = Make<TKernItem>({{9, 9, 0}});
  Select({core});
  EXPECT_TRUE(TDsnBlockEditorModule::IsContextActive(Host)) << "cores too";
  EXPECT_FALSE(m.Picture.IsValid()) << "but the cell is for design blocks";
}

TEST_F(DesignEditorsTest, LineAndFillStyleChoicesOfferAnEmptyEntry) {
  auto* line = Make<TDesignLineItem>({{0, 0, 0}, {10, 0, 0}});
  auto* fig = Make<TDesignFigureItem>({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  fig->FillColor = MakeColor(10, 20, 30, 255);
  // Both modules live through both selections; the static IsContextActive tells which of them
  // suits the current one.
  TDesignLineEditorModule lines(Host, Services);
  TDesignFigureEditorModule figs(Host, Services);
  Select({line});
  EXPECT_TRUE(TDesignLineEditorModule::IsContextActive(Host));
  EXPECT_FALSE(TDesignFigureEditorModule::IsContextActive(Host));
  EXPECT_EQ(lines.StyleInfo.GetInfo(), "Сплошная");
  Ui.Input.Choice = "Изгородь";
  lines.LineStyle.Button().Click();
  EXPECT_EQ(Ui.Input.Offered, (std::vector<std::string>{"", "Изгородь"}));
  EXPECT_EQ(line->ExtStyle, "Изгородь");
  EXPECT_EQ(lines.StyleInfo.GetInfo(), "Изгородь");
  lines.DesignLineRep.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица оформительских линий");

  Select({fig});
  // Each component is padded to three characters after a space, so 10 takes two spaces before it
  // and 100 would take one.
  EXPECT_EQ(figs.ColorInfo.GetInfo(), "R  10; G  20; B  30;");
  Ui.Input.Choice = "Плитка";
  figs.ExtStyleInfo.Click();
  EXPECT_EQ(Ui.Input.Caption, "Стиль заполнения");
  EXPECT_EQ(fig->FillStyle, "Плитка");
  // An empty string is a confirmed choice and clears the style, unlike nullopt, which stands for
  // Cancel.
  Ui.Input.Choice = "";
  figs.EditFillStyle();
  EXPECT_EQ(fig->FillStyle, "") << "the empty entry fills plainly";
  Ui.Colour = UiRgb(200, 100, 50);
  figs.ColorInfo.Click();
  EXPECT_EQ(fig->FillColor, MakeColor(200, 100, 50, 255));
  Ui.Colour.reset();
  figs.EditFillColor();
  EXPECT_EQ(fig->FillColor, MakeColor(200, 100, 50, 255)) << "Cancel changes nothing";
}

TEST_F(DesignEditorsTest, CoreCellsEditTheOneSelectedCore) {
  auto* core = Make<TKernItem>({{9, 9, 0}});
  // 0.25 is exact in binary and lies midway between 0.2 and 0.3; the cell's single decimal shows
  // the even digit, 0.2.
  core->Thickness2 = 0.25f;
  TKernEditorModule m(Host, Services);
  Select({core});
  EXPECT_TRUE(TKernEditorModule::IsContextActive(Host));
  EXPECT_EQ(m.Thickness2.GetInfo(), "0.2");
  Ui.Input.Answers = {std::string("К-12")};
  m.Label.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Подпись");
  EXPECT_EQ(core->CoreLabel, "К-12");
  Ui.Input.Answers = {std::string("Щебень")};
  m.Material2.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Материал слоя");
  EXPECT_EQ(core->Material2, "Щебень");
  m.KernTable.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица кернов");
  Select({core, Make<TKernItem>({{1, 1, 0}})});
  EXPECT_FALSE(m.Label.IsValid()) << "the cells are for one core";
}

TEST_F(DesignEditorsTest, DesignLineDialogEditsLiveKeepsOnOkAndPutsBackOnCancel) {
  auto* a = Make<TDesignLineItem>({{0, 0, 0}, {10, 0, 0}});
  auto* b = Make<TDesignLineItem>({{0, 5, 0}, {10, 5, 0}});
  // The 3 has two uses: it shows that a period of 0 is refused, and it is later looked for in b
  // after the copy.
  a->Period = 3;
  TDesignLineEditorModule m(Host, Services);
  Select({a, b});
  // Comparing the whole saved street catches a leftover in any saved field, not just in those the
  // dialog sets.
  const auto before = Street->SaveToBytes();

  // Cancel after every kind of change: the line is as it was.
  Ui.LineDialog = [](TDesignLineEditModel& d, const std::vector<TDesignLineItem*>&) {
    EXPECT_FALSE(d.OpensOnStylesPage());
    d.SetWidth(0.4);
    d.SetPeriod(0);  // not taken
    EXPECT_EQ(d.Line().Period, 3);
    d.SetDisp(0.5);
    d.SetStyle(2);
    d.SetColor(1, 2, 3);
    d.SetExtStyle("Изгородь");
    d.Reject();
  };
  m.DesignLine.Button().Click();
  EXPECT_EQ(Street->SaveToBytes(), before);

  // Choosing a style, then OK on the standard page: the style is emptied; Yes copies all six fields.
  Ui.LineDialog = [](TDesignLineEditModel& d, const std::vector<TDesignLineItem*>& selected) {
    d.SetWidth(0.4);
    d.SetColor(1, 2, 3);
    d.SetExtStyle("Изгородь");
    // The first argument says whether the styles page is in front; false discards the style set
    // just above. The callback stands for the question about the other lines, and its result
    // decides whether b is written.
    d.Accept(false, selected, [] { return true; });
  };
  m.EditDesignLine();
  EXPECT_EQ(a->ExtStyle, "");
  EXPECT_EQ(b->Width, 0.4f);
  EXPECT_EQ(b->Color, MakeColor(1, 2, 3, 255));
  // This dialog run never touched the period, so the copy takes a's current fields and not only
  // the edited ones.
  EXPECT_EQ(b->Period, 3);

  // OK on the styles page keeps the style; a line whose style is known opens on that page.
  Ui.LineDialog = [](TDesignLineEditModel& d, const std::vector<TDesignLineItem*>& selected) {
    d.SetExtStyle("Изгородь");
    d.Accept(true, selected, [] { return false; });
  };
  m.EditDesignLine();
  EXPECT_EQ(a->ExtStyle, "Изгородь");
  EXPECT_EQ(b->ExtStyle, "") << "No: the others keep theirs";
  TDesignLineEditModel reopened(*a);
  EXPECT_TRUE(reopened.OpensOnStylesPage());
  // The last dialog took a's style from empty to "Изгородь"; a single undo returns to the state
  // left by the dialog before it.
  Street->History().Undo();
  EXPECT_EQ(a->ExtStyle, "") << "the dialog is one undo step";
}

TEST_F(DesignEditorsTest, DirectionPickingTakesTheNearestGuideWithinTenPixels) {
  auto* guide = Make<TDesignLineItem>({{0, 2, 0}, {10, 2, 0}});
  auto* other = Make<TDesignLineItem>({{0, 8, 0}, {10, 8, 0}});
  // Gives A a direction beforehand, so that the emptying done when the mode starts can be seen.
  A->DirectionItems().AddItem(other);
  TDsnBlockEditorModule m(Host, Services);
  Select({A, B});
  m.SelectAxis.Button().Click();
  EXPECT_EQ(Host.ActiveMode(), &m.SelectAxisMode);
  EXPECT_EQ(A->DirectionItem(), nullptr) << "the direction items are emptied first";
  // The second argument is the pixel size in metres: the reach is 10 × 0.1 = 1 m, and the guide at
  // y = 2 is 0.5 m away. The pick goes to both selected blocks.
  m.PickDirection({5, 2.5, 0}, 0.1);
  EXPECT_EQ(A->DirectionItem(), guide);
  EXPECT_EQ(B->DirectionItem(), guide);
  EXPECT_EQ(Host.ActiveMode(), &m.SelectAxisMode) << "the mode stays";
  // The point lies 3 m from both lines. A miss clears the direction instead of keeping the last
  // one, and the undo below brings the guide back, so a miss is undoable too.
  m.PickDirection({5, 5, 0}, 0.1);
  EXPECT_EQ(A->DirectionItem(), nullptr) << "3 m away is beyond ten pixels of 0.1 m";
  Street->History().Undo();
  EXPECT_EQ(A->DirectionItem(), guide);
}
