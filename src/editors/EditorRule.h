#pragma once
// The rule every kind editor module follows. A cell shows one value for the whole selection: the first
// selected item's, or "***" in grey when another selected item differs; a measure that could not be taken
// is shown in red. Editing a value stores it in the first item and then, on a selection of more than one,
// asks "Установить для остальных выбранных ?": Yes copies the first item's value into the others.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/AbstractItem.h"
#include "model/Undo.h"
#include "plan/InfoStringAction.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

class TConnectedItems;
class TPlanHost;

inline constexpr char kSetForOthersQuestion[] = "Установить для остальных выбранных ?";
inline constexpr char kDiffersText[] = "***";

// What an editor module asks of the user; the application installs its windows, tests a script.
class IEditorModuleUi {
 public:
  virtual ~IEditorModuleUi() = default;
  virtual IInputDialogs& Dialogs() = 0;
  // A Yes/No confirmation; true for Yes.
  virtual bool Confirm(const std::string& question) = 0;
};

// The first item's value shown by `show`, or "***" in grey when another item's value differs from it.
// Nothing for no items.
template <class T, class Get, class Show>
void ShowCommon(TInfoStringAction& cell, std::string& info, const std::vector<T*>& items, Get get, Show show) {
  if (items.empty()) return;
  const auto first = get(*items.front());
  for (const T* it : items)
    if (!(get(*it) == first)) {
      info = kDiffersText;
      cell.TextColor = uicolor::Grey;
      return;
    }
  info = show(first);
}
// The same for a value shown as it is.
template <class T, class Get>
void ShowCommon(TInfoStringAction& cell, std::string& info, const std::vector<T*>& items, Get get) {
  ShowCommon(cell, info, items, get, [](const auto& v) { return v; });
}

// A measure's text, in red when nothing was measured.
void ShowMeasure(TInfoStringAction& cell, std::string& info, const std::string& text, bool measured);

// When the question about the other items is put.
enum class TAskOthers {
  AfterOk,  // only after a confirmed dialog
  Always,   // after the dialog whether or not it was confirmed
};

// One editable field of items of type T.
template <class T, class V>
struct TEditorField {
  std::function<V(const T&)> Get;
  std::function<void(T&, const V&)> Set;
};

namespace editor_rule {
// Notes the item for undo, runs `set` and marks the item changed.
void ChangeItem(TAbstractItem& item, const std::function<void()>& set);
// Whether the others are to take the first item's value: more than one item, the question due as `ask`
// says, and Yes.
bool SetOthers(size_t count, bool confirmed, TAskOthers ask, IEditorModuleUi& ui);
void Refresh(TPlanHost* host);
}  // namespace editor_rule

// The editing half of the rule, in one undo step named `caption`: a confirmed value (`value`) is stored in
// the first item; then, with more than one item and as `ask` says, the question is put and Yes sets the
// first item's value in the others. An item is noted for undo just before its field changes and marked
// changed after; an item that already holds the value is left alone. Then the host refreshes.
template <class T, class V>
void ApplyFieldEdit(const std::vector<T*>& items, const std::string& caption, const std::optional<V>& value,
                    TAskOthers ask, IEditorModuleUi& ui, TPlanHost* host, const TEditorField<T, V>& field) {
  if (items.empty()) return;
  TUndoStep step(items.front()->Street(), caption);
  T& first = *items.front();
  if (value && !(field.Get(first) == *value)) editor_rule::ChangeItem(first, [&] { field.Set(first, *value); });
  if (editor_rule::SetOthers(items.size(), value.has_value(), ask, ui)) {
    const V v = field.Get(first);
    for (size_t i = 1; i < items.size(); ++i) {
      T& other = *items[i];
      if (!(field.Get(other) == v)) editor_rule::ChangeItem(other, [&] { field.Set(other, v); });
    }
  }
  editor_rule::Refresh(host);
}

// A text field through the value dialog titled `prompt` (its history is the prompt's), then the rule.
template <class T>
void EditTextField(const std::vector<T*>& items, const std::string& prompt, TAskOthers ask, IEditorModuleUi& ui,
                   TPlanHost* host, const TEditorField<T, std::string>& field) {
  if (items.empty()) return;
  std::string text = field.Get(*items.front());
  std::optional<std::string> value;
  if (ui.Dialogs().AskValue(prompt, TDialogPlace::AtMouse(), text)) value = text;
  ApplyFieldEdit(items, prompt, value, ask, ui, host, field);
}

// The selection's items in selection order, empty members left out; empty without a selection.
std::vector<TAbstractItem*> SelectionItems(const TConnectedItems* selection);

// A colour cell's text: "R %3d; G %3d; B %3d;" of an ARGB colour.
std::string ColorCellText(uint32_t argb);

// The items of a selection cast to T, or empty when one of them is not a T.
template <class T, class Items>
std::vector<T*> AllOf(const Items& items) {
  std::vector<T*> out;
  for (auto* it : items) {
    auto* t = dynamic_cast<T*>(it);
    if (!t) return {};
    out.push_back(t);
  }
  return out;
}

}  // namespace ulitsa
