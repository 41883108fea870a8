#pragma once
// Drawing pieces that several kinds share: texts in the shared label font and banded triangle batches
// textured with a picture of the data tree.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/PrimBatch.h"

namespace ulitsa {

class TAbstractItem;
class TStreetStructure;

// A label laid out in the shared label font: its width and height in font units and its triangles, two per
// character, in font units with their texture coordinates. Laying out is the costly part of a label: a
// text drawn many times (on every mark of a long line) is laid out once.
struct TLabelLayout {
  std::vector<TPrimVertex> Corners;  // three per triangle
  double Width = 0, Height = 0;
};
TLabelLayout LayOutLabel(const std::string& label);

// The label in the text batch as two triangles per character of the shared label font (the batch is made
// to draw with that font's texture). `place` sets up LocalMatrix, given the text's width and height in font
// units; the matrix is restored afterwards.
void AddLabelText(IPrimBatch& text, TAbstractItem* owner, const TLabelLayout& label,
                  const std::function<void(TMatrixShell&, double, double)>& place);
void AddLabelText(IPrimBatch& text, TAbstractItem* owner, const std::string& label,
                  const std::function<void(TMatrixShell&, double, double)>& place);

// A triangle batch of the street's factory whose own texture is the picture `picture` (an empty path loads
// none), filtered linearly, wrapped along the band and wrapped or clamped across it. A picture that cannot
// be read leaves the band untextured.
std::unique_ptr<IPrimBatch> TexturedTriangleBatch(TStreetStructure& street, const std::filesystem::path& picture,
                                                  bool clampAcross);

}  // namespace ulitsa
