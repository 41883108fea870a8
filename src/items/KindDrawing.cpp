/*
 * Turns a label into textured triangles, adds them to a batch under a transform the caller sets,
 * and makes picture-textured triangle batches. The string form of AddLabelText lays the text out
 * on each call, while the layout form can place one layout many times. Placement works through the
 * batch's LocalMatrix, which outlives the call and so is pushed and popped around it.
 */
#include "items/KindDrawing.h"

#include <vector>

#include "base/Error.h"
#include "model/StreetStructure.h"
#include "render/FontLibrary.h"
#include "render/FontTexture.h"
#include "render/Texture.h"

namespace ulitsa {

TLabelLayout LayOutLabel(const std::string& label) {
  const TFontTexture& font = FontsData().SmallArialLabel();
  TLabelLayout out;
  out.Width = font.AtlasTextWidth(label);
  out.Height = font.AtlasTextHeight();
  const std::vector<TDxVertex> corners = font.AtlasQuads(label);
  // Counts whole triangles, as the loop below does: 14 corners would reserve 12 and drop the last
  // two.
  out.Corners.reserve(corners.size() - corners.size() % 3);
  for (size_t i = 0; i + 3 <= corners.size(); i += 3)
    for (size_t k = i; k < i + 3; ++k) {
      const TDxVertex& c = corners[k];
      out.Corners.push_back(TPrimVertex{TXYZ{c.X, c.Y, c.Z}, c.U, c.V});
    }
  return out;
}

void AddLabelText(IPrimBatch& text, TAbstractItem* owner, const TLabelLayout& label,
                  const std::function<void(TMatrixShell&, double, double)>& place) {
  TFontTexture& font = FontsData().SmallArialLabel();
  // The texture is set only when it differs, so further labels in the same batch skip the switch.
  if (text.Texture() != &font) text.UseTexture(&font);
  text.LocalMatrix.PushMatrix();
  // Must run before the triangles are added, since their corners are still in font units.
  place(text.LocalMatrix, label.Width, label.Height);
  for (size_t i = 0; i + 3 <= label.Corners.size(); i += 3) text.AddTexturedPrimitive(owner, &label.Corners[i]);
  text.LocalMatrix.PopMatrix();
}

void AddLabelText(IPrimBatch& text, TAbstractItem* owner, const std::string& label,
                  const std::function<void(TMatrixShell&, double, double)>& place) {
  AddLabelText(text, owner, LayOutLabel(label), place);
}

std::unique_ptr<IPrimBatch> TexturedTriangleBatch(TStreetStructure& street, const std::filesystem::path& picture,
                                                  bool clampAcross) {
  auto batch = street.BatchFactory().CreateTriangleBatch();
  // A batch without a texture of its own is returned as it is, and the picture is then not read.
  if (TTextureSurface* t = batch->OwnTexture()) {
    t->MinFilter = TTextureSurface::FilterLinear;
    t->MagFilter = TTextureSurface::FilterLinear;
    t->AddressU = TTextureSurface::AddressWrap;
    t->AddressV = clampAcross ? TTextureSurface::AddressClamp : TTextureSurface::AddressWrap;
    try {
      if (!picture.empty()) t->LoadFromFile(picture);
    } catch (const EUlitsaError&) {
      // A missing picture leaves the band untextured rather than stopping the street from loading.
    }
  }
  return batch;
}

}  // namespace ulitsa
