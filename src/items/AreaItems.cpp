// The area kinds: fill triangles, measuring-axis link, street-file records and drawing.
#include "items/AreaItems.h"

#include <algorithm>

#include "geom/Tesselator.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// A missing text clears the field, so loading into a used item leaves no old value behind.
void ReadOptionalText(TReadStream& s, const char* ident, std::string& field) {
  field = s.PeekIdent(ident) ? s.ReadString() : std::string();
}

void WriteText(TWriteStream& s, const char* ident, const std::string& value) {
  s.WriteIdent(ident);
  s.WriteString(value);
}

// Leaving out empty texts loses nothing, because ReadOptionalText turns a missing one into an
// empty string.
void WriteNonEmptyText(TWriteStream& s, const char* ident, const std::string& value) {
  if (!value.empty()) WriteText(s, ident, value);
}

struct TAreaColors {
  TColor Fill, Outline;
};
// By kind, in the kind table's order: the separating strips first, the buildings last.
constexpr TKind kFirstAreaKind = TKind::RazdPol, kLastAreaKind = TKind::House;
// Indexed by kind tag minus the first area tag, so the rows must follow the order of the tags. The
// assertion below checks only their number.
constexpr TAreaColors kAreaColors[] = {
    {MakeColor(195, 180, 140, 255), MakeColor(5, 5, 5, 255)}, {TRoadWayItem::kGreyFill, MakeColor(1, 1, 1, 255)},
    {MakeColor(210, 210, 210, 255), MakeColor(1, 1, 1, 255)}, {MakeColor(210, 255, 210, 255), MakeColor(5, 5, 5, 255)},
    {MakeColor(250, 200, 120, 255), MakeColor(1, 1, 1, 255)}, {MakeColor(220, 190, 130, 255), MakeColor(1, 1, 1, 255)},
};
static_assert(std::size(kAreaColors) == static_cast<size_t>(TagOf(kLastAreaKind) - TagOf(kFirstAreaKind) + 1));
const TAreaColors& ColorsOf(int tag) {
  const int first = TagOf(kFirstAreaKind);
  // Tags outside the area range take the nearest end: lower ones get the first row, higher ones
  // the last.
  return kAreaColors[static_cast<size_t>(std::clamp(tag, first, TagOf(kLastAreaKind)) - first)];
}

bool SamePolyline(const TXYZArray& a, const TXYZArray& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameXYZ(a[i], b[i])) return false;
  return true;
}

}  // namespace

TAreaItem::TAreaItem(TStreetStructure& street) : TPolygonItem(street) {}
TAreaItem::~TAreaItem() = default;

// ---- fill ----

void TAreaItem::UpdateFill() {
  Points.UpdatePolyline();
  const TXYZArray& pl = Points.Polyline;
  // FillBuilt tells a cache never filled from one made for an empty contour, as both have an empty
  // FillSource.
  if (FillBuilt && SamePolyline(pl, FillSource)) return;
  Fill.clear();
  FillOk = true;
  // Fewer than three points leave FillOk true with no triangles: there is simply nothing to fill,
  // which does not count as a failure.
  if (pl.size() >= 3) FillOk = TDxTesselator3::Tesselate(pl, Fill);
  FillSource = pl;
  FillBuilt = true;
}

const TXYZArray& TAreaItem::FillTriangles() {
  UpdateFill();
  return Fill;
}

double TAreaItem::PolygonArea() {
  UpdateFill();
  // When the contour could not be split into triangles, the base class works out the area instead.
  return FillOk ? TrianglesArea(Fill) : TPolygonItem::Area();
}

std::optional<double> TAreaItem::DistanceTo(const TXYZ& p) {
  UpdateFill();
  if (!FillOk) return TPolygonItem::DistanceTo(p);
  // A point inside the fill is at distance 0, and one outside gives no distance at all, however
  // near it is.
  if (PointInTriangles(p, Fill)) return 0.0;
  return std::nullopt;
}

// ---- record ----

void TAreaItem::LoadFromStream(TReadStream& s) {
  // The base record comes first and the kind's own fields follow, in the same order as
  // SaveToStream writes them.
  TPolygonItem::LoadFromStream(s);
  LoadOwnFields(s);
}

void TAreaItem::SaveToStream(TWriteStream& s) const {
  TPolygonItem::SaveToStream(s);
  SaveOwnFields(s);
}

// ---- drawing ----

TColor TAreaItem::FillColor() const { return ColorsOf(KindTag()).Fill; }
TColor TAreaItem::OutlineColor() const { return ColorsOf(KindTag()).Outline; }

// Makes a kind's two batches in the order RebuildPrimitives relies on: fill at index 0, outline at
// index 1.
void TAreaItem::CreateAreaCollections(TStreetStructure& street, int tag) {
  auto& b = street.KindBatches(tag);
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  // The roadway's fill depends on a street option, so its colour is left to RebuildPrimitives,
  // which asks FillColor.
  if (tag != TRoadWayItem::kTag) b.back()->SetColor(ColorsOf(tag).Fill);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(ColorsOf(tag).Outline);
}

void TAreaItem::RebuildPrimitives() {
  auto& b = KindBatches();
  if (b.size() < 2) return;
  IPrimBatch& fill = *b[0];
  IPrimBatch& outline = *b[1];
  fill.SetColor(FillColor());
  outline.SetColor(OutlineColor());
  fill.SetMask(DrawClassOrdinary);
  outline.SetMask(DrawClassOrdinary);
  Points.UpdatePolyline();
  // Colours and masks are already set here, so a contour too short to fill still leaves the
  // batches set up.
  if (Points.Count() < 3) return;
  fill.AddTriangleList(this, FillTriangles());
  // Edges between two areas of one kind belong to neither outline.
  if (Street().GetOptionBool(kOptionUpdateDiffTagEdges)) Points.AddOutline(outline, this);
  // The two options are tested separately, so with both on both kinds of edges are added.
  if (Street().GetOptionBool(kOptionUpdateAllEdges)) Points.AddStraightOutline(outline, this);
}

// ---- the kinds ----

TColor TRoadWayItem::FillColor() const { return Street().GetOptionBool(kOptionRoadWayWhite) ? kWhiteFill : kGreyFill; }

// Shared by kinds that store the same two texts under different identifiers. Material is read
// before category, matching SaveSurface. The identifiers passed in are eight characters long,
// short ones padded with spaces.
void TSurfaceFields::LoadSurface(TReadStream& s, const char* materialIdent, const char* categoryIdent) {
  ReadOptionalText(s, materialIdent, Material);
  ReadOptionalText(s, categoryIdent, PasspCategory);
}

void TSurfaceFields::SaveSurface(TWriteStream& s, const char* materialIdent, const char* categoryIdent) const {
  WriteNonEmptyText(s, materialIdent, Material);
  WriteNonEmptyText(s, categoryIdent, PasspCategory);
}

void TRoadWayItem::LoadOwnFields(TReadStream& s) { LoadSurface(s, "RWMAT   ", "RWPASPCT"); }
void TRoadWayItem::SaveOwnFields(TWriteStream& s) const { SaveSurface(s, "RWMAT   ", "RWPASPCT"); }
void TTrotuarItem::LoadOwnFields(TReadStream& s) { LoadSurface(s, "TRMAT   ", "TRPASPCT"); }
void TTrotuarItem::SaveOwnFields(TWriteStream& s) const { SaveSurface(s, "TRMAT   ", "TRPASPCT"); }

TColor TObochItem::FillColor() const {
  // Later rules win over earlier ones.
  const std::string& surface = Comment2();
  // Starts from the table's colour, which stays when the comment matches no name below. The match
  // is exact, so a different case or an extra space also keeps it.
  TColor c = TAreaItem::FillColor();
  if (surface == "ус.покрытие") c = MakeColor(192, 192, 130, 255);
  if (surface == "гравий" || surface == "щебень") c = MakeColor(215, 215, 120, 255);
  if (surface == "трава") c = MakeColor(180, 220, 136, 255);
  if (surface == "комб.укр.") c = MakeColor(250, 200, 120, 255);
  if (surface == "грунт" || surface == "песок" || surface == "неукр.") c = MakeColor(225, 225, 100, 255);
  return c;
}

void THouseItem::LoadOwnFields(TReadStream& s) {
  // Both texts may be absent on loading, although SaveOwnFields writes them every time.
  ReadOptionalText(s, "HOUSADDR", Address);
  ReadOptionalText(s, "HOUSADST", AddressState);
}

void THouseItem::SaveOwnFields(TWriteStream& s) const {
  // Unlike the surface texts, these are written even when empty.
  WriteText(s, "HOUSADDR", Address);
  WriteText(s, "HOUSADST", AddressState);
}

}  // namespace ulitsa
