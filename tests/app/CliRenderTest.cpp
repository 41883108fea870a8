// The tool's render command, drawn without a display: the whole street fills the picture within a small
// margin, --bbox and --center/--scale draw a part of it, and malformed values are refused.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/BinaryStream.h"
#include "base/Numbers.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "model/StreetStructure.h"
#include "render/PlanView.h"

namespace fs = std::filesystem;
using namespace ulitsa;
using ulitsa::clitest::CliTest;

namespace {

bool Inked(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)).lightness() <= 240; }

// A street of roadway rectangles (drawn as filled boxes), each {E0, N0, E1, N1}.
struct TBox {
  double E0, N0, E1, N1;
};
void WriteBoxes(const fs::path& file, std::initializer_list<TBox> boxes) {
  TStreetStructure s;
  for (const TBox& b : boxes)
    ulitsa::testing::Make<TRoadWayItem>(s, {{b.E0, b.N0, 0}, {b.E1, b.N0, 0}, {b.E1, b.N1, 0}, {b.E0, b.N1, 0}});
  WriteFileAtomic(file, s.SaveToBytes());
}

// Where the boxes should be in a picture centred at (cx, cy) with `mpp` metres a pixel: every pixel whose
// centre lies more than `slack` pixels inside a box is drawn on, every one more than `slack` outside all of
// them is white. Answers the number of pixels that were wrong (and names the first).
int WrongPixels(const QImage& img, double cx, double cy, double mpp, std::initializer_list<TBox> boxes,
                double slack = 1.5) {
  int wrong = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const double e = cx + (x + 0.5 - img.width() / 2.0) * mpp, n = cy - (y + 0.5 - img.height() / 2.0) * mpp;
      // The signed distance of the pixel into the nearest box, in pixels (negative outside).
      double depth = -1e300;
      for (const TBox& b : boxes) depth = std::max(depth, std::min({e - b.E0, b.E1 - e, n - b.N0, b.N1 - n}) / mpp);
      const bool expect = depth > slack, forbid = depth < -slack;
      if ((expect && !Inked(img, x, y)) || (forbid && Inked(img, x, y))) {
        if (wrong == 0) ADD_FAILURE() << "pixel " << x << ", " << y << (expect ? " is white" : " is drawn on");
        ++wrong;
      }
    }
  return wrong;
}

}  // namespace

// The old whole-street picture (the plan's "show all" framing) through --bbox: the street in the middle.
TEST(CliRender, DemoStreetFillsTheMiddleOfThePicture) {
  const fs::path dir = fs::temp_directory_path() / ("ulitsa_render_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cli = ULITSA_CLI_PATH;
  const std::string street = (dir / "demo.pdr").string(), png = (dir / "demo.png").string();
  ASSERT_EQ(std::system((cli + " demo " + street + " --points 800 >/dev/null").c_str()), 0);
  TStreetStructure demo;
  TReadStream in = TReadStream::FromFile(street);
  demo.LoadFromStream(in);
  const TPointStructure::TBounds b = demo.PointStore.GetBounds();
  const TPlanView all = ShowAllView(b.MinX, b.MinY, b.MaxX, b.MaxY, demo.PointStore.Count());
  const double halfW = 1 / all.Scale, halfH = halfW * 200 / 320;
  const std::string box = FormatFloat(all.Center.X - halfW) + "," + FormatFloat(all.Center.Y - halfH) + "," +
                          FormatFloat(all.Center.X + halfW) + "," + FormatFloat(all.Center.Y + halfH);
  ASSERT_EQ(std::system(
                (cli + " render " + street + " " + png + " --width 320 --height 200 --bbox " + box + " >/dev/null 2>&1")
                    .c_str()),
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

using CliRenderTest = CliTest;

TEST_F(CliRenderTest, TheWholeStreetFillsThePictureWithinTheMargin) {
  // A roadway 200 x 80 m, and a small one off its north-east corner that stretches the street's extent.
  const std::initializer_list<TBox> boxes = {{1000, 5000, 1200, 5080}, {1298, 5088, 1300, 5090}};
  WriteBoxes(Dir / "s.pdr", boxes);
  struct TCase {
    int W, H;
  };
  for (const TCase& c : {TCase{520, 240}, TCase{620, 200}, TCase{300, 300}, TCase{200, 500}, TCase{1000, 120}}) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H);
    const clitest::TRun r =
        Run("render s.pdr out.png --width " + std::to_string(c.W) + " --height " + std::to_string(c.H));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const QImage img(QString::fromStdString((Dir / "out.png").string()));
    ASSERT_EQ(img.size(), QSize(c.W, c.H));
    // The street's 300 x 90 m box fills the picture less the margin on its longer side (relative to the
    // picture), centred.
    const int margin = std::max(2, std::min(c.W, c.H) / cli::kRenderMarginShare);
    const double mpp = std::max(300.0 / (c.W - 2 * margin), 90.0 / (c.H - 2 * margin));
    EXPECT_EQ(WrongPixels(img, 1150, 5045, mpp, boxes), 0);
    // Nothing in the margin; the drawn pixels span the street's box, which reaches the margin on the sides
    // that bind.
    int inMargin = 0, left = c.W, right = -1, top = c.H, bottom = -1;
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) {
        if (!Inked(img, x, y)) continue;
        inMargin += x < margin - 1 || y < margin - 1 || x > c.W - margin || y > c.H - margin;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    EXPECT_EQ(inMargin, 0);
    EXPECT_NEAR(left, c.W / 2.0 - 150 / mpp, 1.5);
    EXPECT_NEAR(right + 1, c.W / 2.0 + 150 / mpp, 1.5);
    EXPECT_NEAR(top, c.H / 2.0 - 45 / mpp, 1.5);
    EXPECT_NEAR(bottom + 1, c.H / 2.0 + 45 / mpp, 1.5);
    if (300.0 / (c.W - 2 * margin) >= 90.0 / (c.H - 2 * margin)) {
      EXPECT_LE(left, margin + 1);
      EXPECT_GE(right, c.W - margin - 2);
    } else {
      EXPECT_LE(top, margin + 1);
      EXPECT_GE(bottom, c.H - margin - 2);
    }
  }
}

TEST_F(CliRenderTest, ABoxOrACentreAndAScaleDrawAPartOfTheStreet) {
  const std::initializer_list<TBox> boxes = {{0, 0, 200, 80}, {300, 90, 302, 91}};
  WriteBoxes(Dir / "s.pdr", boxes);
  struct TCase {
    std::string Args;
    double Cx, Cy, Mpp;
  };
  const double inch = 0.0254;
  for (const TCase& c : {
           // The small roadway alone, large: 3 x 2 m on 400 x 300 pixels, the width binds.
           TCase{"--bbox 299.5,89.5,302.5,91.5", 301, 90.5, 3.0 / 400},
           // A box taller than the picture: its height binds.
           TCase{"--bbox=190,70,210,110", 200, 90, 40.0 / 300},
           // The big roadway's south-west corner at the centre, 1:1000 at 96 dpi.
           TCase{"--center 0,0 --scale 1:1000", 0, 0, 1000 * inch / 96},
           TCase{"--center=-20.5,40 --scale=1:250.5", -20.5, 40, 250.5 * inch / 96},
           // A scale alone keeps the whole street's centre; a centre alone its scale.
           TCase{"--scale 1:2000", 151, 45.5, 2000 * inch / 96},
           TCase{"--center 301,90.5", 301, 90.5, std::max(302.0 / (400 - 2 * 7), 91.0 / (300 - 2 * 7))},
       }) {
    SCOPED_TRACE(c.Args);
    const clitest::TRun r = Run("render s.pdr out.png --width 400 --height 300 " + c.Args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "out.png: 400x300\n");
    const QImage img(QString::fromStdString((Dir / "out.png").string()));
    ASSERT_EQ(img.size(), QSize(400, 300));
    EXPECT_EQ(WrongPixels(img, c.Cx, c.Cy, c.Mpp, boxes), 0);
  }
}

TEST_F(CliRenderTest, MalformedViewArgumentsAreRefusedWithoutAPicture) {
  WriteBoxes(Dir / "s.pdr", {{0, 0, 10, 10}});
  struct TCase {
    std::string Args, Names;
  };
  for (const TCase& c : {
           TCase{"--center 1", "--center"},
           TCase{"--center 1,2,3", "--center"},
           TCase{"--center a,b", "--center"},
           TCase{"--center 1,", "--center"},
           TCase{"--center ,1", "--center"},
           TCase{"--center '1;2'", "--center"},
           TCase{"--center nan,2", "--center"},
           TCase{"--center", "--center"},
           TCase{"--scale 500", "--scale"},
           TCase{"--scale 1:0", "--scale"},
           TCase{"--scale 1:-5", "--scale"},
           TCase{"--scale 1:x", "--scale"},
           TCase{"--scale 2:500", "--scale"},
           TCase{"--scale 1:inf", "--scale"},
           TCase{"--bbox 1,2,3", "--bbox"},
           TCase{"--bbox 1,2,3,4,5", "--bbox"},
           TCase{"--bbox 5,0,1,10", "--bbox"},
           TCase{"--bbox 0,10,5,0", "--bbox"},
           TCase{"--bbox 0,0,0,10", "--bbox"},
           TCase{"--bbox 0,0,10,10 --center 5,5", "--bbox"},
           TCase{"--bbox 0,0,10,10 --scale 1:500", "--bbox"},
       }) {
    SCOPED_TRACE(c.Args);
    const clitest::TRun r = Run("render s.pdr out.png " + c.Args);
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Err.find(c.Names), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.png"));
  }
}
