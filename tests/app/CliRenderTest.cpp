#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// The tool's render command: the whole street fitted to the picture, drawn without a display.
TEST(CliRender, DemoStreetFillsTheMiddleOfThePicture) {
  const fs::path dir = fs::temp_directory_path() / ("ulitsa_render_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cli = ULITSA_CLI_PATH;
  const std::string street = (dir / "demo.pdr").string(), png = (dir / "demo.png").string();
  ASSERT_EQ(std::system((cli + " demo " + street + " --points 800 >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((cli + " render " + street + " " + png + " --width 320 --height 200 >/dev/null 2>&1").c_str()),
            0);
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 320);
  EXPECT_EQ(img.height(), 200);
  int inked = 0, inkedBorder = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (QColor(img.pixel(x, y)).lightness() > 240) continue;
      ++inked;
      if (x < 40 || x >= 280) ++inkedBorder;  // the street fills half the width, around the centre
    }
  EXPECT_GT(inked, 300);
  EXPECT_EQ(inkedBorder, 0);
  // A file that is no street: status 1, nothing written.
  const std::string bad = (dir / "bad.pdr").string(), none = (dir / "none.png").string();
  ASSERT_EQ(std::system(("echo garbage > " + bad).c_str()), 0);
  EXPECT_NE(std::system((cli + " render " + bad + " " + none + " 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(fs::exists(none));
  fs::remove_all(dir);
}
