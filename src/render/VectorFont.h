#pragma once
// Vector fonts: text on the plan drawn as geometry, so that it scales with the view and stays sharp.
//
// A TDxFont holds the 256 characters of the Windows-1251 code page of one font, each as its contours, the
// filled triangles of those contours and their outline as a line list, in glyph units: the font is taken at
// 100 units per em, Y up, the baseline at Y = 0, whatever the screen. A label of TextSize s is drawn with one
// glyph unit = s / 100 / 15.625 metres, the same on every machine.
//
// Contours are read from the font's outline as its drawing of lines and quadratic pieces; each run of
// quadratic pieces (a B-spline between two points on the curve) is sampled at 5 points per piece, evenly in
// the run's parameter (SampleQuadraticSpline), and the contours of a character are filled together by the
// non-zero rule, so that overlapping strokes stay filled and holes stay open.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/VectorMath.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

namespace ulitsa {

using TXYZArrays = std::vector<TXYZArray>;

// One character of a vector font.
struct TCharOutLine {
  // Closed contours (the last point is not repeated), glyph units, Z 0.
  TXYZArrays Contours;
  // Filled triangles, three corners each, counter-clockwise.
  TXYZArray Triangles;
  // For each contour the lines p0-p1, p1-p2, ..., p(n-1)-p0, written p0, p1, p1, p2, ..., p(n-1), p0.
  TXYZArray OutLine;
  // False when the contours could not be filled whole (the triangles made are kept).
  bool Tesselated = true;
  // The pen's advance after the character, whole glyph units.
  int CellIncX = 0;
  int CellIncY = 0;
  // The top-left corner of the black box relative to the pen (whole units, Y up) and its size.
  int GlyphOriginX = 0;
  int GlyphOriginY = 0;
  int BlackBoxX = 0;
  int BlackBoxY = 0;
  // Vertex records of Triangles and OutLine, made on the first draw and kept.
  std::vector<TDxVertex> TriangleVertices;
  std::vector<TDxVertex> OutLineVertices;
  bool VerticesMade = false;

  // The outline line list of a set of contours.
  static TXYZArray MakeOutLine(const TXYZArrays& contours);
};

class TDxFont {
 public:
  // Glyph units per em.
  static constexpr int UnitsPerEm = 100;

  TDxFont() = default;
  TDxFont(const TDxFont&) = delete;
  TDxFont& operator=(const TDxFont&) = delete;

  // Reads, fills and outlines all 256 characters from the face. name and style are kept as given.
  void BuildFont(const TFontFace& face, std::string name, TFontStyles style);

  const std::string& Name() const { return Name_; }
  TFontStyles Style() const { return Style_; }
  // The family of the font file the outlines came from.
  const std::string& Family() const { return Family_; }
  // The font's size in glyph units: its em, 100.
  int FontSize() const { return Size_; }

  const TCharOutLine& Char(uint8_t code) const { return Chars_[code]; }
  TCharOutLine& Char(uint8_t code) { return Chars_[code]; }

  // Sum of the characters' CellIncX (text in UTF-8, taken as Windows-1251 characters).
  int TextWidthUnits(std::string_view text) const;

  // Draws the text at the origin of the current world matrix, in glyph units, anchored by align (0..8): row
  // align div 3 puts the anchor at the top (the text moved down by FontSize), the middle or the baseline,
  // column align mod 3 at the left end, the centre or the right end. The caller's world matrix maps glyph
  // units to the wanted size and direction. Outline draws the outlines as lines, fill the triangles, both in
  // color; the world matrix is as it was afterwards.
  void DrawText(const TDxDrawParams& params, std::string_view text, bool fill, bool outline, TColor color, int align);
  // The offset DrawText moves the text by for an anchor, in glyph units.
  static TXYZ AnchorOffset(int align, double width, double size);

 private:
  std::array<TCharOutLine, 256> Chars_;
  std::string Name_;
  std::string Family_;
  TFontStyles Style_ = 0;
  int Size_ = UnitsPerEm;
};

// Samples a quadratic B-spline given by its points Q0..Q(n-1) (Q0 and Q(n-1) on the curve, the rest control
// points whose midpoints join the pieces): 5 points per piece, at evenly spaced parameters of the whole run
// from 0 to 1 inclusive. n = 2 is a straight piece, n = 3 one curved piece; fewer than 2 points give nothing.
TXYZArray SampleQuadraticSpline(std::span<const TXYZ> q);

}  // namespace ulitsa
