#pragma once
// What both fuzz targets check on a street that was read: written and read again it gives the same bytes,
// and what the program does with an opened street (drawing, snapping, picking, areas, joining equal points)
// runs on it without fault.
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

}  // namespace ulitsa::fuzz
