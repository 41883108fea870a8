#include "reports/ReportList.h"

#include <algorithm>

#include "base/Error.h"

namespace ulitsa {

namespace {
std::string CellText(const std::string& cell) {
  std::string out;
  out.reserve(cell.size());
  for (char c : cell) {
    if (c == '#')
      out += "\xE2\x84\x96";  // №
    else
      out += c;
  }
  return out;
}
}  // namespace

TReportList::TReportList(const std::string& header) : Lines{"0", "#", header}, Items(3, nullptr) {}

void TReportList::AddRow(const std::vector<std::string>& cells, TAbstractItem* item) {
  std::string row;
  for (const std::string& c : cells) {
    row += CellText(c);
    row += '#';
  }
  if (!row.empty()) row.pop_back();
  Lines.push_back(std::move(row));
  Items.push_back(item);
  Lines[0] = std::to_string(RowCount());
}

TReportList TReportList::FromLines(const std::vector<std::string>& lines) {
  if (lines.size() < 3) throw EUlitsaError("TReportList: a report needs its count, separator and header lines");
  TReportList r;
  r.Lines = lines;
  r.Items.assign(lines.size(), nullptr);
  return r;
}

void TReportList::DropRowsOf(const std::vector<const TAbstractItem*>& items) {
  size_t w = 3;
  for (size_t i = 3; i < Lines.size(); ++i) {
    if (Items[i] && std::find(items.begin(), items.end(), Items[i]) != items.end()) continue;
    Lines[w] = std::move(Lines[i]);
    Items[w] = Items[i];
    ++w;
  }
  Lines.resize(w);
  Items.resize(w);
  Lines[0] = std::to_string(RowCount());
}

void TReportList::ReorderRows(const std::vector<size_t>& order) {
  if (order.size() != static_cast<size_t>(RowCount())) throw EUlitsaError("TReportList: wrong row order");
  std::vector<std::string> lines(Lines.begin(), Lines.begin() + 3);
  std::vector<TAbstractItem*> items(Items.begin(), Items.begin() + 3);
  for (size_t k : order) {
    lines.push_back(Lines.at(k + 3));
    items.push_back(Items.at(k + 3));
  }
  Lines = std::move(lines);
  Items = std::move(items);
}

namespace {
std::vector<TKindReportDef>& Registry() {
  static std::vector<TKindReportDef> r;
  return r;
}
}  // namespace

void RegisterKindReport(TKindReportDef def) {
  for (TKindReportDef& d : Registry())
    if (d.Key == def.Key) {
      d = std::move(def);
      return;
    }
  Registry().push_back(std::move(def));
}

const std::vector<TKindReportDef>& KindReports() { return Registry(); }

const TKindReportDef* FindKindReport(const std::string& key) {
  for (const TKindReportDef& d : Registry())
    if (d.Key == key) return &d;
  return nullptr;
}

}  // namespace ulitsa
