// Calculation areas: the exact overlaps, lengths and counts inside them, and the marking sums.
#include "items/CalcAreaItem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/Error.h"
#include "geom/Tesselator.h"
#include "items/AreaItems.h"
#include "items/MarkingItems.h"
#include "items/MarkingParams.h"
#include "items/ZnakItem.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "session/Directories.h"

namespace ulitsa {

// ---- exact overlap ----

namespace {

struct TP2 {
  double X, Y;
};

struct TBox {
  double X0 = 1e300, Y0 = 1e300, X1 = -1e300, Y1 = -1e300;
  void Add(double x, double y) {
    X0 = std::min(X0, x);
    Y0 = std::min(Y0, y);
    X1 = std::max(X1, x);
    Y1 = std::max(Y1, y);
  }
  bool Meets(const TBox& o) const { return X0 <= o.X1 && o.X0 <= X1 && Y0 <= o.Y1 && o.Y0 <= Y1; }
};

struct TLocalTriangle {
  TP2 P[3];
  TBox Box;
};

// Counter-clockwise triangles relative to the origin; degenerate ones dropped (they cover nothing).
void LocalTriangles(std::span<const TXYZ> t, const TXYZ& o, std::vector<TLocalTriangle>& out) {
  out.clear();
  out.reserve(t.size() / 3);
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    TLocalTriangle lt;
    for (int i = 0; i < 3; ++i) {
      lt.P[i] = {t[k + static_cast<size_t>(i)].X - o.X, t[k + static_cast<size_t>(i)].Y - o.Y};
      lt.Box.Add(lt.P[i].X, lt.P[i].Y);
    }
    const double twice =
        (lt.P[1].X - lt.P[0].X) * (lt.P[2].Y - lt.P[0].Y) - (lt.P[2].X - lt.P[0].X) * (lt.P[1].Y - lt.P[0].Y);
    if (!(twice != 0) || !std::isfinite(twice)) continue;
    if (twice < 0) std::swap(lt.P[1], lt.P[2]);
    out.push_back(lt);
  }
}

std::vector<TLocalTriangle> LocalTriangles(std::span<const TXYZ> t, const TXYZ& o) {
  std::vector<TLocalTriangle> out;
  LocalTriangles(t, o, out);
  return out;
}

// A convex polygon of at most 9 corners: a triangle cut by three lines gains at most one corner a line.
struct TSmallPolygon {
  TP2 P[9];
  int N = 0;
};

// The part of a convex polygon on the left of the directed line a->b (Sutherland-Hodgman step).
void ClipLeft(const TSmallPolygon& poly, TSmallPolygon& out, const TP2& a, const TP2& b) {
  out.N = 0;
  const auto side = [&](const TP2& p) { return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X); };
  const int n = poly.N;
  for (int i = 0; i < n; ++i) {
    const TP2& p = poly.P[i];
    const TP2& q = poly.P[i + 1 == n ? 0 : i + 1];
    const double sp = side(p), sq = side(q);
    if (sp >= 0) out.P[out.N++] = p;
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
      const double t = sp / (sp - sq);
      out.P[out.N++] = {p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t};
    }
  }
}

double PolygonAreaOf(const TSmallPolygon& p) {
  double twice = 0;
  for (int i = 0; i < p.N; ++i) {
    const TP2& a = p.P[i];
    const TP2& b = p.P[i + 1 == p.N ? 0 : i + 1];
    twice += a.X * b.Y - b.X * a.Y;
  }
  return std::fabs(twice) / 2;
}

// Area of the common part of two counter-clockwise triangles: s clipped by the three edges of c.
double ClippedArea(const TLocalTriangle& s, const TLocalTriangle& c) {
  TSmallPolygon poly, next;
  poly.N = 3;
  std::copy(s.P, s.P + 3, poly.P);
  for (int i = 0; i < 3 && poly.N >= 3; ++i) {
    ClipLeft(poly, next, c.P[i], c.P[(i + 1) % 3]);
    poly = next;
  }
  return poly.N >= 3 ? PolygonAreaOf(poly) : 0;
}

TBox BoxOf(const std::vector<TLocalTriangle>& t) {
  TBox b;
  for (const TLocalTriangle& x : t) {
    b.Add(x.Box.X0, x.Box.Y0);
    b.Add(x.Box.X1, x.Box.Y1);
  }
  return b;
}

double Overlap(const std::vector<TLocalTriangle>& a, const std::vector<TLocalTriangle>& b) {
  if (a.empty() || b.empty() || !BoxOf(a).Meets(BoxOf(b))) return 0;
  double sum = 0;
  for (const TLocalTriangle& s : a)
    for (const TLocalTriangle& c : b) {
      if (!s.Box.Meets(c.Box)) continue;
      sum += ClippedArea(s, c);
    }
  return sum;
}

}  // namespace

double FillOverlapArea(std::span<const TXYZ> a, std::span<const TXYZ> b, const TXYZ& origin) {
  return Overlap(LocalTriangles(a, origin), LocalTriangles(b, origin));
}

// ---- the area's fill, indexed ----

// The fill triangles of a calculation area in a uniform grid over their box, so that what lies inside the
// area is found among the few triangles near it: about one cell per triangle.
class TCalcAreaItem::TFillIndex {
 public:
  explicit TFillIndex(const TXYZArray& fill) : World(fill), Origin(fill.empty() ? TXYZ{} : fill[0]) {
    Local = LocalTriangles(fill, Origin);
    // The world triangles in the order of Local (degenerate ones dropped there too).
    WorldOf.reserve(Local.size());
    for (size_t k = 0; k + 2 < fill.size(); k += 3) {
      const double twice = (fill[k + 1].X - fill[k].X) * (fill[k + 2].Y - fill[k].Y) -
                           (fill[k + 2].X - fill[k].X) * (fill[k + 1].Y - fill[k].Y);
      if (twice != 0 && std::isfinite(twice)) WorldOf.push_back(k);
    }
    Box = BoxOf(Local);
    if (Local.empty()) return;
    const double w = std::max(Box.X1 - Box.X0, 1e-9), h = std::max(Box.Y1 - Box.Y0, 1e-9);
    // Cells about the size of a triangle, so that a query meets few of them; only the cells that hold a
    // triangle are kept (a long curved strip covers little of its box).
    const double n = static_cast<double>(Local.size());
    double area = 0;
    for (const TLocalTriangle& t : Local)
      area +=
          std::fabs((t.P[1].X - t.P[0].X) * (t.P[2].Y - t.P[0].Y) - (t.P[2].X - t.P[0].X) * (t.P[1].Y - t.P[0].Y)) / 2;
    const double side = std::max({1.5 * std::sqrt(area / n), std::max(w, h) / (1 << 20), 1e-9});
    NX = static_cast<int>(std::clamp(std::ceil(w / side), 1.0, static_cast<double>(1 << 20)));
    NY = static_cast<int>(std::clamp(std::ceil(h / side), 1.0, static_cast<double>(1 << 20)));
    CW = w / NX;
    CH = h / NY;
    // A triangle goes into the cells it meets, not every cell of its box: fills have long thin triangles.
    for (size_t i = 0; i < Local.size(); ++i)
      ForCells(Local[i].Box, [&](size_t c) {
        if (TriangleMeetsCell(Local[i], c)) Cells[c].push_back(static_cast<uint32_t>(i));
      });
    Seen.assign(Local.size(), 0);
  }

  const TXYZ& OriginPoint() const { return Origin; }

  // The box of the points meets the box of the fill.
  bool MeetsBoxOf(std::span<const TXYZ> pts) const {
    if (Local.empty() || pts.empty()) return false;
    TBox b;
    for (const TXYZ& p : pts) b.Add(p.X - Origin.X, p.Y - Origin.Y);
    return b.Meets(Box);
  }

  // The closed cell and the triangle have a point in common (no separating axis among the cell's two and
  // the triangle's three edge normals). Cells are widened by a margin, so that rounding never loses one.
  bool TriangleMeetsCell(const TLocalTriangle& t, size_t c) const {
    const size_t cx = c % static_cast<size_t>(NX), cy = c / static_cast<size_t>(NX);
    const double mx = CW * 1e-6, my = CH * 1e-6;
    const double x0 = Box.X0 + CW * static_cast<double>(cx) - mx, x1 = x0 + CW + 2 * mx;
    const double y0 = Box.Y0 + CH * static_cast<double>(cy) - my, y1 = y0 + CH + 2 * my;
    const TP2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 3; ++i) {
      const TP2& a = t.P[i];
      const TP2& b = t.P[(i + 1) % 3];
      // The triangle is counter-clockwise: its inside is on the left of every edge.
      bool allRight = true;
      for (const TP2& q : corners)
        if ((b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X) >= 0) allRight = false;
      if (allRight) return false;
    }
    return true;
  }

  // Exact area of the overlap with another fill (in the same local frame).
  double OverlapArea(std::span<const TXYZ> fill) {
    double sum = 0;
    LocalTriangles(fill, Origin, Items);  // the buffer is kept from one item to the next
    for (const TLocalTriangle& s : Items) {
      bool whole = false;  // s lies in one triangle of the fill, which no other one overlaps
      Candidates(s.Box, [&](const TLocalTriangle& c) {
        if (whole || !s.Box.Meets(c.Box)) return;
        // Quick answers before clipping: an edge of c with s wholly on its outer side, or s wholly inside.
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
          const TP2 &a = c.P[i], &b = c.P[(i + 1) % 3];
          int left = 0, right = 0;
          for (const TP2& q : s.P) {
            const double side = (b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X);
            left += side > 0;
            right += side < 0;
          }
          if (left == 0) return;  // on or beyond this edge: nothing in common
          if (right > 0) inside = false;
        }
        if (inside) {
          sum +=
              std::fabs((s.P[1].X - s.P[0].X) * (s.P[2].Y - s.P[0].Y) - (s.P[2].X - s.P[0].X) * (s.P[1].Y - s.P[0].Y)) /
              2;
          whole = true;
          return;
        }
        sum += ClippedArea(s, c);
      });
    }
    return sum;
  }

  // Length of the polyline inside the fill (a stretch along an edge shared by two triangles counts once).
  double LengthInside(std::span<const TXYZ> polyline) {
    double sum = 0;
    TXYZArray& near = Near;
    for (size_t j = 0; j + 1 < polyline.size(); ++j) {
      TBox b;
      b.Add(polyline[j].X - Origin.X, polyline[j].Y - Origin.Y);
      b.Add(polyline[j + 1].X - Origin.X, polyline[j + 1].Y - Origin.Y);
      near.clear();
      Candidates(b, [&](const TLocalTriangle& c) {
        const size_t k = WorldOf[static_cast<size_t>(&c - Local.data())];
        near.insert(near.end(), World.begin() + static_cast<std::ptrdiff_t>(k),
                    World.begin() + static_cast<std::ptrdiff_t>(k) + 3);
      });
      if (!near.empty()) sum += PolylineInTrianglesLength(std::span<const TXYZ>(&polyline[j], 2), near);
    }
    return sum;
  }

  bool Contains(const TXYZ& p) {
    TBox b;
    b.Add(p.X - Origin.X, p.Y - Origin.Y);
    bool in = false;
    Candidates(b, [&](const TLocalTriangle& c) {
      if (in) return;
      const size_t k = WorldOf[static_cast<size_t>(&c - Local.data())];
      in = PointInTriangle(p, World[k], World[k + 1], World[k + 2]);
    });
    return in;
  }

 private:
  template <class F>
  void ForCells(const TBox& b, F f) const {
    if (!b.Meets(Box)) return;
    const auto cell = [](double v, double v0, double size, int n) {
      return std::clamp(static_cast<int>(std::floor((v - v0) / size)), 0, n - 1);
    };
    const int x0 = cell(b.X0, Box.X0, CW, NX), x1 = cell(b.X1, Box.X0, CW, NX);
    const int y0 = cell(b.Y0, Box.Y0, CH, NY), y1 = cell(b.Y1, Box.Y0, CH, NY);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) f(static_cast<size_t>(y) * static_cast<size_t>(NX) + static_cast<size_t>(x));
  }
  // Every triangle whose cells meet the box, once.
  template <class F>
  void Candidates(const TBox& b, F f) {
    if (Local.empty()) return;
    if (++Stamp == 0) {
      std::fill(Seen.begin(), Seen.end(), 0);
      Stamp = 1;
    }
    const auto visit = [&](const std::vector<uint32_t>& cell) {
      for (uint32_t i : cell)
        if (Seen[i] != Stamp) {
          Seen[i] = Stamp;
          f(Local[i]);
        }
    };
    // A box over more cells than are kept looks at the kept ones instead.
    if (CellsIn(b) > static_cast<double>(Cells.size())) {
      for (const auto& [c, cell] : Cells) visit(cell);
      return;
    }
    ForCells(b, [&](size_t c) {
      if (const auto at = Cells.find(c); at != Cells.end()) visit(at->second);
    });
  }

  double CellsIn(const TBox& b) const {
    if (!b.Meets(Box)) return 0;
    const auto cell = [](double v, double v0, double size, int n) {
      return std::clamp(static_cast<int>(std::floor((v - v0) / size)), 0, n - 1);
    };
    return (cell(b.X1, Box.X0, CW, NX) - cell(b.X0, Box.X0, CW, NX) + 1.0) *
           (cell(b.Y1, Box.Y0, CH, NY) - cell(b.Y0, Box.Y0, CH, NY) + 1.0);
  }

  const TXYZArray& World;
  TXYZ Origin;
  std::vector<TLocalTriangle> Local, Items;
  // Buffers kept from one query to the next.
  TXYZArray Near;
  std::vector<size_t> WorldOf;
  TBox Box;
  int NX = 1, NY = 1;
  double CW = 1, CH = 1;
  std::unordered_map<size_t, std::vector<uint32_t>> Cells;
  std::vector<uint32_t> Seen;
  uint32_t Stamp = 0;
};

// ---- the item ----

void TCalcAreaItem::CreateKindCollections(TStreetStructure& street) {
  street.KindBatches(kTag).push_back(street.BatchFactory().CreateLineBatch());
  street.KindBatches(kTag).back()->SetColor(kOutlineColor);
}

const TXYZArray& TCalcAreaItem::FillTriangles() {
  Points.UpdatePolyline();
  const TXYZArray& pl = Points.Polyline;
  if (pl.size() != FillSource.size() || !std::equal(pl.begin(), pl.end(), FillSource.begin(), SameXYZ)) {
    FillSource = pl;
    Fill.clear();
    Index.reset();
    if (Points.Count() >= 3 && !TDxTesselator3::Tesselate(pl, Fill)) Fill.clear();
  }
  return Fill;
}

void TCalcAreaItem::TFillIndexDeleter::operator()(TFillIndex* index) const { delete index; }

TCalcAreaItem::TFillIndex& TCalcAreaItem::Indexed() {
  const TXYZArray& fill = FillTriangles();
  if (!Index) Index.reset(new TFillIndex(fill));
  return *Index;
}

double TCalcAreaItem::PolygonArea() { return TrianglesArea(FillTriangles()); }

std::optional<double> TCalcAreaItem::DistanceTo(const TXYZ& p) {
  return PointInTriangles(p, FillTriangles()) ? std::optional<double>(0.0) : std::nullopt;
}

void TCalcAreaItem::LoadFromStream(TReadStream& s) {
  TPolygonItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TCalcAreaItem.LoadFromStream");
  OldLink.reset();
  if (s.PeekIdent("CALCCONN")) {
    OldLink = std::make_unique<TConnectedItems>(&Street());
    OldLink->LoadFromStream(s);
  }
  if (s.PeekIdent("CALCCOMM")) SetComment(s.ReadString());
}

void TCalcAreaItem::AfterStreetLoaded() {
  if (!OldLink) return;
  if (OldLink->HasPending()) OldLink->ResolveReferences();
  TAbstractItem* axis = nullptr;
  for (TAbstractItem* it : OldLink->All())
    if (it && !axis) axis = it;
  OldLink.reset();
  if (axis && !MeasuringAxisLink()) SetMeasuringAxis(axis);
}

void TCalcAreaItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  Points.UpdatePolyline();
  if (batches.empty() || Points.Count() < 3) return;
  batches[0]->SetMask(DrawClassOrdinary);
  batches[0]->SetColor(kOutlineColor);
  batches[0]->AddPolyline(this, Points.Polyline);
}

const TTextureSurface& TCalcAreaItem::HatchTexture() {
  // Kept to the end of the run: the texture list it belongs to outlives every street.
  static TTextureSurface* hatch = [] {
    auto* t = new TTextureSurface();
    t->MinFilter = t->MagFilter = TTextureSurface::FilterPoint;
    try {
      t->LoadFromFile(DataFilePath("Текстуры\\CalcAreaTex.bmp"));
    } catch (const EUlitsaError&) {
      // Drawn with the built-in hatch below.
    }
    if (t->Image().Empty()) {
      constexpr int kSize = 16;
      TRgbaImage image(kSize, kSize, 255, 255, 255, 255);
      for (int y = 0; y < kSize; ++y) {
        for (int x : {y, (kSize - y) % kSize}) {
          uint8_t* p = image.Pixel(x, y);
          p[0] = 150;
          p[1] = p[2] = 50;
        }
      }
      t->Assign(image);
    }
    return t;
  }();
  return *hatch;
}

bool TCalcAreaItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  if (Points.Count() < 3) return true;
  // The box of the fill, as the drawing tests it.
  const TXYZArray& fill = FillTriangles();
  if (fill.empty()) return true;
  TBox box;
  for (const TXYZ& p : fill) box.Add(p.X, p.Y);
  boxes.push_back({box.X0, box.Y0, box.X1, box.Y1});
  return true;
}

void TCalcAreaItem::DrawOverlay(const TDxDrawParams& params, int /*mode*/) {
  if (!params.Renderer || Points.Count() < 3) return;
  THatchFrame& h = Hatch;
  if (!h.FillKnown || h.Stamp != ChangeStamp || Points.Changed) {
    const TXYZArray& made = FillTriangles();
    TBox fillBox;
    for (const TXYZ& p : made) fillBox.Add(p.X, p.Y);
    h.FillKnown = true;
    h.Stamp = ChangeStamp;
    h.Empty = made.empty();
    h.X0 = fillBox.X0;
    h.Y0 = fillBox.Y0;
    h.X1 = fillBox.X1;
    h.Y1 = fillBox.Y1;
    h.ViewKnown = false;
  }
  if (h.Empty) return;
  TBox box, view;
  box.Add(h.X0, h.Y0);
  box.Add(h.X1, h.Y1);
  view.Add(params.Center.X - params.ViewRadius, params.Center.Y - params.ViewRadius);
  view.Add(params.Center.X + params.ViewRadius, params.Center.Y + params.ViewRadius);
  if (!box.Meets(view)) return;
  TdxRenderer& r = *params.Renderer;
  const TTextureSurface& hatch = HatchTexture();
  const double tw = std::max(hatch.TextureWidth(), 1), th = std::max(hatch.TextureHeight(), 1);
  const TVertexOriginScope origin(r, Fill[0]);
  if (!h.ViewKnown || h.Renderer != &r || h.Tw != tw || h.Th != th || !(h.World == r.World.GetMatrix()) ||
      !(h.View == r.View.GetMatrix()) || !(h.Projection == r.Projection.GetMatrix()) || h.Port.X != r.Viewport().X ||
      h.Port.Y != r.Viewport().Y || h.Port.Width != r.Viewport().Width || h.Port.Height != r.Viewport().Height ||
      h.Port.MinZ != r.Viewport().MinZ || h.Port.MaxZ != r.Viewport().MaxZ) {
    HatchVertices(r, tw, th, h.Vertices);
    h.ViewKnown = true;
    h.Renderer = &r;
    h.Tw = tw;
    h.Th = th;
    h.World = r.World.GetMatrix();
    h.View = r.View.GetMatrix();
    h.Projection = r.Projection.GetMatrix();
    h.Port = r.Viewport();
  }
  if (h.Vertices.empty()) return;
  const TTextureSurface* saved = r.Texture();
  r.SetTexture(&hatch);
  r.DrawVertexTriangles(h.Vertices.data(), h.Vertices.size());
  r.SetTexture(saved);
}

void TCalcAreaItem::HatchVertices(const TdxRenderer& r, double tw, double th, std::vector<TDxVertex>& v) const {
  // Street points with texture coordinates from their pixels, so that the hatch lies 1:1 on the screen
  // from the fill's top-left pixel; a triangle with a corner behind the viewer is left out.
  const TXYZArray& fill = Fill;
  v.clear();
  std::vector<TXYZ> px;
  std::vector<size_t> kept;
  px.reserve(fill.size());
  for (size_t k = 0; k + 2 < fill.size(); k += 3) {
    bool behind = false;
    TXYZ c[3];
    for (size_t j = 0; j < 3; ++j) {
      bool b = false;
      c[j] = r.WorldToScreenChecked(fill[k + j], b);
      behind = behind || b;
    }
    if (behind) continue;
    px.insert(px.end(), c, c + 3);
    kept.push_back(k);
  }
  if (px.empty()) return;
  double minX = px[0].X, minY = px[0].Y;
  for (const TXYZ& p : px) {
    minX = std::min(minX, p.X);
    minY = std::min(minY, p.Y);
  }
  v.reserve(px.size());
  for (size_t t = 0; t < kept.size(); ++t)
    for (size_t j = 0; j < 3; ++j) {
      const TXYZ& q = px[3 * t + j];
      v.push_back(r.MakeVertex(fill[kept[t] + j], OpaqueWhite, static_cast<float>((q.X - minX) / tw),
                               static_cast<float>((q.Y - minY) / th)));
    }
}

// ---- sums ----

namespace {

// The fill of a polygon item: an area kind's own, otherwise its drawn polyline tesselated.
// (`scratch` holds the fill of a kind that keeps none.)
const TXYZArray& ItemFill(TAbstractItem& it, TXYZArray& scratch) {
  if (auto* area = dynamic_cast<TAreaItem*>(&it)) return area->FillTriangles();
  if (auto* calc = dynamic_cast<TCalcAreaItem*>(&it)) return calc->FillTriangles();
  it.Points.UpdatePolyline();
  scratch.clear();
  if (it.Points.Count() >= 3 && !TDxTesselator3::Tesselate(it.Points.Polyline, scratch)) scratch.clear();
  return scratch;
}

std::string Material(bool yellow, bool plastic) { return PaintKindNames()[(yellow ? 2u : 0u) + (plastic ? 1u : 0u)]; }

}  // namespace

double TCalcAreaItem::KindOverlapArea(int tag) {
  TFillIndex& index = Indexed();
  double sum = 0;
  TXYZArray scratch;
  for (TAbstractItem* it : Street().ItemList(tag).All()) {
    if (it == this) continue;
    // Items wholly beside the area are passed over before their fill is looked at.
    it->Points.UpdatePolyline();
    if (!index.MeetsBoxOf(it->Points.Polyline)) continue;
    sum += index.OverlapArea(ItemFill(*it, scratch));
  }
  return sum;
}

namespace {
double LengthIn(TCalcAreaItem::TFillIndex& index, TAbstractItem& it) {
  it.Points.UpdatePolyline();
  return index.LengthInside(it.Points.Polyline);
}
}  // namespace

double TCalcAreaItem::KindLengthInside(int tag) {
  TFillIndex& index = Indexed();
  double sum = 0;
  for (TAbstractItem* it : Street().ItemList(tag).All()) sum += LengthIn(index, *it);
  return sum;
}

int TCalcAreaItem::KindCountInside(int tag) {
  TFillIndex& index = Indexed();
  int n = 0;
  for (TAbstractItem* it : Street().ItemList(tag).All())
    if (it->Points.Count() > 0 && index.Contains(it->Points.GetPoint(0))) ++n;
  return n;
}

void TCalcAreaItem::CalcMarking(TCalcAreaResults& r) {
  TStreetStructure& street = Street();
  TFillIndex& fill = Indexed();
  const auto LengthInside = [&](TAbstractItem& it) { return LengthIn(fill, it); };
  const auto Contains = [&](const TXYZ& p) { return fill.Contains(p); };
  r.Marking.clear();
  const TLnParamArray& table = ParamTable(street);
  for (const TLnParam& p : table)
    r.Marking.push_back({p.Name(), p.Description(), p.CountItems() ? 0 : -1, 0, 0, PaintKindName(p)});
  for (TAbstractItem* it : street.ItemList(TLineRazmetItem::kTag).All()) {
    auto* line = static_cast<TLineRazmetItem*>(it);
    const int type = line->ParamIndex();
    if (type < 0) continue;
    const double inside = LengthInside(*line);
    TMarkingSum& row = r.Marking[static_cast<size_t>(type)];
    row.Length += MarkingLength(*line, inside).value_or(0);
    row.Area += MarkingArea(*line, inside).value_or(0);
    if (row.Count != -1 && inside > 0) ++row.Count;
  }

  TMarkingSum zebra{"1.14.1", "Разметка пешеходного перехода. Линии шириной 40 см. с шагом 1 м.",
                    0,        -1,
                    0,        Material(false, street.ZebraPlastic != 0)};
  for (TAbstractItem* it : street.ItemList(TZebraItem::kTag).All()) {
    bool in = false;
    for (int i = 0; i + 1 < it->Points.Count() && !in; ++i) in = Contains(it->Points.GetPoint(i));
    if (!in) continue;
    ++zebra.Count;
    zebra.Area += static_cast<TZebraItem*>(it)->ZebraArea();
  }
  r.Marking.push_back(zebra);

  const std::string islandPaint = Material(false, street.IslandPlastic != 0);
  TMarkingSum islands[3] = {
      {"1.16.1", "Островок. Разделение тр. потоков противоположных направлений", 0, -1, 0, islandPaint},
      {"1.16.2", "Островок. Разделение тр. потоков одного направления", 0, -1, 0, islandPaint},
      {"1.16.3", "Островок. Слияние тр. потоков ", 0, -1, 0, islandPaint}};
  for (TAbstractItem* it : street.ItemList(TOstrovokItem::kTag).All()) {
    auto* island = static_cast<TOstrovokItem*>(it);
    if (!(LengthInside(*island) > 0)) continue;
    TMarkingSum& row = islands[std::min<size_t>(island->IslandType, 2)];
    ++row.Count;
    row.Area += island->IslandArea();
    row.Length = std::max(row.Length, 0.0) + island->IslandStripeLength();
  }
  r.Marking.insert(r.Marking.end(), std::begin(islands), std::end(islands));

  TMarkingSum stop{
      "1.17", "Разметка остановки общ. транспорта. Желтая линия шириной 10 см.", 0, 0, 0, Material(true, false)};
  for (TAbstractItem* it : street.ItemList(TRazmetStopItem::kTag).All()) {
    auto* zigzag = static_cast<TRazmetStopItem*>(it);
    if (!(LengthInside(*zigzag) > 0)) continue;
    ++stop.Count;
    stop.Length += zigzag->StopMarkingLength();
    stop.Area += zigzag->StopMarkingArea();
  }
  r.Marking.push_back(stop);

  const TArrowDefs& defs = ArrowDefs();
  const size_t firstArrow = r.Marking.size();
  const bool big = street.ArrowBig != 0;
  for (const TArrowDef& d : defs)
    r.Marking.push_back({d.GostSubName, big ? d.DescriptionHigh : d.DescriptionLow, 0, -1, 0,
                         Material(false, street.ArrowPlastic != 0)});
  for (TAbstractItem* it : street.ItemList(TArrowRazmetItem::kTag).All()) {
    auto* arrow = static_cast<TArrowRazmetItem*>(it);
    if (!arrow->Def()) continue;
    int k = 0;
    for (int i = 0; i + 1 < arrow->Points.Count(); ++i) k += Contains(arrow->Points.GetPoint(i));
    if (k == 0) continue;
    TMarkingSum& row = r.Marking[firstArrow + static_cast<size_t>(arrow->ArrowType)];
    row.Count += k;
    row.Area += k * arrow->ArrowArea();
  }

  r.MaterialTotals = {};
  const std::vector<std::string>& paints = PaintKindNames();
  for (const TMarkingSum& row : r.Marking)
    for (size_t m = 0; m < paints.size() && m < 4; ++m)
      if (row.Material == paints[m]) r.MaterialTotals[m] += row.Area;
}

void TCalcAreaItem::CalcKinds(TCalcAreaResults& r) {
  for (size_t i = 0; i < r.KindAreas.size(); ++i)
    r.KindAreas[i] = KindOverlapArea(TagOf(TCalcAreaResults::kAreaKinds[i]));
  r.CurbLength = KindLengthInside(TagOf(TKind::Bort));
  r.TramLength = KindLengthInside(TagOf(TKind::TramWay));
  r.Manholes = KindCountInside(TagOf(TKind::Kolod));
  r.Grates = KindCountInside(TagOf(TKind::Reshet));
  r.Stops = KindCountInside(TagOf(TKind::Stop));
}

void TCalcAreaItem::CalcSigns(TCalcAreaResults& r) {
  TFillIndex& fill = Indexed();
  r.SignNumbers.clear();
  r.SignStatuses.clear();
  const auto count = [](std::vector<std::pair<std::string, int>>& list, const std::string& key) {
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; });
    if (at == list.end()) at = list.insert(list.end(), {key, 0});
    ++at->second;
  };
  for (TAbstractItem* it : Street().ItemList(TZnakItem::kTag).All()) {
    if (it->Points.Count() == 0 || !fill.Contains(it->Points.GetPoint(0))) continue;
    for (const auto& plate : static_cast<TZnakItem*>(it)->Plates) {
      count(r.SignNumbers, plate->PlateNumber());
      count(r.SignStatuses, plate->Status.empty() ? std::string("без статуса") : plate->Status);
    }
  }
  std::sort(r.SignNumbers.begin(), r.SignNumbers.end());
}

TCalcAreaResults TCalcAreaItem::Calculate() {
  TCalcAreaResults r;
  CalcMarking(r);
  CalcKinds(r);
  CalcSigns(r);
  return r;
}

}  // namespace ulitsa
