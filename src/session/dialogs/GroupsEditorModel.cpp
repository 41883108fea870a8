/*
 * Edits a copy of the street's group table. Adding, deleting and checking touch only this copy
 * until Ok writes it back, while Rename goes through to the street at once and so does not wait
 * for Ok.
 */
#include "session/dialogs/GroupsEditorModel.h"

#include "base/Error.h"
#include "base/Text.h"
#include "model/StreetStructure.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

TGroupsEditorModel::TGroupsEditorModel(TStreetStructure& street, std::function<void()> refresh)
    : Street(street), Refresh(std::move(refresh)) {
  for (const std::string& line : street.GroupTable) {
    size_t eq = line.find('=');
    // Without "=" the whole line is the name and the group is off: "Yard=ON" gives a checked Yard,
    // plain "Yard" an unchecked one.
    std::string name = line.substr(0, eq);
    if (name.empty()) continue;
    bool on = eq != std::string::npos && SameText(line.substr(eq + 1), "ON");
    List.push_back({name, on});
  }
}

void TGroupsEditorModel::SetChecked(size_t index, bool checked) {
  if (index < List.size()) List[index].Checked = checked;
}

std::string TGroupsEditorModel::DuplicateMessage(const std::string& name) {
  return "Группа \"" + name + "\"уже существует.";
}

// The entry at `except` is not compared. Add passes the list's size, which matches no entry;
// Rename passes its own index, so changing only the letter case of a name is allowed.
void TGroupsEditorModel::CheckNewName(const std::string& name, size_t except) const {
  // A "=" or a line break would break the table's "name=value" lines.
  if (name.find_first_of("=\r\n") != std::string::npos) throw EUlitsaError("Недопустимое имя группы: \"" + name + "\"");
  for (size_t i = 0; i < List.size(); ++i)
    if (i != except && SameText(List[i].Name, name)) throw EUlitsaError(DuplicateMessage(name));
}

bool TGroupsEditorModel::Add(const std::string& name) {
  if (name.empty()) return false;
  CheckNewName(name, List.size());
  List.push_back({name, true});
  return true;
}

void TGroupsEditorModel::Delete(size_t index) {
  if (index < List.size()) List.erase(List.begin() + static_cast<std::ptrdiff_t>(index));
}

bool TGroupsEditorModel::Rename(size_t index, const std::string& newName) {
  if (index >= List.size() || newName.empty() || newName == List[index].Name) return false;
  CheckNewName(newName, index);
  std::string oldName = List[index].Name;
  // The street goes first: if it refuses, the entry keeps its old name and no refresh runs.
  if (!Street.RenameGroup(oldName, newName)) return false;
  List[index].Name = newName;
  if (Refresh) Refresh();
  return true;
}

bool TGroupsEditorModel::AddCommand(IInputDialogs& ui) {
  std::string name;
  if (!ui.AskValue(kNamePrompt, TDialogPlace::AtMouse(), name)) return false;
  return Add(name);
}

bool TGroupsEditorModel::RenameCommand(IInputDialogs& ui, size_t index) {
  if (index >= List.size()) return false;
  std::string name = List[index].Name;
  if (!ui.AskValue(kNamePrompt, TDialogPlace::AtMouse(), name)) return false;
  return Rename(index, name);
}

void TGroupsEditorModel::Ok() {
  std::vector<std::string> table;
  for (const TEntry& e : List) table.push_back(e.Name + (e.Checked ? "=ON" : "=OFF"));
  // The table must be in place before the groups are applied, so that the items follow the edited
  // marks.
  Street.GroupTable = table;
  Street.ApplyGroups();
  Street.SetModified();
}

}  // namespace ulitsa
