/*
 * Keeps settings as named texts in sections and gives typed access to them. Integers and booleans
 * are converted on top of a store's ReadString and WriteString, so they are held as text as well.
 * The Reg functions go through SettingsStore(), which answers the store installed at that moment:
 * an in-memory one until InstallSettingsStore or TScopedSettingsStore puts another in its place.
 * Section paths use "\" between levels, and the in-memory store normalizes them on each access.
 * The path helpers near the end work on text alone and do not look at the disk.
 */
#include "session/Settings.h"

#include <algorithm>

#include "base/Numbers.h"

namespace ulitsa {

// ---- typed values kept as text ----

std::optional<int32_t> ISettingsStore::ReadInteger(const std::string& section, const std::string& name) const {
  std::optional<std::string> text = ReadString(section, name);
  if (!text) return std::nullopt;
  return ParseInt(*text);
}

void ISettingsStore::WriteInteger(const std::string& section, const std::string& name, int32_t value) {
  WriteString(section, name, FormatInt(value));
}

std::optional<bool> ISettingsStore::ReadBool(const std::string& section, const std::string& name) const {
  std::optional<std::string> text = ReadString(section, name);
  if (!text) return std::nullopt;
  // Case is ignored, so "True" reads as true. A text that is none of the four forms answers like a
  // missing value, which lets RegReadBool fall back to its default.
  std::string t = Utf8LowerCase(*text);
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  return std::nullopt;
}

void ISettingsStore::WriteBool(const std::string& section, const std::string& name, bool value) {
  WriteString(section, name, value ? "true" : "false");
}

// ---- in-memory store ----

std::optional<std::string> TMemorySettingsStore::ReadString(const std::string& section, const std::string& name) const {
  // Reading, writing and deleting normalize the section alike, so "\A\\B\" and "A\B" reach the
  // same value.
  auto it = values_.find({NormalizeSectionPath(section), name});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void TMemorySettingsStore::WriteString(const std::string& section, const std::string& name, const std::string& text) {
  values_[{NormalizeSectionPath(section), name}] = text;
}

bool TMemorySettingsStore::SectionExists(const std::string& section) const {
  std::string s = NormalizeSectionPath(section);
  // The empty path is the root, which exists as soon as the store holds a value.
  if (s.empty()) return !values_.empty();
  // The added separator keeps "Form" from matching "Form2\Pos". A section also exists when just a
  // section below it has values: "Form\Pos" makes "Form" exist.
  std::string below = s + "\\";
  for (const auto& [key, text] : values_) {
    if (key.first == s || key.first.starts_with(below)) return true;
  }
  return false;
}

std::vector<std::string> TMemorySettingsStore::ValueNames(const std::string& section) const {
  std::string s = NormalizeSectionPath(section);
  std::vector<std::string> names;
  for (const auto& [key, text] : values_) {
    // Values of sections further down are left out, unlike in SectionExists.
    if (key.first == s) names.push_back(key.second);
  }
  return names;
}

void TMemorySettingsStore::DeleteValue(const std::string& section, const std::string& name) {
  values_.erase({NormalizeSectionPath(section), name});
}

// ---- section paths ----

std::vector<std::string> SplitSectionPath(std::string_view section) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= section.size()) {
    size_t end = section.find('\\', start);
    if (end == std::string_view::npos) end = section.size();
    // Empty parts are dropped, so leading, trailing and doubled separators do not matter: "\A\\B"
    // gives "A" and "B".
    if (end > start) parts.emplace_back(section.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string NormalizeSectionPath(std::string_view section) {
  std::string out;
  for (const std::string& part : SplitSectionPath(section)) {
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

// Makes a free text usable as one level of a section path, where a bare "\" would begin another
// level. The percent sign is escaped too, so that UnescapeKeyPart can tell an escape from plain
// text: "5%/a" becomes "5%25%2Fa".
std::string RegKeyPart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '/': out += "%2F"; break;
      case '\\': out += "%5C"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UnescapeKeyPart(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (size_t i = 0; i < part.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands, so "50%" comes back
    // unchanged.
    if (part[i] == '%' && i + 2 < part.size()) {
      int hi = HexDigit(part[i + 1]), lo = HexDigit(part[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%2F" the digits are 2 and 15, and 2 * 16 + 15 = 47 is "/". The decoded character is
        // not looked at again, so "%252F" gives "%2F" and not "/".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += part[i];
  }
  return out;
}

// ---- the process-wide store ----

namespace {

// A static inside a function is built on first use, so settings can be read even while other
// files' globals are being initialized.
std::shared_ptr<ISettingsStore>& DefaultStore() {
  static std::shared_ptr<ISettingsStore> store = std::make_shared<TMemorySettingsStore>();
  return store;
}

std::shared_ptr<ISettingsStore>& CurrentStore() {
  static std::shared_ptr<ISettingsStore> store = DefaultStore();
  return store;
}

}  // namespace

std::shared_ptr<ISettingsStore> InstallSettingsStore(std::shared_ptr<ISettingsStore> store) {
  std::shared_ptr<ISettingsStore> previous = CurrentStore();
  // A null store brings back the one default store with the values it already holds, not an empty
  // new one.
  CurrentStore() = store ? std::move(store) : DefaultStore();
  return previous;
}

// The reference lasts as long as the store does: installing another may destroy this one unless
// somebody else still holds it.
ISettingsStore& SettingsStore() { return *CurrentStore(); }

// Here null means a fresh, empty in-memory store, whereas InstallSettingsStore takes it for the
// default store.
TScopedSettingsStore::TScopedSettingsStore(std::shared_ptr<ISettingsStore> store)
    : store_(store ? std::move(store) : std::make_shared<TMemorySettingsStore>()),
      previous_(InstallSettingsStore(store_)) {}

// Nested scopes must end in the reverse order of their start, or an outer store is put back while
// an inner scope still counts on its own.
TScopedSettingsStore::~TScopedSettingsStore() { InstallSettingsStore(previous_); }

// ---- typed helpers ----

std::string RegReadString(const std::string& section, const std::string& name, const std::string& def) {
  return SettingsStore().ReadString(section, name).value_or(def);
}

void RegWriteString(const std::string& section, const std::string& name, const std::string& text) {
  SettingsStore().WriteString(section, name, text);
}

int32_t RegReadInteger(const std::string& section, const std::string& name, int32_t def) {
  return SettingsStore().ReadInteger(section, name).value_or(def);
}

void RegWriteInteger(const std::string& section, const std::string& name, int32_t value) {
  SettingsStore().WriteInteger(section, name, value);
}

bool RegReadBool(const std::string& section, const std::string& name, bool def) {
  return SettingsStore().ReadBool(section, name).value_or(def);
}

void RegWriteBool(const std::string& section, const std::string& name, bool value) {
  SettingsStore().WriteBool(section, name, value);
}

void RegReadStrings(const std::string& section, const std::string& name, std::vector<std::string>& list) {
  // A missing value leaves the list as the caller filled it, while a stored one replaces it whole.
  if (std::optional<std::string> text = SettingsStore().ReadString(section, name)) list = SplitLines(*text);
}

void RegWriteStrings(const std::string& section, const std::string& name, const std::vector<std::string>& list) {
  SettingsStore().WriteString(section, name, JoinLines(list));
}

void RegAddRecent(const std::string& section, const std::string& name, const std::string& text, int limit) {
  std::vector<std::string> list;
  RegReadStrings(section, name, list);
  std::string key = Utf8LowerCase(text);
  // Entries that differ in case alone are one entry, and the newest spelling wins: adding "b" to
  // "A", "B", "C" gives "b", "A", "C".
  std::erase_if(list, [&](const std::string& entry) { return Utf8LowerCase(entry) == key; });
  list.insert(list.begin(), text);
  // The oldest entries fall off the end. A negative limit counts as 0 and stores an empty list.
  if (list.size() > static_cast<size_t>(std::max(limit, 0))) list.resize(static_cast<size_t>(std::max(limit, 0)));
  RegWriteStrings(section, name, list);
}

bool RegSectionExists(const std::string& section) { return SettingsStore().SectionExists(section); }

std::vector<std::string> RegValueNames(const std::string& section) { return SettingsStore().ValueNames(section); }

void RegDeleteValue(const std::string& section, const std::string& name) { SettingsStore().DeleteValue(section, name); }

// ---- texts ----

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string DirectoryOf(std::string_view path) {
  // A Windows drive ("C:") counts as a folder; a ':' elsewhere is part of a name.
  bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  size_t i = path.find_last_of("/\\");
  // Without a separator just a drive is left as the folder: "C:x" gives "C:", and "x" gives an
  // empty text.
  if (i == std::string_view::npos) return drive ? std::string(path.substr(0, 2)) : std::string();
  // Keep the separator of a root: "/x" gives "/", "C:\x" gives "C:\".
  if (i == 0 || (drive && i == 2)) return std::string(path.substr(0, i + 1));
  return std::string(path.substr(0, i));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  // With no folder the name is returned untouched, so an absolute name stays absolute. Otherwise
  // its leading separators go and it always lands below the folder: "/data" and "/x" give
  // "/data/x".
  if (folder.empty()) return std::string(name);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  std::string out(folder);
  if (!IsSeparator(out.back())) out += '/';
  out += name;
  return out;
}

// ---- sections of the program ----

std::string InfoCellSection(const std::string& className, const std::string& category, const std::string& caption) {
  // Category and caption are display texts and may hold separators, so each is escaped into one
  // level: the caption "A/B" is kept as "A%2FB".
  return className + "\\" + regkeys::ActionStates + "\\" + RegKeyPart(category) + "\\" + RegKeyPart(caption);
}

std::string PresetsSection(const std::string& editorName) { return editorName + "\\" + regkeys::Presets; }

}  // namespace ulitsa
