#pragma once
// The option dialogs without windows: what each reads when it opens, what each control changes, what OK
// writes and what Cancel puts back. They keep no data of their own beyond what Cancel needs.
//  - TMiscOptionsModel: the options dialog ("Настройки разные");
//  - TMiscDrawOptionsModel: the drawing options of a street;
//  - TPassportDataModel: the passport data of a street ("Данные для паспорта");
//  - TInfoCellVisibilityModel: which info cells the status grid shows ("Строка состояния").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ulitsa {

class TStreetStructure;

// ---- options ----

// What the options dialog shows and sets outside the settings store: the item control's hatching of the
// selected areas, the points editor's permission to connect points with Shift for this run, the street
// holder's autosave interval, and the main window's refresh.
class IMiscOptionsHost {
 public:
  virtual ~IMiscOptionsHost() = default;
  virtual bool SelectedPolygonHatch() const = 0;
  virtual void SetSelectedPolygonHatch(bool on) = 0;
  virtual bool SessionSuperConnect() const = 0;
  virtual void SetSessionSuperConnect(bool on) = 0;
  virtual int AutoSaveMinutes() const = 0;
  virtual void SetAutoSaveMinutes(int minutes) = 0;
  virtual void Refresh() = 0;
};

// Whether survey runs open for writing: true unless the option "FVideoReadOnly" (section "MainForm") is on.
// Whoever opens a run passes it on.
bool FVideoOpensWritable();

class TMiscOptionsModel {
 public:
  static constexpr int kMinAutoSaveMinutes = 1;
  static constexpr int kMaxAutoSaveMinutes = 60;

  struct TState {
    bool SelectedPolygonHatch = false;
    int AutoSaveMinutes = 10;
    bool FVideoReadOnly = false;       // "MainForm" / "FVideoReadOnly"
    bool SuperConnect = false;         // "PointsEditorModule" / "AllowSuperConnect"
    bool SuperConnectSession = false;  // the points editor's flag for this run
    bool operator==(const TState&) const = default;
  };

  explicit TMiscOptionsModel(IMiscOptionsHost& host) : Host(host) {}
  TState State() const;

  void SetSelectedPolygonHatch(bool on);  // and refresh
  void SetAutoSaveMinutes(int minutes);   // kept within 1..60
  void SetFVideoReadOnly(bool on);
  // Stores the permission and gives this run the same state.
  void SetSuperConnect(bool on);
  void SetSuperConnectSession(bool on);

 private:
  IMiscOptionsHost& Host;
};

// ---- drawing options ----

enum class TEdgeMode { None, DiffTags, All };

// The five switches of the drawing options, written together whenever one of them changes.
struct TDrawSwitches {
  TEdgeMode Edges = TEdgeMode::None;  // "UpdateDiffTagEdges", "UpdateAllEdges"
  bool StopsYellow = false;           // "StopsYellow"
  bool RWWhite = false;               // "RWWhite"
  bool ZnakTxtLabels = true;          // "ZnakTxtLabels"
  bool operator==(const TDrawSwitches&) const = default;
};

class TMiscDrawOptionsModel {
 public:
  // Remembers the street's options as they are now, for Cancel. `refresh` runs after every change.
  TMiscDrawOptionsModel(TStreetStructure& street, std::function<void()> refresh);

  // What the controls show.
  TDrawSwitches Switches() const;
  std::string ZnakScaleText() const;    // the text of "ZnakScale"
  std::string RazmerScaleText() const;  // the dimension scale in per cent, rounded
  std::string RazmerRoundText() const;  // the rounding step; 0.05 when the street has none
  uint32_t RazmerColor() const;         // 32-bit ARGB

  void SetSwitches(const TDrawSwitches& s);
  // Each answers false, and changes nothing, for a text that is not a number the option can take: the
  // scales are whole numbers above zero, the rounding step a finite number above zero.
  bool SetZnakScaleText(const std::string& text);
  bool SetRazmerScaleText(const std::string& text);
  bool SetRazmerRoundText(const std::string& text);
  // The colour becomes opaque.
  void SetRazmerColor(uint8_t r, uint8_t g, uint8_t b);

  // Keeps the changes.
  void Ok() {}
  // Puts back the options text, the dimension scale, colour and rounding step and the street's unsaved state
  // as they were when the dialog opened.
  void Cancel();

 private:
  void Changed();
  TStreetStructure& Street;
  std::function<void()> Refresh;
  std::vector<std::string> SavedOptions;
  float SavedScale;
  int32_t SavedColor;
  double SavedRound;
  bool SavedModified, SavedEverModified;
};

// ---- passport data ----

class TPassportDataModel {
 public:
  struct TField {
    const char* Caption;
    // The `DrawOptions` key; empty for the street's own name texts.
    const char* Key;
  };
  // "Название", "Начало", "Конец", "Код ГИВЦ", "Код БТИ", "Номер пасп", "Категория по ВН", "Группа ГОСТ",
  // "Категория по уборке".
  static const std::vector<TField>& Fields();

  explicit TPassportDataModel(TStreetStructure& street) : Street(street) {}
  // The values of the fields, in the order of Fields().
  std::vector<std::string> Values() const;
  // Writes back the values that differ from what the street holds (line breaks become blanks, so that an
  // option stays one line) and marks the street modified when any did.
  void Ok(const std::vector<std::string>& values);

 private:
  TStreetStructure& Street;
};

// ---- info cell visibility ----

// One info cell as the dialog sees it.
struct TInfoCellEntry {
  std::string ClassName;
  std::string Category;
  std::string Caption;
  bool Visible = true;
};

// The program's info cells in creation order, and a way to show or hide one (the host side implements it).
class IInfoCellList {
 public:
  virtual ~IInfoCellList() = default;
  virtual std::vector<TInfoCellEntry> InfoCells() const = 0;
  virtual void SetInfoCellVisible(size_t index, bool visible) = 0;
};

// The stored "Visible" of a cell (the cell's own Visible when nothing is stored), and storing it.
bool LoadInfoCellVisible(const TInfoCellEntry& cell);
void SaveInfoCellVisible(const TInfoCellEntry& cell, bool visible);

class TInfoCellVisibilityModel {
 public:
  struct TRow {
    size_t Index;  // in IInfoCellList::InfoCells
    std::string Caption;
    bool Checked;
  };

  explicit TInfoCellVisibilityModel(IInfoCellList& cells) : Cells(cells) {}
  // The distinct categories, in order of first appearance.
  std::vector<std::string> Categories() const;
  // The cells of a category: checked when visible and stored visible.
  std::vector<TRow> Rows(const std::string& category) const;
  // Shows or hides the cell and stores its visibility.
  void SetChecked(size_t index, bool visible);

 private:
  IInfoCellList& Cells;
};

}  // namespace ulitsa
