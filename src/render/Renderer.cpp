/*
 * Turns points and vertex records into device draws and maps points between world, NDC and screen.
 * Inside a frame, the drawing methods end in Submit, which folds the vertex origin into the matrix
 * and snapshots tint, texture and checker. With TinyDrawsAsPixels on, draws no larger than
 * TinyPixels are gathered into groups by state, and FlushTinyDraws sends each group as one device
 * draw. Clears and larger draws flush those groups first, so that the drawing order holds. Vertex
 * blocks belong to the frame and are freed in EndDraw.
 */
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
  // Tested first because the strip and fan formulas would give one or two vertices for no
  // primitives.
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

// Rounds down, so spare vertices are dropped: 7 vertices make 2 triangles as a list and 5 as a
// strip. The guards keep the unsigned subtraction from wrapping when there are too few vertices.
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
  // The listener list gets a pointer to this object, so the destructor has to take it out again.
  TTextureSurface::AddListener(this);
}

TdxRenderer::~TdxRenderer() { TTextureSurface::RemoveListener(this); }

void TdxRenderer::SetSize(int width, int height) {
  // A negative size becomes 0. The viewport goes back to the whole surface with depth 0 to 1, so a
  // custom viewport has to be set after this call.
  Width_ = std::max(width, 0);
  Height_ = std::max(height, 0);
  Viewport_ = TViewport{0, 0, Width_, Height_, 0, 1};
}

// ---- the frame ----

void TdxRenderer::BeginDraw() {
  InFrame_ = true;
  // Tint, texture and checker don't carry over from the last frame; the matrices are left as they
  // are.
  Tint_ = OpaqueWhite;
  Texture_ = nullptr;
  Checker_ = false;
}

void TdxRenderer::EndDraw() {
  // The flush has to come before the blocks are freed, because it allocates from them and the
  // device draws read them.
  if (InFrame_) FlushTinyDraws();
  FrameBlocks_.clear();
  InFrame_ = false;
}

void TdxRenderer::RequireFrame(const char* operation) const {
  if (!InFrame_) throw EUlitsaError(std::string("TdxRenderer.") + operation + ": outside BeginDraw/EndDraw");
}

void TdxRenderer::Clear(TColor color, bool target, bool zbuffer, bool stencil) {
  RequireFrame("Clear");
  // Held draws were made before this clear; sent later, they would show on top of it.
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
  // Subtracted in double and only then narrowed. A float near 5,000,000 moves in steps of 0.5, so
  // 5,000,000.25 would lose its fraction, while with an origin of 5,000,000 the record holds 0.25
  // exactly.
  return TDxVertex{static_cast<float>(p.X - VertexOrigin_.X),
                   static_cast<float>(p.Y - VertexOrigin_.Y),
                   static_cast<float>(p.Z - VertexOrigin_.Z),
                   color,
                   u,
                   v};
}

// Blocks come from malloc or calloc, so they must go back through free and not delete.
void TdxRenderer::TFreeBlock::operator()(TDxVertex* p) const { std::free(p); }

TDxVertex* TdxRenderer::NewFrameBlock(size_t n, bool zeroed) {
  // The records are plain data: one allocation each, not constructed one by one.
  n = std::max<size_t>(n, 1);
  // n is at least 1 here, so a null result means that memory ran out and not that the request was
  // empty.
  void* p = zeroed ? std::calloc(n, sizeof(TDxVertex)) : std::malloc(n * sizeof(TDxVertex));
  if (!p) throw std::bad_alloc();
  // The frame owns the block. The pointer given out stays good while more blocks are added, and
  // ends with EndDraw.
  FrameBlocks_.emplace_back(static_cast<TDxVertex*>(p));
  return FrameBlocks_.back().get();
}

TDxVertex* TdxRenderer::AllocFrameVertices(size_t n) { return NewFrameBlock(n, true); }

void TdxRenderer::SetVertexColors(TDxVertex* v, TColor color, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i].Color = color;
}

void TdxRenderer::DrawPoints(TPrimitiveKind kind, std::span<const TXYZ> p, size_t count, TColor color) {
  // Returns before p[0] is read and before the frame check, so an empty draw is accepted outside a
  // frame too. A count above zero must not exceed the span's size; the callers below trim it.
  if (count == 0) return;
  RequireFrame("Draw");
  // The draw's own first point serves as origin, which keeps the float offsets small wherever the
  // shape lies; VertexOrigin_ plays no part here.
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
  // An odd last point has no partner and is dropped: 5 points give 2 lines from 4 points.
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
  // The caller gives primitives and not vertices; v must hold at least the n records computed
  // here.
  const size_t n = VerticesForPrimitives(kind, count);
  if (n == 0) return;
  RequireFrame("DrawVertices");
  if (stride < sizeof(TDxVertex))
    throw EUlitsaError("TdxRenderer.DrawVertices: stride " + std::to_string(stride) + " is below 24");
  // Records set wider apart are copied into a tight block, since Submit takes no stride. Copying
  // by bytes also avoids reading a record at an address that doesn't suit its type.
  if (stride != sizeof(TDxVertex)) {
    TDxVertex* packed = NewFrameBlock(n, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(v);
    for (size_t i = 0; i < n; ++i) std::memcpy(&packed[i], bytes + i * stride, sizeof(TDxVertex));
    v = packed;
  }
  // The records are taken as relative to the current VertexOrigin_, so it must still be the one
  // they were made with.
  Submit(kind, v, n, VertexOrigin_);
}

void TdxRenderer::Submit(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TXYZ& origin) {
  TDrawState state;
  // (p + origin) x M = (p, 1) x T(origin) x M: row 3 of M gains origin x rows 0..2.
  state.Transform = DeviceMatrix();
  // Only row 3 is written and only rows 0 to 2 are read, so the sum can be done in place. With an
  // X scale of 2 and an origin X of 10, row 3 gains 20: a vertex at 1 lands on 22, the same as 11
  // times 2.
  for (int c = 0; c < 4; ++c)
    state.Transform(3, c) +=
        origin.X * state.Transform(0, c) + origin.Y * state.Transform(1, c) + origin.Z * state.Transform(2, c);
  state.Origin = origin;
  state.Tint = Tint_;
  state.Texture = Texture_;
  state.Checker = Checker_;
  // A true result means that the draw is held for later. Otherwise what is held goes out first,
  // since it was drawn earlier.
  if (TinyDrawsAsPixels && GatherTinyDraw(kind, v, vertexCount, state)) return;
  FlushTinyDraws();
  DeviceDraw(kind, v, vertexCount, state);
}

// ---- tiny draws ----

void ForEachTrianglePixel(const double x[3], const double y[3],
                          const std::function<void(double px, double py, const double w[3])>& light) {
  // Twice the signed area: its sign tells the winding, and a triangle with no area covers nothing.
  // It also divides the edge values below.
  const double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0 || !std::isfinite(area)) return;
  const double x0 = std::min({x[0], x[1], x[2]}), x1 = std::max({x[0], x[1], x[2]});
  const double y0 = std::min({y[0], y[1], y[2]}), y1 = std::max({y[0], y[1], y[2]});
  // Pixel centres lie on whole numbers, so a box from 1.2 to 3.7 tests only 2 and 3.
  for (double py = std::ceil(y0); py <= y1; ++py)
    for (double px = std::ceil(x0); px <= x1; ++px) {
      bool inside = true;
      double w[3];
      for (int i = 0; i < 3 && inside; ++i) {
        const int j = (i + 1) % 3;
        const double e = (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
        // Accepts both windings, and counts a centre that lies right on an edge. Two triangles
        // sharing that edge therefore both report the pixel, and the caller has to settle the
        // duplicate.
        inside = area > 0 ? e >= 0 : e <= 0;
        // An edge's value weighs the corner opposite to it, and the three weights add up to 1. For
        // (0,0), (4,0), (0,4) the area is 16; at (1,1) the edge values 4, 8 and 4 give weights
        // 0.5, 0.25 and 0.25 for corners 0, 1 and 2.
        w[(i + 2) % 3] = e / area;
      }
      if (inside) light(px, py, w);
    }
}

void ForEachLinePixel(double ax, double ay, double bx, double by,
                      const std::function<void(double px, double py, double t)>& light) {
  const double dx = bx - ax, dy = by - ay;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double major = xMajor ? std::fabs(dx) : std::fabs(dy);
  // Written as a negation so that NaN is turned away as well.
  if (!(major >= 1e-9) || !std::isfinite(major)) return;  // no pixel at all
  // The whole span moves back half a pixel along the longer axis, so rounding up picks the right
  // centres. A line from x = 2 to x = 5 becomes 1.5 to 4.5 and lights 2, 3 and 4; pixel 5 is left
  // to a segment that goes on from there.
  const double sx = ax - dx * 0.5 / major, sy = ay - dy * 0.5 / major;
  const double lo = xMajor ? sx : sy, hi = lo + (xMajor ? dx : dy);
  for (double c = std::ceil(std::min(lo, hi)); c <= std::max(lo, hi); ++c) {
    const double t = (c - lo) / (hi - lo);  // the start's side counts, the end's does not
    if (t < 0 || t >= 1) continue;
    // Halves round upward on both sides of zero, unlike std::round, so the pattern doesn't change
    // where coordinates turn negative.
    const double across = std::floor((xMajor ? sy + dy * t : sx + dx * t) + 0.5);
    light(xMajor ? c : across, xMajor ? across : c, t);
  }
}

// Projects the vertices first and returns false, with no group touched, if the draw is too large
// or its w varies. After that it picks a group, marks the draw's pixels as that group's, and
// appends the vertices in screen coordinates.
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
    // One positive w for all vertices means that no perspective is left inside the draw, so plain
    // linear mixing on the screen is exact.
    if (!(cw > 0) || cw != w0) return false;
    TXYZ& s = screen[i];
    // Screen Y runs downward. In an 800 by 600 viewport at the origin, NDC (0.5, 0.5) becomes
    // (600, 150).
    s = {(vw * cx / cw + vw) / 2 + Viewport_.X, (vh - vh * cy / cw) / 2 + Viewport_.Y, cz / cw};
    x0 = std::min(x0, s.X);
    x1 = std::max(x1, s.X);
    y0 = std::min(y0, s.Y);
    y1 = std::max(y1, s.Y);
    // Tested after each vertex, so a large draw is given up early. An infinite position makes the
    // extent infinite or NaN and fails too.
    if (!(x1 - x0 <= TinyPixels && y1 - y0 <= TinyPixels)) return false;
  }
  if (vertexCount == 0) return true;
  const bool triangles = kind == TPrimitiveKind::TriangleList || kind == TPrimitiveKind::TriangleStrip ||
                         kind == TPrimitiveKind::TriangleFan;
  // Textured triangles become points only if the device samples both alike; otherwise they stay
  // triangles. Strips and fans turn into lists, because separate shapes can't share one strip.
  const bool asPixels = triangles && (!state.Texture || DevicePointsSampleAsTriangles());
  const TPrimitiveKind as = kind == TPrimitiveKind::LineList || kind == TPrimitiveKind::LineStrip
                                ? TPrimitiveKind::LineList
                            : triangles && !asPixels ? TPrimitiveKind::TriangleList
                                                     : TPrimitiveKind::PointList;
  // The pixels the draw may light (centres within half a pixel of its box), within the viewport.
  const int W = Viewport_.Width, H = Viewport_.Height;
  // Clamped while still a double, so that a far-off position can't overflow the int. The range
  // keeps one step outside on each side: with n = 800, -5 gives -1 and 900 gives 800, and both
  // fail the inside test.
  const auto clampTo = [](double c, int n) { return static_cast<int>(std::clamp(c, -1.0, static_cast<double>(n))); };
  const int px0 = clampTo(std::ceil(x0 - 0.5) - Viewport_.X, W), px1 = clampTo(std::floor(x1 + 0.5) - Viewport_.X, W);
  const int py0 = clampTo(std::ceil(y0 - 0.5) - Viewport_.Y, H), py1 = clampTo(std::floor(y1 + 0.5) - Viewport_.Y, H);
  // Each pixel's entry holds a stamp in the high 32 bits and a group index in the low 32. An entry
  // counts only while its stamp equals TinyStamp_, so zeroes mean no owner.
  if (TinyOwner_.size() != static_cast<size_t>(W) * static_cast<size_t>(H)) {
    TinyOwner_.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    TinyStamp_ = 1;
  }
  const auto owner = [&](int x, int y) -> uint64_t& { return TinyOwner_[static_cast<size_t>(y) * W + x]; };
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
  // The latest group of this state, if no later group may light the draw's pixels.
  size_t g = TinyGroupCount_;
  // Transform and origin aren't compared: gathered vertices are already in pixels, so draws made
  // under different matrices can share a group.
  for (size_t i = TinyGroupCount_; i-- > 0;) {
    const TTinyGroup& t = TinyGroups_[i];
    if (t.Kind == as && t.State.Tint == state.Tint && t.State.Texture == state.Texture &&
        t.State.Checker == state.Checker) {
      g = i;
      break;
    }
  }
  // Joining group g puts the draw before all later groups. With red in group 0 and blue in group
  // 1, a new red draw over a blue pixel must open group 2, while one elsewhere can join group 0.
  for (int y = py0; y <= py1 && g < TinyGroupCount_; ++y)
    for (int x = px0; x <= px1; ++x)
      if (inside(x, y) && owner(x, y) >> 32 == TinyStamp_ && (owner(x, y) & 0xFFFFFFFFu) > g) {
        g = TinyGroupCount_;
        break;
      }
  if (g == TinyGroupCount_) {
    // With every group in use, the held ones are sent and this draw starts again as group 0; the
    // flush has also made the old owner marks stale.
    if (TinyGroupCount_ == kMaxTinyGroups) {
      FlushTinyDraws();
      g = 0;
    }
    // Group slots are kept between flushes and reused along with their vertex storage.
    if (TinyGroups_.size() <= g) TinyGroups_.resize(g + 1);
    TTinyGroup& t = TinyGroups_[g];
    t.Kind = as;
    t.Verts.clear();
    TinyGroupCount_ = g + 1;
  }
  TTinyGroup& group = TinyGroups_[g];
  group.State = state;
  // Marks every pixel of the box, lit or not. At worst this opens a group that wasn't needed; it
  // never lets a draw slip under a later one.
  for (int y = py0; y <= py1; ++y)
    for (int x = px0; x <= px1; ++x)
      if (inside(x, y)) {
        uint64_t& o = owner(x, y);
        if (o >> 32 != TinyStamp_ || (o & 0xFFFFFFFFu) < g) o = TinyStamp_ << 32 | g;
      }
  std::vector<TDxVertex>& verts = group.Verts;
  const auto put = [&](size_t i) {
    TDxVertex p = v[i];
    p.X = static_cast<float>(screen[i].X);
    p.Y = static_cast<float>(screen[i].Y);
    p.Z = static_cast<float>(screen[i].Z);
    verts.push_back(p);
  };
  if (asPixels) {
    // The pixel centres each triangle covers, each pixel once for the draw (the last triangle there wins).
    thread_local std::vector<std::pair<int64_t, size_t>> lit;  // pixel -> its point in verts
    lit.clear();
    const auto triangle = [&](size_t a, size_t b, size_t d) {
      const double x[3] = {screen[a].X, screen[b].X, screen[d].X}, y[3] = {screen[a].Y, screen[b].Y, screen[d].Y};
      ForEachTrianglePixel(x, y, [&](double px, double py, const double* w) {
        const auto mix = [&](int shift) {
          // Mixes one byte of the colour at a time. With weights 0.5, 0.25, 0.25 and bytes 255, 0,
          // 0 the sum 127.5 rounds to 128; the clamp keeps a rounding excess out of the
          // neighbouring byte.
          const double c = w[0] * (v[a].Color >> shift & 0xFF) + w[1] * (v[b].Color >> shift & 0xFF) +
                           w[2] * (v[d].Color >> shift & 0xFF);
          return static_cast<TColor>(std::clamp(std::lround(c), 0L, 255L)) << shift;
        };
        const TDxVertex p{static_cast<float>(px),
                          static_cast<float>(py),
                          static_cast<float>(w[0] * screen[a].Z + w[1] * screen[b].Z + w[2] * screen[d].Z),
                          mix(24) | mix(16) | mix(8) | mix(0),
                          static_cast<float>(w[0] * v[a].U + w[1] * v[b].U + w[2] * v[d].U),
                          static_cast<float>(w[0] * v[a].V + w[1] * v[b].V + w[2] * v[d].V)};
        // Packs the pixel into one number: (3, 5) gives 196613. Rows stay distinct as long as they
        // span fewer than 65536 values.
        const int64_t key = static_cast<int64_t>(px) * 65536 + static_cast<int64_t>(py);
        for (const auto& [k, at] : lit)
          if (k == key) {
            // Overwrites the earlier point in place, so the pixel is sent once and keeps its
            // position in the order.
            verts[at] = p;
            return;
          }
        lit.emplace_back(key, verts.size());
        verts.push_back(p);
      });
    };
    // A strip's odd triangles need no turning here, because the pixel test takes either winding.
    if (kind == TPrimitiveKind::TriangleList)
      for (size_t i = 0; i + 2 < vertexCount; i += 3) triangle(i, i + 1, i + 2);
    else if (kind == TPrimitiveKind::TriangleStrip)
      for (size_t i = 0; i + 2 < vertexCount; ++i) triangle(i, i + 1, i + 2);
    else
      for (size_t i = 1; i + 1 < vertexCount; ++i) triangle(0, i, i + 1);
    return true;
  }
  switch (kind) {
    case TPrimitiveKind::PointList:
    case TPrimitiveKind::LineList:
    case TPrimitiveKind::TriangleList:
      for (size_t i = 0; i < vertexCount; ++i) put(i);
      break;
    case TPrimitiveKind::LineStrip:
      // Inner points are written twice: a strip of 4 points becomes 3 separate lines with 6
      // vertices.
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

// True proves that the disc lights no pixel centre; false only means that this isn't proven, so a
// caller may skip a disc on true alone.
bool TdxRenderer::DiscCoversNoPixelCentre(const TXYZ& centre, double radius) const {
  const TMatrix4& m = DeviceMatrix();
  // Goes on only if w is constant and positive and height doesn't shift the point on the screen. A
  // tilted or perspective view returns false.
  if (m(0, 3) != 0 || m(1, 3) != 0 || m(2, 3) != 0 || !(m(3, 3) > 0) || m(2, 0) != 0 || m(2, 1) != 0) return false;
  const double kx = Viewport_.Width / (2 * m(3, 3)), ky = -Viewport_.Height / (2 * m(3, 3));
  const double cx = centre.X * m(0, 0) + centre.Y * m(1, 0) + m(3, 0);
  const double cy = centre.X * m(0, 1) + centre.Y * m(1, 1) + m(3, 1);
  const double sx = kx * cx + Viewport_.Width / 2.0 + Viewport_.X, sy = ky * cy + Viewport_.Height / 2.0 + Viewport_.Y;
  // The disc's largest radius on the screen: the map's largest stretch.
  const double a = kx * m(0, 0), b = kx * m(1, 0), c = ky * m(0, 1), d = ky * m(1, 1);
  // This is the larger singular value of the 2 by 2 map. Stretches of 3 and 2 give sum 13 and det
  // 6, the inner root is 5, and the root of (13 + 5) / 2 is 3. For an even stretch, rounding can
  // push the difference below zero, hence the max.
  const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
  const double r = radius * std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
  // The nearest pixel centre is a whole number in each axis.
  const double dx = sx - std::nearbyint(sx), dy = sy - std::nearbyint(sy);
  // A disc at (10.4, 7.3) is 0.5 from the nearest centre, so radius 0.3 passes and radius 0.5
  // doesn't. The small margin absorbs rounding.
  return std::isfinite(r) && std::hypot(dx, dy) > r + 1e-3;
}

void TdxRenderer::FlushTinyDraws() {
  if (TinyGroupCount_ == 0) return;
  // Pixels to clip space: the inverse of the viewport's map, depth as it is.
  const double vw = Viewport_.Width, vh = Viewport_.Height;
  TMatrix4 toClip{};
  // In a viewport 800 wide at X = 0, pixel 600 becomes 600 * 2 / 800 - 1 = 0.5, which undoes the
  // map used when gathering.
  toClip(0, 0) = 2 / vw;
  toClip(1, 1) = -2 / vh;
  toClip(2, 2) = 1;
  toClip(3, 0) = -2 * Viewport_.X / vw - 1;
  toClip(3, 1) = 1 + 2 * Viewport_.Y / vh;
  toClip(3, 3) = 1;
  const size_t groups = TinyGroupCount_;
  TinyGroupCount_ = 0;
  // A new stamp makes all owner marks stale without touching the array. The array is wiped only
  // when the stamp nears the end of its 32 bits, where old marks could otherwise match again.
  if (++TinyStamp_ == UINT32_MAX) {
    std::fill(TinyOwner_.begin(), TinyOwner_.end(), 0);
    TinyStamp_ = 1;
  }
  for (size_t i = 0; i < groups; ++i) {
    TTinyGroup& t = TinyGroups_[i];
    if (t.Verts.empty()) continue;
    // Copied into a frame block, which lasts until EndDraw, because the group's own vector is
    // about to be emptied and refilled.
    TDxVertex* v = NewFrameBlock(t.Verts.size(), false);
    std::memcpy(v, t.Verts.data(), t.Verts.size() * sizeof(TDxVertex));
    TDrawState state = t.State;
    state.Transform = toClip;
    state.Origin = TXYZ{};
    DeviceDraw(t.Kind, v, t.Verts.size(), state);
    t.Verts.clear();
  }
}

// The pattern is anchored at the middle of the surface, not at its corner. At 800 by 600, (400,
// 300) passes and both (399, 300) and (401, 300) fail; the bit test works for negative sums too.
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
  // Undoes the steps of WorldToNDC, so the order is reversed: projection first, world last.
  Projection.InverseTransformPoint(p);
  View.InverseTransformPoint(p);
  World.InverseTransformPoint(p);
}

TXYZ TdxRenderer::NDCToScreenExact(const TXYZ& v) const {
  const double w = Viewport_.Width, h = Viewport_.Height;
  return {(w * v.X + w) / 2 + Viewport_.X, (h - h * v.Y) / 2 + Viewport_.Y, v.Z};
}

TXYZ TdxRenderer::ScreenToNDC(double px, double py, double depth) const {
  // The inverse of NDCToScreenExact; the viewport needs a width and height other than zero.
  return {(px - Viewport_.X) / Viewport_.Width * 2 - 1, 1 - (py - Viewport_.Y) / Viewport_.Height * 2, depth};
}

TXYZ TdxRenderer::WorldToScreenExact(const TXYZ& p) const {
  TXYZ v = p;
  WorldToNDC(v);
  return NDCToScreenExact(v);
}

TXYZ TdxRenderer::WorldToScreen(const TXYZ& p) const {
  const TXYZ s = WorldToScreenExact(p);
  // Under the default rounding mode halves go to the even pixel, so 2.5 gives 2 and 3.5 gives 4.
  // Depth isn't rounded.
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
  // The ray through the pixel runs almost level and has no usable crossing with the plane Z = 0;
  // the near point's X and Y are used in place of a division by nearly zero.
  if (std::fabs(n.Z - f.Z) <= 0.001) return {n.X, n.Y, 0};
  // The share of the way from the far point to the near one at which Z is 0: with near Z 100 and
  // far Z -100 it is 0.5, the midpoint.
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
  // The step is one pixel in both axes, about 1.414 pixels long; 0.707 brings it back to one. At
  // 0.5 units per pixel, 0.7071 * 0.707 gives about 0.5.
  return Distance(ScreenToPlan(px, py), ScreenToPlan(px + 1, py + 1)) * 0.707;
}

void TdxRenderer::UpdateNearPlane() {
  // The middle of the view at depth 0 and at depth 1. The plane is stored, so it follows a change
  // of the matrices only when this runs again.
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
  // All four corners are measured, since in a tilted view they lie at different distances from the
  // centre.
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
  // Only marks the product as stale; DeviceMatrix multiplies again at the next use, so several
  // changes in a row cost one rebuild. An unknown kind returns above and leaves the product valid.
  DeviceMatrixValid_ = false;
}

const TMatrix4& TdxRenderer::DeviceMatrix() const {
  if (!DeviceMatrixValid_) {
    // Points are row vectors, so the world matrix stands first and the projection last.
    DeviceMatrix_ = MatrixMultiply(MatrixMultiply(DeviceWorld_, DeviceView_), DeviceProjection_);
    DeviceMatrixValid_ = true;
  }
  return DeviceMatrix_;
}

void TdxRenderer::TextureDestroyed(const TTextureSurface* texture) {
  // The pointer is only compared, and dropped on a match, so that later draws don't carry a
  // texture that is gone.
  if (Texture_ == texture) Texture_ = nullptr;
  DeviceForgetTexture(texture);
}

}  // namespace ulitsa
