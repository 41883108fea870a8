#pragma once
// An off-screen OpenGL renderer: draws into a framebuffer of its own size in a context of its own; the
// picture is read back with ReadBack (plan sheets, PNG export, tests).
#include <memory>

#include "render/gl/GlRenderer.h"

class QOffscreenSurface;
class QOpenGLContext;

namespace ulitsa {

class TSurfaceRenderer : public TGlRenderer {
 public:
  // Needs a QGuiApplication. Raises EUlitsaError when no OpenGL 3.3 core context or framebuffer of that
  // size can be made.
  TSurfaceRenderer(int width, int height);
  ~TSurfaceRenderer() override;

 protected:
  void MakeCurrent() override;

 private:
  std::unique_ptr<QOffscreenSurface> Surface_;
  std::unique_ptr<QOpenGLContext> Context_;
};

}  // namespace ulitsa
