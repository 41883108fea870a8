#pragma once
// What both fuzz targets check on a street that was read: written and read again it gives the same bytes,
// and what the program does with an opened street (drawing, snapping, picking, areas, joining equal points)
// runs on it without fault.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/StreetStructure.h"

namespace ulitsa::fuzz {

// With ULITSA_FUZZ_SKIP_KNOWN set, inputs that show a fault already known (and kept in fuzz/regressions/)
// are passed over, so that the fuzzer goes on looking for new ones.
inline bool SkipKnownFaults() {
  static const bool skip = std::getenv("ULITSA_FUZZ_SKIP_KNOWN") != nullptr;
  return skip;
}

inline bool AllPointsFinite(const TStreetStructure& street) {
  for (const TPointRecord* r : street.PointStore.All())
    if (!std::isfinite(r->P.X) || !std::isfinite(r->P.Y) || !std::isfinite(r->P.Z)) return false;
  return true;
}

inline std::vector<uint8_t> SaveBytes(const TStreetStructure& street) {
  TWriteStream out;
  street.SaveToStream(out);
  return out.TakeBytes();
}

[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "fuzz fault: %s\n", what);
  std::abort();
}

// A street that Ulitsa wrote must read back to the same bytes.
inline void CheckRoundTrip(const TStreetStructure& street) {
  const std::vector<uint8_t> first = SaveBytes(street);
  TStreetStructure again;
  TReadStream in(first.data(), first.size(), "written street");
  try {
    again.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fault("a street as Ulitsa writes it does not read");
  }
  if (SaveBytes(again) != first) Fault("a written street reads back to other bytes");
}

inline void Exercise(TStreetStructure& street) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    for (TAbstractItem* it : street.ItemList(tag).All()) it->Points.UpdatePolyline();
    street.KindArea(tag);
  }
  TPointStructure::TBounds b = street.PointStore.GetBounds();
  TXYZ centre{(b.MinX + b.MaxX) / 2, (b.MinY + b.MaxY) / 2, 0};
  street.Draw(TDxDrawParams{nullptr, centre, 100}, TTagSet::All(), 1);
  // Known fault: snapping walks the search grid's cells ring by ring out to the points' extent when no
  // point qualifies, so one point thousands of kilometres out makes it take minutes.
  constexpr double kSnapExtent = 1e7;
  if (!SkipKnownFaults() || (b.MaxX - b.MinX <= kSnapExtent && b.MaxY - b.MinY <= kSnapExtent)) {
    TXYZ snap = centre;
    street.PointStore.FindNearest(snap, TTagSet::All());
  }
  street.NearestItem(centre, TTagSet::All(), nullptr, 1e300);
  street.MergeEqualPoints();
  street.Draw(TDxDrawParams{nullptr, centre, 100}, TTagSet::All(), 1);
}

}  // namespace ulitsa::fuzz
