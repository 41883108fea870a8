// Calculation areas: the sums on hand-built streets with known answers, every area and length checked
// against GEOS on the same geometry at survey coordinates, and the summary texts.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/Numbers.h"
#include "items/AreaItems.h"
#include "items/CalcAreaItem.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "items/MarkingParams.h"
#include "items/PointObjects.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"
#include "render/RecordingRenderer.h"
#include "reports/StreetSummary.h"

using namespace ulitsa;

namespace {

// Survey coordinates: every fixture point is shifted here.
constexpr double kX0 = 4.21e5, kY0 = 6.17e6;

// The 0.25 coefficient enters every expected area below: the distance between the two
// displacements times the counted length times 0.25. For "1.5" that is 0.1 * 12 * 0.25 = 0.3.
TLnParam Entry(const std::string& name, float period, float disp1, float disp2, bool full, bool yellow, bool plastic,
               bool count) {
  TLnParam p;
  p.SetName(name);
  p.SetDescription("Линия " + name);
  p.SetPeriod(period);
  p.SetDisp1(disp1);
  p.SetDisp2(disp2);
  p.SetSqCoeff(0.25f);
  p.SetFlags(full, yellow, plastic, count);
  return p;
}

// "1.5": a dashed line counted by whole 12 m periods; "1.1": solid yellow plastic, not counted.
TLnParamArray Table() {
  // The order here fixes the order of the sums: Marking[0] is "1.5" and Marking[1] is "1.1", and
  // the rows that do not come from this table follow them.
  return {Entry("1.5", 12, 0.05f, -0.05f, true, false, false, true),
          Entry("1.1", 3, 0.1f, -0.1f, false, true, true, false)};
}

// ---- GEOS ----

struct TGeos {
  // Every GEOS call needs this context, and each geometry's deleter uses it too, so no TGeom may
  // outlive its TGeos. The tests keep geometries as locals, which are gone before the fixture's
  // member G.
  GEOSContextHandle_t H = GEOS_init_r();
  ~TGeos() { GEOS_finish_r(H); }
  using TGeom = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
  // unique_ptr hands its deleter nothing but the pointer, so the context is captured by value next
  // to it.
  TGeom Own(GEOSGeometry* g) const {
    return TGeom(g, [h = H](GEOSGeometry* x) { GEOSGeom_destroy_r(h, x); });
  }
  // Point list in WKT form. The loop goes one step past the last point: with close set, the index
  // wraps to point 0 and repeats it, as a WKT ring must end where it began; otherwise the loop
  // stops there. A closed list must have at least one point because of the modulo. 17 significant
  // digits bring each double back unchanged, so GEOS works on exactly the same coordinates as the
  // items.
  static std::string Coords(const std::vector<TXYZ>& p, bool close) {
    std::string s;
    char buf[80];
    for (size_t i = 0; i <= p.size(); ++i) {
      if (i == p.size() && !close) break;
      const TXYZ& q = p[i % p.size()];
      std::snprintf(buf, sizeof buf, "%s%.17g %.17g", i ? ", " : "", q.X, q.Y);
      s += buf;
    }
    return s;
  }
  // The reader lives for one call only; the parsed geometry does not depend on it and passes to
  // the returned owner.
  TGeom Read(const std::string& wkt) const {
    GEOSWKTReader* r = GEOSWKTReader_create_r(H);
    GEOSGeometry* g = GEOSWKTReader_read_r(H, r, wkt.c_str());
    GEOSWKTReader_destroy_r(H, r);
    return Own(g);
  }
  // Rings: the outer one first, then the holes.
  TGeom Polygon(const std::vector<std::vector<TXYZ>>& rings) const {
    // Two rings give "POLYGON ((...), (...))"; Coords closes each of them, so callers pass rings
    // without the repeated last point.
    std::string wkt = "POLYGON (";
    for (size_t i = 0; i < rings.size(); ++i) wkt += (i ? ", (" : "(") + Coords(rings[i], true) + ")";
    return Read(wkt + ")");
  }
  TGeom Line(const std::vector<TXYZ>& p) const { return Read("LINESTRING (" + Coords(p, false) + ")"); }
  // Called with the same polygon twice, this gives the polygon's own area, which is how the "own
  // area" case gets its oracle.
  double AreaInside(const TGeom& a, const TGeom& b) const {
    TGeom i = Own(GEOSIntersection_r(H, a.get(), b.get()));
    double v = 0;
    GEOSArea_r(H, i.get(), &v);
    return v;
  }
  // The intersection may fall into several pieces when the line leaves the area and comes back;
  // GEOS sums their lengths. A line that merely touches the area at a point adds 0.
  double LengthInside(const TGeom& line, const TGeom& area) const {
    TGeom i = Own(GEOSIntersection_r(H, line.get(), area.get()));
    double v = 0;
    GEOSLength_r(H, i.get(), &v);
    return v;
  }
};

// The shift makes rounding matter: a product of two such coordinates is about 2.6e12, where
// neighbouring doubles lie about 0.0005 apart. Areas summed from raw products could not be relied
// on to meet the 1e-9 tolerance. Z is set to 0 whatever was given.
std::vector<TXYZ> Shifted(std::initializer_list<TXYZ> pts) {
  std::vector<TXYZ> out;
  for (const TXYZ& p : pts) out.push_back({p.X + kX0, p.Y + kY0, 0});
  return out;
}

// GoogleTest builds a new fixture for each test, so items, settings of S and the GEOS context do
// not carry over from one test to the next.
class CalcAreaTest : public ::testing::Test {
 protected:
  // The cast is unchecked and relies on the list of T::kTag creating items of type T. Points are
  // appended in the given order, which matters where the first or last point decides whether an
  // item counts. Nothing is rebuilt here, so the sums are asked of items fresh from editing.
  template <class T>
  T* Add(const std::vector<TXYZ>& pts) {
    auto* it = static_cast<T*>(S.ItemList(T::kTag).AddNew());
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  // The tolerance is relative above 1 and absolute below it: an oracle of 100 allows 1e-7, one of
  // 0.5 allows 1e-9.
  static void ExpectRelative(double value, double oracle, const char* what) {
    EXPECT_NEAR(value, oracle, 1e-9 * std::max(1.0, std::fabs(oracle))) << what;
  }
  TStreetStructure S{nullptr, Table};
  TGeos G;
};

}  // namespace

// A roadway half covered, a sidewalk with a hole, a slanted lawn, a curb and a tram track crossing the edge.
TEST_F(CalcAreaTest, OverlapsAndLengthsAreExactAndAgreeWithGeos) {
  // The area's left edge is x = 10 between y = 0 and 10, so it covers the right half of this 20 x
  // 10 roadway: 100.
  const auto road = Shifted({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
  // The sidewalk's hole is reached by a slit along y = 25: outer ring 0..10 x 20..30, hole 4..6 x 24..26.
  const auto walk = Shifted({{0, 20, 0},
                             {10, 20, 0},
                             {10, 30, 0},
                             {0, 30, 0},
                             {0, 25, 0},
                             {4, 25, 0},
                             {4, 26, 0},
                             {6, 26, 0},
                             {6, 24, 0},
                             {4, 24, 0},
                             {4, 25, 0},
                             {0, 25, 0}});
  const auto lawn = Shifted({{12, 12, 0}, {18.3, 14.1, 0}, {16.7, 19.9, 0}, {11.1, 17.3, 0}});
  // Above y = 15 the left edge lies at x = 5, below y = 12 at x = 10, with a slant between. The
  // sidewalk therefore keeps 5 x 10 = 50 less the 1 x 2 part of its hole right of x = 5, and the
  // area itself is 340 + 60 + 7.5 + 500 = 907.5.
  const auto calc = Shifted({{10, -5, 0}, {30, -5, 0}, {30, 35, 0}, {5, 35, 0}, {5, 15, 0}, {10, 12, 0}});
  // Starts outside, enters at x = 10 along the roadway's edge and ends inside, so the counted
  // length is 2.5 plus the whole second leg of about 14.33.
  const auto curb = Shifted({{-5, 10, 0}, {12.5, 10, 0}, {25, 3, 0}});
  // Enters through the slanted edge near y = 13.4 and leaves through the top at y = 35, so both of
  // its ends are cut off.
  const auto tram = Shifted({{7, -2, 0}, {9, 40, 0}});

  Add<TRoadWayItem>(road);
  Add<TTrotuarItem>(walk);
  TGazonItem* lawnItem = Add<TGazonItem>(lawn);
  lawnItem->Active = false;  // hidden items count too
  Add<TBortItem>(curb);
  Add<TTramWayItem>(tram);
  auto* area = Add<TCalcAreaItem>(calc);

  const TCalcAreaResults r = area->Calculate();
  const auto calcG = G.Polygon({calc});
  // The item's contour runs along the slit twice, which is not a valid ring for GEOS, so the
  // oracle gets the same shape as an outer ring and a separate hole.
  const auto walkG = G.Polygon({Shifted({{0, 20, 0}, {10, 20, 0}, {10, 30, 0}, {0, 30, 0}}),
                                Shifted({{4, 24, 0}, {6, 24, 0}, {6, 26, 0}, {4, 26, 0}})});
  // Known is the value worked out by hand; -1 means there is none and GEOS alone is the reference.
  struct TCase {
    const char* What;
    double Value, Oracle, Known;
  };
  const TCase cases[] = {
      {"roadway", r.KindAreas[1], G.AreaInside(G.Polygon({road}), calcG), 100},
      {"lawn", r.KindAreas[2], G.AreaInside(G.Polygon({lawn}), calcG), -1},
      {"sidewalk", r.KindAreas[3], G.AreaInside(walkG, calcG), 50 - 2},
      {"curb", r.CurbLength, G.LengthInside(G.Line(curb), calcG), -1},
      {"tram", r.TramLength, G.LengthInside(G.Line(tram), calcG), -1},
      {"own area", area->PolygonArea(), G.AreaInside(calcG, calcG), 20 * 17 + 20 * 3 + 0.5 * 5 * 3 + 25 * 20},
  };
  for (const TCase& c : cases) {
    ExpectRelative(c.Value, c.Oracle, c.What);
    if (c.Known >= 0) {
      EXPECT_NEAR(c.Value, c.Known, 1e-6) << c.What;
    }
    EXPECT_GT(c.Value, 0) << c.What;
  }
  EXPECT_EQ(r.KindAreas[0], 0);
  EXPECT_NEAR(r.KindAreas[2], TrianglesArea(lawnItem->FillTriangles()), 1e-6) << "the lawn lies wholly inside";
}

TEST_F(CalcAreaTest, MarkingSumsCutLinesAtTheEdgeAndCountByType) {
  auto* area = Add<TCalcAreaItem>(Shifted({{10, -10, 0}, {30, -10, 0}, {30, 10, 0}, {10, 10, 0}}));
  // 20 m of this line lie inside, from x = 10 to 30. One whole period of 12 m fits, so 12 m count.
  const auto dashed = Shifted({{0, 0, 0}, {50, 0, 0}});
  // Also 20 m inside, but "1.1" has the full-period flag off: all 20 m count, although its period
  // of 3 does not divide them.
  const auto solid = Shifted({{15, -20, 0}, {15, 20, 0}});
  Add<TLineRazmetItem>(dashed)->SetGostName("1.5");
  Add<TLineRazmetItem>(Shifted({{0, 5, 0}, {5, 5, 0}}))->SetGostName("1.5");  // outside: not counted
  Add<TLineRazmetItem>(solid)->SetGostName("1.1");
  Add<TLineRazmetItem>(solid)->SetGostName("нет такой");  // unknown types are not summed
  // A zebra touching the area with its last point only is not counted; one inside is.
  Add<TZebraItem>(Shifted({{0, 2, 0}, {10, 2, 0}}));
  Add<TZebraItem>(Shifted({{20, 2, 0}, {25, 2, 0}}));
  // Its first point is outside and its last one inside, and it still counts as one.
  Add<TRazmetStopItem>(Shifted({{25, -15, 0}, {25, -6, 0}}));
  Add<TKolodItem>(Shifted({{12, 1, 0}}));
  Add<TKolodItem>(Shifted({{40, 1, 0}}));
  Add<TStopItem>(Shifted({{12, 1, 0}, {13, 1, 0}}));
  // Must be set before Calculate: it is what makes the zebra's material plastic in the expected
  // sums.
  S.ZebraPlastic = 1;

  const TCalcAreaResults r = area->Calculate();
  // Rows in order: two table types, one zebra, three islands, one stop marking, then one row per
  // arrow definition. The fixed indexes below depend on this order.
  ASSERT_EQ(r.Marking.size(), 2u + 1 + 3 + 1 + ArrowDefs().size());
  const TMarkingSum& d = r.Marking[0];
  EXPECT_EQ(d.Name, "1.5");
  EXPECT_EQ(d.Count, 1);
  EXPECT_NEAR(d.Length, 12, 1e-9) << "20 m inside, cut to whole 12 m periods";
  EXPECT_NEAR(d.Area, 0.1 * 12 * 0.25, 1e-7);
  EXPECT_EQ(d.Material, "Краска белая");
  const TMarkingSum& s = r.Marking[1];
  EXPECT_EQ(s.Count, -1) << "a type that is not counted keeps its count cell empty";
  EXPECT_NEAR(
      s.Length,
      G.LengthInside(G.Line(solid), G.Polygon({Shifted({{10, -10, 0}, {30, -10, 0}, {30, 10, 0}, {10, 10, 0}})})),
      1e-9 * 20);
  EXPECT_NEAR(s.Area, 0.2 * 20 * 0.25, 1e-6);
  EXPECT_EQ(s.Material, "Пластик желтый");
  const TMarkingSum& z = r.Marking[2];
  EXPECT_EQ(z.Name, "1.14.1");
  EXPECT_EQ(z.Count, 1);
  EXPECT_NEAR(z.Area, 5 * 0.4 * 6, 1e-9);
  // -1 stands for "no value" in counts and lengths and becomes an empty cell in the grid, unlike a
  // real 0.
  EXPECT_EQ(z.Length, -1);
  EXPECT_EQ(z.Material, "Пластик белый");
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(r.Marking[i].Length, -1) << "no island counted, no length";
  const TMarkingSum& stop = r.Marking[6];
  EXPECT_EQ(stop.Count, 1);
  EXPECT_NEAR(stop.Length, 2 * 4 * 1.4 + 4, 1e-9);
  EXPECT_EQ(stop.Material, "Краска желтая");

  // The totals run white paint, white plastic, yellow paint, yellow plastic. Each material has a
  // single contributor here, so each total equals one row's area.
  EXPECT_NEAR(r.MaterialTotals[0], d.Area, 1e-9);
  EXPECT_NEAR(r.MaterialTotals[1], z.Area, 1e-9);
  EXPECT_NEAR(r.MaterialTotals[2], stop.Area, 1e-9);
  EXPECT_NEAR(r.MaterialTotals[3], s.Area, 1e-9);
  EXPECT_EQ(r.Manholes, 1);
  EXPECT_EQ(r.Stops, 1);
  EXPECT_EQ(r.Grates, 0);

  const std::vector<std::vector<std::string>> rows = MarkingGridRows(r);
  ASSERT_EQ(rows.size(), r.Marking.size() + 4);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1.5", "  1", " 12.0", " 0.30", "Краска белая", "Линия 1.5"}));
  EXPECT_EQ(rows[1][1], "");
  EXPECT_EQ(rows[2][2], "") << "the zebra has no length";
  // The grid's four total rows are not in the order of MaterialTotals: yellow plastic is the third
  // row here but entry 3 there. The total also spells the material with ё, while the marking rows
  // use е.
  EXPECT_EQ(rows[r.Marking.size() + 2],
            (std::vector<std::string>{"Итого", "", "", FormatFixedWidth(s.Area, 5, 2), "Пластик жёлтый", ""}));
  // Each cell is followed by #, the last one included, so a reader that splits on # finds an empty
  // piece at the end.
  EXPECT_EQ(MarkingSaveLines(r)[0], "1.5#  1# 12.0# 0.30#Краска белая#Линия 1.5#");
  const std::vector<std::string> memo = CalcAreaMemoLines(r);
  ASSERT_EQ(memo.size(), 13u);
  EXPECT_EQ(memo[11], std::string("Количество колодцев       ") + "    1 шт.");
  // No roadway, lawn or sidewalk was added, so the total area is a printed 0.0 and not a blank.
  EXPECT_EQ(memo[6], std::string("Итого площадь             ") + "  0.0 кв. м.");
}

TEST_F(CalcAreaTest, StreetSummaryByPassportCategory) {
  auto* a = Add<TRoadWayItem>(Shifted({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  auto* b = Add<TRoadWayItem>(Shifted({{20, 0, 0}, {25, 0, 0}, {25, 10, 0}, {20, 10, 0}}));
  Add<TRoadWayItem>(Shifted({{30, 0, 0}, {32, 0, 0}, {32, 10, 0}, {30, 10, 0}}));
  // The percent sign has to reach the summary unchanged, as category names are free text.
  a->PasspCategory = "100% A";
  b->PasspCategory = "Б";
  Add<TTrotuarItem>(Shifted({{0, 20, 0}, {3, 20, 0}, {3, 21, 0}, {0, 21, 0}}));
  Add<TGazonItem>(Shifted({{0, 30, 0}, {1, 30, 0}, {1, 31.5, 0}, {0, 31.5, 0}}));
  const std::vector<std::string> expected = {"Площади по категориям.",
                                             "   Проезжая часть:",
                                             "     100% A   100.0",
                                             "     Б    50.0",
                                             "     Не назначена    20.0",
                                             "     Итого   170.0",
                                             "",
                                             "   Тротуары:",
                                             "     Не назначена     3.0",
                                             "     Итого     3.0",
                                             "Площадь газонов   1.50"};
  EXPECT_EQ(StreetInfoLines(S), expected);
}

// Plates are counted by the support's point: by number in text order, and by status in order of first
// appearance.
TEST_F(CalcAreaTest, SignsByNumberAndStatus) {
  // The descriptions are shared by the whole process and not held by the street, so the test
  // installs its own and takes them away again at the end.
  auto data = std::make_unique<TSignData>();
  data->Descriptions = {{"5.19.1", "Пешеходный переход"}, {"5.16", "Место остановки автобуса"}};
  SetSignData(std::move(data));
  auto* area = Add<TCalcAreaItem>(Shifted({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  // The first point is the support, the one that decides whether the plates count; the further
  // points may lie anywhere.
  const auto sign = [&](std::initializer_list<TXYZ> pts, std::vector<std::pair<std::string, std::string>> plates) {
    auto* z = Add<TZnakItem>(Shifted(pts));
    for (const auto& [number, status] : plates) {
      z->Plates.push_back(std::make_unique<TEmfSubItem>());
      z->Plates.back()->NumberText = number;
      z->Plates.back()->Status = status;
    }
  };
  sign({{2, 2, 0}, {2, 3, 0}, {3, 3, 0}}, {{"5.19.1", "Новый"}, {"5.16", ""}});
  sign({{8, 8, 0}}, {{"5.19.1", "Демонтировать"}});
  sign({{8, 3, 0}, {9, 2, 0}}, {{"5.19.1", "Новый"}});
  // Outside: the support beyond the edge though its plates and direction point are inside.
  sign({{12, 5, 0}, {5, 5, 0}, {6, 5, 0}}, {{"3.1", "Новый"}});
  sign({{5, 5, 0}}, {});  // a support without plates counts nothing

  const TCalcAreaResults r = area->Calculate();
  using TCounts = std::vector<std::pair<std::string, int>>;
  // "5.16" comes first although it was added second, since 6 sorts before 9 in the text. The
  // statuses keep the order met: "Новый", then the empty status under its substitute name, then
  // "Демонтировать".
  EXPECT_EQ(r.SignNumbers, (TCounts{{"5.16", 1}, {"5.19.1", 3}}));
  EXPECT_EQ(r.SignStatuses, (TCounts{{"Новый", 2}, {"без статуса", 1}, {"Демонтировать", 1}}));
  const std::vector<std::vector<std::string>> rows = {{"5.16", "Место остановки автобуса", "1"},
                                                      {"5.19.1", "Пешеходный переход", "3"},
                                                      {"", "", ""},
                                                      {"итого", "Новый", "2"},
                                                      {"итого", "без статуса", "1"},
                                                      {"итого", "Демонтировать", "1"}};
  EXPECT_EQ(SignGridRows(r), rows);
  const std::vector<std::string> saved = SignSaveLines(r);
  ASSERT_EQ(saved.size(), rows.size() + 1);
  // The heading line shifts everything by one: saved[3] is the blank row rows[2], and saved[5] is
  // rows[4].
  EXPECT_EQ(saved[0], "ГОСТ#Описание#Количество#");
  EXPECT_EQ(saved[2], "5.19.1#Пешеходный переход#3#");
  EXPECT_EQ(saved[3], "###");
  EXPECT_EQ(saved[5], "итого#без статуса#1#");
  SetSignData(nullptr);
}

// The hatch over the fill: one textured draw of the fill's triangles near the view, none away from it or
// below three points; the texture of the drawing before is kept.
TEST_F(CalcAreaTest, OverlayHatchesTheFillNearTheView) {
  auto* area = Add<TCalcAreaItem>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-4, 5, 0}});
  auto* line = Add<TCalcAreaItem>({{0, 0, 0}, {10, 0, 0}});
  const TTextureSurface& hatch = TCalcAreaItem::HatchTexture();
  EXPECT_EQ(hatch.MinFilter, TTextureSurface::FilterPoint);
  EXPECT_EQ(hatch.MagFilter, TTextureSurface::FilterPoint);
  EXPECT_FALSE(hatch.Image().Empty());
  EXPECT_EQ(&TCalcAreaItem::HatchTexture(), &hatch) << "read once";

  TRecordingRenderer r(200, 200);
  r.BeginDraw();
  TTextureSurface before;
  // A texture set beforehand shows whether DrawOverlay puts back what it found.
  r.SetTexture(&before);
  area->DrawOverlay(TDxDrawParams{&r, {5, 5, 0}, 30}, 0);
  ASSERT_EQ(r.Draws.size(), 1u);
  EXPECT_EQ(r.Draws[0].State.Texture, &hatch);
  EXPECT_EQ(r.Draws[0].VertexCount, area->FillTriangles().size());
  EXPECT_EQ(r.Draws[0].VertexCount, 9u) << "three triangles of the five-cornered fill";
  EXPECT_EQ(r.Texture(), &before);
  // On the fill's own points, the texture laid 1:1 in pixels: a texel per pixel along both axes.
  const TRecordedDraw& d = r.Draws[0];
  // Texture coordinates are compared as differences from vertex 0, so the hatch's origin is free
  // and only its scale is fixed: two corners 10 pixels apart must differ by 10 texels, that is by
  // 10 / tw in U.
  ASSERT_EQ(d.Vertices.size(), 9u);
  const double tw = hatch.TextureWidth(), th = hatch.TextureHeight();
  for (size_t i = 0; i < d.Vertices.size(); ++i) {
    EXPECT_NEAR(VecLength(d.WorldPoint(i) - area->FillTriangles()[i]), 0, 1e-6);
    const TXYZ a = r.WorldToScreenExact(d.WorldPoint(0)), b = r.WorldToScreenExact(d.WorldPoint(i));
    EXPECT_NEAR((d.Vertices[i].U - d.Vertices[0].U) * tw, b.X - a.X, 1e-3);
    EXPECT_NEAR((d.Vertices[i].V - d.Vertices[0].V) * th, b.Y - a.Y, 1e-3);
  }
  // Clearing first makes the check for no draws speak of the next two calls alone: a view far from
  // the area, and a contour of two points.
  r.Draws.clear();
  area->DrawOverlay(TDxDrawParams{&r, {100, 100, 0}, 30}, 0);
  line->DrawOverlay(TDxDrawParams{&r, {5, 5, 0}, 30}, 0);
  EXPECT_TRUE(r.Draws.empty());
  r.EndDraw();
}

// The hatch kept from the last frame: after each change of the view or of the contour (rebuilt or not yet),
// the drawing is that of an area made afresh with the same points.
TEST_F(CalcAreaTest, KeptHatchFollowsTheViewAndTheContour) {
  // Corners off the pixel grid, so that a pan by a part of a pixel moves the hatch against them.
  auto* area = Add<TCalcAreaItem>({{0.013, 0, 0}, {10.27, 0.31, 0}, {10, 10.49, 0}, {0, 10, 0}, {-4.123, 5.456, 0}});
  TRecordingRenderer r(200, 200);
  // Draws one whole frame and returns a copy of its vertices, which stays valid after the next
  // frame or the deletion of the item.
  const auto drawn = [&](TCalcAreaItem* it) {
    r.BeginDraw();
    it->DrawOverlay(TDxDrawParams{&r, {5, 5, 0}, 30}, 0);
    r.EndDraw();
    EXPECT_EQ(r.Draws.size(), 1u);
    return r.Draws.empty() ? std::vector<TDxVertex>{} : r.Draws[0].Vertices;
  };
  // The kept area is drawn first, then a new item with the same points, which can have nothing
  // kept from earlier frames. Both see the same view, so the vertices must be equal exactly,
  // without a tolerance. The new item is deleted again to leave the list as it was for the next
  // step.
  const auto expectAsFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<TDxVertex> got = drawn(area);
    auto* fresh = Add<TCalcAreaItem>(area->Points.GetPoints());
    const std::vector<TDxVertex> want = drawn(fresh);
    S.ItemList(TCalcAreaItem::kTag).Delete(fresh);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].X, want[i].X);
      EXPECT_EQ(got[i].Y, want[i].Y);
      EXPECT_EQ(got[i].U, want[i].U);
      EXPECT_EQ(got[i].V, want[i].V);
    }
  };
  S.ItemList(TCalcAreaItem::kTag).RebuildChanged();
  expectAsFresh("first frame");
  expectAsFresh("the same frame again");
  r.View.Translate(true, -3.337, 1.719, 0);
  expectAsFresh("panned");
  r.Projection.Scale(true, 2, 2, 1);
  expectAsFresh("zoomed");
  area->Points.SetPoint(1, {12, -1, 0});
  expectAsFresh("a point moved, not rebuilt yet");
  // The earlier move still awaits its rebuild, so a hatch that noticed only the first change after
  // a rebuild would stay out of date here.
  area->Points.SetPoint(3, {-1, 11, 0});
  expectAsFresh("moved again while queued");
  S.ItemList(TCalcAreaItem::kTag).RebuildChanged();
  expectAsFresh("rebuilt");
  // By the time of drawing the rebuild is already done, so a pending change can no longer tell
  // that the contour moved; the kept hatch has to be renewed all the same.
  area->Points.SetPoint(2, {11, 13, 0});
  S.ItemList(TCalcAreaItem::kTag).RebuildChanged();
  expectAsFresh("moved and rebuilt");
}
