#include "reports/StreetSummary.h"

#include <cstdio>

#include "base/Cp1251.h"
#include "base/Numbers.h"
#include "items/AreaItems.h"
#include "items/MarkingParams.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

std::string IntWidth(int v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, v);
  return buf;
}

std::string F51(double v) { return FormatFixedWidth(v, 5, 1); }

}  // namespace

std::vector<std::string> CalcAreaMemoLines(const TCalcAreaResults& r) {
  const char* names[6] = {"Площадь разд. полосы      ", "Площадь проезжей части    ", "Площадь газонов           ",
                          "Площадь тротуаров         ", "Площадь обочин            ", "Площадь оф.фигур          "};
  std::vector<std::string> out;
  double total = 0;
  for (size_t i = 0; i < 6; ++i) {
    out.push_back(names[i] + F51(r.KindAreas[i]) + " кв. м.");
    total += r.KindAreas[i];
  }
  out.push_back("Итого площадь             " + F51(total) + " кв. м.");
  out.push_back("");
  out.push_back("Длина борта               " + F51(r.CurbLength) + " м.");
  out.push_back("Длина трам. линий         " + F51(r.TramLength) + " м.");
  out.push_back("");
  out.push_back("Количество колодцев       " + IntWidth(r.Manholes, 5) + " шт.");
  out.push_back("Количество решеток        " + IntWidth(r.Grates, 5) + " шт.");
  return out;
}

const std::vector<std::string>& MarkingGridHeader() {
  static const std::vector<std::string> h = {"ГОСТ",           "Кол-во, шт", "Длина, м",
                                             "Площадь, кв.м.", "Материал",   "Описание"};
  return h;
}

namespace {
std::vector<std::string> MarkingCells(const TMarkingSum& m) {
  return {m.Name,
          m.Count == -1 ? std::string() : IntWidth(m.Count, 3),
          m.Length < 0 ? std::string() : F51(m.Length),
          FormatFixedWidth(m.Area, 5, 2),
          m.Material,
          m.Description};
}
}  // namespace

std::vector<std::vector<std::string>> MarkingGridRows(const TCalcAreaResults& r) {
  std::vector<std::vector<std::string>> rows;
  for (const TMarkingSum& m : r.Marking) rows.push_back(MarkingCells(m));
  const std::vector<std::string>& paints = PaintKindNames();
  // Totals of white plastic, white paint, yellow plastic and yellow paint, in that order.
  const std::pair<size_t, std::string> totals[4] = {
      {1, paints[1]}, {0, paints[0]}, {3, "Пластик жёлтый"}, {2, paints[2]}};
  for (const auto& [m, name] : totals)
    rows.push_back({"Итого", "", "", FormatFixedWidth(r.MaterialTotals[m], 5, 2), name, ""});
  return rows;
}

std::vector<std::string> MaterialBoxLines(const TCalcAreaResults& r) {
  std::vector<std::string> out;
  for (size_t m = 0; m < 4; ++m)
    out.push_back(PaintKindNames()[m] + ": Площадь " + F51(r.MaterialTotals[m]) + " кв. м.");
  return out;
}

std::string CalcAreaSizeText(double area) { return F51(area) + " кв. м."; }

std::vector<std::string> MarkingSaveLines(const TCalcAreaResults& r) {
  std::vector<std::string> out;
  for (const TMarkingSum& m : r.Marking) {
    std::string line;
    for (const std::string& c : MarkingCells(m)) line += c + "#";
    out.push_back(line);
  }
  return out;
}

const std::vector<std::string>& SignGridHeader() {
  static const std::vector<std::string> h = {"ГОСТ", "Описание", "Количество"};
  return h;
}

std::vector<std::vector<std::string>> SignGridRows(const TCalcAreaResults& r) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& [number, n] : r.SignNumbers)
    rows.push_back({number, SignData().Description(number), std::to_string(n)});
  rows.push_back({"", "", ""});
  for (const auto& [status, n] : r.SignStatuses) rows.push_back({"итого", status, std::to_string(n)});
  return rows;
}

namespace {
std::string JoinedCells(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& c : cells) line += c + "#";
  return line;
}
}  // namespace

std::vector<std::string> SignSaveLines(const TCalcAreaResults& r) {
  std::vector<std::string> out = {JoinedCells(SignGridHeader())};
  for (const auto& row : SignGridRows(r)) out.push_back(JoinedCells(row));
  return out;
}

std::vector<std::string> StreetInfoLines(TStreetStructure& street) {
  std::vector<std::string> out = {"Площади по категориям."};
  const auto byCategory = [&](int tag, const char* title) {
    out.push_back(title);
    std::vector<std::pair<std::string, double>> sums;
    for (TAbstractItem* it : street.ItemList(tag).All()) {
      auto* area = static_cast<TAreaItem*>(it);
      const auto* surface = dynamic_cast<const TSurfaceFields*>(it);
      std::string category = surface ? surface->PasspCategory : std::string();
      if (category.empty()) category = "Не назначена";
      auto at = std::find_if(sums.begin(), sums.end(), [&](const auto& e) { return e.first == category; });
      if (at == sums.end()) at = sums.insert(sums.end(), {category, 0.0});
      at->second += area->PolygonArea();
    }
    double total = 0;
    for (const auto& [category, sum] : sums) {
      out.push_back("     " + category + "   " + F51(sum));
      total += sum;
    }
    out.push_back("     Итого   " + F51(total));
  };
  byCategory(TRoadWayItem::kTag, "   Проезжая часть:");
  out.push_back("");
  byCategory(TTrotuarItem::kTag, "   Тротуары:");
  double lawns = 0;
  for (TAbstractItem* it : street.ItemList(TGazonItem::kTag).All()) lawns += static_cast<TAreaItem*>(it)->PolygonArea();
  out.push_back("Площадь газонов  " + FormatFixedWidth(lawns, 5, 2));
  return out;
}

std::vector<std::string> StreetSummaryReport(TStreetStructure& street) {
  std::vector<std::string> out;
  int n = 0;
  for (TAbstractItem* it : street.ItemList(TCalcAreaItem::kTag).All()) {
    auto* calc = static_cast<TCalcAreaItem*>(it);
    const TCalcAreaResults r = calc->Calculate();
    out.push_back(calc->KindName() + " " + std::to_string(++n) +
                  (calc->Comment().empty() ? std::string() : " (" + calc->Comment() + ")"));
    out.push_back("Площадь области: " + CalcAreaSizeText(calc->PolygonArea()));
    for (const std::string& l : CalcAreaMemoLines(r)) out.push_back(l);
    out.push_back("");
    out.push_back("Материалы");
    for (const std::string& l : MaterialBoxLines(r)) out.push_back(l);
    out.push_back("");
    std::string header;
    for (const std::string& c : MarkingGridHeader()) header += c + "#";
    out.push_back(header);
    for (const auto& row : MarkingGridRows(r)) {
      std::string line;
      for (const std::string& c : row) line += c + "#";
      out.push_back(line);
    }
    out.push_back("");
    out.push_back("Знаки");
    for (const std::string& l : SignSaveLines(r)) out.push_back(l);
    out.push_back("");
  }
  out.push_back(kStreetInfoTitle);
  for (const std::string& l : StreetInfoLines(street)) out.push_back(l);
  return out;
}

std::vector<uint8_t> SavedTextBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += Utf8ToCp1251(l) + "\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace ulitsa
