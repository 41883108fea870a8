// ulitsa-cli overlay: the frame as the video view shows it, the street drawn over it on every other pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "cli/CliSupport.h"

using namespace ulitsa;
using ulitsa::clitest::CliTest;

namespace {

using OverlayCliTest = CliTest;

TEST_F(OverlayCliTest, FrameShowsBetweenThePlansPixels) {
  ASSERT_EQ(Run("survey-demo run --size 128x96 --frames 6").Status, 0);
  ASSERT_EQ(Run("frame run/run.FVideo 0 2 frame.png").Status, 0);
  const clitest::TRun r = Run("overlay run/run.FVideo 0 2 run/demo.pdr over.png");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const QImage frame(QString::fromStdString((Dir / "frame.png").string()));
  const QImage over(QString::fromStdString((Dir / "over.png").string()));
  ASSERT_EQ(over.size(), QSize(128, 96));
  ASSERT_EQ(frame.size(), over.size());
  // Pixels off the checkerboard are the picture; on it the street covers the road below the horizon. The
  // renderer's pixel centres lie on the frame's pixel corners, so a drawn pixel is the mean of the four
  // frame pixels around it.
  auto mean = [&](int x, int y, int (QColor::*channel)() const) {
    return ((QColor(frame.pixel(x - 1, y - 1)).*channel)() + (QColor(frame.pixel(x, y - 1)).*channel)() +
            (QColor(frame.pixel(x - 1, y)).*channel)() + (QColor(frame.pixel(x, y)).*channel)()) /
           4.0;
  };
  int off = 0, offSame = 0, onRoad = 0, onChanged = 0;
  for (int y = 1; y < 96; ++y)
    for (int x = 1; x < 128; ++x) {
      const QColor b(over.pixel(x, y));
      const double d = std::abs(mean(x, y, &QColor::red) - b.red()) + std::abs(mean(x, y, &QColor::green) - b.green()) +
                       std::abs(mean(x, y, &QColor::blue) - b.blue());
      if (((x - 64 + y - 48) & 1) != 0) {
        ++off;
        offSame += d <= 18;
      } else if (y > 70) {
        ++onRoad;
        onChanged += d > 12;
      }
    }
  // (The picture one pixel off agrees on under 80 % of them.)
  EXPECT_GT(offSame, off * 90 / 100) << offSame << " of " << off;
  EXPECT_GT(onChanged, onRoad / 2) << onChanged << " of " << onRoad;
  // Usage errors and a missing street.
  EXPECT_EQ(Run("overlay run/run.FVideo 0 2 run/demo.pdr").Status, 2);
  EXPECT_EQ(Run("overlay run/run.FVideo 0 9 run/demo.pdr x.png").Status, 1);
  EXPECT_EQ(Run("overlay run/run.FVideo 0 2 nowhere.pdr x.png").Status, 1);
}

}  // namespace
