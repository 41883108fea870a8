/*
 * Keeps each clear and draw that the base class sends to the device, and turns stored vertices
 * back into street or clip-space points. BeginDraw empties both lists, so a frame's record stays
 * readable after EndDraw until the next frame starts; the totals run on.
 */
#include "render/RecordingRenderer.h"

namespace ulitsa {

TXYZ TRecordedDraw::WorldPoint(size_t i) const {
  const TDxVertex& v = Vertices.at(i);
  return {v.X + State.Origin.X, v.Y + State.Origin.Y, v.Z + State.Origin.Z};
}

TXYZ TRecordedDraw::DeviceNDC(size_t i) const {
  const TDxVertex& v = Vertices.at(i);
  float m[16];
  // Narrowed before the multiplication, so that the result carries the rounding of a 32-bit
  // matrix.
  for (int k = 0; k < 16; ++k) m[k] = static_cast<float>(State.Transform.m[k]);
  float c[4];
  for (int col = 0; col < 4; ++col) c[col] = v.X * m[col] + v.Y * m[4 + col] + v.Z * m[8 + col] + m[12 + col];
  return {c[0] / c[3], c[1] / c[3], c[2] / c[3]};
}

void TRecordingRenderer::BeginDraw() {
  TdxRenderer::BeginDraw();
  Draws.clear();
  Clears.clear();
}

void TRecordingRenderer::EndDraw() {
  // The base call comes first: it flushes the held tiny draws, which still belong to this frame.
  TdxRenderer::EndDraw();
  ++Frames;
}

size_t TRecordingRenderer::PrimitiveCount(TPrimitiveKind kind) const {
  size_t n = 0;
  for (const TRecordedDraw& d : Draws)
    if (d.Kind == kind) n += d.PrimitiveCount();
  return n;
}

void TRecordingRenderer::DeviceClear(TColor color, bool target, bool zbuffer, bool stencil) {
  Clears.push_back(TRecordedClear{color, target, zbuffer, stencil, Draws.size()});
}

void TRecordingRenderer::DeviceDraw(TPrimitiveKind kind, const TDxVertex* v, size_t vertexCount,
                                    const TDrawState& state) {
  TRecordedDraw& d = Draws.emplace_back();
  d.Kind = kind;
  d.VertexCount = vertexCount;
  d.State = state;
  if (KeepVertices) d.Vertices.assign(v, v + vertexCount);
  TotalVertices += vertexCount;
  ++TotalDraws;
}

}  // namespace ulitsa
