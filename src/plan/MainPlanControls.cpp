/*
 * Moves, turns and scales the plan view in response to actions, mouse drags and the wheel. The
 * constructor wires it all: actions go through Init, which ties them to the plan being current and
 * refreshes after each run, and four of them only switch the host to a mouse mode. A drag starts
 * with StartDrag, which records the pixel and the view's centre, angle and scale; shifting,
 * zooming and rotating then compute from that snapshot, so errors do not add up from move to move.
 * The handlers hold pointers to this object, so the destructor must detach the modes from the
 * host.
 */
#include "plan/MainPlanControls.h"

#include <algorithm>
#include <cmath>

#include "plan/PlanHost.h"

namespace ulitsa {

namespace {
// The step of ScaleUp and ScaleDown: two presses double or halve the scale, and one press of each
// cancels out.
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kDegree = M_PI / 180;
}  // namespace

TMainPlanControls::TMainPlanControls(TPlanHost& host, TMainPlanDrawer& drawer, std::function<bool()> isPlanCurrent)
    : TComponentOwner(host), ShowAll(this, kCategory, "Показать весь объект"), ShiftLeft(this, kCategory, "Сдвиг вида"),
      ShiftRight(this, kCategory, "Сдвиг вида"), ShiftUp(this, kCategory, "Сдвиг вида"),
      ShiftDown(this, kCategory, "Сдвиг вида"), RotCW(this, kCategory, "Вращение вида"),
      RotCCW(this, kCategory, "Вращение вида"), ScaleUp(this, kCategory, "Увеличение"),
      ScaleDown(this, kCategory, "Уменьшение"), ShiftView(this, kCategory, "Таскать вид"),
      SelectArea(this, kCategory, "Выбрать видимую область"), Zoom(this, kCategory, "Масштаб плавно"),
      Rotate(this, kCategory, "Вращение плавно"), AllStreetsDraw(this, kCategory, "Включить прорисовку всех улиц"),
      ShiftViewMode(this, "Сдвиг плана", 10), SelectAreaMode(this, "Выбор видимой области", 32),
      ZoomMode(this, "Масштабирование", 31), RotateMode(this, "Вращение", 33), Host_(host), Drawer_(drawer),
      IsPlanCurrent_(std::move(isPlanCurrent)) {
  // The handlers capture this reference, which binds them to the drawer itself and not to the
  // local name, so they work after the constructor returns for as long as the drawer lives.
  TMainPlanDrawer& d = Drawer_;
  Init(ShowAll, scCtrl | vk::Home, 4, [&d] { d.ShowAll(); });
  Init(ShiftLeft, vk::Left, 1, [&d] { d.ShiftByPixels(-kShiftStep, 0); });
  Init(ShiftRight, vk::Right, 2, [&d] { d.ShiftByPixels(kShiftStep, 0); });
  Init(ShiftUp, vk::Up, 3, [&d] { d.ShiftByPixels(0, kShiftStep); });
  Init(ShiftDown, vk::Down, 0, [&d] { d.ShiftByPixels(0, -kShiftStep); });
  Init(RotCW, vk::Home, 6, [&d] { d.SetAngle(d.GetAngle() - kRotStep); });
  Init(RotCCW, vk::End, 5, [&d] { d.SetAngle(d.GetAngle() + kRotStep); });
  Init(ScaleUp, vk::Prior, 7, [&d] { d.SetScale(d.GetScale() * kSqrt2); });
  Init(ScaleDown, vk::Next, 8, [&d] {
    // The floor keeps repeated presses from driving the scale towards zero, where dividing by it
    // or enlarging it again would stop working.
    if (d.GetScale() > 1e-6) d.SetScale(d.GetScale() / kSqrt2);
  });
  Init(ShiftView, vk::F(5), 9, [this] { Host_.SetMouseMode(&ShiftViewMode); });
  Init(SelectArea, vk::F(6), 10, [this] { Host_.SetMouseMode(&SelectAreaMode); });
  Init(Zoom, vk::F(7), 11, [this] { Host_.SetMouseMode(&ZoomMode); });
  Init(Rotate, vk::F(8), 12, [this] { Host_.SetMouseMode(&RotateMode); });
  // Makes the action keep a pressed state, which the handler below copies into the drawer; the
  // refresh then comes from Init's wrapper.
  AllStreetsDraw.Toggle = true;
  Init(AllStreetsDraw, 0, 95, [this] { Drawer_.AllStreets = AllStreetsDraw.IsPressed(); });

  for (TMouseEvents* m : Modes()) InitMode(*m);

  // Clears the flag of an earlier drag, so moves are ignored until the next press sets it again.
  // The other modes do the same with their own flags.
  ShiftViewMode.BeforeSendEvents = [this](TMouseEvents&) { ShiftDragging_ = false; };
  ShiftViewMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left)) return;
    ShiftDragging_ = true;
    StartDrag(e);
  };
  ShiftViewMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!ShiftDragging_) return;
    TdxRenderer* r = Drawer_.Renderer();
    if (!r) return;
    // The view as it was at the start of the drag, so that the grabbed plan point follows the pointer.
    Drawer_.SetCenter(StartCenter_);
    // Applies the restored centre to the renderer before the conversions below; otherwise they
    // would use the centre set by the previous move.
    Drawer_.SetupView();
    // Both pixels are converted in the starting view. With the centre at X 100, the grabbed point
    // at 110 and the pointer now over 130, the centre becomes 80, which brings 110 under the
    // pointer.
    const TXYZ a = r->ScreenToPlan(e.X, e.Y), b = r->ScreenToPlan(StartPixel_);
    Drawer_.SetCenter({StartCenter_.X - (a.X - b.X), StartCenter_.Y - (a.Y - b.Y), StartCenter_.Z});
    Drawer_.SetupView();
    Host_.Refresh();
  };
  ShiftViewMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent&) { ShiftDragging_ = false; };

  SelectAreaMode.BeforeSendEvents = [this](TMouseEvents&) {
    SelectDragging_ = false;
    Host_.RemoveDrawProcs(&SelectAreaMode);
  };
  SelectAreaMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left)) return;
    SelectDragging_ = true;
    StartDrag(e);
    // Removing first leaves a single rectangle procedure for this mode, even if an earlier drag
    // never got its mouse-up. The procedure asks SelectionRect at each drawing, so a move only has
    // to update CurPixel_ and refresh.
    Host_.RemoveDrawProcs(&SelectAreaMode);
    Host_.AddDrawProc(&SelectAreaMode, [this](const TDxDrawParams& p) {
      const std::optional<TRect> rect = SelectionRect();
      if (!rect || !p.Renderer) return;
      TdxRenderer& r = *p.Renderer;
      // Each corner is converted on its own, so the frame stays square to the screen when the plan
      // is rotated. The first corner is repeated to close the strip.
      const TXYZ c[5] = {r.ScreenToPlan(rect->X0, rect->Y0), r.ScreenToPlan(rect->X1, rect->Y0),
                         r.ScreenToPlan(rect->X1, rect->Y1), r.ScreenToPlan(rect->X0, rect->Y1),
                         r.ScreenToPlan(rect->X0, rect->Y0)};
      r.DrawLineStrip(c, MakeColor(0, 0, 255, 255));
    });
    Host_.Refresh();
  };
  SelectAreaMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!SelectDragging_) return;
    CurPixel_ = {e.X, e.Y, 0};
    Host_.Refresh();
  };
  SelectAreaMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!SelectDragging_) return;
    SelectDragging_ = false;
    Host_.RemoveDrawProcs(&SelectAreaMode);
    CurPixel_ = {e.X, e.Y, 0};
    TdxRenderer* r = Drawer_.Renderer();
    const double w = std::abs(CurPixel_.X - StartPixel_.X), h = std::abs(CurPixel_.Y - StartPixel_.Y);
    // A click or a strip thinner than kMinSelectPixels in either direction only ends the drag and
    // leaves the view alone.
    if (r && w >= kMinSelectPixels && h >= kMinSelectPixels) {
      Drawer_.SetupView();
      const double cx = std::floor((StartPixel_.X + CurPixel_.X) / 2),
                   cy = std::floor((StartPixel_.Y + CurPixel_.Y) / 2);
      // The middle of the rectangle is converted before the scale changes, while its pixels still
      // refer to the view in which they were picked.
      const TXYZ c = r->ScreenToPlan(cx, cy);
      Drawer_.SetCenter({c.X, c.Y, 0});
      // The smaller ratio makes the whole rectangle fit: 200 by 100 pixels in an 800 by 600 view
      // gives min(6, 4), so the scale grows 4 times.
      Drawer_.SetScale(Drawer_.GetScale() * std::min(r->Height() / h, r->Width() / w));
    }
    Host_.Refresh();
  };

  ZoomMode.BeforeSendEvents = [this](TMouseEvents&) { ZoomDragging_ = false; };
  ZoomMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // No button test here, unlike in the other three modes: a press of any button starts the zoom.
    ZoomDragging_ = true;
    StartDrag(e);
  };
  ZoomMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    TdxRenderer* r = Drawer_.Renderer();
    if (!ZoomDragging_ || !r) return;
    const TXYZ c{static_cast<double>(r->Width() / 2), static_cast<double>(r->Height() / 2), 0};
    const double d0 = std::hypot(StartPixel_.X - c.X, StartPixel_.Y - c.Y);
    const double d1 = std::hypot(e.X - c.X, e.Y - c.Y);
    // Near the centre the ratio would jump or divide by zero, so distances under a tenth of the
    // width are ignored; a drag begun there has no effect at all. In an 800 pixel view the limit
    // is 80, and going from 100 to 200 pixels off the centre doubles the starting scale.
    const double limit = r->Width() / 10.0;
    if (d0 < limit || d1 < limit) return;
    Drawer_.SetScale(StartScale_ * d1 / d0);
    Host_.Refresh();
  };
  ZoomMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent&) {
    ZoomDragging_ = false;
    Host_.Refresh();
  };

  RotateMode.BeforeSendEvents = [this](TMouseEvents&) { RotateDragging_ = false; };
  RotateMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left)) return;
    RotateDragging_ = true;
    StartDrag(e);
  };
  RotateMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!RotateDragging_) return;
    const TXYZ c = CenterPixel();
    // Turns the view by the angle the pointer has swept round the centre since the press: from 30
    // to 50 degrees the view angle becomes the starting one minus 20.
    Drawer_.SetAngle(StartAngle_ - VecAngle({e.X - c.X, e.Y - c.Y, 0}) +
                     VecAngle({StartPixel_.X - c.X, StartPixel_.Y - c.Y, 0}));
    Host_.Refresh();
  };
  RotateMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent&) { RotateDragging_ = false; };

  Host_.SetTemporaryModes(&ShiftViewMode, &RotateMode);
}

TMainPlanControls::~TMainPlanControls() {
  // The drawing procedure captures this object, so it has to leave the host before the object is
  // gone, even in the middle of a drag.
  Host_.RemoveHandlers(&SelectAreaMode);
  Host_.SetTemporaryModes(nullptr, nullptr);
  for (TMouseEvents* m : Modes()) Host_.ReleaseMode(*m);
}

void TMainPlanControls::Init(TFloatingAction& a, TShortCut shortCut, int image, std::function<void()> run) {
  a.ShortCut = shortCut;
  a.ImageIndex = image;
  a.Images = &Img24x24;
  a.OnUpdateState = [this](TFloatingAction& self) { self.Enabled = self.Visible = PlanCurrent(); };
  a.OnExecute = [this, run = std::move(run)](TFloatingAction&) {
    // Checked again at execution, because the Enabled state dates from the last update and the
    // plan may have stopped being current since.
    if (!PlanCurrent()) return;
    run();
    Done();
  };
}

void TMainPlanControls::InitMode(TMouseEvents& m) {
  m.OnCheckContext = [this](TMouseEvents&) { return PlanCurrent(); };
  Host_.LeaveWhenDestroyed(m);
}

std::array<TMouseEvents*, 4> TMainPlanControls::Modes() {
  // The constructor and the destructor both go through this list, so a new mode has to be added
  // here to get its context check and to be released.
  return {&ShiftViewMode, &SelectAreaMode, &ZoomMode, &RotateMode};
}

void TMainPlanControls::StartDrag(const TPlanMouseEvent& e) {
  // Both pixels start equal, so the selection rectangle has no size until the first move.
  StartPixel_ = CurPixel_ = {e.X, e.Y, 0};
  StartCenter_ = Drawer_.GetCenter();
  StartAngle_ = Drawer_.GetAngle();
  StartScale_ = Drawer_.GetScale();
}

void TMainPlanControls::Done() { Host_.Refresh(); }

TXYZ TMainPlanControls::CenterPixel() const {
  const TdxRenderer* r = Drawer_.Renderer();
  return r ? TXYZ{r->Width() / 2.0, r->Height() / 2.0, 0} : TXYZ{};
}

std::optional<TMainPlanControls::TRect> TMainPlanControls::SelectionRect() const {
  if (!SelectDragging_) return std::nullopt;
  // The corners follow the drag and are not sorted: X0 exceeds X1 when dragging to the left.
  // Drawing a closed outline does not depend on their order.
  return TRect{StartPixel_.X, StartPixel_.Y, CurPixel_.X, CurPixel_.Y};
}

// Splits the view into nine zones numbered by rows from the top left, with borders an eighth of
// the size wide. At 800 by 600 the borders are 100 and 75 pixels: (790, 10) is zone 2, (50, 300)
// is zone 3 and (400, 300) is zone 4.
int TMainPlanControls::WheelZone(int x, int y, int width, int height) {
  const int mx = width / 8, my = height / 8;
  const int col = x < mx ? 0 : x > width - mx ? 2 : 1;
  const int row = y < my ? 0 : y > height - my ? 2 : 1;
  return col + 3 * row;
}

// Returns false, leaving the view alone, when the plan is not current, there is no renderer, the
// delta is zero or the pointer is outside. Otherwise corners rotate, edges shift and the middle
// scales.
bool TMainPlanControls::MouseWheel(double x, double y, int delta, bool ctrl) {
  TdxRenderer* r = Drawer_.Renderer();
  if (!PlanCurrent() || !r || delta == 0) return false;
  if (x < 0 || y < 0 || x >= r->Width() || y >= r->Height()) return false;
  // Only the sign of the delta counts: one step is 1, or 10 with Ctrl, so a corner turns the view
  // by 1 or 10 degrees.
  const int f = (delta > 0 ? 1 : -1) * (ctrl ? 10 : 1);
  switch (WheelZone(static_cast<int>(x), static_cast<int>(y), r->Width(), r->Height())) {
    case 0:
    case 8: Drawer_.SetAngle(Drawer_.GetAngle() - f * kDegree); break;
    case 2:
    case 6: Drawer_.SetAngle(Drawer_.GetAngle() + f * kDegree); break;
    case 1: Drawer_.ShiftByPixels(0, -50 * f); break;
    case 7: Drawer_.ShiftByPixels(0, 50 * f); break;
    case 3: Drawer_.ShiftByPixels(50 * f, 0); break;
    case 5: Drawer_.ShiftByPixels(-50 * f, 0); break;
    default:
      // At the lowest scale only enlarging, a negative f, is let through. A step of 1 divides the
      // scale by 1.1 and a step of -1 multiplies it by 1.1.
      if (!(Drawer_.GetScale() <= 1e-6 && f >= 0)) {
        // The renderer must hold the current view before the pointer is converted, or the point to
        // keep in place would be wrong.
        Drawer_.SetupView();
        const TXYZ p = r->ScreenToPlan(x, y), c = Drawer_.GetCenter();
        const double s0 = Drawer_.GetScale();
        Drawer_.SetScale(s0 * std::pow(1.1, -f));
        // The ratio of the scale actually kept (clamped, stored in 32 bits), so that the point stays put.
        const double e = Drawer_.GetScale() / s0;
        // Brings the centre closer to the pointer by the same ratio: with the centre at 100, the
        // pointer at 120 and e equal to 2 it becomes 110, and 10 units at double scale cover the
        // same pixels as 20 did before.
        Drawer_.SetCenter({p.X - (p.X - c.X) / e, p.Y - (p.Y - c.Y) / e, c.Z});
      }
      break;
  }
  Drawer_.SetupView();
  Done();
  return true;
}

}  // namespace ulitsa
