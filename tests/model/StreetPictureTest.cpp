#include <gtest/gtest.h>

#include <cmath>

#include "demo/DemoStreet.h"
#include "model/StreetPicture.h"
#include "render/PrimCollection.h"
#include "render/RecordingRenderer.h"

using namespace ulitsa;

TEST(PlanView, MetresAreSquareAndTheAngleTurnsThePlanCounterClockwise) {
  TRecordingRenderer r(800, 400);
  const TXYZ c{452300, 6163800, 0};
  SetupPlanView(r, TPlanView{c, 0.01, 0});
  TXYZ centre = r.WorldToScreenExact(c);
  EXPECT_NEAR(centre.X, 400, 1e-6);
  EXPECT_NEAR(centre.Y, 200, 1e-6);
  // Pixels per metre: width x scale / 2 = 4 on both axes; north is up.
  TXYZ east = r.WorldToScreenExact({c.X + 10, c.Y, 0});
  TXYZ north = r.WorldToScreenExact({c.X, c.Y + 10, 0});
  EXPECT_NEAR(east.X - centre.X, 40, 1e-6);
  EXPECT_NEAR(centre.Y - north.Y, 40, 1e-6);
  // Turned by a quarter: a point east of the centre shows above it.
  SetupPlanView(r, TPlanView{c, 0.01, M_PI / 2});
  TXYZ turned = r.WorldToScreenExact({c.X + 10, c.Y, 0});
  EXPECT_NEAR(turned.X, 400, 1e-6);
  EXPECT_NEAR(turned.Y, 160, 1e-6);
  TXYZ back = r.ScreenToPlan(turned);
  EXPECT_NEAR(back.X, c.X + 10, 1e-6);
  EXPECT_NEAR(back.Y, c.Y, 1e-6);
}

TEST(PlanView, ShowAllFitsTheLongerSide) {
  TPlanView v = ShowAllView(100, 200, 150, 220, 4);
  EXPECT_DOUBLE_EQ(v.Scale, 1.0 / 51);
  EXPECT_EQ(v.Center.X, 125);
  EXPECT_EQ(v.Center.Y, 210);
  TPlanView one = ShowAllView(5, 5, 5, 5, 1);
  EXPECT_EQ(one.Scale, 0.01);
  EXPECT_EQ(one.Center.X, 0);
}

TEST(PlanView, AFittedBoxTouchesTheMarginOnTheSideThatBindsAndIsCentredOnTheOther) {
  struct TCase {
    int W, H, Margin;
    double MinX, MinY, MaxX, MaxY;
    // The box's corners on the screen: left, right, top, bottom.
    double L, R, T, B;
  };
  for (const TCase& c : {
           TCase{800, 400, 10, 100, 200, 178, 210, 10, 790, 150, 250},              // wide box: the width binds
           TCase{800, 400, 0, 452300, 6163800, 452310, 6163820, 300, 500, 0, 400},  // tall box
           TCase{500, 500, 20, 0, 0, 0, 0, 20, 480, 20, 480},                       // a point: a metre square
           TCase{640, 480, 5, -50, 7, 50, 7, 5, 635, 240, 240},                     // a line of no height
           TCase{30, 30, 20, 0, 0, 10, 10, 14.5, 15.5, 14.5, 15.5},                 // margins wider than the picture
       }) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " margin " << c.Margin);
    TRecordingRenderer r(c.W, c.H);
    SetupPlanView(r, FitBoxView(c.MinX, c.MinY, c.MaxX, c.MaxY, c.W, c.H, c.Margin));
    double minX = c.MinX, maxX = c.MaxX, minY = c.MinY, maxY = c.MaxY;
    if (minX == maxX && minY == maxY) minX -= 0.5, maxX += 0.5, minY -= 0.5, maxY += 0.5;
    const TXYZ lowLeft = r.WorldToScreenExact({minX, minY, 0}), upRight = r.WorldToScreenExact({maxX, maxY, 0});
    EXPECT_NEAR(lowLeft.X, c.L, 1e-6);
    EXPECT_NEAR(upRight.X, c.R, 1e-6);
    EXPECT_NEAR(upRight.Y, c.T, 1e-6);
    EXPECT_NEAR(lowLeft.Y, c.B, 1e-6);
  }
}

TEST(PlanView, APixelSizeViewShowsThatManyMetresAPixelAboutItsCentre) {
  TRecordingRenderer r(640, 480);
  const TXYZ c{452300, 6163800, 0};
  SetupPlanView(r, PixelSizeView(c, 0.25, 640));
  const TXYZ centre = r.WorldToScreenExact(c), east = r.WorldToScreenExact({c.X + 10, c.Y, 0}),
             north = r.WorldToScreenExact({c.X, c.Y + 10, 0});
  EXPECT_NEAR(centre.X, 320, 1e-6);
  EXPECT_NEAR(centre.Y, 240, 1e-6);
  EXPECT_NEAR(east.X - centre.X, 40, 1e-6);
  EXPECT_NEAR(centre.Y - north.Y, 40, 1e-6);
}

TEST(StreetPicture, TheWholeDemoStreetLandsInsideThePicture) {
  TDxBatchFactory batches;
  TStreetStructure street(&batches);
  MakeDemoStreet(street, 400);
  TRecordingRenderer r(640, 480);
  // The plan sheets' paper reaches beyond the street's points, which the whole street's view is fitted to.
  TTagSet tags = TTagSet::All();
  tags.Exclude(TKind::PlanDefine);
  DrawStreetPicture(r, street, tags);
  ASSERT_FALSE(r.Clears.empty());
  size_t vertices = 0;
  for (const TRecordedDraw& d : r.Draws)
    for (size_t i = 0; i < d.Vertices.size(); ++i) {
      TXYZ s = r.WorldToScreenExact(d.WorldPoint(i));
      ASSERT_GE(s.X, -0.5);
      ASSERT_LE(s.X, 640.5);
      ASSERT_GE(s.Y, -0.5);
      ASSERT_LE(s.Y, 480.5);
      ++vertices;
    }
  EXPECT_GT(vertices, static_cast<size_t>(street.PointStore.Count()) / 2);
  // Hidden kinds are not drawn.
  TRecordingRenderer none(640, 480);
  DrawStreetPicture(none, street, TTagSet{});
  EXPECT_TRUE(none.Draws.empty());
}
