#pragma once
// The street's design style libraries: picture blocks, line styles and fill styles. Each style keeps its
// picture as the complete bitmap file image that the street file holds.
#include <cstdint>
#include <string>
#include <vector>

#include "base/BinaryStream.h"

namespace ulitsa {

// A Windows bitmap file image ("BM", its size in bytes 2..5); empty when the style has no picture.
using TBitmapImage = std::vector<uint8_t>;

// A block style: its picture drawn Width x Height metres with the pixel (AnchorX from the left, AnchorY from
// the top) on the block's point. A field missing from a record keeps these values.
struct TDsnBlockDef {
  std::string Name;
  TBitmapImage Picture;
  float Width = 0, Height = 0;
  int32_t AnchorX = 0, AnchorY = 0;
};

// A line style: a band Width metres wide, its centre Disp metres to the right of the line, the picture
// repeated every Period metres along it.
struct TDsnLineDef {
  std::string Name;
  float Period = 1, Width = 0.2f, Disp = 0;
  TBitmapImage Picture;
};

struct TDsnFigDef {
  std::string Name;
  float PeriodX = 1, PeriodY = 1;
  TBitmapImage Picture;
};

// One library block: the list ident, "ITEMSCNT" and the count, then the styles. A block whose list ident
// is missing leaves the library as it is.
struct TDsnBlockDefList {
  std::vector<TDsnBlockDef> Styles;
  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;
};
struct TDsnLineDefList {
  std::vector<TDsnLineDef> Styles;
  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;
};
struct TDsnFigDefList {
  std::vector<TDsnFigDef> Styles;
  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;
};

// A bitmap file image as it stands in a stream, framed by its own header's size field.
TBitmapImage ReadBitmapImage(TReadStream& s);
// A 24-bit bitmap file image of width x height pixels, pixel(x, y) (y from the top) giving 0x00RRGGBB.
TBitmapImage MakeBitmapImage(int width, int height, uint32_t (*pixel)(int x, int y, const void* ctx),
                             const void* ctx = nullptr);
// The picture a new style has: 16 x 16 pixels of 24 bits, a grey frame around a white field.
TBitmapImage NewStylePicture();

// One style record (its own ident first), as in the library blocks and in the dialogs' style files
// ("*.PdrBlock" holds a block style, "*.PdrLnDef" a line or a fill style). Every field after the ident is
// optional on reading and always written, the picture only when there is one.
void SaveBlockStyle(TWriteStream& s, const TDsnBlockDef& d);
TDsnBlockDef LoadBlockStyle(TReadStream& s);
void SaveLineStyle(TWriteStream& s, const TDsnLineDef& d);
TDsnLineDef LoadLineStyle(TReadStream& s);
void SaveFigStyle(TWriteStream& s, const TDsnFigDef& d);
TDsnFigDef LoadFigStyle(TReadStream& s);

// The styles the dialogs' New button makes: "Новый блок" 1 x 1 m; "Новый стиль" with the record defaults.
TDsnBlockDef NewBlockStyle();
TDsnLineDef NewLineStyle();
TDsnFigDef NewFigStyle();

// The index of the first style of that name (compared exactly), -1 when there is none.
template <class TStyle>
int FindStyle(const std::vector<TStyle>& styles, const std::string& name) {
  for (size_t i = 0; i < styles.size(); ++i)
    if (styles[i].Name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace ulitsa
