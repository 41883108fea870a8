// The tool's render command draws sign plates from the pictures of the shipped library.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "base/BinaryStream.h"
#include "cli/CliSupport.h"
#include "items/AreaTestSupport.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"

using namespace ulitsa;
using ulitsa::clitest::CliTest;

TEST_F(CliTest, RenderDrawsSignPlatesFromTheLibrary) {
  for (bool withPlate : {false, true}) {
    SCOPED_TRACE(withPlate);
    TStreetStructure s;
    auto* sign = ulitsa::testing::Make<TZnakItem>(s, {{0, -3, 0}, {-2, 0, 0}, {0, 0, 0}});
    if (withPlate) {
      TEmfSubItem& plate = sign->AddPlate();
      plate.LibName = "G2004_3-1.emf";  // resolved by the tool against its library
      plate.LibIndex = 0;
    }
    WriteFileAtomic(Dir / "s.pdr", s.SaveToBytes());
    ASSERT_EQ(Run("render s.pdr out.png --width 200 --height 200 --center 0,0 --scale 1:20").Status, 0);
    const QImage img(QString::fromStdString((Dir / "out.png").string()));
    ASSERT_FALSE(img.isNull());
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c(img.pixel(x, y));
        red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
      }
    // The "no entry" plate: 2 m across at 1:20 is about 380 pixels of 96 dpi, so it fills the picture.
    if (withPlate) {
      EXPECT_GT(red, 200 * 200 / 4);
    } else {
      EXPECT_EQ(red, 0);
    }
  }
}
