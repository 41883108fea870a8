#pragma once
// The main window's drawing box: an OpenGL widget whose frames are drawn through a TDisplayRenderer.
// Every paint of the widget is one frame: BeginDraw, the paint handler, EndDraw; the widget then shows it.
// Asking for a frame is update().
#include <QOpenGLWidget>
#include <QString>
#include <functional>
#include <memory>

#include "render/gl/GlRenderer.h"

namespace ulitsa {

class TGlDrawBox;

// Draws into its drawing box's framebuffer; its size follows the box (in device pixels).
class TDisplayRenderer : public TGlRenderer {
 public:
  explicit TDisplayRenderer(TGlDrawBox& box);
  ~TDisplayRenderer() override;

 protected:
  void MakeCurrent() override;
  // Copies the frame into the widget's framebuffer, turned over (the widget's row 0 is its bottom row).
  void FrameDone() override;

 private:
  friend class TGlDrawBox;
  TGlDrawBox& Box_;
};

class TGlDrawBox : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit TGlDrawBox(QWidget* parent = nullptr);
  ~TGlDrawBox() override;

  // The renderer, from the first time the widget is shown on; nullptr before, or when OpenGL 3.3 could
  // not be had (InitError() says why).
  TDisplayRenderer* Renderer() const { return Renderer_.get(); }
  const QString& InitError() const { return InitError_; }

  // Draws one frame (between the renderer's BeginDraw and EndDraw). Without a handler the frame is
  // opaque white. An exception from the handler abandons the frame and is reported by frameFailed.
  std::function<void(TdxRenderer&)> PaintHandler;

 signals:
  // OpenGL 3.3 core could not be had: the box stays empty.
  void rendererFailed(const QString& message);
  void frameFailed(const QString& message);
  // The drawing size changed (device pixels); the renderer already has it.
  void rendererResized(int width, int height);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  friend class TDisplayRenderer;
  QSize DevicePixelSize() const;
  void TearDown();

  std::unique_ptr<TDisplayRenderer> Renderer_;
  QString InitError_;
};

}  // namespace ulitsa
