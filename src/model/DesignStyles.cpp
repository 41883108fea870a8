/*
 * Turns block, line and fill styles into stream records and back, and paints the picture a fresh
 * style starts with. Each library's load and save go through the LoadList and SaveList templates,
 * which handle the list ident and count and call a per-style function for each record. Fields are
 * marked by eight-character idents, and the loaders must test them in the order the savers write
 * them.
 */
#include "model/DesignStyles.h"

#include <cstring>

namespace ulitsa {

// Checks the header in place without moving the position, so that ReadBytes then copies the whole
// image, header included. The size counts from the 'B': a new style's 16 x 16 picture states 54 +
// 48 * 16 = 822 bytes.
TBitmapImage ReadBitmapImage(TReadStream& s) {
  if (s.Remaining() < 14) s.Fail("bitmap header cut short");
  const uint8_t* p = s.Data() + s.Position();
  if (p[0] != 'B' || p[1] != 'M') s.Fail("bitmap without its \"BM\" signature");
  uint32_t size;
  std::memcpy(&size, p + 2, 4);
  if (size < 14 || size > s.Remaining()) s.Fail("bitmap size " + std::to_string(size) + " does not fit");
  TBitmapImage img(size);
  s.ReadBytes(img.data(), size);
  return img;
}

namespace {

void WritePicture(TWriteStream& s, const char* ident, const TBitmapImage& pic) {
  // A style without a picture leaves the field out: readers take every field as optional.
  if (pic.empty()) return;
  s.WriteIdent(ident);
  // No length goes before the bytes: ReadBitmapImage finds the end from bytes 2..5, so that field
  // must equal pic.size() or the next ident is read from the wrong place.
  s.WriteBytes(pic.data(), pic.size());
}

// "ITEMSCNT" and its count; a missing count means none.
int32_t ReadItemCount(TReadStream& s, size_t minBytesEach) {
  return s.PeekIdent("ITEMSCNT") ? s.ReadCount(minBytesEach) : 0;
}

}  // namespace

void SaveBlockStyle(TWriteStream& s, const TDsnBlockDef& d) {
  s.WriteIdent("BLOCKDEF");
  s.WriteString(d.Name);
  WritePicture(s, "BLOCKBMP", d.Picture);
  s.WriteIdent("BLOCKWID");
  s.WriteFloat(d.Width);
  s.WriteIdent("BLOCKHEI");
  s.WriteFloat(d.Height);
  s.WriteIdent("BLOCKANC");
  s.WriteInt32(d.AnchorX);
  s.WriteInt32(d.AnchorY);
}

TDsnBlockDef LoadBlockStyle(TReadStream& s) {
  s.RequireIdent("BLOCKDEF", "TDsnBlockDefList.LoadFromStream: Ident<>BLOCKDEF");
  TDsnBlockDef d;
  // The name has no ident of its own and is read unconditionally, unlike in the line and fill
  // records.
  d.Name = s.ReadString();
  if (s.PeekIdent("BLOCKBMP")) d.Picture = ReadBitmapImage(s);
  if (s.PeekIdent("BLOCKWID")) d.Width = s.ReadFloat();
  if (s.PeekIdent("BLOCKHEI")) d.Height = s.ReadFloat();
  if (s.PeekIdent("BLOCKANC")) {
    d.AnchorX = s.ReadInt32();
    d.AnchorY = s.ReadInt32();
  }
  return d;
}

void SaveLineStyle(TWriteStream& s, const TDsnLineDef& d) {
  s.WriteIdent("DSNLNDEF");
  s.WriteIdent("DEFNAME ");
  s.WriteString(d.Name);
  s.WriteIdent("DEFPERID");
  s.WriteFloat(d.Period);
  s.WriteIdent("DEFWIDTH");
  s.WriteFloat(d.Width);
  s.WriteIdent("DEFDISP ");
  s.WriteFloat(d.Disp);
  WritePicture(s, "DEFBMP  ", d.Picture);
}

// A match in PeekIdent also steps past the ident; a mismatch leaves it for the next test. Were
// DEFWIDTH stored before DEFPERID, the width would be taken and the period left unread.
TDsnLineDef LoadLineStyle(TReadStream& s) {
  s.RequireIdent("DSNLNDEF", "TDsnLineDefList.LoadFromStream: Ident<>DSNLNDEF");
  TDsnLineDef d;
  if (s.PeekIdent("DEFNAME ")) d.Name = s.ReadString();
  if (s.PeekIdent("DEFPERID")) d.Period = s.ReadFloat();
  if (s.PeekIdent("DEFWIDTH")) d.Width = s.ReadFloat();
  if (s.PeekIdent("DEFDISP ")) d.Disp = s.ReadFloat();
  if (s.PeekIdent("DEFBMP  ")) d.Picture = ReadBitmapImage(s);
  return d;
}

void SaveFigStyle(TWriteStream& s, const TDsnFigDef& d) {
  s.WriteIdent("DSNFGDEF");
  s.WriteIdent("DEFNAME ");
  s.WriteString(d.Name);
  s.WriteIdent("DEFPERDX");
  s.WriteFloat(d.PeriodX);
  s.WriteIdent("DEFPERDY");
  s.WriteFloat(d.PeriodY);
  WritePicture(s, "DEFBMP  ", d.Picture);
}

TDsnFigDef LoadFigStyle(TReadStream& s) {
  s.RequireIdent("DSNFGDEF", "TDsnFigDefList.LoadFromStream: Ident<>DSNFGDEF");
  TDsnFigDef d;
  if (s.PeekIdent("DEFNAME ")) d.Name = s.ReadString();
  if (s.PeekIdent("DEFPERDX")) d.PeriodX = s.ReadFloat();
  if (s.PeekIdent("DEFPERDY")) d.PeriodY = s.ReadFloat();
  if (s.PeekIdent("DEFBMP  ")) d.Picture = ReadBitmapImage(s);
  return d;
}

namespace {

// Collects into a local vector, so an exception from load leaves the library untouched. A list
// that is present with a count of zero still replaces the library with an empty one.
template <class TStyle>
void LoadList(TReadStream& s, const char* listIdent, size_t minBytesEach, std::vector<TStyle>& out,
              TStyle (*load)(TReadStream&)) {
  if (!s.PeekIdent(listIdent)) return;
  const int32_t n = ReadItemCount(s, minBytesEach);
  std::vector<TStyle> styles;
  for (int32_t i = 0; i < n; ++i) styles.push_back(load(s));
  out = std::move(styles);
}

template <class TStyle>
void SaveList(TWriteStream& s, const char* listIdent, const std::vector<TStyle>& styles,
              void (*save)(TWriteStream&, const TStyle&)) {
  // Written even for an empty list, so that loading it back clears the library instead of keeping
  // the old styles.
  s.WriteIdent(listIdent);
  s.WriteIdent("ITEMSCNT");
  s.WriteInt32(static_cast<int32_t>(styles.size()));
  for (const auto& d : styles) save(s, d);
}

}  // namespace

void TDsnBlockDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnBlockDefList.LoadFromStream");
  LoadList(s, "BLOCKLST", 12, Styles, &LoadBlockStyle);
}
void TDsnBlockDefList::SaveToStream(TWriteStream& s) const { SaveList(s, "BLOCKLST", Styles, &SaveBlockStyle); }

void TDsnLineDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnLineDefList.LoadFromStream");
  LoadList(s, "DSNLNLST", 8, Styles, &LoadLineStyle);
}
void TDsnLineDefList::SaveToStream(TWriteStream& s) const { SaveList(s, "DSNLNLST", Styles, &SaveLineStyle); }

void TDsnFigDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnFigDefList.LoadFromStream");
  LoadList(s, "DSNFGLST", 8, Styles, &LoadFigStyle);
}
void TDsnFigDefList::SaveToStream(TWriteStream& s) const { SaveList(s, "DSNFGLST", Styles, &SaveFigStyle); }

TBitmapImage MakeBitmapImage(int width, int height, uint32_t (*pixel)(int x, int y, const void* ctx), const void* ctx) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15, giving (15 + 3) / 4 * 4 = 16. The
  // arithmetic is 32-bit, so width and height must be non-negative and small enough for the total
  // to fit.
  const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t dataSize = rowSize * static_cast<uint32_t>(height);
  // Headers take 14 + 40 bytes; the fields not set below rely on the zero fill.
  std::vector<uint8_t> img(54 + dataSize, 0);
  const auto put32 = [&img](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) img[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  img[0] = 'B';
  img[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, which the pixel loop must match.
  put32(22, static_cast<uint32_t>(height));
  img[26] = 1;   // planes
  img[28] = 24;  // bits per pixel
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  size_t at = 54;
  for (int y = height - 1; y >= 0; --y) {  // rows bottom-up
    const size_t row = at;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y, ctx);
      // Low byte first turns 0x00RRGGBB into the format's blue, green, red order.
      img[at++] = static_cast<uint8_t>(c);
      img[at++] = static_cast<uint8_t>(c >> 8);
      img[at++] = static_cast<uint8_t>(c >> 16);
    }
    // Skips the row's padding, already zero.
    at = row + rowSize;
  }
  return img;
}

TBitmapImage NewStylePicture() {
  return MakeBitmapImage(16, 16, [](int x, int y, const void*) -> uint32_t {
    return x == 0 || y == 0 || x == 15 || y == 15 ? 0x808080u : 0xFFFFFFu;
  });
}

TDsnBlockDef NewBlockStyle() {
  TDsnBlockDef d;
  d.Name = "Новый блок";
  d.Picture = NewStylePicture();
  // The record defaults are 0, which would leave the new block without extent.
  d.Width = 1;
  d.Height = 1;
  return d;
}

TDsnLineDef NewLineStyle() {
  TDsnLineDef d;
  d.Name = "Новый стиль";
  d.Picture = NewStylePicture();
  return d;
}

TDsnFigDef NewFigStyle() {
  TDsnFigDef d;
  d.Name = "Новый стиль";
  d.Picture = NewStylePicture();
  return d;
}

}  // namespace ulitsa
