#include "render/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "render/FontTexture.h"
#include "render/VectorFont.h"

// fontconfig loses a few blocks while it parses its configuration (once per process); the leak checker of
// sanitizer builds is told to pass over them.
#if defined(__SANITIZE_ADDRESS__)
#define ULITSA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ULITSA_LEAK_CHECKED 1
#endif
#endif
#ifdef ULITSA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace ulitsa {
namespace {

FT_Library FreeType() {
  static const FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw EUlitsaError("TFontFace: FreeType cannot be initialised");
    return lib;
  }();
  return library;
}

struct TFcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TFcPattern = std::unique_ptr<FcPattern, TFcPatternDeleter>;

std::string PatternString(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<const char*>(s) : "";
}

int PatternInt(FcPattern* p, const char* object, int fallback) {
  int v = 0;
  return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

}  // namespace

// ---- characters ----

bool IsControlCode(uint8_t code) { return code < 32 || code == 127 || code == 0x98; }

// ---- font files ----

TFontMatch FindFontFile(std::string_view family, TFontStyles style) {
  if (!FcInit()) throw EUlitsaError("FindFontFile: fontconfig cannot be initialised");
  const bool bold = (style & fsBold) != 0, italic = (style & fsItalic) != 0;
  TFcPattern pattern(FcPatternCreate());
  const std::string name(family.empty() ? "sans-serif" : family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TFcPattern found(FcFontMatch(nullptr, pattern.get(), &result));
  if (!found) throw EUlitsaError("FindFontFile: no font for \"" + name + "\"");
  FcBool outline = FcFalse;
  if (FcPatternGetBool(found.get(), FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
    throw EUlitsaError("FindFontFile: no scalable font for \"" + name + "\"");
  TFontMatch m;
  m.File = PatternString(found.get(), FC_FILE);
  if (m.File.empty()) throw EUlitsaError("FindFontFile: no font file for \"" + name + "\"");
  m.FaceIndex = PatternInt(found.get(), FC_INDEX, 0);
  m.Family = PatternString(found.get(), FC_FAMILY);
  m.StyleName = PatternString(found.get(), FC_STYLE);
  m.SynthesizeBold = bold && PatternInt(found.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
  m.SynthesizeItalic = italic && PatternInt(found.get(), FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
  return m;
}

TFontFace::TFontFace(std::string_view family, TFontStyles style) : TFontFace(FindFontFile(family, style)) {}

TFontFace::TFontFace(const TFontMatch& match) : Match_(match) {
  if (FT_New_Face(FreeType(), match.File.c_str(), match.FaceIndex, &Face_) != 0 || !Face_)
    throw EUlitsaError("TFontFace: cannot open the font file " + match.File.string());
  if (!FT_IS_SCALABLE(Face_) || Face_->units_per_EM == 0) {
    FT_Done_Face(Face_);
    throw EUlitsaError("TFontFace: " + match.File.string() + " is not a scalable font");
  }
  FT_Select_Charmap(Face_, FT_ENCODING_UNICODE);
}

TFontFace::~TFontFace() { FT_Done_Face(Face_); }

int TFontFace::UnitsPerEm() const { return Face_->units_per_EM; }

unsigned TFontFace::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(Face_, c); }

// ---- the store ----

TFontsData::TFontsData(const TRendererCaps& caps) : Caps_(caps) {}

TFontsData::~TFontsData() = default;

TDxFont& TFontsData::GetVectorFont(std::string_view name, TFontStyles style) {
  style &= fsBold | fsItalic;
  if (Last_ && LastStyle_ == style && LastName_ == name) return *Last_;
  auto key = std::make_pair(std::string(name), style);
  auto it = Fonts_.find(key);
  if (it == Fonts_.end()) {
    const TFontFace face(name, style);
    auto font = std::make_unique<TDxFont>();
    font->BuildFont(face, std::string(name), style);
    it = Fonts_.emplace(std::move(key), std::move(font)).first;
  }
  Last_ = it->second.get();
  LastName_ = name;
  LastStyle_ = style;
  return *Last_;
}

int TFontsData::AtlasSizeFor(const TRendererCaps& caps) {
  return caps.MaxTextureWidth >= 512 && caps.MaxTextureHeight >= 512 ? 512 : 256;
}

int TFontsData::AtlasFontSizeFor(const TRendererCaps& caps) { return AtlasSizeFor(caps) == 512 ? 18 : 9; }

TFontTexture& TFontsData::Atlas(std::unique_ptr<TFontTexture>& atlas, TColor color) {
  if (!atlas) atlas = std::make_unique<TFontTexture>();
  if (atlas->AtlasSize() != AtlasSizeFor(Caps_)) {
    const TFontFace face("Arial", 0);
    atlas->BuildAtlas(face, AtlasFontSizeFor(Caps_), color, AtlasSizeFor(Caps_));
    atlas->MinFilter = TTextureSurface::FilterPoint;
    atlas->MagFilter = TTextureSurface::FilterPoint;
  }
  return *atlas;
}

TFontTexture& TFontsData::SmallArialLabel() { return Atlas(Black_, OpaqueBlack); }

TFontTexture& TFontsData::RedArialLabel() { return Atlas(Red_, MakeColor(255, 0, 0, 255)); }

void TFontsData::SetDeviceCaps(const TRendererCaps& caps) {
  Caps_ = caps;
  if (Black_ && Black_->AtlasSize() != AtlasSizeFor(caps)) SmallArialLabel();
  if (Red_ && Red_->AtlasSize() != AtlasSizeFor(caps)) RedArialLabel();
}

TFontsData& FontsData() {
  // Never destroyed: its atlases would otherwise outlive the program-wide texture list at exit.
  static TFontsData* const data = new TFontsData;
  return *data;
}

}  // namespace ulitsa
