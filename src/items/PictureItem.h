#pragma once
// Pictures on the plan: an embedded enhanced metafile, framed on the plan by its outline.
#include <cstdint>
#include <vector>

#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

class TPictureItem : public TOrientPointItem {
  ULITSA_KIND(TPictureItem, TOrientPointItem, TKind::Picture)
  static constexpr TColor kFrameColor = MakeColor(0, 0, 0, 255);

  // The metafile as it was read: written back unchanged. Empty on creation.
  std::vector<uint8_t> Picture;

  // A triangle batch (left empty) and a line batch (the frame).
  static void CreateKindCollections(TStreetStructure& street);
  // The metafile's size in its own units; (0, 0) without one.
  int PictureWidth() const;
  int PictureHeight() const;

  // After the common record: "EMF     " and the metafile, framed by its own header's byte count, when
  // there is one.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // With two points and a picture of some width: the picture's frame, scaled so that its width spans
  // point 0 to point 1 and turned along them.
  void RebuildPrimitives() override;
};

}  // namespace ulitsa
