// Pictures on the plan: the embedded metafile's record, framed by its own byte count, and the frame drawn.
#include <gtest/gtest.h>

// GCC 12 sees an overflow in the byte builder's vector inserts once CommonRecord is inlined here; there is
// none (the same code builds the records of every kind's tests).
#pragma GCC diagnostic ignored "-Wstringop-overflow"

#include "base/Error.h"
#include "items/AreaTestSupport.h"
#include "items/PictureItem.h"
#include "model/StreetStructure.h"
#include "render/Metafile.h"
#include "support/ByteBuilder.h"
#include "support/ItemRecords.h"

using namespace ulitsa;
using ulitsa::testing::CommonRecord;
using ulitsa::testing::LoadItem;
using ulitsa::testing::SaveItem;
using ulitsa::testing::TBytes;

namespace {

// Builds a small valid metafile whose size is known to the tests: 200 by 100 gives the width read
// back and the 2 to 1 proportions of the frame.
std::vector<uint8_t> Metafile(int w, int h) {
  TEmfWriter e(w, h);
  e.SetFill(EmfColor(0, 128, 0));
  e.Ellipse(0, 0, w, h);
  return e.Finish();
}

TPictureItem* Make(TStreetStructure& s, std::initializer_list<TXYZ> pts) {
  return ulitsa::testing::Make<TPictureItem>(s, pts);
}

}  // namespace

TEST(PictureItemTest, RecordKeepsTheMetafileAndWritesNothingWithoutOne) {
  TStreetStructure s;
  TPictureItem* pic = Make(s, {{0, 0, 0}, {4, 0, 0}});
  const TBytes bare = CommonRecord(*pic, "PICTURE ");
  EXPECT_EQ(SaveItem(*pic), bare.Data) << "an empty metafile adds no block";
  EXPECT_TRUE(LoadItem<TPictureItem>(s, bare)->Picture.empty());

  const std::vector<uint8_t> emf = Metafile(200, 100);
  pic->Picture = emf;
  TBytes golden = CommonRecord(*pic, "PICTURE ");
  // The bytes follow the identifier with no length before them, so the loader has to find their
  // end from the metafile itself.
  golden.Ident("EMF     ").Raw(emf.data(), emf.size());
  ASSERT_EQ(SaveItem(*pic), golden.Data);
  TPictureItem* back = LoadItem<TPictureItem>(s, golden);
  EXPECT_EQ(back->Picture, pic->Picture) << "framed by the header's byte count";
  EXPECT_EQ(back->PictureWidth(), 200);
  back->Id = pic->Id;
  EXPECT_EQ(SaveItem(*back), golden.Data);

  TBytes damaged = golden;
  // The header still states the full byte count, so with eight bytes gone the loader must notice
  // that the stream ends too early.
  damaged.Data.resize(damaged.Data.size() - 8);
  TReadStream r(damaged.Data.data(), damaged.Data.size(), "test.pdr");
  EXPECT_THROW(Make(s, {})->LoadFromStream(r), EUlitsaError) << "a metafile cut short";
}

TEST(PictureItemTest, FrameSpansThePointsInTheMetafilesProportions) {
  TStreetStructure s;
  // Height follows from the proportions: 4 * 100 / 200 = 2 m.
  TPictureItem* pic = Make(s, {{10, 20, 0}, {10, 24, 0}});  // 4 m, pointing north
  pic->Picture = Metafile(200, 100);
  // Picture is a plain field, so the item is marked changed by hand before Draw.
  pic->Points.MarkChanged(true);
  s.Draw({}, TTagSet::All(), DrawClassOrdinary);
  // Batch 1 takes the frame's lines. The reference is used again after the second Draw below, so
  // the batch has to stay the same object between draws.
  const auto& lines = dynamic_cast<TRecordingBatch&>(*s.KindBatches(TPictureItem::kTag).at(1));
  const auto prims = lines.LivePrimitives(pic);
  ASSERT_EQ(prims.size(), 4u);
  // Start values far outside the drawing, so the first vertex replaces them.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto* p : prims)
    for (const auto& v : p->Verts) {
      minX = std::min(minX, v.P.X), maxX = std::max(maxX, v.P.X);
      minY = std::min(minY, v.P.Y), maxY = std::max(maxY, v.P.Y);
    }
  // The base line points north, so the width runs along y. Taking the larger extent as the width
  // and the smaller as the height keeps the check free of the direction.
  EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 4, 1e-9) << "the width spans point 0 to point 1";
  EXPECT_NEAR(std::min(maxX - minX, maxY - minY), 2, 1e-9);
  // The frame is lines alone; batch 0 gets nothing for this item.
  EXPECT_EQ(dynamic_cast<TRecordingBatch&>(*s.KindBatches(TPictureItem::kTag).at(0)).LiveCount(pic), 0);

  TPictureItem* empty = Make(s, {{0, 0, 0}, {1, 0, 0}});
  s.Draw({}, TTagSet::All(), DrawClassOrdinary);
  EXPECT_EQ(lines.LiveCount(empty), 0) << "no metafile, no frame";
}
