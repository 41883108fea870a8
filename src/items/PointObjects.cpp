#include "items/PointObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Text.h"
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
  axis->Points.UpdatePolyline();
  const auto t = axis->Points.ParamOfPoint(p);
  return t ? axis->Points.DirectionAtParam(*t) : 0.0;
}

// On one of the polyline's segments, to a billionth of the coordinates' size.
bool OnOutline(const TXYZArray& line, const TXYZ& p) {
  const double tol = 1e-9 * std::max(1.0, std::fabs(p.X) + std::fabs(p.Y));
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const TXYZ a = line[i], b = line[i + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (std::hypot(a.X + t * dx - p.X, a.Y + t * dy - p.Y) <= tol) return true;
  }
  return false;
}

}  // namespace

std::pair<double, double> AlignOffsets(int a) {
  double ax = 0;
  if (a >= 0 && a <= 8) ax = a % 3 == 1 ? -0.5 : (a % 3 == 2 ? -1.0 : 0.0);
  const double ay = a < 3 ? -1.0 : (a < 6 ? -0.5 : 0.0);
  return {ax, ay};
}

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
  if (a == 0) a = 0.5;
  const TXYZ p0 = Points.GetPoint(0);
  b[0]->LocalMatrix.PushMatrix();
  b[0]->LocalMatrix.Translate(false, p0.X, p0.Y, p0.Z);
  AddSymbol(*b[0], this, a, a);
  b[0]->LocalMatrix.PopMatrix();
  if (Owner.empty()) return;
  const double d = AxisDirectionAt(*this, p0);
  const auto [ax, ay] = AlignOffsets(TextAlign);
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
  if (!v) Length = Width = 0;
  Points.MarkChanged(true);
}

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
  const double s = std::cos(Direction() - d) > 0 ? 1.0 : -1.0;
  const TXYZ f = u * s, g = Rotate90(f, 1);
  const TXYZ f2 = p0 + g * 1.5, f3 = f2 + g;
  return {p0, p0 + f * 0.5, f2, f3, f2 + f * 1.5, f3 + f * 1.5};
}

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
  const TXYZ flag[16] = {o[0], o[1], o[0], o[2], o[2], o[3], o[3], o[4],
                         o[4], o[5], o[5], o[2], o[2], o[4], o[3], o[5]};
  b[1]->AddSegments(this, flag);
}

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

double TStopItem::BayArea() {
  if (Points.Count() < 2) return -1;
  TRoadWayItem* road = DistanceFromRoadway().Roadway;
  auto category = [](const TRoadWayItem& r) { return Utf8LowerCase(r.PasspCategory); };
  if (!road || category(*road).find("карман") == std::string::npos) return 0;
  std::vector<TRoadWayItem*> bays;
  auto consider = [&](TAbstractItem* it) {
    if (!it || it->KindTag() != TRoadWayItem::kTag) return;
    auto* r = static_cast<TRoadWayItem*>(it);
    if (std::find(bays.begin(), bays.end(), r) != bays.end()) return;
    const std::string c = category(*r);
    if (c.find("карман") != std::string::npos && c.find("ост") != std::string::npos) bays.push_back(r);
  };
  consider(road);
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
  return AxisSideName(*axis, at->Offset > 0 ? TAxisSide::Left : TAxisSide::Right);
}

// ---- host areas ----

TAreaIndex::TAreaIndex(TStreetStructure& street) {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* it : street.ItemList(tag).All()) {
      it->Points.UpdatePolyline();
      const TXYZArray& pl = it->Points.Polyline;
      if (pl.size() < 3) continue;
      TEntry e{it, pl[0].X, pl[0].Y, pl[0].X, pl[0].Y};
      for (const TXYZ& p : pl) {
        e.X0 = std::min(e.X0, p.X);
        e.Y0 = std::min(e.Y0, p.Y);
        e.X1 = std::max(e.X1, p.X);
        e.Y1 = std::max(e.Y1, p.Y);
      }
      x0 = std::min(x0, e.X0);
      y0 = std::min(y0, e.Y0);
      x1 = std::max(x1, e.X1);
      y1 = std::max(y1, e.Y1);
      Entries.push_back(e);
    }
  }
  if (Entries.empty()) return;
  // About one area per cell on average, over the street's box.
  const double w = std::max(x1 - x0, 1.0), h = std::max(y1 - y0, 1.0);
  Cell = std::max(std::sqrt(w * h / static_cast<double>(Entries.size())), 1.0);
  OriginX = x0;
  OriginY = y0;
  Cols = std::min(static_cast<int>(w / Cell) + 1, 4096);
  Rows = std::min(static_cast<int>(h / Cell) + 1, 4096);
  Cell = std::max(w / Cols, h / Rows);
  Cols = static_cast<int>(w / Cell) + 1;
  Rows = static_cast<int>(h / Cell) + 1;
  Cells.resize(static_cast<size_t>(Cols) * static_cast<size_t>(Rows));
  auto col = [&](double x) { return std::clamp(static_cast<int>((x - OriginX) / Cell), 0, Cols - 1); };
  auto row = [&](double y) { return std::clamp(static_cast<int>((y - OriginY) / Cell), 0, Rows - 1); };
  for (uint32_t i = 0; i < Entries.size(); ++i) {
    const TEntry& e = Entries[i];
    for (int r = row(e.Y0); r <= row(e.Y1); ++r)
      for (int c = col(e.X0); c <= col(e.X1); ++c)
        Cells[static_cast<size_t>(r) * static_cast<size_t>(Cols) + static_cast<size_t>(c)].push_back(i);
  }
}

TAbstractItem* TAreaIndex::HostArea(const TXYZ& p) const {
  if (Entries.empty() || !FiniteXY(p)) return nullptr;
  const double cx = (p.X - OriginX) / Cell, cy = (p.Y - OriginY) / Cell;
  if (cx < 0 || cy < 0 || cx >= Cols || cy >= Rows) return nullptr;
  const auto& cell =
      Cells[static_cast<size_t>(static_cast<int>(cy)) * static_cast<size_t>(Cols) + static_cast<size_t>(cx)];
  for (uint32_t i : cell) {
    const TEntry& e = Entries[i];
    if (p.X < e.X0 || p.X > e.X1 || p.Y < e.Y0 || p.Y > e.Y1) continue;
    if (auto d = e.Item->DistanceTo(p); d && *d == 0) return e.Item;
    // The fill triangles of an area leave out their own edges, the diagonals inside the area too: the
    // polygon's own containment test and its outline (an edge shared with a neighbour) decide those.
    if (auto* poly = dynamic_cast<TPolygonItem*>(e.Item)) {
      const auto inside = poly->TPolygonItem::DistanceTo(p);
      if (inside && *inside == 0) return e.Item;
    }
    if (OnOutline(e.Item->Points.Polyline, p)) return e.Item;
  }
  return nullptr;
}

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
    auto* t2 = street.NearestItem(p, labels, &exclude, 10);
    const double d1 = Distance(p, t1->Points.GetPoint(0));
    if (t2 && !t2->Points.Empty() && 0.5 * Distance(p, t2->Points.GetPoint(0)) < d1) continue;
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
