#pragma once
// Font atlases: the 256 Windows-1251 characters of a font rasterised into one texture of 16 x 16 cells, for
// small screen-aligned text (axis pickets, dimension values, labels of point objects). Each character is
// drawn over a light halo, on white that the colour key makes transparent.
//
// Quads and measures are given in units of a nominal 256-pixel atlas (a 512 atlas counts its pixels half),
// so that text has the same size whichever atlas the device allows.
#include <array>
#include <string_view>
#include <vector>

#include "render/FontLibrary.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace ulitsa {

class TFontTexture : public TTextureSurface {
 public:
  // The colour of the halo drawn around every character.
  static constexpr uint8_t HaloLevel = 240;

  struct TCell {
    int Height = 0, Width = 0;  // text height + 1 and text width + 1, atlas pixels
    int X = 0, Y = 0;           // top-left of the cell in the atlas
    // The normalised texture rectangle.
    double Tu = 0, Tv = 0, Tw = 0, Th = 0;
  };

  TFontTexture() = default;

  // Rasterises the face at pointSize (taken at 96 pixels per inch, as the atlas is laid out for it) in
  // color into an atlas of a x a pixels (256 or 512), colour key white, linear filters. When the widest or
  // tallest cell would not fit 16 times into the atlas, the font is made smaller until it does.
  void BuildAtlas(const TFontFace& face, int pointSize, TColor color, int a);

  int AtlasSize() const { return Size_; }
  // The pixel size of the em the atlas was drawn at.
  int PixelSize() const { return PixelSize_; }
  // 256 / AtlasSize().
  double Scale() const { return Scale_; }
  int MaxWidth() const { return MaxWidth_; }
  int MaxHeight() const { return MaxHeight_; }
  const TCell& Cell(uint8_t code) const { return Cells_[code]; }

  // Six vertices (two triangles) per character of the UTF-8 text, left to right from x = 0, between y = 0
  // and the text height, with the characters' texture coordinates; Z and colour 0.
  std::vector<TDxVertex> AtlasQuads(std::string_view text) const;
  // The maximum cell height x Scale(), rounded.
  int AtlasTextHeight() const;
  // Scale() x the sum of the characters' cell widths, rounded.
  int AtlasTextWidth(std::string_view text) const;

 private:
  std::array<TCell, 256> Cells_{};
  int Size_ = 0;
  int PixelSize_ = 0;
  double Scale_ = 1;
  int MaxWidth_ = 0, MaxHeight_ = 0;
};

}  // namespace ulitsa
