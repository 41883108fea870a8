// The passport checks: one small street per check with exactly the findings it must report, a clean
// street that reports none, and the row limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoStreet.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "reports/PasspChecks.h"

using namespace ulitsa;

namespace {

class PasspChecksTest : public ::testing::Test {
 protected:
  TPointRecord* P(double x, double y) { return S.PointStore.AddPointRecord({x, y, 0}); }
  TAbstractItem* Add(TKind kind, const std::vector<TPointRecord*>& pts) {
    TAbstractItem* it = S.ItemList(kind).AddNew();
    for (TPointRecord* r : pts) EXPECT_TRUE(it->Points.InsertPoint(it->Points.Count(), r));
    return it;
  }
  struct TFinding {
    std::string Text;
    TAbstractItem* Item;
    int Vertex;
    bool operator==(const TFinding&) const = default;
    friend void PrintTo(const TFinding& f, std::ostream* os) { *os << f.Text << " at vertex " << f.Vertex; }
  };
  std::vector<TFinding> Run(TPasspCheck check, int limit = kNoRowLimit) {
    const TReportList r = RunPasspCheck(S, check, limit);
    EXPECT_EQ(r.Text().at(0), std::to_string(r.RowCount()));
    std::vector<TFinding> out;
    for (size_t i = 3; i < r.Text().size(); ++i) {
      TAbstractItem* it = r.Item(i);
      out.push_back({r.Text()[i], it, it ? it->Points.SelectedIndex : -2});
    }
    return out;
  }
  // Every check but `except` finds nothing.
  void ExpectOthersClean(TPasspCheck except) {
    for (const TPasspCheckDef& d : PasspCheckDefs())
      if (d.Check != except) {
        EXPECT_TRUE(Run(d.Check).empty()) << d.Title;
      }
  }
  TStreetStructure S;
};

}  // namespace

TEST_F(PasspChecksTest, CleanStreetReportsNothingAndHeadersNameTheFindings) {
  TPointRecord *a = P(0, 0), *b = P(10, 0), *c = P(10, 10), *d = P(0, 10);
  Add(TKind::RoadWay, {a, b, c, d});
  Add(TKind::Bort, {a, b});
  Add(TKind::Kolod, {P(5, 5)});
  for (const TPasspCheckDef& def : PasspCheckDefs()) {
    SCOPED_TRACE(def.Title);
    const TReportList r = RunPasspCheck(S, def.Check);
    EXPECT_EQ(r.RowCount(), 0);
    EXPECT_EQ(r.Text().at(2), def.Check == TPasspCheck::Connections ? "Подозрения" : "Ошибки");
  }
}

TEST_F(PasspChecksTest, ConnectionsFindManholesOnOtherKindsAndDoubledManholes) {
  TPointRecord *a = P(0, 0), *b = P(5, 0), *c = P(10, 0);
  Add(TKind::Bort, {a, b, c});
  TAbstractItem* onCurb = Add(TKind::Kolod, {b});
  TPointRecord* shared = P(20, 20);
  TAbstractItem* first = Add(TKind::Kolod, {shared});
  TAbstractItem* second = Add(TKind::Kolod, {shared});
  const std::vector<TFinding> expected = {
      {"Колодец&Борт;Колодец;", onCurb, 0}, {"Сдвоенный колодец", first, 0}, {"Сдвоенный колодец", second, 0}};
  EXPECT_EQ(Run(TPasspCheck::Connections), expected);
}

// Blocks standing on a surface, then blocks of one style sharing a point (each of them listed), while a
// block of another style on that point is not doubled.
TEST_F(PasspChecksTest, ConnectionsFindBlocksOnSurfacesAndDoubledBlocksOfOneStyle) {
  TPointRecord *a = P(0, 0), *b = P(10, 0), *c = P(10, 10);
  Add(TKind::RoadWay, {a, b, c});
  const auto block = [&](TPointRecord* at, const std::string& style) {
    auto* it = static_cast<TDesignBlockItem*>(Add(TKind::DesignBlock, {at}));
    it->StyleName = style;
    return it;
  };
  TAbstractItem* onRoad = block(b, "Скамья");
  TPointRecord* shared = P(30, 30);
  TAbstractItem* first = block(shared, "Урна");
  TAbstractItem* second = block(shared, "Урна");
  block(shared, "Скамья");
  block(P(40, 40), "Урна");
  const std::vector<TFinding> expected = {{onRoad->KindName() + "&Проезжая часть;", onRoad, 0},
                                          {"Сдвоенный оформительский блок: Урна", first, 0},
                                          {"Сдвоенный оформительский блок: Урна", second, 0}};
  EXPECT_EQ(Run(TPasspCheck::Connections), expected);
}

TEST_F(PasspChecksTest, NearContourFindsAnUnsharedVertexFiveCentimetresFromTheEdge) {
  TPointRecord *a = P(0, 0), *b = P(10, 0), *c = P(10, 10), *d = P(0, 10);
  Add(TKind::RoadWay, {a, b, c, d});
  TAbstractItem* walk = Add(TKind::Trotuar, {d, P(5, 9.95), c, P(10, 15), P(0, 15)});
  const std::vector<TFinding> expected = {{"Тротуар & Проезжая часть", walk, 1}};
  EXPECT_EQ(Run(TPasspCheck::NearContour), expected);
  ExpectOthersClean(TPasspCheck::NearContour);
}

TEST_F(PasspChecksTest, CurbSplitAndUnjoinedEdges) {
  // Curb 1 borders a roadway along its first two edges and a lawn from the third on.
  std::vector<TPointRecord*> c;
  for (int i = 0; i <= 4; ++i) c.push_back(P(5.0 * i, 0));
  TAbstractItem* split = Add(TKind::Bort, c);
  Add(TKind::RoadWay, {c[0], c[1], c[2], P(10, -10), P(0, -10)});
  Add(TKind::Gazon, {c[2], c[3], c[4], P(20, -10), P(10, -10.5)});
  // Curb 2 leaves the roadway after its first edge; curb 3 is outside the street in any letter case.
  TPointRecord *d0 = P(0, 50), *d1 = P(5, 50), *d2 = P(10, 50);
  TAbstractItem* loose = Add(TKind::Bort, {d0, d1, d2});
  Add(TKind::RoadWay, {d0, d1, P(5, 60), P(0, 60)});
  Add(TKind::Bort, {P(0, 80), P(5, 80)})->SetComment("вНЕ гРАНИЦ");

  // Curb 2 changes from a roadway to nothing: it needs splitting too.
  const std::vector<TFinding> splits = {{"Борт требует разбивки", split, 2}, {"Борт требует разбивки", loose, 1}};
  EXPECT_EQ(Run(TPasspCheck::CurbSplit), splits);
  const std::vector<TFinding> unjoined = {{"Неприсоединенное ребро борта", loose, 1}};
  EXPECT_EQ(Run(TPasspCheck::CurbUnjoined), unjoined);
}

TEST_F(PasspChecksTest, DuplicateLinesListOneOfEachPair) {
  TPointRecord *e0 = P(0, 0), *e1 = P(5, 0), *e2 = P(10, 0), *e3 = P(15, 0);
  TAbstractItem* curb = Add(TKind::Bort, {e0, e1, e2});
  Add(TKind::Bort, {e1, e2, e3});
  TPointRecord *f0 = P(0, 30), *f1 = P(5, 30);
  TAbstractItem* curve = Add(TKind::ArcCoords, {f0, f1});
  Add(TKind::ArcCoords, {f1, f0});    // drawn the other way
  Add(TKind::Bort, {e2, P(10, 10)});  // a curb that only touches
  const std::vector<TFinding> expected = {{"Дублирующее ребро борта", curb, 1}, {"Дублирующее ребро кривой", curve, 0}};
  EXPECT_EQ(Run(TPasspCheck::DuplicateLines), expected);
}

// Design lines are doubled only with the same line style in the same group.
TEST_F(PasspChecksTest, DuplicateDesignLinesOfOneStyleAndGroup) {
  struct TCase {
    const char* What;
    std::string Style2, Group2;
    bool Doubled;
  };
  const TCase cases[] = {{"same style and group", "Пунктир", "", true},
                         {"another style", "Сплошная", "", false},
                         {"another group", "Пунктир", "Группа 2", false}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    S.Clear();
    TPointRecord *a = P(0, 0), *b = P(5, 0), *c = P(10, 0);
    auto* line = static_cast<TDesignLineItem*>(Add(TKind::DesignLine, {a, b, c}));
    line->ExtStyle = "Пунктир";
    auto* twin = static_cast<TDesignLineItem*>(Add(TKind::DesignLine, {c, b}));
    twin->ExtStyle = k.Style2;
    twin->SetGroupName(k.Group2);
    std::vector<TFinding> expected;
    if (k.Doubled) expected.push_back({"Дублирующее ребро оф.линии", line, 1});
    EXPECT_EQ(Run(TPasspCheck::DuplicateLines), expected);
  }
}

TEST_F(PasspChecksTest, RowLimits) {
  // Twelve manholes on curb vertices, twelve sidewalks with a vertex near their roadway's edge.
  for (int k = 0; k < 12; ++k) {
    const double x = 100.0 * k;
    TPointRecord *a = P(x, 0), *b = P(x + 5, 0), *c = P(x + 10, 0);
    Add(TKind::Bort, {a, b, c});
    Add(TKind::Kolod, {b});
    TPointRecord *r0 = P(x, 20), *r1 = P(x + 10, 20), *r2 = P(x + 10, 30), *r3 = P(x, 30);
    Add(TKind::RoadWay, {r0, r1, r2, r3});
    Add(TKind::Trotuar, {r3, P(x + 5, 29.95), r2, P(x + 10, 35), P(x, 35)});
  }
  struct TCase {
    int Limit;
    size_t Connections, Near;
  };
  for (const TCase& c : {TCase{10, 11, 10}, TCase{100, 12, 12}, TCase{kNoRowLimit, 12, 12}}) {
    SCOPED_TRACE(c.Limit);
    EXPECT_EQ(Run(TPasspCheck::Connections, c.Limit).size(), c.Connections) << "stops after the row beyond the limit";
    EXPECT_EQ(Run(TPasspCheck::NearContour, c.Limit).size(), c.Near) << "stops at the limit";
  }
  EXPECT_EQ(kRowLimits[2], 2147483647);
}

// The demo street carries one fault for three of the checks, made on purpose, and nothing else they find.
TEST_F(PasspChecksTest, DemoStreetFaultsAreFound) {
  MakeDemoStreet(S, 4000);
  struct TCase {
    TPasspCheck Check;
    std::string Row, Comment;
  };
  const TCase cases[] = {
      {TPasspCheck::Connections, "Колодец&Проезжая часть;Тротуар;Борт;Колодец;", "Ошибка: колодец на точке борта"},
      {TPasspCheck::NearContour, "Газон & Ограждение", "Ошибка: точка у ограждения не присоединена"},
      {TPasspCheck::DuplicateLines, "Дублирующее ребро борта", ""},
  };
  for (const TCase& c : cases) {
    const std::vector<TFinding> found = Run(c.Check);
    ASSERT_EQ(found.size(), 1u) << c.Row;
    EXPECT_EQ(found[0].Text, c.Row);
    EXPECT_EQ(found[0].Item->Comment(), c.Comment);
  }
  EXPECT_TRUE(Run(TPasspCheck::CurbSplit).empty());
  EXPECT_TRUE(Run(TPasspCheck::CurbUnjoined).empty());
}
