#pragma once
// The OpenGL 3.3 core profile backend. Drawing follows the renderer's conventions: the matrices are
// Direct3D-style (row vectors, depth 0..1, pixel centres at whole pixel numbers) and colours are ARGB;
// the backend converts them (depth to -1..1, a half-pixel shift, BGRA bytes to RGBA) so that a point lands
// on the pixel WorldToScreen names. The checkerboard is drawn by fragment parity, colour-keyed textures are
// uploaded with real alpha.
//
// TGlRenderer draws into a framebuffer of its own, top row first in memory, so that the rasteriser's
// tie rules for edges through pixel centres fall as Direct3D's do (top and left edges drawn). The drawing
// box of the main window (TDisplayRenderer, GlDrawBox.h) copies each finished frame into its widget; the
// off-screen renderer (TSurfaceRenderer, SurfaceRenderer.h) reads it back.
#include <QImage>
#include <QSurfaceFormat>
#include <memory>

#include "render/Renderer.h"

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace ulitsa {

// OpenGL 3.3, core profile, no depth or stencil buffer (nothing here needs them).
QSurfaceFormat GlSurfaceFormat();

class TGlRenderer : public TdxRenderer {
 public:
  ~TGlRenderer() override;

  // Makes the context current and binds the framebuffer (made again when the size changed); sets the
  // viewport and the fixed states.
  void BeginDraw() override;
  void EndDraw() override;

  // The picture drawn so far, Width() x Height(), opaque (QImage::Format_RGB32), top row first.
  QImage ReadBack();

  // The version and profile of the context as created.
  int GlMajorVersion() const { return Major_; }
  int GlMinorVersion() const { return Minor_; }
  bool GlCoreProfile() const { return Core_; }

 protected:
  TGlRenderer(int width, int height);
  // With the context current: checks for a 3.3 core context, compiles the shaders, makes the vertex
  // stream. Raises EUlitsaError when the context is not 3.3 core or a shader does not build.
  void InitGl(QOpenGLContext* context);
  // With the context current: frees every GL object (before the context goes).
  void ReleaseGl();
  virtual void MakeCurrent() = 0;
  // After EndDraw, with the context current and the frame's framebuffer bound.
  virtual void FrameDone() {}
  // The frame's framebuffer object (0 before InitGl).
  unsigned FramebufferId() const;
  using TdxRenderer::SetSize;

  void DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) override;
  void DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) override;
  // Points and triangles go through the same shaders: colour and texture coordinates alike.
  bool DevicePointsSampleAsTriangles() const override { return true; }
  void DeviceForgetTexture(const TTextureSurface* texture) override;

 private:
  struct TGl;
  std::unique_ptr<TGl> Gl_;
  int Major_ = 0, Minor_ = 0;
  bool Core_ = false;
};

}  // namespace ulitsa
