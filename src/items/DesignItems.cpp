// Design lines, figures, blocks and survey cores: their records and their drawing from the style libraries.
#include "items/DesignItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Error.h"
#include "geom/Tesselator.h"
#include "items/KindDrawing.h"
#include "model/ConnectedItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "render/Texture.h"
#include "session/Directories.h"

namespace ulitsa {

namespace {

constexpr double kFar = 3.4e38;
constexpr size_t kLineFixedBatches = 4;
constexpr size_t kFigFixedBatches = 1;

void ForgetKind(TStreetStructure& street, int tag) {
  for (TAbstractItem* it : street.ItemList(tag).All()) it->ForgetPrimitives();
}

void RedrawKind(TStreetStructure& street, int tag) {
  for (TAbstractItem* it : street.ItemList(tag).All()) {
    it->Points.Changed = true;
    it->MarkKindDirty();
  }
}

// The style batches of a slot: cut to `fixed`, then one per style.
template <class TStyle>
void RebindSlot(TStreetStructure& street, int tag, size_t fixed, const std::vector<TStyle>& styles) {
  auto& batches = street.KindBatches(tag);
  if (batches.empty()) return;  // made with the first item of the kind, from the library as it is then
  ForgetKind(street, tag);
  batches.resize(std::min(batches.size(), fixed));
  for (const TStyle& st : styles) batches.push_back(StyleBatch(street, st.Picture));
  RedrawKind(street, tag);
}

std::string FillRgb(TColor c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "<path fill=\"rgb(%3d,%3d,%3d)\" stroke=\"none\" ", ColorR(c), ColorG(c), ColorB(c));
  return buf;
}

std::string StrokeRgb(TColor c, double w) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "<path fill=\"none\" stroke=\"rgb(%3d,%3d,%3d)\" stroke-width=\"%3.2f\" ", ColorR(c),
                ColorG(c), ColorB(c), w);
  return buf;
}

// Triangles textured in the plan: U = X / periodX, V = -Y / periodY (the picture's top row up), a period
// that is zero, negative or not finite counting as 1. Both are shifted by whole periods towards 0 (the
// wrapping texture does not show it), from the first corner, so they keep their precision at survey
// coordinates.
void AddTiledTriangles(IPrimBatch& b, TAbstractItem* owner, const TXYZArray& tri, double periodX, double periodY) {
  const auto sane = [](double p) { return std::isfinite(p) && p > 0 ? p : 1.0; };
  const double px = sane(periodX), py = sane(periodY);
  if (tri.size() < 3) return;
  const double u0 = std::floor(tri[0].X / px), v0 = std::floor(-tri[0].Y / py);
  for (size_t i = 0; i + 3 <= tri.size(); i += 3) {
    TPrimVertex v[3];
    for (size_t k = 0; k < 3; ++k) {
      const TXYZ& p = tri[i + k];
      v[k] = {p, p.X / px - u0, -p.Y / py - v0};
    }
    b.AddTexturedPrimitive(owner, v);
  }
}

}  // namespace

std::unique_ptr<IPrimBatch> StyleBatch(TStreetStructure& street, const TBitmapImage& picture) {
  auto batch = street.BatchFactory().CreateTriangleBatch();
  batch->SetColor(kStyleBatchColor);
  if (TTextureSurface* t = batch->OwnTexture()) {
    try {
      if (!picture.empty()) t->Assign(ReadBmp(picture.data(), picture.size(), "style picture"));
    } catch (const EUlitsaError&) {
      // A picture that cannot be read leaves the style's band untextured.
    }
  }
  return batch;
}

void BindStyles(TStreetStructure& street) {
  RebindSlot(street, TDesignLineItem::kTag, kLineFixedBatches, street.LineDefs.Styles);
  RebindSlot(street, TDesignFigureItem::kTag, kFigFixedBatches, street.FigDefs.Styles);
  street.SetModified();
}

// ---- figures ----

void TDesignFigureItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  for (const TDsnFigDef& st : street.FigDefs.Styles) batches.push_back(StyleBatch(street, st.Picture));
}

void TDesignFigureItem::LoadFromStream(TReadStream& s) {
  TPolygonItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TDesignFigureItem.LoadFromStream");
  FillColor = s.PeekIdent("DSFFILLC") ? static_cast<TColor>(s.ReadInt32()) : 0;
  FillStyle = s.PeekIdent("DSFSTYLE") ? s.ReadString() : std::string();
}

void TDesignFigureItem::SaveToStream(TWriteStream& s) const {
  TPolygonItem::SaveToStream(s);
  s.WriteIdent("DSFFILLC");
  s.WriteInt32(static_cast<int32_t>(FillColor));
  if (!FillStyle.empty()) {
    s.WriteIdent("DSFSTYLE");
    s.WriteString(FillStyle);
  }
}

void TDesignFigureItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& batches = KindBatches();
  if (batches.empty() || Points.Polyline.size() < 3) return;
  TXYZArray tri;
  TDxTesselator3::Tesselate(Points.Polyline, tri);
  const auto& styles = Street().FigDefs.Styles;
  const int f = FillStyle.empty() ? -1 : FindStyle(styles, FillStyle);
  const size_t at = f < 0 ? 0 : kFigFixedBatches + static_cast<size_t>(f);
  if (at >= batches.size()) return;  // the library changed and is not bound yet: drawn after BindStyles
  IPrimBatch& b = *batches[at];
  b.SetMask(DrawClassOrdinary);
  b.SetColor(FillColor);
  if (f < 0) {
    b.AddTriangleList(this, tri);
  } else {
    const TDsnFigDef& st = styles[static_cast<size_t>(f)];
    AddTiledTriangles(b, this, tri, st.PeriodX, st.PeriodY);
  }
}

double TDesignFigureItem::Area() {
  Points.UpdatePolyline();
  TXYZArray tri;
  if (Points.Polyline.size() >= 3 && TDxTesselator3::Tesselate(Points.Polyline, tri)) return TrianglesArea(tri);
  return TPolygonItem::Area();
}

std::string TDesignFigureItem::SvgElement(const TMatrix4& m) {
  return FillRgb(FillColor) + Points.SvgPath(m, 0) + "/>";
}

void TDesignFigureItem::WriteSvg(std::vector<std::string>& lines) { lines.push_back(SvgElement(IdentityMatrix())); }

// ---- lines ----

const std::vector<std::string>& TDesignLineItem::StyleNames() {
  static const std::vector<std::string> names{"Сплошная", "Штриховая", "Штрих-пунктир"};
  return names;
}

void TDesignLineItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  for (const char* picture : {kDashLinePicture, kDashDotLinePicture}) {
    auto b = TexturedTriangleBatch(street, DataFilePath(picture), false);
    if (TTextureSurface* t = const_cast<TTextureSurface*>(b->Texture())) {
      t->ColorArg1 = TTextureSurface::ArgTexture;
      t->ColorArg2 = TTextureSurface::ArgVertexColor;
      t->ColorOp = TTextureSurface::OpAdd;
    }
    batches.push_back(std::move(b));
  }
  for (const TDsnLineDef& st : street.LineDefs.Styles) batches.push_back(StyleBatch(street, st.Picture));
}

const TDsnLineDef* TDesignLineItem::LineStyle() const {
  if (ExtStyle.empty()) return nullptr;
  const auto& styles = Street().LineDefs.Styles;
  const int i = FindStyle(styles, ExtStyle);
  return i < 0 ? nullptr : &styles[static_cast<size_t>(i)];
}

std::string TDesignLineItem::TypeName() const {
  if (const TDsnLineDef* st = LineStyle()) return st->Name;
  const auto& names = StyleNames();
  return Style >= 0 && static_cast<size_t>(Style) < names.size() ? names[static_cast<size_t>(Style)] : names[0];
}

void TDesignLineItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TDesignLineItem.LoadFromStream");
  Color = s.PeekIdent("DSLCOLOR") ? static_cast<TColor>(s.ReadInt32()) : 0;
  Width = s.PeekIdent("DSLWIDTH") ? s.ReadFloat() : 0;
  Period = s.PeekIdent("DSLPERID") ? s.ReadFloat() : 0;
  Disp = s.PeekIdent("DSL_DISP") ? s.ReadFloat() : 0;
  Style = s.PeekIdent("DSLSTYLE") ? s.ReadInt32() : 0;
  ExtStyle = s.PeekIdent("DSLEXDEF") ? s.ReadString() : std::string();
}

void TDesignLineItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  s.WriteIdent("DSLCOLOR");
  s.WriteInt32(static_cast<int32_t>(Color));
  s.WriteIdent("DSLWIDTH");
  s.WriteFloat(Width);
  s.WriteIdent("DSLPERID");
  s.WriteFloat(Period);
  s.WriteIdent("DSL_DISP");
  s.WriteFloat(Disp);
  s.WriteIdent("DSLSTYLE");
  s.WriteInt32(Style);
  s.WriteIdent("DSLEXDEF");
  s.WriteString(ExtStyle);
}

namespace {

// The repeat length stretched so that the line holds a whole number of repeats (at least one).
double WholeRepeats(double period, double length) {
  if (!std::isfinite(period) || period <= 0) period = 1;
  if (length <= 0) return period;
  const double n = std::max(std::nearbyint(length / period), 1.0);
  return length / n;
}

}  // namespace

void TDesignLineItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  const TXYZArray& path = Points.Polyline;
  MinX = MinY = std::numeric_limits<double>::max();
  MaxX = MaxY = std::numeric_limits<double>::lowest();
  for (const TXYZ& p : path) {
    MinX = std::min(MinX, p.X);
    MinY = std::min(MinY, p.Y);
    MaxX = std::max(MaxX, p.X);
    MaxY = std::max(MaxY, p.Y);
  }
  auto& batches = KindBatches();
  if (path.size() < 2 || batches.size() < kLineFixedBatches) return;
  const double length = Points.Length();
  const auto& styles = Street().LineDefs.Styles;
  const int ext = ExtStyle.empty() ? -1 : FindStyle(styles, ExtStyle);
  if (ext >= 0) {
    const size_t at = kLineFixedBatches + static_cast<size_t>(ext);
    if (at >= batches.size()) return;  // the library changed and is not bound yet: drawn after BindStyles
    const TDsnLineDef& st = styles[static_cast<size_t>(ext)];
    IPrimBatch& b = *batches[at];
    b.SetMask(DrawClassOrdinary);
    b.AddMarkingRibbon(this, path, -st.Disp - st.Width / 2.0, st.Width / 2.0 - st.Disp, WholeRepeats(st.Period, length),
                       0, 1);
    return;
  }
  if (Period == 0) Period = 1;
  if (Style < 0 || static_cast<size_t>(Style) + 1 >= batches.size() || Style + 1 >= static_cast<int>(kLineFixedBatches))
    Style = 0;
  if (Width != 0) {
    IPrimBatch& b = *batches[static_cast<size_t>(Style) + 1];
    b.SetMask(DrawClassOrdinary);
    b.SetColor(Color);
    b.AddMarkingRibbon(this, path, -Disp - Width / 2.0, Width / 2.0 - Disp, WholeRepeats(Period, length), 0, 1);
  }
  // The one-pixel line along the shifted polyline, when the band is plain or absent: in the line batch, so
  // that it is culled and drawn with every other line of the kind rather than one draw call a line.
  if (Width == 0 || Style == 0) {
    IPrimBatch& lines = *batches[0];
    lines.SetMask(DrawClassOrdinary);
    lines.SetColor(Color);
    if (Disp != 0)
      lines.AddPolyline(this, Points.OffsetPolyline(-Disp));
    else
      lines.AddPolyline(this, path);
  }
}

std::optional<double> TDesignLineItem::DistanceTo(const TXYZ& p) {
  Points.UpdatePolyline();
  const TXYZArray& path = Points.Polyline;
  double best = kFar;
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    const TLineProjection pr = ProjectOnLine(p, path[k], path[k + 1]);
    if (pr.t > 0 && pr.t < 1) best = std::min(best, std::fabs(pr.d + Disp));
  }
  return best;
}

std::string TDesignLineItem::SvgElement(const TMatrix4& m) {
  const TXYZ a = TransformXYZ(m, {1, 1, 0}), o = TransformXYZ(m, {0, 0, 0});
  const double s = Distance(a, o) / std::sqrt(2.0);
  double w = s * Width;
  if (w == 0) w = 1;
  return StrokeRgb(Color, w) + Points.SvgPath(m, -Disp) + "/>";
}

void TDesignLineItem::WriteSvg(std::vector<std::string>& lines) { lines.push_back(SvgElement(IdentityMatrix())); }

// ---- blocks ----

TDesignBlockItem::~TDesignBlockItem() = default;

TConnectedItems& TDesignBlockItem::DirectionItems() {
  if (!Direction) Direction = std::make_unique<TConnectedItems>(&Street());
  return *Direction;
}

TAbstractItem* TDesignBlockItem::DirectionItem() {
  if (!Direction) return nullptr;
  if (Direction->HasPending()) Direction->ResolveReferences();
  for (TAbstractItem* it : Direction->All())
    if (it) return it;
  return nullptr;
}

const TDsnBlockDef& TDesignBlockItem::BuiltInStyle() {
  static const TDsnBlockDef style = [] {
    TDsnBlockDef d;
    d.Name = "";
    d.Width = 1.5f;
    d.Height = 3.0f;
    try {
      if (auto bytes = ReadFileBytes(DataFilePath(kDefaultBlockPicture))) d.Picture = std::move(*bytes);
    } catch (const EUlitsaError&) {
      // No data tree: the built-in style draws untextured.
    }
    return d;
  }();
  return style;
}

const TDsnBlockDef& TDesignBlockItem::BlockStyle() const {
  const auto& styles = Street().BlockDefs.Styles;
  const int i = FindStyle(styles, StyleName);
  return i < 0 ? BuiltInStyle() : styles[static_cast<size_t>(i)];
}

const TTextureSurface* TDesignBlockItem::StyleTexture(const TDsnBlockDef& style) {
  // Keyed by the picture's bytes: a changed picture makes a new texture, and no texture outlives its use
  // by pointing into a style that was freed.
  // Never destroyed: textures must not outlive the program-wide list of textures that their destructor
  // leaves, whose static lifetime may end first.
  // Looked up by the bytes in place (no copy a frame); a copy is made only for a new picture.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static auto* cache = new std::unordered_map<std::string, std::unique_ptr<TTextureSurface>, THash, std::equal_to<>>();
  const std::string_view bytes(reinterpret_cast<const char*>(style.Picture.data()), style.Picture.size());
  auto it = cache->find(bytes);
  if (it == cache->end()) {
    auto t = std::make_unique<TTextureSurface>();
    t->MinFilter = TTextureSurface::FilterPoint;
    t->MagFilter = TTextureSurface::FilterPoint;
    try {
      if (!style.Picture.empty()) t->Assign(ReadBmp(style.Picture.data(), style.Picture.size(), style.Name));
    } catch (const EUlitsaError&) {
      // An unreadable picture: the quad is drawn without a texture.
    }
    it = cache->emplace(std::string(bytes), std::move(t)).first;
  }
  return it->second->Image().Empty() ? nullptr : it->second.get();
}

std::array<TPrimVertex, 6> TDesignBlockItem::Quad(const TDsnBlockDef& style, int bw, int bh) {
  const double w = style.Width, h = style.Height;
  const double sx = bw > 0 ? -static_cast<double>(style.AnchorX) / bw * w : 0;
  const double sy = bh > 0 ? -(1 - static_cast<double>(style.AnchorY) / bh) * h : -h;
  const TPrimVertex c[4] = {
      {{sx, sy, 0}, 0, 1}, {{w + sx, sy, 0}, 1, 1}, {{w + sx, h + sy, 0}, 1, 0}, {{sx, h + sy, 0}, 0, 0}};
  return {c[0], c[1], c[2], c[2], c[3], c[0]};
}

void TDesignBlockItem::DrawOverlay(const TDxDrawParams& params, int /*mode*/) {
  TdxRenderer* r = params.Renderer;
  const int n = Points.Count();
  if (!r || n == 0) return;
  const auto within = [&](const TXYZ& p) { return Distance(p, params.Center) <= params.ViewRadius; };
  if (n == 1 && !within(Points.GetPoint(0))) return;
  const TDsnBlockDef& style = BlockStyle();
  const TTextureSurface* tex = StyleTexture(style);
  const int bw = tex ? tex->Image().Width : 0, bh = tex ? tex->Image().Height : 0;
  const auto quad = Quad(style, bw, bh);
  double reach = 0;  // of the quad from its point, in plan, whatever its turn
  for (const TPrimVertex& q : quad) reach = std::max(reach, std::hypot(q.P.X, q.P.Y));
  TAbstractItem* dir = DirectionItem();
  if (!dir) dir = ReferenceAxis();
  r->SetTexture(tex);
  const TColor color = OpaqueWhite;
  for (int k = 0; k < n; ++k) {
    const TXYZ p = Points.GetPoint(k);
    if (!within(p)) continue;
    // A block that, however turned, covers no pixel centre lights nothing: its turn need not be found.
    if (r->DiscCoversNoPixelCentre(p, reach)) continue;
    double d = 0;
    if (dir)
      if (const auto t = dir->Points.ParamOfPoint(p)) d = dir->Points.DirectionAtParam(*t);
    // The quad turned by -d about the point and moved onto it (the world matrix's rotation and
    // translation, done here so that the vertices stand in street coordinates about their own origin).
    const double c = std::cos(-d), sn = std::sin(-d);
    TVertexOriginScope origin(*r, p);
    TDxVertex v[6];
    for (size_t i = 0; i < 6; ++i) {
      const TXYZ& q = quad[i].P;
      const TXYZ at{p.X + q.X * c + q.Y * sn, p.Y - q.X * sn + q.Y * c, p.Z + q.Z};
      v[i] = r->MakeVertex(at, color, static_cast<float>(quad[i].U), static_cast<float>(quad[i].V));
    }
    r->DrawVertexTriangles(v, 6);
  }
  r->SetTexture(nullptr);
}

bool TDesignBlockItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  // A block is drawn at each of the points within the view's radius.
  for (const TXYZ& p : Points.GetPoints()) boxes.push_back(PointBox(p));
  return true;
}

std::optional<double> TDesignBlockItem::DistanceTo(const TXYZ& p) {
  double best = kFar;
  for (const TXYZ& q : Points.GetPoints()) best = std::min(best, Distance(p, q));
  return best;
}

void TDesignBlockItem::LoadBlockFields(TReadStream& s) {
  TReadStream::TScope scope(s, "TDesignBlockItem.LoadFromStream");
  StyleName = s.PeekIdent("DSNBNAME") ? s.ReadString() : std::string();
  if (s.PeekIdent("DSNBAXIS")) DirectionItems().LoadFromStream(s);
}

void TDesignBlockItem::SaveBlockFields(TWriteStream& s) const {
  s.WriteIdent("DSNBNAME");
  s.WriteString(StyleName);
  s.WriteIdent("DSNBAXIS");
  if (Direction) {
    Direction->SaveToStream(s);
  } else {
    s.WriteIdent("CONNECTD");  // an empty set
    s.WriteInt32(0);
  }
}

void TDesignBlockItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  LoadBlockFields(s);
  if (Points.Empty()) Discard = true;
}

void TDesignBlockItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  SaveBlockFields(s);
}

// ---- survey cores ----

void TKernItem::CreateKindCollections(TStreetStructure& street) {
  street.KindBatches(kTag).push_back(street.BatchFactory().CreateTriangleBatch());
}

void TKernItem::InitNew() { StyleName = "Керн"; }

void TKernItem::LoadFromStream(TReadStream& s) {
  TDesignBlockItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TKernItem.LoadFromStream");
  CoreLabel = s.PeekIdent("TXTLABEL") ? s.ReadString() : std::string();
  Material1 = s.PeekIdent("MATNAME1") ? s.ReadString() : std::string();
  Thickness1 = s.PeekIdent("MAT_H1  ") ? s.ReadFloat() : 0;
  Material2 = s.PeekIdent("MATNAME2") ? s.ReadString() : std::string();
  Thickness2 = s.PeekIdent("MAT_H2  ") ? s.ReadFloat() : 0;
  Material3 = s.PeekIdent("MATNAME3") ? s.ReadString() : std::string();
  Thickness3 = s.PeekIdent("MAT_H3  ") ? s.ReadFloat() : 0;
}

void TKernItem::SaveToStream(TWriteStream& s) const {
  TDesignBlockItem::SaveToStream(s);
  s.WriteIdent("TXTLABEL");
  s.WriteString(CoreLabel);
  s.WriteIdent("MATNAME1");
  s.WriteString(Material1);
  s.WriteIdent("MAT_H1  ");
  s.WriteFloat(Thickness1);
  s.WriteIdent("MATNAME2");
  s.WriteString(Material2);
  s.WriteIdent("MAT_H2  ");
  s.WriteFloat(Thickness2);
  s.WriteIdent("MATNAME3");
  s.WriteString(Material3);
  s.WriteIdent("MAT_H3  ");
  s.WriteFloat(Thickness3);
}

void TKernItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.empty() || Points.Empty() || CoreLabel.empty()) return;
  IPrimBatch& text = *batches[0];
  text.SetMask(DrawClassOrdinary);
  const TDsnBlockDef& style = BlockStyle();
  const TXYZ p = Points.GetPoints()[0];
  double d = 0;
  if (TAbstractItem* axis = ReferenceAxis())
    if (const auto t = axis->Points.ParamOfPoint(p)) d = axis->Points.DirectionAtParam(*t);
  AddLabelText(text, this, CoreLabel, [&](TMatrixShell& m, double w, double h) {
    m.Translate(false, p.X, p.Y, p.Z);
    m.RotateZ(false, -d);
    m.Translate(false, style.Width / 4.0, style.Height / 3.0, 0);
    m.Scale(false, 0.08, 0.1, 0.1);
    m.Translate(false, -0.2 * w, -0.5 * h, 0);
  });
}

}  // namespace ulitsa
