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

struct TDsnBlockDef {
  std::string Name;
  TBitmapImage Picture;
  float Width = 1, Height = 1;
  int32_t AnchorX = 0, AnchorY = 0;
};

struct TDsnLineDef {
  std::string Name;
  float Period = 1, Width = 0.1f, Disp = 0;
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

}  // namespace ulitsa
