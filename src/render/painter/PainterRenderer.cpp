#include "render/painter/PainterRenderer.h"

#include <QPaintDevice>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Error.h"

namespace ulitsa {

TRgbaImage RgbaFromQImage(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_RGBA8888);
  TRgbaImage out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y)
    std::memcpy(out.Pixel(0, y), src.constScanLine(y), static_cast<size_t>(src.width()) * 4);
  return out;
}

QImage QImageFromRgba(const TRgbaImage& image) {
  QImage out(image.Width, image.Height, QImage::Format_RGBA8888);
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(out.scanLine(y), image.Pixel(0, y), static_cast<size_t>(image.Width) * 4);
  return out;
}

namespace {

// Clipping keeps a guard band around the viewport (in NDC units) so that clipped edges never run through
// the pixel centres at the target's border; the painter clips the rest.
constexpr double kGuard = 2.0;
// Clamped texture axes that reach beyond this many texels outside the picture are cut there.
constexpr int kMaxClampMargin = 4096;
constexpr size_t kMaxStageImages = 256;

int Clamp255(double v) { return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// An image grown by a margin on each side, the new pixels copying the nearest edge pixel.
QImage ExtendClamped(const QImage& base, int left, int top, int right, int bottom) {
  if (left == 0 && top == 0 && right == 0 && bottom == 0) return base;
  QImage out(base.width() + left + right, base.height() + top + bottom, base.format());
  for (int y = 0; y < out.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(base.constScanLine(std::clamp(y - top, 0, base.height() - 1)));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) dst[x] = src[std::clamp(x - left, 0, base.width() - 1)];
  }
  return out;
}

// Texel index of coordinate s (texels) on an axis of n texels.
int Address(double s, int n, uint8_t mode) {
  const int i = static_cast<int>(std::floor(s));
  if (mode == TTextureSurface::AddressClamp) return std::clamp(i, 0, n - 1);
  return ((i % n) + n) % n;
}

}  // namespace

struct TPainterRenderer::TClipVertex {
  double X, Y, Z, W;
  double U, V;
};

size_t TPainterRenderer::TStageKeyHash::operator()(const TStageKey& k) const {
  size_t h = std::hash<const void*>()(k.Texture);
  h ^= std::hash<uint64_t>()(k.Version) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= std::hash<uint64_t>()(static_cast<uint64_t>(k.Diffuse) << 32 | k.Mode) + 0x9e3779b97f4a7c15ull + (h << 6) +
       (h >> 2);
  return h;
}

TPainterRenderer::TPainterRenderer(int width, int height)
    : TdxRenderer(width, height),
      OwnImage_(std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)) {
  OwnImage_->fill(Qt::white);
  Device_ = OwnImage_.get();
  SetCaps(TRendererCaps{16384, 16384});
}

TPainterRenderer::TPainterRenderer(QPaintDevice& device)
    : TdxRenderer(device.width(), device.height()), Device_(&device) {
  SetCaps(TRendererCaps{16384, 16384});
}

TPainterRenderer::~TPainterRenderer() {
  if (LayerPainter_.isActive()) LayerPainter_.end();
  if (Painter_.isActive()) Painter_.end();
}

void TPainterRenderer::BeginDraw() {
  if (LayerPainter_.isActive()) LayerPainter_.end();
  LayerUsed_ = false;
  if (Painter_.isActive()) Painter_.end();
  if (!Painter_.begin(Device_)) throw EUlitsaError("TPainterRenderer.BeginDraw: cannot paint on the device");
  Painter_.setRenderHint(QPainter::Antialiasing, false);
  TdxRenderer::BeginDraw();
}

void TPainterRenderer::EndDraw() {
  if (InFrame()) FlushTinyDraws();
  if (LayerUsed_) FlushChecker();
  if (Painter_.isActive()) Painter_.end();
  TdxRenderer::EndDraw();
}

QImage TPainterRenderer::ReadBack() const {
  if (Device_->devType() != QInternal::Image) return QImage();
  return static_cast<const QImage*>(Device_)->convertToFormat(QImage::Format_RGB32);
}

QPainter& TPainterRenderer::Target(bool checker) {
  if (!checker) {
    if (LayerUsed_) FlushChecker();
    return Painter_;
  }
  if (!LayerUsed_) {
    if (!Layer_ || Layer_->width() != Width() || Layer_->height() != Height())
      Layer_ =
          std::make_unique<QImage>(std::max(Width(), 1), std::max(Height(), 1), QImage::Format_ARGB32_Premultiplied);
    Layer_->fill(Qt::transparent);
    LayerPainter_.begin(Layer_.get());
    LayerPainter_.setRenderHint(QPainter::Antialiasing, false);
    LayerUsed_ = true;
  }
  return LayerPainter_;
}

void TPainterRenderer::FlushChecker() {
  LayerPainter_.end();
  LayerUsed_ = false;
  for (int y = 0; y < Layer_->height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(Layer_->scanLine(y));
    for (int x = 0; x < Layer_->width(); ++x)
      if (!CheckerPasses(x, y)) row[x] = 0;
  }
  Painter_.drawImage(0, 0, *Layer_);
}

void TPainterRenderer::DeviceClear(TColor color, bool target, bool, bool) {
  if (LayerUsed_) FlushChecker();
  if (!target) return;
  Painter_.save();
  Painter_.setCompositionMode(QPainter::CompositionMode_Source);
  Painter_.fillRect(QRect(0, 0, Device_->width(), Device_->height()),
                    QColor(ColorR(color), ColorG(color), ColorB(color)));
  Painter_.restore();
}

void TPainterRenderer::DeviceForgetTexture(const TTextureSurface* texture) {
  for (auto it = StageImages_.begin(); it != StageImages_.end();) {
    if (it->first.Texture == texture)
      it = StageImages_.erase(it);
    else
      ++it;
  }
}

namespace {

// The colour of one primitive: the mean of its vertex colours, multiplied by the tint (RGB 0..255).
struct TMeanColor {
  double R = 0, G = 0, B = 0;
};

TMeanColor MeanColor(const TDxVertex* v, int n, TColor tint) {
  TMeanColor c;
  for (int i = 0; i < n; ++i) {
    c.R += ColorR(v[i].Color);
    c.G += ColorG(v[i].Color);
    c.B += ColorB(v[i].Color);
  }
  c.R = c.R / n * ColorR(tint) / 255;
  c.G = c.G / n * ColorG(tint) / 255;
  c.B = c.B / n * ColorB(tint) / 255;
  return c;
}

TColor ToColor(const TMeanColor& c) { return MakeColor(Clamp255(c.R), Clamp255(c.G), Clamp255(c.B), 255); }

// Sutherland-Hodgman against one clip-space plane dot(plane, (x, y, z, w)) >= 0.
template <class TVertex>
void ClipPolygon(std::vector<TVertex>& poly, double a, double b, double c, double d) {
  std::vector<TVertex> out;
  const size_t n = poly.size();
  out.reserve(n + 2);
  for (size_t i = 0; i < n; ++i) {
    const TVertex& p = poly[i];
    const TVertex& q = poly[(i + 1) % n];
    const double fp = a * p.X + b * p.Y + c * p.Z + d * p.W;
    const double fq = a * q.X + b * q.Y + c * q.Z + d * q.W;
    if (fp >= 0) out.push_back(p);
    if ((fp >= 0) != (fq >= 0)) {
      const double t = fp / (fp - fq);
      out.push_back(TVertex{p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t, p.Z + (q.Z - p.Z) * t, p.W + (q.W - p.W) * t,
                            p.U + (q.U - p.U) * t, p.V + (q.V - p.V) * t});
    }
  }
  poly.swap(out);
}

// The planes of the view volume: guard band in X and Y, depth 0..w.
constexpr double kPlanes[6][4] = {{1, 0, 0, kGuard},  {-1, 0, 0, kGuard}, {0, 1, 0, kGuard},
                                  {0, -1, 0, kGuard}, {0, 0, 1, 0},       {0, 0, -1, 1}};

}  // namespace

void TPainterRenderer::DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount,
                                  const TDrawState& state) {
  QPainter& p = Target(state.Checker);
  const TMatrix4& m = state.Transform;
  const auto clip = [&](const TDxVertex& r) {
    const double x = r.X, y = r.Y, z = r.Z;
    return TClipVertex{x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
                       x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
                       x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2),
                       x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3),
                       r.U,
                       r.V};
  };
  std::vector<TClipVertex> c(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) c[i] = clip(v[i]);

  if (state.Texture) {
    const bool linear = state.Texture->MagFilter == TTextureSurface::FilterLinear;
    p.setRenderHint(QPainter::SmoothPixmapTransform, linear);
  }
  const auto triangle = [&](size_t a, size_t b, size_t d) {
    const TClipVertex tri[3] = {c[a], c[b], c[d]};
    const TDxVertex src[3] = {v[a], v[b], v[d]};
    const TMeanColor mean = MeanColor(src, 3, state.Tint);
    DrawTriangle(p, tri, state, ToColor(mean));
  };
  const auto line = [&](size_t a, size_t b) {
    const TClipVertex seg[2] = {c[a], c[b]};
    const TDxVertex src[2] = {v[a], v[b]};
    DrawLine(p, seg, state, ToColor(MeanColor(src, 2, state.Tint)));
  };
  switch (kind) {
    case TPrimitiveKind::PointList:
      for (size_t i = 0; i < vertexCount; ++i) DrawPoint(p, c[i], state, ToColor(MeanColor(&v[i], 1, state.Tint)));
      break;
    case TPrimitiveKind::LineList:
      for (size_t i = 0; i + 1 < vertexCount; i += 2) line(i, i + 1);
      break;
    case TPrimitiveKind::LineStrip:
      for (size_t i = 0; i + 1 < vertexCount; ++i) line(i, i + 1);
      break;
    case TPrimitiveKind::TriangleList:
      for (size_t i = 0; i + 2 < vertexCount; i += 3) triangle(i, i + 1, i + 2);
      break;
    case TPrimitiveKind::TriangleStrip:
      for (size_t i = 0; i + 2 < vertexCount; ++i) triangle(i, i + 1, i + 2);
      break;
    case TPrimitiveKind::TriangleFan:
      for (size_t i = 1; i + 1 < vertexCount; ++i) triangle(0, i, i + 1);
      break;
  }
}

namespace {

// Pixel coordinates for QPainter. Direct3D's pixel x has its centre at x, QPainter's at x + 0.5. Direct3D
// draws a pixel whose centre lies on a top or left edge and QPainter one on a bottom or right edge;
// nudging every polygon up and left by QPainter's raster step (1/64 pixel) gives Direct3D's choice for
// edges that run through pixel centres.
constexpr double kNudge = 1.0 / 64;
QPointF ToPainter(double x, double y) { return QPointF(x + 0.5 - kNudge, y + 0.5 - kNudge); }

// Where a clip-space vertex falls on the target, in Direct3D's pixel units.
template <class TVertex>
QPointF ToScreen(const TVertex& c, const TViewport& vp) {
  return QPointF((c.X / c.W + 1) * vp.Width / 2 + vp.X, (1 - c.Y / c.W) * vp.Height / 2 + vp.Y);
}

}  // namespace

void TPainterRenderer::DrawTriangle(QPainter& p, const TClipVertex* tri, const TDrawState& state, TColor diffuse) {
  std::vector<TClipVertex> poly(tri, tri + 3);
  for (const auto& pl : kPlanes) {
    ClipPolygon(poly, pl[0], pl[1], pl[2], pl[3]);
    if (poly.size() < 3) return;
  }
  QPolygonF q;
  q.reserve(static_cast<int>(poly.size()));
  for (const TClipVertex& c : poly) {
    const QPointF at = ToScreen(c, Viewport());
    q << ToPainter(at.x(), at.y());
  }
  p.setPen(Qt::NoPen);
  if (!state.Texture) {
    p.setBrush(QColor(ColorR(diffuse), ColorG(diffuse), ColorB(diffuse)));
    p.drawPolygon(q);
    return;
  }
  const TTextureSurface& t = *state.Texture;
  const TStage& stage = StageImage(t, diffuse);
  const int tw = stage.TexWidth, th = stage.TexHeight;
  // The affine map from texel space (u x width, v x height) to the painter, from the three vertices of
  // the clipped polygon that span the largest area.
  size_t bi = 1, bj = 2;
  double best = -1;
  for (size_t i = 1; i < poly.size(); ++i)
    for (size_t j = i + 1; j < poly.size(); ++j) {
      const double a =
          std::fabs((q[i].x() - q[0].x()) * (q[j].y() - q[0].y()) - (q[j].x() - q[0].x()) * (q[i].y() - q[0].y()));
      if (a > best) best = a, bi = i, bj = j;
    }
  const double s0 = poly[0].U * tw, t0 = poly[0].V * th;
  const double ds1 = poly[bi].U * tw - s0, dt1 = poly[bi].V * th - t0;
  const double ds2 = poly[bj].U * tw - s0, dt2 = poly[bj].V * th - t0;
  const double det = ds1 * dt2 - ds2 * dt1;
  double umin = poly[0].U, umax = umin, vmin = poly[0].V, vmax = vmin;
  for (const TClipVertex& c : poly) {
    umin = std::min(umin, c.U), umax = std::max(umax, c.U);
    vmin = std::min(vmin, c.V), vmax = std::max(vmax, c.V);
  }
  if (std::fabs(det) < 1e-9) {
    // No texture area (all texture coordinates on a line or a point): one texel's colour.
    p.setBrush(stage.Texel((umin + umax) / 2 * tw, (vmin + vmax) / 2 * th, t.AddressU, t.AddressV));
    p.drawPolygon(q);
    return;
  }
  const double dx1 = q[bi].x() - q[0].x(), dy1 = q[bi].y() - q[0].y();
  const double dx2 = q[bj].x() - q[0].x(), dy2 = q[bj].y() - q[0].y();
  const double m11 = (dx1 * dt2 - dx2 * dt1) / det, m21 = (dx2 * ds1 - dx1 * ds2) / det;
  const double m12 = (dy1 * dt2 - dy2 * dt1) / det, m22 = (dy2 * ds1 - dy1 * ds2) / det;
  // Clamped axes need the picture grown by the clamped edge as far as the polygon reaches.
  const auto margin = [](double lo, double hi, int n) {
    const int before = std::clamp(static_cast<int>(std::ceil(-lo)) + 1, 1, kMaxClampMargin);
    const int after = std::clamp(static_cast<int>(std::ceil(hi - n)) + 1, 1, kMaxClampMargin);
    return std::pair<int, int>(before, after);
  };
  const bool clampU = t.AddressU == TTextureSurface::AddressClamp, clampV = t.AddressV == TTextureSurface::AddressClamp;
  const auto [left, right] = clampU ? margin(umin * tw, umax * tw, tw) : std::pair<int, int>(0, 0);
  const auto [top, bottom] = clampV ? margin(vmin * th, vmax * th, th) : std::pair<int, int>(0, 0);
  // Within one texel of the picture the prepared picture with a one-texel margin serves.
  const bool prepared = left <= 1 && right <= 1 && top <= 1 && bottom <= 1;
  QBrush brush(prepared ? stage.Clamped : ExtendClamped(stage.Image, left, top, right, bottom));
  const int dx = prepared ? (clampU ? 1 : 0) : left, dy = prepared ? (clampV ? 1 : 0) : top;
  // Pattern pixel (x, y) is texel (x - dx, y - dy).
  brush.setTransform(QTransform(1, 0, 0, 1, -dx, -dy) *
                     QTransform(m11, m12, m21, m22, q[0].x() - m11 * s0 - m21 * t0, q[0].y() - m12 * s0 - m22 * t0));
  p.setBrush(brush);
  p.drawPolygon(q);
}

void TPainterRenderer::DrawLine(QPainter& p, const TClipVertex* seg, const TDrawState& state, TColor diffuse) {
  std::vector<TClipVertex> s(seg, seg + 2);
  // Clipping a two-vertex "polygon" keeps the segment's part inside (and its reverse edge, dropped below).
  for (const auto& pl : kPlanes) {
    TClipVertex& a = s[0];
    TClipVertex& b = s[1];
    const double fa = pl[0] * a.X + pl[1] * a.Y + pl[2] * a.Z + pl[3] * a.W;
    const double fb = pl[0] * b.X + pl[1] * b.Y + pl[2] * b.Z + pl[3] * b.W;
    if (fa < 0 && fb < 0) return;
    if (fa < 0 || fb < 0) {
      const double t = fa / (fa - fb);
      const TClipVertex cut{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t,
                            a.W + (b.W - a.W) * t, a.U + (b.U - a.U) * t, a.V + (b.V - a.V) * t};
      (fa < 0 ? a : b) = cut;
    }
  }
  QColor color(ColorR(diffuse), ColorG(diffuse), ColorB(diffuse));
  if (state.Texture) {
    const TStage& stage = StageImage(*state.Texture, diffuse);
    color = stage.Texel((s[0].U + s[1].U) / 2 * stage.TexWidth, (s[0].V + s[1].V) / 2 * stage.TexHeight,
                        state.Texture->AddressU, state.Texture->AddressV);
  }
  // Direct3D draws the pixels whose diamond the line leaves: along the major axis from the start's pixel
  // up to, not including, the end's, and on the minor axis the pixel nearest to the line. That is the
  // set of pixel centres inside a parallelogram one pixel across the minor axis, reaching from half a
  // pixel before the start to half a pixel before the end: filled like a triangle.
  const QPointF a = ToScreen(s[0], Viewport()), b = ToScreen(s[1], Viewport());
  const QPointF d = b - a;
  const bool xMajor = std::fabs(d.x()) >= std::fabs(d.y());
  const double major = xMajor ? std::fabs(d.x()) : std::fabs(d.y());
  if (major < 1e-9) return;
  const QPointF back = d * (0.5 / major);
  const QPointF a0 = a - back, b0 = b - back;
  const QPointF across = xMajor ? QPointF(0, 0.5) : QPointF(0.5, 0);
  const QPointF corners[4] = {a0 - across, b0 - across, b0 + across, a0 + across};
  QPolygonF q;
  // Nudged back along the major axis only: ties across the line fall as Direct3D's do without it.
  const QPointF nudge = xMajor ? QPointF(0.5 - kNudge, 0.5) : QPointF(0.5, 0.5 - kNudge);
  for (const QPointF& c : corners) q << c + nudge;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(q);
}

void TPainterRenderer::DrawPoint(QPainter& p, const TClipVertex& c, const TDrawState& state, TColor diffuse) {
  for (const auto& pl : kPlanes)
    if (pl[0] * c.X + pl[1] * c.Y + pl[2] * c.Z + pl[3] * c.W < 0) return;
  QColor color(ColorR(diffuse), ColorG(diffuse), ColorB(diffuse));
  if (state.Texture) {
    const TStage& stage = StageImage(*state.Texture, diffuse);
    color = stage.Texel(c.U * stage.TexWidth, c.V * stage.TexHeight, state.Texture->AddressU, state.Texture->AddressV);
  }
  const QPointF at = ToScreen(c, Viewport());
  p.fillRect(QRect(static_cast<int>(std::nearbyint(at.x())), static_cast<int>(std::nearbyint(at.y())), 1, 1), color);
}

QColor TPainterRenderer::TStage::Texel(double s, double t, uint8_t addressU, uint8_t addressV) const {
  const QRgb c = Image.pixel(Address(s, TexWidth, addressU), Address(t, TexHeight, addressV));
  return QColor::fromRgba(qUnpremultiply(c));
}

const TPainterRenderer::TStage& TPainterRenderer::StageImage(const TTextureSurface& t, TColor diffuse) {
  const bool usesDiffuse =
      t.ColorArg1 == TTextureSurface::ArgVertexColor ||
      (t.ColorOp != TTextureSurface::OpSelectArg1 && t.ColorArg2 == TTextureSurface::ArgVertexColor);
  const TStageKey key{&t, t.Version(), usesDiffuse ? (diffuse & 0xFFFFFFu) : 0u,
                      static_cast<uint32_t>(t.ColorOp) | static_cast<uint32_t>(t.ColorArg1) << 8 |
                          static_cast<uint32_t>(t.ColorArg2) << 16 | static_cast<uint32_t>(t.AddressU) << 24 |
                          static_cast<uint32_t>(t.AddressV) << 25};
  const auto found = StageImages_.find(key);
  if (found != StageImages_.end()) return found->second;
  if (StageImages_.size() >= kMaxStageImages) StageImages_.clear();

  TRgbaImage src = t.UploadImage();
  if (src.Empty()) src = TRgbaImage(1, 1, 255, 255, 255, 255);
  TStage stage;
  stage.TexWidth = src.Width;
  stage.TexHeight = src.Height;
  stage.Image = QImage(src.Width, src.Height, QImage::Format_ARGB32_Premultiplied);
  const double d[3] = {ColorR(diffuse) / 255.0, ColorG(diffuse) / 255.0, ColorB(diffuse) / 255.0};
  for (int y = 0; y < src.Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(stage.Image.scanLine(y));
    for (int x = 0; x < src.Width; ++x) {
      const uint8_t* px = src.Pixel(x, y);
      int out[3];
      for (int k = 0; k < 3; ++k) {
        const double tex = px[k] / 255.0;
        const double a1 = t.ColorArg1 == TTextureSurface::ArgTexture ? tex : d[k];
        const double a2 = t.ColorArg2 == TTextureSurface::ArgTexture ? tex : d[k];
        double r = a1;
        switch (t.ColorOp) {
          case TTextureSurface::OpAdd: r = a1 + a2; break;
          case TTextureSurface::OpAddSigned: r = a1 + a2 - 0.5; break;
          case TTextureSurface::OpModulate: r = a1 * a2; break;
          case TTextureSurface::OpModulate2x: r = 2 * a1 * a2; break;
          case TTextureSurface::OpModulate4x: r = 4 * a1 * a2; break;
          default: break;
        }
        out[k] = Clamp255(std::clamp(r, 0.0, 1.0) * 255);
      }
      row[x] = qPremultiply(qRgba(out[0], out[1], out[2], px[3]));
    }
  }
  const int mu = t.AddressU == TTextureSurface::AddressClamp ? 1 : 0;
  const int mv = t.AddressV == TTextureSurface::AddressClamp ? 1 : 0;
  stage.Clamped = ExtendClamped(stage.Image, mu, mv, mu, mv);
  return StageImages_.emplace(key, std::move(stage)).first->second;
}

}  // namespace ulitsa
