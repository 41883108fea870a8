#pragma once
// What every kind class declares: its kind and its registry entry. The kind's row of the kind table
// (model/Kinds.h) holds its ident, names and traits; the kind's own unit adds its fields, record, drawing
// and editors, and nothing else needs to change when it does.
#include <string_view>

#include "model/AbstractItem.h"

#define ULITSA_KIND(ClassT, BaseT, KindV)                                             \
 public:                                                                              \
  static constexpr ::ulitsa::TKind kKind = KindV;                                     \
  static constexpr int kTag = ::ulitsa::TagOf(kKind);                                 \
  static_assert(::std::string_view(::ulitsa::KindTraits(kKind).ClassName) == #ClassT, \
                "ULITSA_KIND: the kind's row in the kind table names another class"); \
  explicit ClassT(::ulitsa::TStreetStructure& street) : BaseT(street) {}              \
  const ::ulitsa::TKindInfo& Kind() const override { return ::ulitsa::KindByTag(kTag); }
