/*
 * Holds the process-wide table of kind records and the lookups by tag, ident and text. The table
 * takes its traits from kKindTraits on first use, and the callback given to RegisterKindClasses
 * fills in the rest. KindByTag throws until that registration has succeeded, while the ident and
 * tag set functions read kKindTraits alone and need no registration.
 */
#include <array>
#include <cstring>
#include <functional>

#include "model/AbstractItem.h"

namespace ulitsa {

namespace {

std::array<TKindInfo, kKindCount>& Registry() {
  static std::array<TKindInfo, kKindCount> table = [] {
    std::array<TKindInfo, kKindCount> t{};
    for (int tag = 0; tag < kKindCount; ++tag) {
      t[tag].Tag = tag;
      // The cast assigns just the traits base of the record; Create and the other functions stay
      // empty until registration.
      static_cast<TKindTraits&>(t[tag]) = kKindTraits[tag];
    }
    return t;
  }();
  return table;
}

bool Registered = false;

}  // namespace

void RegisterKindClasses(const std::function<void(std::array<TKindInfo, kKindCount>&)>& enter) {
  enter(Registry());
  for (const TKindInfo& k : Registry())
    if (!k.Create) throw EUlitsaError("kind " + std::to_string(k.Tag) + " is not registered");
  // Set last, so a kind without Create on the first registration leaves KindByTag refusing every
  // tag.
  Registered = true;
}

const TKindInfo& KindByTag(int tag) {
  if (tag < 0 || tag >= kKindCount) throw EUlitsaError("KindByTag: invalid tag " + std::to_string(tag));
  if (!Registered) throw EUlitsaError("KindByTag: the kinds are not registered");
  return Registry()[static_cast<size_t>(tag)];
}

std::optional<int> FindTagByIdent(std::string_view ident) {
  if (ident.size() != 8) return std::nullopt;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (std::memcmp(kKindTraits[tag].Ident, ident.data(), 8) == 0) return tag;
  return std::nullopt;
}

int TagByIdent(std::string_view ident) {
  if (auto t = FindTagByIdent(ident)) return *t;
  throw EUlitsaError("TagByIdent: InvalidIdent " + std::string(ident));
}

int TagFromStream(TReadStream& s) {
  size_t at = s.Position();
  if (!s.PeekIdent("ITEM    ")) throw EUlitsaError("TAbstractItem.TagFromStream: Ident<>ITEM");
  std::string ident = s.ReadIdent();
  // The position was taken before the ITEM check, so the item's own load starts again at the head
  // of its record.
  s.Seek(at);
  return TagByIdent(ident);
}

std::string TagSetToText(const TTagSet& tags) {
  std::string out;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (tags.Has(tag)) {
      out += kKindTraits[tag].Name;
      out += ';';
    }
  return out;
}

TTagSet TextToTagSet(std::string_view text) {
  TTagSet s;
  for (int tag = 0; tag < kKindCount; ++tag)
    if (text.find(std::string(kKindTraits[tag].Name) + ";") != std::string_view::npos) s.Include(tag);
  return s;
}

TTagSet ReadTagSet(TReadStream& s, int size) {
  TTagSet t;
  if (size < 0) s.Fail("tag set size " + std::to_string(size));
  for (int i = 0; i < size; ++i) {
    uint8_t b = s.ReadByte();
    // Bytes past the fifth are read and dropped, which leaves the stream just after the set. Five
    // bytes give 40 bits, enough for 36 tags.
    if (i < 5) t.Bytes[static_cast<size_t>(i)] = b;
  }
  return t;
}

void WriteTagSet(TWriteStream& s, const TTagSet& tags) {
  s.WriteBytes(tags.Bytes.data(), 5);
  // Pads the set to 8 bytes, so it is read back with size 8.
  for (int i = 0; i < 3; ++i) s.WriteByte(0);
}

}  // namespace ulitsa
