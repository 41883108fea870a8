/*
 * Keeps the offered kinds as a list of marked or unmarked entries and turns that list back into a
 * tag set. The constructor builds the list from the kind table, the marking methods change just
 * the Marked flags, and Marked or Answer reads them out. Presets pass through the settings store
 * as text, so choosing one parses text into marks and saving one writes the marks out.
 */
#include "session/dialogs/TagSetEditorModel.h"

#include <algorithm>

#include "model/AbstractItem.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {
std::string PresetSection() { return PresetsSection(TTagSetEditorModel::kFormName); }
}  // namespace

std::vector<std::string> TagSetPresetNames() { return RegValueNames(PresetSection()); }

std::optional<TTagSet> ReadTagSetPreset(const std::string& name) {
  std::optional<std::string> text = SettingsStore().ReadString(PresetSection(), name);
  if (!text) return std::nullopt;
  return TextToTagSet(*text);
}

void WriteTagSetPreset(const std::string& name, const TTagSet& tags) {
  RegWriteString(PresetSection(), name, TagSetToText(tags));
}

TTagSetEditorModel::TTagSetEditorModel(const TTagSet& offered, const TTagSet& initial)
    : Offered(offered), Initial(initial) {
  for (int tag = 0; tag < kKindCount; ++tag)
    if (offered.Has(tag)) {
      const TKindInfo& kind = KindByTag(tag);
      List.push_back({tag, kind.Name, kind.Group, initial.Has(tag)});
    }
  // The loop above adds kinds by rising tag, and the stable sort keeps that order among equal
  // groups: tags 1, 2, 3 in groups 2, 1, 2 end up as 2, 1, 3.
  std::stable_sort(List.begin(), List.end(), [](const TEntry& a, const TEntry& b) { return a.Group < b.Group; });
}

void TTagSetEditorModel::Toggle(size_t index) {
  if (index < List.size()) List[index].Marked = !List[index].Marked;
}

void TTagSetEditorModel::SelectAll() {
  for (TEntry& e : List) e.Marked = true;
}

void TTagSetEditorModel::UnselectAll() {
  for (TEntry& e : List) e.Marked = false;
}

TTagSet TTagSetEditorModel::Marked() const {
  TTagSet s;
  for (const TEntry& e : List)
    if (e.Marked) s.Include(e.Tag);
  return s;
}

void TTagSetEditorModel::SetMarks(const TTagSet& tags) {
  for (TEntry& e : List) e.Marked = tags.Has(e.Tag);
}

std::vector<std::string> TTagSetEditorModel::PresetNames() const { return TagSetPresetNames(); }

bool TTagSetEditorModel::ChoosePreset(const std::string& name) {
  std::optional<TTagSet> tags = ReadTagSetPreset(name);
  if (!tags) return false;
  SetMarks(*tags);
  return true;
}

bool TTagSetEditorModel::SavePreset(const std::string& name) const {
  if (name.empty()) return false;
  WriteTagSetPreset(name, Marked());
  return true;
}

TTagSet TTagSetEditorModel::Answer(bool ok) const {
  if (!ok) return Initial;
  // Kinds the dialog did not offer keep their state: the dialog can only change what it shows.
  TTagSet s = Initial;
  // With an initial set of 1 and 5, tags 1 and 2 offered and just 2 marked, the answer is 2 and 5.
  for (const TEntry& e : List)
    if (e.Marked)
      s.Include(e.Tag);
    else
      s.Exclude(e.Tag);
  return s;
}

}  // namespace ulitsa
