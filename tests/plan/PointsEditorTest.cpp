// The points editor module driven as the window drives it: scripted pointer events and keys through the host
// over the fake viewport (0.25 m a pixel around (1000, 2000)), value answers through a scripted dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "base/Error.h"
#include "model/Undo.h"
#include "plan/PlanTestSupport.h"
#include "plan/PointsEditor.h"
#include "plan/PointsEditorFixture.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"
#include "support/ErrorOf.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class TScriptedPointsUi : public IPointsEditorUi {
 public:
  TScriptedInputDialogs Input;
  IInputDialogs& Dialogs() override { return Input; }
};

TShiftState LeftAnd(bool ctrl, bool shift) {
  TShiftState s = Held(TMouseButton::Left);
  s.Ctrl = ctrl;
  s.Shift = shift;
  return s;
}

class PointsEditorTest : public PlanHostFixture {
 protected:
  PointsEditorTest() : E(Holder.CurrentStreet(), {1000, 2000, 0}), Editor(Host, &Ui) {}

  TStreetStructure& S() { return Holder.CurrentStreet(); }
  TXYZ Px(const TXYZ& p) const { return Window.Render.WorldToScreenExact(p); }
  // Pixel of a plan point given relative to the street's origin, shifted by (dx, dy) pixels.
  TXYZ PxAt(double x, double y, double dx = 0, double dy = 0) const {
    const TXYZ p = Px(E.At(x, y));
    return {p.X + dx, p.Y + dy, 0};
  }
  void Down(const TXYZ& px, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    if (!s.AnyButton()) s = Held(b);
    Host.MouseDown(Mouse(px.X, px.Y, b, s));
  }
  void MoveTo(const TXYZ& px, TShiftState s = Held(TMouseButton::Left)) {
    Host.MouseMove(Mouse(px.X, px.Y, TMouseButton::Left, s));
  }
  void Up(const TXYZ& px, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    s.SetHeld(b, false);
    Host.MouseUp(Mouse(px.X, px.Y, b, s));
  }
  void Click(const TXYZ& px, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    Down(px, b, s);
    Up(px, b, s);
  }
  void Press(TKeyCode key, TShiftState s = {}) {
    Host.KeyDown(Key(key, s));
    Host.KeyUp(Key(key, s));
  }
  void Use(TMouseEvents& m) {
    Host.SetMouseMode(&m);
    ASSERT_EQ(Host.ActiveMode(), &m);
  }
  void Refresh() {
    Host.RunEvent([&] { Host.Refresh(); });
  }
  // The street's bytes and Modified flag, to show that nothing changed.
  struct TState {
    std::vector<uint8_t> Bytes;
    bool Modified;
    bool operator==(const TState&) const = default;
  };
  TState State() { return {S().SaveToBytes(), S().Modified}; }

  TEditStreet E;
  TScriptedPointsUi Ui;
  TPointsEditorModule Editor;
};

TEST_F(PointsEditorTest, CommandsFollowTheCurrentItem) {
  Select({});
  for (TFloatingAction* a : {&Editor.AddPoint, &Editor.MovePoint, &Editor.DeletePoint, &Editor.EdgeLen, &Editor.Scale,
                             &Editor.LinkItems, &Editor.DropLine})
    EXPECT_FALSE(Window.Shows(a)) << a->Hint;

  Select({E.Line});
  E.Line->Points.SelectedIndex = 1;
  Refresh();
  for (TFloatingAction* a : {&Editor.AddPoint, &Editor.MovePoint, &Editor.ConnectPoint, &Editor.DeletePoint,
                             &Editor.EdgeLen, &Editor.InvertDirection, &Editor.ArrangeAngles, &Editor.DropLine}) {
    EXPECT_TRUE(Window.Shows(a)) << a->Hint;
    EXPECT_TRUE(a->Enabled) << a->Hint;
  }
  EXPECT_FALSE(Window.Shows(&Editor.LinkItems));
  EXPECT_FALSE(Window.Shows(&Editor.StereoMove));
  EXPECT_FALSE(Editor.DisconnectPoint.Enabled);
  // Splitting a line is offered on inner vertices only.
  for (int v : {0, 3}) {
    E.Line->Points.SelectedIndex = v;
    Refresh();
    EXPECT_FALSE(Editor.DropLine.Enabled) << v;
  }

  // A point object: no edges, nothing to add beyond its one point, nothing to delete below it.
  Select({E.Manhole});
  EXPECT_FALSE(Window.Shows(&Editor.EdgeLen));
  EXPECT_FALSE(Window.Shows(&Editor.InvertDirection));
  EXPECT_FALSE(Editor.AddPoint.Enabled);
  EXPECT_FALSE(Editor.DeletePoint.Enabled);
  EXPECT_TRUE(Editor.DisconnectPoint.Enabled);  // D is walk1's corner too

  // Joining: two items that can be joined show it; one or three do not.
  Select({E.Walk1, E.Walk2});
  EXPECT_TRUE(Window.Shows(&Editor.LinkItems));
  EXPECT_FALSE(Window.Shows(&Editor.LinkManyLines));
  Select({E.Walk1});
  EXPECT_FALSE(Window.Shows(&Editor.LinkItems));
  Select({E.Walk1, E.Walk2, Walk});
  EXPECT_FALSE(Window.Shows(&Editor.LinkItems));
  Select({E.Curb, Curb, Curb2});
  EXPECT_TRUE(Window.Shows(&Editor.LinkManyLines));

  Editor.IsVideoCurrent = [] { return true; };
  Select({E.Line});
  EXPECT_TRUE(Window.Shows(&Editor.StereoMove));
}

TEST_F(PointsEditorTest, ShortcutsChooseTheModes) {
  Select({E.Walk1});
  const std::pair<TShortCut, TMouseEvents*> keys[] = {{'A', &Editor.AddPointMode},     {'M', &Editor.MovePointMode},
                                                      {'C', &Editor.ConnectPointMode}, {'D', &Editor.DeletePointMode},
                                                      {'T', &Editor.MoveAllMode},      {'R', &Editor.RotateAllMode},
                                                      {vk::OemSlash, &Editor.DropMode}};
  for (auto [key, mode] : keys) {
    Press(key);
    EXPECT_EQ(Host.ActiveMode(), mode) << mode->Description;
    EXPECT_EQ(Window.Cursor(), mode->Cursor);
  }
  TShiftState shift;
  shift.Shift = true;
  Press('R', shift);
  EXPECT_EQ(Host.ActiveMode(), &Editor.RotateEdgeMode);
  // Emptying the selection takes the mode off.
  Select({});
  EXPECT_EQ(Host.ActiveMode(), nullptr);
}

TEST_F(PointsEditorTest, RightClickSelectsTheNearestVertexHoweverFar) {
  Select({E.Walk1});
  Use(Editor.MovePointMode);
  Click(PxAt(60, -40), TMouseButton::Right);
  EXPECT_EQ(E.Walk1->Points.SelectedIndex, 1);  // B (10, 0)
  Click(PxAt(-3, 6), TMouseButton::Right);
  EXPECT_EQ(E.Walk1->Points.SelectedIndex, 3);  // D (0, 5)
}

TEST_F(PointsEditorTest, DraggingASharedPointIsOneStepAndMovesEveryOwner) {
  Select({E.Walk2});
  Press('M');
  Click(PxAt(10.3, 0.2), TMouseButton::Right);
  ASSERT_EQ(E.Walk2->Points.SelectedIndex, 0);  // B
  TPointRecord* b = E.B();
  const TState before = State();

  Down(PxAt(12, 12));
  EXPECT_TRUE(S().History().InStep());
  EXPECT_EQ(State(), before);  // the press alone moves nothing
  MoveTo(PxAt(11, 1));
  MoveTo(PxAt(12, -2));
  EXPECT_TRUE(S().History().InStep());
  Up(PxAt(12, -2));
  EXPECT_FALSE(S().History().InStep());

  EXPECT_NEAR(b->P.X - E.O.X, 12, 1e-6);
  EXPECT_NEAR(b->P.Y - E.O.Y, -2, 1e-6);
  for (TAbstractItem* it : {E.Walk1, E.Walk2, E.Curb}) {
    SCOPED_TRACE(it->KindName());
    EXPECT_GE(it->Points.IndexOf(b), 0);
    it->Points.UpdatePolyline();
    const int k = it->Points.VertexStart[static_cast<size_t>(it->Points.IndexOf(b))];
    EXPECT_TRUE(SameXYZ(it->Points.Polyline[static_cast<size_t>(k)], b->P));
  }
  EXPECT_TRUE(S().Modified);
  EXPECT_TRUE(StreetInvariantsHold(S()));

  // A move with a modifier held moves nothing.
  TShiftState ctrl = Held(TMouseButton::Left);
  ctrl.Ctrl = true;
  Down(PxAt(0, 0), TMouseButton::Left, ctrl);
  MoveTo(PxAt(15, -5), ctrl);
  Up(PxAt(15, -5), TMouseButton::Left, ctrl);
  EXPECT_NEAR(b->P.X - E.O.X, 12, 1e-6);
}

TEST_F(PointsEditorTest, AddingToAnEmptyContourStartsAtIndexZeroAndDragsThePoint) {
  TAbstractItem* line = S().ItemList(TEditStreet::kLine).AddNew();
  Select({line});
  Press('A');
  Down(PxAt(40, 40));
  ASSERT_EQ(line->Points.Count(), 1);
  EXPECT_EQ(line->Points.SelectedIndex, 0);
  MoveTo(PxAt(41, 42));
  Up(PxAt(41, 42));
  EXPECT_NEAR(line->Points.GetPoint(0).X - E.O.X, 41, 1e-6);
  EXPECT_NEAR(line->Points.GetPoint(0).Y - E.O.Y, 42, 1e-6);
  // The next point goes after the selected one and is selected.
  Click(PxAt(50, 40));
  ASSERT_EQ(line->Points.Count(), 2);
  EXPECT_EQ(line->Points.SelectedIndex, 1);
  // Ctrl + left adds into the edges the neighbours share: walk2's B-E is the curb's too.
  Select({E.Walk2});
  Click(PxAt(10, 0), TMouseButton::Right);
  Click(PxAt(15, -1), TMouseButton::Left, LeftAnd(true, false));
  EXPECT_EQ(E.Curb->Points.Count(), 4);
  EXPECT_EQ(E.Curb->Points.Record(2), E.Walk2->Points.Record(1));
  EXPECT_TRUE(StreetInvariantsHold(S()));

  // A manhole has its one point: the refused point is no drag, and its shared point stays.
  Select({E.Manhole});
  const TState before = State();
  const int steps = S().History().Count();
  Down(PxAt(60, 60));
  MoveTo(PxAt(62, 61));
  Up(PxAt(62, 61));
  EXPECT_EQ(State(), before);
  EXPECT_EQ(S().History().Count(), steps);
}

TEST_F(PointsEditorTest, ConnectingTakesAPointWithinTenPixels) {
  struct TCase {
    double Pixels;
    bool Ctrl;
    bool Connects;
  } cases[] = {{9, false, true}, {11, false, false}, {9, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Pixels) + (c.Ctrl ? " ctrl" : ""));
    TStreetStructure& s = S();
    s.ItemList(TEditStreet::kLine).Clear();
    TAbstractItem* line = MakeItem(s, TEditStreet::kLine, {{0, 12, 0}, {8, 14, 0}}, E.O);
    s.Modified = false;
    Select({line});
    Press('C');
    Click(PxAt(0, 12), TMouseButton::Right);
    const TState before = State();
    // The pointer passes L0 itself (its own point is no target), then stops c.Pixels to the right of D.
    Down(PxAt(0, 12), TMouseButton::Left, LeftAnd(c.Ctrl, false));
    MoveTo(PxAt(0, 8), LeftAnd(c.Ctrl, false));
    MoveTo(PxAt(0, 5, c.Pixels), LeftAnd(c.Ctrl, false));
    Up(PxAt(0, 5, c.Pixels), TMouseButton::Left, LeftAnd(c.Ctrl, false));
    if (!c.Connects) {
      EXPECT_EQ(State(), before);
      continue;
    }
    const int at = line->Points.IndexOf(E.D());
    EXPECT_EQ(at, c.Ctrl ? 1 : 0);
    EXPECT_EQ(line->Points.Count(), c.Ctrl ? 3 : 2);
    EXPECT_EQ(line->Points.SelectedIndex, at);
    EXPECT_TRUE(StreetInvariantsHold(s));
  }
}

TEST_F(PointsEditorTest, ShiftConnectIsRefusedOncePerPressUnlessAllowed) {
  Select({E.Curb});
  Press('C');
  Click(PxAt(10, 0), TMouseButton::Right);  // B
  const TState before = State();
  const TShiftState shift = LeftAnd(false, true);
  Down(PxAt(10, 0), TMouseButton::Left, shift);
  EXPECT_EQ(ErrorOf([&] { MoveTo(PxAt(10, 4.9), shift); }), kShiftConnectRefused);
  EXPECT_EQ(ErrorOf([&] { MoveTo(PxAt(10, 5), shift); }), "");
  Up(PxAt(10, 5), TMouseButton::Left, shift);
  EXPECT_EQ(State(), before);
  Down(PxAt(10, 0), TMouseButton::Left, shift);
  EXPECT_EQ(ErrorOf([&] { MoveTo(PxAt(10, 5), shift); }), kShiftConnectRefused);
  Up(PxAt(10, 5), TMouseButton::Left, shift);
  EXPECT_EQ(State(), before);

  // Allowed: B and C merge everywhere. walk1 and walk2 hold both and drop B; the curb takes C for it.
  Editor.AllowSuperConnect = true;
  TPointRecord *b = E.B(), *c = E.C();
  Down(PxAt(10, 0), TMouseButton::Left, shift);
  MoveTo(PxAt(10, 4.8), shift);
  Up(PxAt(10, 4.8), TMouseButton::Left, shift);
  EXPECT_TRUE(b->Owners.empty());
  EXPECT_EQ(E.Curb->Points.Record(1), c);
  EXPECT_EQ(E.Walk1->Points.Count(), 3);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(PointsEditorTest, TheStoredSettingAllowsShiftConnect) {
  RegWriteBool(regkeys::PointsEditorModule, regkeys::AllowSuperConnect, true);
  TPointsEditorModule other(Host, &Ui);
  EXPECT_TRUE(other.AllowSuperConnect);
  EXPECT_FALSE(Editor.AllowSuperConnect);
}

TEST_F(PointsEditorTest, TurningAndScalingNeedASelectedVertex) {
  Select({E.Walk1, E.Walk2});
  E.Walk1->Points.SelectedIndex = -1;
  const TState before = State();
  Press('R');
  EXPECT_EQ(ErrorOf([&] { Down(PxAt(5, 5)); }), kRotateNeedsPoint);
  Up(PxAt(5, 5));
  EXPECT_EQ(ErrorOf([&] { Editor.ScaleSelected(); }), kScaleNeedsPoint);
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(S().History().InStep());

  // About B: a quarter turn clockwise, dragged from due west of B to due north of it.
  Click(PxAt(10, 0), TMouseButton::Right);
  Down(PxAt(5, 0));
  MoveTo(PxAt(8, 3));
  MoveTo(PxAt(10, 5));
  EXPECT_TRUE(S().History().InStep());
  Up(PxAt(10, 5));
  EXPECT_FALSE(S().History().InStep());
  const TXYZ a = E.Walk1->Points.GetPoint(0) - E.O, f = E.Walk2->Points.GetPoint(2) - E.O;
  EXPECT_NEAR(a.X, 10, 1e-6);  // A (0, 0) went to (10, 10)
  EXPECT_NEAR(a.Y, 10, 1e-6);
  EXPECT_NEAR(f.X, 15, 1e-6);  // F (20, 5) went to (15, -10)
  EXPECT_NEAR(f.Y, -10, 1e-6);
  EXPECT_TRUE(StreetInvariantsHold(S()));

  // Scaling by 2 about B, the factor asked through the value dialog.
  Ui.Input.Answers = {"2"};
  Editor.ScaleSelected();
  EXPECT_EQ(Ui.Input.Prompts.back(), "масштаб");
  EXPECT_EQ(Ui.Input.Shown.back(), "1.00");
  EXPECT_NEAR(E.Walk1->Points.GetPoint(0).X - E.O.X, 10, 1e-6);
  EXPECT_NEAR(E.Walk1->Points.GetPoint(0).Y - E.O.Y, 20, 1e-6);
  // Cancel leaves the factor 1: nothing changes.
  const TState scaled = State();
  Ui.Input.Answers = {std::nullopt};
  Editor.ScaleSelected();
  EXPECT_EQ(S().SaveToBytes(), scaled.Bytes);
}

TEST_F(PointsEditorTest, MovingTheSelectionMovesSharedPointsOnce) {
  Select({E.Walk1, E.Walk2});
  Press('T');
  Down(PxAt(5, 2));
  MoveTo(PxAt(8, 2));
  MoveTo(PxAt(15, 2));
  Up(PxAt(15, 2));
  // Every point of both sidewalks moved 10 m east, the shared B and C too (not twice); the curb follows
  // at its shared points and the line stays.
  const std::vector<std::pair<double, double>> walk2 = {{20, 0}, {30, 0}, {30, 5}, {20, 5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(E.Walk2->Points.GetPoint(i).X - E.O.X, walk2[static_cast<size_t>(i)].first, 1e-6) << i;
    EXPECT_NEAR(E.Walk2->Points.GetPoint(i).Y - E.O.Y, walk2[static_cast<size_t>(i)].second, 1e-6) << i;
  }
  EXPECT_NEAR(E.Curb->Points.GetPoint(0).X - E.O.X, 10, 1e-6);
  EXPECT_NEAR(E.Line->Points.GetPoint(0).X - E.O.X, 0, 1e-9);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

// A right click while the left button moves the selection neither ends the move nor lets it go on outside
// its undo step: the whole drag is one step.
TEST_F(PointsEditorTest, ARightClickDuringAMoveOfTheSelectionKeepsItOneStep) {
  Select({E.Walk1, E.Walk2});
  Press('T');
  S().History().Clear();
  const std::vector<uint8_t> before = S().SaveToBytes();
  TShiftState both = Held(TMouseButton::Left);
  both.SetHeld(TMouseButton::Right, true);
  Down(PxAt(5, 2));
  MoveTo(PxAt(8, 2));
  Down(PxAt(8, 2), TMouseButton::Right, both);
  Up(PxAt(8, 2), TMouseButton::Right, both);
  EXPECT_TRUE(S().History().InStep()) << "the move is still under way";
  MoveTo(PxAt(15, 2));
  Up(PxAt(15, 2));
  EXPECT_FALSE(S().History().InStep());
  EXPECT_NEAR(E.Walk2->Points.GetPoint(0).X - E.O.X, 20, 1e-6);
  ASSERT_EQ(S().History().Count(), 1);
  ASSERT_TRUE(S().History().Undo());
  EXPECT_EQ(S().SaveToBytes(), before);
}

TEST_F(PointsEditorTest, ValuesAreAskedAndACancelOrAnUneditedOkChangesNothing) {
  Select({E.Walk1});
  E.Walk1->Points.SelectedIndex = 0;
  Refresh();
  const TState before = State();
  for (std::optional<std::string> answer :
       std::vector<std::optional<std::string>>{std::nullopt, "10.00", "abc", "-3"}) {
    Ui.Input.Answers = {answer};
    Editor.EdgeLen.Button().Click();
    EXPECT_EQ(State(), before) << answer.value_or("cancel");
  }
  EXPECT_EQ(Ui.Input.Prompts.front(), "Длина ребра");
  EXPECT_EQ(Ui.Input.Messages, (std::vector<std::string>{kBadNumberMessage, kBadNumberMessage}));

  Ui.Input.Answers = {"12.5"};
  Editor.EdgeLen.Button().Click();
  EXPECT_NEAR(E.Walk1->Points.EdgeLength(0), 12.5, 1e-12);
  EXPECT_NEAR(E.Curb->Points.GetPoint(1).X - E.O.X, 12.5, 1e-9);

  Ui.Input.Answers = {"90"};
  Editor.EdgeAngle.Button().Click();
  EXPECT_EQ(Ui.Input.Shown.back(), "0.00");
  EXPECT_NEAR(E.Walk1->Points.GetPoint(1).X - E.O.X, 0, 1e-9);
  EXPECT_NEAR(E.Walk1->Points.GetPoint(1).Y - E.O.Y, 12.5, 1e-9);

  Ui.Input.Answers = {"1001.5"};
  Editor.PntCoordInfoX.Click();
  EXPECT_EQ(Ui.Input.Prompts.back(), "Коорд. абс. X");
  EXPECT_EQ(E.Walk1->Points.GetPoint(0).X, 1001.5);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(PointsEditorTest, InfoCellsShowTheEdgeAndContourLengths) {
  Select({E.Walk1});
  E.Walk1->Points.SelectedIndex = 1;
  EXPECT_TRUE(Editor.EdgeLenInfo.IsValid());
  EXPECT_EQ(Editor.EdgeLenInfo.GetInfo(), " 5.00");
  EXPECT_EQ(Editor.EdgeLenInfo.TextColor, UiRgb(0, 0, 255));
  EXPECT_TRUE(Editor.ContourLenInfo.IsValid());
  EXPECT_EQ(Editor.ContourLenInfo.GetInfo(), "30.00");
  EXPECT_FALSE(Editor.AllLengthInfo.IsValid());
  EXPECT_EQ(Editor.PntCoordInfoY.GetInfo(), "2000.00");
  EXPECT_EQ(Editor.SelectedIndex.GetInfo(), "1");

  Select({E.Walk1, E.Walk2});
  EXPECT_FALSE(Editor.ContourLenInfo.IsValid());
  EXPECT_TRUE(Editor.AllLengthInfo.IsValid());
  EXPECT_EQ(Editor.AllLengthInfo.GetInfo(), "60.00");
  Select({E.Walk1, E.Curb});
  EXPECT_FALSE(Editor.AllLengthInfo.IsValid());

  // The last vertex of an open line starts no edge.
  Select({E.Curb});
  E.Curb->Points.SelectedIndex = 2;
  EXPECT_FALSE(Editor.EdgeLenInfo.IsValid());
  Select({E.Manhole});
  EXPECT_FALSE(Editor.EdgeLenInfo.IsValid());
  EXPECT_FALSE(Editor.ContourLenInfo.IsValid());
  EXPECT_TRUE(Editor.PntCoordInfoX.IsValid());
}

TEST_F(PointsEditorTest, DropModeCutsAlongTheDraggedLineOrBetweenTwoVertices) {
  Select({E.Walk1, E.Line});
  Press(vk::OemSlash);
  Down(PxAt(4, -1));
  MoveTo(PxAt(4, 3));
  MoveTo(PxAt(4, 12));
  ASSERT_TRUE(Editor.CutLine());
  EXPECT_NEAR(Editor.CutLine()->B.Y - E.O.Y, 12, 1e-6);
  Up(PxAt(4, 12));
  EXPECT_FALSE(Editor.CutLine());
  EXPECT_EQ(S().ItemList(TEditStreet::kSidewalk).Count(), 4);  // walk1 in two, walk2 and the host's own
  EXPECT_EQ(S().ItemList(TEditStreet::kLine).Count(), 2);
  EXPECT_TRUE(StreetInvariantsHold(S()));

  // Ctrl + left on an area: from the selected vertex to the one clicked.
  Select({E.Walk2});
  E.Walk2->Points.SelectedIndex = 0;
  Click(PxAt(20, 5.5), TMouseButton::Left, LeftAnd(true, false));
  EXPECT_EQ(E.Walk2->Points.Count(), 3);
  EXPECT_EQ(S().ItemList(TEditStreet::kSidewalk).Count(), 5);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(PointsEditorTest, DeleteModeDeletesFromTheItemOrFromEveryOwner) {
  Select({E.Curb});
  Press('D');
  Click(PxAt(10, 0), TMouseButton::Right);
  TPointRecord* b = E.B();
  Click(PxAt(30, 30));
  EXPECT_LT(E.Curb->Points.IndexOf(b), 0);
  EXPECT_GE(E.Walk1->Points.IndexOf(b), 0);
  EXPECT_EQ(E.Curb->Points.SelectedIndex, 0);
  // The curb has two points left, its minimum: a plain delete does nothing.
  const TState atMinimum = State();
  Click(PxAt(30, 30));
  EXPECT_EQ(State(), atMinimum);

  Select({E.Walk1});
  Click(PxAt(10, 0), TMouseButton::Right);
  Click(PxAt(30, 30), TMouseButton::Left, LeftAnd(true, false));
  EXPECT_TRUE(b->Owners.empty());
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(PointsEditorTest, ButtonsJoinSplitDetachAndSpline) {
  Select({E.Walk1, E.Walk2});
  Press('7');                                                  // two buttons share the key: the enabled one answers
  EXPECT_EQ(S().ItemList(TEditStreet::kSidewalk).Count(), 2);  // walk1 and the host's own
  EXPECT_EQ(E.Walk1->Points.Count(), 6);

  Select({E.Line});
  E.Line->Points.SelectedIndex = 2;
  Refresh();
  EXPECT_FALSE(Editor.Spline.IsPressed());
  Editor.Spline.Button().Click();
  EXPECT_TRUE(E.Line->Points.Spline);
  Refresh();
  EXPECT_TRUE(Editor.Spline.IsPressed());
  TShiftState ctrl;
  ctrl.Ctrl = true;
  Press(vk::OemSlash, ctrl);
  EXPECT_EQ(E.Line->Points.Count(), 3);
  EXPECT_EQ(S().ItemList(TEditStreet::kLine).Count(), 2);

  Select({E.Manhole});
  Press(vk::OemMinus);
  EXPECT_NE(E.Manhole->Points.Record(0), E.Walk1->Points.Record(4));
  EXPECT_EQ(E.Manhole->Points.Record(0)->Owners.size(), 1u);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(PointsEditorTest, OverlayShowsTheConnectTargetsAroundThePointer) {
  Select({E.Walk1});
  E.Walk1->Points.SelectedIndex = 1;
  Press('C');
  Host.MouseMove(Mouse(PxAt(10, 5).X, PxAt(10, 5).Y, TMouseButton::Left, {}));
  TDxDrawParams p;
  p.Renderer = &Window.Render;
  Window.Render.BeginDraw();
  Host.CallDrawProcs(p);
  const size_t draws = Window.Render.Draws.size();
  Window.Render.EndDraw();
  EXPECT_GT(draws, 0u);
  // The ten points of the street's sidewalks and line lie within 200 pixels (50 m); the host's own items
  // lie two kilometres away.
  EXPECT_EQ(Editor.ConnectTargets().size(), 10u);

  Editor.VisibleTags = [] { return TTagSet::Of({TEditStreet::kLine}); };
  Host.MouseMove(Mouse(PxAt(10, 5).X + 30, PxAt(10, 5).Y, TMouseButton::Left, {}));
  Window.Render.BeginDraw();
  Host.CallDrawProcs(p);
  Window.Render.EndDraw();
  EXPECT_EQ(Editor.ConnectTargets().size(), 4u);
}

}  // namespace
