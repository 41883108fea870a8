// The whole demo street drawn with its lines thinned to the pixel and drawn in full: the pictures differ
// in at most one pixel in a thousand, on both backends.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>

#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"
#include "model/StreetPicture.h"
#include "render/PrimCollection.h"
#include "render/gl/SurfaceRenderer.h"
#include "render/painter/PainterRenderer.h"

using namespace ulitsa;

namespace {

struct TBackend {
  std::string Name;
  std::function<QImage(TStreetStructure&)> Draw;
};

}  // namespace

TEST(ThinnedStreet, WholeStreetPictureDiffersInAtMostOnePixelInAThousand) {
  constexpr int kW = 1600, kH = 1000;
  const TBackend backends[] = {
      {"painter",
       [](TStreetStructure& s) {
         TPainterRenderer r(kW, kH);
         DrawStreetPicture(r, s);
         return r.ReadBack();
       }},
      {"OpenGL",
       [](TStreetStructure& s) {
         TSurfaceRenderer r(kW, kH);
         DrawStreetPicture(r, s);
         return r.ReadBack();
       }},
  };
  for (int points : {2000, 50000, 200000}) {
    TDxBatchFactory thin, full;
    full.Thinning = false;
    TStreetStructure a(&thin, DefaultMarkingTable), b(&full, DefaultMarkingTable);
    MakeDemoStreet(a, points, 7);
    MakeDemoStreet(b, points, 7);
    for (const TBackend& k : backends) {
      const std::string what = k.Name + ", " + std::to_string(points) + " points";
      thin.Counters->Reset();
      full.Counters->Reset();
      const QImage x = k.Draw(a).convertToFormat(QImage::Format_RGB32);
      const QImage y = k.Draw(b).convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(x.size(), y.size()) << what;
      long differ = 0, ink = 0;
      for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
          differ += x.pixel(col, row) != y.pixel(col, row);
          ink += (y.pixel(col, row) & 0xFFFFFF) != 0xFFFFFF;
        }
      // The picture shows the street (a blank pair would pass trivially), and the thinned lines differ
      // from the full ones in at most a thousandth of it.
      EXPECT_GT(ink, 1000) << what;
      EXPECT_LE(differ, static_cast<long>(x.width()) * x.height() / 1000) << what;
      // Thinning did take effect: the thinned batches hand over fewer points.
      EXPECT_LT(thin.Counters->DrawnPoints, full.Counters->DrawnPoints) << what;
    }
  }
}
