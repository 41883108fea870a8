#pragma once
// A set of item kinds by tag (0..39, 36 used), held as the 5 bytes that files store.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "model/Kinds.h"

namespace ulitsa {

static_assert(kKindCount <= 40, "a tag set holds 40 tags");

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
  static TTagSet Of(std::initializer_list<TKind> kinds) {
    TTagSet s;
    for (TKind k : kinds) s.Include(k);
    return s;
  }
  // The kinds whose row of the kind table answers `pred` (const TKindTraits&) with true.
  template <class Pred>
  static TTagSet Where(Pred pred) {
    TTagSet s;
    for (const TKindTraits& k : kKindTraits)
      if (pred(k)) s.Include(k.Kind);
    return s;
  }
  bool Has(int tag) const { return tag >= 0 && tag < 40 && (Bytes[tag / 8] >> (tag % 8)) & 1; }
  void Include(int tag) {
    if (tag >= 0 && tag < 40) Bytes[tag / 8] |= static_cast<uint8_t>(1u << (tag % 8));
  }
  void Exclude(int tag) {
    if (tag >= 0 && tag < 40) Bytes[tag / 8] &= static_cast<uint8_t>(~(1u << (tag % 8)));
  }
  bool Has(TKind k) const { return Has(TagOf(k)); }
  void Include(TKind k) { Include(TagOf(k)); }
  void Exclude(TKind k) { Exclude(TagOf(k)); }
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
