#pragma once
// The tag set dialog: the offered kinds with marks, in the order of the new-item menu, and named presets
// kept in the settings section "TagSetEditorForm\Presets" (each a tag set in its text form).
#include <optional>
#include <string>
#include <vector>

#include "model/TagSet.h"

namespace ulitsa {

class TTagSetEditorModel {
 public:
  static constexpr char kFormName[] = "TagSetEditorForm";

  struct TEntry {
    int Tag = 0;
    std::string Name;
    int Group = 0;
    bool Marked = false;
  };

  // The offered kinds, by KindGroup and within a group by tag, marked when `initial` holds them.
  TTagSetEditorModel(const TTagSet& offered, const TTagSet& initial);

  const std::vector<TEntry>& Entries() const { return List; }
  void Toggle(size_t index);
  void SelectAll();
  void UnselectAll();
  // The marked tags.
  TTagSet Marked() const;
  // Marks exactly the offered tags that `tags` holds.
  void SetMarks(const TTagSet& tags);

  std::vector<std::string> PresetNames() const;
  // Sets the marks from a stored preset; false (marks kept) when there is no such preset.
  bool ChoosePreset(const std::string& name);
  // Stores the marked tags under `name`; false for an empty name.
  bool SavePreset(const std::string& name) const;

  // OK: the initial set with the offered tags as marked; Cancel: the initial set.
  TTagSet Answer(bool ok) const;

 private:
  TTagSet Offered, Initial;
  std::vector<TEntry> List;
};

// The stored presets, by name, and their tag sets.
std::vector<std::string> TagSetPresetNames();
std::optional<TTagSet> ReadTagSetPreset(const std::string& name);
void WriteTagSetPreset(const std::string& name, const TTagSet& tags);

}  // namespace ulitsa
