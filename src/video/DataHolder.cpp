/*
 * Keeps named byte sections in file order and converts the list to and from its stored form.
 * Lookups go through Find, so the first of several equal names answers; Set keeps an existing
 * section's place and appends a new one. Pointers and spans into a section hold only until the
 * list is next changed.
 */
#include "video/DataHolder.h"

#include <algorithm>
#include <cstring>

#include "base/BinaryStream.h"

namespace ulitsa {

int TCustomDataHolder::Find(std::string_view name) const {
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].Name == name) return static_cast<int>(i);
  return -1;
}

const std::vector<uint8_t>* TCustomDataHolder::Data(std::string_view name) const {
  int i = Find(name);
  return i < 0 ? nullptr : &Entries[static_cast<size_t>(i)].Data;
}

int32_t TCustomDataHolder::Size(std::string_view name) const {
  const auto* d = Data(name);
  return d ? static_cast<int32_t>(d->size()) : 0;
}

bool TCustomDataHolder::CopyOut(std::string_view name, std::span<uint8_t> out) const {
  const auto* d = Data(name);
  if (!d || d->size() != out.size()) return false;
  if (!out.empty()) std::memcpy(out.data(), d->data(), out.size());
  return true;
}

void TCustomDataHolder::Set(std::string_view name, std::span<const uint8_t> data) {
  // Cut before the search, so setting a 16-character name twice updates one section; Find itself
  // does not cut, and the full name finds nothing.
  name = name.substr(0, std::min(name.size(), kMaxNameLength));
  int i = Find(name);
  if (i < 0) {
    Entries.push_back({std::string(name), {}});
    i = static_cast<int>(Entries.size()) - 1;
  }
  Entries[static_cast<size_t>(i)].Data.assign(data.begin(), data.end());
}

bool TCustomDataHolder::Remove(std::string_view name) {
  int i = Find(name);
  if (i < 0) return false;
  Entries.erase(Entries.begin() + i);
  return true;
}

void TCustomDataHolder::LoadFromStream(TReadStream& in) {
  TReadStream::TScope scope(in, "TCustomDataHolder.LoadFromStream");
  // An entry takes at least 20 bytes, so 100 remaining bytes allow a count of 5 at most, which
  // bounds the reserve below.
  const int32_t n = in.ReadCount(kNameFieldSize + 4);
  std::vector<TEntry> entries;
  entries.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    uint8_t field[kNameFieldSize];
    in.ReadBytes(field, sizeof field);
    // Checked before the copy, which would otherwise read past the 16-byte field.
    if (field[0] > kMaxNameLength) in.Fail("section name of " + std::to_string(field[0]) + " characters (at most 15)");
    TEntry e;
    e.Name.assign(reinterpret_cast<const char*>(field + 1), field[0]);
    const int32_t size = in.ReadCount(1);
    e.Data.resize(static_cast<size_t>(size));
    if (size > 0) in.ReadBytes(e.Data.data(), e.Data.size());
    entries.push_back(std::move(e));
  }
  Entries = std::move(entries);
}

void TCustomDataHolder::SaveToStream(TWriteStream& out) const {
  out.WriteInt32(static_cast<int32_t>(Entries.size()));
  for (const auto& e : Entries) {
    // Zero filling makes equal lists give equal bytes, which TFVideoFile::Flush relies on to
    // detect changes.
    uint8_t field[kNameFieldSize] = {};
    field[0] = static_cast<uint8_t>(e.Name.size());
    std::memcpy(field + 1, e.Name.data(), e.Name.size());
    out.WriteBytes(field, sizeof field);
    out.WriteInt32(static_cast<int32_t>(e.Data.size()));
    out.WriteBytes(e.Data.data(), e.Data.size());
  }
}

std::vector<uint8_t> TCustomDataHolder::SaveToBytes() const {
  TWriteStream w;
  SaveToStream(w);
  return w.TakeBytes();
}

}  // namespace ulitsa
