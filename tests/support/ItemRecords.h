#pragma once
// Item records for the kinds' record tests: what an item writes, and the common record as the file layout
// gives it, built by hand.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "support/ByteBuilder.h"

namespace ulitsa::testing {

inline std::vector<uint8_t> SaveItem(const TAbstractItem& it) {
  TWriteStream w;
  it.SaveToStream(w);
  return w.TakeBytes();
}

// The common record: no group, no comments, no own reference axis.
inline TBytes CommonRecord(const TAbstractItem& it, const char* ident) {
  TBytes b;
  b.Ident("ITEM    ").Ident(ident).I32(it.Id).Ident("PNTLIST ").Ident("PNTLSTSP").Byte(0).I32(it.Points.Count());
  for (int i = 0; i < it.Points.Count(); ++i) b.I32(it.Points.PointId(i));
  b.Ident("ITEMACTV").Byte(1);
  return b;
}

// A new item of kind T in the street, read from the record; the record must be read to its end exactly.
template <class T>
T* LoadItem(TStreetStructure& street, const TBytes& record) {
  TBytes b = record;
  b.Ident("NEXTITEM");
  TReadStream r(b.Data.data(), b.Data.size(), "test.pdr");
  auto* it = static_cast<T*>(street.ItemList(T::kTag).AddNew());
  it->LoadFromStream(r);
  EXPECT_TRUE(r.PeekIdent("NEXTITEM")) << "the record read past its end";
  return it;
}

// The bytes as a record (LoadItem above).
template <class T>
T* LoadItem(TStreetStructure& street, const std::vector<uint8_t>& bytes) {
  TBytes b;
  b.Raw(bytes.data(), bytes.size());
  return LoadItem<T>(street, b);
}

// A new item of kind T in the street with new points at these places.
template <class T>
T* MakeItem(TStreetStructure& street, std::initializer_list<TXYZ> points) {
  auto* it = static_cast<T*>(street.ItemList(T::kTag).AddNew());
  for (const TXYZ& p : points) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

}  // namespace ulitsa::testing
