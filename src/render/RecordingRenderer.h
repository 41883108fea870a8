#pragma once
// A renderer without a device: it keeps every clear and draw with the state it was made in, for tests of
// whatever draws (batches, fonts, markers, drawers) and for benchmarks of their CPU cost.
#include <vector>

#include "render/Renderer.h"

namespace ulitsa {

struct TRecordedDraw {
  TPrimitiveKind Kind = TPrimitiveKind::PointList;
  std::vector<TDxVertex> Vertices;  // empty when the renderer keeps no vertices
  size_t VertexCount = 0;
  TDrawState State;

  size_t PrimitiveCount() const { return PrimitivesForVertices(Kind, VertexCount); }
  // Vertex i as a street point (its record plus the draw's origin).
  TXYZ WorldPoint(size_t i) const;
  // Vertex i in clip space, as the device would compute it from the 32-bit record and a 32-bit matrix:
  // (x, y, z) divided by w.
  TXYZ DeviceNDC(size_t i) const;
};

struct TRecordedClear {
  TColor Color = 0;
  bool Target = false, ZBuffer = false, Stencil = false;
  size_t DrawsBefore = 0;  // draws recorded before this clear in the same frame
};

class TRecordingRenderer : public TdxRenderer {
 public:
  TRecordingRenderer(int width, int height) : TdxRenderer(width, height) {}

  // Off: draws are counted and their states kept, their vertices not (for benchmarks).
  bool KeepVertices = true;

  void BeginDraw() override;
  void EndDraw() override;
  using TdxRenderer::SetCaps;
  using TdxRenderer::SetSize;

  // What the last (or current) frame drew and cleared.
  std::vector<TRecordedDraw> Draws;
  std::vector<TRecordedClear> Clears;
  int Frames = 0;
  size_t TotalVertices = 0;  // over every frame
  size_t TotalDraws = 0;
  // Every draw of the frame's primitives of one kind.
  size_t PrimitiveCount(TPrimitiveKind kind) const;

 protected:
  void DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) override;
  void DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount, const TDrawState& state) override;
};

}  // namespace ulitsa
