/*
 * Turns the glyphs of a FreeType face into polygons, triangles and line pairs for the 256 codes of
 * code page 1251, and draws text with them. BuildFont runs ReadChar for each code: TOutlineReader
 * flattens the outline, the tesselator fills it, and advance and bounds are stored in units of
 * TDxFont::UnitsPerEm. DrawText then walks the codes of a string, moving the renderer's world
 * matrix on by each advance. The vertex records it draws are made on a glyph's first use and kept
 * with it, so drawing modifies the font.
 */
#include "render/VectorFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>

#include "base/Error.h"
#include "geom/Tesselator.h"

namespace ulitsa {
namespace {

// A cubic piece yields points at t = 0.25, 0.5, 0.75 and 1, its start being there already; a
// spline gets five samples for each of its pieces.
constexpr int SamplesPerPiece = 5;

// The contours of one glyph as FT_Outline_Decompose walks them. Runs of quadratic pieces whose joins are
// the midpoints of their control points (the points a TrueType outline leaves implied) are gathered into
// one B-spline and sampled together.
class TOutlineReader {
 public:
  explicit TOutlineReader(double scale) : Scale(scale) {}

  // Serves one glyph per reader, because the collected contours are moved out at the end.
  TXYZArrays Read(FT_Outline& outline) {
    // Zero-initialised, so shift and delta are 0 and FreeType passes the coordinates on unchanged.
    FT_Outline_Funcs funcs{};
    // FreeType takes plain C function pointers; lambdas without captures convert to them, and the
    // user pointer carries this reader.
    funcs.move_to = [](const FT_Vector* to, void* user) { return static_cast<TOutlineReader*>(user)->MoveTo(*to); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return static_cast<TOutlineReader*>(user)->LineTo(*to); };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
      return static_cast<TOutlineReader*>(user)->ConicTo(*c, *to);
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      return static_cast<TOutlineReader*>(user)->CubicTo(*c1, *c2, *to);
    };
    if (FT_Outline_Decompose(&outline, &funcs, this) != 0) throw EUlitsaError("TDxFont.BuildFont: bad glyph outline");
    // FreeType reports where a contour starts but not where it ends, so the last one has to be
    // closed here.
    EndContour();
    return std::move(Contours);
  }

 private:
  TXYZ Point(const FT_Vector& v) const { return {v.x * Scale, v.y * Scale, 0}; }

  // Drops a point that repeats the previous one, such as the first sample of a spline, which is
  // the point the contour has already reached.
  void Append(const TXYZ& p) {
    if (Contour.empty() || !SameXY(Contour.back(), p)) Contour.push_back(p);
  }

  // Must run before a line, a cubic or a new contour adds its points; otherwise the pending curve
  // would land behind them.
  void Flush() {
    if (Run.empty()) return;
    TXYZArray q;
    q.reserve(Run.size());
    for (const FT_Vector& v : Run) q.push_back(Point(v));
    for (const TXYZ& p : SampleQuadraticSpline(q)) Append(p);
    Run.clear();
  }

  void EndContour() {
    Flush();
    while (Contour.size() > 1 && SameXY(Contour.back(), Contour.front())) Contour.pop_back();
    // Contours are closed implicitly, without a repeated first point. Fewer than three points
    // enclose no area and are dropped, so every stored contour has at least three.
    if (Contour.size() >= 3) Contours.push_back(std::move(Contour));
    // A moved-from vector has unspecified contents; clearing makes it a valid start for the next
    // contour.
    Contour.clear();
  }

  int MoveTo(const FT_Vector& to) {
    EndContour();
    Current = to;
    Append(Point(to));
    return 0;
  }

  int LineTo(const FT_Vector& to) {
    Flush();
    Current = to;
    Append(Point(to));
    return 0;
  }

  // A run holds start, controls and end. If its end is the midpoint of the last control and the
  // new one, the new control replaces that end, and S, C1, E becomes S, C1, C2, to;
  // SampleQuadraticSpline recreates the midpoint. The tolerance of 1 on the doubled values covers
  // FreeType's integer halving: controls at 10 and 13 imply 11, and 2 x 11 - 23 = -1 still joins.
  int ConicTo(const FT_Vector& c, const FT_Vector& to) {
    // The previous piece ends where FreeType put an implied point: continue its run.
    const bool joins = Run.size() >= 3 && std::labs(2 * Run.back().x - (Run[Run.size() - 2].x + c.x)) <= 1 &&
                       std::labs(2 * Run.back().y - (Run[Run.size() - 2].y + c.y)) <= 1;
    if (joins) {
      Run.back() = c;
    } else {
      Flush();
      Run.push_back(Current);
      Run.push_back(c);
    }
    Run.push_back(to);
    Current = to;
    return 0;
  }

  int CubicTo(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& to) {
    Flush();
    const TXYZ p0 = Point(Current), p1 = Point(c1), p2 = Point(c2), p3 = Point(to);
    for (int i = 1; i < SamplesPerPiece; ++i) {
      const double t = static_cast<double>(i) / (SamplesPerPiece - 1), s = 1 - t;
      Append(p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t));
    }
    Current = to;
    return 0;
  }

  double Scale;
  // The pen position in unscaled font units, needed because FreeType does not pass the start of a
  // curve.
  FT_Vector Current{};
  // Either empty or at least three points: start, one or more controls, end. Kept as integers for
  // the exact midpoint test.
  std::vector<FT_Vector> Run;
  TXYZArray Contour;
  TXYZArrays Contours;
};

// One quadratic piece S, C, E at t.
TXYZ PiecePoint(const TXYZ& s, const TXYZ& c, const TXYZ& e, double t) {
  // The Bezier polynomial in powers of t: t = 0 gives s, and at t = 1 the terms cancel to e.
  return {s.X + 2 * (c.X - s.X) * t + (s.X - 2 * c.X + e.X) * t * t,
          s.Y + 2 * (c.Y - s.Y) * t + (s.Y - 2 * c.Y + e.Y) * t * t, 0};
}

// A control code, a glyph that fails to load or one that is not an outline leaves a blank record.
// A blank glyph such as the space still gets its advance, which is stored before the contours are
// tested.
void ReadChar(const TFontFace& face, uint8_t code, TCharOutLine& ch) {
  ch = TCharOutLine{};
  if (IsControlCode(code)) return;
  FT_Face f = face.Handle();
  // Without scaling, outline and metrics come in font units, which is why everything is multiplied
  // by UnitsPerEm / upem below.
  if (FT_Load_Glyph(f, face.GlyphIndex(Cp1251CodePoint(code)), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  const int upem = face.UnitsPerEm();
  FT_Pos advance = slot->metrics.horiAdvance;
  if (face.Match().SynthesizeBold) {
    const FT_Pos strength = upem / 24;
    FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    // Emboldening changes the outline but not the metrics read above, so the advance is widened by
    // the same amount: 85 units at 2048 per em.
    advance += strength;
  }
  if (face.Match().SynthesizeItalic) {
    // In 16.16 fixed point 0x10000 is 1 and 0x366A about 0.2126: a point 1000 units above the
    // baseline moves 213 to the right, while the baseline stays put.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  const double scale = static_cast<double>(TDxFont::UnitsPerEm) / upem;
  ch.CellIncX = static_cast<int>(std::nearbyint(advance * scale));
  ch.Contours = TOutlineReader(scale).Read(slot->outline);
  if (ch.Contours.empty()) return;

  double minX = ch.Contours[0][0].X, maxX = minX, minY = ch.Contours[0][0].Y, maxY = minY;
  // With the non-zero rule overlapping parts of a glyph that turn the same way stay filled, while
  // a counter turning the other way remains a hole.
  TDxTesselator3 tess(TFillRule::NonZero);
  for (const TXYZArray& c : ch.Contours) {
    for (const TXYZ& p : c) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
    tess.AddContour(c);
  }
  ch.Tesselated = tess.Proceed();
  tess.GetTriangles(ch.Triangles);
  ch.OutLine = TCharOutLine::MakeOutLine(ch.Contours);
  // Rounded outwards so that the box holds the whole outline: x from 1.3 to 7.2 gives origin 1 and
  // width 8 - 1 = 7. The Y origin is the top edge, and the height is measured down from it.
  ch.GlyphOriginX = static_cast<int>(std::floor(minX));
  ch.GlyphOriginY = static_cast<int>(std::ceil(maxY));
  ch.BlackBoxX = static_cast<int>(std::ceil(maxX)) - ch.GlyphOriginX;
  ch.BlackBoxY = ch.GlyphOriginY - static_cast<int>(std::floor(minY));
}

std::vector<TDxVertex> VertexRecords(const TXYZArray& p) {
  // Colour, Z and texture coordinates stay 0; DrawText fills in the colour before each draw.
  std::vector<TDxVertex> v(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    v[i].X = static_cast<float>(p[i].X);
    v[i].Y = static_cast<float>(p[i].Y);
  }
  return v;
}

}  // namespace

// For three or more points there are n - 2 pieces, joined at the midpoints of neighbouring
// controls: q0, q1, q2, q3 give (q0, q1, m) and (m, q2, q3) with m halfway between q1 and q2. Two
// points make one straight piece, fewer give nothing.
TXYZArray SampleQuadraticSpline(std::span<const TXYZ> q) {
  const size_t n = q.size();
  if (n < 2) return {};
  struct TPiece {
    TXYZ S, C, E;
  };
  std::vector<TPiece> pieces;
  if (n == 2) {
    pieces.push_back({q[0], MidXYZ(q[0], q[1]), q[1]});
  } else if (n == 3) {
    pieces.push_back({q[0], q[1], q[2]});
  } else {
    pieces.push_back({q[0], q[1], MidXYZ(q[1], q[2])});
    for (size_t i = 2; i + 2 < n; ++i) pieces.push_back({MidXYZ(q[i - 1], q[i]), q[i], MidXYZ(q[i], q[i + 1])});
    pieces.push_back({MidXYZ(q[n - 3], q[n - 2]), q[n - 2], q[n - 1]});
  }
  const size_t count = SamplesPerPiece * pieces.size();
  const int last = static_cast<int>(pieces.size()) - 1;
  TXYZArray out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Samples are spread evenly over the whole spline, both ends included, not piece by piece. Two
    // pieces get ten samples at x = 2i / 9: i = 4 falls at 0.89 in the first, i = 5 at 0.11 in the
    // second, so the join itself is not hit.
    const double u = static_cast<double>(i) / static_cast<double>(count - 1);
    const double x = static_cast<double>(pieces.size()) * u;
    int k = static_cast<int>(std::trunc(x));
    double t = x - k;
    // The final sample has x equal to the number of pieces, one past the last index. With two
    // pieces, k = 2 and t = 0 become k = 1 and t = 1, the exact end point.
    if (k > last) {
      t = k + t - last;
      k = last;
    }
    const TPiece& p = pieces[static_cast<size_t>(k)];
    out.push_back(PiecePoint(p.S, p.C, p.E, t));
  }
  return out;
}

TXYZArray TCharOutLine::MakeOutLine(const TXYZArrays& contours) {
  TXYZArray lines;
  for (const TXYZArray& c : contours)
    for (size_t i = 0; i < c.size(); ++i) {
      lines.push_back(c[i]);
      // The modulo closes the ring: three points give the pairs 0-1, 1-2 and 2-0.
      lines.push_back(c[(i + 1) % c.size()]);
    }
  return lines;
}

void TDxFont::BuildFont(const TFontFace& face, std::string name, TFontStyles style) {
  Name_ = std::move(name);
  Style_ = style;
  Family_ = face.Match().Family;
  Size_ = UnitsPerEm;
  // Counts in an int, since a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) ReadChar(face, static_cast<uint8_t>(code), Chars_[static_cast<size_t>(code)]);
}

// Adds up advances, not inked extents, so trailing spaces count and an overhanging glyph does not.
int TDxFont::TextWidthUnits(std::string_view text) const {
  int width = 0;
  ForEachCp1251Code(text, [&](uint8_t code) { width += Chars_[code].CellIncX; });
  return width;
}

TXYZ TDxFont::AnchorOffset(int align, double width, double size) {
  TXYZ d;
  // Values 0 to 8 form a grid: the row, align / 3, moves the text down by the full size, half of
  // it or nothing; the column, align % 3, moves it left by nothing, half the width or all of it.
  // Align 4 with width 1200 and size 1000 gives (-600, -500).
  d.Y = align < 3 ? -size : align < 6 ? -size / 2 : 0;
  if (align == 1 || align == 4 || align == 7)
    d.X = -width / 2;
  else if (align == 2 || align == 5 || align == 8)
    d.X = -width;
  return d;
}

void TDxFont::DrawText(const TDxDrawParams& params, std::string_view text, bool fill, bool outline, TColor color,
                       int align) {
  if (!params.Renderer) throw EUlitsaError("TDxFont.DrawText: no renderer");
  TdxRenderer& r = *params.Renderer;
  const TXYZ d = AnchorOffset(align, TextWidthUnits(text), Size_);
  // Glyph records are relative to the world origin, not to a batch's vertex origin.
  const TVertexOriginScope origin(r, TXYZ{});
  r.World.PushMatrix();
  // Restores the world matrix on every way out, including the EUlitsaError a drawing call raises
  // outside a frame.
  struct TPop {
    TMatrixShell& World;
    ~TPop() { World.PopMatrix(); }
  } pop{r.World};
  r.World.Translate(false, d.X, d.Y, 0);
  ForEachCp1251Code(text, [&](uint8_t code) {
    TCharOutLine& ch = Chars_[code];
    if (!ch.VerticesMade) {
      ch.TriangleVertices = VertexRecords(ch.Triangles);
      ch.OutLineVertices = VertexRecords(ch.OutLine);
      ch.VerticesMade = true;
    }
    if (outline && !ch.OutLineVertices.empty()) {
      // All occurrences of a code share its records, so the colour is written anew before every
      // draw. The outline goes first, and in painter's order the fill then covers the inner part
      // of it.
      TdxRenderer::SetVertexColors(ch.OutLineVertices.data(), color, ch.OutLineVertices.size());
      r.DrawVertexLines(ch.OutLineVertices.data(), ch.OutLineVertices.size());
    }
    if (fill && !ch.TriangleVertices.empty()) {
      TdxRenderer::SetVertexColors(ch.TriangleVertices.data(), color, ch.TriangleVertices.size());
      r.DrawVertexTriangles(ch.TriangleVertices.data(), ch.TriangleVertices.size());
    }
    // Runs for blank glyphs too, so a space moves the pen although nothing is drawn.
    r.World.Translate(false, ch.CellIncX, ch.CellIncY, 0);
  });
}

}  // namespace ulitsa
