#pragma once
// What every kind class declares: its tag and its registry entry. A kind's own unit adds its fields,
// record, drawing and editors; nothing else needs to change when it does.
#include "model/AbstractItem.h"

#define ULITSA_KIND(ClassT, BaseT, TagV)                                          \
 public:                                                                          \
  static constexpr int kTag = TagV;                                               \
  explicit ClassT(::ulitsa::TStreetStructure& street) : BaseT(street) {}          \
  const ::ulitsa::TKindInfo& Kind() const override { return ::ulitsa::KindByTag(kTag); }
