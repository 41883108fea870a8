// Metafiles: what the writer makes, how headers and record chains are checked, and the conversion to SVG.
#include <gtest/gtest.h>

#include <cstring>

#include "render/Metafile.h"

using namespace ulitsa;

namespace {

std::vector<uint8_t> Sample() {
  TEmfWriter w(300, 200);
  w.SetFill(EmfColor(215, 40, 47));
  w.SetStroke(std::nullopt, 0);
  w.Ellipse(0, 0, 300, 200);
  w.PolyPolygon({{{10, 10}, {100, 10}, {100, 100}}, {{20, 20}, {30, 20}, {30, 30}}});
  return w.Finish();
}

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
  for (size_t at = 0; at < emf.size(); at += WordAt(emf, at + 4)) ++records;
  EXPECT_EQ(records, h->Records);
  const std::string svg = PictureToSvg(emf, 64, 64);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("#D7282F"), std::string::npos) << "the fill colour";
}

TEST(MetafileTest, DamagedStreamsAreNoPictures) {
  const std::vector<uint8_t> good = Sample();
  const size_t firstRecord = WordAt(good, 4);
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  std::vector<TCase> cases;
  auto with = [&](const char* what, size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + at, &v, 4);
    cases.push_back({what, b});
  };
  with("a record longer than the stream", firstRecord + 4, 1u << 20);
  with("a record of 4 bytes", firstRecord + 4, 4);
  with("a record length not a multiple of 4", firstRecord + 4, WordAt(good, firstRecord + 4) + 2);
  with("the last record is no end record", good.size() - 20, 70);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_FALSE(EmfRecordsAreWhole(c.Bytes.data(), c.Bytes.size()));
    EXPECT_EQ(PictureToSvg(c.Bytes, 64, 64), "");
  }
  std::vector<uint8_t> cut(good.begin(), good.end() - 4);
  EXPECT_FALSE(EmfHeaderOf(cut)) << "the header's byte count is beyond the bytes";
  with("no signature", 40, 0);
  EXPECT_FALSE(EmfHeaderOf(cases.back().Bytes));
  EXPECT_EQ(PictureFormatOf(std::vector<uint8_t>{1, 2, 3}), TPictureFormat::Unknown);
  EXPECT_EQ(PictureSize(std::vector<uint8_t>{}), (std::pair{0, 0}));
}

TEST(MetafileTest, SizesOfSvgAndPlaceableWmf) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 450 250"></svg>)";
  EXPECT_EQ(PictureSize(std::vector<uint8_t>(svg.begin(), svg.end())), (std::pair{450, 250}));
  EXPECT_EQ(PictureToSvg(std::vector<uint8_t>(svg.begin(), svg.end()), 10, 10), svg);
  std::vector<uint8_t> wmf(40, 0);
  const uint32_t key = 0x9AC6CDD7u;
  std::memcpy(wmf.data(), &key, 4);
  const int16_t box[4] = {10, 20, 110, 70};
  std::memcpy(wmf.data() + 6, box, 8);
  EXPECT_EQ(PictureFormatOf(wmf), TPictureFormat::Wmf);
  EXPECT_EQ(PictureSize(wmf), (std::pair{100, 50}));
}
