/*
 * Turns text files of CAD polylines, arcs, block references and labels into street items. Parsing
 * and importing are separate: the Parse functions only build plain records and throw on bad input,
 * and the Import functions add items from these records and leave them selected. AutoImportFolder
 * joins the two for a whole folder, with a fixed table that gives the kind, group and look for
 * each file name. It parses every file before it touches the street, so a malformed file stops the
 * import with nothing changed.
 */
#include "exchange/TextImport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PointCommands.h"

namespace ulitsa {

namespace {

// Rulers brought in from a CAD file are drawn green.
constexpr TColor kImportedRulerColor = MakeColor(0, 128, 0, 255);

[[noreturn]] void Fail(int line, const std::string& what) {
  throw EUlitsaError("Text import: line " + std::to_string(line) + ": " + what);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// substr clamps the length, so a text shorter than the prefix is simply no match.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The lines of a text without the blank lines at its end (an editor's last line break).
std::vector<std::string> TextLines(std::string_view text) {
  // Only lines at the end are dropped, so an index into the result still leads to the right line
  // number in messages.
  std::vector<std::string> lines = SplitLines(text);
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

std::string Quoted(std::string_view text) {
  std::string q(1, '"');
  q.append(text);
  q.push_back('"');
  return q;
}

// Lines from index `at` on must number at least `need`, else the record that starts at `start` is cut short.
void Require(const std::vector<std::string>& lines, size_t at, size_t need, size_t start, const char* record) {
  if (lines.size() < at + need) Fail(static_cast<int>(start) + 1, "the record " + Quoted(record) + " is cut short");
}

int LineNo(size_t i) { return static_cast<int>(i) + 1; }

}  // namespace

// Takes a decimal comma as well as a point: "12,5" is 12.5. Anything ParseFloat refuses is
// reported with the text as it stood in the file.
double ParseCadNumber(std::string_view text, int line) {
  std::string s(Trim(text));
  for (char& c : s)
    if (c == ',') c = '.';
  if (auto v = ParseFloat(s)) return *v;
  Fail(line, Quoted(text) + " is not a number");
}

// Each of the three numbers must be closed by a semicolon, and only blanks may follow the last. Z
// has to be a valid number but is then dropped: "10,5;20;3;" gives (10.5, 20, 0).
TXYZ ParseCadPosition(std::string_view text, int line) {
  double v[3];
  std::string_view rest = text;
  for (double& x : v) {
    const size_t semi = rest.find(';');
    if (semi == std::string_view::npos) Fail(line, Quoted(text) + " is not a position X;Y;Z;");
    x = ParseCadNumber(rest.substr(0, semi), line);
    rest.remove_prefix(semi + 1);
  }
  if (!Trim(rest).empty()) Fail(line, Quoted(text) + " is not a position X;Y;Z;");
  return {v[0], v[1], 0};
}

TXYZArray SampleCadArc(const TXYZ& centre, double radius, double start, double end) {
  // The sweep within one turn, so that angles far apart (a file may give any) make no endless arc: an end
  // not after the start, or more than a turn after it, runs to the same direction within a turn.
  constexpr double kTurn = 2 * std::numbers::pi;
  // The angles are in radians. A difference that is not finite is taken as 0 and so becomes a full
  // turn on the next line. A start of 5.5 and an end of 0.5 give -5, which becomes 1.28.
  double d = std::isfinite(end - start) ? std::fmod(end - start, kTurn) : 0;
  if (d <= 0) d += kTurn;
  // About one segment for every 30 degrees and never fewer than 3: a quarter turn gets 3 segments,
  // a full turn 12. The loop includes both ends, so there is one point more than segments.
  const int f = std::max(3, static_cast<int>(std::nearbyint(d / (std::numbers::pi / 6))));
  TXYZArray pts;
  for (int i = 0; i <= f; ++i) {
    const TXYZ r = RotateXY(MakeXYZ(radius, 0), start + d * i / f);
    pts.push_back({centre.X + r.X, centre.Y + r.Y, 0});
  }
  return pts;
}

// Reads records of differing length one after another, with blank lines allowed between them. A
// polyline is its key word, a point count and that many positions; an arc is its key word, centre,
// radius, start and end angle. `i` always stands at the start of a record, and a polyline of 3
// points moves it on by 5.
std::vector<TCadPolyline> ParsePllText(std::string_view text) {
  const std::vector<std::string> lines = TextLines(text);
  std::vector<TCadPolyline> out;
  size_t i = 0;
  while (i + 2 <= lines.size()) {
    const std::string_view key = Trim(lines[i]);
    if (StartsWith(key, "LWPolyLine")) {
      const double count = ParseCadNumber(lines[i + 1], LineNo(i + 1));
      if (count < 0 || count != std::floor(count)) Fail(LineNo(i + 1), "a point count must be a whole number");
      // Compared while still a double, as a value too large for size_t must not be converted. It
      // also bounds the sum in the check below.
      if (count > static_cast<double>(lines.size())) Fail(LineNo(i), "the record \"LWPolyLine\" is cut short");
      const size_t n = static_cast<size_t>(count);
      Require(lines, i + 2, n, i, "LWPolyLine");
      TCadPolyline pl;
      for (size_t k = 0; k < n; ++k) pl.Points.push_back(ParseCadPosition(lines[i + 2 + k], LineNo(i + 2 + k)));
      // A polyline of fewer than two points is read past but gives no line.
      if (n >= 2) out.push_back(std::move(pl));
      i += 2 + n;
    } else if (StartsWith(key, "Arc")) {
      Require(lines, i + 1, 4, i, "Arc");
      const TXYZ centre = ParseCadPosition(lines[i + 1], LineNo(i + 1));
      const double radius = ParseCadNumber(lines[i + 2], LineNo(i + 2));
      const double s = ParseCadNumber(lines[i + 3], LineNo(i + 3));
      const double e = ParseCadNumber(lines[i + 4], LineNo(i + 4));
      // The arc is already broken into points here; the flag lets ImportPolylines add the
      // companion arc item.
      out.push_back({SampleCadArc(centre, radius, s, e), true});
      i += 5;
    } else if (key.empty()) {
      ++i;
    } else {
      Fail(LineNo(i), "Key word LWPolyLine or Arc not found");
    }
  }
  // At most one line can be left over. Blank lines at the end are already gone, so it is a key
  // word with nothing after it.
  if (i < lines.size() && !Trim(lines[i]).empty()) Fail(LineNo(i), "a record is cut short");
  return out;
}

// Each record takes exactly four lines: the key word, a line that is not looked at, the angle and
// the position. Blank lines between records are not skipped here and fail as a wrong key word.
std::vector<TCadBlock> ParsePntText(std::string_view text) {
  const std::vector<std::string> lines = TextLines(text);
  std::vector<TCadBlock> out;
  size_t i = 0;
  // Two remaining lines are enough to enter, so a wrong key word is reported before a missing
  // line; Require then catches a record of two or three lines. A single line left over fails after
  // the loop.
  for (; i + 2 <= lines.size(); i += 4) {
    if (Trim(lines[i]) != "BlockRef") throw EUlitsaError("Key word BlockRef not found");
    Require(lines, i, 4, i, "BlockRef");
    TCadBlock b;
    b.Angle = ParseCadNumber(lines[i + 2], LineNo(i + 2));
    b.Point = ParseCadPosition(lines[i + 3], LineNo(i + 3));
    out.push_back(b);
  }
  if (i < lines.size()) Fail(LineNo(i), "the record \"BlockRef\" is cut short");
  return out;
}

// Each record takes four lines: the key word, the position, the angle and the quoted text. One to
// three lines left at the end are an error.
std::vector<TCadText> ParseTextRecords(std::string_view text) {
  const std::vector<std::string> lines = TextLines(text);
  std::vector<TCadText> out;
  size_t i = 0;
  for (; i + 4 <= lines.size(); i += 4) {
    if (!StartsWith(lines[i], "Text")) Fail(LineNo(i), "Key word Text not found");
    TCadText t;
    t.Point = ParseCadPosition(lines[i + 1], LineNo(i + 1));
    const std::string& angle = lines[i + 2];
    // The first character of the angle line is dropped unread and the number starts at the second.
    // An empty line is passed on as it is, because substr(1) would throw on it.
    t.Angle = ParseCadNumber(angle.empty() ? angle : std::string_view(angle).substr(1), LineNo(i + 2));
    const std::string& s = lines[i + 3];
    const size_t quote = s.find('"');
    // Requires at least one character after the opening quote, so the length computed below cannot
    // go under zero.
    if (quote == std::string::npos || s.size() < quote + 2) Fail(LineNo(i + 3), "a text must stand in quotation marks");
    // Takes what lies between the first quote and the last character of the line, so quotes inside
    // the text are kept. For "Ok" in quotes the size is 4 and the quote at 0, which leaves 2
    // characters from index 1.
    t.Text = s.substr(quote + 1, s.size() - quote - 2);
    out.push_back(std::move(t));
  }
  if (i < lines.size()) Fail(LineNo(i), "the record \"Text\" is cut short");
  return out;
}

namespace {
// Keeps point records out of line kinds and lines out of point kinds. The importers call it before
// they open the undo step, so a wrong tag leaves the street as it was.
void RequireKind(int tag, bool pointKind) {
  const TKindInfo& k = KindByTag(tag);
  if (k.PointLike != pointKind)
    throw EUlitsaError(std::string("Text import: ") + k.Name +
                       (pointKind ? " is not a kind of points" : " is not a kind of lines or areas"));
}
}  // namespace

std::vector<TAbstractItem*> ImportPolylines(TStreetStructure& street, const std::vector<TCadPolyline>& lines, int tag) {
  RequireKind(tag, false);
  TUndoStep step(street, kTextImportStep);
  // Must come before the first change, the clearing of the selection included.
  NoteStreetChange(street);
  street.Selection.Clear();
  std::vector<TAbstractItem*> created;
  for (const TCadPolyline& pl : lines) {
    TAbstractItem* it = street.ItemList(tag).AddNew();
    street.Selection.AddItem(it);
    created.push_back(it);
    // Inserting at the current count appends, so the points keep the order of the file.
    for (const TXYZ& p : pl.Points) it->Points.InsertNewPoint(it->Points.Count(), p);
    if (!pl.Arc) continue;
    // An arc gets a second item of kind ArcCoords, built from the line's own point records and not
    // from fresh coordinates. It is neither selected nor returned, so callers set no group or look
    // on it.
    TAbstractItem* arc = street.ItemList(TKind::ArcCoords).AddNew();
    for (int k = 0; k < it->Points.Count(); ++k) arc->Points.InsertPoint(arc->Points.Count(), it->Points.Record(k));
  }
  return created;
}

std::vector<TAbstractItem*> ImportBlocks(TStreetStructure& street, const std::vector<TCadBlock>& blocks, int tag) {
  RequireKind(tag, true);
  TUndoStep step(street, kTextImportStep);
  NoteStreetChange(street);
  street.Selection.Clear();
  std::vector<TAbstractItem*> created;
  // Kinds that need two points or more take their direction from a second point, one unit from the
  // first along the block's angle. A block at (10, 20) with angle 0 gets (11, 20); for other kinds
  // the angle is not used.
  const bool oriented = KindByTag(tag).MinPointCount >= 2;
  for (const TCadBlock& b : blocks) {
    TAbstractItem* it = street.ItemList(tag).AddNew();
    street.Selection.AddItem(it);
    created.push_back(it);
    it->Points.InsertNewPoint(0, b.Point);
    if (oriented) it->Points.InsertNewPoint(1, b.Point + RotateXY(MakeXYZ(1, 0), b.Angle));
    if (auto* ruler = dynamic_cast<TRulerItem*>(it)) ruler->RulerColor = kImportedRulerColor;
  }
  return created;
}

// The kind is fixed, so no tag is checked. A label always gets two points, the second one unit
// away along the text's angle.
std::vector<TAbstractItem*> ImportTextLabels(TStreetStructure& street, const std::vector<TCadText>& texts) {
  TUndoStep step(street, kTextImportStep);
  NoteStreetChange(street);
  street.Selection.Clear();
  std::vector<TAbstractItem*> created;
  for (const TCadText& t : texts) {
    auto* label = static_cast<TTextLabelItem*>(street.ItemList(TKind::TextLabel).AddNew());
    street.Selection.AddItem(label);
    created.push_back(label);
    label->Points.InsertNewPoint(0, t.Point);
    label->Points.InsertNewPoint(1, t.Point + RotateXY(MakeXYZ(1, 0), t.Angle));
    label->Text = t.Text;
  }
  return created;
}

// Built once, on the first call, and kept for the life of the program, so pointers to its entries
// stay valid. The order of the entries is the order in which AutoImportFolder reads and imports
// the files.
const std::vector<TAutoImportEntry>& AutoImportTable() {
  static const std::vector<TAutoImportEntry> table = [] {
    std::vector<TAutoImportEntry> t;
    // The returned reference holds only until the next entry is added, since the vector may move
    // its elements. The helpers below finish with it before they return.
    auto add = [&](const char* file, const char* group, TKind kind) -> TAutoImportEntry& {
      TAutoImportEntry& e = t.emplace_back();
      e.File = file;
      e.Group = group;
      e.Tag = TagOf(kind);
      return e;
    };
    auto curb = [&](const char* file, const char* group, float width, TColor color) {
      TAutoImportEntry& e = add(file, group, TKind::Bort);
      e.DrawWidth = width;
      e.Color = color;
      // Tells AutoImportFolder to set this width and colour; a curb entry without it would keep
      // the defaults of a new item.
      e.HasLook = true;
    };
    curb("LI_Борт ПЧ", "Line_Борт ПЧ", 0.2f, MakeColor(0, 128, 64, 255));
    curb("LI_Борт Тротуара", "Line_Борт Тротуара", 0.1f, MakeColor(0, 0, 0, 255));
    // A design line entry has either a style or a colour. AutoImportFolder goes by whether Style
    // is empty, so a colour set beside a style would be ignored.
    auto styled = [&](const char* file, const char* group, const char* style) {
      add(file, group, TKind::DesignLine).Style = style;
    };
    auto coloured = [&](const char* file, const char* group, TColor color) {
      add(file, group, TKind::DesignLine).Color = color;
    };
    styled("LI_Край ПЧ", "Line_ПЧ б/б", "Край ПЧ");
    styled("LI_Край Тротуара", "Line_Тротуар б/б", "Край тротуара");
    styled("LI_Обочина", "Line_Обочина", "Обочина");
    coloured("LI_Здания", "Line_Здания", MakeColor(0, 0, 255, 255));
    coloured("LI_Остановки", "Line_Остановки", MakeColor(255, 0, 0, 255));
    coloured("L_Прочее", "Line_Прочее", MakeColor(0, 0, 0, 255));
    coloured("LI_Бровка", "Line_Бровка", MakeColor(128, 128, 64, 255));
    coloured("LI_Подошва", "Line_Подошва", MakeColor(128, 128, 64, 255));
    // Several files may share one group: all the fences go into the same one and differ only by
    // style.
    styled("LI_Забор мет низ", "Line_Забор", "Забор мет низ");
    styled("LI_Забор мет выс", "Line_Забор", "Забор мет выс");
    styled("LI_Забор мет сетка", "Line_Забор", "Забор мет сетка");
    styled("LI_Забор бет выс", "Line_Забор", "Забор бет выс");
    styled("LI_Забор деревянный сплошной", "Line_Забор", "Забор деревянный сплошной");
    styled("LI_Забор штакетник", "Line_Забор", "Забор штакетник");
    styled("LI_Подпорная стенка", "Line_Подпорная стенка", "Подпорная стенка");
    styled("L_Прочее_Штрих", "Line_Проч_Штрих", "штриховая");
    styled("LG_Деревья рядами", "Зелень_Деревья рядами", "Деревья рядами");
    styled("LG_Кусты рядами", "Зелень_Кусты рядами", "Кусты рядами");
    styled("LG_Контур раст", "Зелень_Контур раст", "Контур раст");

    // These two have an empty group name, which is still set on their items, and no style.
    add("BI_Решетка", "", TKind::Reshet);
    add("BI_Колодец", "", TKind::Kolod);

    // For blocks, Style holds the name of the block to draw. It need not match the file name, as
    // the road sign entry below shows.
    auto block = [&](const char* file, const char* group, const char* name) {
      add(file, group, TKind::DesignBlock).Style = name;
    };
    block("BI_Фонарь мет 1", "Block_Фонари", "Фонарь мет 1");
    block("BI_Фонарь мет 2", "Block_Фонари", "Фонарь мет 2");
    block("BI_Фонарь бет 1", "Block_Фонари", "Фонарь бет 1");
    block("BI_Фонарь бет 2", "Block_Фонари", "Фонарь бет 2");
    block("BI_Столб мет", "Block_Фонари", "Столб мет");
    block("BI_Столб бет", "Block_Фонари", "Столб бет");
    block("BI_Столбик ограждения", "Block_Ограждения", "Столбик ограждения");
    block("BG_Газон", "Зелень_Газон", "Газон");
    block("BG_Лес", "Зелень_Лес", "Лес");
    block("BG_Березка", "Зелень_Березки", "Березка");
    block("BG_Елка", "Зелень_Елки", "Елка");
    block("BG_Древо лиственное треугольное", "Зелень_Деревья прочие", "Древо лиственное треугольное");
    block("BG_Куст", "Зелень_Кусты", "Куст");
    block("BG_Пустырь", "Зелень_Пустырь", "Пустырь");
    block("BI_Дор_знак", "Block_Знаки", "Дор.знак");
    block("BI_Остановка без пав", "Block_Остановки", "Остановка");
    block("BI_Рекл.щит", "Block_Щиты", "Щит рекл.");
    block("BI_Опора_рекл_щита", "Block_Опора рекл.", "Опора рекл.");
    block("BI_Эл_щит", "Block_Эл.щит", "Эл.щит");
    block("BI_Стрелка", "Block_Стрелка", "Стрелка");
    block("BI_Светофор", "Block_Светофор", "Светофор");
    block("BM_Фонтан", "Block_Фонтан", "Фонтан");
    block("BM_Тел_будка", "Block_Тел.будка", "Тел.будка");

    auto text = [&](const char* file, const char* group, TColor color, bool outline, int32_t size) {
      TAutoImportEntry& e = add(file, group, TKind::TextLabel);
      e.Color = color;
      e.Outline = outline;
      e.TextSize = size;
    };
    text("T_Названия", "Текст_Названия", MakeColor(0, 0, 0, 255), true, 24);
    text("T_Здания", "Текст_Здания", MakeColor(0, 0, 255, 255), false, 16);
    text("T_Надписи", "Текст_прочее", MakeColor(255, 0, 255, 255), false, 16);
    text("T_Колодцы", "Текст_прочее", MakeColor(255, 0, 255, 255), false, 16);
    text("T_Материал Ц", "Текст_Ц", MakeColor(0, 0, 0, 255), false, 14);
    text("T_Материал А", "Текст_А", MakeColor(0, 0, 0, 255), false, 14);
    return t;
  }();
  return table;
}

// Labels are told apart first, as they have a record format of their own whatever their kind says
// about points. The answer also selects the parser in AutoImportFolder.
std::string AutoImportExtension(const TAutoImportEntry& entry) {
  if (entry.Tag == TagOf(TKind::TextLabel)) return ".txt";
  return KindByTag(entry.Tag).PointLike ? ".pnt" : ".pll";
}

namespace {
// Opened as binary so that the bytes reach TextFileToUtf8 unchanged.
std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EUlitsaError("Text import: cannot read " + path.string());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return TextFileToUtf8(bytes);
}

// The overload with an error code does not throw for a path that cannot be examined; such a path
// counts as no file.
bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

void SetGroup(const std::vector<TAbstractItem*>& items, const std::string& group) {
  for (TAbstractItem* it : items) {
    NoteItemChange(it);
    it->SetGroupName(group);
  }
}
}  // namespace

std::vector<std::string> AutoImportFolder(TStreetStructure& street, const std::string& folder) {
  const std::filesystem::path dir(folder);
  // Every file is read and parsed before the street changes.
  struct TStep {
    // Points into the static table, so it stays valid while the steps are moved about in the
    // vector.
    const TAutoImportEntry* Entry;
    std::filesystem::path Path;
    std::vector<TCadPolyline> Lines;
    std::vector<TCadBlock> Blocks;
    std::vector<TCadText> Texts;
  };
  std::vector<TStep> steps;
  for (const TAutoImportEntry& e : AutoImportTable()) {
    const std::string ext = AutoImportExtension(e);
    std::vector<std::filesystem::path> names{dir / (e.File + ext)};
    // Point files may come in numbered parts: besides the plain name, the endings _1 to _9 are
    // tried, and each file found becomes a step of its own. Gaps in the numbers do no harm.
    if (ext == ".pnt")
      for (char d = '1'; d <= '9'; ++d) {
        std::string name = e.File;
        name.append(1, '_').append(1, d).append(".pnt");
        names.push_back(dir / name);
      }
    for (const auto& path : names) {
      // A file that is not there is skipped, so a folder may hold just some of the table's names.
      if (!IsFile(path)) continue;
      TStep s{&e, path, {}, {}, {}};
      try {
        const std::string text = ReadTextFile(path);
        if (ext == ".pnt")
          s.Blocks = ParsePntText(text);
        else if (ext == ".txt")
          s.Texts = ParseTextRecords(text);
        else
          s.Lines = ParsePllText(text);
      } catch (const EUlitsaError& err) {
        // The parser's message knows the line but not the file, so the file name is put in front.
        throw EUlitsaError(path.filename().string() + ": " + err.what());
      }
      steps.push_back(std::move(s));
    }
  }
  std::vector<std::string> read;
  // With no file found the function returns before an undo step is opened and before the selection
  // is cleared.
  if (steps.empty()) return read;
  // Opened around the whole loop, while the Import functions open steps of their own inside it.
  TUndoStep step(street, kTextImportStep);
  for (TStep& s : steps) {
    const TAutoImportEntry& e = *s.Entry;
    read.push_back(s.Path.filename().string());
    if (AutoImportExtension(e) == ".txt") {
      const std::vector<TAbstractItem*> labels = ImportTextLabels(street, s.Texts);
      SetGroup(labels, e.Group);
      for (TAbstractItem* it : labels) {
        // The cast holds because ImportTextLabels creates items of the label kind only.
        auto& label = static_cast<TTextLabelItem&>(*it);
        label.TextColor = e.Color;
        label.TextSize = e.TextSize;
        label.Outline = e.Outline;
        label.FontName = "Arial";
        label.FontStyle = 0;
        label.TextAlign = 6;
      }
      continue;
    }
    if (KindByTag(e.Tag).PointLike) {
      const std::vector<TAbstractItem*> items = ImportBlocks(street, s.Blocks, e.Tag);
      SetGroup(items, e.Group);
      for (TAbstractItem* it : items)
        if (auto* b = dynamic_cast<TDesignBlockItem*>(it)) b->StyleName = e.Style;
      continue;
    }
    const std::vector<TAbstractItem*> items = ImportPolylines(street, s.Lines, e.Tag);
    SetGroup(items, e.Group);
    for (TAbstractItem* it : items) {
      // Curbs take width and colour from the table, design lines a style or else a colour.
      if (auto* c = dynamic_cast<TBortItem*>(it); c && e.HasLook) {
        c->DrawWidth = e.DrawWidth;
        c->Color = e.Color;
      } else if (auto* d = dynamic_cast<TDesignLineItem*>(it)) {
        if (e.Style.empty())
          d->Color = e.Color;
        else
          d->ExtStyle = e.Style;
      }
    }
    street.MergeEqualPoints();
    // The selection still holds the lines ImportPolylines made for this one file, so only these
    // are passed on for joining, while equal points are merged with the street as a whole. Labels
    // and blocks have left the loop body earlier and go through neither.
    JoinLines(street, street.Selection.Present());
  }
  street.Selection.Clear();
  // The names of the files read, in table order, each plain name before its numbered parts.
  return read;
}

}  // namespace ulitsa
