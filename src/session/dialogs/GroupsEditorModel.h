#pragma once
// The groups dialog ("Группы") without its window: the street's group names with their ON/OFF marks, adding,
// removing and renaming names, and OK, which gives the street the edited table.
#include <functional>
#include <string>
#include <vector>

namespace ulitsa {

class TStreetStructure;
class IInputDialogs;

class TGroupsEditorModel {
 public:
  static constexpr char kFormName[] = "GroupsEditorForm";
  static constexpr char kNamePrompt[] = "Имя группы";

  struct TEntry {
    std::string Name;
    bool Checked = false;
    bool operator==(const TEntry&) const = default;
  };

  // `refresh` runs after a rename, which changes the street's items at once.
  TGroupsEditorModel(TStreetStructure& street, std::function<void()> refresh);

  const std::vector<TEntry>& Entries() const { return List; }
  void SetChecked(size_t index, bool checked);

  // The message of a name the list already holds: "Группа "name"уже существует.".
  static std::string DuplicateMessage(const std::string& name);

  // An empty name does nothing (false). A name the list holds (letter case ignored) or one that cannot be a
  // group name (holding "=" or a line break) raises EUlitsaError and changes nothing. Otherwise the name is
  // added, checked.
  bool Add(const std::string& name);
  void Delete(size_t index);
  // The same checks as Add, other entries only; then the entry is renamed, the street renames the group at
  // once (its table line and its items) and the refresh runs. Empty name or same name: nothing (false).
  bool Rename(size_t index, const std::string& newName);

  // The menu commands: they ask "Имя группы" at the mouse pointer (Rename with the old name) and then Add or
  // Rename the answer. Cancel does nothing.
  bool AddCommand(IInputDialogs& ui);
  bool RenameCommand(IInputDialogs& ui, size_t index);

  // The street's group table becomes the list ("name=ON" when checked, "name=OFF" otherwise); the groups are
  // applied to every item and the street is marked modified.
  void Ok();

 private:
  void CheckNewName(const std::string& name, size_t except) const;
  TStreetStructure& Street;
  std::function<void()> Refresh;
  std::vector<TEntry> List;
};

}  // namespace ulitsa
