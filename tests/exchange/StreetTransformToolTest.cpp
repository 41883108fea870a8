#include <gtest/gtest.h>

#include "exchange/ExchangeTestSupport.h"
#include "exchange/StreetTransformTool.h"
#include "items/LinearItems.h"
#include "model/Undo.h"
#include "render/RecordingRenderer.h"
#include "render/RenderTestViews.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

TPlanMouseEvent At(double x, double y, TMouseButton b) {
  TPlanMouseEvent e;
  e.Button = b;
  e.Shift.SetHeld(b, true);
  e.Plan = {x, y, 0};
  return e;
}

class StreetTransformToolTest : public TEditorTest {
 protected:
  StreetTransformToolTest() { Curb = Make<TBortItem>(*Street, {{0, 0}, {10, 0}}); }
  // A left click: press (which also moves) and release.
  void Click(TMouseEvents& m, double x, double y, TMouseButton b = TMouseButton::Left) {
    m.MouseDown(At(x, y, b));
    m.MouseUp(At(x, y, b));
  }
  void Drag(TMouseEvents& m, TXYZ from, TXYZ to) {
    m.MouseDown(At(from.X, from.Y, TMouseButton::Left));
    m.MouseMove(At(to.X, to.Y, TMouseButton::Left));
    m.MouseUp(At(to.X, to.Y, TMouseButton::Left));
  }
  size_t MarkerDraws() {
    TRecordingRenderer r(400, 300);
    SetPlanView(r, {5, 0, 0}, 0.05, 0);
    r.BeginDraw();
    Host.CallDrawProcs({&r, {5, 0, 0}, r.PlanViewRadius()});
    const size_t n = r.Draws.size();
    r.EndDraw();
    return n;
  }
  TBortItem* Curb = nullptr;
};

// Two points placed, the second target dragged to twice the distance: previewed without touching the
// street, then applied as one undo step; the tool's end leaves the drawing as it is.
TEST_F(StreetTransformToolTest, PlaceDragPreviewAndApply) {
  Select({Curb});
  auto tool = std::make_unique<TStreetTransformTool>(Host);
  EXPECT_EQ(Street->Selection.Count(), 0);
  EXPECT_EQ(MarkerDraws(), 0u);
  Host.SetMouseMode(&tool->DefineRefPointsMode);
  EXPECT_EQ(tool->Active, 0);
  Click(tool->DefineRefPointsMode, 0, 0);
  EXPECT_TRUE(tool->Transform.Points[0].Defined);
  Click(tool->DefineRefPointsMode, 10, 0);  // the other point is active once one is defined
  ASSERT_TRUE(tool->Transform.Defined());
  EXPECT_EQ(tool->Transform.Points[1].From.X, 10);
  EXPECT_GT(MarkerDraws(), 0u);

  Host.SetMouseMode(&tool->MovRefPointsMode);
  EXPECT_EQ(tool->Active, -1);
  Click(tool->MovRefPointsMode, 9, 1, TMouseButton::Right);
  EXPECT_EQ(tool->Active, 1);
  Drag(tool->MovRefPointsMode, {10, 0}, {20, 0});
  EXPECT_EQ(tool->Transform.Points[1].To.X, 20);
  EXPECT_FALSE(Street->Matrix.IsIdentity());
  EXPECT_EQ(Curb->Points.GetPoint(1).X, 10);  // a preview only
  EXPECT_NE(tool->Transform.ParamsText().find("\rМасштаб: 2"), std::string::npos);

  tool->Apply();
  EXPECT_TRUE(Street->Matrix.IsIdentity());
  EXPECT_NEAR(Curb->Points.GetPoint(1).X, 20, 1e-9);
  tool.reset();
  EXPECT_TRUE(Street->Matrix.IsIdentity());
  ASSERT_TRUE(Street->History().Undo());
  EXPECT_EQ(Curb->Points.GetPoint(1).X, 10);
}

// Cancelling after a previewed drag: the street is untouched and drawn untransformed; the right button
// picks the nearer point, none at equal distance.
TEST_F(StreetTransformToolTest, CancelAfterAPreviewLeavesTheStreet) {
  const std::vector<uint8_t> before = Street->SaveToBytes();
  {
    TStreetTransformTool tool(Host);
    tool.Transform.Points[0] = {true, {0, 0, 0}, {0, 0, 0}};
    tool.Transform.Points[1] = {true, {10, 0, 0}, {10, 0, 0}};
    Host.SetMouseMode(&tool.MovRefPointsMode);
    Click(tool.MovRefPointsMode, 5, 3, TMouseButton::Right);
    EXPECT_EQ(tool.Active, -1);
    Click(tool.MovRefPointsMode, 1, 0, TMouseButton::Right);
    EXPECT_EQ(tool.Active, 0);
    Drag(tool.MovRefPointsMode, {0, 0}, {3, 4});
    EXPECT_FALSE(Street->Matrix.IsIdentity());
    Host.SetMouseMode(nullptr);
  }
  EXPECT_TRUE(Street->Matrix.IsIdentity());
  EXPECT_EQ(Street->SaveToBytes(), before);
  EXPECT_FALSE(Street->History().CanUndo());
}

}  // namespace
