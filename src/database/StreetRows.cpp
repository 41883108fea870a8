/*
 * Splits a street into database rows and joins rows back into the street file's bytes. SplitStreet
 * saves the street whole, cuts those bytes around the points block, and gives each item its record
 * beside text derived from it: geometry, measures and report cells as JSON. It then runs
 * JoinStreet on the result and raises unless the bytes match. The report half builds each kind's
 * report table twice over: once on an empty street for the column names, cached for the process,
 * and once on the real street for the cells, which are matched to those columns by position.
 */
#include "database/StreetRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "model/AbstractItem.h"
#include "model/StreetStructure.h"
#include "reports/AllReports.h"
#include "reports/ReportList.h"

namespace ulitsa {

namespace {

// An int32 Id and three doubles, 28 bytes; it only sizes the buffer that JoinStreet reserves.
constexpr size_t kPointRecordSize = 4 + 3 * 8;

// std::to_chars gives the shortest text that reads back as the same double, with a point in every
// locale. That text never exceeds 24 characters for a double, so the buffer suffices.
void AppendNumber(std::string& s, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

void AppendXY(std::string& s, const TXYZ& p) {
  AppendNumber(s, p.X);
  s += ' ';
  AppendNumber(s, p.Y);
}

// With `close` the first point is written again at the end, as a WKT ring requires; `pts` must
// then not be empty.
std::string Coordinates(const TXYZArray& pts, bool close) {
  std::string s;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) s += ',';
    AppendXY(s, pts[i]);
  }
  if (close) {
    s += ',';
    AppendXY(s, pts.front());
  }
  return s;
}

std::string Geometry(TAbstractItem& item) {
  const TKindInfo& kind = item.Kind();
  if (kind.PointLike) {
    const TXYZArray pts = item.Points.GetPoints();
    if (pts.empty()) return {};
    std::string s = "MULTIPOINT(";
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i) s += ',';
      s += '(';
      AppendXY(s, pts[i]);
      s += ')';
    }
    return s + ")";
  }
  // The polyline is derived from the contour's points, so it is brought up to date before it is
  // copied. The copy lets the closing point be dropped below without touching the item.
  item.Points.UpdatePolyline();
  TXYZArray line = item.Points.Polyline;
  if (kind.Closed) {
    // The drawn outline as one ring; a polyline that closes itself does not repeat its first point.
    if (line.size() > 1 && line.front().X == line.back().X && line.front().Y == line.back().Y) line.pop_back();
    // Counted after the closing point is gone: A,B,C,A leaves three points and is written as
    // A,B,C,A, while A,B,A leaves two and gives no geometry.
    if (line.size() < 3) return {};
    return "POLYGON((" + Coordinates(line, true) + "))";
  }
  if (line.size() < 2) return {};
  return "LINESTRING(" + Coordinates(line, false) + ")";
}

const TKindReportDef* ReportOf(int tag) {
  // Runs on every lookup, so registration has to tolerate repeated calls.
  RegisterReports();
  for (const TKindReportDef& def : KindReports())
    if (def.Tag == tag) return &def;
  return nullptr;
}

// A name cut to at most `limit` bytes at a whole UTF-8 character.
std::string DatabaseName(const std::string& caption, size_t limit = 63) {
  std::string name = caption.empty() ? std::string("поле") : caption;
  if (name.size() > limit) {
    // name[cut] is the first byte dropped; while it is a UTF-8 continuation byte the cut moves
    // back. Forty Cyrillic letters take 80 bytes: byte 63 is the second half of a letter, so the
    // cut moves to 62 and keeps 31 whole letters.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    // Unsigned, because where char is signed the bytes of non-ASCII letters are negative and would
    // pass the control character test below.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The columns of each report that hold numbers (a blank cell or "-" where there is none); the others are
// texts. Areas share one table.
constexpr const char* kAreaNumbers[] = {"Нач. по оси", "Кон. по оси", "Длина", "Ширина нач.", "Ширина кон.", "Площадь"};
// Keys and captions must equal the report's own, byte for byte. A caption that differs raises no
// error: its column is simply treated as text.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& NumberColumns() {
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> columns = {
      {"razdpol", {std::begin(kAreaNumbers), std::end(kAreaNumbers)}},
      {"roadway", {std::begin(kAreaNumbers), std::end(kAreaNumbers)}},
      {"trotuar", {std::begin(kAreaNumbers), std::end(kAreaNumbers)}},
      {"gazon", {std::begin(kAreaNumbers), std::end(kAreaNumbers)}},
      {"oboch", {std::begin(kAreaNumbers), std::end(kAreaNumbers)}},
      {"bort", {"Начало", "Конец", "Длина", "Площадь в плане"}},
      {"lnrazmet", {"Начало", "Конец", "Длина"}},
      {"kolod", {"По оси", "От борта"}},
      {"reshet", {"По оси", "От борта"}},
      {"stop", {"Начало", "Конец", "Кол-во павильонов", "Расстояние от ПЧ", "Площадь пос.пл.", "Площадь кармана"}},
      {"txtlabel", {"По оси", "От оси"}},
      {"lndefect", {"Начало", "Конец", "Длина", "Площадь"}},
      {"sqdefect", {"Начало", "Конец", "Длина", "Площадь"}},
      {"radius", {"Начало", "Конец", "Радиус"}},
      {"slope", {"Начало", "Конец", "Уклон", "Радиус"}},
      {"dsgnline", {"Начало", "Конец", "Длина"}},
      {"dsnblock", {"По оси", "От оси"}},
      {"dsgnfigr", {"Начало", "Конец", "Площадь", "Периметр"}},
      {"kern", {"По оси", "От борта", "Толщина1", "Толщина2", "Толщина3"}},
      {"znak", {"Координата", "Площадь", "Высота"}},
  };
  return columns;
}

bool IsNumberColumn(const std::string& report, const std::string& caption) {
  for (const auto& [key, captions] : NumberColumns())
    if (key == report) return std::find(captions.begin(), captions.end(), caption) != captions.end();
  return false;
}

const std::vector<std::vector<TKindAttribute>>& AllKindAttributes() {
  // Built once, on first use, and indexed by tag; a kind without a report keeps an empty list.
  static const std::vector<std::vector<TKindAttribute>> all = [] {
    std::vector<std::vector<TKindAttribute>> out(kKindCount);
    for (int tag = 0; tag < kKindCount; ++tag) {
      const TKindReportDef* def = ReportOf(tag);
      if (!def) continue;
      TStreetStructure empty;
      // A report built on an empty street with no items is enough here, since only its captions
      // are read.
      const std::vector<std::string> captions = def->Build(empty, {}).Captions();
      for (size_t c = 0; c < captions.size(); ++c) {
        std::string name = DatabaseName(captions[c]);
        auto taken = [&](const std::string& n) {
          if (IsCommonColumn(n)) return true;
          for (const TKindAttribute& a : out[static_cast<size_t>(tag)])
            if (a.Name == n) return true;
          return false;
        };
        // A taken name gets a number from 2 up: a second "Длина" becomes "Длина 2". Cutting the
        // caption to 56 bytes leaves 7 for the space and the digits, so the name stays within 63.
        for (int n = 2; taken(name); ++n) name = DatabaseName(captions[c], 56) + " " + std::to_string(n);
        // The number test takes the full caption, not the shortened or numbered name, because
        // NumberColumns lists captions.
        out[static_cast<size_t>(tag)].push_back({name, IsNumberColumn(def->Key, captions[c])});
      }
    }
    return out;
  }();
  return all;
}

// Every item's report cells as a JSON object, for the kinds that have a report: the cells of number columns
// as JSON numbers (null when empty, the text when it is no number), the others as their text.
void FillAttributes(TStreetStructure& street, int tag, std::vector<std::string>& rows, size_t first) {
  const TKindReportDef* def = ReportOf(tag);
  if (!def) return;
  const std::vector<TKindAttribute>& columns = KindAttributes(tag);
  const std::vector<TAbstractItem*> items = street.ItemList(tag).All();
  const TReportList report = def->Build(street, items);
  // Maps items to report lines, as the report may order its rows differently from the list or give
  // an item several. The search starts at line index 3, and lines that belong to no item are
  // passed over.
  std::unordered_map<const TAbstractItem*, size_t> rowOf;
  for (size_t line = 3; line < report.Text().size(); ++line)
    if (const TAbstractItem* item = report.Item(line)) rowOf.emplace(item, line);  // an item's first row
  for (size_t i = 0; i < items.size(); ++i) {
    auto at = rowOf.find(items[i]);
    // An item with no row in the report keeps the "{}" its caller put there.
    if (at == rowOf.end()) continue;
    const std::vector<std::string> cells = report.Cells(at->second);
    std::string json = "{";
    for (size_t c = 0; c < columns.size() && c < cells.size(); ++c) {
      if (c) json += ',';
      AppendJsonString(json, columns[c].Name);
      json += ':';
      // In a number column "  3.0" gives 3, a blank cell gives null, and "5.19.1" or "-" stays a
      // quoted string.
      const std::optional<double> number = columns[c].Number ? ReportNumber(cells[c]) : std::nullopt;
      if (number)
        AppendNumber(json, *number);
      else if (columns[c].Number && cells[c].find_first_not_of(' ') == std::string::npos)
        json += "null";
      else
        AppendJsonString(json, cells[c]);
    }
    rows[first + i] = json + "}";
  }
}

}  // namespace

std::vector<std::string> KindFields(TStreetStructure& street) {
  std::vector<std::string> fields;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const size_t first = fields.size();
    // Each kind's slots are added before they are filled, so FillAttributes can write item i at
    // first + i.
    fields.resize(first + street.ItemList(tag).All().size(), "{}");
    FillAttributes(street, tag, fields, first);
  }
  return fields;
}

bool IsCommonColumn(const std::string& name) {
  static const char* const kCommon[] = {"street", "ordinal",   "item_id", "group_name", "comment", "comment2", "area",
                                        "length", "point_ids", "record",  "attributes", "geom",    "fid"};
  for (const char* c : kCommon)
    if (name == c) return true;
  return false;
}

std::optional<double> ReportNumber(const std::string& cell) {
  // Blank padded; a sign, digits with at most one point among or after them, an exponent.
  size_t i = cell.find_first_not_of(' ');
  // For a blank cell npos + 1 wraps to 0; the next line returns before `end` is used.
  const size_t end = cell.find_last_not_of(' ') + 1;
  if (i == std::string::npos) return std::nullopt;
  // std::from_chars accepts a minus but not a leading plus, so parsing starts after the plus.
  const size_t from = i + (cell[i] == '+' ? 1 : 0);
  if (cell[i] == '+' || cell[i] == '-') ++i;
  auto digits = [&] {
    const size_t at = i;
    while (i < end && cell[i] >= '0' && cell[i] <= '9') ++i;
    return i - at;
  };
  // Digits on both sides of the point are counted together: "5." and ".5" pass, "." alone does
  // not.
  size_t mantissa = digits();
  if (i < end && cell[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < end && (cell[i] == 'e' || cell[i] == 'E')) {
    ++i;
    if (i < end && (cell[i] == '+' || cell[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  // Anything left over rejects the cell: "5.19.1" stops at the second point, index 4 of 6. This
  // scan also keeps out "inf" and "nan", which std::from_chars would accept.
  if (i != end) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(cell.data() + from, cell.data() + end, v);
  // An exponent too large for a double, such as "1e999", passes the scan but is rejected here.
  if (r.ec != std::errc() || r.ptr != cell.data() + end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A tag outside 0 to kKindCount - 1 raises std::out_of_range; a negative one becomes a huge index
// and fails the same way.
const std::vector<TKindAttribute>& KindAttributes(int tag) { return AllKindAttributes().at(static_cast<size_t>(tag)); }

TStreetRows SplitStreet(TStreetStructure& street) {
  TStreetRows rows;
  rows.Name = street.StreetName;
  rows.Start = street.StreetStart;
  rows.Finish = street.StreetFinish;
  rows.WorkTime = street.WorkTime;
  // The reference that the blocks are cut from and the joined rows are compared with.
  const std::vector<uint8_t> whole = street.SaveToBytes();

  // The points block as the file holds it (sorted by Id), and every item's record in list order.
  TWriteStream points;
  street.PointStore.SaveToStream(points);
  size_t lists = 0;
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& list = street.ItemList(tag);
    // An empty list leaves no rows, so JoinStreet could not write a header for it.
    if (list.Empty()) continue;
    // A list's header: two 8-byte idents and an int32 count. `lists` adds up the size of all item
    // lists, which locates where they start at the end of the file.
    lists += 8 + 8 + 4;
    int ordinal = 0;
    for (TAbstractItem* it : list.All()) {
      TItemRow row;
      row.Tag = tag;
      row.Ordinal = ordinal++;
      row.Id = it->Id;
      row.Group = it->GroupName();
      row.Comment = it->Comment();
      row.Comment2 = it->Comment2();
      // Items that are not polygons keep an area of 0.
      if (auto* polygon = dynamic_cast<TPolygonItem*>(it)) row.Area = polygon->Area();
      row.Length = it->Points.Length();
      row.PointIds.reserve(static_cast<size_t>(it->Points.Count()));
      for (int i = 0; i < it->Points.Count(); ++i) row.PointIds.push_back(it->Points.PointId(i));
      TWriteStream record;
      it->SaveToStream(record);
      row.Record = record.Bytes();
      lists += row.Record.size();
      row.Geometry = Geometry(*it);
      rows.Items.push_back(std::move(row));
    }
  }
  // KindFields walks kinds and items in the same order as the loop above, so the two results pair
  // up by index.
  std::vector<std::string> fields = KindFields(street);
  for (size_t i = 0; i < rows.Items.size(); ++i) rows.Items[i].Attributes = std::move(fields[i]);

  const std::vector<uint8_t>& block = points.Bytes();
  auto at = std::search(whole.begin(), whole.end(), block.begin(), block.end());
  // The block and the lists must both fit after the match, or the Styles range below would end
  // before it starts.
  if (at == whole.end() || static_cast<size_t>(whole.end() - at) < block.size() + lists)
    throw EUlitsaError("Улица не раскладывается на записи базы: точки не найдены в файле");
  const size_t head = static_cast<size_t>(at - whole.begin());
  rows.Head.assign(whole.begin(), at);
  // Styles is what remains between points and lists. With 1000 bytes, a 292-byte block at 200 and
  // 400 bytes of lists, it covers bytes 492 to 600.
  rows.Styles.assign(at + static_cast<ptrdiff_t>(block.size()), whole.end() - static_cast<ptrdiff_t>(lists));
  rows.Points.reserve(static_cast<size_t>(street.PointStore.Count()));
  TReadStream in(block.data(), block.size(), "points");
  // Skips the 8-byte ident; the count follows.
  in.Seek(8);
  const int32_t count = in.ReadInt32();
  for (int32_t i = 0; i < count; ++i) {
    TPointRow p;
    p.Id = in.ReadInt32();
    p.X = in.ReadDouble();
    p.Y = in.ReadDouble();
    p.Z = in.ReadDouble();
    rows.Points.push_back(p);
  }
  // Byte equality proves that nothing was lost, wherever the search matched. The sizes must add up
  // as well: 200 + 292 + 108 + 400 = 1000.
  if (JoinStreet(rows) != whole || head + block.size() + rows.Styles.size() + lists != whole.size())
    throw EUlitsaError("Улица не раскладывается на записи базы: записи не дают файл улицы");
  return rows;
}

// Only Head, Points, Styles and each item's Tag and Record are used; a change to a name, comment
// or geometry in the rows does not reach the file.
std::vector<uint8_t> JoinStreet(const TStreetRows& rows) {
  TWriteStream s;
  // Covers all but the item lists; the 12 bytes are the points' ident and count.
  s.Reserve(rows.Head.size() + rows.Styles.size() + 12 + rows.Points.size() * kPointRecordSize);
  s.WriteBytes(rows.Head.data(), rows.Head.size());
  s.WriteIdent("PNTSTRCT");
  s.WriteInt32(static_cast<int32_t>(rows.Points.size()));
  for (const TPointRow& p : rows.Points) {
    s.WriteInt32(p.Id);
    s.WriteDouble(p.X);
    s.WriteDouble(p.Y);
    s.WriteDouble(p.Z);
  }
  s.WriteBytes(rows.Styles.data(), rows.Styles.size());
  // Each run of equal tags becomes one list, so rows must arrive grouped by kind and in list
  // order. Ordinal is not consulted, and a kind split into two runs would be written as two lists.
  for (size_t i = 0; i < rows.Items.size();) {
    const int tag = rows.Items[i].Tag;
    size_t end = i;
    while (end < rows.Items.size() && rows.Items[end].Tag == tag) ++end;
    s.WriteIdent("ITEMLIST");
    s.WriteIdent(KindByTag(tag).Ident);
    s.WriteInt32(static_cast<int32_t>(end - i));
    // Advances i to the end of the run, which is what moves the outer loop on.
    for (; i < end; ++i) s.WriteBytes(rows.Items[i].Record.data(), rows.Items[i].Record.size());
  }
  return s.Bytes();
}

}  // namespace ulitsa
