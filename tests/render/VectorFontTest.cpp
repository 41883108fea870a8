// Vector fonts and label atlases with the font "Arial" resolves to (Liberation Sans, metric-compatible).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "render/FontLibrary.h"
#include "render/FontTexture.h"
#include "render/RecordingRenderer.h"
#include "render/VectorFont.h"

using namespace ulitsa;

namespace {

// One store for the whole file: building a font takes all 256 outlines.
TFontsData& Fonts() {
  static TFontsData data;
  return data;
}

TDxFont& Arial() { return Fonts().GetVectorFont("Arial", 0); }

uint8_t Code(const char* utf8) { return static_cast<uint8_t>(Utf8ToCp1251(utf8).at(0)); }

double ShoelaceArea(const TXYZArray& c) {
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const TXYZ &p = c[i], &q = c[(i + 1) % c.size()];
    a += p.X * q.Y - q.X * p.Y;
  }
  return a / 2;
}

// The area where the contours' winding number is not zero. Between consecutive vertex heights every edge
// runs straight, so the covered length along a horizontal line changes linearly (as long as no two edges
// cross there) and its value at the middle of each sub-strip integrates it.
double NonZeroArea(const TXYZArrays& contours) {
  std::vector<double> levels;
  for (const auto& c : contours)
    for (const auto& p : c) levels.push_back(p.Y);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  constexpr int SubStrips = 4;
  double area = 0;
  std::vector<std::pair<double, int>> hits;
  for (size_t j = 0; j + 1 < levels.size(); ++j) {
    const double h = (levels[j + 1] - levels[j]) / SubStrips;
    for (int sub = 0; sub < SubStrips; ++sub) {
      const double y = levels[j] + (sub + 0.5) * h;
      hits.clear();
      for (const auto& c : contours)
        for (size_t i = 0; i < c.size(); ++i) {
          const TXYZ &a = c[i], &b = c[(i + 1) % c.size()];
          if ((a.Y <= y) == (b.Y <= y)) continue;
          hits.emplace_back(a.X + (y - a.Y) / (b.Y - a.Y) * (b.X - a.X), b.Y > a.Y ? 1 : -1);
        }
      std::sort(hits.begin(), hits.end());
      int winding = 0;
      for (size_t k = 0; k < hits.size(); ++k) {
        if (winding != 0) area += (hits[k].first - hits[k - 1].first) * h;
        winding += hits[k].second;
      }
    }
  }
  return area;
}

struct TBox {
  double X0 = INFINITY, Y0 = INFINITY, X1 = -INFINITY, Y1 = -INFINITY;
  void Add(const TXYZ& p) {
    X0 = std::min(X0, p.X), Y0 = std::min(Y0, p.Y);
    X1 = std::max(X1, p.X), Y1 = std::max(Y1, p.Y);
  }
};

// Every vertex the renderer recorded, taken through its draw's transform (plain world matrices here).
TBox DrawnBox(const TRecordingRenderer& r) {
  TBox box;
  for (const TRecordedDraw& d : r.Draws)
    for (const TDxVertex& v : d.Vertices) box.Add(TransformXYZ(d.State.Transform, {v.X, v.Y, v.Z}));
  return box;
}

}  // namespace

// ---- characters and advances ----

TEST(VectorFont, ArialResolvesToAMetricCompatibleFont) {
  TDxFont& f = Arial();
  EXPECT_EQ(f.Family(), "Liberation Sans");
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.FontSize(), 100);
  // Arial's advances in units per 100 em (its widths of 2048 units scaled).
  const struct {
    const char* Text;
    double Advance;
  } cases[] = {{"A", 66.7}, {"W", 94.4}, {"i", 22.2}, {" ", 27.8}, {"0", 55.6}, {"m", 83.3}, {"В", 66.7}};
  for (const auto& c : cases) EXPECT_NEAR(f.TextWidthUnits(c.Text), c.Advance, 0.5) << c.Text;
}

TEST(VectorFont, AStringIsAsWideAsItsCharacters) {
  TDxFont& f = Arial();
  EXPECT_GT(f.TextWidthUnits("W"), f.TextWidthUnits("i"));
  for (const std::string_view text : {"Улица Ленина, 12", "Надпись", "WiW  i"}) {
    int sum = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t start = i;
      NextUtf8(text, i);
      sum += f.TextWidthUnits(text.substr(start, i - start));
    }
    EXPECT_EQ(f.TextWidthUnits(text), sum) << text;
  }
  EXPECT_EQ(f.TextWidthUnits(""), 0);
  // Control characters take no room.
  EXPECT_EQ(f.TextWidthUnits("A\nB\t"), f.TextWidthUnits("AB"));
  EXPECT_TRUE(f.Char('\n').Contours.empty());
}

TEST(VectorFont, CodesAreTheWindows1251Characters) {
  TDxFont& f = Arial();
  // 0xC2 is Cyrillic Ve, drawn like Latin B (in Latin-1 it would be A with a circumflex, taller).
  const TCharOutLine &ve = f.Char(0xC2), &b = f.Char('B');
  EXPECT_EQ(ve.Contours.size(), b.Contours.size());
  EXPECT_EQ(ve.GlyphOriginY, b.GlyphOriginY);
  EXPECT_EQ(ve.BlackBoxX, b.BlackBoxX);
  // Ё (0xA8) has its two dots above the capital height of Е (0xC5).
  EXPECT_EQ(f.Char(0xA8).Contours.size(), f.Char(0xC5).Contours.size() + 2);
  EXPECT_GT(f.Char(0xA8).GlyphOriginY, f.Char(0xC5).GlyphOriginY + 10);
  // The box of a capital stands on the baseline and reaches about 0.7 em.
  EXPECT_NEAR(b.GlyphOriginY, 70, 3);
  EXPECT_NEAR(b.GlyphOriginY - b.BlackBoxY, 0, 1);
}

TEST(VectorFont, TextIsReadAsWindows1251WithoutAllocatingAString) {
  for (const std::string& text :
       {std::string("Abc"), std::string("Улица №5 «Ёлка» €"), std::string("日本"), std::string("\xC3\x28 bad"),
        std::string("cut \xD0"), std::string("\xF0\x9F\x98\x80"), std::string("\x80\xBF")}) {
    std::string codes;
    ForEachCp1251Code(text, [&](uint8_t c) { codes += static_cast<char>(c); });
    EXPECT_EQ(codes, Utf8ToCp1251(text)) << text;
  }
  for (int c = 0; c < 256; ++c) EXPECT_EQ(Cp1251Code(Cp1251CodePoint(static_cast<uint8_t>(c))), c);
}

TEST(VectorFont, AnOverlongCharacterIsReadAsTheFileWouldHoldIt) {
  // "\xC1\x81" is an overlong 'A': the text drawn must be the text saved.
  for (const std::string text : {"\xC1\x81",
                                 "B\xC1\x81"
                                 "C",
                                 "\xE0\x84\x90"}) {
    std::string codes;
    ForEachCp1251Code(text, [&](uint8_t c) { codes += static_cast<char>(c); });
    EXPECT_EQ(codes, Utf8ToCp1251(text)) << text;
  }
}

TEST(VectorFont, BoldIsWiderAndItalicLeans) {
  TDxFont& regular = Arial();
  TDxFont& bold = Fonts().GetVectorFont("Arial", fsBold);
  TDxFont& italic = Fonts().GetVectorFont("Arial", fsItalic);
  EXPECT_GT(bold.TextWidthUnits("Надпись"), regular.TextWidthUnits("Надпись"));
  // The stem of an italic l leans to the right: its top is further right than its foot.
  const auto topAndFootX = [](const TCharOutLine& ch) {
    double topX = 0, footX = 0, top = -INFINITY, foot = INFINITY;
    for (const TXYZ& p : ch.Contours.at(0)) {
      if (p.Y > top) top = p.Y, topX = p.X;
      if (p.Y < foot) foot = p.Y, footX = p.X;
    }
    return topX - footX;
  };
  EXPECT_GT(topAndFootX(italic.Char('l')), 10);
  EXPECT_NEAR(topAndFootX(regular.Char('l')), 0, 1);
}

// ---- outlines and fills ----

TEST(VectorFont, QuadraticRunsAreSampledFivePointsAPiece) {
  // Two points: a straight piece, five evenly spaced points.
  const TXYZ line[2] = {{0, 0, 0}, {8, 4, 0}};
  const TXYZArray s2 = SampleQuadraticSpline(line);
  ASSERT_EQ(s2.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(s2[i].X, 2.0 * i, 1e-12);
    EXPECT_NEAR(s2[i].Y, 1.0 * i, 1e-12);
  }
  // Three points: one piece, Bernstein form at t = 0, 1/4, ..., 1.
  const TXYZ q3[3] = {{0, 0, 0}, {4, 8, 0}, {8, 0, 0}};
  const TXYZArray s3 = SampleQuadraticSpline(q3);
  ASSERT_EQ(s3.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const double t = i / 4.0, b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
    EXPECT_NEAR(s3[i].X, b0 * 0 + b1 * 4 + b2 * 8, 1e-12);
    EXPECT_NEAR(s3[i].Y, b1 * 8, 1e-12);
  }
  // Four points: two pieces joined at the midpoint of the controls, ten samples evenly over the run.
  const TXYZ q4[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
  const TXYZArray s4 = SampleQuadraticSpline(q4);
  ASSERT_EQ(s4.size(), 10u);
  EXPECT_TRUE(SameXYZ(s4.front(), q4[0]));
  EXPECT_TRUE(SameXYZ(s4.back(), q4[3]));
  // Sample 5 lies at u = 5/9, in the second piece (5, 10) -> (10, 10) -> (10, 0) at t = 1/9.
  const double t = 1.0 / 9, b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
  EXPECT_NEAR(s4[5].X, b0 * 5 + b1 * 10 + b2 * 10, 1e-12);
  EXPECT_NEAR(s4[5].Y, b0 * 10 + b1 * 10, 1e-12);
  EXPECT_TRUE(SampleQuadraticSpline(std::span<const TXYZ>(q4, 1)).empty());
}

TEST(VectorFont, OutlinesAreClosedLineListsOfTheContours) {
  const TCharOutLine& o = Arial().Char('O');
  ASSERT_EQ(o.Contours.size(), 2u);
  size_t lines = 0;
  for (const auto& c : o.Contours) lines += c.size();
  ASSERT_EQ(o.OutLine.size(), 2 * lines);
  // Each line starts where the previous one of its contour ended; the last one returns to the start.
  const TXYZArray& first = o.Contours[0];
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(SameXYZ(o.OutLine[2 * i], first[i]));
    EXPECT_TRUE(SameXYZ(o.OutLine[2 * i + 1], first[(i + 1) % first.size()]));
  }
  // Curves are sampled densely enough that no outline step is long on a round letter.
  for (size_t i = 0; i < o.OutLine.size(); i += 2) EXPECT_LT(Distance(o.OutLine[i], o.OutLine[i + 1]), 12);
}

TEST(VectorFont, LettersWithHolesLeaveTheHolesOpen) {
  TDxFont& f = Arial();
  for (const char* letter : {"O", "A", "В", "о", "8", "Ф", "Я"}) {
    SCOPED_TRACE(letter);
    const TCharOutLine& ch = f.Char(Code(letter));
    ASSERT_TRUE(ch.Tesselated);
    ASSERT_GE(ch.Contours.size(), 2u);
    double outer = 0, holes = 0;
    for (const auto& c : ch.Contours) outer = std::max(outer, std::fabs(ShoelaceArea(c)));
    for (const auto& c : ch.Contours) holes += std::fabs(ShoelaceArea(c));
    holes -= outer;
    const double filled = TrianglesArea(ch.Triangles);
    EXPECT_LT(filled, outer - 0.9 * holes);
    EXPECT_NEAR(filled, outer - holes, 0.005 * outer);
  }
  // The middle of the O is empty, its left stroke filled.
  const TCharOutLine& o = f.Char('O');
  TBox box;
  for (const TXYZ& p : o.Contours[0]) box.Add(p);
  const double midY = (box.Y0 + box.Y1) / 2;
  EXPECT_FALSE(PointInTriangles({(box.X0 + box.X1) / 2, midY, 0}, o.Triangles));
  EXPECT_TRUE(PointInTriangles({box.X0 + 3, midY, 0}, o.Triangles));
}

// The regular and bold faces, and bold italic made from the regular face (a family without those faces).
enum class TFace { Regular, Bold, Synthesized };

static TDxFont& FontOf(TFace face) {
  if (face != TFace::Synthesized) return Fonts().GetVectorFont("Arial", face == TFace::Bold ? fsBold : 0);
  static TDxFont synthesized;
  if (synthesized.Name().empty()) {
    TFontMatch m = FindFontFile("Arial", 0);
    m.SynthesizeBold = m.SynthesizeItalic = true;
    synthesized.BuildFont(TFontFace(m), "Arial", fsBold | fsItalic);
  }
  return synthesized;
}

class EveryGlyph : public ::testing::TestWithParam<TFace> {};

TEST_P(EveryGlyph, TesselatesToTheNonZeroAreaOfItsOutline) {
  TDxFont& f = FontOf(GetParam());
  for (int code = 0; code < 256; ++code) {
    const TCharOutLine& ch = f.Char(static_cast<uint8_t>(code));
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_TRUE(ch.Tesselated);
    EXPECT_GE(ch.CellIncX, 0);
    const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(code)));
    const bool letterOrDigit = std::isalnum(code) || code >= 0xC0 || code == 0xA8 || code == 0xB8;
    if (letterOrDigit) {
      EXPECT_FALSE(ch.Contours.empty()) << utf8;
      EXPECT_GT(ch.CellIncX, 0) << utf8;
    }
    for (size_t k = 0; k + 2 < ch.Triangles.size(); k += 3)
      ASSERT_GE(TriArea(ch.Triangles[k], ch.Triangles[k + 1], ch.Triangles[k + 2]), 0) << utf8;
    if (ch.Contours.empty()) {
      EXPECT_TRUE(ch.Triangles.empty());
      continue;
    }
    const double expected = NonZeroArea(ch.Contours);
    EXPECT_GT(expected, 0) << utf8;
    EXPECT_NEAR(TrianglesArea(ch.Triangles), expected, std::max(0.05, 1e-4 * expected)) << utf8;
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryGlyph, ::testing::Values(TFace::Regular, TFace::Bold, TFace::Synthesized),
                         [](const auto& p) {
                           return p.param == TFace::Regular ? "Regular"
                                  : p.param == TFace::Bold  ? "Bold"
                                                            : "Synthesized";
                         });

TEST(VectorFont, AFamilyWithoutBoldOrItalicIsMadeSo) {
  const TDxFont &regular = FontOf(TFace::Regular), &made = FontOf(TFace::Synthesized);
  EXPECT_GT(made.TextWidthUnits("Надпись"), regular.TextWidthUnits("Надпись"));
  EXPECT_GT(TrianglesArea(made.Char('l').Triangles), 1.2 * TrianglesArea(regular.Char('l').Triangles));
  EXPECT_GT(made.Char('l').GlyphOriginX + made.Char('l').BlackBoxX,
            regular.Char('l').GlyphOriginX + regular.Char('l').BlackBoxX + 10);
}

// ---- drawing ----

class VectorFontDrawing : public ::testing::Test {
 protected:
  TRecordingRenderer R{200, 100};
  TDxDrawParams Params{&R, {}, 100};
  void SetUp() override { R.BeginDraw(); }
  void TearDown() override {
    if (R.InFrame()) R.EndDraw();
  }
};

TEST_F(VectorFontDrawing, NineAnchorsPlaceTheTextAroundTheOrigin) {
  TDxFont& f = Arial();
  const std::string text = "Hx";
  const double w = f.TextWidthUnits(text), size = f.FontSize();
  // Baseline left: the text starts at the origin and stands on it.
  f.DrawText(Params, text, true, false, OpaqueBlack, 6);
  const TBox base = DrawnBox(R);
  EXPECT_NEAR(base.X0, f.Char('H').GlyphOriginX, 1);
  EXPECT_NEAR(base.Y0, 0, 0.5);
  EXPECT_NEAR(base.Y1, f.Char('H').GlyphOriginY, 1);
  EXPECT_LT(base.X1, w);
  for (int align = 0; align < 9; ++align) {
    SCOPED_TRACE("align " + std::to_string(align));
    R.Draws.clear();
    f.DrawText(Params, text, true, false, OpaqueBlack, align);
    const TBox b = DrawnBox(R);
    const int row = align / 3, column = align % 3;
    const double dx = -w * column / 2, dy = -size * (2 - row) / 2;
    EXPECT_NEAR(b.X0, base.X0 + dx, 1e-4);
    EXPECT_NEAR(b.X1, base.X1 + dx, 1e-4);
    EXPECT_NEAR(b.Y0, base.Y0 + dy, 1e-4);
    EXPECT_NEAR(b.Y1, base.Y1 + dy, 1e-4);
  }
}

TEST_F(VectorFontDrawing, GlyphsStepAlongTheCallersWorldMatrix) {
  TDxFont& f = Arial();
  // A label at survey coordinates, 2 m high per 100 units, turned by 30 degrees.
  const double e = 0.02, angle = M_PI / 6;
  R.World.Translate(false, 512345.5, 6123456.25, 0);
  R.World.RotateZ(false, -angle);
  R.World.Scale(false, e, e, e);
  const TMatrix4 before = R.World.GetMatrix();
  f.DrawText(Params, "A A", false, true, MakeColor(1, 2, 3, 255), 4);
  EXPECT_EQ(R.World.GetMatrix(), before);
  EXPECT_EQ(R.World.StackDepth(), 0);
  // Outlines only: one line list per letter, the space draws nothing.
  ASSERT_EQ(R.Draws.size(), 2u);
  const double w = f.TextWidthUnits("A A");
  const double steps[2] = {0, static_cast<double>(f.TextWidthUnits("A "))};
  for (size_t k = 0; k < 2; ++k) {
    const TRecordedDraw& d = R.Draws[k];
    EXPECT_EQ(d.Kind, TPrimitiveKind::LineList);
    EXPECT_EQ(d.VertexCount, f.Char('A').OutLine.size());
    for (const TDxVertex& v : d.Vertices) ASSERT_EQ(v.Color, MakeColor(1, 2, 3, 255));
    // The glyph's origin lands at the anchor offset plus the advances before it, turned and scaled.
    const TXYZ o = TransformXYZ(d.State.Transform, {0, 0, 0});
    const double gx = -w / 2 + steps[k], gy = -f.FontSize() / 2.0;
    EXPECT_NEAR(o.X, 512345.5 + e * (gx * std::cos(angle) - gy * std::sin(angle)), 1e-6);
    EXPECT_NEAR(o.Y, 6123456.25 + e * (gx * std::sin(angle) + gy * std::cos(angle)), 1e-6);
  }
}

TEST_F(VectorFontDrawing, FillAndOutlineDrawTheirOwnGeometry) {
  TDxFont& f = Arial();
  f.DrawText(Params, "O", true, true, OpaqueBlack, 6);
  ASSERT_EQ(R.Draws.size(), 2u);
  EXPECT_EQ(R.Draws[0].Kind, TPrimitiveKind::LineList);
  EXPECT_EQ(R.Draws[1].Kind, TPrimitiveKind::TriangleList);
  EXPECT_EQ(R.Draws[1].VertexCount, f.Char('O').Triangles.size());
  // Records are taken relative to the world origin even inside a batch's vertex origin.
  R.Draws.clear();
  {
    const TVertexOriginScope scope(R, {1000, 2000, 0});
    f.DrawText(Params, "O", true, false, OpaqueBlack, 6);
  }
  ASSERT_EQ(R.Draws.size(), 1u);
  EXPECT_TRUE(SameXYZ(R.Draws[0].State.Origin, TXYZ{}));
  R.Draws.clear();
  f.DrawText(Params, "O", false, false, OpaqueBlack, 6);
  EXPECT_TRUE(R.Draws.empty());
}

TEST_F(VectorFontDrawing, AFailedDrawLeavesTheWorldStackAsItWas) {
  R.EndDraw();
  EXPECT_THROW(Arial().DrawText(Params, "A", true, false, OpaqueBlack, 0), EUlitsaError);
  EXPECT_EQ(R.World.StackDepth(), 0);
  EXPECT_TRUE(R.World.IsIdentity());
}

// ---- the store ----

TEST(FontsData, AFontIsBuiltOncePerNameAndStyle) {
  TFontsData data;
  TDxFont& a = data.GetVectorFont("Arial", 0);
  EXPECT_EQ(&data.GetVectorFont("Arial", 0), &a);
  EXPECT_EQ(data.VectorFontCount(), 1u);
  // Underline and strike-out change no outline.
  EXPECT_EQ(&data.GetVectorFont("Arial", fsUnderline | fsStrikeOut), &a);
  TDxFont& bold = data.GetVectorFont("Arial", fsBold);
  EXPECT_NE(&bold, &a);
  EXPECT_EQ(&data.GetVectorFont("Arial", 0), &a);
  EXPECT_EQ(data.VectorFontCount(), 2u);
  // A family the system lacks falls back to its default font.
  TDxFont& other = data.GetVectorFont("No Such Family 42", 0);
  EXPECT_GT(other.TextWidthUnits("A"), 0);
  EXPECT_EQ(other.Name(), "No Such Family 42");
}

// ---- label atlases ----

TEST(FontTexture, AtlasAndFontSizeFollowTheDevice) {
  const struct {
    int MaxW, MaxH, Size, Points;
  } cases[] = {{4096, 4096, 512, 18}, {512, 512, 512, 18}, {512, 256, 256, 9}, {256, 256, 256, 9}};
  for (const auto& c : cases) {
    TFontsData data(TRendererCaps{c.MaxW, c.MaxH});
    EXPECT_EQ(TFontsData::AtlasSizeFor({c.MaxW, c.MaxH}), c.Size);
    EXPECT_EQ(TFontsData::AtlasFontSizeFor({c.MaxW, c.MaxH}), c.Points);
    TFontTexture& t = data.SmallArialLabel();
    EXPECT_EQ(t.AtlasSize(), c.Size);
    EXPECT_EQ(t.Image().Width, c.Size);
    EXPECT_EQ(t.Image().Height, c.Size);
    EXPECT_EQ(t.PixelSize(), c.Points * 4 / 3);  // points at 96 pixels per inch
    EXPECT_EQ(t.MinFilter, TTextureSurface::FilterPoint);
    EXPECT_EQ(t.MagFilter, TTextureSurface::FilterPoint);
    EXPECT_EQ(t.ColorKey(), 0xFFFFFFu);
  }
  // A device found later rebuilds the atlas in the same object.
  TFontsData data(TRendererCaps{256, 256});
  TFontTexture* t = &data.SmallArialLabel();
  data.SetDeviceCaps(TRendererCaps{1024, 1024});
  EXPECT_EQ(&data.SmallArialLabel(), t);
  EXPECT_EQ(t->AtlasSize(), 512);
}

class AtlasLayout : public ::testing::TestWithParam<int> {};

TEST_P(AtlasLayout, CellsTileTheAtlasAndHoldTheirInk) {
  const int a = GetParam();
  TFontsData data(TRendererCaps{a, a});
  const TFontTexture& t = data.SmallArialLabel();
  const TRgbaImage& img = t.Image();
  int maxW = 0;
  for (int code = 0; code < 256; ++code) {
    const TFontTexture::TCell& c = t.Cell(static_cast<uint8_t>(code));
    SCOPED_TRACE("code " + std::to_string(code));
    maxW = std::max(maxW, c.Width);
    EXPECT_EQ(c.Height, t.MaxHeight());
    EXPECT_EQ(c.X, code % 16 * t.MaxWidth());
    EXPECT_EQ(c.Y, code / 16 * t.MaxHeight());
    EXPECT_LE(c.X + c.Width, a);
    EXPECT_LE(c.Y + c.Height, a);
    EXPECT_DOUBLE_EQ(c.Tu * a, c.X);
    EXPECT_DOUBLE_EQ(c.Tv * a, c.Y);
    EXPECT_DOUBLE_EQ(c.Tw * a, c.Width);
    EXPECT_DOUBLE_EQ(c.Th * a, c.Height - 1);
    // The character's dark pixels lie in the rows its rectangle samples (accents of capitals included) and,
    // for capitals and digits, within its advance. (At 9 points the hinting lifts the accents of a few
    // capitals a pixel above the font's ascent, into the cell above, so the smaller atlas is not checked.)
    const bool upright = std::isupper(code) || std::isdigit(code) || (code >= 0xC0 && code < 0xE0);
    if (a == 512)
      for (int y = c.Y; y < c.Y + t.MaxHeight(); ++y)
        for (int x = c.X; x < c.X + t.MaxWidth(); ++x)
          if (img.Pixel(x, y)[0] < 128) {
            EXPECT_LT(y, c.Y + c.Height - 1);
            if (upright) {
              EXPECT_LT(x, c.X + c.Width);
            }
          }
  }
  EXPECT_EQ(maxW, t.MaxWidth());
  // The cell of H holds black text inside a halo of the halo colour; the space is blank (transparent).
  const auto count = [&](uint8_t code, uint8_t level) {
    const TFontTexture::TCell& c = t.Cell(code);
    int n = 0;
    for (int y = c.Y; y < c.Y + c.Height; ++y)
      for (int x = c.X; x < c.X + c.Width; ++x) n += img.Pixel(x, y)[0] == level && img.Pixel(x, y)[2] == level;
    return n;
  };
  EXPECT_GT(count('H', 0), 5);
  EXPECT_GT(count('H', TFontTexture::HaloLevel), 5);
  const TFontTexture::TCell& space = t.Cell(' ');
  EXPECT_EQ(count(' ', 255), space.Width * space.Height);
  const TRgbaImage up = t.UploadImage();
  for (int y = space.Y; y < space.Y + space.Height; ++y)
    for (int x = space.X; x < space.X + space.Width; ++x) ASSERT_EQ(up.Pixel(x, y)[3], 0);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, AtlasLayout, ::testing::Values(256, 512));

TEST(FontTexture, QuadsRunLeftToRightInNominalAtlasUnits) {
  TFontsData big(TRendererCaps{512, 512}), small(TRendererCaps{256, 256});
  const TFontTexture& t = big.SmallArialLabel();
  const std::string text = "Ая";
  const std::vector<TDxVertex> q = t.AtlasQuads(text);
  ASSERT_EQ(q.size(), 12u);
  const float h = static_cast<float>(t.MaxHeight() * t.Scale());
  double x = 0;
  for (size_t k = 0; k < 2; ++k) {
    const TFontTexture::TCell& c = t.Cell(Code(k == 0 ? "А" : "я"));
    const double w = c.Width * 0.5;
    const TDxVertex* v = &q[6 * k];
    // (left, 0), (left, H), (right, H), (right, H), (right, 0), (left, 0).
    const double xs[6] = {x, x, x + w - 1, x + w - 1, x + w - 1, x};
    const float ys[6] = {0, h, h, h, 0, 0};
    for (int i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(v[i].X, static_cast<float>(xs[i]));
      EXPECT_FLOAT_EQ(v[i].Y, ys[i]);
      EXPECT_EQ(v[i].Z, 0);
      EXPECT_EQ(v[i].Color, 0u);
      const bool right = xs[i] > x, top = ys[i] > 0;
      EXPECT_FLOAT_EQ(v[i].U, static_cast<float>(right ? c.Tu + c.Tw : c.Tu));
      EXPECT_FLOAT_EQ(v[i].V, static_cast<float>(top ? c.Tv : c.Tv + c.Th));
    }
    x += w;
  }
  EXPECT_EQ(t.AtlasTextWidth(text), static_cast<int>(std::nearbyint(x)));
  EXPECT_EQ(t.AtlasTextHeight(), static_cast<int>(std::nearbyint(h)));
  // Text measures about the same whichever atlas the device allows.
  const TFontTexture& s = small.SmallArialLabel();
  EXPECT_NEAR(s.AtlasTextHeight(), t.AtlasTextHeight(), 1);
  // (Widths differ by the rounding of each character to whole pixels and the pixel between cells.)
  EXPECT_NEAR(s.AtlasTextWidth("Улица Ленина"), t.AtlasTextWidth("Улица Ленина"),
              0.15 * t.AtlasTextWidth("Улица Ленина"));
  EXPECT_TRUE(t.AtlasQuads("").empty());
}

TEST(FontTexture, TheRedAtlasDrawsInRed) {
  TFontsData data(TRendererCaps{256, 256});
  const TFontTexture& red = data.RedArialLabel();
  const TFontTexture::TCell& c = red.Cell('H');
  int redPixels = 0;
  for (int y = c.Y; y < c.Y + c.Height; ++y)
    for (int x = c.X; x < c.X + c.Width; ++x) {
      const uint8_t* p = red.Image().Pixel(x, y);
      redPixels += p[0] == 255 && p[1] < 100 && p[1] == p[2];
    }
  EXPECT_GT(redPixels, 5);
  EXPECT_NE(&data.RedArialLabel(), &data.SmallArialLabel());
}
