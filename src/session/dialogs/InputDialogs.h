#pragma once
// The small input dialogs that editors call (a value with history, a choice from a list, a tag set, a text
// list, a number with spin buttons), as an interface that the window side implements and tests implement
// with scripted answers, and the logic these dialogs share with it.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/TagSet.h"

namespace ulitsa {

// The text shown when an answer is not a number, or not a number the value can hold.
inline constexpr char kBadNumberMessage[] = "Неверный формат числа.";

// Where a small dialog opens: a point on the screen (its top left corner, kept inside the work area), or at
// the mouse pointer.
struct TDialogPlace {
  std::optional<int> X, Y;
  static TDialogPlace AtMouse() { return {}; }
  static TDialogPlace At(int x, int y) { return {x, y}; }
  bool IsAtMouse() const { return !X || !Y; }
};

class IInputDialogs {
 public:
  virtual ~IInputDialogs() = default;

  // The value dialog captioned `prompt`, showing `text`. OK answers true with the edited text in `text`;
  // Cancel answers false and leaves `text` as it was.
  virtual bool AskValue(const std::string& prompt, const TDialogPlace& place, std::string& text) = 0;
  // A choice from `list`; with `fixed` only an entry of the list, otherwise any text. The entry equal to
  // `text` is preselected. OK answers true with the choice in `text` (`text` unchanged when `fixed` and no
  // entry was chosen); Cancel answers false and leaves `text`.
  virtual bool SelectString(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                            const std::vector<std::string>& list) = 0;
  // The kinds of `offered` with marks; OK answers true and puts the marks into `tags` (tags outside `offered`
  // keep their state); Cancel answers false and leaves `tags`.
  virtual bool EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) = 0;
  // A menu of the tag set presets at the mouse pointer; a chosen preset replaces `tags` (true); anything else
  // leaves `tags` (false).
  virtual bool PickTagSetPreset(TTagSet& tags) = 0;
  // The lines of `list` in a text box; OK replaces them (true); Cancel leaves them (false).
  virtual bool EditStrings(std::vector<std::string>& list) = 0;
  // A number with spin buttons. Every change calls `onChange` with the new value; OK calls it once more with
  // the final value (true), Cancel calls it with `value` (false).
  virtual bool EditFloat(const TDialogPlace& place, const std::string& caption,
                         const std::function<void(double)>& onChange, double value, int intSpins = 3,
                         int fraSpins = 2) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};

// ---- numbers through the value dialog ----

// The range a number answer must lie in (both ends included).
struct TNumberRange {
  double Min = std::numeric_limits<double>::lowest();
  double Max = std::numeric_limits<double>::max();
  bool Contains(double v) const { return v >= Min && v <= Max; }
};

// The text the value dialog shows for a number: "%3.2f".
std::string AskFloatText(double value);
// How an answer of the value dialog becomes a number: an answer equal to `shown` keeps `value` exactly;
// otherwise the answer must be a finite number inside `range`. nullopt when it is not.
std::optional<double> AskFloatAnswer(const std::string& answer, const std::string& shown, double value,
                                     const TNumberRange& range);
std::optional<int32_t> AskIntegerAnswer(const std::string& answer, int32_t min, int32_t max);

// The value dialog with the number shown "%3.2f". OK on the text as shown keeps `value` exactly. A text that
// is not a number in `range` shows kBadNumberMessage, keeps `value` and answers false; Cancel answers false.
bool AskFloat(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, double& value,
              const TNumberRange& range = {});
// The same for a 32-bit float: answers beyond its range are refused.
bool AskSingle(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, float& value,
               const TNumberRange& range = {});
// The same with whole numbers.
bool AskInteger(IInputDialogs& ui, const std::string& prompt, const TDialogPlace& place, int32_t& value,
                int32_t min = std::numeric_limits<int32_t>::min(), int32_t max = std::numeric_limits<int32_t>::max());

// ---- the value dialog's history ----

// Each prompt has its own recent values ("Items", newest first, at most 20) and window width ("Width"),
// kept in the section "ValueEditorForm\" + prompt.
class TValueEditorHistory {
 public:
  static constexpr char kFormName[] = "ValueEditorForm";
  static constexpr int kLimit = 20;

  explicit TValueEditorHistory(const std::string& prompt);
  const std::string& Section() const { return Section_; }
  std::vector<std::string> Items() const;
  // Puts an accepted text first (an equal entry further down is removed); an empty text is not kept.
  void Accept(const std::string& text);
  std::optional<int> Width() const;
  void StoreWidth(int width);

 private:
  std::string Section_;
};

// ---- the choice dialog ----

// The index of the entry equal to `text`, or -1.
int SelectStringIndex(const std::vector<std::string>& list, const std::string& text);
// The answer on OK: with `fixed` the chosen entry (`text` itself when none is chosen), otherwise the edited text.
std::string SelectStringAnswer(bool fixed, const std::vector<std::string>& list, int chosen, const std::string& edited,
                               const std::string& text);

// ---- the text list dialog ----

// The memo shows the lines of the list; OK with the memo as shown keeps the list exactly (an empty last line
// included), otherwise the list becomes the memo's lines.
class TStringsEditorModel {
 public:
  explicit TStringsEditorModel(std::vector<std::string> list);
  const std::string& MemoText() const { return Memo; }
  std::vector<std::string> Answer(const std::string& memoText) const;

 private:
  std::vector<std::string> List;
  std::string Memo;
};

}  // namespace ulitsa
