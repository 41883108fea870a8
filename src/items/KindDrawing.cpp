#include "items/KindDrawing.h"

#include <vector>

#include "base/Error.h"
#include "model/StreetStructure.h"
#include "render/FontLibrary.h"
#include "render/FontTexture.h"
#include "render/Texture.h"

namespace ulitsa {

void AddLabelText(IPrimBatch& text, TAbstractItem* owner, const std::string& label,
                  const std::function<void(TMatrixShell&, double, double)>& place) {
  TFontTexture& font = FontsData().SmallArialLabel();
  if (text.Texture() != &font) text.UseTexture(&font);
  text.LocalMatrix.PushMatrix();
  place(text.LocalMatrix, font.AtlasTextWidth(label), font.AtlasTextHeight());
  const std::vector<TDxVertex> corners = font.AtlasQuads(label);
  TPrimVertex tri[3];
  for (size_t i = 0; i < corners.size(); ++i) {
    const TDxVertex& c = corners[i];
    tri[i % 3] = TPrimVertex{TXYZ{c.X, c.Y, c.Z}, c.U, c.V};
    if (i % 3 == 2) text.AddTexturedPrimitive(owner, tri);
  }
  text.LocalMatrix.PopMatrix();
}

std::unique_ptr<IPrimBatch> TexturedTriangleBatch(TStreetStructure& street, const std::filesystem::path& picture,
                                                  bool clampAcross) {
  auto batch = street.BatchFactory().CreateTriangleBatch();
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
