#include "render/gl/SurfaceRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "base/Error.h"

namespace ulitsa {

TSurfaceRenderer::TSurfaceRenderer(int width, int height) : TGlRenderer(width, height) {
  if (width <= 0 || height <= 0)
    throw EUlitsaError("TSurfaceRenderer: bad size " + std::to_string(width) + " x " + std::to_string(height));
  Surface_ = std::make_unique<QOffscreenSurface>();
  Surface_->setFormat(GlSurfaceFormat());
  Surface_->create();
  Context_ = std::make_unique<QOpenGLContext>();
  Context_->setFormat(GlSurfaceFormat());
  if (!Surface_->isValid() || !Context_->create() || !Context_->makeCurrent(Surface_.get()))
    throw EUlitsaError("TSurfaceRenderer: cannot create an OpenGL context");
  InitGl(Context_.get());
}

TSurfaceRenderer::~TSurfaceRenderer() {
  if (Context_ && Context_->makeCurrent(Surface_.get())) {
    ReleaseGl();
    Context_->doneCurrent();
  }
}

void TSurfaceRenderer::MakeCurrent() {
  if (!Context_->makeCurrent(Surface_.get())) throw EUlitsaError("TSurfaceRenderer: cannot make the context current");
}

}  // namespace ulitsa
