#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/Error.h"

namespace ulitsa {

size_t VerticesForPrimitives(TPrimitiveKind kind, size_t count) {
  if (count == 0) return 0;
  switch (kind) {
    case TPrimitiveKind::PointList: return count;
    case TPrimitiveKind::LineList: return 2 * count;
    case TPrimitiveKind::LineStrip: return count + 1;
    case TPrimitiveKind::TriangleList: return 3 * count;
    case TPrimitiveKind::TriangleStrip:
    case TPrimitiveKind::TriangleFan: return count + 2;
  }
  return 0;
}

size_t PrimitivesForVertices(TPrimitiveKind kind, size_t n) {
  switch (kind) {
    case TPrimitiveKind::PointList: return n;
    case TPrimitiveKind::LineList: return n / 2;
    case TPrimitiveKind::LineStrip: return n >= 2 ? n - 1 : 0;
    case TPrimitiveKind::TriangleList: return n / 3;
    case TPrimitiveKind::TriangleStrip:
    case TPrimitiveKind::TriangleFan: return n >= 3 ? n - 2 : 0;
  }
  return 0;
}

TdxRenderer::TdxRenderer(int width, int height)
    : World(this, TMatrixShell::WorldTransform), View(this, TMatrixShell::ViewTransform),
      Projection(this, TMatrixShell::ProjectionTransform), DeviceWorld_(IdentityMatrix()),
      DeviceView_(IdentityMatrix()), DeviceProjection_(IdentityMatrix()) {
  SetSize(width, height);
  TTextureSurface::AddListener(this);
}

TdxRenderer::~TdxRenderer() { TTextureSurface::RemoveListener(this); }

void TdxRenderer::SetSize(int width, int height) {
  Width_ = std::max(width, 0);
  Height_ = std::max(height, 0);
  Viewport_ = TViewport{0, 0, Width_, Height_, 0, 1};
}

// ---- the frame ----

void TdxRenderer::BeginDraw() {
  InFrame_ = true;
  Tint_ = OpaqueWhite;
  Texture_ = nullptr;
  Checker_ = false;
}

void TdxRenderer::EndDraw() {
  if (InFrame_) FlushTinyDraws();
  FrameBlocks_.clear();
  InFrame_ = false;
}

void TdxRenderer::RequireFrame(const char* operation) const {
  if (!InFrame_) throw EUlitsaError(std::string("TdxRenderer.") + operation + ": outside BeginDraw/EndDraw");
}

void TdxRenderer::Clear(TColor color, bool target, bool zbuffer, bool stencil) {
  RequireFrame("Clear");
  FlushTinyDraws();
  DeviceClear(color, target, zbuffer, stencil);
}

void TdxRenderer::PushAll() {
  World.PushMatrix();
  View.PushMatrix();
  Projection.PushMatrix();
}

void TdxRenderer::PopAll() {
  World.PopMatrix();
  View.PopMatrix();
  Projection.PopMatrix();
}

void TdxRenderer::IdentityAll() {
  World.LoadIdentity();
  View.LoadIdentity();
  Projection.LoadIdentity();
}

// ---- vertex records ----

TDxVertex TdxRenderer::MakeVertex(const TXYZ& p, TColor color, float u, float v) const {
  return TDxVertex{static_cast<float>(p.X - VertexOrigin_.X),
                   static_cast<float>(p.Y - VertexOrigin_.Y),
                   static_cast<float>(p.Z - VertexOrigin_.Z),
                   color,
                   u,
                   v};
}

void TdxRenderer::TFreeBlock::operator()(TDxVertex* p) const { std::free(p); }

TDxVertex* TdxRenderer::NewFrameBlock(size_t n, bool zeroed) {
  // The records are plain data: one allocation each, not constructed one by one.
  n = std::max<size_t>(n, 1);
  void* p = zeroed ? std::calloc(n, sizeof(TDxVertex)) : std::malloc(n * sizeof(TDxVertex));
  if (!p) throw std::bad_alloc();
  FrameBlocks_.emplace_back(static_cast<TDxVertex*>(p));
  return FrameBlocks_.back().get();
}

TDxVertex* TdxRenderer::AllocFrameVertices(size_t n) { return NewFrameBlock(n, true); }

void TdxRenderer::SetVertexColors(TDxVertex* v, TColor color, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i].Color = color;
}

void TdxRenderer::DrawPoints(TPrimitiveKind kind, std::span<const TXYZ> p, size_t count, TColor color) {
  if (count == 0) return;
  RequireFrame("Draw");
  const TXYZ origin = p[0];
  TDxVertex* v = NewFrameBlock(count, false);
  for (size_t i = 0; i < count; ++i)
    v[i] = TDxVertex{static_cast<float>(p[i].X - origin.X),
                     static_cast<float>(p[i].Y - origin.Y),
                     static_cast<float>(p[i].Z - origin.Z),
                     color,
                     0,
                     0};
  Submit(kind, v, count, origin);
}

void TdxRenderer::DrawLineStrip(std::span<const TXYZ> p, TColor color) {
  DrawPoints(TPrimitiveKind::LineStrip, p, p.size() >= 2 ? p.size() : 0, color);
}

void TdxRenderer::DrawLines(std::span<const TXYZ> p, TColor color) {
  DrawPoints(TPrimitiveKind::LineList, p, p.size() / 2 * 2, color);
}

void TdxRenderer::DrawTriangles(std::span<const TXYZ> p, TColor color) {
  DrawPoints(TPrimitiveKind::TriangleList, p, p.size() / 3 * 3, color);
}

void TdxRenderer::DrawVertexLines(const TDxVertex* v, size_t n) {
  DrawVertices(TPrimitiveKind::LineList, PrimitivesForVertices(TPrimitiveKind::LineList, n), v);
}

void TdxRenderer::DrawVertexStrip(const TDxVertex* v, size_t n) {
  DrawVertices(TPrimitiveKind::LineStrip, PrimitivesForVertices(TPrimitiveKind::LineStrip, n), v);
}

void TdxRenderer::DrawVertexFan(const TDxVertex* v, size_t n) {
  DrawVertices(TPrimitiveKind::TriangleFan, PrimitivesForVertices(TPrimitiveKind::TriangleFan, n), v);
}

void TdxRenderer::DrawVertexTriangles(const TDxVertex* v, size_t n) {
  DrawVertices(TPrimitiveKind::TriangleList, PrimitivesForVertices(TPrimitiveKind::TriangleList, n), v);
}

void TdxRenderer::DrawVertices(TPrimitiveKind kind, size_t count, const TDxVertex* v, size_t stride) {
  const size_t n = VerticesForPrimitives(kind, count);
  if (n == 0) return;
  RequireFrame("DrawVertices");
  if (stride < sizeof(TDxVertex))
    throw EUlitsaError("TdxRenderer.DrawVertices: stride " + std::to_string(stride) + " is below 24");
  if (stride != sizeof(TDxVertex)) {
    TDxVertex* packed = NewFrameBlock(n, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(v);
    for (size_t i = 0; i < n; ++i) std::memcpy(&packed[i], bytes + i * stride, sizeof(TDxVertex));
    v = packed;
  }
  Submit(kind, v, n, VertexOrigin_);
}

void TdxRenderer::Submit(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TXYZ& origin) {
  TDrawState state;
  // (p + origin) x M = (p, 1) x T(origin) x M: row 3 of M gains origin x rows 0..2.
  state.Transform = DeviceMatrix();
  for (int c = 0; c < 4; ++c)
    state.Transform(3, c) +=
        origin.X * state.Transform(0, c) + origin.Y * state.Transform(1, c) + origin.Z * state.Transform(2, c);
  state.Origin = origin;
  state.Tint = Tint_;
  state.Texture = Texture_;
  state.Checker = Checker_;
  if (TinyDrawsAsPixels && GatherTinyDraw(kind, v, vertexCount, state)) return;
  FlushTinyDraws();
  DeviceDraw(kind, v, vertexCount, state);
}

// ---- tiny draws ----

bool TdxRenderer::GatherTinyDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) {
  // Screen positions, while the draw stays tiny and its map affine.
  thread_local std::vector<TXYZ> screen;
  screen.resize(vertexCount);
  const TMatrix4& m = state.Transform;
  const double vw = Viewport_.Width, vh = Viewport_.Height;
  double w0 = 0, x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < vertexCount; ++i) {
    const double X = v[i].X, Y = v[i].Y, Z = v[i].Z;
    const double cx = X * m(0, 0) + Y * m(1, 0) + Z * m(2, 0) + m(3, 0);
    const double cy = X * m(0, 1) + Y * m(1, 1) + Z * m(2, 1) + m(3, 1);
    const double cz = X * m(0, 2) + Y * m(1, 2) + Z * m(2, 2) + m(3, 2);
    const double cw = X * m(0, 3) + Y * m(1, 3) + Z * m(2, 3) + m(3, 3);
    if (i == 0) w0 = cw;
    if (!(cw > 0) || cw != w0) return false;
    TXYZ& s = screen[i];
    s = {(vw * cx / cw + vw) / 2 + Viewport_.X, (vh - vh * cy / cw) / 2 + Viewport_.Y, cz / cw};
    x0 = std::min(x0, s.X);
    x1 = std::max(x1, s.X);
    y0 = std::min(y0, s.Y);
    y1 = std::max(y1, s.Y);
    if (!(x1 - x0 <= TinyPixels && y1 - y0 <= TinyPixels)) return false;
  }
  if (vertexCount == 0) return true;
  const TPrimitiveKind as = kind == TPrimitiveKind::PointList ? TPrimitiveKind::PointList
                            : kind == TPrimitiveKind::LineList || kind == TPrimitiveKind::LineStrip
                                ? TPrimitiveKind::LineList
                                : TPrimitiveKind::TriangleList;
  if (!TinyVerts_.empty() && (as != TinyKind_ || state.Tint != TinyState_.Tint || state.Texture != TinyState_.Texture ||
                              state.Checker != TinyState_.Checker))
    FlushTinyDraws();
  TinyState_ = state;
  TinyKind_ = as;
  const auto put = [&](size_t i) {
    TDxVertex p = v[i];
    p.X = static_cast<float>(screen[i].X);
    p.Y = static_cast<float>(screen[i].Y);
    p.Z = static_cast<float>(screen[i].Z);
    TinyVerts_.push_back(p);
  };
  switch (kind) {
    case TPrimitiveKind::PointList:
    case TPrimitiveKind::LineList:
    case TPrimitiveKind::TriangleList:
      for (size_t i = 0; i < vertexCount; ++i) put(i);
      break;
    case TPrimitiveKind::LineStrip:
      for (size_t i = 0; i + 1 < vertexCount; ++i) put(i), put(i + 1);
      break;
    case TPrimitiveKind::TriangleStrip:
      // Every other triangle turned back, as the strip draws it.
      for (size_t i = 0; i + 2 < vertexCount; ++i)
        if (i % 2 == 0)
          put(i), put(i + 1), put(i + 2);
        else
          put(i + 1), put(i), put(i + 2);
      break;
    case TPrimitiveKind::TriangleFan:
      for (size_t i = 1; i + 1 < vertexCount; ++i) put(0), put(i), put(i + 1);
      break;
  }
  return true;
}

void TdxRenderer::FlushTinyDraws() {
  if (TinyVerts_.empty()) return;
  TDxVertex* v = NewFrameBlock(TinyVerts_.size(), false);
  std::memcpy(v, TinyVerts_.data(), TinyVerts_.size() * sizeof(TDxVertex));
  // Pixels to clip space: the inverse of the viewport's map, depth as it is.
  TDrawState state = TinyState_;
  const double vw = Viewport_.Width, vh = Viewport_.Height;
  state.Transform = TMatrix4{};
  state.Transform(0, 0) = 2 / vw;
  state.Transform(1, 1) = -2 / vh;
  state.Transform(2, 2) = 1;
  state.Transform(3, 0) = -2 * Viewport_.X / vw - 1;
  state.Transform(3, 1) = 1 + 2 * Viewport_.Y / vh;
  state.Transform(3, 3) = 1;
  state.Origin = TXYZ{};
  const size_t n = TinyVerts_.size();
  TinyVerts_.clear();
  DeviceDraw(TinyKind_, v, n, state);
}

bool TdxRenderer::CheckerPasses(int x, int y) const { return ((x - Width_ / 2 + y - Height_ / 2) & 1) == 0; }

// ---- coordinates ----

void TdxRenderer::WorldToNDC(TXYZ& p) const {
  World.TransformPoint(p);
  View.TransformPoint(p);
  Projection.TransformPoint(p);
}

void TdxRenderer::WorldToNDCChecked(TXYZ& p, bool& behind) const {
  behind = false;
  World.TransformPointChecked(p, behind);
  View.TransformPointChecked(p, behind);
  Projection.TransformPointChecked(p, behind);
}

void TdxRenderer::NDCToWorld(TXYZ& p) const {
  Projection.InverseTransformPoint(p);
  View.InverseTransformPoint(p);
  World.InverseTransformPoint(p);
}

TXYZ TdxRenderer::NDCToScreenExact(const TXYZ& v) const {
  const double w = Viewport_.Width, h = Viewport_.Height;
  return {(w * v.X + w) / 2 + Viewport_.X, (h - h * v.Y) / 2 + Viewport_.Y, v.Z};
}

TXYZ TdxRenderer::ScreenToNDC(double px, double py, double depth) const {
  return {(px - Viewport_.X) / Viewport_.Width * 2 - 1, 1 - (py - Viewport_.Y) / Viewport_.Height * 2, depth};
}

TXYZ TdxRenderer::WorldToScreenExact(const TXYZ& p) const {
  TXYZ v = p;
  WorldToNDC(v);
  return NDCToScreenExact(v);
}

TXYZ TdxRenderer::WorldToScreen(const TXYZ& p) const {
  const TXYZ s = WorldToScreenExact(p);
  return {std::nearbyint(s.X), std::nearbyint(s.Y), s.Z};
}

TXYZ TdxRenderer::WorldToScreenChecked(const TXYZ& p, bool& behind) const {
  TXYZ v = p;
  WorldToNDCChecked(v, behind);
  const TXYZ s = NDCToScreenExact(v);
  return {std::nearbyint(s.X), std::nearbyint(s.Y), s.Z};
}

TXYZ TdxRenderer::ScreenToPlan(double px, double py) const {
  TXYZ n = ScreenToNDC(px, py, 0);
  TXYZ f = ScreenToNDC(px, py, 1);
  NDCToWorld(n);
  NDCToWorld(f);
  if (std::fabs(n.Z - f.Z) <= 0.001) return {n.X, n.Y, 0};
  const double k = (0 - f.Z) / (n.Z - f.Z);
  return {f.X + (n.X - f.X) * k, f.Y + (n.Y - f.Y) * k, 0};
}

TXYZ TdxRenderer::ScreenToWorldNear(double px, double py) const {
  TXYZ p = ScreenToNDC(px, py, 0);
  NDCToWorld(p);
  return p;
}

TXYZ TdxRenderer::ScreenToWorldFar(double px, double py) const {
  TXYZ p = ScreenToNDC(px, py, 1);
  NDCToWorld(p);
  return p;
}

double TdxRenderer::PixelSize(double px, double py) const {
  return Distance(ScreenToPlan(px, py), ScreenToPlan(px + 1, py + 1)) * 0.707;
}

void TdxRenderer::UpdateNearPlane() {
  TXYZ a{0, 0, 0}, b{0, 0, 1};
  NDCToWorld(a);
  NDCToWorld(b);
  NearPlane = PlaneByNormal(a, b);
}

double TdxRenderer::PlanViewRadius() const {
  const double x0 = Viewport_.X, y0 = Viewport_.Y;
  const double x1 = x0 + Viewport_.Width, y1 = y0 + Viewport_.Height;
  const TXYZ centre = ScreenToPlan((x0 + x1) / 2, (y0 + y1) / 2);
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  double r = 0;
  for (const auto& c : corners) r = std::max(r, Distance(centre, ScreenToPlan(c[0], c[1])));
  return r;
}

// ---- device ----

void TdxRenderer::SetTransform(int kind, const TMatrix4& m) {
  switch (kind) {
    case TMatrixShell::WorldTransform: DeviceWorld_ = m; break;
    case TMatrixShell::ViewTransform: DeviceView_ = m; break;
    case TMatrixShell::ProjectionTransform: DeviceProjection_ = m; break;
    default: return;
  }
  DeviceMatrixValid_ = false;
}

const TMatrix4& TdxRenderer::DeviceMatrix() const {
  if (!DeviceMatrixValid_) {
    DeviceMatrix_ = MatrixMultiply(MatrixMultiply(DeviceWorld_, DeviceView_), DeviceProjection_);
    DeviceMatrixValid_ = true;
  }
  return DeviceMatrix_;
}

void TdxRenderer::TextureDestroyed(const TTextureSurface* texture) {
  if (Texture_ == texture) Texture_ = nullptr;
  DeviceForgetTexture(texture);
}

}  // namespace ulitsa
