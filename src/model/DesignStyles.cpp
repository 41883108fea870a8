#include "model/DesignStyles.h"

#include <cstring>

namespace ulitsa {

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
  s.WriteBytes(pic.data(), pic.size());
}

// "ITEMSCNT" and its count; a missing count means none.
int32_t ReadItemCount(TReadStream& s, size_t minBytesEach) {
  return s.PeekIdent("ITEMSCNT") ? s.ReadCount(minBytesEach) : 0;
}

}  // namespace

void TDsnBlockDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnBlockDefList.LoadFromStream");
  if (!s.PeekIdent("BLOCKLST")) return;
  int32_t n = ReadItemCount(s, 12);
  std::vector<TDsnBlockDef> styles;
  for (int32_t i = 0; i < n; ++i) {
    s.RequireIdent("BLOCKDEF", "TDsnBlockDefList.LoadFromStream: Ident<>BLOCKDEF");
    TDsnBlockDef d;
    d.Name = s.ReadString();
    if (s.PeekIdent("BLOCKBMP")) d.Picture = ReadBitmapImage(s);
    if (s.PeekIdent("BLOCKWID")) d.Width = s.ReadFloat();
    if (s.PeekIdent("BLOCKHEI")) d.Height = s.ReadFloat();
    if (s.PeekIdent("BLOCKANC")) {
      d.AnchorX = s.ReadInt32();
      d.AnchorY = s.ReadInt32();
    }
    styles.push_back(std::move(d));
  }
  Styles = std::move(styles);
}

void TDsnBlockDefList::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("BLOCKLST");
  s.WriteIdent("ITEMSCNT");
  s.WriteInt32(static_cast<int32_t>(Styles.size()));
  for (const auto& d : Styles) {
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
}

void TDsnLineDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnLineDefList.LoadFromStream");
  if (!s.PeekIdent("DSNLNLST")) return;
  int32_t n = ReadItemCount(s, 8);
  std::vector<TDsnLineDef> styles;
  for (int32_t i = 0; i < n; ++i) {
    s.RequireIdent("DSNLNDEF", "TDsnLineDefList.LoadFromStream: Ident<>DSNLNDEF");
    TDsnLineDef d;
    if (s.PeekIdent("DEFNAME ")) d.Name = s.ReadString();
    if (s.PeekIdent("DEFPERID")) d.Period = s.ReadFloat();
    if (s.PeekIdent("DEFWIDTH")) d.Width = s.ReadFloat();
    if (s.PeekIdent("DEFDISP ")) d.Disp = s.ReadFloat();
    if (s.PeekIdent("DEFBMP  ")) d.Picture = ReadBitmapImage(s);
    styles.push_back(std::move(d));
  }
  Styles = std::move(styles);
}

void TDsnLineDefList::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("DSNLNLST");
  s.WriteIdent("ITEMSCNT");
  s.WriteInt32(static_cast<int32_t>(Styles.size()));
  for (const auto& d : Styles) {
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
}

void TDsnFigDefList::LoadFromStream(TReadStream& s) {
  TReadStream::TScope scope(s, "TDsnFigDefList.LoadFromStream");
  if (!s.PeekIdent("DSNFGLST")) return;
  int32_t n = ReadItemCount(s, 8);
  std::vector<TDsnFigDef> styles;
  for (int32_t i = 0; i < n; ++i) {
    s.RequireIdent("DSNFGDEF", "TDsnFigDefList.LoadFromStream: Ident<>DSNFGDEF");
    TDsnFigDef d;
    if (s.PeekIdent("DEFNAME ")) d.Name = s.ReadString();
    if (s.PeekIdent("DEFPERDX")) d.PeriodX = s.ReadFloat();
    if (s.PeekIdent("DEFPERDY")) d.PeriodY = s.ReadFloat();
    if (s.PeekIdent("DEFBMP  ")) d.Picture = ReadBitmapImage(s);
    styles.push_back(std::move(d));
  }
  Styles = std::move(styles);
}

void TDsnFigDefList::SaveToStream(TWriteStream& s) const {
  s.WriteIdent("DSNFGLST");
  s.WriteIdent("ITEMSCNT");
  s.WriteInt32(static_cast<int32_t>(Styles.size()));
  for (const auto& d : Styles) {
    s.WriteIdent("DSNFGDEF");
    s.WriteIdent("DEFNAME ");
    s.WriteString(d.Name);
    s.WriteIdent("DEFPERDX");
    s.WriteFloat(d.PeriodX);
    s.WriteIdent("DEFPERDY");
    s.WriteFloat(d.PeriodY);
    WritePicture(s, "DEFBMP  ", d.Picture);
  }
}

}  // namespace ulitsa
