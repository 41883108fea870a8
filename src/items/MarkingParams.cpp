#include "items/MarkingParams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "items/MarkingItems.h"
#include "session/Directories.h"

namespace ulitsa {

std::string MarkingTexturePath(const std::string& textureFile) {
  return DataFilePath(std::string(kMarkingFolder) + "\\" + textureFile);
}

// ---- INI text ----

namespace {

std::string_view TrimView(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

const std::string* TIniSection::Find(std::string_view key) const {
  for (const auto& [name, value] : Values)
    if (SameText(name, key)) return &value;
  return nullptr;
}

std::vector<TIniSection> ParseIni(std::string_view utf8) {
  std::vector<TIniSection> sections;
  TIniSection* current = nullptr;
  for (const std::string& raw : SplitLines(utf8)) {
    const std::string_view line = TrimView(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const std::string name(TrimView(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      current = nullptr;
      for (TIniSection& s : sections)
        if (SameText(s.Name, name)) current = &s;
      if (!current) current = &sections.emplace_back(TIniSection{name, {}});
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    std::string_view value = TrimView(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    current->Values.emplace_back(std::string(TrimView(line.substr(0, eq))), std::string(value));
  }
  return sections;
}

// ---- templates ----

namespace {

constexpr const char* kKeys[] = {"TextureFile", "Period",      "Disp1",  "Disp2",   "Description",
                                 "SqCoeff",     "FullPeriods", "Yellow", "Plastic", "CountItems"};

std::string Text(const TIniSection& s, const char* key) {
  const std::string* v = s.Find(key);
  return v ? *v : std::string();
}

// A number a 32-bit float holds, or 0; "," is taken as the decimal separator too.
float Float(const TIniSection& s, const char* key) {
  std::string text = Text(s, key);
  for (char& c : text)
    if (c == ',') c = '.';
  const std::optional<double> v = ParseFloat(text);
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return 0;
  return static_cast<float>(*v);
}

bool Bool(const TIniSection& s, const char* key) { return ParseInt(Text(s, key)).value_or(0) != 0; }

std::string FloatText(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// A text on one line of the file.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// A value as written after its "=": in double quotes when reading would lose something of it otherwise
// (blanks at either end, or quotes around it).
std::string ValueText(const std::string& text) {
  std::string s = OneLine(text);
  const bool quoted = s.size() >= 2 && s.front() == '"' && s.back() == '"';
  if (!s.empty() && (Blank(s.front()) || Blank(s.back()) || quoted)) s = '"' + s + '"';
  return s;
}

// An entry's name as its record keeps it: cut to the record's 255 bytes, without the blanks that such a cut
// may leave at its end (a section name read from the file has none there).
std::string StoredName(const std::string& name) {
  TLnParam p;
  p.SetName(name);
  std::string s = p.Name();
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

}  // namespace

TLnParam LnParamFromSection(const TIniSection& section) {
  TLnParam p;
  p.SetName(section.Name);
  p.SetTextureFile(Text(section, "TextureFile"));
  p.SetPeriod(Float(section, "Period"));
  p.SetDisp1(Float(section, "Disp1"));
  p.SetDisp2(Float(section, "Disp2"));
  p.SetDescription(Text(section, "Description"));
  p.SetSqCoeff(Float(section, "SqCoeff"));
  p.SetFlags(Bool(section, "FullPeriods"), Bool(section, "Yellow"), Bool(section, "Plastic"),
             Bool(section, "CountItems"));
  return p;
}

namespace {

// The entries of a template text in UTF-8.
TLnParamArray TableOfText(std::string_view utf8) {
  // Sections whose names are the same as their records keep them are one entry, as sections of the same
  // name in the file are: the later one adds its lines to the first.
  std::vector<TIniSection> sections;
  for (TIniSection& s : ParseIni(utf8)) {
    s.Name = StoredName(s.Name);
    auto same =
        std::find_if(sections.begin(), sections.end(), [&](const TIniSection& e) { return SameText(e.Name, s.Name); });
    if (same == sections.end())
      sections.push_back(std::move(s));
    else
      same->Values.insert(same->Values.end(), s.Values.begin(), s.Values.end());
  }
  TLnParamArray table;
  for (const TIniSection& s : sections) table.push_back(LnParamFromSection(s));
  return table;
}

}  // namespace

TLnParamArray ReadLnRazmetText(std::string_view bytes) {
  // A byte order mark says UTF-8, and bytes that are no UTF-8 are Windows-1251. Bytes that are both (every
  // letter of Windows-1251 text followed by a byte that continues UTF-8: "Рё" is the bytes of "и") are the
  // writer's own when they are exactly what the writer makes of the entries they hold as Windows-1251: the
  // writer writes Windows-1251 only, so that every template it wrote reads back as it was. Other such texts
  // (made by hand in an editor that saves UTF-8) are UTF-8.
  const bool plain = std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  if (plain || bytes.substr(0, 3) == "\xEF\xBB\xBF" || !IsWellFormedUtf8(bytes))
    return TableOfText(TextFileToUtf8(bytes));
  TLnParamArray written = TableOfText(Cp1251ToUtf8(bytes));
  if (WriteLnRazmetText(written) == bytes) return written;
  return TableOfText(bytes);
}

TLnParamArray ReadLnRazmetFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw EUlitsaError("ReadLnRazmetFile: cannot open " + path.string());
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw EUlitsaError("ReadLnRazmetFile: cannot read " + path.string());
  return ReadLnRazmetText(bytes);
}

std::string WriteLnRazmetText(const TLnParamArray& table) {
  std::string out;
  const auto line = [&](const std::string& text) { out += Utf8ToCp1251(text) + "\r\n"; };
  const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  for (const TLnParam& p : table) {
    std::string section(1, '[');
    section += OneLine(p.Name());
    section += ']';
    line(section);
    const std::string values[] = {ValueText(p.TextureFile()), FloatText(p.Period()),      FloatText(p.Disp1()),
                                  FloatText(p.Disp2()),       ValueText(p.Description()), FloatText(p.SqCoeff()),
                                  flag(p.FullPeriods()),      flag(p.Yellow()),           flag(p.Plastic()),
                                  flag(p.CountItems())};
    for (size_t k = 0; k < std::size(kKeys); ++k) line(std::string(kKeys[k]) + "=" + values[k]);
    line("");
  }
  return out;
}

void WriteLnRazmetFile(const std::filesystem::path& path, const TLnParamArray& table) {
  const std::string text = WriteLnRazmetText(table);
  WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TLnParamArray DefaultMarkingTable() {
  try {
    return ReadLnRazmetFile(DataFilePath(kDefaultLnRazmetFile));
  } catch (const EUlitsaError&) {
    return TLnParamArray{};  // no template: every line is of an unknown type
  }
}

// ---- the street's table ----

const TLnParamArray& ParamTable(TStreetStructure& street) { return street.MarkingParams(); }

void SetParamTable(TStreetStructure& street, const TLnParamArray& table) {
  // Every line is marked changed, and the first one makes the batches anew for the new table.
  street.SetMarkingParams(table);
  SyncMarkingBatches(street);
  for (TAbstractItem* it : street.ItemList(TLineRazmetItem::kTag).All())
    static_cast<TLineRazmetItem*>(it)->ParamIndex();
}

bool SameParamTable(const TLnParamArray& a, const TLnParamArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TLnParam& x, const TLnParam& y) { return x.Raw == y.Raw; });
}

int FindParam(const TLnParamArray& table, const std::string& name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].Name() == name) return static_cast<int>(i);
  return -1;
}

const std::vector<std::string>& PaintKindNames() {
  static const std::vector<std::string> names{"Краска белая", "Пластик белый", "Краска желтая", "Пластик желтый"};
  return names;
}

const std::string& PaintKindName(const TLnParam& entry) {
  return PaintKindNames()[static_cast<size_t>(entry.Yellow() * 2 + entry.Plastic())];
}

}  // namespace ulitsa
