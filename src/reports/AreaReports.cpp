#include "reports/AreaReports.h"

#include <string>

#include "items/AreaItems.h"
#include "items/AreaMeasures.h"

namespace ulitsa {

namespace {

constexpr char kAreaHeader[] =
    "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия###Примечание";
constexpr char kWalkHeader[] =
    "Ось#Сторона#Нач. по оси#Кон. по оси#Длина#Ширина нач.#Ширина кон.#Площадь#Тип покрытия#Примечание";

// "Ось" to "Площадь".
std::vector<std::string> MeasureCells(TPolygonItem& area) {
  const TAreaMeasures m = AreaMeasures(area);
  return {area.ReferenceAxisName(),
          m.SideText(),
          TAreaMeasures::NumberText(m.Start),
          TAreaMeasures::NumberText(m.Finish),
          TAreaMeasures::NumberText(m.Length),
          TAreaMeasures::NumberText(m.WidthStart),
          TAreaMeasures::NumberText(m.WidthFinish),
          m.AreaText()};
}

// The category followed by "; " and the comment when there is a comment.
std::string CategoryAndComment(const std::string& category, const std::string& comment) {
  return comment.empty() ? category : category + "; " + comment;
}

// A roadway's or sidewalk's surface; empty for other kinds.
TSurfaceFields SurfaceOf(const TAbstractItem& item) {
  if (const auto* s = dynamic_cast<const TSurfaceFields*>(&item)) return *s;
  return {};
}

// One row per item of type T, built from its measure cells followed by `tail`.
template <class T, class Tail>
TReportList Table(const char* header, const std::vector<TAbstractItem*>& items, Tail tail) {
  TReportList report(header);
  for (TAbstractItem* it : items) {
    auto* area = dynamic_cast<T*>(it);
    if (!area) continue;
    std::vector<std::string> cells = MeasureCells(*area);
    for (std::string& c : tail(*area)) cells.push_back(std::move(c));
    report.AddRow(cells, area);
  }
  return report;
}

}  // namespace

TReportList AreaTable(const std::vector<TAbstractItem*>& items) {
  return Table<TPolygonItem>(kAreaHeader, items, [](TPolygonItem& a) {
    const TSurfaceFields s = SurfaceOf(a);
    return std::vector<std::string>{s.Material, "", "", CategoryAndComment(s.PasspCategory, a.FullComment())};
  });
}

TReportList RoadWayTable(const std::vector<TAbstractItem*>& items) {
  return Table<TRoadWayItem>(kAreaHeader, items, [](TRoadWayItem& r) {
    const std::string note = r.PasspCategory.empty() ? r.FullComment() : r.PasspCategory + "; " + r.FullComment();
    return std::vector<std::string>{r.Material, "", "", note};
  });
}

TReportList TrotuarTable(const std::vector<TAbstractItem*>& items) {
  return Table<TTrotuarItem>(kWalkHeader, items, [](TTrotuarItem& t) {
    return std::vector<std::string>{t.Material, CategoryAndComment(t.PasspCategory, t.FullComment())};
  });
}

TReportList GazonTable(const std::vector<TAbstractItem*>& items) {
  return Table<TGazonItem>(kWalkHeader, items, [](TGazonItem& g) {
    return std::vector<std::string>{"", g.FullComment()};
  });
}

void RegisterAreaReports() {
  auto build = [](TReportList (*table)(const std::vector<TAbstractItem*>&)) {
    return [table](TStreetStructure&, const std::vector<TAbstractItem*>& items) { return table(items); };
  };
  RegisterKindReport({kAreaTableTitle, "razdpol", TRazdPolItem::kTag, build(&AreaTable)});
  RegisterKindReport({kAreaTableTitle, "roadway", TRoadWayItem::kTag, build(&RoadWayTable)});
  RegisterKindReport({kTrotuarTableTitle, "trotuar", TTrotuarItem::kTag, build(&TrotuarTable)});
  RegisterKindReport({kGazonTableTitle, "gazon", TGazonItem::kTag, build(&GazonTable)});
  RegisterKindReport({kAreaTableTitle, "oboch", TObochItem::kTag, build(&AreaTable)});
}

}  // namespace ulitsa
