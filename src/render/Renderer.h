#pragma once
// The renderer: everything in Ulitsa draws through TdxRenderer. It keeps the world, view and projection
// matrices (row vectors, p' = p x World x View x Projection), maps street coordinates to normalised device
// coordinates (X and Y in -1..1, depth 0..1 from near to far) and to pixels (pixel (x, y) has its centre at
// whole numbers x, y, the top-left pixel is (X0, Y0), Y runs down), and draws one-pixel lines and filled
// triangles in the painter's order: no depth test, no culling, no lighting beyond a global tint.
//
// The geometric maths (picking, ScreenToPlan, PixelSize) is computed here from the matrices and the
// viewport and needs no device. Backends (OpenGL, QPainter, the recording one) implement two operations,
// DeviceClear and DeviceDraw, and receive every draw with the state it is drawn in.
//
// Precision: coordinates are doubles and streets lie at 10^5..10^7 m, where a 32-bit float is off by up to
// half a metre. Points given as TXYZ are converted to the 32-bit vertex records relative to the first point
// of the call; prepared vertex records hold positions relative to VertexOrigin(). The matrix the backend
// receives already has that origin composed in, in double, so nothing jitters.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "geom/MatrixShell.h"
#include "geom/VectorMath.h"
#include "render/PictureTextures.h"
#include "render/PrimBatch.h"
#include "render/Texture.h"

namespace ulitsa {

// A colour: A << 24 | R << 16 | G << 8 | B.
using TColor = uint32_t;
constexpr TColor MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<TColor>(a) << 24 | static_cast<TColor>(r) << 16 | static_cast<TColor>(g) << 8 | b;
}
constexpr uint8_t ColorA(TColor c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t ColorR(TColor c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t ColorG(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t ColorB(TColor c) { return static_cast<uint8_t>(c); }
inline constexpr TColor OpaqueWhite = MakeColor(255, 255, 255, 255);
inline constexpr TColor OpaqueBlack = MakeColor(0, 0, 0, 255);

// The one vertex layout: 24 bytes.
struct TDxVertex {
  float X = 0, Y = 0, Z = 0;
  TColor Color = 0;
  float U = 0, V = 0;
};
static_assert(sizeof(TDxVertex) == 24, "the vertex record is 24 bytes");
static_assert(std::is_trivially_copyable_v<TDxVertex> && std::is_trivially_destructible_v<TDxVertex>);

// Primitive kinds, numbered as the batches store them.
enum class TPrimitiveKind : int {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};
// Vertices used by count primitives of a kind, and the primitives made of n vertices (0 when too few).
size_t VerticesForPrimitives(TPrimitiveKind kind, size_t count);
size_t PrimitivesForVertices(TPrimitiveKind kind, size_t n);

struct TViewport {
  int X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0, MaxZ = 1;
};

struct TRendererCaps {
  int MaxTextureWidth = 4096;
  int MaxTextureHeight = 4096;
};

// The state one draw is made in, as the backend receives it.
struct TDrawState {
  // Vertex record position (relative to Origin) -> clip space, row vectors: (x, y, z, w) = (X, Y, Z, 1) x
  // Transform; visible where -w <= x, y <= w and 0 <= z <= w. Device world x view x projection with the
  // origin's translation composed in front.
  TMatrix4 Transform;
  TXYZ Origin;
  // Every drawn colour is multiplied by the tint (its RGB; the alpha is the vertex's).
  TColor Tint = OpaqueWhite;
  // Bound texture: its stage operation makes the colour, its alpha blends (source alpha, inverse source
  // alpha). Without a texture nothing blends and the colour is written as it is.
  const TTextureSurface* Texture = nullptr;
  // Only the pixels that CheckerPasses are drawn.
  bool Checker = false;
};

class TdxRenderer : public IMatrixSink, private ITextureListener {
 public:
  // A target of width x height pixels; the viewport is the whole target, every matrix the identity.
  TdxRenderer(int width, int height);
  ~TdxRenderer() override;
  TdxRenderer(const TdxRenderer&) = delete;
  TdxRenderer& operator=(const TdxRenderer&) = delete;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  const TViewport& Viewport() const { return Viewport_; }
  const TRendererCaps& Caps() const { return Caps_; }

  // The current matrices, bound to this renderer: every change reaches the device.
  TMatrixShell World;
  TMatrixShell View;
  TMatrixShell Projection;
  // The plane just in front of the viewer, refreshed by UpdateNearPlane; points in front of it have
  // PlaneValue >= 0.
  TPlane NearPlane;

  // ---- the frame ----
  virtual void BeginDraw();
  // Frees the frame's vertex blocks.
  virtual void EndDraw();
  bool InFrame() const { return InFrame_; }
  // Clears the whole target to color (target), and the backend's depth and stencil as asked. Only inside
  // a frame, as every drawing call; outside one they raise EUlitsaError.
  void Clear(TColor color, bool target = true, bool zbuffer = true, bool stencil = true);
  void SetTint(TColor color) { Tint_ = color; }
  TColor Tint() const { return Tint_; }

  void PushAll();
  void PopAll();
  void IdentityAll();

  // ---- vertex records ----
  // Positions of prepared vertex records are relative to this point (default (0, 0, 0)): a batch that
  // keeps its records relative to its own origin sets it around its drawing (TVertexOriginScope).
  void SetVertexOrigin(const TXYZ& origin) { VertexOrigin_ = origin; }
  const TXYZ& VertexOrigin() const { return VertexOrigin_; }
  // A record for street point p under the current vertex origin.
  TDxVertex MakeVertex(const TXYZ& p, TColor color, float u = 0, float v = 0) const;
  // n zero-filled records, owned by the renderer until the next EndDraw.
  TDxVertex* AllocFrameVertices(size_t n);
  size_t FrameBlockCount() const { return FrameBlocks_.size(); }
  static void SetVertexColors(TDxVertex* v, TColor color, size_t n);

  // ---- drawing street points in one colour (U = V = 0) ----
  // Length - 1 lines; nothing for fewer than two points.
  void DrawLineStrip(std::span<const TXYZ> p, TColor color);
  // Lines p[2k] -> p[2k+1].
  void DrawLines(std::span<const TXYZ> p, TColor color);
  // Triangles of consecutive triples; an incomplete last triple is ignored.
  void DrawTriangles(std::span<const TXYZ> p, TColor color);

  // ---- drawing prepared records ----
  void DrawVertexLines(const TDxVertex* v, size_t n);      // n div 2 lines
  void DrawVertexStrip(const TDxVertex* v, size_t n);      // n - 1 lines
  void DrawVertexFan(const TDxVertex* v, size_t n);        // n - 2 triangles
  void DrawVertexTriangles(const TDxVertex* v, size_t n);  // n div 3 triangles
  // count primitives of a kind from records stride bytes apart (stride >= 24); nothing for count 0.
  void DrawVertices(TPrimitiveKind kind, size_t count, const TDxVertex* v, size_t stride = sizeof(TDxVertex));

  // ---- texture and checkerboard ----
  // nullptr: no texture, no blending. A texture selected here that is destroyed is dropped.
  void SetTexture(const TTextureSurface* texture) { Texture_ = texture; }
  const TTextureSurface* Texture() const { return Texture_; }
  // The textures of the vector pictures this renderer draws (sign plates), by content.
  TPictureTextureCache& PictureTextures() { return PictureTextures_; }
  // From now on only every other pixel is drawn, a checkerboard: pixel (x, y) of the target is drawn when
  // CheckerPasses(x, y). StencilOff ends it.
  void StencilCheckerOn() { Checker_ = true; }
  void StencilOff() { Checker_ = false; }
  bool CheckerOn() const { return Checker_; }
  // (x - Width div 2) + (y - Height div 2) is even: the pixels on none or both of the lines through
  // every second pixel row and column counted from the centre.
  bool CheckerPasses(int x, int y) const;

  // ---- tiny draws ----
  // On: a draw whose vertices all fall within TinyPixels across and down on the screen, under a map from
  // record to pixel that is the same affine one for each of them (a plan view; not a perspective), is not
  // handed to the device at once. Its triangles become the pixels whose centres they cover (ForEachTrianglePixel:
  // one point each, a pixel once a draw, with the colour and texture coordinates there), unless they are
  // textured and the device samples points otherwise than triangles; its lines and points stay as they
  // are. All taken to pixel coordinates, they are gathered by sort (points, lines or triangles), texture,
  // tint and checkerboard, each group handed over as one draw, the groups in the order they were begun,
  // before the next draw that is not tiny, a Clear or the end of the frame. A tiny draw joins the latest
  // group of its state unless a later group may light one of its pixels (then it begins a group of its
  // own), so every pixel is drawn over in the order the draws came. Off by default.
  bool TinyDrawsAsPixels = false;
  static constexpr double TinyPixels = 2;
  // Hands the gathered pixels to the device now.
  void FlushTinyDraws();
  // In a view where street points go to pixels by one affine map in which height does not move them (a
  // plan seen from above): true when no pixel centre lies within `radius` metres of `centre` on the
  // screen, so that any filled shape drawn within that disc covers none and lights nothing. False in
  // every other view.
  bool DiscCoversNoPixelCentre(const TXYZ& centre, double radius) const;

  // ---- coordinates ----
  // World, then view, then projection.
  void WorldToNDC(TXYZ& p) const;
  // Behind starts false and becomes true when any stage gives w < 0.
  void WorldToNDCChecked(TXYZ& p, bool& behind) const;
  // Projection, view, world inverted in that order.
  void NDCToWorld(TXYZ& p) const;
  // Pixel of a street point: X, Y whole numbers (halves to even), Z the depth.
  TXYZ WorldToScreen(const TXYZ& p) const;
  TXYZ WorldToScreenChecked(const TXYZ& p, bool& behind) const;
  // The same unrounded: where the point falls in pixel units.
  TXYZ WorldToScreenExact(const TXYZ& p) const;
  // The point of the plane Z = 0 under a pixel (Z of the result is always 0).
  TXYZ ScreenToPlan(double px, double py) const;
  TXYZ ScreenToPlan(const TXYZ& pixel) const { return ScreenToPlan(pixel.X, pixel.Y); }
  // The street point under a pixel at depth 0 (near) or 1 (far).
  TXYZ ScreenToWorldNear(double px, double py) const;
  TXYZ ScreenToWorldFar(double px, double py) const;
  // Metres per pixel at a pixel: 0.707 x the plan distance between pixel (x, y) and (x + 1, y + 1).
  double PixelSize(double px, double py) const;
  // The near plane through NDCToWorld(0, 0, 0), normal towards NDCToWorld(0, 0, 1).
  void UpdateNearPlane();
  // The largest plan distance from the point under the viewport's centre to the points under its four
  // corners: a view radius that covers the whole window, whatever its aspect and rotation.
  double PlanViewRadius() const;

  // ---- what the backend draws with ----
  // The device's world x view x projection as last uploaded by the shells (ApplyMatrix included).
  const TMatrix4& DeviceMatrix() const;
  // IMatrixSink: the shells upload here.
  void SetTransform(int kind, const TMatrix4& m) override;

 protected:
  // A backend whose target changed size: the viewport becomes the whole new target.
  void SetSize(int width, int height);
  void SetCaps(const TRendererCaps& caps) { Caps_ = caps; }
  // Device operations. DeviceDraw receives vertexCount records (complete primitives only).
  virtual void DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) = 0;
  virtual void DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) = 0;
  // A texture that is being destroyed: drop any copy of it.
  virtual void DeviceForgetTexture(const TTextureSurface* /*texture*/) {}
  // A textured point takes the colour a triangle would at its pixel centre (the texture filtered alike).
  virtual bool DevicePointsSampleAsTriangles() const { return false; }

 private:
  void TextureDestroyed(const TTextureSurface* texture) override;
  void RequireFrame(const char* operation) const;
  // Converts street points relative to their first point and draws them.
  void DrawPoints(TPrimitiveKind kind, std::span<const TXYZ> p, size_t count, TColor color);
  void Submit(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TXYZ& origin);
  // Gathers a tiny draw: false, with nothing gathered, when it is not tiny.
  bool GatherTinyDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state);
  TXYZ NDCToScreenExact(const TXYZ& v) const;
  TXYZ ScreenToNDC(double px, double py, double depth) const;

  int Width_ = 0;
  int Height_ = 0;
  TViewport Viewport_;
  TRendererCaps Caps_;
  bool InFrame_ = false;
  TColor Tint_ = OpaqueWhite;
  const TTextureSurface* Texture_ = nullptr;
  bool Checker_ = false;
  TXYZ VertexOrigin_;
  TMatrix4 DeviceWorld_, DeviceView_, DeviceProjection_;
  mutable TMatrix4 DeviceMatrix_;
  mutable bool DeviceMatrixValid_ = false;
  struct TFreeBlock {
    void operator()(TDxVertex* p) const;
  };
  // n records owned until EndDraw, zero-filled or left as they are.
  TDxVertex* NewFrameBlock(size_t n, bool zeroed);
  std::vector<std::unique_ptr<TDxVertex[], TFreeBlock>> FrameBlocks_;
  // Gathered tiny draws: groups of primitives of one sort and state in pixels (X, Y; Z the depth), the
  // first TinyGroupCount_ in use, handed over in this order.
  struct TTinyGroup {
    TPrimitiveKind Kind = TPrimitiveKind::PointList;
    TDrawState State;
    std::vector<TDxVertex> Verts;
  };
  static constexpr size_t kMaxTinyGroups = 256;
  std::vector<TTinyGroup> TinyGroups_;
  size_t TinyGroupCount_ = 0;
  // Per pixel of the viewport: TinyStamp_ << 32 | the latest group with a draw that may light it.
  std::vector<uint64_t> TinyOwner_;
  uint64_t TinyStamp_ = 1;
  TPictureTextureCache PictureTextures_;
};

// The pixels a triangle or a line lights, in screen coordinates where pixel centres are whole numbers.
// A triangle: every pixel centre inside it or on its edges, with the weight of each vertex there (none
// for a triangle without area). A line: along its major axis the pixels whose centres lie from half a pixel
// before its start up to, not including, half a pixel before its end; across it the pixel whose centre is
// within half a pixel (the line rule of the backends, which leaves a line's last half pixel to the next).
void ForEachTrianglePixel(const double x[3], const double y[3],
                          const std::function<void(double px, double py, const double w[3])>& light);
void ForEachLinePixel(double ax, double ay, double bx, double by,
                      const std::function<void(double px, double py, double t)>& light);

// Sets a renderer's vertex origin for a scope and restores the previous one.
class TVertexOriginScope {
 public:
  TVertexOriginScope(TdxRenderer& r, const TXYZ& origin) : R(r), Saved(r.VertexOrigin()) { r.SetVertexOrigin(origin); }
  ~TVertexOriginScope() { R.SetVertexOrigin(Saved); }
  TVertexOriginScope(const TVertexOriginScope&) = delete;
  TVertexOriginScope& operator=(const TVertexOriginScope&) = delete;

 private:
  TdxRenderer& R;
  TXYZ Saved;
};

// An extra drawing routine registered with the main window: it draws its overlay every frame.
using TDxStandartProc = std::function<void(const TDxDrawParams& params)>;

}  // namespace ulitsa
