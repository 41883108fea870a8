// Arrows, islands, stop zigzags and zebras: their records, the shapes they paint and the painted areas.
#include "items/MarkingSymbols.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "geom/Tesselator.h"
#include "items/KindDrawing.h"
#include "items/MarkingParams.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "session/Directories.h"

namespace ulitsa {

// ---- arrow types ----

TXYZArray ParseArrowOutline(std::string_view value) {
  TXYZArray out;
  // Looking for the last "#" first bounds the loop: every search below is sure to find one.
  // "0&0#1.5&0.2#x" gives the points (0, 0) and (1.5, 0.2) and drops "x"; "#" alone gives no
  // point, while "##" raises for its empty point.
  const size_t end = value.rfind('#');
  if (end == std::string_view::npos) return out;
  size_t at = 0;
  const auto number = [&](std::string_view text) {
    // Blanks around a number are allowed; a comma is not a decimal separator here.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // A text with a comma is turned away before ParseFloat sees it, so the result does not depend
    // on how that function reads commas.
    const std::optional<double> v = text.find(',') == std::string_view::npos ? ParseFloat(text) : std::nullopt;
    if (!v) throw EUlitsaError("'" + std::string(text) + "' is not a valid floating point value");
    return *v;
  };
  while (at < end) {
    const size_t hash = value.find('#', at);
    const std::string_view point = value.substr(at, hash - at);
    const size_t amp = point.find('&');
    if (amp == std::string_view::npos) throw EUlitsaError("'" + std::string(point) + "' is not a valid point");
    out.push_back(MakeXYZ(number(point.substr(0, amp)), number(point.substr(amp + 1))));
    at = hash + 1;
  }
  return out;
}

namespace {

// All three results are reset first, so an empty outline leaves no fill, area 0 and length 0. That
// early return is also needed because minmax_element would give end iterators for it, which must
// not be dereferenced. An outline from x = 0 to x = 5 has length 5, whatever its height.
void FillOutline(const TXYZArray& outline, TXYZArray& fill, double& area, double& length) {
  fill.clear();
  area = length = 0;
  if (outline.empty()) return;
  TDxTesselator3::Tesselate(outline, fill);
  area = TrianglesArea(fill);
  const auto [lo, hi] =
      std::minmax_element(outline.begin(), outline.end(), [](const TXYZ& a, const TXYZ& b) { return a.X < b.X; });
  length = hi->X - lo->X;
}

// A missing key reads like an empty value: a section without "LineLoop1" still makes a type, with
// an empty small outline.
std::string Value(const TIniSection& s, std::string_view key) {
  const std::string* v = s.Find(key);
  return v ? *v : std::string();
}

struct TArrowLibrary {
  TArrowDefs Defs;
  std::string Error;
  bool Loaded = false;
};

TArrowLibrary& Library() {
  static TArrowLibrary lib;
  if (!lib.Loaded) {
    // Set before the reading, so that a library that fails to load is not tried again at each
    // call. Defs is assigned only once the whole file has been read; after a failure it stays
    // empty and Error holds the reason.
    lib.Loaded = true;
    try {
      lib.Defs = ReadArrowDefsFile(DataFilePath("Разметка\\ArrowRazmet.std"));
    } catch (const EUlitsaError& e) {
      lib.Error = e.what();
    }
  }
  return lib;
}

}  // namespace

TArrowDefs ReadArrowDefsText(std::string_view bytes) {
  TArrowDefs defs;
  for (const TIniSection& s : ParseIni(TextFileToUtf8(bytes))) {
    // A type is chosen and stored by its name: a section without one ("[]") is no type an arrow can have.
    if (s.Name.empty()) continue;
    TArrowDef d;
    d.Name = s.Name;
    d.SmallOutline = ParseArrowOutline(Value(s, "LineLoop1"));
    d.BigOutline = ParseArrowOutline(Value(s, "LineLoop2"));
    d.MirrorY = Value(s, "MirrorY") == "1";
    d.DescriptionLow = Value(s, "DescriptionLow");
    d.DescriptionHigh = Value(s, "DescriptionHigh");
    d.GostSubName = Value(s, "GostSubName");
    // The fills are derived from the outlines and must follow them; whoever builds a TArrowDef by
    // hand has to fill these fields too, since drawing and areas read them and never tesselate
    // again.
    FillOutline(d.SmallOutline, d.SmallFill, d.SmallArea, d.SmallLength);
    FillOutline(d.BigOutline, d.BigFill, d.BigArea, d.BigLength);
    defs.push_back(std::move(d));
  }
  return defs;
}

TArrowDefs ReadArrowDefsFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
  if (!file) throw EUlitsaError("ReadArrowDefsFile: cannot open " + path);
  try {
    return ReadArrowDefsText(std::string(file->begin(), file->end()));
  } catch (const EUlitsaError& e) {
    // The parser names only the bad number or point; the message is wrapped here to add the file.
    throw EUlitsaError("ReadArrowDefsFile: " + path + ": " + e.what());
  }
}

const TArrowDefs& ArrowDefs() { return Library().Defs; }
const std::string& ArrowDefsError() { return Library().Error; }

void SetArrowDefs(TArrowDefs defs) {
  // Going through Library() makes the first load happen now, if it has not yet. Otherwise a later
  // first call would read the file over the definitions set here.
  TArrowLibrary& lib = Library();
  lib.Defs = std::move(defs);
  lib.Error.clear();
}

// The comparison is exact, letter case included, and the first match wins if a replaced library
// holds a name twice.
int FindArrowType(const std::string& name) {
  const TArrowDefs& defs = ArrowDefs();
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].Name == name) return static_cast<int>(i);
  return -1;
}

// ---- arrows ----

TArrowRazmetItem::~TArrowRazmetItem() = default;

void TArrowRazmetItem::CreateKindCollections(TStreetStructure& street) {
  // The order of the batches is an agreement with RebuildPrimitives: 0 fill, 1 outline, 2 label
  // text. The loop below colours only the first two.
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  for (size_t i = 0; i < 2; ++i) batches[i]->SetColor(kMarkingSymbolColor);
}

const TArrowDef* TArrowRazmetItem::Def() const {
  // The index alone is not enough: after SetArrowDefs the same place may hold another type. With
  // index 2 and the name "A", a new library with "B" at 2 gives null here, until the type is
  // looked up again by name. The pointer leads into the library's vector, so it must not be kept
  // across SetArrowDefs.
  const TArrowDefs& defs = ArrowDefs();
  if (ArrowType < 0 || static_cast<size_t>(ArrowType) >= defs.size()) return nullptr;
  const TArrowDef& d = defs[static_cast<size_t>(ArrowType)];
  return d.Name == TypeName ? &d : nullptr;
}

void TArrowRazmetItem::SetArrowType(int32_t type) {
  const TArrowDefs& defs = ArrowDefs();
  const bool known = type >= 0 && static_cast<size_t>(type) < defs.size();
  // An index outside the library becomes the empty name, which SetArrowTypeName turns into index
  // -1; name and index are thus changed together.
  SetArrowTypeName(known ? defs[static_cast<size_t>(type)].Name : std::string());
}

void TArrowRazmetItem::SetArrowTypeName(const std::string& name) {
  TypeName = name;
  ArrowType = name.empty() ? -1 : FindArrowType(name);
  // The points have not moved, but what is painted at them depends on the type.
  Points.MarkChanged(true);
}

TConnectedItems& TArrowRazmetItem::Links() {
  // Made at the first request. From then on SaveToStream writes through the set, even if nothing
  // was added to it.
  if (!LinkSet) LinkSet = std::make_unique<TConnectedItems>(&Street());
  return *LinkSet;
}

void TArrowRazmetItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TArrowRazmetItem.LoadFromStream");
  // The name is kept even when the library does not know it; only the index becomes -1 then. The
  // fields are peeked in the order in which SaveToStream writes them, and the two must be changed
  // together.
  TypeName = s.PeekIdent("ARRMNAME") ? s.ReadString() : std::string();
  ArrowType = TypeName.empty() ? -1 : FindArrowType(TypeName);
  // Drops the links of an earlier load, so that a record without "ARRMCONN" leaves none behind.
  LinkSet.reset();
  if (s.PeekIdent("ARRMCONN")) Links().LoadFromStream(s);
}

void TArrowRazmetItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  s.WriteIdent("ARRMNAME");
  s.WriteString(TypeName);
  s.WriteIdent("ARRMCONN");
  if (LinkSet) {
    LinkSet->SaveToStream(s);
  } else {
    // Saving is const and makes no link set, so a record with a count of 0 is written by hand.
    // LoadFromStream hands whatever follows "ARRMCONN" to TConnectedItems, so this must keep the
    // form that class reads.
    s.WriteIdent("CONNECTD");
    s.WriteInt32(0);
  }
}

double TArrowRazmetItem::ArrowArea() const {
  const TArrowDef* def = Def();
  if (!def) return 0;
  return Street().ArrowBig ? def->BigArea : def->SmallArea;
}

void TArrowRazmetItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& batches = KindBatches();
  const TArrowDef* def = Def();
  if (!def || batches.size() < 3) return;
  IPrimBatch &fill = *batches[0], &outline = *batches[1], &text = *batches[2];
  for (IPrimBatch* b : {&fill, &outline, &text}) b->SetMask(DrawClassOrdinary);
  fill.SetColor(kMarkingSymbolColor);
  outline.SetColor(kMarkingSymbolColor);
  const bool big = Street().ArrowBig != 0;
  const TXYZArray& shape = big ? def->BigFill : def->SmallFill;
  const TXYZArray& loop = big ? def->BigOutline : def->SmallOutline;
  const TLabelLayout label = LayOutLabel(def->GostSubName);
  TAbstractItem* axis = ReferenceAxis();
  // The last vertex only gives the direction of the arrow before it; a single point draws nothing.
  for (int i = 0; i + 1 < Points.Count(); ++i) {
    const TXYZ p = Points.GetPoint(i);
    double a = VecAngle(Points.GetPoint(i + 1) - p);
    for (IPrimBatch* b : {&fill, &outline}) {
      b->LocalMatrix.PushMatrix();
      b->LocalMatrix.Translate(false, p.X, p.Y, p.Z);
      b->LocalMatrix.RotateZ(false, -a);
      if (def->MirrorY) b->LocalMatrix.Scale(false, 1, -1, 1);
    }
    fill.AddTriangleList(this, shape);
    outline.AddClosedPolyline(this, loop);
    // Each push is undone within the same turn of the loop, or the next arrow would be placed
    // relative to this one.
    fill.LocalMatrix.PopMatrix();
    outline.LocalMatrix.PopMatrix();

    // An arrow that runs against the reference axis, by more than 90 degrees, gets its label
    // turned by half a turn. With the axis at 0 and the arrow at 170 degrees the cosine is -0.98,
    // so the label is set at 350 degrees. This changes the angle, so it has to come after the
    // arrow itself has been placed.
    bool turned = false;
    if (axis)
      if (const auto t = axis->Points.ParamOfPoint(p); t && std::cos(a - axis->Points.DirectionAtParam(*t)) < 0) {
        turned = true;
        a += std::numbers::pi;
      }
    AddLabelText(text, this, label, [&](TMatrixShell& m, double w, double h) {
      m.Translate(false, p.X, p.Y, p.Z);
      m.RotateZ(false, -a);
      m.Scale(false, 0.09, 0.09, 0.09);
      // Unturned, the text ends at the vertex; turned, it begins there. Either way it lies behind
      // the arrow's start and does not cover the shape. The shift follows the scaling, so w and h
      // are in label units.
      m.Translate(false, turned ? 0 : -w, -0.5 * h, 0);
    });
  }
}

std::optional<double> TArrowRazmetItem::DistanceTo(const TXYZ& p) {
  std::optional<double> best;
  // Takes the same vertices as RebuildPrimitives and measures in plan, without Z; with fewer than
  // two points there is no arrow and no distance.
  for (int i = 0; i + 1 < Points.Count(); ++i) {
    const TXYZ v = Points.GetPoint(i);
    const double d = std::hypot(v.X - p.X, v.Y - p.Y);
    if (!best || d < *best) best = d;
  }
  return best;
}

// ---- islands ----

const std::vector<std::string>& IslandTypeNames() {
  static const std::vector<std::string> names = {"1.16.1", "1.16.2", "1.16.3"};
  return names;
}

TOstrovokItem::~TOstrovokItem() = default;

void TOstrovokItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  batches.push_back(street.BatchFactory().CreateLineBatch());
  for (auto& b : batches) b->SetColor(kMarkingSymbolColor);
}

void TOstrovokItem::LoadFromStream(TReadStream& s) {
  TPolygonItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TOstrovokItem.LoadFromStream");
  // A field missing from the record gets the default of the class, not the value the item had
  // before.
  MainPoint = s.PeekIdent("OSTRMNPT") ? s.ReadInt32() : 1;
  IslandType = s.PeekIdent("OSTRGOST") ? s.ReadByte() : 0;
  NoOutline = s.PeekIdent("OSTRNOTL") ? s.ReadBool() : false;
  // Stripes and fill built from the earlier contents no longer count, so the next query builds
  // them anew.
  Built = false;
}

void TOstrovokItem::SaveToStream(TWriteStream& s) const {
  TPolygonItem::SaveToStream(s);
  s.WriteIdent("OSTRMNPT");
  s.WriteInt32(MainPoint);
  s.WriteIdent("OSTRGOST");
  s.WriteByte(IslandType);
  s.WriteIdent("OSTRNOTL");
  s.WriteBool(NoOutline);
}

bool TOstrovokItem::StripesCurrent() {
  // The polyline must be brought up to date before it is compared. NoOutline is left out of the
  // comparison because it changes only the drawn band, not the stripes, the area or the fill. The
  // size test comes before std::equal, which would otherwise read past the end of a shorter
  // BuiltFrom.
  Points.UpdatePolyline();
  const TXYZArray& pl = Points.Polyline;
  return Built && BuiltMainPoint == MainPoint && BuiltType == IslandType && BuiltFrom.size() == pl.size() &&
         std::equal(pl.begin(), pl.end(), BuiltFrom.begin(), SameXYZ);
}

std::optional<double> TOstrovokItem::DistanceTo(const TXYZ& p) {
  // Built without drawing: a query must not add primitives to the batches, which is left to
  // RebuildPrimitives.
  if (!StripesCurrent()) BuildStripes(false);
  if (PointInTriangles(p, Fill)) return -1.0;
  return std::nullopt;
}

double TOstrovokItem::IslandArea() {
  if (!StripesCurrent()) BuildStripes(false);
  return Hatched;
}

void TOstrovokItem::RebuildPrimitives() { BuildStripes(true); }

namespace {

// Running coordinates along a chain: U along the axis, V across it, s = U - tan(slant) V.
std::vector<double> ChainCoords(const TXYZArray& c, const TXYZ& axisDir, double tanSlant) {
  std::vector<double> s(c.size(), 0.0);
  double u = 0, v = 0;
  for (size_t k = 0; k + 1 < c.size(); ++k) {
    const TXYZ e = c[k + 1] - c[k];
    const double len = std::hypot(e.X, e.Y);
    // An edge of length 0 has no direction; it takes angle 0 and adds nothing to either
    // coordinate.
    const double beta = len > 0 ? AngleBetween(e, axisDir) : 0;
    u += std::cos(beta) * len;
    v += std::sin(beta) * len;
    // Points with equal s lie on one line of the given slant. On the axis V is 0 and s equals U,
    // so joining the axis point at s to the chain point with the same s gives a stripe edge of
    // that slant. With a tangent of 1, a chain point at U = 3, V = 1 has s = 2 and is joined to
    // the axis 2 m from the main point.
    s[k + 1] = u - tanSlant * v;
  }
  return s;
}

std::optional<TXYZ> ChainPoint(const TXYZArray& c, const std::vector<double>& s, double sigma) {
  // The first edge along which s rises over sigma is taken; edges where s falls are passed over.
  // For s from 1 to 3 and sigma 1.5 the point lies a quarter of the way along. A value beyond the
  // chain gives nothing, and the stripe is left out.
  for (size_t k = 0; k + 1 < c.size(); ++k)
    if (s[k] <= sigma && sigma <= s[k + 1]) {
      const double span = s[k + 1] - s[k];
      return LerpXYZ(c[k], c[k + 1], span > 0 ? (sigma - s[k]) / span : 0);
    }
  return std::nullopt;
}

}  // namespace

void TOstrovokItem::BuildStripes(bool draw) {
  // The state is recorded before any early return, so a contour too small for stripes counts as
  // built, with empty results, and is not worked through again at each query.
  Built = true;
  Hatched = 0;
  StripeCorners.clear();
  Fill.clear();
  Points.UpdatePolyline();
  BuiltFrom = Points.Polyline;
  BuiltMainPoint = MainPoint;
  BuiltType = IslandType;
  const int n = Points.Count();
  if (n <= 2) return;
  const TXYZArray& pl = Points.Polyline;
  if (!TDxTesselator3::Tesselate(pl, Fill)) Fill.clear();
  // A main point of 0 is taken as 1; one beyond the outline as its last vertex.
  const int main = std::clamp<int>(MainPoint == 0 ? 1 : MainPoint, 0, n - 2);
  // The polyline may hold more points than the item has vertices, so VertexStart translates a
  // vertex number to its place there. The size test below must come before the first use.
  const auto at = [&](int vertex) { return static_cast<size_t>(Points.VertexStart[static_cast<size_t>(vertex)]); };
  if (Points.VertexStart.size() < static_cast<size_t>(n)) return;
  // The last vertex, n - 1, gives only the axis direction. With 5 vertices, 0 to 3 form the two
  // sides and 4 lies on the axis from the main point.
  const size_t i0 = at(0), im = at(main), iEnd = at(n - 2);

  auto& batches = KindBatches();
  const bool drawing = draw && batches.size() >= 2;
  IPrimBatch* tris = drawing ? batches[0].get() : nullptr;
  IPrimBatch* lines = drawing ? batches[1].get() : nullptr;
  if (drawing) {
    tris->SetMask(DrawClassOrdinary);
    lines->SetMask(DrawClassOrdinary);
    tris->SetColor(kMarkingSymbolColor);
    lines->SetColor(kMarkingSymbolColor);
    if (!NoOutline && iEnd > i0) {
      // 0.075 m to each side of the contour makes a band 0.15 m wide.
      tris->AddRibbon(this, pl, static_cast<int>(i0), static_cast<int>(iEnd), 0.075, -0.075, 0, 0, 0);
      lines->AddPolylineRange(this, pl, static_cast<int>(iEnd), static_cast<int>(i0));
    }
  }

  TXYZArray chainA(pl.begin() + static_cast<std::ptrdiff_t>(i0), pl.begin() + static_cast<std::ptrdiff_t>(im) + 1);
  // Both chains must start at the main point, since ChainCoords measures from the first point and
  // the axis starts there as well. A main point at either end of the range leaves one chain with a
  // single point, and then nothing is hatched.
  std::reverse(chainA.begin(), chainA.end());
  TXYZArray chainB(pl.begin() + static_cast<std::ptrdiff_t>(im), pl.begin() + static_cast<std::ptrdiff_t>(iEnd) + 1);
  if (chainA.size() < 2 || chainB.size() < 2) return;

  const TXYZ o = Points.GetPoint(main);
  const double theta = VecAngle(Points.GetPoint(n - 1) - o);
  const TXYZ dir = MakeXYZ(std::cos(theta), std::sin(theta));
  const auto axis = [&](double t) { return MakeXYZ(o.X + t * dir.X, o.Y + t * dir.Y, o.Z); };
  // The opening angle between the two sides, folded to at most 180 degrees: 330 becomes 30. The
  // slant is 90 - 1.5 b degrees, so 30 gives 45, while 10 would give 75 and is held at 60.
  double b = AngleBetween(chainA.back() - chainA.front(), chainB.back() - chainB.front());
  if (b > std::numbers::pi) b = 2 * std::numbers::pi - b;
  // Within +-60 degrees, so that the slant's tangent stays finite.
  const double h = std::clamp(std::numbers::pi / 2 - 1.5 * b, -std::numbers::pi / 3, std::numbers::pi / 3);
  // Type 1 reverses the slant on the first side, type 2 on the second; any other value, including
  // a byte above 2 from a record, slants both sides alike.
  const double slantA = IslandType == 1 ? -h : h;
  const double slantB = IslandType == 2 ? -h : h;

  for (int m = 0; m < 4; ++m)
    for (int side = 0; side < 2; ++side) {
      const TXYZArray& c = side == 0 ? chainA : chainB;
      const std::vector<double> s = ChainCoords(c, dir, std::tan(side == 0 ? slantA : slantB));
      // Stripes 0.6 m wide along the axis at a pitch of 1.6 m, the first 1 m from the main point:
      // 1.0 to 1.6, 2.6 to 3.2, 4.2 to 4.8 and 5.8 to 6.4. The sides are treated apart, so a short
      // one may have fewer.
      const double s0 = 1.6 * m + 1.0, s1 = 1.6 * m + 1.6;
      const std::optional<TXYZ> q1 = ChainPoint(c, s, s0), q3 = ChainPoint(c, s, s1);
      if (!q1 || !q3) continue;
      const TXYZ q0 = axis(s0), q2 = axis(s1);
      StripeCorners.insert(StripeCorners.end(), {q0, *q1, q2, *q3});
      // The corners alternate between axis and side, so q1 to q2 is the diagonal the two triangles
      // share; taking them as a loop would give a crossed shape.
      Hatched += TriAreaAbs(q0, *q1, q2) + TriAreaAbs(*q1, q2, *q3);
      if (drawing) {
        const TXYZ quad[4] = {q0, *q1, q2, *q3};
        tris->AddQuads(this, quad);
        const TXYZ sides[4] = {q0, *q1, q2, *q3};
        lines->AddSegments(this, sides);
      }
    }
}

// ---- bus-stop zigzags ----

void TRazmetStopItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  // Lines come first here and triangles second, unlike the other kinds; RebuildPrimitives relies
  // on these places.
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  for (auto& b : batches) b->SetColor(kMarkingSymbolColor);
}

namespace {

// The zigzags of a stop line of `length` metres, one every 4 m: at most 10^4 of them (40 km, far beyond any
// street's stop line), none for a length that is no number.
int ZigzagCount(double length) {
  // Only whole periods count: 11 m gives 2. The result is tested and capped before the cast,
  // because converting a double that does not fit an int is undefined.
  const double k = std::trunc(length / 4);
  return std::isfinite(k) && k > 0 ? static_cast<int>(std::min(k, 1e4)) : 0;
}

}  // namespace

TXYZArray TRazmetStopItem::Zigzag() {
  Points.UpdatePolyline();
  TXYZArray z;
  if (Points.Polyline.size() < 2) return z;
  const int k = ZigzagCount(Points.Length());
  // A line of 10 m has k = 2 and gives seven points: the start, the offset at 0, the line at 2,
  // the offset at 4, the line at 6, the offset at 8 and the line at 8. Below 4 m only the tick out
  // and back at the start remains.
  z.push_back(Points.Polyline.front());
  for (int i = 0; i < k; ++i) {
    z.push_back(Points.OffsetPointAtParam(2, Points.ParamAtChainage(4.0 * i)));
    z.push_back(Points.PointAtParam(Points.ParamAtChainage(4.0 * i + 2)));
  }
  z.push_back(Points.OffsetPointAtParam(2, Points.ParamAtChainage(4.0 * k)));
  z.push_back(Points.PointAtParam(Points.ParamAtChainage(4.0 * k)));
  return z;
}

double TRazmetStopItem::StopMarkingLength() {
  Points.UpdatePolyline();
  if (Points.Polyline.size() < 2) return 0;
  // On a straight line each 4 m period has two diagonals of 2 x 1.414 m, taken as 4 x 1.4, and the
  // two end ticks add 2 m each. A line of 10 m gives 2 x 5.6 + 4 = 15.2 m.
  return ZigzagCount(Points.Chainage.back()) * 4 * 1.4 + 4;
}

void TRazmetStopItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  const TXYZArray z = Zigzag();
  if (z.size() < 2 || batches.size() < 2) return;
  for (auto& b : batches) {
    b->SetMask(DrawClassOrdinary);
    b->SetColor(kMarkingSymbolColor);
  }
  batches[0]->AddPolyline(this, z);
  batches[1]->AddRibbon(this, z, 0, static_cast<int>(z.size()) - 1, -0.05, 0.05, 0, 0, 0);
}

// ---- zebras ----

void TZebraItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  batches.back()->SetColor(kMarkingSymbolColor);
}

void TZebraItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TZebraItem.LoadFromStream");
  Width = s.PeekIdent("ZEBRAWID") ? s.ReadFloat() : static_cast<float>(kDefaultWidth);
}

void TZebraItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  s.WriteIdent("ZEBRAWID");
  s.WriteFloat(Width);
}

std::optional<TZebraItem::TLayout> TZebraItem::Layout() {
  Points.UpdatePolyline();
  const int n = Points.Count();
  if (Points.Polyline.size() < 2 || n < 2) return std::nullopt;
  TLayout l;
  // Two points are the base line itself, with stripes square to it. From three points on, the last
  // edge gives only the stripe direction and the base line ends at vertex n - 2.
  if (n == 2) {
    l.S = Rotate90(UnitVectorAB(Points.GetPoint(0), Points.GetPoint(1)), 1);
    l.Base = Points.Length();
    l.Spacing = 1;
  } else {
    l.S = UnitVectorAB(Points.GetPoint(n - 2), Points.GetPoint(n - 1));
    l.Base = Points.ChainageAtParam(Points.VertexStart[static_cast<size_t>(n - 2)]);
    const double sine = std::sin(AngleBetween(l.S, Points.GetPoint(n - 2) - Points.GetPoint(0)));
    // Stripes along the base line lie no stripes; spacing grows without bound as they turn towards it.
    if (!(std::fabs(sine) > 1e-6)) return l;
    // Keeps the stripes 1 m apart when measured across them: at 30 degrees to the base line the
    // sine is 0.5, so they follow every 2 m along it.
    l.Spacing = std::fabs(1 / sine);
  }
  // At most 10^4 stripes (10 km and more), as for a stop line's zigzags: a pasted or read line of thousands
  // of kilometres drew 10^6 of them, seconds for every frame.
  const double k = std::trunc(l.Base / l.Spacing);
  l.Count = std::isfinite(k) && k > 0 ? static_cast<int>(std::min(k, 1e4)) : 0;
  return l;
}

double TZebraItem::ZebraArea() {
  const std::optional<TLayout> l = Layout();
  // The negated comparison also catches a width that is not a number. Seven stripes of 6 m give 7
  // x 0.4 x 6 = 16.8 square metres.
  if (!l || !(Width > 0) || !std::isfinite(Width)) return 0;
  return l->Count * 0.4 * Width;
}

TXYZArray TZebraItem::StripeTriangles() {
  TXYZArray out;
  const std::optional<TLayout> l = Layout();
  if (!l) return out;
  // The stripe's thickness runs forwards along the base line, from 0.3 to 0.7 of its spacing, as the
  // borders of a zebra without width do.
  TXYZ w = Rotate90(l->S, 1) * 0.4;
  const TXYZ base = Points.GetPoint(Points.Count() == 2 ? 1 : Points.Count() - 2) - Points.GetPoint(0);
  // Rotate90 may point either way along the base line; the thickness has to run forwards, or the
  // stripe would cover the gap before its starting point.
  if (w.X * base.X + w.Y * base.Y < 0) w = w * -1.0;
  // A width read as a non-number or beyond reason draws as none (the borders only).
  const double W = std::isfinite(Width) && std::fabs(Width) < 1e4 ? Width : 0.0;
  const auto quad = [&](const TXYZ& p0, const TXYZ& p1, const TXYZ& p2, const TXYZ& p3) {
    // Expects two opposite edges, p0 to p1 and p2 to p3, running the same way; p0 to p3 is the
    // shared diagonal. Corners given in a loop would make overlapping triangles.
    out.insert(out.end(), {p0, p1, p3, p2, p3, p0});
  };
  for (int f = 0; f < l->Count; ++f) {
    const double g = Points.ParamAtChainage(l->Spacing * (f + 0.3));
    if (W > 0) {
      const TXYZ p = Points.PointAtParam(g);
      const TXYZ half = l->S * (W / 2);
      quad(p + half, p - half, p + w + half, p + w - half);
    } else {
      const double h = Points.ParamAtChainage(l->Spacing * (f + 0.7));
      // Two bands of 0.2 m, each on the outer side of the width: with W = 0 they span 0 to -0.2
      // and 0.2 to 0 and touch at the base line. A negative width ends up here too.
      for (const double d : {-W / 2, W / 2 + 0.2}) {
        const double e = d - 0.2;
        quad(Points.OffsetPointAtParam(d, g), Points.OffsetPointAtParam(e, g), Points.OffsetPointAtParam(d, h),
             Points.OffsetPointAtParam(e, h));
      }
    }
  }
  return out;
}

void TZebraItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  const TXYZArray tris = StripeTriangles();
  if (batches.empty() || tris.empty()) return;
  batches[0]->SetMask(DrawClassOrdinary);
  batches[0]->SetColor(kMarkingSymbolColor);
  batches[0]->AddTriangleList(this, tris);
}

}  // namespace ulitsa
