#pragma once
// The QPainter backend: draws onto an image of its own or onto any paint device (a printer, a PDF page).
// It follows the renderer's conventions like the OpenGL backend: a point lands on the pixel WorldToScreen
// names, primitives are clipped to the view volume (so a camera view works too), antialiasing is off.
// Where QPainter cannot interpolate, a primitive is drawn in one colour: a triangle or line whose
// vertices differ in colour takes their mean. Textured triangles are filled with the texture mapped by the
// affine transform their texture coordinates give (exact for plan views and pixel-space drawing; under a
// perspective camera the perspective within one clipped triangle is not followed).
#include <QImage>
#include <QPainter>
#include <memory>
#include <unordered_map>

#include "render/Renderer.h"

class QPaintDevice;

namespace ulitsa {

// Conversions between the core's pictures and Qt's.
TRgbaImage RgbaFromQImage(const QImage& image);
QImage QImageFromRgba(const TRgbaImage& image);

class TPainterRenderer : public TdxRenderer {
 public:
  // Draws onto an opaque image of its own (QImage::Format_RGB32), white until cleared.
  TPainterRenderer(int width, int height);
  // Draws onto a device the caller keeps alive while the renderer exists; the size is the device's.
  explicit TPainterRenderer(QPaintDevice& device);
  ~TPainterRenderer() override;

  // Starts painting on the device.
  void BeginDraw() override;
  // Finishes painting (the device then holds the frame).
  void EndDraw() override;

  // The picture (the own image, or the device when it is an image); outside a frame it is complete.
  QImage ReadBack() const;
  QPaintDevice& Device() const { return *Device_; }

 protected:
  void DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) override;
  void DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) override;
  void DeviceForgetTexture(const TTextureSurface* texture) override;

 private:
  struct TClipVertex;
  // A texture after its stage operation with one diffuse colour, premultiplied.
  struct TStage {
    QImage Image;
    // Image with a margin of one texel copying the edge on each clamped axis.
    QImage Clamped;
    int TexWidth = 0, TexHeight = 0;
    // The colour at texel coordinates (s, t) (nearest texel, addressed as the texture says).
    QColor Texel(double s, double t, uint8_t addressU, uint8_t addressV) const;
  };
  struct TStageKey {
    const TTextureSurface* Texture;
    uint64_t Version;
    TColor Diffuse;
    uint32_t Mode;  // operation, arguments, addressing
    bool operator==(const TStageKey&) const = default;
  };
  struct TStageKeyHash {
    size_t operator()(const TStageKey& k) const;
  };

  // The painter of the target, or of the checkerboard layer while the checkerboard is on.
  QPainter& Target(bool checker);
  void FlushChecker();
  // diffuse: the primitive's colour (mean of its vertices, tinted), opaque.
  void DrawTriangle(QPainter& p, const TClipVertex* tri, const TDrawState& state, TColor diffuse);
  void DrawLine(QPainter& p, const TClipVertex* line, const TDrawState& state, TColor diffuse);
  void DrawPoint(QPainter& p, const TClipVertex& v, const TDrawState& state, TColor diffuse);
  const TStage& StageImage(const TTextureSurface& t, TColor diffuse);

  std::unique_ptr<QImage> OwnImage_;
  QPaintDevice* Device_ = nullptr;
  QPainter Painter_;
  // Drawing while the checkerboard is on goes to a layer; it reaches the target through the checker mask.
  std::unique_ptr<QImage> Layer_;
  QPainter LayerPainter_;
  bool LayerUsed_ = false;
  std::unordered_map<TStageKey, TStage, TStageKeyHash> StageImages_;
};

}  // namespace ulitsa
