/*
 * Turns what the user typed or chose in a small dialog into a value. The number functions format
 * the value, ask through IInputDialogs, then parse and check the answer, and write the caller's
 * variable only when it passes. The rest supports the other dialogs: a stored list of recent texts
 * per prompt, the lookup of a chosen entry, and a memo that can give back its original list.
 */
#include "session/dialogs/InputDialogs.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/Text.h"
#include "session/Settings.h"

namespace ulitsa {

// ---- numbers ----

std::string AskFloatText(double value) { return FormatFixedWidth(value, 3, 2); }

// For 1.23456 the dialog shows "1.23". OK on that text returns 1.23456, while "1.24" is parsed and
// returns 1.24.
std::optional<double> AskFloatAnswer(const std::string& answer, const std::string& shown, double value,
                                     const TNumberRange& range) {
  if (answer == shown) return value;  // not edited: the value as it was, not its rounded text
  std::optional<double> v = ParseFloat(answer);
  if (!v || !range.Contains(*v)) return std::nullopt;
  return v;
}

std::optional<int32_t> AskIntegerAnswer(const std::string& answer, int32_t min, int32_t max) {
  std::optional<int32_t> v = ParseInt(answer);
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

namespace {
// Asks with `shown` in the value dialog; on OK `parse` reads the answer. An answer it refuses shows the message.
template <class T, class TParse>
bool AskNumber(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, const std::string& shown,
               T& value, TParse parse) {
  // The dialog edits a copy, so `value` is untouched on Cancel or on a refused answer.
  std::string text = shown;
  if (!ui.AskValue(prompt, place, text)) return false;
  std::optional<T> v = parse(text);
  if (!v) {
    ui.ShowMessage(kBadNumberMessage);
    return false;
  }
  value = *v;
  return true;
}
}  // namespace

bool AskFloat(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, double& value,
              const TNumberRange& range) {
  const std::string shown = AskFloatText(value);
  const double old = value;
  return AskNumber(ui, prompt, place, shown, value,
                   [&](const std::string& text) { return AskFloatAnswer(text, shown, old, range); });
}

bool AskSingle(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, float& value,
               const TNumberRange& range) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  // The caller's range is narrowed to what a float can hold. An answer of 1e39 fits a double but
  // is refused here, before the cast to float, which would be undefined for it.
  TNumberRange r{std::max(range.Min, -kFloatMax), std::min(range.Max, kFloatMax)};
  double v = value;
  if (!AskFloat(ui, prompt, place, v, r)) return false;
  value = static_cast<float>(v);
  return true;
}

bool AskInteger(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, int32_t& value, int32_t min,
                int32_t max) {
  return AskNumber(ui, prompt, place, FormatInt(value), value,
                   [&](const std::string& text) { return AskIntegerAnswer(text, min, max); });
}

// ---- value history ----

TValueEditorHistory::TValueEditorHistory(const std::string& prompt)
    : Section_(std::string(kFormName) + "\\" + RegKeyPart(prompt)) {}

std::vector<std::string> TValueEditorHistory::Items() const {
  std::vector<std::string> items;
  RegReadStrings(Section_, regkeys::Items, items);
  return items;
}

void TValueEditorHistory::Accept(const std::string& text) {
  if (text.empty()) return;
  // Values differ by letter case ("ул. Ленина", "УЛ. ЛЕНИНА"): only an equal text is a repeat.
  std::vector<std::string> items = Items();
  // The old copy is removed before the text goes in front: with a, b, c stored, accepting c gives
  // c, a, b.
  items.erase(std::remove(items.begin(), items.end(), text), items.end());
  items.insert(items.begin(), text);
  // A new text can make the list one too long; the cut drops the oldest entry.
  if (items.size() > static_cast<size_t>(kLimit)) items.resize(kLimit);
  RegWriteStrings(Section_, regkeys::Items, items);
}

std::optional<int> TValueEditorHistory::Width() const {
  std::optional<std::string> text = SettingsStore().ReadString(Section_, regkeys::Width);
  if (!text) return std::nullopt;
  std::optional<int32_t> w = ParseInt(*text);
  // A stored width that is not a number, or is not above zero, counts as no width.
  if (!w || *w <= 0) return std::nullopt;
  return *w;
}

void TValueEditorHistory::StoreWidth(int width) { RegWriteInteger(Section_, regkeys::Width, width); }

// ---- choice ----

int SelectStringIndex(const std::vector<std::string>& list, const std::string& text) {
  // The comparison is exact, letter case included, and the first of several equal entries wins.
  auto it = std::find(list.begin(), list.end(), text);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string SelectStringAnswer(bool fixed, const std::vector<std::string>& list, int chosen, const std::string& edited,
                               const std::string& text) {
  if (!fixed) return edited;
  if (chosen < 0 || chosen >= static_cast<int>(list.size())) return text;
  return list[static_cast<size_t>(chosen)];
}

// ---- text list ----

TStringsEditorModel::TStringsEditorModel(std::vector<std::string> list) : List(std::move(list)) {
  for (size_t i = 0; i < List.size(); ++i) {
    // The break goes between entries, not after the last, so "a" and an empty entry give "a" plus
    // one break.
    if (i) Memo += '\n';
    Memo += List[i];
  }
}

std::vector<std::string> TStringsEditorModel::Answer(const std::string& memoText) const {
  // The text alone cannot always restore the list: an empty list and a list of one empty string
  // both show an empty memo. Unchanged text therefore returns the stored list without splitting.
  if (memoText == Memo) return List;
  return SplitLines(memoText);
}

}  // namespace ulitsa
