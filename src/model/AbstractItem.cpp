#include "model/AbstractItem.h"

#include "model/Undo.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/Text.h"
#include "model/ConnectedItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "render/Renderer.h"

namespace ulitsa {

TAbstractItem::TAbstractItem(TStreetStructure& street) : Points(this, &street.PointStore), StreetRef(&street) {}

TAbstractItem::~TAbstractItem() = default;

void TAbstractItem::MarkKindDirty() {
  if (!QueuedForRebuild) StreetRef->ItemList(KindTag()).Queue(this);
}

void TAbstractItem::MarkStreetModified() { StreetRef->SetModified(); }

void TAbstractItem::BeforeContourChange() { StreetRef->History().BeforeItemChange(this); }

std::optional<double> TAbstractItem::DistanceTo(const TXYZ&) { return std::nullopt; }

namespace {
// Colours of the stand-in contours by the kind's menu section.
constexpr uint32_t kSectionColors[] = {
    MakeColor(90, 90, 90, 255),  MakeColor(120, 60, 20, 255), MakeColor(20, 60, 200, 255),  MakeColor(200, 20, 20, 255),
    MakeColor(200, 120, 0, 255), MakeColor(0, 130, 60, 255),  MakeColor(100, 100, 100, 255)};
}  // namespace

void TAbstractItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.empty() || batches[0]->VertsPerPrim() != 2) return;
  IPrimBatch& b = *batches[0];
  b.SetMask(DrawClassOrdinary);
  b.SetColor(kSectionColors[static_cast<size_t>(KindGroup()) % std::size(kSectionColors)]);
  if (IsPointLike()) {
    constexpr double d = 0.3;
    for (int i = 0; i < Points.Count(); ++i) {
      const TXYZ p = Points.GetPoint(i);
      const TXYZ cross[4] = {{p.X - d, p.Y, 0}, {p.X + d, p.Y, 0}, {p.X, p.Y - d, 0}, {p.X, p.Y + d, 0}};
      b.AddPrimitive(this, cross);
      b.AddPrimitive(this, cross + 2);
    }
    return;
  }
  Points.UpdatePolyline();
  b.AddPolyline(this, Points.Polyline);
}

void TAbstractItem::ExportHook(std::vector<TXYZArray>& target) {
  Points.UpdatePolyline();
  target.push_back(Points.Polyline);
}

void TAbstractItem::GetOutline(const TMatrix4& m, TXYZArray& out) {
  for (int i = 0; i < Points.Count(); ++i) out.push_back(TransformXYZ(m, Points.GetPoint(i)));
}

void TAbstractItem::SetComment(const std::string& text) {
  if (text != CommentText) StreetRef->History().BeforeItemChange(this);
  CommentText = text;
  StreetRef->SetModified();
}

void TAbstractItem::SetComment2(const std::string& text) {
  if (text != Comment2Text) StreetRef->History().BeforeItemChange(this);
  Comment2Text = text;
  StreetRef->SetModified();
}

std::string TAbstractItem::FullComment() const {
  return Comment2Text.empty() ? CommentText : CommentText + "<<" + Comment2Text + ">>";
}

void TAbstractItem::SetGroupName(const std::string& name) {
  if (name != Group) {
    StreetRef->History().BeforeItemChange(this);
    StreetRef->SetModified();
  }
  Group = name;
  bool active = true;
  if (!name.empty())
    if (auto v = StreetRef->GroupValue(name)) active = SameText(*v, "ON");
  if (active != Active) {
    Active = active;
    Points.MarkChanged(true);
  }
}

TConnectedItems& TAbstractItem::RefAxis() {
  if (!RefAxisSet) RefAxisSet = std::make_unique<TConnectedItems>(StreetRef, 1);
  return *RefAxisSet;
}

TAbstractItem* TAbstractItem::OwnReferenceAxis() const {
  return RefAxisSet && RefAxisSet->Count() > 0 ? RefAxisSet->Items(0) : nullptr;
}

TAbstractItem* TAbstractItem::ReferenceAxis() const {
  if (TAbstractItem* own = OwnReferenceAxis()) return own;
  return StreetRef->MainAxis();
}

void TAbstractItem::SetReferenceAxis(TAbstractItem* axis) {
  StreetRef->History().BeforeItemChange(this);
  RefAxis().Put(0, axis);
  Points.MarkChanged(true);
}

std::string TAbstractItem::ReferenceAxisName() const {
  const TAbstractItem* a = ReferenceAxis();
  return a ? a->Comment() : "nil";
}

std::vector<std::unique_ptr<IPrimBatch>>& TAbstractItem::KindBatches() const {
  return StreetRef->KindBatches(KindTag());
}

bool TAbstractItem::IsKindBatch(const IPrimBatch* b) const {
  const auto& batches = KindBatches();
  return b && std::any_of(batches.begin(), batches.end(), [&](const auto& k) { return k.get() == b; });
}

void TAbstractItem::RebuildIfChanged() {
  if (!Points.Changed) return;
  auto& batches = KindBatches();
  bool rebuild = PrimLists.size() != batches.size();
  for (size_t i = 0; i < PrimLists.size(); ++i) {
    TPrimEntry& e = PrimLists[i];
    if (IsKindBatch(e.Batch)) {
      if (!e.List.empty()) e.Batch->MarkDeleted(e.List);
      if (!rebuild && batches[i].get() != e.Batch) rebuild = true;
    } else {
      rebuild = true;
    }
  }
  if (rebuild) {
    PrimLists.clear();
    for (auto& b : batches) PrimLists.push_back(TPrimEntry{b.get(), {}});
  }
  for (auto& b : batches) b->ForgetRecent();
  if (Active) RebuildPrimitives();
  for (TPrimEntry& e : PrimLists) e.Batch->TakeRecent(e.List);
  Points.Changed = false;
}

void TAbstractItem::ForgetPrimitives() {
  for (TPrimEntry& e : PrimLists)
    if (IsKindBatch(e.Batch)) e.Batch->MarkDeleted(e.List);
  PrimLists.clear();
}

TAbstractItem* TAbstractItem::HostArea() {
  if (Points.Empty()) return nullptr;
  const TXYZ p = Points.GetPoint(0);
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* it : StreetRef->ItemList(tag).All())
      if (auto d = it->DistanceTo(p); d && *d == 0) return it;
  }
  return nullptr;
}

// ---- the common record ----

void TAbstractItem::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TAbstractItem.LoadFromStream");
  s.RequireIdent("ITEM    ", "TAbstractItem.LoadFromStream: Ident<>ITEM");
  const char* ident = Kind().Ident;
  if (!s.PeekIdent(ident)) throw EUlitsaError(std::string("TAbstractItem.LoadFromStream: Ident<>") + ident);
  Id = s.ReadInt32();
  Points.LoadFromStream(s);
  if (s.PeekIdent("ITEMACTV")) s.ReadBool();  // the group decides below
  std::string group;
  if (s.PeekIdent("GROUPNAM")) group = s.ReadString();
  Group.clear();
  Active = true;
  SetGroupName(group);
  CommentText = s.PeekIdent("COMMENT ") ? s.ReadString() : std::string();
  Comment2Text = s.PeekIdent("COMMENT2") ? s.ReadString() : std::string();
  if (s.PeekIdent("REFERAX ")) RefAxis().LoadFromStream(s);
}

void TAbstractItem::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("ITEM    ");
  s.WriteIdent(Kind().Ident);
  s.WriteInt32(Id);
  Points.SaveToStream(s);
  s.WriteIdent("ITEMACTV");
  s.WriteBool(Active);
  if (!Group.empty()) {
    s.WriteIdent("GROUPNAM");
    s.WriteString(Group);
  }
  if (!CommentText.empty()) {
    s.WriteIdent("COMMENT ");
    s.WriteString(CommentText);
  }
  if (!Comment2Text.empty()) {
    s.WriteIdent("COMMENT2");
    s.WriteString(Comment2Text);
  }
  if (OwnReferenceAxis()) {
    s.WriteIdent("REFERAX ");
    RefAxisSet->SaveToStream(s);
  }
}

// ---- joining two items ----

bool TAbstractItem::CanLinkWith(const TAbstractItem& other) const {
  if (&other == this || other.KindTag() != KindTag() || IsPointLike()) return false;
  const TPointList &a = Points, &b = other.Points;
  if (a.Count() < MinPointCount() || b.Count() < MinPointCount()) return false;
  auto in = [](const TPointList& c, const TPointRecord* r) { return c.IndexOf(r) >= 0; };
  if (!IsClosed()) {
    for (int i = 1; i + 1 < a.Count(); ++i)
      if (in(b, a.Record(i))) return false;
    const TPointRecord* first = a.Record(0);
    const TPointRecord* last = a.Record(a.Count() - 1);
    auto isEnd = [&](const TPointRecord* r) { return r == b.Record(0) || r == b.Record(b.Count() - 1); };
    bool ok = (isEnd(first) && !in(b, last)) || (isEnd(last) && !in(b, first));
    return ok && static_cast<int64_t>(a.Count()) + b.Count() - 1 <= MaxPointCount();
  }
  std::vector<int> here;
  std::unordered_set<const TPointRecord*> seen;
  for (int i = 0; i < a.Count(); ++i)
    if (seen.insert(a.Record(i)).second && in(b, a.Record(i))) here.push_back(i);
  if (here.size() != 2) return false;
  auto neighbours = [](const TPointList& c, int p, int q) {
    return std::abs(p - q) == 1 || (std::min(p, q) == 0 && std::max(p, q) == c.Count() - 1);
  };
  int q1 = b.IndexOf(a.Record(here[0])), q2 = b.IndexOf(a.Record(here[1]));
  return neighbours(a, here[0], here[1]) && neighbours(b, q1, q2) &&
         static_cast<int64_t>(a.Count()) + b.Count() - 2 <= MaxPointCount();
}

void TAbstractItem::LinkWith(TAbstractItem* other) {
  if (!other || !CanLinkWith(*other)) throw EUlitsaError("TAbstractItem.LinkWith: CanLinkWith=FALSE.");
  TPointList& a = Points;
  TPointList& b = other->Points;
  if (!IsClosed()) {
    if (b.IndexOf(a.Record(0)) >= 0) {
      if (b.Record(0) == a.Record(0)) b.Reverse();
      // The other's points before the shared one (its last) come first, in its order.
      for (int j = b.Count() - 2; j >= 0; --j) a.InsertPoint(0, b.Record(j));
    } else {
      if (b.Record(b.Count() - 1) == a.Record(a.Count() - 1)) b.Reverse();
      for (int j = 1; j < b.Count(); ++j) a.InsertPoint(a.Count(), b.Record(j));
    }
  } else {
    int p1 = -1, p2 = -1, q1 = -1, q2 = -1;
    for (int i = 0; i < a.Count(); ++i) {
      int q = b.IndexOf(a.Record(i));
      if (q < 0) continue;
      if (p1 < 0) {
        p1 = i;
        q1 = q;
      } else if (a.Record(i) != a.Record(p1)) {
        p2 = i;
        q2 = q;
        break;
      }
    }
    const int lastB = b.Count() - 1;
    const bool forwardHere = p2 == p1 + 1;
    const bool forwardThere = q2 == q1 + 1 || (q1 == lastB && q2 == 0);
    auto step = [&](int d) { return forwardThere ? (d == lastB ? 0 : d + 1) : (d == 0 ? lastB : d - 1); };
    int c = p2;
    std::vector<TPointRecord*> walk;
    for (int d = step(q2); d != q1; d = step(d)) walk.push_back(b.Record(d));
    for (TPointRecord* r : walk) {
      if (!forwardHere) ++c;
      a.InsertPoint(c, r);
    }
  }
  a.MarkChanged(true);
  StreetRef->ItemList(other->KindTag()).Delete(other);
}

// ---- the intermediate bases ----

namespace {

// Smallest distance to a polyline segment onto which p projects strictly inside.
std::optional<double> SegmentDistance(const TXYZArray& pl, const TXYZ& p) {
  std::optional<double> best;
  for (size_t k = 0; k + 1 < pl.size(); ++k) {
    TLineProjection pr = ProjectOnLine(p, pl[k], pl[k + 1]);
    if (pr.t > 0 && pr.t < 1 && (!best || std::fabs(pr.d) < *best)) best = std::fabs(pr.d);
  }
  return best;
}

bool InsidePolyline(const TXYZArray& pl, const TXYZ& p) {
  bool inside = false;
  const size_t n = pl.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TXYZ &a = pl[i], &b = pl[j];
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

}  // namespace

std::optional<double> TLineItem::DistanceTo(const TXYZ& p) {
  Points.UpdatePolyline();
  return SegmentDistance(Points.Polyline, p);
}

void TLineItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  if (Points.Count() < 2) Discard = true;
}

std::optional<double> TPolygonItem::DistanceTo(const TXYZ& p) {
  Points.UpdatePolyline();
  if (Points.Polyline.size() < 4) return std::nullopt;  // closed: the first point stands again at the end
  return InsidePolyline(Points.Polyline, p) ? std::optional<double>(0.0) : std::nullopt;
}

double TPolygonItem::Area() {
  Points.UpdatePolyline();
  const TXYZArray& pl = Points.Polyline;
  if (pl.size() < 4) return 0;
  // Relative to the first point, so that survey coordinates lose no precision.
  double sum = 0;
  const TXYZ o = pl[0];
  for (size_t i = 1; i + 1 < pl.size(); ++i)
    sum += (pl[i].X - o.X) * (pl[i + 1].Y - o.Y) - (pl[i + 1].X - o.X) * (pl[i].Y - o.Y);
  return std::fabs(sum) / 2;
}

TPolygonItem::TPolygonItem(TStreetStructure& street) : TAbstractItem(street) {}
TPolygonItem::~TPolygonItem() = default;

void TPolygonItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  if (Points.Count() < 3) Discard = true;
  TReadStream::TScope scope(s, "TPolygonItem.LoadFromStream");
  MeasuringLink.reset();
  if (s.PeekIdent("POLYCONN")) {
    MeasuringLink = std::make_unique<TConnectedItems>(&Street());
    MeasuringLink->LoadFromStream(s);
  }
}

void TPolygonItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  s.WriteIdent("POLYCONN");
  if (MeasuringLink) {
    MeasuringLink->SaveToStream(s);
  } else {
    s.WriteIdent("CONNECTD");  // an empty set
    s.WriteInt32(0);
  }
}

TAbstractItem* TPolygonItem::MeasuringAxisLink() {
  if (!MeasuringLink) return nullptr;
  // A copy made inside the street (a duplicate) resolves its link when it is first asked for.
  if (MeasuringLink->HasPending()) MeasuringLink->ResolveReferences();
  for (TAbstractItem* it : MeasuringLink->All())
    if (it) return it;
  return nullptr;
}

void TPolygonItem::SetMeasuringAxis(TAbstractItem* axis) {
  Street().History().BeforeItemChange(this);
  if (!MeasuringLink) MeasuringLink = std::make_unique<TConnectedItems>(&Street());
  MeasuringLink->Clear();
  if (axis) MeasuringLink->AddItem(axis);
  Points.MarkChanged(true);
}

TPointItem::TPointItem(TStreetStructure& street) : TAbstractItem(street) { Points.SelectedIndex = 0; }

std::optional<double> TPointItem::DistanceTo(const TXYZ& p) {
  if (Points.Empty()) return std::nullopt;
  return Distance(p, Points.GetPoint(0));
}

void TPointItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  if (Points.Empty()) Discard = true;
}

double TOrientPointItem::Direction() const {
  if (Points.Count() < 2) return 0;
  return VecAngle(Points.GetPoint(1) - Points.GetPoint(0));
}

void TOrientPointItem::SetDirection(double a) {
  if (Points.Empty()) return;
  const TXYZ p0 = Points.GetPoint(0);
  const TXYZ dir{std::cos(a), std::sin(a), 0};
  if (Points.Count() < 2) Points.InsertNewPoint(1, p0 + dir);
  if (Points.Count() < 2) return;
  double len = Distance(Points.GetPoint(1), p0);
  if (!(len > 0)) len = 1;
  Points.SetPoint(1, p0 + dir * len);
}

}  // namespace ulitsa
