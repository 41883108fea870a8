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

TEST(StreetPicture, TheWholeDemoStreetLandsInsideThePicture) {
  TDxBatchFactory batches;
  TStreetStructure street(&batches);
  MakeDemoStreet(street, 400);
  TRecordingRenderer r(640, 480);
  DrawStreetPicture(r, street);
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
