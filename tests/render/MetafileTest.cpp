// Metafiles: what the writer makes, how headers and record chains are checked, and the conversion to SVG.
#include <gtest/gtest.h>

#include <cstring>

#include "render/Metafile.h"

using namespace ulitsa;

namespace {

// A 300 x 200 picture with a filled ellipse and a two-ring polygon, no outline. The tests below
// patch it at fixed places, relying on its end record being the last 20 bytes.
std::vector<uint8_t> Sample() {
  TEmfWriter w(300, 200);
  w.SetFill(EmfColor(215, 40, 47));
  w.SetStroke(std::nullopt, 0);
  w.Ellipse(0, 0, 300, 200);
  w.PolyPolygon({{{10, 10}, {100, 10}, {100, 100}}, {{20, 20}, {30, 20}, {30, 30}}});
  return w.Finish();
}

// Copies the word out because a byte offset need not be aligned for a 32-bit read; the four bytes
// from `at` must lie inside the buffer.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

TEST(MetafileTest, WriterMakesAWholeStreamWithItsSizeInTheHeader) {
  const std::vector<uint8_t> emf = Sample();
  const auto h = EmfHeaderOf(emf);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Bytes, emf.size());
  EXPECT_EQ(h->Width(), 300);
  EXPECT_EQ(h->Height(), 200);
  EXPECT_EQ(PictureFormatOf(emf), TPictureFormat::Emf);
  EXPECT_EQ(PictureSize(emf), (std::pair{300, 200}));
  EXPECT_TRUE(EmfRecordsAreWhole(emf.data(), emf.size()));
  size_t records = 0;
  // The second word of a record is its length, so adding it leads to the next one. The header is a
  // record too and is counted.
  for (size_t at = 0; at < emf.size(); at += WordAt(emf, at + 4)) ++records;
  EXPECT_EQ(records, h->Records);
  const std::string svg = PictureToSvg(emf, 64, 64);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The fill 215, 40, 47 written in hexadecimal is D7, 28, 2F.
  EXPECT_NE(svg.find("#D7282F"), std::string::npos) << "the fill colour";
}

TEST(MetafileTest, DamagedStreamsAreNoPictures) {
  const std::vector<uint8_t> good = Sample();
  // The header's own length, which is where the first record after it starts.
  const size_t firstRecord = WordAt(good, 4);
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  std::vector<TCase> cases;
  // Each case changes one word in a fresh copy of the good stream, so the damages never add up.
  auto with = [&](const char* what, size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + at, &v, 4);
    cases.push_back({what, b});
  };
  with("a record longer than the stream", firstRecord + 4, 1u << 20);
  // Type and length alone take 8 bytes, so no record can be 4 bytes long.
  with("a record of 4 bytes", firstRecord + 4, 4);
  with("a record length not a multiple of 4", firstRecord + 4, WordAt(good, firstRecord + 4) + 2);
  // Overwrites the type word of the 20-byte end record; the lengths still add up, and only the
  // missing end can give it away.
  with("the last record is no end record", good.size() - 20, 70);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_FALSE(EmfRecordsAreWhole(c.Bytes.data(), c.Bytes.size()));
    EXPECT_EQ(PictureToSvg(c.Bytes, 64, 64), "");
  }
  std::vector<uint8_t> cut(good.begin(), good.end() - 4);
  EXPECT_FALSE(EmfHeaderOf(cut)) << "the header's byte count is beyond the bytes";
  // Added after the loop on purpose: this case is put only to the header check, which looks for
  // the signature at byte 40.
  with("no signature", 40, 0);
  EXPECT_FALSE(EmfHeaderOf(cases.back().Bytes));
  EXPECT_EQ(PictureFormatOf(std::vector<uint8_t>{1, 2, 3}), TPictureFormat::Unknown);
  EXPECT_EQ(PictureSize(std::vector<uint8_t>{}), (std::pair{0, 0}));
}

namespace {

// Overwrites four bytes in place and never grows the buffer, so `at` + 4 must not exceed its size.
void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A record that carries bitmaps, as the format lays it out: its type, the size of its fixed part, and where
// the words "header offset, header size, bits offset, bits size" of its source and its mask bitmap are.
struct TBitmapLayout {
  const char* Name;
  // Byte offsets from the start of the record. The four words at Source and at Mask must end
  // within Fixed: for MASKBLT the mask's end exactly there, 112 + 16 = 128.
  uint32_t Type, Fixed, Source, Mask;  // Mask 0: none
};
constexpr TBitmapLayout kLayouts[] = {
    {"BITBLT", 76, 100, 84, 0},           {"STRETCHBLT", 77, 108, 84, 0},
    {"MASKBLT", 78, 128, 84, 112},        {"PLGBLT", 79, 140, 96, 124},
    {"SETDIBITSTODEVICE", 80, 76, 48, 0}, {"STRETCHDIBITS", 81, 80, 48, 0},
    {"CREATEMONOBRUSH", 93, 32, 16, 0},   {"CREATEDIBPATTERNBRUSHPT", 94, 32, 16, 0},
    {"ALPHABLEND", 114, 108, 84, 0},      {"TRANSPARENTBLT", 116, 108, 84, 0},
};

// A record of the layout with a 2 x 2 bitmap of 24 bits after its fixed part (a 40-byte header, two rows of
// 8 bytes) and, for the blits with a mask, a 2 x 2 mask of one bit (header, two colours, two rows of 4 bytes).
std::vector<uint8_t> BitmapRecord(const TBitmapLayout& l) {
  // The source bitmap takes 40 + 16 bytes and the mask 48 + 8, so a BITBLT record is 156 bytes and
  // a MASKBLT record 240, both multiples of 4 as the record chain requires.
  std::vector<uint8_t> r(l.Fixed + 40 + 16 + (l.Mask ? 48 + 8 : 0), 0);
  PutWord(r, 0, l.Type);
  PutWord(r, 4, static_cast<uint32_t>(r.size()));
  // Fills the four words in the fixed part at `field`, then the bitmap header at `at`: its size, a
  // width and height of 2, one plane, the bits per pixel and the size of the bits. The header size
  // in the record includes the colour table, and the bits follow directly after it.
  const auto bitmap = [&](uint32_t field, uint32_t at, uint16_t bitCount, uint32_t colours, uint32_t bits) {
    PutWord(r, field, at);
    PutWord(r, field + 4, 40 + colours * 4);
    PutWord(r, field + 8, at + 40 + colours * 4);
    PutWord(r, field + 12, bits);
    PutWord(r, at, 40);
    PutWord(r, at + 4, 2);
    PutWord(r, at + 8, 2);
    r[at + 12] = 1;
    std::memcpy(r.data() + at + 14, &bitCount, 2);
    PutWord(r, at + 20, bits);
  };
  // Rows are padded to 4 bytes: two pixels of 24 bits are 6 bytes, stored as 8, so two rows take
  // 16.
  bitmap(l.Source, l.Fixed, 24, 0, 16);
  if (l.Mask) bitmap(l.Mask, l.Fixed + 56, 1, 2, 8);
  return r;
}

// The sample picture with `record` before its end record; the header counts it.
std::vector<uint8_t> WithRecord(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> b = Sample();
  // The end record must stay last, so the new one goes in just before its 20 bytes.
  b.insert(b.end() - 20, record.begin(), record.end());
  // The header's total at byte 48 and its record count at byte 52 follow the insertion, so a
  // refusal comes from the inserted record and not from a header out of step.
  PutWord(b, 48, static_cast<uint32_t>(b.size()));
  PutWord(b, 52, WordAt(b, 52) + 1);
  return b;
}

}  // namespace

TEST(MetafileTest, BitmapsOfRecordsMustLieInsideThemAndHoldWhatTheirHeadersSay) {
  for (const TBitmapLayout& l : kLayouts) {
    SCOPED_TRACE(l.Name);
    // The undamaged record must pass first; otherwise the refusals below would prove nothing about
    // the damage.
    const std::vector<uint8_t> whole = WithRecord(BitmapRecord(l));
    ASSERT_TRUE(EmfHeaderOf(whole));
    EXPECT_TRUE(EmfRecordsAreWhole(whole.data(), whole.size()));
    EXPECT_NE(PictureToSvg(whole, 64, 64).find("<svg"), std::string::npos) << "a whole picture is converted";

    std::vector<uint8_t> none = BitmapRecord(l);
    // Four zero words mean that the record carries no bitmap, which is valid even though the old
    // bitmap bytes still follow the fixed part.
    for (uint32_t k = 0; k < 16; k += 4) PutWord(none, l.Source + k, 0);
    EXPECT_TRUE(EmfRecordsAreWhole(WithRecord(none).data(), WithRecord(none).size())) << "no bitmap at all";

    // The bitmap header starts right after the fixed part, so its width is at header + 4, its
    // height at + 8, its bit count at + 14 and its number of colours at + 32.
    const uint32_t size = WordAt(BitmapRecord(l), 4), header = l.Fixed;
    struct TDamage {
      const char* What;
      size_t At;
      uint32_t Value;
    };
    // Each value misses by little or is chosen to overflow. For BITBLT the header size becomes 156
    // - 100 + 4 = 60, which ends 4 bytes past the record; a height of 2^31 is the one 32-bit value
    // whose negation does not fit, and the huge width overflows when multiplied by the bits per
    // pixel.
    std::vector<TDamage> damages = {
        {"the header starts past the record", l.Source, size},
        {"the header runs past the record", l.Source + 4, size - l.Fixed + 4},
        {"the bits start past the record", l.Source + 8, size + 4},
        {"the bits run past the record", l.Source + 12, size},
        {"a header of 12 bytes", l.Source + 4, 12},
        {"a header larger than its part", header, 44},
        {"fewer bits than two rows of 8 bytes", l.Source + 12, 12},
        {"a height of 2^31 rows", header + 8, 0x80000000u},
        {"a width of 2^31 - 1 pixels", header + 4, 0x7FFFFFFFu},
        {"a colour table of 256 entries in no room", header + 14, 8},
        {"more colours than 8 bits allow", header + 32, 257},
        {"bits without a header", l.Source + 4, 0},
        {"a record shorter than its fixed part", 4, l.Fixed - 4},
    };
    if (l.Mask) damages.push_back({"the mask's bits run past the record", l.Mask + 12, size});
    for (const TDamage& d : damages) {
      SCOPED_TRACE(d.What);
      std::vector<uint8_t> record = BitmapRecord(l);
      PutWord(record, d.At, d.Value);
      // When the length word itself is changed, the bytes are cut to match, so the next record
      // still starts where the chain expects it and only the short fixed part is wrong.
      if (d.At == 4) record.resize(d.Value);
      const std::vector<uint8_t> b = WithRecord(record);
      EXPECT_FALSE(EmfRecordsAreWhole(b.data(), b.size()));
      EXPECT_EQ(PictureToSvg(b, 64, 64), "");
    }
  }
}

TEST(MetafileTest, SizesOfSvgAndPlaceableWmf) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 450 250"></svg>)";
  EXPECT_EQ(PictureSize(std::vector<uint8_t>(svg.begin(), svg.end())), (std::pair{450, 250}));
  // A picture that is already SVG comes back unchanged, whatever size is asked for.
  EXPECT_EQ(PictureToSvg(std::vector<uint8_t>(svg.begin(), svg.end()), 10, 10), svg);
  std::vector<uint8_t> wmf(40, 0);
  const uint32_t key = 0x9AC6CDD7u;
  std::memcpy(wmf.data(), &key, 4);
  // Left, top, right and bottom as signed 16-bit values at byte 6; the size is their difference,
  // 110 - 10 by 70 - 20.
  const int16_t box[4] = {10, 20, 110, 70};
  std::memcpy(wmf.data() + 6, box, 8);
  EXPECT_EQ(PictureFormatOf(wmf), TPictureFormat::Wmf);
  EXPECT_EQ(PictureSize(wmf), (std::pair{100, 50}));
}
