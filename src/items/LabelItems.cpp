/*
 * Stores, measures and draws text labels, dimension lines, reference points, and radius and slope
 * measures. Dimension lines fill batches when rebuilt, labels and measures draw in DrawOverlay,
 * and reference points do both. In a dimension line points 0 and 1 are the ends and the rest are
 * measured points, which MakeAutoDimention can find; RebuildPrimitives picks RebuildStraight or
 * RebuildAlong, and these call AddInterval per neighbouring pair. The rebuild leaves the drawn
 * line in Outline, which DistanceTo searches. Both measures rely on CircleCentre for radii.
 */
#include "items/LabelItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "base/Error.h"
#include "base/Text.h"
#include "items/KindDrawing.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "render/VectorFont.h"

namespace ulitsa {

namespace {

constexpr double kPi = std::numbers::pi;

// Turns a failed font lookup into nullptr, so callers must test the result before using it.
TDxFont* LabelFont(const std::string& name, uint8_t style) {
  try {
    return &FontsData().GetVectorFont(name, style);
  } catch (const EUlitsaError&) {
    return nullptr;  // no scalable font on the system: labels are drawn as their boxes
  }
}

// Pascal's Round: halves go to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

// Turns v about the Z axis by a radians, counterclockwise, and keeps its height: (1, 0) turned by
// pi/2 becomes (0, 1).
TXYZ Turned(const TXYZ& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}

}  // namespace

// Gives nullopt when p projects inside none of the segments, for instance beyond an end or in the
// outer wedge of a corner, and also for a line of fewer than two points.
std::optional<double> InnerSegmentDistance(std::span<const TXYZ> line, const TXYZ& p) {
  std::optional<double> best;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const TLineProjection pr = ProjectOnLine(p, line[i], line[i + 1]);
    // Written as a negated range test so that a NaN parameter, for which both comparisons are
    // false, is skipped too.
    if (!(pr.t > 0 && pr.t < 1)) continue;
    const double d = std::fabs(pr.d);
    if (!best || d < *best) best = d;
  }
  return best;
}

// ---- text labels ----

double TTextLabelItem::TextWidthUnits() const {
  // Without a font the width is 0, so LabelBox then has height but no width.
  TDxFont* font = LabelFont(FontName, FontStyle);
  return font ? font->TextWidthUnits(Text) : 0.0;
}

// The box is relative to the label's point, before turning. TextAlign 0 to 8 is a 3 x 3 grid: the
// row (TextAlign / 3) puts the box below, centred on or above the point, the column (TextAlign %
// 3) to its right, centred or to its left. Size 32, alignment 4 and 1000 width units give w =
// 20.48 and h = 2, so the box runs from (-10.24, -1) to (10.24, 1). Values above 8 shift nothing.
TLabelBox TTextLabelItem::LabelBox() const {
  const double w = TextWidthUnits() * TextSize / 15.625 / 100;
  const double h = TextSize / 16.0;
  double dy = 0, dx = 0;
  if (TextAlign < 3)
    dy = -h;
  else if (TextAlign < 6)
    dy = -h / 2;
  const int column = TextAlign % 3;
  if (TextAlign <= 8 && column == 1) dx = -w / 2;
  if (TextAlign <= 8 && column == 2) dx = -w;
  return {dx, dy, dx + w, dy + h};
}

// Appends the four box corners to out without repeating the first. Each corner is turned about the
// label's point and moved there before m is applied. A label without a point adds nothing.
void TTextLabelItem::GetOutline(const TMatrix4& m, TXYZArray& out) {
  if (Points.Empty()) return;
  const TLabelBox b = LabelBox();
  const TXYZ p0 = Points.GetPoint(0);
  const double dir = Direction();
  for (const TXYZ& c : {TXYZ{b.X0, b.Y0, 0}, TXYZ{b.X1, b.Y0, 0}, TXYZ{b.X1, b.Y1, 0}, TXYZ{b.X0, b.Y1, 0}})
    out.push_back(TransformXYZ(m, p0 + Turned(c, dir)));
}

// Each field is optional in the record, and one that is absent keeps the value the item already
// has, except the font name. The fields are tested in the order SaveToStream writes them, so the
// two must change together.
void TTextLabelItem::LoadFromStream(TReadStream& s) {
  TOrientPointItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TTextLabelItem.LoadFromStream");
  if (s.PeekIdent("TXTLTEXT")) Text = s.ReadString();
  if (s.PeekIdent("TXTLSIZE")) TextSize = s.ReadInt32();
  if (s.PeekIdent("TXTLCOLR")) TextColor = s.ReadUInt32();
  // Set before the test, so a record without a font name gets this one and not what the item held
  // before.
  FontName = "Arial";
  if (s.PeekIdent("TXTLFONT")) FontName = s.ReadString();
  if (s.PeekIdent("TXTLSTYL")) FontStyle = s.ReadByte();
  if (s.PeekIdent("TXTLALGN")) TextAlign = s.ReadByte();
  if (s.PeekIdent("TXTLOUTL")) Outline = s.ReadByte() != 0;
}

void TTextLabelItem::SaveToStream(TWriteStream& s) const {
  TOrientPointItem::SaveToStream(s);
  s.WriteIdent("TXTLTEXT");
  s.WriteString(Text);
  s.WriteIdent("TXTLSIZE");
  s.WriteInt32(TextSize);
  s.WriteIdent("TXTLCOLR");
  s.WriteUInt32(TextColor);
  s.WriteIdent("TXTLFONT");
  s.WriteString(FontName);
  s.WriteIdent("TXTLSTYL");
  s.WriteByte(FontStyle);
  s.WriteIdent("TXTLALGN");
  s.WriteByte(TextAlign);
  s.WriteIdent("TXTLOUTL");
  s.WriteByte(Outline ? 1 : 0);
}

void TTextLabelItem::DrawOverlay(const TDxDrawParams& params, int) {
  TdxRenderer* r = params.Renderer;
  if (!r || Points.Empty() || TextSize <= 0) return;
  const TXYZ p0 = Points.GetPoint(0);
  const TLabelBox box = LabelBox();
  const double w = box.X1 - box.X0;
  // The text may reach its full width from the point in any direction, so the label is dropped
  // only when even that reach stays outside the view.
  if (Distance(p0, params.Center) - w > params.ViewRadius) return;
  const double e = GlyphUnit();
  // The size is taken at the middle of the bottom pixel row and stands for the whole label.
  const double pixel = r->PixelSize(r->Width() / 2.0, r->Height() - 1.0);
  const double dir = Direction();
  TDxFont* font = LabelFont(FontName, FontStyle);
  // Once a pixel covers 20 glyph units or more the letters could not be read, so the box is drawn
  // instead. The same path serves when there is no font.
  if (!font || pixel / e >= 20) {
    // Five points, the first repeated at the end, because a line strip does not close itself.
    TXYZArray frame;
    for (const TXYZ& c : {TXYZ{box.X0, box.Y0, 0}, TXYZ{box.X1, box.Y0, 0}, TXYZ{box.X1, box.Y1, 0},
                          TXYZ{box.X0, box.Y1, 0}, TXYZ{box.X0, box.Y0, 0}})
      frame.push_back(p0 + Turned(c, dir));
    r->DrawLineStrip(frame, TextColor);
    return;
  }
  // World belongs to the renderer and is used by what is drawn next, so it must be restored. The
  // point, the turn and the glyph scale are applied in this order so that the text turns about its
  // own point; RotateZ takes the negated angle where Turned takes dir itself.
  r->World.PushMatrix();
  r->World.Translate(false, p0.X, p0.Y, p0.Z);
  r->World.RotateZ(false, -dir);
  r->World.Scale(false, e, e, e);
  // Outline sets exactly one of the two flags, never both or neither.
  font->DrawText(params, Text, !Outline, Outline, TextColor, TextAlign);
  r->World.PopMatrix();
}

bool TTextLabelItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  if (Points.Empty() || TextSize <= 0) return false;
  // Drawn while the view's radius reaches within the label's width of its point.
  const TLabelBox box = LabelBox();
  const double w = box.X1 - box.X0;
  // A NaN or infinite width gives no usable box, so none is added.
  if (!std::isfinite(w)) return false;
  // The width serves as a margin on all sides because the label may point in any direction; a
  // negative width counts as 0.
  boxes.push_back(PointBox(Points.GetPoint(0), std::max(w, 0.0)));
  return true;
}

// ---- dimension lines ----

std::string RazmerValueText(double length, double step) {
  // Rounds to a multiple of step with halves going to the even multiple: 12.25 at step 0.5 is 24.5
  // steps, which becomes 24 and gives 12. A step that is zero, negative or not finite leaves the
  // length unrounded.
  const double v = step > 0 && std::isfinite(step) ? RoundEven(length / step) * step : length;
  char buf[64];
  // Fifteen significant digits hide the binary remainder of the multiplication and drop trailing
  // zeros. The comparison with 0 also catches negative zero, which would print as "-0".
  std::snprintf(buf, sizeof buf, "%.15g", v == 0 ? 0.0 : v);
  return buf;
}

// The lowest byte of the option becomes the first colour component and the top byte is ignored,
// the colour being always opaque: 0x00FF8000 gives MakeColor(0, 128, 255, 255).
TColor RazmerDrawColor(int32_t option) {
  const auto c = static_cast<uint32_t>(option);
  return MakeColor(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255);
}

// The position of each batch is its meaning: 0 takes lines and arrow outlines, 1 the filled
// arrows, 2 the value texts. RebuildPrimitives and AddInterval index them this way, so the order
// must stay.
void TRazmerItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  for (auto& batch : b) batch->SetColor(kDefaultColor);
}

TRazmerItem::~TRazmerItem() = default;

// Made on first use, so a dimension line that follows no contour carries no collection. Use
// ExtContourItem to ask without creating one.
TConnectedItems& TRazmerItem::ExtContour() {
  if (!Ext) Ext = std::make_unique<TConnectedItems>(&Street());
  return *Ext;
}

// Resolves references still pending from a load before looking, then returns the first entry that
// is not null. Returns nullptr when there is no collection or it holds no item.
TAbstractItem* TRazmerItem::ExtContourItem() {
  if (!Ext) return nullptr;
  if (Ext->HasPending()) Ext->ResolveReferences();
  for (TAbstractItem* it : Ext->All())
    if (it) return it;
  return nullptr;
}

// Replaces whatever contour was set; nullptr leaves the collection empty, which makes the line
// straight again. The points are marked changed because the drawing depends on the contour
// although no point moved.
void TRazmerItem::SetExtContour(TAbstractItem* item) {
  ExtContour().Clear();
  if (item) Ext->AddItem(item);
  Points.MarkChanged(true);
}

void TRazmerItem::AfterStreetLoaded() {
  if (Ext && Ext->HasPending()) Ext->ResolveReferences();
}

std::optional<double> TRazmerItem::DistanceTo(const TXYZ& p) {
  if (Points.Count() < 2) return std::nullopt;
  // Outline exists only after a rebuild, so one is requested before the first search. If it stays
  // empty the search below returns nullopt.
  if (Outline.empty()) RebuildIfChanged();
  return InnerSegmentDistance(Outline, p);
}

void TRazmerItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TRazmerItem.LoadFromStream");
  // Dropped first, so that a record without a contour does not keep the one from an earlier load.
  Ext.reset();
  if (s.PeekIdent("EXTCONTR")) ExtContour().LoadFromStream(s);
  if (s.PeekIdent("NO_TEXTS")) CustomTexts = s.ReadByte() != 0;
  Texts.clear();
  if (s.PeekIdent("CustTxts")) {
    std::string all = s.ReadString();
    // Splits at each CR LF and keeps empty pieces, because a text belongs to an interval by its
    // index: "A", an empty line and "B" give three texts, the second empty. An empty string gives
    // one empty text.
    size_t from = 0;
    for (;;) {
      const size_t at = all.find("\r\n", from);
      Texts.push_back(all.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 2;
    }
  }
}

void TRazmerItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  s.WriteIdent("EXTCONTR");
  if (Ext) {
    Ext->SaveToStream(s);
  } else {
    // Stands for an empty collection, since the loader reads a collection whenever it meets
    // EXTCONTR.
    s.WriteIdent("CONNECTD");
    s.WriteInt32(0);
  }
  s.WriteIdent("NO_TEXTS");
  s.WriteByte(CustomTexts ? 1 : 0);
  // Automatic texts are not stored, because the next rebuild makes them again from the lengths.
  if (!CustomTexts) return;
  std::string all;
  for (size_t i = 0; i < Texts.size(); ++i) {
    if (i) all += "\r\n";
    all += Texts[i];
  }
  s.WriteIdent("CustTxts");
  s.WriteString(all);
}

// Drops all measured points and puts in their place the points where segment 0-1 crosses the
// polylines of other items. A null candidates takes every item of the kinds in tags; a given list
// is still filtered by tags. Throws when there are fewer than two points.
void TRazmerItem::MakeAutoDimention(const TTagSet& tags, const std::vector<TAbstractItem*>* candidates) {
  if (Points.Count() < 2) throw EUlitsaError("TRazmerItem.MakeAutoDimention: Points.Count<2");
  while (Points.Count() > 2) Points.DeletePoint(Points.Count() - 1);
  const TXYZ a = Points.GetPoint(0), b = Points.GetPoint(1);
  // No crossing can be computed from such ends, so the line is left with just its two points.
  if (!FiniteXY(a) || !FiniteXY(b)) {
    Points.MarkChanged(true);
    return;
  }
  const double len = Distance(a, b);
  // The points kept so far, bucketed by their place along a-b in 0.1 m cells: a new crossing is compared
  // with the kept points of its own cell and the two beside it, so that the search does not grow with the
  // number of crossings.
  constexpr double kNear = 0.1;
  std::unordered_map<int64_t, std::vector<TXYZ>> cells;
  std::vector<TXYZ> kept;
  // Points within 0.1 of each other along a-b lie in the same or adjoining cells, so three cells
  // are enough. With 0.45 kept in cell 4, a crossing at 0.52 falls in cell 5, finds it 0.07 away
  // and is dropped. The first one found wins, so the order of the items decides which of two close
  // crossings stays.
  auto keep = [&](const TXYZ& x) {
    if (!FiniteXY(x)) return;
    const double along = len > 0 ? ProjectOnLine(x, a, b).t * len : 0.0;
    const auto cell = static_cast<int64_t>(std::floor(along / kNear));
    for (int64_t c = cell - 1; c <= cell + 1; ++c) {
      auto it = cells.find(c);
      if (it == cells.end()) continue;
      for (const TXYZ& k : it->second)
        if (Distance(k, x) <= kNear) return;
    }
    cells[cell].push_back(x);
    kept.push_back(x);
  };
  const double minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X);
  const double minY = std::min(a.Y, b.Y), maxY = std::max(a.Y, b.Y);
  std::vector<TAbstractItem*> order;
  if (candidates) {
    order = *candidates;
  } else {
    for (int tag = 0; tag < kKindCount; ++tag)
      if (tags.Has(tag))
        order.insert(order.end(), Street().ItemList(tag).All().begin(), Street().ItemList(tag).All().end());
  }
  {
    for (TAbstractItem* it : order) {
      if (it == this || !it || !tags.Has(it->KindTag())) continue;
      TPointList& pl = it->Points;
      if (pl.Count() < 2) continue;
      // Polyline is derived from the points and may be out of date, so it is refreshed before it
      // is read.
      pl.UpdatePolyline();
      // A closed kind's polyline ends with its first point again.
      const TXYZArray& line = pl.Polyline;
      if (line.size() < 2) continue;
      // A polyline wholly to one side of the segment's box cannot cross it.
      bool left = true, right = true, below = true, above = true;
      // Each flag survives only while all points so far lie strictly on its side, and the loop
      // stops once none is left. A polyline that merely touches the box is still tested.
      for (const TXYZ& q : line) {
        left = left && q.X < minX;
        right = right && q.X > maxX;
        below = below && q.Y < minY;
        above = above && q.Y > maxY;
        if (!(left || right || below || above)) break;
      }
      if (left || right || below || above) continue;
      // Every crossing of the drawn polyline: one per segment it crosses, a shared vertex once.
      for (size_t k = 0; k + 1 < line.size(); ++k) {
        // t runs along a-b and s along the item's segment, with both ends counted in. A crossing
        // at a shared vertex is therefore found on both segments, and keep drops the second.
        const auto hit = LineParamsDet(a, b, line[k], line[k + 1]);
        if (!hit || hit->t < 0 || hit->t > 1 || hit->s < 0 || hit->s > 1) continue;
        keep(LerpXYZ(a, b, hit->t));
      }
    }
  }
  // Points 0 and 1 must remain the ends, so the crossings go in from index 2. Their order does not
  // matter, as both rebuild methods sort by position.
  for (const TXYZ& x : kept) Points.InsertNewPoint(2, x);
  Points.MarkChanged(true);
}

void TRazmerItem::RebuildPrimitives() {
  auto& kb = KindBatches();
  Outline.clear();
  // Leaves Outline empty, so that DistanceTo finds nothing on a line that is not drawn.
  if (kb.size() < 3 || Points.Count() < 2) return;
  std::vector<IPrimBatch*> b{kb[0].get(), kb[1].get(), kb[2].get()};
  const TColor color = RazmerDrawColor(Street().RazmerColor());
  for (IPrimBatch* batch : b) {
    batch->SetMask(DrawClassOrdinary);
    batch->SetColor(color);
  }
  // AddInterval appends an automatic text per interval, so without this the list would grow with
  // each rebuild. Custom texts are input and must survive.
  if (!CustomTexts) Texts.clear();
  TAbstractItem* ext = ExtContourItem();
  // Following a contour takes at least two measured points besides the ends and a contour with at
  // least one segment; otherwise the line is drawn straight.
  if (ext && Points.Count() > 3) {
    ext->Points.UpdatePolyline();
    if (ext->Points.Polyline.size() >= 2) {
      RebuildAlong(b, *ext);
      return;
    }
  }
  RebuildStraight(b);
}

// Draws one interval: its line, an arrow at each end and its text. dirP and dirQ are the line's
// directions at p and q, which differ on a curve. Intervals must come in order of index, since
// automatic texts are appended to Texts and custom ones are looked up by index.
void TRazmerItem::AddInterval(std::vector<IPrimBatch*>& b, const TXYZ& p, const TXYZ& q, const TXYZ& mid, double dirP,
                              double dirQ, double textDir, double length, size_t index, size_t count) {
  const double s = Street().RazmerScale();
  // Below 2.5 arrow lengths the two arrows and the text do not fit between the ends. At scale 1 an
  // interval of 2 is short and one of 2.5 is not.
  const bool isShort = length < 2.5 * s;
  const bool edge = index == 0 || index + 1 == count;
  const TXYZ pq[2] = {p, q};
  b[0]->AddPrimitive(this, pq);
  // The tip is at the origin and the body extends along +X, so turning the arrow keeps its tip on
  // the interval's end. It is one unit long before scaling by s.
  static constexpr TXYZ kArrow[3] = {{0, 0, 0}, {1, 0.2, 0}, {1, -0.2, 0}};
  auto arrow = [&](const TXYZ& at, double turn) {
    // The outline goes to the line batch and the filling to the triangle batch. Each batch has its
    // own LocalMatrix, so both must be set and restored.
    for (IPrimBatch* batch : {b[0], b[1]}) {
      batch->LocalMatrix.PushMatrix();
      batch->LocalMatrix.Translate(false, at.X, at.Y, at.Z);
      batch->LocalMatrix.RotateZ(false, -turn);
      batch->LocalMatrix.Scale(false, s, s, s);
    }
    b[0]->AddClosedPolyline(this, kArrow);
    b[1]->AddTriangleList(this, kArrow);
    for (IPrimBatch* batch : {b[0], b[1]}) batch->LocalMatrix.PopMatrix();
  };
  // A short first or last interval has its arrows outside, pointing inwards. A short interval
  // between others keeps them inside, because its neighbours take up the space outside.
  const double flip = isShort && edge ? kPi : 0.0;
  arrow(p, dirP + flip);
  arrow(q, dirQ + kPi + flip);
  std::string text;
  if (CustomTexts) {
    // An interval beyond the end of the custom texts, or with an empty text, gets arrows but no
    // label.
    if (index < Texts.size()) text = Texts[index];
  } else {
    text = RazmerValueText(length, Street().RazmerRound());
    Texts.push_back(text);
  }
  if (text.empty()) return;
  const bool firstShort = isShort && index == 0;
  // A single short interval is both first and last; excluding firstShort moves its text once
  // instead of there and back.
  const bool lastShort = isShort && index + 1 == count && !firstShort;
  AddLabelText(*b[2], this, text, [&](TMatrixShell& m, double w, double h) {
    m.Translate(false, mid.X, mid.Y, mid.Z);
    m.RotateZ(false, -textDir);
    // Moves the text out along its own direction, one arrow length past the end. At scale 1 a
    // length of 2 shifts it by -1 - 1 = -2 from the middle, which is 1 beyond the end.
    if (firstShort) m.Translate(false, -s - length / 2, 0, 0);
    if (lastShort) m.Translate(false, length / 2 + s, 0, 0);
    m.Scale(false, s, s, s);
    m.Scale(false, 0.08, 0.096, 0.08);
    // Comes after the scaling because w and h are in font units. It centres the text on its place
    // and raises it a tenth of its height off the line.
    m.Translate(false, -0.5 * w, 0.1 * h, 0);
  });
}

// Measures along the straight line through points 0 and 1. Each measured point is joined to its
// foot on that line, and the sorted feet bound the intervals.
void TRazmerItem::RebuildStraight(std::vector<IPrimBatch*>& b) {
  const TXYZ a = Points.GetPoint(0), bb = Points.GetPoint(1);
  if (Points.Count() < 4) {
    const TXYZ ab[2] = {a, bb};
    Outline = {a, bb};
    b[0]->AddPrimitive(this, ab);
    return;
  }
  std::vector<double> ts;
  for (int i = 2; i < Points.Count(); ++i) {
    const TXYZ m = Points.GetPoint(i);
    const double t = ProjectOnLine(m, a, bb).t;
    // The parameter is not finite when, for example, the ends coincide or a coordinate is NaN; the
    // point is then left out.
    if (!std::isfinite(t)) continue;
    const TXYZ ext[2] = {m, LerpXYZ(a, bb, t)};
    b[0]->AddPrimitive(this, ext);
    ts.push_back(t);
  }
  if (ts.size() < 2) {
    const TXYZ ab[2] = {a, bb};
    b[0]->AddPrimitive(this, ab);
    Outline = {a, bb};
    return;
  }
  // Measured points may be stored in any order; sorting makes each interval run between
  // neighbours. Parameters 0.2, 0.9 and 0.5 give the intervals 0.2 to 0.5 and 0.5 to 0.9.
  std::sort(ts.begin(), ts.end());
  const double r = VecAngle(bb - a);
  const size_t count = ts.size() - 1;
  for (size_t i = 0; i < count; ++i) {
    const TXYZ p = LerpXYZ(a, bb, ts[i]), q = LerpXYZ(a, bb, ts[i + 1]);
    // Rounds to the nearest 0.05 before the street's own rounding: 3.47 is 69.4 twentieths, which
    // becomes 69 and gives 3.45.
    const double len = RoundEven(Distance(p, q) * 20) / 20;
    AddInterval(b, p, q, MidXYZ(p, q), r, r, r, len, i, count);
  }
  // The line runs between the outermost feet, which may lie inside or beyond points 0 and 1.
  const TXYZ first = LerpXYZ(a, bb, ts.front()), last = LerpXYZ(a, bb, ts.back());
  const TXYZ base[2] = {first, last};
  b[0]->AddPrimitive(this, base);
  Outline = {first, last};
}

// Measures along the contour of ext and draws the dimension line parallel to it, at the offset of
// point 0. Points 0 and 1 give the offset and the reading direction; the intervals come from the
// measured points alone.
void TRazmerItem::RebuildAlong(std::vector<IPrimBatch*>& b, TAbstractItem& ext) {
  TPointList& e = ext.Points;
  const TXYZ a = Points.GetPoint(0), bb = Points.GetPoint(1);
  Outline = {a, bb};
  const auto pa = e.ParamOfPoint(a), pb = e.ParamOfPoint(bb);
  // When point 1 lies before point 0 along the contour, the texts are turned by half a circle. If
  // either point has no parameter they follow the contour.
  const bool flip = pa && pb && *pb < *pa;
  const auto la = e.LocatePoint(a);
  // If point 0 cannot be located the line is drawn on the contour itself.
  const double o = la ? la->Offset : 0.0;
  std::vector<double> ps;
  for (int i = 2; i < Points.Count(); ++i) {
    const TXYZ m = Points.GetPoint(i);
    const auto p = e.ParamOfPoint(m);
    if (!p || !std::isfinite(*p)) continue;
    const TXYZ line[2] = {m, e.OffsetPointAtParam(o, *p)};
    b[0]->AddPrimitive(this, line);
    ps.push_back(*p);
  }
  // Outline keeps the straight line between points 0 and 1 here, so the item can still be picked.
  if (ps.size() < 2) return;
  std::sort(ps.begin(), ps.end());
  const size_t count = ps.size() - 1;
  for (size_t i = 0; i < count; ++i) {
    const TXYZ p = e.OffsetPointAtParam(o, ps[i]), q = e.OffsetPointAtParam(o, ps[i + 1]);
    const double ci = e.ChainageAtParam(ps[i]), cj = e.ChainageAtParam(ps[i + 1]);
    // Parameters need not be proportional to length, so the middle is found by chainage: ends at
    // chainage 10 and 50 put the text at 30.
    const double midParam = e.ParamAtChainage((ci + cj) / 2);
    const TXYZ mid = e.OffsetPointAtParam(o, midParam);
    // The length is taken along the contour itself, not along the offset line, which is longer or
    // shorter on a bend.
    const double len = RoundEven((cj - ci) * 20) / 20;
    const double textDir = e.DirectionAtParam(midParam) + (flip ? kPi : 0.0);
    AddInterval(b, p, q, mid, e.DirectionAtParam(ps[i]), e.DirectionAtParam(ps[i + 1]), textDir, len, i, count);
  }
  TXYZArray line{e.OffsetPointAtParam(o, ps.front())};
  // Adds the whole-number parameters strictly between the ends, so that the line bends with the
  // contour: 1.4 to 4.2 adds 2, 3 and 4. The strict bound keeps an end that is itself whole from
  // being added twice.
  for (double k = std::floor(ps.front()) + 1; k < ps.back(); k += 1) line.push_back(e.OffsetPointAtParam(o, k));
  line.push_back(e.OffsetPointAtParam(o, ps.back()));
  b[0]->AddPolyline(this, line);
  Outline = line;
}

// ---- reference points ----

void TRulerItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(kDefaultColor);
}

// Moves all other points onto the line through point s with direction x (radians), keeping their
// distance from s and their height. A value of s outside the list changes nothing.
void TRulerItem::LineUp(int s, double x) {
  if (s < 0 || s >= Points.Count()) return;
  const TXYZ ps = Points.GetPoint(s);
  for (int i = 0; i < Points.Count(); ++i) {
    if (i == s) continue;
    const TXYZ pi = Points.GetPoint(i);
    const double bAngle = VecAngle(pi - ps);
    const double c = Distance(ps, pi);
    // Keeps a point on the side of s it is already on. With s at (0, 0) and x = 0, (3, 4) goes to
    // (5, 0) and (-3, 4) to (-5, 0).
    const double e = std::cos(bAngle - x) > 0 ? x : x + kPi;
    Points.SetPoint(i, TXYZ{ps.X + c * std::cos(e), ps.Y + c * std::sin(e), pi.Z});
  }
}

// The distance to the nearest point, not to a line between points, since only the crosses are
// drawn; nullopt when there are none.
std::optional<double> TRulerItem::DistanceTo(const TXYZ& p) {
  std::optional<double> best;
  for (int i = 0; i < Points.Count(); ++i) {
    const double d = Distance(p, Points.GetPoint(i));
    if (!best || d < *best) best = d;
  }
  return best;
}

void TRulerItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TRulerItem.LoadFromStream");
  if (s.PeekIdent("RULERTXT")) ShowTexts = s.ReadByte();
  if (s.PeekIdent("RULERCLR")) RulerColor = s.ReadUInt32();
}

void TRulerItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  s.WriteIdent("RULERTXT");
  s.WriteByte(ShowTexts);
  s.WriteIdent("RULERCLR");
  s.WriteUInt32(RulerColor);
}

void TRulerItem::RebuildPrimitives() {
  auto& b = KindBatches();
  if (b.empty() || Points.Empty()) return;
  b[0]->SetMask(DrawClassTechnical);
  b[0]->SetColor(RulerColor);
  // A single point has no direction, so its cross is left unturned.
  const double dir = Points.Count() > 1 ? VecAngle(Points.GetPoint(1) - Points.GetPoint(0)) : 0.0;
  // v and u are the half diagonals of a unit square turned with the line, so the batch draws a
  // slanting cross. DrawOverlay adds an upright one that does not turn.
  const TXYZ v = Turned(TXYZ{0.5, 0.5, 0}, dir), u = Rotate90(v, 1);
  for (int i = 0; i < Points.Count(); ++i) {
    const TXYZ p = Points.GetPoint(i);
    const TXYZ cross[4] = {p + v, p - v, p + u, p - u};
    b[0]->AddSegments(this, cross);
  }
}

void TRulerItem::DrawOverlay(const TDxDrawParams& params, int mode) {
  // A technical detail, like the batch's crosses.
  if (!params.Renderer || !(static_cast<uint32_t>(mode) & DrawClassTechnical)) return;
  // The crosses in view are gathered and drawn in a single call, two points per segment.
  TXYZArray lines;
  for (int i = 0; i < Points.Count(); ++i) {
    const TXYZ p = Points.GetPoint(i);
    if (Distance(p, params.Center) > params.ViewRadius) continue;
    lines.insert(lines.end(), {TXYZ{p.X - 0.5, p.Y, p.Z}, TXYZ{p.X + 0.5, p.Y, p.Z}, TXYZ{p.X, p.Y - 0.5, p.Z},
                               TXYZ{p.X, p.Y + 0.5, p.Z}});
  }
  if (!lines.empty()) params.Renderer->DrawLines(lines, RulerColor);
}

bool TRulerItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  // A cross at each point within the view's radius.
  for (int i = 0; i < Points.Count(); ++i) boxes.push_back(PointBox(Points.GetPoint(i)));
  return true;
}

// ---- radius measures ----

std::optional<TXYZ> CircleCentre(const TXYZ& a, const TXYZ& b, const TXYZ& c) {
  // Solved relative to b, so that survey coordinates keep their precision.
  const TXYZ u = a - b, v = c - b;
  // Twice the cross product of the two chords from b; its size shrinks as the points approach a
  // line. For (1, 0), (0, 1) and (-1, 0) it is -4, and the centre comes out as (0, 0).
  const double det = 2 * (u.X * v.Y - u.Y * v.X);
  const double uu = u.X * u.X + u.Y * u.Y, vv = v.X * v.X + v.Y * v.Y;
  // Parallel bisectors: the three points lie on one line (or two of them coincide).
  if (uu == 0 || vv == 0 || std::fabs(det) <= 1e-12 * std::sqrt(uu * vv)) return std::nullopt;
  const double x = (uu * v.Y - vv * u.Y) / det;
  const double y = (vv * u.X - uu * v.X) / det;
  const TXYZ centre{b.X + x, b.Y + y, b.Z};
  if (!FiniteXY(centre)) return std::nullopt;
  return centre;
}

// A result of 0 means there is no circle: fewer than three points, or points on one line. Only the
// first three points count.
double TRadiusMeasureItem::Radius() const {
  if (Points.Count() < 3) return 0;
  const auto c = CircleCentre(Points.GetPoint(0), Points.GetPoint(1), Points.GetPoint(2));
  if (!c) return 0;
  const TXYZ p1 = Points.GetPoint(1);
  return std::hypot(c->X - p1.X, c->Y - p1.Y);
}

double TRadiusMeasureItem::TurnAngle() const {
  if (Points.Count() < 3) return 0;
  const auto c = CircleCentre(Points.GetPoint(0), Points.GetPoint(1), Points.GetPoint(2));
  if (!c) return 0;
  // The signed angle from the first point to the third seen from the centre, brought into -pi to
  // pi: 270 degrees becomes -90.
  double a = AngleOfLines(*c, Points.GetPoint(0), *c, Points.GetPoint(2));
  if (a > kPi) a -= 2 * kPi;
  if (a < -kPi) a += 2 * kPi;
  return a;
}

TXYZArray TRadiusMeasureItem::ArcPoints() const {
  if (Points.Count() < 3) return {};
  const TXYZ p0 = Points.GetPoint(0), p2 = Points.GetPoint(2);
  const auto c = CircleCentre(p0, Points.GetPoint(1), p2);
  if (!c) return {};
  double a = AngleOfLines(*c, p0, *c, p2);
  if (a > kPi) a -= 2 * kPi;
  // Must precede the conversion to int below, which is undefined for a value that is not finite.
  if (!std::isfinite(a)) return {};
  // About one step per degree: 90 degrees gives 92 points and 91 steps. The added 2 keeps n at 2
  // or more, so n - 1 is never zero.
  const int n = static_cast<int>(RoundEven(std::fabs(a) * 180 / kPi)) + 2;
  TXYZArray arc;
  const TXYZ r0 = p0 - *c;
  for (int i = 0; i < n; ++i) arc.push_back(*c + Turned(r0, a * i / (n - 1)));
  return arc;
}

std::optional<double> TRadiusMeasureItem::DistanceTo(const TXYZ& p) {
  return InnerSegmentDistance(Points.GetPoints(), p);
}

bool TRadiusMeasureItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  if (Points.Count() < 2) return true;
  // The line through the points, and from the third point on the radii and the arc, which lie within the
  // circle's square.
  TOverlayBox b = PointBox(Points.GetPoint(0));
  const auto add = [&b](double x0, double y0, double x1, double y1) {
    b = {std::min(b.X0, x0), std::min(b.Y0, y0), std::max(b.X1, x1), std::max(b.Y1, y1)};
  };
  for (int i = 1; i < Points.Count(); ++i)
    add(Points.GetPoint(i).X, Points.GetPoint(i).Y, Points.GetPoint(i).X, Points.GetPoint(i).Y);
  if (Points.Count() >= 3)
    if (const auto c = CircleCentre(Points.GetPoint(0), Points.GetPoint(1), Points.GetPoint(2))) {
      const TXYZ p0 = Points.GetPoint(0);
      // Slightly enlarged, so that rounding in the centre or the arc does not put a drawn point
      // outside the box.
      const double rho = std::hypot(p0.X - c->X, p0.Y - c->Y) * (1 + 1e-9);
      add(c->X - rho, c->Y - rho, c->X + rho, c->Y + rho);
    }
  boxes.push_back(b);
  return true;
}

void TRadiusMeasureItem::DrawOverlay(const TDxDrawParams& params, int) {
  TdxRenderer* r = params.Renderer;
  if (!r || Points.Count() < 2 || !OverlayMayShow(*this, params)) return;
  const TXYZArray pts = Points.GetPoints();
  r->DrawLineStrip(pts, kLineColor);
  if (Points.Count() < 3) return;
  const auto c = CircleCentre(pts[0], pts[1], pts[2]);
  if (!c) return;
  // One strip through the centre draws both radii.
  const TXYZ radii[3] = {pts[0], *c, pts[2]};
  r->DrawLineStrip(radii, kArcColor);
  const TXYZArray arc = ArcPoints();
  if (arc.size() >= 2) r->DrawLineStrip(arc, kArcColor);
}

// ---- slope measures ----

void TSlopeMeasureItem::TakeHeights(const std::function<std::optional<TPathHeight>(const TXYZ&)>& heightAt) {
  const int n = Points.Count();
  if (n < 2 || n > 3) return;
  // All heights are collected before any field is written, so one missing height leaves the
  // measure as it was.
  std::vector<TPathHeight> got;
  for (int i = 0; i < n; ++i) {
    const auto h = heightAt(Points.GetPoint(i));
    if (!h) return;
    got.push_back(*h);
  }
  Path0 = static_cast<float>(got[0].Path);
  Height0 = static_cast<float>(got[0].Height);
  // The last point always fills the second end, also when there are just two points; Path1 and
  // Height1 then keep their old values.
  Path2 = static_cast<float>(got.back().Path);
  Height2 = static_cast<float>(got.back().Height);
  if (n == 3) {
    Path1 = static_cast<float>(got[1].Path);
    Height1 = static_cast<float>(got[1].Height);
  }
}

void TSlopeMeasureItem::TakeHeightsFromPoints() {
  if (Points.Count() < 2) return;
  // Street files keep no heights (a plan read back is flat): a point at height 0 has none, and the
  // measure keeps the heights it has rather than losing them to an edit.
  for (int i = 0; i < Points.Count(); ++i)
    if (Points.GetPoint(i).Z == 0) return;
  // The path is the horizontal length from the first point: (0, 0), (3, 4) and (3, 10) give 0, 5
  // and 11.
  const TXYZ p0 = Points.GetPoint(0);
  double run = 0;
  TXYZ prev = p0;
  std::vector<TPathHeight> at;
  for (int i = 0; i < Points.Count(); ++i) {
    const TXYZ p = Points.GetPoint(i);
    run += std::hypot(p.X - prev.X, p.Y - prev.Y);
    prev = p;
    at.push_back({run, p.Z});
  }
  size_t k = 0;
  // The callback ignores its point and hands out the entries in turn. This relies on TakeHeights
  // asking once per point in index order.
  TakeHeights([&](const TXYZ&) -> std::optional<TPathHeight> { return at[k++]; });
}

void TSlopeMeasureItem::ContourChanged() {
  // The street has no survey height source below the video view: the points' own heights serve.
  TakeHeightsFromPoints();
}

double TSlopeMeasureItem::Slope() const {
  if (Path2 == Path0) return 0;
  // In thousandths, positive when the height grows with the path: a rise of 1 over a path of 50
  // gives 20. Widened to double before subtracting, so the differences are not rounded to float.
  return (static_cast<double>(Height2) - Height0) / (static_cast<double>(Path2) - Path0) * 1000;
}

// Fits a circle through the three points taken as (path, height). Returns 0 when the paths do not
// strictly rise or strictly fall, or when the points lie on one line.
double TSlopeMeasureItem::VerticalRadius() const {
  const double p0 = Path0, p1 = Path1, p2 = Path2;
  if (p0 == p1 || p1 == p2 || p0 == p2) return 0;
  if (!((p0 < p1 && p1 < p2) || (p2 < p1 && p1 < p0))) return 0;
  const TXYZ a{p0, Height0, 0}, b{p1, Height1, 0}, c{p2, Height2, 0};
  const auto centre = CircleCentre(a, b, c);
  if (!centre) return 0;
  const double r = std::hypot(centre->X - b.X, centre->Y - b.Y);
  // Running the profile backwards reverses the turn, so the comparison with p2 < p0 keeps the sign
  // independent of direction. Paths 0, 10, 20 with heights 0, 1, 0 form a crest and give 50.5; a
  // dip of the same shape gives -50.5.
  return IsLeftTurn(a, b, c) != (p2 < p0) ? -r : r;
}

std::optional<double> TSlopeMeasureItem::DistanceTo(const TXYZ& p) {
  return InnerSegmentDistance(Points.GetPoints(), p);
}

void TSlopeMeasureItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TSlopeMeasureItem.LoadFromStream");
  // A record without the values leaves the present ones in place.
  if (!s.PeekIdent("SLOPEVAL")) return;
  // Six floats without names of their own: their order is the format and must match the list in
  // SaveToStream.
  for (float* f : {&Path0, &Height0, &Path1, &Height1, &Path2, &Height2}) *f = s.ReadFloat();
}

void TSlopeMeasureItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  s.WriteIdent("SLOPEVAL");
  for (float f : {Path0, Height0, Path1, Height1, Path2, Height2}) s.WriteFloat(f);
}

bool TSlopeMeasureItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  // With fewer than two points DrawOverlay draws nothing, so no box is added.
  if (Points.Count() < 2) return true;
  TOverlayBox b = PointBox(Points.GetPoint(0));
  for (int i = 1; i < Points.Count(); ++i) {
    const TXYZ p = Points.GetPoint(i);
    b = {std::min(b.X0, p.X), std::min(b.Y0, p.Y), std::max(b.X1, p.X), std::max(b.Y1, p.Y)};
  }
  boxes.push_back(b);
  return true;
}

void TSlopeMeasureItem::DrawOverlay(const TDxDrawParams& params, int) {
  if (!params.Renderer || Points.Count() < 2 || !OverlayMayShow(*this, params)) return;
  params.Renderer->DrawLineStrip(Points.GetPoints(), kLineColor);
}

}  // namespace ulitsa
