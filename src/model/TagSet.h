#pragma once
// A set of item kinds by tag (0..39, 36 used), held as the 5 bytes that files store.
#include <array>
#include <cstdint>

namespace ulitsa {

struct TTagSet {
  std::array<uint8_t, 5> Bytes{};

  static TTagSet All() {
    TTagSet s;
    s.Bytes.fill(0xFF);
    return s;
  }
  static TTagSet Of(std::initializer_list<int> tags) {
    TTagSet s;
    for (int t : tags) s.Include(t);
    return s;
  }
  bool Has(int tag) const { return tag >= 0 && tag < 40 && (Bytes[tag / 8] >> (tag % 8)) & 1; }
  void Include(int tag) {
    if (tag >= 0 && tag < 40) Bytes[tag / 8] |= static_cast<uint8_t>(1u << (tag % 8));
  }
  void Exclude(int tag) {
    if (tag >= 0 && tag < 40) Bytes[tag / 8] &= static_cast<uint8_t>(~(1u << (tag % 8)));
  }
  bool Empty() const { return Bytes == std::array<uint8_t, 5>{}; }
  // "meets": the two sets have a tag in common.
  bool Meets(const TTagSet& o) const {
    for (int i = 0; i < 5; ++i)
      if (Bytes[i] & o.Bytes[i]) return true;
    return false;
  }
  bool operator==(const TTagSet&) const = default;
};

}  // namespace ulitsa
