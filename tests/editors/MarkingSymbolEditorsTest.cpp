// The editor modules of arrows, islands, zebras and calculation areas: their commands on a scripted user,
// undo, and the centring of arrows between marking lines.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "editors/MarkingSymbolEditors.h"
#include "items/AreaTestSupport.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanTestSupport.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;

namespace {

// Answers the choice dialog from Choice and remembers the names it was offered. The list is stored
// before the cancel check, so a test can look at it even when the user cancels. On Cancel the text
// is left as it was.
class TPickingDialogs : public ulitsa::testing::TScriptedInputDialogs {
 public:
  std::optional<std::string> Choice;  // nullopt: Cancel
  std::vector<std::string> Offered;
  bool SelectString(const TDialogPlace&, const std::string&, bool, std::string& text,
                    const std::vector<std::string>& list) override {
    Offered = list;
    if (!Choice) return false;
    text = *Choice;
    return true;
  }
};

// Records each area whose report is opened instead of showing a window.
class TScriptedSymbolsUi : public ulitsa::testing::TScriptedEditorUi<IMarkingSymbolsUi, TPickingDialogs> {
 public:
  std::vector<TCalcAreaItem*> Shown;
  void ShowCalcAreaView(TCalcAreaItem& area) override { Shown.push_back(&area); }
};

class MarkingSymbolEditorsTest : public ulitsa::testing::TEditorTest {
 protected:
  MarkingSymbolEditorsTest() {
    Services.MarkingSymbolsEditor = &Ui;
    // The library's order gives the type numbers: "Прямо" is 0 and "Налево" is 1.
    SetArrowDefs(ReadArrowDefsText("[Прямо]\nLineLoop1=0&0#5&0#5&1#\n[Налево]\nLineLoop1=0&0#5&0#5&-1#\n"));
  }
  // The arrow library is set through a free function and is not part of the street, so it has to
  // be emptied here or it would carry over into the next test.
  ~MarkingSymbolEditorsTest() override { SetArrowDefs({}); }
  // Adds an item of the kind T to the street. Each point is inserted at the current count, that is
  // at the end, so the points keep the order of the list.
  template <class T>
  T* Add(std::initializer_list<TXYZ> pts) {
    auto* it = static_cast<T*>(Street->ItemList(T::kTag).AddNew());
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  TScriptedSymbolsUi Ui;
  TEditorServices Services;
};

}  // namespace

TEST_F(MarkingSymbolEditorsTest, ArrowTypeIsChosenFromTheLibraryAndUndone) {
  auto* arrow = Add<TArrowRazmetItem>({{0, 0, 0}, {10, 0, 0}});
  TArrowRazmetEditorModule m(Host, Services);
  Select({arrow});
  EXPECT_TRUE(TArrowRazmetEditorModule::IsContextActive(Host));
  m.ArrowRazmet.UpdateState();
  EXPECT_TRUE(m.ArrowRazmet.Enabled);
  EXPECT_EQ(m.ArrowRazmet.ShortCut, 69);
  EXPECT_EQ(m.ArrowRazmetArrange.ShortCut, 70);

  Ui.Input.Choice = std::nullopt;
  m.EditArrowType();
  EXPECT_EQ(arrow->ArrowType, -1) << "cancelled";
  EXPECT_EQ(Ui.Input.Offered, (std::vector<std::string>{"Прямо", "Налево"}));
  Ui.Input.Choice = "Налево";
  m.EditArrowType();
  EXPECT_EQ(arrow->ArrowType, 1);
  Street->History().Undo();
  // The arrow is taken from the street's list again rather than through the pointer from before
  // the undo.
  EXPECT_EQ(static_cast<TArrowRazmetItem*>(Street->ItemList(TArrowRazmetItem::kTag).All().front())->ArrowType, -1);
}

TEST(ArrangeArrowTest, VerticesMoveToTheMiddleBetweenTheNearestLines) {
  TStreetStructure s;
  // The lines are parallel to the x axis and reach from -50 to 50, well past both ends of the
  // arrow, so every vertex has them beside it.
  const auto line = [&](double y) {
    TAbstractItem* l = s.ItemList(TLineRazmetItem::kTag).AddNew();
    l->Points.InsertNewPoint(0, {-50, y, 0});
    l->Points.InsertNewPoint(1, {50, y, 0});
  };
  line(3.5);   // the nearest on the left
  line(7);     // farther on the left
  line(-0.5);  // the nearest on the right
  auto* arrow = static_cast<TArrowRazmetItem*>(s.ItemList(TArrowRazmetItem::kTag).AddNew());
  arrow->Points.InsertNewPoint(0, {0, 0, 0});
  // The arrow is slightly tilted, so a move along its normal also changes x. That tells it apart
  // from a plain move in y.
  arrow->Points.InsertNewPoint(1, {10, 0.4, 0});
  EXPECT_TRUE(ArrangeArrowInLane(*arrow));
  // Along the edge's left normal (-0.04, 1), to the middle between y = 3.5 and y = -0.5.
  EXPECT_NEAR(arrow->Points.GetPoint(0).Y, 1.5, 1e-9);
  // The first vertex climbs 1.5 along a normal that leans by -0.04 for each unit of y: -0.04 * 1.5
  // = -0.06.
  EXPECT_NEAR(arrow->Points.GetPoint(0).X, -0.06, 1e-9);
  EXPECT_NEAR(arrow->Points.GetPoint(1).Y, 1.5, 0.01);

  // Without a line on one side a vertex stays.
  auto* lone = static_cast<TArrowRazmetItem*>(s.ItemList(TArrowRazmetItem::kTag).AddNew());
  lone->Points.InsertNewPoint(0, {0, 20, 0});
  lone->Points.InsertNewPoint(1, {10, 20, 0});
  EXPECT_FALSE(ArrangeArrowInLane(*lone));
  EXPECT_EQ(lone->Points.GetPoint(0).Y, 20);
}

TEST_F(MarkingSymbolEditorsTest, IslandTypeOutlineAndMainPoint) {
  auto* island = Add<TOstrovokItem>({{0, 0, 0}, {10, 3, 0}, {10, -3, 0}, {10, 0, 0}});
  TOstrovokEditorModule m(Host, Services);
  Select({island});
  Ui.Input.Choice = "1.16.3";
  m.EditIslandType();
  // The item stores the type as a number, not as the chosen name: "1.16.3" becomes 2.
  EXPECT_EQ(island->IslandType, 2);
  EXPECT_EQ(Ui.Input.Offered, IslandTypeNames());
  m.ToggleNoOutline();
  EXPECT_TRUE(island->NoOutline);

  // With no point selected the command must refuse with a message for the user. FAIL catches the
  // case where nothing is thrown, and MainPoint must still be 1 afterwards.
  island->Points.SelectedIndex = -1;
  try {
    m.SetMainPoint();
    FAIL() << "no selected point";
  } catch (const EUlitsaError& e) {
    EXPECT_STREQ(e.what(), "Нет выбранной точки.");
  }
  EXPECT_EQ(island->MainPoint, 1);
  island->Points.SelectedIndex = 2;
  m.SetMainPoint();
  EXPECT_EQ(island->MainPoint, 2);
}

TEST_F(MarkingSymbolEditorsTest, ZebraWidthKeepsAnUneditedValueAndCancelChangesNothing) {
  auto* zebra = Add<TZebraItem>({{0, 0, 0}, {10, 0, 0}});
  // The width has more decimals than the dialog shows, so 4.123 appears as 4.12.
  zebra->Width = 4.123f;
  TZebraEditorModule m(Host, Services);
  Select({zebra});
  const auto before = Street->SaveToBytes();
  // The answers are used in order, one for each EditWidth: Cancel, then the value exactly as
  // shown, then a new width. Taking the second one literally would cut 4.123 down to 4.12.
  Ui.Input.Answers = {std::nullopt, "4.12", "3.5"};
  m.EditWidth();
  EXPECT_EQ(zebra->Width, 4.123f) << "cancelled";
  m.EditWidth();
  EXPECT_EQ(zebra->Width, 4.123f) << "OK on the value as shown keeps it exactly";
  // The snapshot covers both calls so far: neither Cancel nor an unedited OK may change anything
  // that is saved.
  EXPECT_EQ(Street->SaveToBytes(), before);
  m.EditWidth();
  EXPECT_EQ(zebra->Width, 3.5f);
  EXPECT_EQ(Ui.Input.Prompts.back(), "Ширина зебры");
}

TEST_F(MarkingSymbolEditorsTest, CalcAreaReportOpensForExactlyOneArea) {
  auto* a = Add<TCalcAreaItem>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  auto* b = Add<TCalcAreaItem>({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}});
  TCalcAreaEditorModule m(Host, Services);
  // Two areas leave no single one to report on, so the command is disabled. It comes back once
  // only b is selected.
  Select({a, b});
  m.CalcAreaView.UpdateState();
  EXPECT_FALSE(m.CalcAreaView.Enabled);
  Select({b});
  m.CalcAreaView.UpdateState();
  EXPECT_TRUE(m.CalcAreaView.Enabled);
  EXPECT_EQ(m.CalcAreaView.Caption, "Отчет");
  m.ShowView();
  // The view is given the selected area itself, not a copy, and is opened once.
  EXPECT_EQ(Ui.Shown, (std::vector<TCalcAreaItem*>{b}));
}
