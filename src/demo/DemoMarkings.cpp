#include "demo/DemoMarkings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "demo/DemoStreet.h"
#include "items/MarkingItems.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

constexpr double kEdgeOffset = 8.8;    // edge line, 0.2 m from the curb
constexpr double kStripOffset = 1.65;  // line by the dividing strip
constexpr double kStep = 5;            // a point every 5 m
// How far back from the end of the list a line of the section before is looked for.
constexpr int kLookBack = 16;

TLineRazmetItem* LastLine(TItemList& lines, int back) {
  const int i = lines.Count() - 1 - back;
  return i < 0 ? nullptr : static_cast<TLineRazmetItem*>(lines.Items(i));
}

// The record at p that ends a line of the section before, or a new one.
TPointRecord* StartRecord(TStreetStructure& street, const TXYZ& p) {
  TItemList& lines = street.ItemList(TLineRazmetItem::kTag);
  for (int back = 0; back < kLookBack; ++back) {
    TLineRazmetItem* l = LastLine(lines, back);
    if (!l) break;
    const int last = l->Points.Count() - 1;
    if (last >= 0 && l->Points.GetPoint(last).X == p.X && l->Points.GetPoint(last).Y == p.Y)
      return l->Points.Record(last);
  }
  return street.PointStore.AddPointRecord(p);
}

void Lay(TStreetStructure& street, double s0, double d, const std::string& type, bool mirror,
         const std::function<TXYZ(double, double)>& at) {
  std::vector<TPointRecord*> records{StartRecord(street, at(s0, d))};
  for (double s = kStep; s <= kDemoSectionLength; s += kStep)
    records.push_back(street.PointStore.AddPointRecord(at(s0 + s, d)));
  auto* line = static_cast<TLineRazmetItem*>(street.ItemList(TLineRazmetItem::kTag).AddNew());
  for (TPointRecord* r : records) line->Points.InsertPoint(line->Points.Count(), r);
  line->Mirror = mirror;
  line->SetGostName(type);
}

}  // namespace

void AddDemoMarkings(TStreetStructure& street, int section, const std::function<TXYZ(double s, double d)>& at) {
  TItemList& lines = street.ItemList(TLineRazmetItem::kTag);
  std::vector<TLineRazmetItem*> lanes;
  for (int back = 0; back < lines.Count(); ++back) {
    TLineRazmetItem* l = LastLine(lines, back);
    if (!l->GostName().empty()) break;
    lanes.insert(lanes.begin(), l);
  }
  const int j = section;
  for (size_t side = 0; side < lanes.size(); ++side) {
    // Lane lines: broken, an approach line before every fifth section, now and then solid on one side.
    const bool oneSided = side == 0 && j % 7 == 5;
    lanes[side]->Mirror = oneSided;
    lanes[side]->SetGostName(oneSided ? "1.11" : j % 5 == 4 ? "1.6" : "1.5");
  }
  const double s0 = j * kDemoSectionLength;
  for (int side = 0; side < 2; ++side) {
    const double sg = side == 0 ? 1 : -1;
    // The carriageway's edge: no stopping on the left every sixth section, no parking on the right.
    std::string edge = "1.2.1";
    if (side == 0 && j % 6 == 3) edge = "1.4";
    if (side == 1 && j % 6 == 0) edge = "1.10";
    Lay(street, s0, sg * kEdgeOffset, edge, false, at);
    Lay(street, s0, sg * kStripOffset, j % 8 == 6 ? "1.3" : "1.1", false, at);
  }
}

}  // namespace ulitsa
