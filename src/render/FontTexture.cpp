/*
 * Turns a font face into a texture of 256 character cells and lays text out against that texture
 * as textured triangles. BuildAtlas first measures every code at a trial pixel size, shrinking
 * until the grid fits, then fixes the cells and draws the glyphs into them. AtlasQuads and the
 * text measures read only the cells, the largest cell size and the scale it stored, so it has to
 * run before they give useful results. Loading a glyph overwrites the face's single glyph slot, so
 * each glyph is measured or drawn before the next is loaded.
 */
#include "render/FontTexture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Error.h"

namespace ulitsa {
namespace {

constexpr int CellsPerRow = 16;

// Loads the character's glyph at the face's current size, made bold or slanted as the match asks; nullptr
// for control characters and glyphs that cannot be loaded.
FT_GlyphSlot LoadGlyph(const TFontFace& face, uint8_t code) {
  if (IsControlCode(code)) return nullptr;
  FT_Face f = face.Handle();
  // Embedded bitmaps are refused because emboldening and slanting here work on outlines, which are
  // rendered to grey only later.
  if (FT_Load_Glyph(f, face.GlyphIndex(Cp1251CodePoint(code)), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
    return nullptr;
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  // Emboldening also widens the advance, so measuring through this function gives bold text its
  // wider cells.
  if (face.Match().SynthesizeBold) FT_GlyphSlot_Embolden(f->glyph);
  if (face.Match().SynthesizeItalic) FT_GlyphSlot_Oblique(f->glyph);
  return f->glyph;
}

int TextWidth(const TFontFace& face, uint8_t code) {
  const FT_GlyphSlot g = LoadGlyph(face, code);
  // The advance is in 1/64 pixel; adding 32 rounds it to the nearest pixel: 600 gives 632 >> 6 =
  // 9. A code without a glyph measures 0.
  return g ? static_cast<int>((g->advance.x + 32) >> 6) : 0;
}

// Coverage bitmap of one glyph, drawn onto the image with its pen at (penX, baseline) in a colour.
void BlendGlyph(TRgbaImage& image, const FT_Bitmap& bmp, int left, int top, int penX, int baseline, uint8_t r,
                uint8_t g, uint8_t b) {
  const int x0 = penX + left, y0 = baseline - top;
  for (unsigned row = 0; row < bmp.rows; ++row) {
    const int y = y0 + static_cast<int>(row);
    // Clipping is against the whole image, not the cell, so a glyph overhanging its cell draws
    // into the neighbour.
    if (y < 0 || y >= image.Height) continue;
    const unsigned char* src = bmp.buffer + static_cast<std::ptrdiff_t>(row) * bmp.pitch;
    for (unsigned col = 0; col < bmp.width; ++col) {
      const int x = x0 + static_cast<int>(col);
      const int c = src[col];
      if (c == 0 || x < 0 || x >= image.Width) continue;
      uint8_t* p = image.Pixel(x, y);
      // Coverage c mixes old and new colour, with 127 added for rounding: halo 240 over white 255
      // at c = 128 gives 63232 / 255 = 247. The alpha byte stays as it was.
      p[0] = static_cast<uint8_t>((p[0] * (255 - c) + r * c + 127) / 255);
      p[1] = static_cast<uint8_t>((p[1] * (255 - c) + g * c + 127) / 255);
      p[2] = static_cast<uint8_t>((p[2] * (255 - c) + b * c + 127) / 255);
    }
  }
}

}  // namespace

void TFontTexture::BuildAtlas(const TFontFace& face, int pointSize, TColor color, int a) {
  if (a < CellsPerRow * 2)
    throw EUlitsaError("TFontTexture.BuildAtlas: atlas size " + std::to_string(a) + " is too small");
  FT_Face f = face.Handle();
  const double upem = face.UnitsPerEm();
  std::array<int, 256> widths{};
  int px = std::max(1, static_cast<int>(std::nearbyint(std::max(pointSize, 1) * 96.0 / 72.0)));
  int ascent = 0, textHeight = 0;
  // Each pass measures all the codes again at one pixel less. A 256 atlas allows cells of 256 / 16
  // = 16 pixels, so an advance of 15 at most. At 1 pixel the loop ends whether the cells fit or
  // not. The face is left set to the final px, which the drawing pass below relies on.
  for (;; --px) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px)) != 0)
      throw EUlitsaError("TFontTexture.BuildAtlas: the font cannot be set to " + std::to_string(px) + " pixels");
    ascent = static_cast<int>(std::nearbyint(f->ascender * px / upem));
    textHeight = ascent + static_cast<int>(std::nearbyint(-f->descender * px / upem));
    MaxWidth_ = 0;
    for (int code = 0; code < 256; ++code) {
      widths[static_cast<size_t>(code)] = TextWidth(face, static_cast<uint8_t>(code));
      MaxWidth_ = std::max(MaxWidth_, widths[static_cast<size_t>(code)] + 1);
    }
    MaxHeight_ = textHeight + 1;
    if (px == 1 || (MaxWidth_ * CellsPerRow <= a && MaxHeight_ * CellsPerRow <= a)) break;
  }
  PixelSize_ = px;
  Size_ = a;
  Scale_ = 256.0 / a;

  for (int code = 0; code < 256; ++code) {
    TCell& c = Cells_[static_cast<size_t>(code)];
    c.Height = textHeight + 1;
    c.Width = widths[static_cast<size_t>(code)] + 1;
    // Columns and rows are spaced by the largest cell, while Width stays the character's own. With
    // 16-pixel spacing, code 65 lands in column 1, row 4: X = 16, Y = 64.
    c.X = code % CellsPerRow * MaxWidth_;
    c.Y = code / CellsPerRow * MaxHeight_;
    c.Tu = static_cast<double>(c.X) / a;
    c.Tv = static_cast<double>(c.Y) / a;
    c.Tw = static_cast<double>(c.Width) / a;
    c.Th = static_cast<double>(c.Height - 1) / a;
  }

  TRgbaImage image(a, a, 255, 255, 255, 255);
  for (int code = 0; code < 256; ++code) {
    const FT_GlyphSlot g = LoadGlyph(face, static_cast<uint8_t>(code));
    if (!g || FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0 || g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    const TCell& c = Cells_[static_cast<size_t>(code)];
    // The pen starts one pixel into the cell, leaving room for the halo copy shifted left.
    const int penX = c.X + 1, baseline = c.Y + ascent;
    // Nine shifted copies in the halo colour thicken the shape by a pixel each way; the character
    // must follow them to stay on top.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        BlendGlyph(image, g->bitmap, g->bitmap_left, g->bitmap_top, penX + dx, baseline + dy, HaloLevel, HaloLevel,
                   HaloLevel);
    BlendGlyph(image, g->bitmap, g->bitmap_left, g->bitmap_top, penX, baseline, ColorR(color), ColorG(color),
               ColorB(color));
  }
  Assign(image);
  SetColorKey(255, 255, 255);
  MinFilter = FilterLinear;
  MagFilter = FilterLinear;
}

std::vector<TDxVertex> TFontTexture::AtlasQuads(std::string_view text) const {
  std::vector<TDxVertex> v;
  const auto h = static_cast<float>(MaxHeight_ * Scale_);
  double x = 0;
  ForEachCp1251Code(text, [&](uint8_t code) {
    const TCell& c = Cells_[code];
    const double w = c.Width * Scale_;
    // The quad ends one unit short of the next character's start: with w = 9 it spans 0 to 8 and
    // the next begins at 9.
    const auto left = static_cast<float>(x), right = static_cast<float>(x + w - 1);
    const auto u0 = static_cast<float>(c.Tu), u1 = static_cast<float>(c.Tu + c.Tw);
    const auto vTop = static_cast<float>(c.Tv), vBottom = static_cast<float>(c.Tv + c.Th);
    // Y grows upwards here, so the top edge at h takes the cell's smaller V coordinate.
    const TDxVertex quad[6] = {{left, 0, 0, 0, u0, vBottom},  {left, h, 0, 0, u0, vTop},
                               {right, h, 0, 0, u1, vTop},    {right, h, 0, 0, u1, vTop},
                               {right, 0, 0, 0, u1, vBottom}, {left, 0, 0, 0, u0, vBottom}};
    v.insert(v.end(), quad, quad + 6);
    x = x + w;
  });
  return v;
}

int TFontTexture::AtlasTextHeight() const { return static_cast<int>(std::nearbyint(MaxHeight_ * Scale_)); }

int TFontTexture::AtlasTextWidth(std::string_view text) const {
  int sum = 0;
  ForEachCp1251Code(text, [&](uint8_t code) { sum += Cells_[code].Width; });
  // Whole atlas pixels are summed and rounded once, so rounding errors do not add up per
  // character.
  return static_cast<int>(std::nearbyint(Scale_ * sum));
}

}  // namespace ulitsa
