// The editor-module rule: one value for the selection, "***" in grey when the items differ, and the question
// that copies an edited value to the other selected items.
#include <gtest/gtest.h>

#include "editors/EditorRule.h"
#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"

using namespace ulitsa;

namespace {

using TScriptedUi = ulitsa::testing::TScriptedEditorUi<IEditorModuleUi>;

// EditTextField reads and writes the material only through this getter and setter, so the rule is
// tested on one plain string field.
const TEditorField<TRoadWayItem, std::string> kMaterial{[](const TRoadWayItem& r) { return r.Material; },
                                                        [](TRoadWayItem& r, const std::string& v) { r.Material = v; }};

class EditorRuleTest : public ::testing::Test {
 protected:
  EditorRuleTest() {
    for (int i = 0; i < 3; ++i) {
      auto* r = dynamic_cast<TRoadWayItem*>(S.ItemList(TKind::RoadWay).AddNew());
      for (TXYZ p : {TXYZ{0, 10.0 * i, 0}, TXYZ{10, 10.0 * i, 0}, TXYZ{10, 10.0 * i + 7, 0}})
        r->Points.InsertNewPoint(r->Points.Count(), p);
      r->Material = "Асфальт";
      Roads.push_back(r);
    }
    // Building the roads marks them and the street as changed. Both marks are cleared so that a
    // mark found later comes from the edit under test.
    for (TRoadWayItem* r : Roads) r->Points.MarkChanged(false);
    S.Modified = false;
  }
  // Edits the material through the value dialog answering `answer`.
  void Edit(std::vector<TRoadWayItem*> items, std::optional<std::string> answer, TAskOthers ask) {
    // Replaces the script with exactly one answer; nullopt is Cancel.
    Ui.Input.Answers = {answer};
    EditTextField(items, "Материал ПЧ", ask, Ui, nullptr, kMaterial);
  }
  TStreetStructure S;
  std::vector<TRoadWayItem*> Roads;
  TScriptedUi Ui;
  TPlanHost Host;
};

}  // namespace

TEST_F(EditorRuleTest, OneValueOrGreyStars) {
  TInfoStringAction cell(Host, "Тест", "Материал");
  auto show = [&](const std::vector<TRoadWayItem*>& items) {
    std::string info;
    // Reset before each call, so that grey found afterwards was set by that call.
    cell.TextColor = uicolor::Black;
    ShowCommon(cell, info, items, [](const TRoadWayItem& r) { return r.Material; });
    return info;
  };
  EXPECT_EQ(show(Roads), "Асфальт");
  EXPECT_EQ(cell.TextColor, uicolor::Black);
  Roads[2]->Material = "Бетон";
  // The third road differs but is not passed in; only the given items are compared.
  EXPECT_EQ(show({Roads[0], Roads[1]}), "Асфальт");
  EXPECT_EQ(show(Roads), "***");
  EXPECT_EQ(cell.TextColor, uicolor::Grey);
  EXPECT_EQ(show({}), "");

  std::string info;
  cell.TextColor = uicolor::Black;
  ShowMeasure(cell, info, " 12.5", true);
  EXPECT_EQ(info, " 12.5");
  EXPECT_EQ(cell.TextColor, uicolor::Black);
  // The flag, not the text, picks the colour: false turns the cell red, and the text is shown as
  // given.
  ShowMeasure(cell, info, "???", false);
  EXPECT_EQ(info, "???");
  EXPECT_EQ(cell.TextColor, uicolor::Red);
}

TEST_F(EditorRuleTest, ConfirmedValueGoesToTheFirstThenYesCopiesIt) {
  Roads[1]->Material = "Бетон";
  Ui.Answers = {true};
  Edit(Roads, "Плитка", TAskOthers::AfterOk);
  EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Установить для остальных выбранных ?"});
  for (TRoadWayItem* r : Roads) {
    EXPECT_EQ(r->Material, "Плитка");
    EXPECT_TRUE(r->Points.Changed);
  }
  EXPECT_TRUE(S.Modified);

  // After No, only the first road takes "Щебень"; the second keeps "Плитка" from the edit before.
  Ui.Answers = {false};
  Edit(Roads, "Щебень", TAskOthers::AfterOk);
  EXPECT_EQ(Roads[0]->Material, "Щебень");
  EXPECT_EQ(Roads[1]->Material, "Плитка");
}

TEST_F(EditorRuleTest, SingleItemIsNeverAsked) {
  // Even TAskOthers::Always puts no question here, since there is no other item to copy to.
  Edit({Roads[0]}, "Плитка", TAskOthers::Always);
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_EQ(Roads[0]->Material, "Плитка");
  EXPECT_FALSE(Roads[1]->Points.Changed);
}

TEST_F(EditorRuleTest, CancelChangesNothingUnlessTheQuestionIsAlwaysPut) {
  Roads[1]->Material = "Бетон";
  Edit(Roads, std::nullopt, TAskOthers::AfterOk);
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_EQ(Roads[1]->Material, "Бетон");
  EXPECT_FALSE(S.Modified);

  // Asked after a cancel too: Yes spreads the first item's value as it is.
  Ui.Answers = {true};
  // The first road still holds "Асфальт", and that value is spread. Only the second road differs
  // from it, so only that one is written and marked.
  Edit(Roads, std::nullopt, TAskOthers::Always);
  ASSERT_EQ(Ui.Questions.size(), 1u);
  EXPECT_EQ(Roads[1]->Material, "Асфальт");
  EXPECT_FALSE(Roads[0]->Points.Changed);  // kept its value
  EXPECT_FALSE(Roads[2]->Points.Changed);  // held it already
  EXPECT_TRUE(Roads[1]->Points.Changed);
}

TEST_F(EditorRuleTest, OkOnTheSameValueLeavesTheStreetUnmodified) {
  // Confirming an equal value counts as no edit: neither the road nor the street is marked, which
  // a plain assignment followed by marking would break.
  Edit({Roads[0]}, "Асфальт", TAskOthers::AfterOk);
  EXPECT_FALSE(S.Modified);
  EXPECT_FALSE(Roads[0]->Points.Changed);
}
