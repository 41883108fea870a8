/*
 * Draws a video frame as a textured mesh of grid nodes and converts that grid to and from stored
 * bytes. LoadBitmap passes the pixels to the texture and notes the picture and texture sizes in
 * Frame_; identity grids take their texture spans and aspect from there. MeshVertices then turns
 * the nodes into triangles, and Draw sends them to the renderer. IdentityGrid_ decides whether a
 * frame of a new size rebuilds the grid or leaves a loaded one alone.
 */
#include "video/TexCorrector.h"

#include <algorithm>
#include <cstring>

#include "render/Renderer.h"

namespace ulitsa {

namespace {

// Maps c in -half..half and r in -halfRows..halfRows to the undistorted node. For a 640 x 480
// picture in a 1024 x 512 texture the corner (16, 12) gets u = 0.625, v = 0.9375, x = 1, y = 0.75.
// A zero width or height in a divisor falls back to aspect 0.75 or span 1.
TGridNode IdentityNode(double c, double half, double r, double halfRows, const TGridFrame& f) {
  const double aspect = f.BitmapWidth > 0 ? double(f.BitmapHeight) / f.BitmapWidth : 0.75;
  const double su = f.TextureWidth > 0 ? double(f.BitmapWidth) / f.TextureWidth : 1;
  const double sv = f.TextureHeight > 0 ? double(f.BitmapHeight) / f.TextureHeight : 1;
  return {float((c / half / 2 + 0.5) * su), float((r / halfRows / 2 + 0.5) * sv), float(c / half),
          float(r / halfRows * aspect)};
}

// Leaves U and V at 0, which is harmless because Refine copies only X and Y from its result.
TGridNode Mid(const TGridNode& a, const TGridNode& b) { return {0, 0, (a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

}  // namespace

TLensGrid TLensGrid::Identity(const TGridFrame& f) {
  TLensGrid g;
  for (int c = -kGridHalfColumns; c <= kGridHalfColumns; ++c)
    for (int r = -kGridHalfRows; r <= kGridHalfRows; ++r) g.At(c, r) = IdentityNode(c, 16, r, 12, f);
  return g;
}

std::vector<uint8_t> TLensGrid::ToBytes() const {
  std::vector<uint8_t> out(kGridBytes);
  // A plain copy works because a node is four packed floats, as the header's size assertion
  // confirms; the order of the node vector is therefore the stored order.
  std::memcpy(out.data(), Nodes_.data(), kGridBytes);
  return out;
}

std::optional<TLensGrid> TLensGrid::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() != kGridBytes) return std::nullopt;
  TLensGrid g;
  std::memcpy(g.Nodes_.data(), bytes.data(), kGridBytes);
  return g;
}

TControlGrid TControlGrid::Identity(const TGridFrame& f) {
  TControlGrid g;
  for (int c = -kControlHalfColumns; c <= kControlHalfColumns; ++c)
    for (int r = -kControlHalfRows; r <= kControlHalfRows; ++r) g.At(c, r) = IdentityNode(c, 8, r, 6, f);
  return g;
}

TLensGrid TControlGrid::Refine(const TGridFrame& f) const {
  TLensGrid g = TLensGrid::Identity(f);
  auto put = [&](int c, int r, const TGridNode& n) {
    TGridNode& d = g.At(c, r);
    d.X = n.X;
    d.Y = n.Y;
  };
  for (int c = -kControlHalfColumns; c < kControlHalfColumns; ++c)
    for (int r = -kControlHalfRows; r < kControlHalfRows; ++r) {
      const TGridNode &a = At(c, r), &b = At(c, r + 1), &cc = At(c + 1, r), &d = At(c + 1, r + 1);
      // Control cell (c, r) covers the fine nodes 2c..2c+2 by 2r..2r+2, so c = -8 fills columns
      // -16..-14 and c = 7 fills 14..16. Neighbouring cells write their shared edge twice with
      // equal values.
      const int fc = 2 * c, fr = 2 * r;
      put(fc, fr, a);
      put(fc, fr + 1, Mid(a, b));
      put(fc, fr + 2, b);
      put(fc + 1, fr, Mid(a, cc));
      put(fc + 1, fr + 1, Mid(Mid(b, cc), Mid(a, d)));
      put(fc + 1, fr + 2, Mid(b, d));
      put(fc + 2, fr, cc);
      put(fc + 2, fr + 1, Mid(cc, d));
      put(fc + 2, fr + 2, d);
    }
  return g;
}

TTexSphereCorrector3::TTexSphereCorrector3(int textureWidth, int textureHeight)
    : ForcedWidth_(std::max(0, textureWidth)), ForcedHeight_(std::max(0, textureHeight)) {
  // The picture is opaque: black pixels of a frame are road and shadow, not holes. Texels beyond a
  // forced size carry alpha 0 and stay transparent.
  Texture_.SetNoColorKey();
  Texture_.Opaque = ForcedWidth_ == 0 && ForcedHeight_ == 0;  // decoded frames are opaque
  Texture_.SetForcedSize(ForcedWidth_, ForcedHeight_);
  Texture_.AddressU = Texture_.AddressV = TTextureSurface::AddressClamp;
  // The forced size must be in Frame_ before the identity grid is built, since the grid's texture
  // spans are divided by it.
  if (ForcedWidth_ > 0) Frame_.TextureWidth = ForcedWidth_;
  if (ForcedHeight_ > 0) Frame_.TextureHeight = ForcedHeight_;
  Grid_ = TLensGrid::Identity(Frame_);
}

void TTexSphereCorrector3::LoadBitmap(const TFrameImage& frame) {
  if (frame.Width <= 0 || frame.Height <= 0) return;
  // The decoder's opaque 0xAARRGGBB pixels as they are: the renderer uploads them in that byte order.
  Texture_.AssignBgra(frame.Width, frame.Height, frame.Pixels.data());
  // Compared before Frame_ is overwritten, otherwise a change of size would go unnoticed.
  const bool resized = frame.Width != Frame_.BitmapWidth || frame.Height != Frame_.BitmapHeight;
  Frame_.BitmapWidth = frame.Width;
  Frame_.BitmapHeight = frame.Height;
  Frame_.TextureWidth = Texture_.TextureWidth();
  Frame_.TextureHeight = Texture_.TextureHeight();
  if (resized && IdentityGrid_) Grid_ = TLensGrid::Identity(Frame_);
}

bool TTexSphereCorrector3::LoadGrid(std::span<const uint8_t> bytes) {
  auto g = TLensGrid::FromBytes(bytes);
  if (!g) return false;
  Grid_ = std::move(*g);
  // From now on a frame of another size no longer replaces the grid; ResetGrid sets the flag
  // again.
  IdentityGrid_ = false;
  return true;
}

std::vector<TGridNode> TTexSphereCorrector3::MeshVertices() const {
  // The share of the texture's height that the picture takes. With 480 of 512 rows it is 0.9375,
  // so a stored v of 0 becomes 0.9375 and a stored 0.9375 becomes 0.
  const float top = Frame_.TextureHeight > 0 ? float(Frame_.BitmapHeight) / float(Frame_.TextureHeight) : 1.f;
  std::vector<TGridNode> v;
  v.reserve(size_t(2 * kGridHalfColumns * 2 * kGridHalfRows * 6));
  auto add = [&](int c, int r) {
    TGridNode n = Grid_.At(c, r);
    n.V = top - n.V;  // the stored grid counts v from the bottom of the picture
    v.push_back(n);
  };
  for (int c = -kGridHalfColumns; c < kGridHalfColumns; ++c)
    for (int r = -kGridHalfRows; r < kGridHalfRows; ++r) {
      // Both triangles share the diagonal from (c, r) to (c + 1, r + 1), and a displaced node
      // moves alike in the cells around it.
      add(c, r), add(c, r + 1), add(c + 1, r + 1);
      add(c + 1, r + 1), add(c + 1, r), add(c, r);
    }
  return v;
}

void TTexSphereCorrector3::Draw(TdxRenderer& renderer, int frameRectWidth) const {
  const TViewport& vp = renderer.Viewport();
  if (vp.Width <= 0 || vp.Height <= 0) return;
  const std::vector<TGridNode> mesh = MeshVertices();
  renderer.PushAll();
  renderer.IdentityAll();
  // Both axes are scaled from the rectangle's width because node y is in the same unit as x. A
  // width of 800 in a 1000 x 800 viewport gives scales 0.8 and 1.
  renderer.Projection.Scale(true, double(frameRectWidth) / vp.Width, double(frameRectWidth) / vp.Height, 1);
  const TXYZ origin = renderer.VertexOrigin();
  // Mesh positions are frame units, not plan coordinates, so no origin may be applied to them; the
  // saved one is put back after drawing.
  renderer.SetVertexOrigin({});
  TDxVertex* out = renderer.AllocFrameVertices(mesh.size());
  for (size_t i = 0; i < mesh.size(); ++i)
    out[i] = TDxVertex{mesh[i].X, mesh[i].Y, 0, OpaqueWhite, mesh[i].U, mesh[i].V};
  Texture_.Bind(renderer);
  renderer.DrawVertexTriangles(out, mesh.size());
  renderer.SetTexture(nullptr);
  renderer.SetVertexOrigin(origin);
  renderer.PopAll();
}

}  // namespace ulitsa
