#include <algorithm>
#include <cmath>

#include "model/PointStructure.h"

namespace ulitsa {

namespace {

// The curve (if any) among the owners of point i on which point i and the next are neighbours.
TPointList* FollowedCurve(const TPointList& c, int i, int next, int& from, int& to) {
  const TPointRecord* a = c.Record(i);
  const TPointRecord* b = c.Record(next);
  for (TPointList* o : a->Owners) {
    if (o == &c || !o->Item() || o->Item()->KindTag() != kCurveTag) continue;
    int pa = o->IndexOf(a), pb = o->IndexOf(b);
    if (pa >= 0 && pb >= 0 && std::abs(pa - pb) == 1) {
      from = pa;
      to = pb;
      return o;
    }
  }
  return nullptr;
}

// The unit normal to the left of a->b; zero for coincident points.
TXYZ LeftUnitNormal(const TXYZ& a, const TXYZ& b) { return Rotate90(UnitVectorAB(a, b), 1); }

}  // namespace

void TPointList::UpdatePolyline() {
  if (PolylineValid) return;
  Polyline.clear();
  VertexStart.clear();
  Chainage.clear();
  Normals.clear();
  const int n = Count();
  if (n < 2) return;  // stays invalid: looked at again on every demand
  const bool closed = Owner && Owner->IsClosed();
  const int edges = closed ? n : n - 1;
  for (int i = 0; i < edges; ++i) {
    VertexStart.push_back(static_cast<int32_t>(Polyline.size()));
    const int next = i + 1 == n ? 0 : i + 1;
    int from = 0, to = 0;
    if (TPointList* curve = FollowedCurve(*this, i, next, from, to)) {
      curve->UpdatePolyline();
      if (static_cast<size_t>(std::max(from, to)) < curve->VertexStart.size()) {
        int s = curve->VertexStart[static_cast<size_t>(from)], e = curve->VertexStart[static_cast<size_t>(to)];
        if (s < e)
          for (int k = s; k < e; ++k) Polyline.push_back(curve->Polyline[static_cast<size_t>(k)]);
        else
          for (int k = s; k > e; --k) Polyline.push_back(curve->Polyline[static_cast<size_t>(k)]);
        continue;
      }
    }
    Polyline.push_back(GetPoint(i));
  }
  Polyline.push_back(closed ? GetPoint(0) : GetPoint(n - 1));
  VertexStart.push_back(static_cast<int32_t>(Polyline.size() - 1));
  const size_t m = Polyline.size();
  Chainage.resize(m);
  Chainage[0] = 0;
  for (size_t k = 0; k + 1 < m; ++k) Chainage[k + 1] = Chainage[k] + Distance(Polyline[k], Polyline[k + 1]);
  Normals.resize(m);
  Normals[0] = LeftUnitNormal(Polyline[0], Polyline[1]);
  for (size_t k = 1; k + 1 < m; ++k) Normals[k] = MiterVector(Polyline[k - 1], Polyline[k], Polyline[k + 1], 1);
  Normals[m - 1] = LeftUnitNormal(Polyline[m - 2], Polyline[m - 1]);
  PolylineValid = true;
}

double TPointList::Length() {
  UpdatePolyline();
  return Chainage.empty() ? 0 : Chainage.back();
}

}  // namespace ulitsa
