// The area editor modules and the area report tables.
#include <gtest/gtest.h>

#include "editors/AreaEditor.h"
#include "items/AreaTestSupport.h"
#include "items/AxisItems.h"
#include "items/LinearItems.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"
#include "reports/AreaReports.h"

using namespace ulitsa;

namespace {

using TScriptedAreaUi = ulitsa::testing::TScriptedTableUi<IAreaEditorUi>;

// A street with a main axis along y = 20 and a measuring axis along y = 0; the host has no window, so a
// pixel is a plan metre.
class AreaEditorTest : public ulitsa::testing::TEditorTest {
 protected:
  AreaEditorTest() {
    Services.AreaEditor = &Ui;
    // The two axes serve different cells: the side and the start and finish chainages come from
    // the main axis, the length and the end widths from the measuring one. Its comment is the name
    // that the report rows print in their first column.
    Main = Make<TAxisItem>({{0, 20, 0}, {100, 20, 0}});
    Main->SetComment("Основная ось");
    Street->SetMainAxis(Main);
    Measuring = Make<TAxisItem>({{0, 0, 0}, {100, 0, 0}});
    // This flag is what makes the axis a measuring one: once a test clears it, the lengths turn to
    // -1.0.
    Measuring->TechFlags = "PasspSq";
    // The outline straddles the measuring axis from x = 10 to x = 50. It is 7 m wide at the start
    // (-3 to 4) and 4 m at the end (-2 to 2), so its area is 40 × (7 + 4) / 2 = 220.
    Road = Make<TRoadWayItem>({{10, -3, 0}, {50, -2, 0}, {50, 2, 0}, {10, 4, 0}});
  }
  // The curb width dictionary is global and outlives the fixture, so it is dropped after every
  // test; otherwise the widths set by the sidewalk test would carry over into later ones.
  ~AreaEditorTest() override { SetCurbWidthDictionary(nullptr); }
  template <class T>
  T* Make(std::initializer_list<TXYZ> pts) {
    // The qualified name is required: a plain Make here would find this member template instead of
    // the helper.
    return ulitsa::testing::Make<T>(*Street, pts);
  }

  // Services keeps the address of Ui, so both live in the fixture and outlast the modules, which
  // are locals of the test bodies.
  TScriptedAreaUi Ui;
  TEditorServices Services;
  TAxisItem *Main = nullptr, *Measuring = nullptr;
  TRoadWayItem* Road = nullptr;
};

}  // namespace

TEST_F(AreaEditorTest, MeasureCellsOfOneArea) {
  Select({Road});
  ASSERT_TRUE(TPolygonEditorModule::IsContextActive(Host));
  TPolygonEditorModule m(Host, Services);
  struct TCell {
    TInfoStringAction* Cell;
    const char* Caption;
    const char* Value;
  };
  // The roadway lies on the smaller-y side of the main axis, which reads as even. Numbers are
  // padded to five characters, hence the leading spaces in the expected texts.
  for (const TCell& c : {TCell{&m.AreaSide, "Сторона", "чет."}, TCell{&m.AreaMainStart, "Нач. по оси", " 10.0"},
                         TCell{&m.AreaMainFin, "Кон, по оси", " 50.0"}, TCell{&m.AreaLen, "Длина", " 40.0"},
                         TCell{&m.AreaWS, "Ширина нач.", "  7.0"}, TCell{&m.AreaWF, "Ширина кон.", "  4.0"},
                         TCell{&m.AreaSq, "Площадь", "220.0"}}) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(c.Cell->Caption, c.Caption);
    EXPECT_TRUE(c.Cell->IsValid());
    EXPECT_EQ(c.Cell->GetInfo(), c.Value);
    EXPECT_EQ(c.Cell->TextColor, UiRgb(128, 128, 0));
  }
  // The total is offered for several areas only; with one selected, its own area cell is shown
  // instead.
  EXPECT_FALSE(m.AreaSumSq.IsValid());

  // Without a measuring axis the lengths are red " -1.0"; without any axis the side is red "???".
  Measuring->TechFlags.clear();
  // Measures are cached, so a change to an axis shows only after a refresh.
  Host.Refresh();
  EXPECT_EQ(m.AreaLen.GetInfo(), " -1.0");
  EXPECT_EQ(m.AreaLen.TextColor, uicolor::Red);
  EXPECT_EQ(m.AreaMainStart.GetInfo(), " 10.0");
  Street->SetMainAxis(nullptr);
  Host.Refresh();
  EXPECT_EQ(m.AreaSide.GetInfo(), "???");
  EXPECT_EQ(m.AreaSide.TextColor, uicolor::Red);
  // The area comes from the outline alone, so it survives the loss of both axes.
  EXPECT_EQ(m.AreaSq.GetInfo(), "220.0");
}

TEST_F(AreaEditorTest, MeasuresAreKeptUntilTheNextRefresh) {
  Select({Road});
  TPolygonEditorModule m(Host, Services);
  EXPECT_EQ(m.AreaMainStart.GetInfo(), " 10.0");
  // Both points of the starting edge move from x = 10 to x = 0, so a fresh measurement would give
  // 0.0 at once; the old 10.0 proves that the cached value is used.
  Road->Points.SetPoint(0, {0, -3, 0});
  Road->Points.SetPoint(3, {0, 4, 0});
  EXPECT_EQ(m.AreaMainStart.GetInfo(), " 10.0");  // the grid asks again on every frame
  Host.Refresh();
  EXPECT_EQ(m.AreaMainStart.GetInfo(), "  0.0");
}

TEST_F(AreaEditorTest, SeveralAreasShowTheirTotalAndMixedKindsNoModule) {
  auto* strip = Make<TRazdPolItem>({{0, 30, 0}, {10, 30, 0}, {10, 32, 0}, {0, 32, 0}});
  auto* strip2 = Make<TRazdPolItem>({{0, 40, 0}, {10, 40, 0}, {10, 41, 0}, {0, 41, 0}});
  Select({strip, strip2});
  TPolygonEditorModule m(Host, Services);
  EXPECT_FALSE(m.AreaLen.IsValid());
  EXPECT_TRUE(m.AreaSumSq.IsValid());
  // 10 × 2 for the first strip plus 10 × 1 for the second.
  EXPECT_EQ(m.AreaSumSq.GetInfo(), " 30.0");
  Select({strip, Road});
  EXPECT_FALSE(TPolygonEditorModule::IsContextActive(Host));
  auto* house = Make<THouseItem>({{0, 50, 0}, {10, 50, 0}, {10, 60, 0}});
  Select({house});
  EXPECT_TRUE(TPolygonEditorModule::IsContextActive(Host));
  EXPECT_FALSE(m.AreaSide.IsValid());  // buildings are not measured
  Select({Main});
  EXPECT_FALSE(TPolygonEditorModule::IsContextActive(Host));
}

TEST_F(AreaEditorTest, AreaReportOfStripsButNotOfRoadway) {
  // This strip lies across the measuring axis, 40 m long and 2 m wide throughout, so length and
  // widths can be measured and the area is 80.
  auto* strip = Make<TRazdPolItem>({{10, -1, 0}, {50, -1, 0}, {50, 1, 0}, {10, 1, 0}});
  strip->SetComment("газон");
  strip->SetComment2("старый");
  Select({strip});
  TPolygonEditorModule m(Host, Services);
  // The button's state is not followed automatically: UpdateState has to run after each change of
  // selection before Enabled and Visible are read.
  m.AreaReport.UpdateState();
  EXPECT_TRUE(m.AreaReport.Enabled);
  m.AreaReport.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица площадных объектов");
  EXPECT_EQ(Ui.Tables[0].second,
            (std::vector<std::string>{
                "1", "#",
                "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия###Примечание",
                "Основная ось#чет.# 10.0# 50.0# 40.0#  2.0#  2.0# 80.0####; газон<<старый>>"}));
  Select({Road});
  m.AreaReport.UpdateState();
  EXPECT_FALSE(m.AreaReport.Enabled);
  EXPECT_FALSE(m.AreaReport.Visible);
}

TEST_F(AreaEditorTest, SelectAxisPicksTheMeasuringAxisOfEverySelectedArea) {
  auto* road2 = Make<TRoadWayItem>({{10, 25, 0}, {50, 25, 0}, {50, 30, 0}, {10, 30, 0}});
  // The host creates the module itself here, from the registered class and the current selection,
  // so the test has to look it up by name.
  TContextModuleRegistration registration(Host, ContextModuleClassOf<TPolygonEditorModule>(Services));
  Select({Road, road2});
  Host.UpdateContextModules();
  auto* m = dynamic_cast<TPolygonEditorModule*>(Host.FindModule("TPolygonEditorModule"));
  ASSERT_NE(m, nullptr);
  // A mode of its own lets the test see that picking an axis hands control back to whatever mode
  // was active before, both after Esc and after a press.
  TMouseEvents before(Host, "прежний");
  Host.SetMouseMode(&before);
  m->SelectAxis.UpdateState();
  EXPECT_TRUE(m->SelectAxis.Enabled);
  EXPECT_EQ(m->SelectAxis.ShortCut, 79);
  EXPECT_EQ(m->SelectAxis.Hint, "Выбор измерительной оси");
  m->SelectAxis.Button().Click();
  EXPECT_EQ(Host.ActiveMode(), &m->SelectAxisMode);

  // Esc leaves the links as they were.
  Host.KeyDown(ulitsa::testing::Key(vk::Escape));
  EXPECT_EQ(Host.ActiveMode(), &before);
  EXPECT_EQ(road2->MeasuringAxisLink(), nullptr);

  // A press 3 m from the main axis (within ten pixels) picks it.
  m->StartSelectAxis();
  Host.MouseDown(ulitsa::testing::Mouse(60, 23));
  // The main axis carries no measuring flag, yet a press may link it; the link is set for both
  // selected roadways.
  EXPECT_EQ(Road->MeasuringAxisLink(), Main);
  EXPECT_EQ(road2->MeasuringAxisLink(), Main);
  EXPECT_EQ(Host.ActiveMode(), &before);
  EXPECT_TRUE(Road->Points.Changed);

  // A press far from any axis clears the links.
  m->StartSelectAxis();
  Host.MouseDown(ulitsa::testing::Mouse(60, 60));
  EXPECT_EQ(Road->MeasuringAxisLink(), nullptr);
  // The local mode is about to be destroyed, and the host must not keep a pointer to it.
  Host.SetMouseMode(nullptr);
}

TEST_F(AreaEditorTest, RoadwayCategoryAndMaterial) {
  auto* road2 = Make<TRoadWayItem>({{10, 25, 0}, {50, 25, 0}, {50, 30, 0}});
  Road->PasspCategory = "II";
  Select({Road, road2});
  ASSERT_TRUE(TRoadWayEditorModule::IsContextActive(Host));
  TRoadWayEditorModule m(Host, Services);
  // The first roadway has category II and the second has none: differing values show as grey
  // asterisks, while the equally empty materials show as an empty text.
  EXPECT_EQ(m.PaspCategoryInfo.GetInfo(), "***");
  EXPECT_EQ(m.PaspCategoryInfo.TextColor, uicolor::Grey);
  EXPECT_EQ(m.MaterialInfo.GetInfo(), "");

  // Answers are scripted before the click that consumes them: the typed text goes to the first
  // roadway, and Yes to the question copies it to the others.
  Ui.Input.Answers = {std::string("Асфальтобетон")};
  Ui.Answers = {true};
  m.MaterialInfo.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Материал ПЧ");
  EXPECT_EQ(road2->Material, "Асфальтобетон");
  // Cancelled: asked all the same, and Yes spreads the first item's category.
  Ui.Input.Answers = {std::nullopt};
  Ui.Answers = {true};
  m.PaspCategoryInfo.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "ПЧ:категория паспортизации");
  EXPECT_EQ(road2->PasspCategory, "II");
  EXPECT_EQ(Ui.Questions.size(), 2u);

  road2->SetComment("у школы");
  m.AreaReport.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  const auto& lines = Ui.Tables[0].second;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "Основная ось#чет.# 10.0# 50.0# 40.0#  7.0#  4.0#220.0#Асфальтобетон###II; ");
  // The measuring axis at y = 0 does not meet this roadway at y = 25 to 30, so length and widths
  // are -1.0. The main axis still gives 10 to 50, and the triangle's area is 40 × 5 / 2 = 100.
  EXPECT_EQ(lines[4], "Основная ось#нечет.# 10.0# 50.0# -1.0# -1.0# -1.0#100.0#Асфальтобетон###II; у школы");

  auto* walk = Make<TTrotuarItem>({{0, 50, 0}, {10, 50, 0}, {10, 60, 0}});
  Select({Road, walk});
  EXPECT_FALSE(m.MaterialInfo.IsValid());
}

TEST_F(AreaEditorTest, SidewalkCellsAndTable) {
  // The key must equal the curb's BortGost below, since the curb's area is its length times the
  // width found under that text.
  SetCurbWidthDictionary(std::make_unique<TCurbWidthDictionary>(TCurbWidthDictionary::FromText("БР 100.30.18=0.18")));
  auto* walk = Make<TTrotuarItem>({{10, 4, 0}, {10, -3, 0}, {0, -3, 0}, {0, 4, 0}});  // beside the roadway
  // Sidewalk and curb take over the roadway's own point records along x = 10, so the three are
  // joined there by shared points and not merely by equal coordinates. The shared edge runs from y
  // = -3 to y = 4, which gives the 7 m of curb.
  walk->Points.ReplaceRecord(0, Road->Points.Record(3));
  walk->Points.ReplaceRecord(1, Road->Points.Record(0));
  auto* curb = Make<TBortItem>({});
  curb->Points.InsertPoint(0, Road->Points.Record(0));
  curb->Points.InsertPoint(1, Road->Points.Record(3));
  curb->BortGost = "БР 100.30.18";
  walk->Material = "Плитка";
  Select({walk});
  ASSERT_TRUE(TTrotuarEditorModule::IsContextActive(Host));
  TTrotuarEditorModule m(Host, Services);
  EXPECT_EQ(m.BortLenInfo.GetInfo(), "7.0");
  EXPECT_EQ(m.BortSqInfo.GetInfo(), "1.3");  // 0.18 × 7
  // The whole sidewalk is 10 × 7 = 70, less 1.26 of curb.
  EXPECT_EQ(m.Sq_wo_bortInfo.GetInfo(), "68.7");
  EXPECT_EQ(m.MaterialInfo.GetInfo(), "Плитка");
  Ui.Input.Answers = {std::string("Б")};
  m.PaspCategoryInfo.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Тротуар:rатегория паспортизации");
  EXPECT_EQ(walk->PasspCategory, "Б");
  EXPECT_TRUE(Ui.Questions.empty());  // one sidewalk

  // The measuring axis begins on the sidewalk's left edge and crosses its right edge.
  m.Report.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица тротуаров");
  EXPECT_EQ(Ui.Tables[0].second.at(2),
            "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия#Примечание");
  // The table prints the full 70.0, curb included, unlike the cell above.
  EXPECT_EQ(Ui.Tables[0].second.at(3), "Основная ось#чет.#  0.0# 10.0# 10.0#  7.0#  7.0# 70.0#Плитка#Б");
}

TEST_F(AreaEditorTest, LawnCellsAndTable) {
  auto* lawn = Make<TGazonItem>({{0, 30, 0}, {10, 30, 0}, {10, 35, 0}, {0, 35, 0}});
  lawn->SetComment("Вне границ");
  Select({lawn});
  ASSERT_TRUE(TGazonEditorModule::IsContextActive(Host));
  TGazonEditorModule m(Host, Services);
  // No curb shares points with this lawn, so nothing is taken off its 10 × 5 area.
  EXPECT_EQ(m.ConnectedBortLenInfo.GetInfo(), "0.0");
  EXPECT_EQ(m.Sq_wo_BortInfo.GetInfo(), "50.0");
  m.Report.Button().Click();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Таблица газонов");
  EXPECT_EQ(Ui.Tables[0].second.at(3), "Основная ось#нечет.#  0.0# 10.0# -1.0# -1.0# -1.0# 50.0##Вне границ");
  Select({lawn, Road});
  EXPECT_FALSE(m.BortSqInfo.IsValid());
}

TEST(AreaReports, RegisteredUnderTheirKeys) {
  // The reports must be registered before they can be looked up by key.
  RegisterAreaReports();
  struct TCase {
    const char* Key;
    const char* Title;
    TKind Kind;
  };
  for (const TCase& c :
       {TCase{"razdpol", "Таблица площадных объектов", TKind::RazdPol},
        TCase{"roadway", "Таблица площадных объектов", TKind::RoadWay},
        TCase{"trotuar", "Таблица тротуаров", TKind::Trotuar}, TCase{"gazon", "Таблица газонов", TKind::Gazon},
        TCase{"oboch", "Таблица площадных объектов", TKind::Oboch}}) {
    const TKindReportDef* d = FindKindReport(c.Key);
    ASSERT_NE(d, nullptr) << c.Key;
    EXPECT_EQ(d->Title, c.Title);
    EXPECT_EQ(d->Tag, TagOf(c.Kind));
  }
  // A bare street without axes: the report is built straight from the items, with no host or
  // editor.
  TStreetStructure s;
  auto* shoulder = dynamic_cast<TObochItem*>(s.ItemList(TKind::Oboch).AddNew());
  for (TXYZ p : {TXYZ{0, 0, 0}, TXYZ{4, 0, 0}, TXYZ{4, 1, 0}})
    shoulder->Points.InsertNewPoint(shoulder->Points.Count(), p);
  const TReportList r = FindKindReport("oboch")->Build(s, {shoulder});
  ASSERT_EQ(r.RowCount(), 1);
  // Row texts begin at index 3, after the column titles. With no axis the name is nil, the side
  // unknown and each axis measure -1.0; only the triangle's area, 4 × 1 / 2 = 2, is real.
  EXPECT_EQ(r.Text()[3], "nil#???# -1.0# -1.0# -1.0# -1.0# -1.0#  2.0####");
}
