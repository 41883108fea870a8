#pragma once
// Fonts of the system: font files found by family and style through fontconfig, opened with FreeType,
// and the program's store of fonts (TFontsData): the cache of vector fonts by name and style and the two
// label atlases.
//
// A family the system lacks resolves as fontconfig says: "Arial" becomes a metric-compatible free font
// (Liberation Sans), an unknown name the system's default sans-serif. Bold and italic come from the
// family's own faces; a family without them is made bold or slanted from its regular face, as Windows does.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/Cp1251.h"
#include "render/Renderer.h"

struct FT_FaceRec_;

namespace ulitsa {

class TDxFont;
class TFontTexture;

// A font style: a set of bold, italic, underline and strike-out, as the street file stores it (bit 0 bold,
// bit 1 italic, bit 2 underline, bit 3 strike-out). Outlines and atlases follow bold and italic only.
using TFontStyles = uint8_t;
inline constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// The font file that stands for a family and style.
struct TFontMatch {
  std::filesystem::path File;
  int FaceIndex = 0;
  std::string Family;  // the family of the file found (not necessarily the one asked for)
  std::string StyleName;
  // The face found is not bold (italic) although the style asks for it: the outlines are made so.
  bool SynthesizeBold = false;
  bool SynthesizeItalic = false;
};

// Asks fontconfig for the best scalable font of the family and style. Raises EUlitsaError when the system
// has no scalable font at all.
TFontMatch FindFontFile(std::string_view family, TFontStyles style);

// An open FreeType face of a found font file.
class TFontFace {
 public:
  // FindFontFile, then opens the file; EUlitsaError names the family when it cannot be opened.
  TFontFace(std::string_view family, TFontStyles style);
  explicit TFontFace(const TFontMatch& match);
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  FT_FaceRec_* Handle() const { return Face_; }
  const TFontMatch& Match() const { return Match_; }
  int UnitsPerEm() const;
  // The glyph of a Unicode character; 0 (the font's missing-glyph box) when the font lacks it.
  unsigned GlyphIndex(char32_t c) const;

 private:
  TFontMatch Match_;
  FT_FaceRec_* Face_ = nullptr;
};

// Control characters (codes below 32, 127 and the unassigned 0x98) have no glyph and no advance.
bool IsControlCode(uint8_t code);
// Calls f(code) for each character of a UTF-8 text as a Windows-1251 code, in order, without allocating:
// characters Windows-1251 cannot hold, and bytes that are no valid UTF-8, become '?' (as Utf8ToCp1251).
template <class F>
void ForEachCp1251Code(std::string_view utf8, F&& f) {
  for (size_t i = 0; i < utf8.size();) f(NextCp1251Code(utf8, i));
}

// The program's fonts: created once at start-up and kept for the whole run.
class TFontsData {
 public:
  // The atlases are made for a device with these capabilities (SetDeviceCaps may change them).
  explicit TFontsData(const TRendererCaps& caps = {});
  ~TFontsData();
  TFontsData(const TFontsData&) = delete;
  TFontsData& operator=(const TFontsData&) = delete;

  // The vector font of that name and style, built on the first request; the last result is remembered,
  // so a repeated request returns at once. Raises EUlitsaError when no font can be opened.
  TDxFont& GetVectorFont(std::string_view name, TFontStyles style);
  // Vector fonts built so far.
  size_t VectorFontCount() const { return Fonts_.size(); }

  // The label atlases: Arial in black and in red, built on first use. Their objects stay the same for the
  // life of the store, so batches may keep them.
  TFontTexture& SmallArialLabel();
  TFontTexture& RedArialLabel();
  // Atlas size and font size for a device: 512 and 18 when its maximum texture width and height are both at
  // least 512, else 256 and 9.
  static int AtlasSizeFor(const TRendererCaps& caps);
  static int AtlasFontSizeFor(const TRendererCaps& caps);
  // The device the atlases are for; atlases already built are rebuilt when their size changes. Call it
  // when the display renderer is made, before streets build their text.
  void SetDeviceCaps(const TRendererCaps& caps);

 private:
  TFontTexture& Atlas(std::unique_ptr<TFontTexture>& atlas, TColor color);

  TRendererCaps Caps_;
  // Keyed by name and the style's bold and italic bits.
  std::map<std::pair<std::string, TFontStyles>, std::unique_ptr<TDxFont>> Fonts_;
  TDxFont* Last_ = nullptr;
  std::string LastName_;
  TFontStyles LastStyle_ = 0;
  std::unique_ptr<TFontTexture> Black_, Red_;
};

// The process-wide store, created on first use and kept until the process ends.
TFontsData& FontsData();

}  // namespace ulitsa
