#pragma once
// `TCustomDataHolder`: the named data sections a survey description file keeps for the program's own
// additions (the frames-file reference, the trajectory, corrections, camera and platform parameters...).
//
// Stored form: int32 count, then count entries, each a 16-byte name (length byte, up to 15 characters, the
// rest of the 16 bytes undefined), int32 data size and that many bytes. Names are compared exactly.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulitsa {

class TReadStream;
class TWriteStream;

class TCustomDataHolder {
 public:
  static constexpr size_t kMaxNameLength = 15;
  static constexpr size_t kNameFieldSize = 16;

  int Count() const { return static_cast<int>(Entries.size()); }
  const std::string& NameAt(int i) const { return Entries.at(static_cast<size_t>(i)).Name; }
  std::span<const uint8_t> DataAt(int i) const { return Entries.at(static_cast<size_t>(i)).Data; }

  // Index of the first section of that name, -1 when there is none.
  int Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) >= 0; }
  // The section's bytes; nullptr when absent.
  const std::vector<uint8_t>* Data(std::string_view name) const;
  // Byte size; 0 when absent.
  int32_t Size(std::string_view name) const;
  // Copies the section into out when it exists and holds exactly out.size() bytes; false (out untouched)
  // otherwise.
  bool CopyOut(std::string_view name, std::span<uint8_t> out) const;
  // Replaces the data of an existing section, or appends a new one (its name cut to 15 characters).
  void Set(std::string_view name, std::span<const uint8_t> data);
  void Set(std::string_view name, std::string_view text) {
    Set(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  // Removes the first section of that name; false when there was none.
  bool Remove(std::string_view name);
  void Clear() { Entries.clear(); }

  // Replaces every section with those read. Counts, name lengths and sizes are checked against what
  // remains; a bad list raises EUlitsaError naming "TCustomDataHolder.LoadFromStream" and changes nothing.
  void LoadFromStream(TReadStream& in);
  void SaveToStream(TWriteStream& out) const;
  std::vector<uint8_t> SaveToBytes() const;

  bool operator==(const TCustomDataHolder&) const = default;

 private:
  struct TEntry {
    std::string Name;
    std::vector<uint8_t> Data;
    bool operator==(const TEntry&) const = default;
  };
  std::vector<TEntry> Entries;
};

}  // namespace ulitsa
