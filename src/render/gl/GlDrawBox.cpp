#include "render/gl/GlDrawBox.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <cmath>
#include <exception>

#include "base/Error.h"

namespace ulitsa {

TDisplayRenderer::TDisplayRenderer(TGlDrawBox& box)
    : TGlRenderer(box.DevicePixelSize().width(), box.DevicePixelSize().height()), Box_(box) {
  // A window on the street: what is drawn at a few pixels a draw is handed over in bulk.
  TinyDrawsAsPixels = true;
  InitGl(box.context());
}

TDisplayRenderer::~TDisplayRenderer() = default;

void TDisplayRenderer::MakeCurrent() { Box_.makeCurrent(); }

void TDisplayRenderer::FrameDone() {
  QOpenGLExtraFunctions* f = Box_.context()->extraFunctions();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferId());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Box_.defaultFramebufferObject());
  f->glBlitFramebuffer(0, 0, Width(), Height(), 0, Height(), Width(), 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, Box_.defaultFramebufferObject());
}

TGlDrawBox::TGlDrawBox(QWidget* parent) : QOpenGLWidget(parent) { setFormat(GlSurfaceFormat()); }

TGlDrawBox::~TGlDrawBox() {
  // The widget's base part destroys the context after this part is gone: its end must not call back here.
  if (QOpenGLContext* c = context()) disconnect(c, &QOpenGLContext::aboutToBeDestroyed, this, &TGlDrawBox::TearDown);
  TearDown();
}

void TGlDrawBox::TearDown() {
  if (!Renderer_) return;
  makeCurrent();
  Renderer_->ReleaseGl();
  Renderer_.reset();
  doneCurrent();
}

QSize TGlDrawBox::DevicePixelSize() const {
  const double r = devicePixelRatioF();
  return QSize(static_cast<int>(std::lround(width() * r)), static_cast<int>(std::lround(height() * r)));
}

void TGlDrawBox::initializeGL() {
  // A widget moved to another window gets a new context: the old objects went with the old one.
  if (Renderer_) Renderer_.reset();
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGlDrawBox::TearDown, Qt::UniqueConnection);
  try {
    Renderer_ = std::make_unique<TDisplayRenderer>(*this);
    InitError_.clear();
  } catch (const std::exception& e) {
    InitError_ = QString::fromStdString(e.what());
    emit rendererFailed(InitError_);
  }
}

void TGlDrawBox::resizeGL(int, int) {
  if (!Renderer_) return;
  const QSize s = DevicePixelSize();
  Renderer_->SetSize(s.width(), s.height());
  emit rendererResized(s.width(), s.height());
}

void TGlDrawBox::paintGL() {
  if (!Renderer_) return;
  TdxRenderer& r = *Renderer_;
  try {
    r.BeginDraw();
    if (PaintHandler)
      PaintHandler(r);
    else
      r.Clear(OpaqueWhite);
    r.EndDraw();
  } catch (const std::exception& e) {
    if (r.InFrame()) r.EndDraw();
    emit frameFailed(QString::fromStdString(e.what()));
  }
}

}  // namespace ulitsa
