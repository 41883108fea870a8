#include "items/PointObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Text.h"
#include "geom/Tesselator.h"
#include "items/AreaItems.h"
#include "items/AxisReferencing.h"
#include "items/KindDrawing.h"
#include "items/LabelItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "session/Directories.h"

namespace ulitsa {

namespace {

// The square symbol of half-side a centred at the origin, textured corner to corner, as two triangles.
void AddSymbol(IPrimBatch& b, TAbstractItem* owner, double hx, double hy) {
  // Corners run counter-clockwise from the lower left. Both triangles below keep that direction
  // and share the diagonal from corner 0 to corner 2, so they meet without a gap and face the same
  // way.
  const TPrimVertex c[4] = {{{-hx, -hy, 0}, 0, 0}, {{hx, -hy, 0}, 1, 0}, {{hx, hy, 0}, 1, 1}, {{-hx, hy, 0}, 0, 1}};
  const TPrimVertex t1[3] = {c[0], c[1], c[2]};
  const TPrimVertex t2[3] = {c[3], c[0], c[2]};
  b.AddTexturedPrimitive(owner, t1);
  b.AddTexturedPrimitive(owner, t2);
}

// The direction of the item's reference axis at point p; 0 without one.
double AxisDirectionAt(TAbstractItem& item, const TXYZ& p) {
  TAbstractItem* axis = item.ReferenceAxis();
  if (!axis) return 0;
  // The polyline has to be brought up to date before a point is looked up on it. When the lookup
  // finds nothing the result is 0, the same as without an axis.
  axis->Points.UpdatePolyline();
  const auto t = axis->Points.ParamOfPoint(p);
  return t ? axis->Points.DirectionAtParam(*t) : 0.0;
}

}  // namespace

// Reads `a` as a cell of a three by three grid, column a % 3 and row a / 3, and returns the shift
// as shares of the text's width and height. For 5 that is column 2 and row 1, so (-1, -0.5).
// Values above 8, which a record's byte can hold, give (0, 0).
std::pair<double, double> AlignOffsets(int a) {
  double ax = 0;
  if (a >= 0 && a <= 8) ax = a % 3 == 1 ? -0.5 : (a % 3 == 2 ? -1.0 : 0.0);
  const double ay = a < 3 ? -1.0 : (a < 6 ? -0.5 : 0.0);
  return {ax, ay};
}

// Steps through the cells in a ring but passes over 4, the middle one, which would lay the text on
// the symbol itself. Anything from 8 up starts again at 0.
uint8_t NextKolodTextAlign(uint8_t a) {
  if (a >= 8) return 0;
  return a == 3 ? 5 : static_cast<uint8_t>(a + 1);
}

// ---- manholes ----

void TKolodItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(TexturedTriangleBatch(street, DataFilePath(kKolodTexture), false));
  b.push_back(street.BatchFactory().CreateTriangleBatch());
}

void TKolodItem::LoadFromStream(TReadStream& s) {
  TPointItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TKolodItem.LoadFromStream");
  if (s.PeekIdent("KOLODOWN")) Owner = s.ReadString();
  if (s.PeekIdent("KOLTXALG")) TextAlign = s.ReadByte();
}

void TKolodItem::SaveToStream(TWriteStream& s) const {
  TPointItem::SaveToStream(s);
  s.WriteIdent("KOLODOWN");
  s.WriteString(Owner);
  s.WriteIdent("KOLTXALG");
  s.WriteByte(TextAlign);
}

void TKolodItem::RebuildPrimitives() {
  Points.Changed = false;
  auto& b = KindBatches();
  if (b.size() < 2 || Points.Empty()) return;
  for (auto& batch : b) batch->SetMask(DrawClassOrdinary);
  double a = Diameter / 2.0;
  // A manhole without a diameter still gets a symbol, one unit across.
  if (a == 0) a = 0.5;
  const TXYZ p0 = Points.GetPoint(0);
  b[0]->LocalMatrix.PushMatrix();
  b[0]->LocalMatrix.Translate(false, p0.X, p0.Y, p0.Z);
  AddSymbol(*b[0], this, a, a);
  b[0]->LocalMatrix.PopMatrix();
  if (Owner.empty()) return;
  const double d = AxisDirectionAt(*this, p0);
  const auto [ax, ay] = AlignOffsets(TextAlign);
  // The callback receives the text's size in its own units, so the shift by `ax` and `ay` comes
  // after the scale call, and the shift clear of the symbol before it. With a = 0.5 and alignment
  // 5 the anchor moves to (-0.5, -0.1) and the text then goes back by its full width, ending at
  // the symbol's left edge. The turn by `d` lays the text along the reference axis.
  AddLabelText(*b[1], this, Owner, [&, ax = ax, ay = ay](TMatrixShell& m, double w, double h) {
    m.Translate(false, p0.X, p0.Y, p0.Z);
    m.RotateZ(false, -d);
    m.Translate(false, (ax + 0.5) * 2 * a, (ay + 0.4) * 2 * a, 0);
    m.Scale(false, 0.08, 0.1, 0.1);
    m.Translate(false, ax * w, ay * h, 0);
  });
}

// ---- grates ----

void TReshetItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(TexturedTriangleBatch(street, DataFilePath(kReshetTexture), false));
  b.back()->SetColor(kColor);
}

void TReshetItem::RebuildPrimitives() {
  auto& b = KindBatches();
  if (b.empty() || Points.Empty()) return;
  b[0]->SetMask(DrawClassOrdinary);
  b[0]->SetColor(kColor);
  const TXYZ p0 = Points.GetPoint(0);
  b[0]->LocalMatrix.PushMatrix();
  b[0]->LocalMatrix.Translate(false, p0.X, p0.Y, p0.Z);
  b[0]->LocalMatrix.RotateZ(false, -Direction());
  // Half sizes, so the grate is 1.2 long in its own direction and 0.6 across.
  AddSymbol(*b[0], this, 0.6, 0.3);
  b[0]->LocalMatrix.PopMatrix();
}

// ---- bus stops ----

void TStopItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  b.push_back(street.BatchFactory().CreateLineBatch());
}

void TStopItem::SetPavLength(float v) {
  Length = v;
  Points.MarkChanged(true);
}
void TStopItem::SetPavWidth(float v) {
  Width = v;
  Points.MarkChanged(true);
}
void TStopItem::SetStopName(const std::string& v) {
  Name = v;
  Points.MarkChanged(true);
}
void TStopItem::SetRoutes(const std::string& v) {
  RoutesText = v;
  Points.MarkChanged(true);
}
void TStopItem::SetPlatformArea(float v) {
  Platform = v;
  Points.MarkChanged(true);
}
void TStopItem::SetHasPavilion(bool v) {
  Pavilion = v;
  // Taking the pavilion away clears its size, so switching it on again starts from zero until
  // length and width are set anew.
  if (!v) Length = Width = 0;
  Points.MarkChanged(true);
}

// Returns points whose meaning depends on their index, which RebuildPrimitives relies on. With a
// pavilion they are a rectangle closed by repeating the first point; otherwise they are the six
// corners of the stop sign. Fewer than two points give an empty outline, as there is no direction
// to build on.
TXYZArray TStopItem::StopOutline() {
  if (Points.Count() < 2) return {};
  const TXYZ p0 = Points.GetPoint(0);
  const TXYZ u = UnitVectorAB(p0, Points.GetPoint(1));
  if (Pavilion) {
    const TXYZ l = u * Length;
    const TXYZ w = SetVecLength(Rotate90(l, 1), Width);
    return {p0, p0 + w, p0 + w + l, p0 + l, p0};
  }
  const double d = AxisDirectionAt(*this, p0);
  // The sign is turned to point along the axis, however the stop itself was drawn. With the axis
  // at 0 and the stop at 170 degrees the cosine is negative, so the direction is reversed to -10
  // degrees.
  const double s = std::cos(Direction() - d) > 0 ? 1.0 : -1.0;
  const TXYZ f = u * s, g = Rotate90(f, 1);
  const TXYZ f2 = p0 + g * 1.5, f3 = f2 + g;
  return {p0, p0 + f * 0.5, f2, f3, f2 + f * 1.5, f3 + f * 1.5};
}

// Measures to the outline's corners, not to its sides, so a point beside the middle of a long
// pavilion gets the distance to the nearest corner. An empty outline gives no value.
std::optional<double> TStopItem::DistanceTo(const TXYZ& p) {
  std::optional<double> best;
  for (const TXYZ& v : StopOutline()) {
    const double d = Distance(p, v);
    if (!best || d < *best) best = d;
  }
  return best;
}

void TStopItem::LoadFromStream(TReadStream& s) {
  TOrientPointItem::LoadFromStream(s);
  // The stop is only flagged here; its fields are still read below, so the stream ends up past the
  // whole record.
  if (Points.Count() < 2) Discard = true;
  TReadStream::TScope scope(s, "TStopItem.LoadFromStream");
  if (s.PeekIdent("STOPLENG")) Length = s.ReadFloat();
  if (s.PeekIdent("STOPWIDT")) Width = s.ReadFloat();
  if (s.PeekIdent("STOPNAME")) Name = s.ReadString();
  if (s.PeekIdent("STOPROOT")) RoutesText = s.ReadString();
  if (s.PeekIdent("STOPTRSQ")) Platform = s.ReadFloat();
  if (s.PeekIdent("STOP_PAV")) Pavilion = s.ReadByte() != 0;
}

void TStopItem::SaveToStream(TWriteStream& s) const {
  TOrientPointItem::SaveToStream(s);
  s.WriteIdent("STOPLENG");
  s.WriteFloat(Length);
  s.WriteIdent("STOPWIDT");
  s.WriteFloat(Width);
  s.WriteIdent("STOPNAME");
  s.WriteString(Name);
  s.WriteIdent("STOPROOT");
  s.WriteString(RoutesText);
  s.WriteIdent("STOPTRSQ");
  s.WriteFloat(Platform);
  s.WriteIdent("STOP_PAV");
  s.WriteByte(Pavilion ? 1 : 0);
}

void TStopItem::RebuildPrimitives() {
  auto& b = KindBatches();
  if (b.size() < 2 || Points.Count() < 2) return;
  for (auto& batch : b) batch->SetMask(DrawClassOrdinary);
  const TXYZArray o = StopOutline();
  if (Pavilion) {
    if (Street().GetOptionBool("StopsYellow")) {
      b[0]->SetColor(kYellow);
      // The rectangle is split along the diagonal from corner 0 to corner 2. The repeated fifth
      // point serves only the outline.
      const TXYZ tri[6] = {o[0], o[1], o[2], o[2], o[3], o[0]};
      b[0]->AddTriangleList(this, tri);
      b[1]->SetColor(kDark);
      b[1]->AddPolyline(this, o);
    } else {
      b[1]->SetColor(kRed);
      b[1]->AddPolyline(this, o);
      const TXYZ diagonals[4] = {o[0], o[2], o[1], o[3]};
      b[1]->AddSegments(this, diagonals);
    }
    return;
  }
  b[1]->SetColor(kRed);
  // Index pairs, one segment each: the foot 0-1, the post 0-2, then the board 2-3-5-4 with its
  // four sides and both diagonals.
  const TXYZ flag[16] = {o[0], o[1], o[0], o[2], o[2], o[3], o[3], o[4],
                         o[4], o[5], o[5], o[2], o[2], o[4], o[3], o[5]};
  b[1]->AddSegments(this, flag);
}

// Casts a segment 100 long from point 0, square to the stop and away from the side the pavilion's
// width is laid on, and keeps the nearest crossing with a roadway's outline. A negative distance
// means that nothing has been hit yet.
TStopItem::TRoadwayDistance TStopItem::DistanceFromRoadway() {
  TRoadwayDistance out;
  if (Points.Count() < 2) return out;
  const TXYZ a = Points.GetPoint(0);
  const TXYZ bEnd = a + SetVecLength(Rotate90(Points.GetPoint(1) - a, -1), 100);
  for (TAbstractItem* it : Street().ItemList(TRoadWayItem::kTag).All()) {
    it->Points.UpdatePolyline();
    const TXYZArray& line = it->Points.Polyline;  // closed: it ends with its first point again
    if (line.size() < 2) continue;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
      // `t` runs along the cast segment and `s` along the roadway's edge; a crossing counts only
      // if both lie from 0 to 1, ends included.
      const auto hit = LineParamsDet(a, bEnd, line[k], line[k + 1]);
      if (!hit || hit->t < 0 || hit->t > 1 || hit->s < 0 || hit->s > 1) continue;
      const double d = Distance(a, LerpXYZ(a, bEnd, hit->t));
      if (out.Distance < 0 || d < out.Distance) {
        out.Distance = d;
        out.Roadway = static_cast<TRoadWayItem*>(it);
      }
    }
  }
  return out;
}

double TStopItem::BayArea() { return Points.Count() < 2 ? -1 : BayArea(DistanceFromRoadway()); }

// Gives -1 for a stop without a direction, and 0 when the nearest roadway is missing or its
// category lacks "карман". Otherwise it sums the matching roadways. A caller that already has the
// nearest roadway can pass it in and spare a second search.
double TStopItem::BayArea(const TRoadwayDistance& nearest) {
  if (Points.Count() < 2) return -1;
  TRoadWayItem* road = nearest.Roadway;
  auto category = [](const TRoadWayItem& r) { return Utf8LowerCase(r.PasspCategory); };
  if (!road || category(*road).find("карман") == std::string::npos) return 0;
  std::vector<TRoadWayItem*> bays;
  auto consider = [&](TAbstractItem* it) {
    if (!it || it->KindTag() != TRoadWayItem::kTag) return;
    auto* r = static_cast<TRoadWayItem*>(it);
    // Neighbouring roadways often share several points and so turn up several times; without this
    // check their area would be added more than once.
    if (std::find(bays.begin(), bays.end(), r) != bays.end()) return;
    const std::string c = category(*r);
    if (c.find("карман") != std::string::npos && c.find("ост") != std::string::npos) bays.push_back(r);
  };
  consider(road);
  // Only roadways sharing a point with the nearest one are considered; the search does not spread
  // on from them.
  for (int i = 0; i < road->Points.Count(); ++i)
    for (TPointList* owner : road->Points.Record(i)->Owners) consider(dynamic_cast<TAbstractItem*>(owner->Item()));
  double sum = 0;
  for (TRoadWayItem* r : bays) sum += r->PolygonArea();
  return sum;
}

std::pair<double, double> TStopItem::Extent() {
  TAbstractItem* axis = ReferenceAxis();
  if (!axis || Points.Count() < 2) return {-1, -1};
  const TXYZ p0 = Points.GetPoint(0);
  // The far end is set by the stop's length along its direction, not by point 1, which serves only
  // to give that direction. The smaller chainage is returned first, whichever way the stop faces
  // along the axis.
  const TXYZ p1 = p0 + UnitVectorAB(p0, Points.GetPoint(1)) * Length;
  const auto a = LocateOnLine(*axis, p0), b = LocateOnLine(*axis, p1);
  if (!a || !b) return {-1, -1};
  return {std::min(a->Chainage, b->Chainage), std::max(a->Chainage, b->Chainage)};
}

double TStopItem::StopStart() { return Extent().first; }
double TStopItem::StopFinish() { return Extent().second; }

std::string TStopItem::StopSide() {
  TAbstractItem* axis = ReferenceAxis();
  if (!axis || Points.Count() < 2) return "???";
  const auto at = LocateOnLine(*axis, Points.GetPoint(0));
  if (!at) return "???";
  // A stop exactly on the axis has offset 0 and counts as right.
  return AxisSideName(*axis, at->Offset > 0 ? TAxisSide::Left : TAxisSide::Right);
}

// ---- host areas ----

uint64_t TAreaIndex::Key(int64_t cx, int64_t cy) {
  // The shift by 2^31 makes negative cells fit an unsigned half: -1 becomes 0x7FFFFFFF and 0
  // becomes 0x80000000. The column takes the upper 32 bits and the row the lower.
  return static_cast<uint64_t>(static_cast<uint32_t>(cx + 0x80000000ll)) << 32 |
         static_cast<uint32_t>(cy + 0x80000000ll);
}

// Collects the triangles of every closed kind, in order of kind and then of the item list, and
// sorts them into square cells. That order matters later: HostArea prefers the area collected
// first. The index holds plain item pointers, so it must not outlive changes to the street's
// items.
TAreaIndex::TAreaIndex(TStreetStructure& street) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* it : street.ItemList(tag).All()) {
      it->Points.UpdatePolyline();
      if (it->Points.Polyline.size() < 4) continue;  // closed: the first point stands again at the end
      TXYZArray fill;
      if (auto* area = dynamic_cast<TAreaItem*>(it)) {
        fill = area->FillTriangles();
      } else {
        TDxTesselator3 tess;
        tess.AddContour(it->Points.Polyline);
        // An outline that cannot be tessellated gives no triangles, so that area is never reported
        // as a host.
        if (tess.Proceed()) tess.GetTriangles(fill);
      }
      const auto index = static_cast<uint32_t>(Areas.size());
      Areas.push_back(it);
      // Coordinates beyond any survey (or not numbers) cannot be put into cells.
      auto usable = [](const TXYZ& q) { return FiniteXY(q) && std::fabs(q.X) < 1e12 && std::fabs(q.Y) < 1e12; };
      for (size_t i = 0; i + 3 <= fill.size(); i += 3)
        if (usable(fill[i]) && usable(fill[i + 1]) && usable(fill[i + 2]))
          Triangles.push_back({index, fill[i], fill[i + 1], fill[i + 2]});
    }
  }
  if (Triangles.empty()) return;
  // Cells of twice the median triangle's size.
  std::vector<double> sizes;
  sizes.reserve(Triangles.size());
  for (const TTriangle& t : Triangles)
    sizes.push_back(std::max({std::fabs(t.A.X - t.B.X), std::fabs(t.B.X - t.C.X), std::fabs(t.A.Y - t.B.Y),
                              std::fabs(t.B.Y - t.C.Y), std::fabs(t.A.X - t.C.X), std::fabs(t.A.Y - t.C.Y)}));
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<ptrdiff_t>(sizes.size() / 2), sizes.end());
  // The median keeps a few huge areas from inflating the cells: sizes 2, 3 and 40 give a cell of
  // 6. The floor of 0.5 keeps the divisions below away from zero when the triangles are tiny or
  // flat.
  Cell = std::max(2 * sizes[sizes.size() / 2], 0.5);
  for (uint32_t i = 0; i < Triangles.size(); ++i) {
    const TTriangle& t = Triangles[i];
    const auto c0 = static_cast<int64_t>(std::floor(std::min({t.A.X, t.B.X, t.C.X}) / Cell));
    const auto c1 = static_cast<int64_t>(std::floor(std::max({t.A.X, t.B.X, t.C.X}) / Cell));
    const auto r0 = static_cast<int64_t>(std::floor(std::min({t.A.Y, t.B.Y, t.C.Y}) / Cell));
    const auto r1 = static_cast<int64_t>(std::floor(std::max({t.A.Y, t.B.Y, t.C.Y}) / Cell));
    // A triangle spread over very many cells is kept aside and tested on every lookup, so it does
    // not flood the cell list. One of 32 by 32 cells is still entered, one of 40 by 40 is not.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 1024) {
      Oversize.push_back(i);
      continue;
    }
    for (int64_t r = r0; r <= r1; ++r)
      for (int64_t c = c0; c <= c1; ++c) Cells.emplace_back(Key(c, r), i);
  }
  // Sorting brings the entries of one cell together, which the binary search in HostArea needs.
  std::sort(Cells.begin(), Cells.end());
}

bool TAreaIndex::Contains(const TTriangle& t, const TXYZ& p) const {
  // Relative to the first corner, so that survey coordinates keep their precision.
  const TXYZ b = t.B - t.A, c = t.C - t.A, q = p - t.A;
  const double area = b.X * c.Y - b.Y * c.X;
  if (area == 0) return false;
  const double scale = std::max({b.X * b.X + b.Y * b.Y, c.X * c.X + c.Y * c.Y});
  // The products compared are areas, so the tolerance grows with the square of the sides: sides of
  // 10 give 1e-10. Points on an edge count as inside.
  const double tol = 1e-12 * scale;
  const double d1 = b.X * q.Y - b.Y * q.X;                                  // a->b
  const double d2 = (c.X - b.X) * (q.Y - b.Y) - (c.Y - b.Y) * (q.X - b.X);  // b->c
  const double d3 = -c.X * (q.Y - c.Y) + c.Y * (q.X - c.X);                 // c->a
  // Multiplying by the sign of the area lets triangles of either winding pass the same test.
  const double s = area > 0 ? 1.0 : -1.0;
  return s * d1 >= -tol && s * d2 >= -tol && s * d3 >= -tol;
}

TAbstractItem* TAreaIndex::HostArea(const TXYZ& p) const {
  if (Triangles.empty() || !FiniteXY(p)) return nullptr;
  uint32_t best = UINT32_MAX;
  auto look = [&](uint32_t i) {
    const TTriangle& t = Triangles[i];
    // The lowest area index wins, so the order in which triangles are looked at does not affect
    // the result. Comparing the index first saves the containment test for areas that could not
    // win.
    if (t.Area < best && Contains(t, p)) best = t.Area;
  };
  const double cx = std::floor(p.X / Cell), cy = std::floor(p.Y / Cell);
  // Cells of triangles lie within 1e12 m; keys of far cells may share a key (they are told apart by the
  // containment test).
  if (std::fabs(cx) < 4e12 && std::fabs(cy) < 4e12) {
    const uint64_t key = Key(static_cast<int64_t>(cx), static_cast<int64_t>(cy));
    // Zero is the smallest triangle index, so this lands on the first entry of the cell.
    auto it = std::lower_bound(Cells.begin(), Cells.end(), std::make_pair(key, uint32_t{0}));
    for (; it != Cells.end() && it->first == key; ++it) look(it->second);
  }
  for (uint32_t i : Oversize) look(i);
  return best == UINT32_MAX ? nullptr : Areas[best];
}

// The result runs parallel to the street's manhole list, with null for a manhole that has no point
// or lies in no area.
std::vector<TAbstractItem*> ManholeHostAreas(TStreetStructure& street) {
  const TAreaIndex index(street);
  std::vector<TAbstractItem*> out;
  for (TAbstractItem* it : street.ItemList(TKolodItem::kTag).All())
    out.push_back(it->Points.Empty() ? nullptr : index.HostArea(it->Points.GetPoint(0)));
  return out;
}

std::vector<TKolodItem*> AssignOwnersFromLabels(TStreetStructure& street, const std::vector<TKolodItem*>& manholes) {
  std::vector<TKolodItem*> done;
  const TTagSet labels = TTagSet::Of({TKind::TextLabel});
  for (TKolodItem* k : manholes) {
    if (!k || !k->Owner.empty() || k->Points.Empty()) continue;
    const TXYZ p = k->Points.GetPoint(0);
    auto* t1 = static_cast<TTextLabelItem*>(street.NearestItem(p, labels, nullptr, 10));
    if (!t1 || t1->Points.Empty()) continue;
    const std::vector<TAbstractItem*> exclude{t1};
    // Looks for the second nearest label by leaving out the first, to see whether the nearest is a
    // clear choice.
    auto* t2 = street.NearestItem(p, labels, &exclude, 10);
    const double d1 = Distance(p, t1->Points.GetPoint(0));
    // The second label must be at least twice as far away. With the first at 2, a second at 3
    // leaves the manhole untouched, while one at 4 lets it take the text.
    if (t2 && !t2->Points.Empty() && 0.5 * Distance(p, t2->Points.GetPoint(0)) < d1) continue;
    // The history is told before each change, and the text is taken before the label is deleted. A
    // used label is gone for the manholes that follow, so their order can affect the outcome.
    street.History().BeforeItemChange(k);
    k->Owner = t1->Text;
    k->Points.MarkChanged(true);
    street.History().BeforeItemDestroyed(t1);
    street.ItemList(TTextLabelItem::kTag).Delete(t1);
    done.push_back(k);
  }
  return done;
}

}  // namespace ulitsa
