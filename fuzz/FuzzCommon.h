#pragma once
// What both fuzz targets check on a street that was read: written and read again it gives the same bytes,
// and what the program does with an opened street (drawing, snapping, picking, areas, joining equal points)
// runs on it without fault.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "FuzzEntry.h"
#include "FuzzFault.h"
#include "items/AllKinds.h"
#include "model/StreetStructure.h"

// Every target registers the kinds before its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ulitsa::RegisterAllKinds();
  return 0;
}

namespace ulitsa::fuzz {

// The bytes of a street made once per process by `make` (a lambda: each call site has its own street), for
// targets that need a street to work on: reading them back is much cheaper than making the street anew for
// every input.
template <class TMake>
const std::vector<uint8_t>& StreetBytesOnce(TMake make) {
  static const std::vector<uint8_t> bytes = [&] {
    TStreetStructure street;
    make(street);
    return street.SaveToBytes();
  }();
  return bytes;
}

inline void LoadStreet(TStreetStructure& street, const std::vector<uint8_t>& bytes) {
  TReadStream in(bytes.data(), bytes.size(), "street");
  street.LoadFromStream(in);
}

// A street that Ulitsa wrote must read back to the same bytes.
inline void CheckRoundTrip(const TStreetStructure& street) {
  const std::vector<uint8_t> first = street.SaveToBytes();
  TStreetStructure again;
  TReadStream in(first.data(), first.size(), "written street");
  try {
    again.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fault("a street as Ulitsa writes it does not read");
  }
  if (again.SaveToBytes() != first) Fault("a written street reads back to other bytes");
}

inline void Exercise(TStreetStructure& street) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    for (TAbstractItem* it : street.ItemList(tag).All()) it->Points.UpdatePolyline();
    street.KindArea(tag);
  }
  TPointStructure::TBounds b = street.PointStore.GetBounds();
  TXYZ centre{(b.MinX + b.MaxX) / 2, (b.MinY + b.MaxY) / 2, 0};
  street.Draw(TDxDrawParams{nullptr, centre, 100}, TTagSet::All(), 1);
  TXYZ snap = centre;
  street.PointStore.FindNearest(snap, TTagSet::All());
  snap = centre;
  street.PointStore.FindNearest(snap, TTagSet::Of({kCurveTag}));
  street.NearestItem(centre, TTagSet::All(), nullptr, 1e300);
  street.MergeEqualPoints();
  street.Draw(TDxDrawParams{nullptr, centre, 100}, TTagSet::All(), 1);
}

// Items and points made after reading (new, duplicated) take Ids that no other of their kind holds,
// whatever Ids the file brought (the file's own may repeat: reading keeps them).
inline void CheckNewIds(TStreetStructure& street) {
  std::set<int32_t> points;
  for (const TPointRecord* r : street.PointStore.All()) points.insert(r->Id);
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& list = street.ItemList(tag);
    std::set<int32_t> ids;
    for (const TAbstractItem* it : list.All()) ids.insert(it->Id);
    std::vector<TAbstractItem*> made;
    if (!list.Empty()) made.push_back(list.Duplicate(list.Items(0)));
    made.push_back(list.AddNew());
    made.back()->Points.InsertNewPoint(0, TXYZ{1, 2, 0});
    for (const TAbstractItem* it : made)
      if (!ids.insert(it->Id).second) Fault("a new item takes an Id that its kind holds");
    if (!points.insert(made.back()->Points.Record(0)->Id).second) Fault("a new point takes an Id held");
  }
}

}  // namespace ulitsa::fuzz
