/*
 * Draws raster underlays as textured tiles and bounds the number of tile textures held at once.
 * SetImageFile opens the picture through the registered opener and makes one shell per tile; no
 * pixels are read at that point. DrawOverlay then walks the shells at each paint, computes stale
 * corners, asks TileNeed whether a tile is wanted, and loads, draws or frees it. The loaded tiles
 * of all underlays share one recently-used list that holds raw pointers to shells, so a shell must
 * leave the list before its texture or the shell itself is destroyed.
 */
#include "items/SubLayerItem.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "base/Error.h"
#include "render/Renderer.h"

namespace ulitsa {

namespace {
// A function-local static is built on first use, so an opener can be registered even while other
// globals are still being initialised.
TSubLayerOpener& Opener() {
  static TSubLayerOpener opener;
  return opener;
}
}  // namespace

void SetSubLayerOpener(TSubLayerOpener opener) { Opener() = std::move(opener); }

TTileNeed TileNeed(int level, double side, double pixelSize, double distance, double viewRadius) {
  // Written as a negated "less than", so a distance that is not a number also frees the tile.
  if (!(distance < viewRadius + side * std::numbers::sqrt2 / 2)) return TTileNeed::Free;
  // The coarsest level keeps showing however far the view zooms out, so that the picture never vanishes.
  if (!(pixelSize * 128 < side)) return level == kSubLayerLevels.back() ? TTileNeed::Show : TTileNeed::Free;
  // With 0.5 m pixels the bounds are 64 m and 128 m: a 100 m tile of level 2 shows, a 200 m tile
  // of level 4 is freed because the finer level covers it, and a 50 m tile of level 1 is freed as
  // too small.
  if (pixelSize * 256 > side || level == 1) return TTileNeed::Show;
  return TTileNeed::Free;
}

// ---- texture memory ----

TSubLayerTextures& TSubLayerTextures::Instance() {
  static TSubLayerTextures textures;
  return textures;
}

void TSubLayerTextures::SetLimit(size_t tiles) {
  // At least one tile is allowed; with a limit of 0 the loop in Add could not end.
  LimitValue = std::max<size_t>(tiles, 1);
  while (Lru.size() > LimitValue) {
    TTexShell* old = Lru.back();
    // Remove recognises a listed shell by its texture, so it must run before the reset; the other
    // way round the list would keep a stale pointer.
    Remove(*old);
    old->Texture.reset();
  }
}

// Moves the list node itself, so the shell's InMemory iterator stays valid. The shell must already
// be in the list.
void TSubLayerTextures::Touch(TTexShell& s) { Lru.splice(Lru.begin(), Lru, s.InMemory); }

// Makes room before inserting, so the count stays within the limit. The shell must hold its
// texture and not be listed yet.
void TSubLayerTextures::Add(TTexShell& s) {
  while (Lru.size() >= LimitValue) {
    TTexShell* old = Lru.back();
    Remove(*old);
    old->Texture.reset();
  }
  Lru.push_front(&s);
  s.InMemory = Lru.begin();
}

void TSubLayerTextures::Remove(TTexShell& s) {
  if (!s.Texture) return;
  Lru.erase(s.InMemory);
  s.InMemory = {};
}

// ---- the item ----

TSubLayerItem::~TSubLayerItem() { FreeShells(); }

void TSubLayerItem::FreeShells() {
  for (TTexShell& s : TexShells) {
    TSubLayerTextures::Instance().Remove(s);
    s.Texture.reset();
  }
  TexShells.clear();
}

void TSubLayerItem::SetImageFile(const std::string& name) {
  File = name;
  FreeShells();
  // The old shells went first, since they describe tiles of the picture being closed.
  Picture.reset();
  std::error_code ec;
  if (!name.empty() && Opener() && std::filesystem::is_regular_file(name, ec)) {
    try {
      Picture = Opener()(name);
    } catch (const EUlitsaError&) {
      Picture.reset();  // the outline only
    }
  }
  if (Picture) {
    size_t n = 0;
    for (int l = 0; l < 4; ++l)
      n += static_cast<size_t>(std::max(0, Picture->Columns(l))) * std::max(0, Picture->Rows(l));
    TexShells.reserve(n);
    for (int l = 0; l < 4; ++l)
      for (int r = 0; r < Picture->Rows(l); ++r)
        for (int c = 0; c < Picture->Columns(l); ++c) {
          TTexShell s;
          s.Owner = this;
          s.LevelIndex = l;
          s.Column = c;
          s.Row = r;
          TexShells.push_back(std::move(s));
        }
  }
  ContourChanged();  // the tiles' corners are computed again; the street itself is not changed by opening
}

int TSubLayerItem::PixelWidth() const { return Picture ? Picture->Columns(0) * kSubLayerTile : 0; }
int TSubLayerItem::PixelHeight() const { return Picture ? Picture->Rows(0) * kSubLayerTile : 0; }

void TSubLayerItem::LoadFromStream(TReadStream& s) {
  TAbstractItem::LoadFromStream(s);
  File = s.PeekIdent("PSUBFILE") ? s.ReadString() : std::string();
}

void TSubLayerItem::SaveToStream(TWriteStream& s) const {
  TAbstractItem::SaveToStream(s);
  s.WriteIdent("PSUBFILE");
  s.WriteString(File);
}

// The name being passed is File itself; assigning it to itself in SetImageFile changes nothing.
void TSubLayerItem::AfterStreetLoaded() { SetImageFile(File); }

// Measures in plan to the four corners, not to the edges or the inside; without points there is no
// distance.
std::optional<double> TSubLayerItem::DistanceTo(const TXYZ& p) {
  std::optional<double> best;
  for (int i = 0; i < Points.Count() && i < 4; ++i) {
    const TXYZ q = Points.GetPoint(i);
    const double d = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!best || d < *best) best = d;
  }
  return best;
}

void TSubLayerItem::ContourChanged() {
  for (TTexShell& s : TexShells) s.Valid = false;
}

void TSubLayerItem::UpdateShell(TTexShell& s) {
  if (s.Valid || Points.Count() < 4 || !Picture) return;
  const TXYZ p0 = Points.GetPoint(0), p1 = Points.GetPoint(1), p2 = Points.GetPoint(2), p3 = Points.GetPoint(3);
  const double u = Picture->Rows(s.LevelIndex), v = Picture->Columns(s.LevelIndex);
  const double r = s.Row, c = s.Column;
  // Row 0 lies along p1-p2 and the last row ends at p0-p3. With 4 rows, row 1 lies between the
  // fractions 0.75 and 0.5 of the way from p0 to p1.
  const TXYZ m = LerpXYZ(p0, p1, 1 - r / u), l = LerpXYZ(p0, p1, 1 - (r + 1) / u);
  const TXYZ h = LerpXYZ(p3, p2, 1 - r / u), g = LerpXYZ(p3, p2, 1 - (r + 1) / u);
  const TXYZ f = LerpXYZ(p1, p2, c / v), e = LerpXYZ(p1, p2, (c + 1) / v);
  const TXYZ d = LerpXYZ(p0, p3, c / v), cc = LerpXYZ(p0, p3, (c + 1) / v);
  // Corners are crossings of the row and column lines; neighbouring tiles use the same lines, so
  // they meet even when the four points form no rectangle. Lines without a crossing give the zero
  // point.
  auto cross = [](const TXYZ& a, const TXYZ& b, const TXYZ& x, const TXYZ& y) {
    const auto hit = LineIntersection(a, b, x, y);
    return hit ? hit->P : TXYZ{};
  };
  s.A = cross(f, d, m, h);
  s.B = cross(f, d, l, g);
  s.Cc = cross(e, cc, l, g);
  s.Dd = cross(e, cc, m, h);
  s.Valid = true;
}

void TSubLayerItem::DrawOverlay(const TDxDrawParams& params, int /*mode*/) {
  if (Points.Count() < 4 || !params.Renderer) return;
  TdxRenderer& renderer = *params.Renderer;
  const TXYZ outline[5] = {Points.GetPoint(0), Points.GetPoint(1), Points.GetPoint(2), Points.GetPoint(3),
                           Points.GetPoint(0)};
  renderer.DrawLineStrip(outline, MakeColor(0, 0, 0, 0));
  if (!Picture) return;
  TSubLayerTextures& memory = TSubLayerTextures::Instance();
  const double pixel = renderer.PixelSize(renderer.Width() / 2.0, renderer.Height() / 2.0);
  for (TTexShell& s : TexShells) {
    UpdateShell(s);
    const TXYZ o = ScaleXYZ(s.A + s.B + s.Cc + s.Dd, 0.25);
    const double distance = std::hypot(o.X - params.Center.X, o.Y - params.Center.Y);
    const double side = Distance(s.A, s.B);
    if (TileNeed(kSubLayerLevels[static_cast<size_t>(s.LevelIndex)], side, pixel, distance, params.ViewRadius) ==
        TTileNeed::Free) {
      memory.Remove(s);
      s.Texture.reset();
      continue;
    }
    if (!s.Texture && !s.Broken) {
      std::optional<TRgbaImage> tile;
      try {
        tile = Picture->LoadTile(s.LevelIndex, s.Column, s.Row);
      } catch (const EUlitsaError&) {
        s.Broken = true;  // a hole; the other tiles draw
      }
      ++memory.Decoded;
      if (!tile) continue;
      s.Texture = std::make_unique<TTextureSurface>();
      s.Texture->SetNoColorKey();
      // Clamping keeps filtering at a tile's border from blending in its opposite edge.
      s.Texture->AddressU = s.Texture->AddressV = TTextureSurface::AddressClamp;
      s.Texture->Assign(*tile);
      // This may push out the least recently used tile, possibly one of another underlay.
      memory.Add(s);
    } else if (s.Texture) {
      memory.Touch(s);
    }
    if (!s.Texture) continue;
    TDxVertex* v = renderer.AllocFrameVertices(6);
    const TColor white = MakeColor(255, 255, 255, 255);
    v[0] = renderer.MakeVertex(s.A, white, 0, 0);
    v[1] = renderer.MakeVertex(s.B, white, 0, 1);
    v[2] = renderer.MakeVertex(s.Cc, white, 1, 1);
    v[3] = renderer.MakeVertex(s.Dd, white, 1, 0);
    v[4] = v[0];
    v[5] = v[2];
    s.Texture->Bind(renderer);
    renderer.DrawVertexTriangles(v, 6);
    renderer.SetTexture(nullptr);
  }
}

}  // namespace ulitsa
