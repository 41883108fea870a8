#include "reports/ReportList.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "model/ConnectedItems.h"

namespace ulitsa {

// The handles of a watched report: one fixed set that the model empties slot by slot as items are deleted.
// It belongs to no street, so that it hears of deletions in every street, and of a whole street being freed.
class TReportItemWatch {
 public:
  explicit TReportItemWatch(const std::vector<TAbstractItem*>& distinct)
      : Set(nullptr, static_cast<int>(distinct.size())) {
    Slots.reserve(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i) {
      Set.Put(static_cast<int>(i), distinct[i]);
      Slots.emplace(distinct[i], static_cast<int>(i));
    }
  }
  TAbstractItem* Live(TAbstractItem* key) const {
    if (!key) return nullptr;
    auto it = Slots.find(key);
    return it == Slots.end() ? nullptr : Set.Items(it->second);
  }

 private:
  TConnectedItems Set;
  std::unordered_map<TAbstractItem*, int> Slots;
};

namespace {
// "#" would split the cell and a line break or TAB the row: they are replaced.
std::string CellText(const std::string& cell) {
  std::string out;
  out.reserve(cell.size());
  for (char c : cell) {
    if (c == '#')
      out += "\xE2\x84\x96";  // №
    else if (c == '\r' || c == '\n' || c == '\t')
      out += ' ';
    else
      out += c;
  }
  return out;
}

// The first UTF-8 character of a text.
std::string FirstCharacter(const std::string& s) {
  if (s.empty()) return {};
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  n = std::min(n, s.size());
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return s.substr(0, 1);
  return s.substr(0, n);
}

std::vector<std::string> Split(const std::string& line, const std::string& sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t next = line.find(sep, at);
    if (next == std::string::npos) {
      out.push_back(line.substr(at));
      return out;
    }
    out.push_back(line.substr(at, next - at));
    at = next + sep.size();
  }
}

// The cell `column` of a line without splitting the rest; nullopt when the line has fewer cells.
std::optional<std::string> CellOf(const std::string& line, const std::string& sep, int column) {
  size_t at = 0;
  for (int c = 0; c < column; ++c) {
    const size_t next = line.find(sep, at);
    if (next == std::string::npos) return std::nullopt;
    at = next + sep.size();
  }
  const size_t end = line.find(sep, at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
}  // namespace

TReportList::TReportList(const std::string& header) : Lines{"0", "#", header}, Items(3, nullptr) {}

void TReportList::AddRow(const std::vector<std::string>& cells, TAbstractItem* item) {
  std::string row;
  for (const std::string& c : cells) {
    row += CellText(c);
    row += Sep;
  }
  if (!row.empty()) row.resize(row.size() - Sep.size());
  Lines.push_back(std::move(row));
  Items.push_back(item);
  Lines[0] = std::to_string(RowCount());
  if (Watch) Rewatch(Items.size() - 1);  // a row added to a watched report is watched too (made anew)
}

TAbstractItem* TReportList::Item(size_t i) const {
  if (i >= Items.size()) return nullptr;
  return Watch ? Watch->Live(Items[i]) : Items[i];
}

TReportList TReportList::FromLines(const std::vector<std::string>& lines) {
  if (lines.size() < 3) throw EUlitsaError("TReportList: a report needs its count, separator and header lines");
  TReportList r;
  r.Sep = FirstCharacter(lines[1]);
  if (r.Sep.empty()) throw EUlitsaError("TReportList: line 1 holds no column separator");
  r.Lines = lines;
  r.Items.assign(lines.size(), nullptr);
  return r;
}

void TReportList::DropRowsOf(const std::vector<const TAbstractItem*>& items) {
  const std::unordered_set<const TAbstractItem*> gone(items.begin(), items.end());
  size_t w = 3;
  for (size_t i = 3; i < Lines.size(); ++i) {
    const TAbstractItem* it = Item(i);
    if (it && gone.count(it)) continue;
    if (w != i) {
      Lines[w] = std::move(Lines[i]);
      Items[w] = Items[i];
    }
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
  std::vector<bool> taken(order.size(), false);
  for (size_t k : order) {
    if (k >= order.size() || taken[k]) throw EUlitsaError("TReportList: wrong row order");
    taken[k] = true;
    lines.push_back(Lines[k + 3]);
    items.push_back(Items[k + 3]);
  }
  Lines = std::move(lines);
  Items = std::move(items);
}

std::vector<std::string> TReportList::Captions() const { return Split(Lines[2], Sep); }

std::vector<std::string> TReportList::Cells(size_t i) const {
  if (i >= Lines.size()) return {};
  return Split(Lines[i], Sep);
}

std::string TReportList::CopyText() const {
  std::string out;
  for (size_t i = 2; i < Lines.size(); ++i) {
    if (i > 2) out += "\r\n";
    const std::string& line = Lines[i];
    size_t at = 0;
    for (size_t next; (next = line.find(Sep, at)) != std::string::npos; at = next + Sep.size()) {
      out.append(line, at, next - at);
      out += '\t';
    }
    out.append(line, at, std::string::npos);
  }
  return out;
}

std::vector<uint8_t> TReportList::SavedBytes() const {
  std::string text;
  for (size_t i = 2; i < Lines.size(); ++i) {
    text += Lines[i];
    text += "\r\n";
  }
  const std::string bytes = Utf8ToCp1251(text);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TReportList::SaveToFile(const std::filesystem::path& path) const { WriteFileAtomic(path, SavedBytes()); }

void TReportList::SortByColumn(int column) {
  if (column < 0 || column >= static_cast<int>(Captions().size())) return;
  struct TKey {
    std::string Text;
    std::optional<double> Number;
  };
  const size_t n = static_cast<size_t>(RowCount());
  std::vector<TKey> keys(n);
  for (size_t k = 0; k < n; ++k) {
    keys[k].Text = CellOf(Lines[k + 3], Sep, column).value_or(std::string());
    keys[k].Number = ParseFloat(keys[k].Text);
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const TKey &x = keys[a], &y = keys[b];
    if (x.Number && y.Number) return *x.Number < *y.Number;
    if (x.Number || y.Number) return x.Number.has_value();
    return x.Text < y.Text;
  });
  ReorderRows(order);
}

void TReportList::WatchItems() { Rewatch(Items.size()); }

void TReportList::Rewatch(size_t unwatchedFrom) {
  // Rows whose items the old watch saw deleted lose them first, so that an address used again by a new
  // item never brings a row back. Lines from `unwatchedFrom` on carry their items themselves.
  for (size_t i = 0; i < unwatchedFrom; ++i) Items[i] = Item(i);
  Watch.reset();
  Watch = std::make_shared<TReportItemWatch>(LiveItems());
}

std::vector<TAbstractItem*> TReportList::LiveItems() const { return ItemsOfRows(0, RowCount() - 1); }

std::vector<TAbstractItem*> TReportList::ItemsOfRows(int first, int last) const {
  std::vector<TAbstractItem*> out;
  std::unordered_set<const TAbstractItem*> seen;
  first = std::max(first, 0);
  last = std::min(last, RowCount() - 1);
  for (int r = first; r <= last; ++r)
    if (TAbstractItem* it = Item(static_cast<size_t>(r) + 3); it && seen.insert(it).second) out.push_back(it);
  return out;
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
