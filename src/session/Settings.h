#pragma once
// The user's settings: a small typed store of values by section and name, and the process-wide store
// every window and module reads its options, positions and recent lists from.
//
// A section is a path of parts separated by "\" ("Directory\Dirs", "MainForm\Pos"). A part made from user
// text (a caption, a category, a printer name) must go through RegKeyPart so that a "\" or "/" inside it
// does not split the path. A value name is always one name, whatever characters it holds: the store keeps
// it as it stands.
//
// Reading never fails: a missing section, a missing value or a value that cannot be read as the wanted
// type gives the default. Writing creates what is missing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace ulitsa {

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;

  virtual std::optional<std::string> ReadString(const std::string& section, const std::string& name) const = 0;
  virtual void WriteString(const std::string& section, const std::string& name, const std::string& text) = 0;
  // The typed values are kept as text ("12", "true"/"false") unless a store overrides them.
  virtual std::optional<int32_t> ReadInteger(const std::string& section, const std::string& name) const;
  virtual void WriteInteger(const std::string& section, const std::string& name, int32_t value);
  virtual std::optional<bool> ReadBool(const std::string& section, const std::string& name) const;
  virtual void WriteBool(const std::string& section, const std::string& name, bool value);

  // True when the section or any section below it holds a value.
  virtual bool SectionExists(const std::string& section) const = 0;
  // The value names of one section (not of its sub-sections), as written.
  virtual std::vector<std::string> ValueNames(const std::string& section) const = 0;
  virtual void DeleteValue(const std::string& section, const std::string& name) = 0;
};

// Keeps everything in memory: the store of tests, and the store in use until the application installs its own.
class TMemorySettingsStore : public ISettingsStore {
 public:
  std::optional<std::string> ReadString(const std::string& section, const std::string& name) const override;
  void WriteString(const std::string& section, const std::string& name, const std::string& text) override;
  bool SectionExists(const std::string& section) const override;
  std::vector<std::string> ValueNames(const std::string& section) const override;
  void DeleteValue(const std::string& section, const std::string& name) override;

 private:
  // (normalised section, name) -> text; names come out sorted, as from the INI store.
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The parts of a section path, empty parts dropped ("\A\\B\" gives "A", "B").
std::vector<std::string> SplitSectionPath(std::string_view section);
// The same path with single "\" between its parts.
std::string NormalizeSectionPath(std::string_view section);

// Escapes "%", "/" and "\" as "%25", "%2F", "%5C", so that user text is one part of a path;
// UnescapeKeyPart gives the text back.
std::string RegKeyPart(std::string_view text);
std::string UnescapeKeyPart(std::string_view part);

// The process-wide store. Until one is installed an in-memory store is used, so that nothing ever fails for
// want of a store. Installing nullptr goes back to that in-memory store. Answers the store that was in use.
std::shared_ptr<ISettingsStore> InstallSettingsStore(std::shared_ptr<ISettingsStore> store);
ISettingsStore& SettingsStore();

// Installs a store for the life of a scope (tests) and puts the previous one back afterwards.
class TScopedSettingsStore {
 public:
  explicit TScopedSettingsStore(std::shared_ptr<ISettingsStore> store = std::make_shared<TMemorySettingsStore>());
  ~TScopedSettingsStore();
  TScopedSettingsStore(const TScopedSettingsStore&) = delete;
  TScopedSettingsStore& operator=(const TScopedSettingsStore&) = delete;
  ISettingsStore& Store() const { return *store_; }

 private:
  std::shared_ptr<ISettingsStore> store_, previous_;
};

// Typed helpers on the process-wide store.
std::string RegReadString(const std::string& section, const std::string& name, const std::string& def = {});
void RegWriteString(const std::string& section, const std::string& name, const std::string& text);
int32_t RegReadInteger(const std::string& section, const std::string& name, int32_t def = 0);
void RegWriteInteger(const std::string& section, const std::string& name, int32_t value);
bool RegReadBool(const std::string& section, const std::string& name, bool def);
void RegWriteBool(const std::string& section, const std::string& name, bool value);
// A list is one text whose lines end with CR LF. Reading replaces the list, and leaves it as it was when the
// value is missing.
void RegReadStrings(const std::string& section, const std::string& name, std::vector<std::string>& list);
void RegWriteStrings(const std::string& section, const std::string& name, const std::vector<std::string>& list);
// Puts `text` first in the list, removing every entry equal to it with letter case ignored, and keeps at
// most `limit` entries.
void RegAddRecent(const std::string& section, const std::string& name, const std::string& text, int limit);
bool RegSectionExists(const std::string& section);
std::vector<std::string> RegValueNames(const std::string& section);
void RegDeleteValue(const std::string& section, const std::string& name);

// The folder part of a path, without the separator that ends it ("a/b/c.txt" gives "a/b"; "\" counts as a
// separator too). A file at the root keeps the root ("/c.txt" gives "/", "C:\c.txt" gives "C:\").
// A bare file name gives "".
std::string DirectoryOf(std::string_view path);
// folder + "/" + name, with no doubled separator; an empty folder gives the name.
std::string JoinPath(std::string_view folder, std::string_view name);

// Sections and value names the program uses.
namespace regkeys {
inline constexpr char MainForm[] = "MainForm";
inline constexpr char VisibleLayers[] = "VisibleLayers";
inline constexpr char InfoPanelHeight[] = "InfoPanel_Height";
inline constexpr char FVideoReadOnly[] = "FVideoReadOnly";

inline constexpr char StreetsHolderModule[] = "StreetsHolderModule";
inline constexpr char RecentFiles[] = "RecentFiles";
inline constexpr int RecentFilesLimit = 200;
inline constexpr char AutoSaveTimerInterval[] = "AutoSaveTimer.Interval";

inline constexpr char DirectoryNames[] = "Directory\\Names";
inline constexpr char DirectoryDirs[] = "Directory\\Dirs";
inline constexpr char List[] = "List";
inline constexpr int DirectoryNamesLimit = 100;

inline constexpr char FileName[] = "FileName";
inline constexpr char Pos[] = "Pos";
inline constexpr char Left[] = "Left";
inline constexpr char Top[] = "Top";
inline constexpr char Width[] = "Width";
inline constexpr char Height[] = "Height";

inline constexpr char PointsEditorModule[] = "PointsEditorModule";
inline constexpr char AllowSuperConnect[] = "AllowSuperConnect";
inline constexpr char ItemsControlModule[] = "ItemsControlModule";
inline constexpr char DrawHatch[] = "DrawHatch";
inline constexpr char CreateSet[] = "CreateSet";
inline constexpr char ActionStates[] = "ActionStates";
inline constexpr char Visible[] = "Visible";
inline constexpr char CustomColors[] = "CustomColors";
inline constexpr char Items[] = "Items";
inline constexpr char Presets[] = "Presets";
inline constexpr char PrinterProblems[] = "PrinterProblems";
inline constexpr char NoPrinters[] = "NoPrinters";
}  // namespace regkeys

// Section of an info cell's "Visible" flag: class name + "\ActionStates\" + category + "\" + caption.
std::string InfoCellSection(const std::string& className, const std::string& category, const std::string& caption);
// Section of the named presets of an editor: editor name + "\Presets" (the preset name is the value name).
std::string PresetsSection(const std::string& editorName);

}  // namespace ulitsa
