#pragma once
// Checks that hold after every editing command: every owner entry of a point is a contour that references
// it (as often as it does), no contour repeats a point in consecutive places, and every contour whose cached
// polyline is still taken as valid shows its points where they are (co-owners of a moved point were marked).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "model/StreetStructure.h"

namespace ulitsa::testing {

inline ::testing::AssertionResult StreetInvariantsHold(TStreetStructure& street) {
  std::ostringstream err;
  std::map<const TPointList*, int> contourIndex;
  std::map<std::pair<const TPointRecord*, const TPointList*>, int> refs;
  for (int tag = 0; tag < kKindCount; ++tag) {
    for (TAbstractItem* item : street.ItemList(tag).All()) {
      const TPointList& c = item->Points;
      for (int i = 0; i < c.Count(); ++i) {
        ++refs[{c.Record(i), &c}];
        const int next = i + 1 < c.Count() ? i + 1 : (item->IsClosed() && c.Count() > 2 ? 0 : -1);
        if (next >= 0 && next != i && c.Record(i) == c.Record(next))
          err << item->KindName() << " #" << item->Id << ": point " << i << " repeated at " << next << "\n";
        if (c.Record(i)->Owners.size() == 0)
          err << item->KindName() << " #" << item->Id << ": point " << i << " has no owners\n";
      }
      if (c.PolylineValid && !c.Changed && c.VertexStart.size() >= static_cast<size_t>(c.Count())) {
        for (int i = 0; i < c.Count(); ++i) {
          const size_t k = static_cast<size_t>(c.VertexStart[static_cast<size_t>(i)]);
          if (k < c.Polyline.size() && Distance(c.Polyline[k], c.GetPoint(i)) > 1e-9)
            err << item->KindName() << " #" << item->Id << ": polyline not rebuilt at point " << i << "\n";
        }
      }
    }
  }
  for (TPointRecord* r : street.PointStore.All()) {
    std::map<const TPointList*, int> owners;
    for (TPointList* o : r->Owners) ++owners[o];
    for (auto [c, n] : owners) {
      auto it = refs.find({r, c});
      if (it == refs.end() || it->second != n)
        err << "point " << r->Id << ": owner entry without a matching reference\n";
    }
  }
  for (auto [key, n] : refs) {
    int owned = 0;
    for (TPointList* o : key.first->Owners) owned += o == key.second;
    if (owned != n) err << "point " << key.first->Id << ": referenced " << n << " times, owned " << owned << "\n";
  }
  const std::string s = err.str();
  if (s.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << s;
}

}  // namespace ulitsa::testing
