/*
 * Connects the option dialogs to the places their values live: the host, the registry settings,
 * the street and the info cells. Setters take effect at once. For the drawing options the
 * constructor saves the street's state, each accepted edit redraws, and Cancel puts the saved
 * state back. Passport data works the other way: Values gives the texts to edit and Ok writes back
 * only those that differ.
 */
#include "session/dialogs/OptionsDialogModels.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "model/StreetStructure.h"
#include "session/Settings.h"

namespace ulitsa {

// ---- options ----

TMiscOptionsModel::TState TMiscOptionsModel::State() const {
  TState s;
  s.SelectedPolygonHatch = Host.SelectedPolygonHatch();
  // A value outside the limits is shown as the nearest limit; the host's own value is not changed
  // by reading it.
  s.AutoSaveMinutes = std::clamp(Host.AutoSaveMinutes(), kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
  s.FVideoReadOnly = RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, false);
  s.SuperConnect = RegReadBool(regkeys::PointsEditorModule, regkeys::AllowSuperConnect, false);
  s.SuperConnectSession = Host.SessionSuperConnect();
  return s;
}

void TMiscOptionsModel::SetSelectedPolygonHatch(bool on) {
  Host.SetSelectedPolygonHatch(on);
  // The refresh comes after the new value is set, so the redraw uses it.
  Host.Refresh();
}

void TMiscOptionsModel::SetAutoSaveMinutes(int minutes) {
  Host.SetAutoSaveMinutes(std::clamp(minutes, kMinAutoSaveMinutes, kMaxAutoSaveMinutes));
}

// The setting is stored as "read only", so the answer is inverted; with nothing stored the default
// gives true.
bool FVideoOpensWritable() { return !RegReadBool(regkeys::MainForm, regkeys::FVideoReadOnly, false); }

void TMiscOptionsModel::SetFVideoReadOnly(bool on) { RegWriteBool(regkeys::MainForm, regkeys::FVideoReadOnly, on); }

// Changes both the stored setting and the running session. SetSuperConnectSession changes the
// session alone and leaves the stored setting as it is.
void TMiscOptionsModel::SetSuperConnect(bool on) {
  RegWriteBool(regkeys::PointsEditorModule, regkeys::AllowSuperConnect, on);
  Host.SetSessionSuperConnect(on);
}

void TMiscOptionsModel::SetSuperConnectSession(bool on) { Host.SetSessionSuperConnect(on); }

// ---- drawing options ----

namespace {
constexpr char kUpdateDiffTagEdges[] = "UpdateDiffTagEdges";
constexpr char kUpdateAllEdges[] = "UpdateAllEdges";
constexpr char kStopsYellow[] = "StopsYellow";
constexpr char kRWWhite[] = "RWWhite";
constexpr char kZnakScale[] = "ZnakScale";
constexpr char kZnakTxtLabels[] = "ZnakTxtLabels";
constexpr double kDefaultRazmerRound = 0.05;

// A whole number above zero, or nothing.
std::optional<int32_t> PositiveInt(const std::string& text) {
  std::optional<int32_t> v = ParseInt(text);
  if (!v || *v <= 0) return std::nullopt;
  return v;
}
}  // namespace

// Everything Cancel restores is copied here, so the model must be created before the first edit.
TMiscDrawOptionsModel::TMiscDrawOptionsModel(TStreetStructure& street, std::function<void()> refresh)
    : Street(street), Refresh(std::move(refresh)), SavedOptions(street.DrawOptions), SavedScale(street.RazmerScale()),
      SavedColor(street.RazmerColor()), SavedRound(street.RazmerRound()), SavedModified(street.Modified),
      SavedEverModified(street.EverModified) {}

TDrawSwitches TMiscDrawOptionsModel::Switches() const {
  TDrawSwitches s;
  // The "all edges" option is tested first and wins if both edge options are on.
  if (Street.GetOptionBool(kUpdateAllEdges))
    s.Edges = TEdgeMode::All;
  else if (Street.GetOptionBool(kUpdateDiffTagEdges))
    s.Edges = TEdgeMode::DiffTags;
  s.StopsYellow = Street.GetOptionBool(kStopsYellow);
  s.RWWhite = Street.GetOptionBool(kRWWhite);
  // Any text other than "0" counts as on.
  s.ZnakTxtLabels = Street.GetOptionText(kZnakTxtLabels) != "0";
  return s;
}

std::string TMiscDrawOptionsModel::ZnakScaleText() const { return Street.GetOptionText(kZnakScale); }

std::string TMiscDrawOptionsModel::RazmerScaleText() const {
  double scale = Street.RazmerScale();
  // Written as a negated test so that NaN, which fails every comparison, also becomes 1.
  if (!(scale > 0)) scale = 1;  // a scale of zero or below means 1
  // Rounding matters because the scale is set as a float: 29 percent is held as slightly less than
  // 0.29, and cutting off the fraction would show 28.
  return FormatInt(static_cast<int64_t>(std::nearbyint(scale * 100)));
}

std::string TMiscDrawOptionsModel::RazmerRoundText() const {
  double r = Street.RazmerRound();
  return FormatFloat(r > 0 ? r : kDefaultRazmerRound);
}

uint32_t TMiscDrawOptionsModel::RazmerColor() const { return static_cast<uint32_t>(Street.RazmerColor()); }

void TMiscDrawOptionsModel::Changed() {
  Street.InvalidateAll();
  if (Refresh) Refresh();
}

void TMiscDrawOptionsModel::SetSwitches(const TDrawSwitches& s) {
  // Both edge options are written each time, so at most one is left on and a mode chosen earlier
  // does not linger.
  Street.SetOptionBool(kUpdateDiffTagEdges, s.Edges == TEdgeMode::DiffTags);
  Street.SetOptionBool(kUpdateAllEdges, s.Edges == TEdgeMode::All);
  Street.SetOptionBool(kStopsYellow, s.StopsYellow);
  Street.SetOptionBool(kRWWhite, s.RWWhite);
  Street.SetOptionBool(kZnakTxtLabels, s.ZnakTxtLabels);
  Changed();
}

// A refused text returns false before the street is touched, and no redraw follows. The two
// setters below behave the same way.
bool TMiscDrawOptionsModel::SetZnakScaleText(const std::string& text) {
  std::optional<int32_t> v = PositiveInt(text);
  if (!v) return false;
  Street.SetOptionInt(kZnakScale, *v);
  Changed();
  return true;
}

bool TMiscDrawOptionsModel::SetRazmerScaleText(const std::string& text) {
  std::optional<int32_t> v = PositiveInt(text);
  if (!v) return false;
  // The text is in percent: "150" sets a scale of 1.5, and RazmerScaleText turns it back into 150.
  Street.SetRazmerScale(static_cast<float>(*v / 100.0));
  Changed();
  return true;
}

bool TMiscDrawOptionsModel::SetRazmerRoundText(const std::string& text) {
  std::optional<double> v = ParseFloat(text);
  if (!v || *v <= 0) return false;
  Street.SetRazmerRound(*v);
  Changed();
  return true;
}

void TMiscDrawOptionsModel::SetRazmerColor(uint8_t r, uint8_t g, uint8_t b) {
  // The alpha byte is always full. Red 255, green 128, blue 0 give 0xFFFF8000, which the signed
  // cast stores as -32768; RazmerColor casts it back to the same bits.
  uint32_t argb = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  Street.SetRazmerColor(static_cast<int32_t>(argb));
  Changed();
}

void TMiscDrawOptionsModel::Cancel() {
  Street.SetRazmerScale(SavedScale);
  Street.SetRazmerColor(SavedColor);
  Street.SetRazmerRound(SavedRound);
  Street.DrawOptions = SavedOptions;  // after the setters, which write their options too
  Changed();
  // The modified marks are restored last, so that nothing the steps above do to them remains after
  // Cancel.
  Street.Modified = SavedModified;
  Street.EverModified = SavedEverModified;
}

// ---- passport data ----

const std::vector<TPassportDataModel::TField>& TPassportDataModel::Fields() {
  // The order is fixed: the first three fields match the indexes in StreetText and need no option
  // key, and callers of Ok pass their values in this same order.
  static const std::vector<TField> fields = {
      {"Название", ""},
      {"Начало", ""},
      {"Конец", ""},
      {"Код ГИВЦ", "CodeGIVC"},
      {"Код БТИ", "CodeBTI"},
      {"Номер пасп", "PasspNumber"},
      {"Категория по ВН", "CategoryVN"},
      {"Группа ГОСТ", "GroupGOST"},
      {"Категория по уборке", "CategoryCleaning"},
  };
  return fields;
}

namespace {
// The street's own name texts, by field index 0..2.
std::string* StreetText(TStreetStructure& s, size_t i) {
  // Values reads and Ok writes through this one mapping; a null result sends the field to the
  // street's options instead.
  switch (i) {
    case 0: return &s.StreetName;
    case 1: return &s.StreetStart;
    case 2: return &s.StreetFinish;
    default: return nullptr;
  }
}
}  // namespace

std::vector<std::string> TPassportDataModel::Values() const {
  std::vector<std::string> values;
  const auto& fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (std::string* own = StreetText(Street, i))
      values.push_back(*own);
    else
      values.push_back(Street.GetOptionText(fields[i].Key));
  return values;
}

void TPassportDataModel::Ok(const std::vector<std::string>& values) {
  const auto& fields = Fields();
  // Read before any write, so each field is compared with what the street held when Ok began.
  const std::vector<std::string> before = Values();
  bool changed = false;
  // A shorter list of values leaves the remaining fields alone, and extra values are ignored.
  for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    if (values[i] == before[i]) continue;  // an unedited field stays as it is (an absent option stays absent)
    changed = true;
    if (std::string* own = StreetText(Street, i)) {
      *own = values[i];
      continue;
    }
    std::string v = values[i];
    // Option texts are kept on one line. Each break character becomes its own space, so a CR LF
    // pair leaves two.
    std::replace_if(
        v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    Street.SetOptionText(fields[i].Key, v);
  }
  // Pressing OK without an edit does not mark the street modified.
  if (changed) Street.SetModified();
}

// ---- info cells ----

bool LoadInfoCellVisible(const TInfoCellEntry& cell) {
  // The cell's own flag is the default when no choice is stored for this class, category and
  // caption.
  return RegReadBool(InfoCellSection(cell.ClassName, cell.Category, cell.Caption), regkeys::Visible, cell.Visible);
}

void SaveInfoCellVisible(const TInfoCellEntry& cell, bool visible) {
  RegWriteBool(InfoCellSection(cell.ClassName, cell.Category, cell.Caption), regkeys::Visible, visible);
}

// Categories appear in the order of their first cell, each once.
std::vector<std::string> TInfoCellVisibilityModel::Categories() const {
  std::vector<std::string> categories;
  for (const TInfoCellEntry& e : Cells.InfoCells())
    if (std::find(categories.begin(), categories.end(), e.Category) == categories.end())
      categories.push_back(e.Category);
  return categories;
}

std::vector<TInfoCellVisibilityModel::TRow> TInfoCellVisibilityModel::Rows(const std::string& category) const {
  std::vector<TRow> rows;
  const std::vector<TInfoCellEntry> cells = Cells.InfoCells();
  // The row keeps the cell's index in the full list, not its place among the rows: with categories
  // A, B, A, the rows of A carry 0 and 2. SetChecked expects that index.
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].Category == category)
      rows.push_back({i, cells[i].Caption, cells[i].Visible && LoadInfoCellVisible(cells[i])});
  return rows;
}

void TInfoCellVisibilityModel::SetChecked(size_t index, bool visible) {
  const std::vector<TInfoCellEntry> cells = Cells.InfoCells();
  if (index >= cells.size()) return;
  // The live cell changes first, then the choice is stored under the names from the list copied
  // above.
  Cells.SetInfoCellVisible(index, visible);
  SaveInfoCellVisible(cells[index], visible);
}

}  // namespace ulitsa
