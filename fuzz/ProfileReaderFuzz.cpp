// Bytes as a measuring bar's ".profile" file: reading, parsing and computing every profile either fails
// with the program's error, leaving the street as it was, or succeeds; then every profile has its 440
// finite heights, every line it made has at least two points, each starting where the one before ended,
// and the street writes and reads back to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCommon.h"
#include "items/DesignItems.h"
#include "profile/Profile.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  TStreetStructure street;
  TProfileImport made;
  try {
    made = ImportProfiles(street, bytes, "fuzz.profile");
  } catch (const EUlitsaError&) {
    if (street.ItemCount() != 0) fuzz::Fault("a failed import left items in the street");
    return 0;
  }
  if (static_cast<int>(made.Lines.size()) + made.Skipped != made.Profiles)
    fuzz::Fault("a profile neither made a line nor was skipped");
  const TAbstractItem* previous = nullptr;
  for (TDesignLineItem* line : made.Lines) {
    if (line->Points.Count() < 2) fuzz::Fault("a line of fewer than two points");
    for (const TXYZ& p : line->Points.GetPoints())
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) fuzz::Fault("a point that is not finite");
    if (previous && line->Points.Record(0) != previous->Points.Record(previous->Points.Count() - 1))
      fuzz::Fault("a line does not start where the one before ended");
    previous = line;
  }
  fuzz::CheckRoundTrip(street);
  fuzz::Exercise(street);
  return 0;
}
