#pragma once
// Navigation of the plan view: the floating commands (shift, turn, zoom, show all, the four mouse modes and
// the drawing of all streets), the four mouse modes themselves and the mouse wheel over the drawing box.
// Everything acts on the plan drawer's current street view and ends with a refresh of the host; nothing
// is offered while another drawer (the video) is current.
#include <array>
#include <functional>
#include <optional>

#include "plan/FloatingAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "plan/PlanDrawer.h"

namespace ulitsa {

class TPlanHost;

class TMainPlanControls : public TComponentOwner {
 public:
  static constexpr const char* kCategory = "Управление видом";
  static constexpr double kRotStep = 0.05235987755982989;  // 3 degrees
  static constexpr int kShiftStep = 100;                   // pixels
  static constexpr int kMinSelectPixels = 20;

  // isPlanCurrent tells whether the plan drawer is the window's current drawer (unassigned: always).
  TMainPlanControls(TPlanHost& host, TMainPlanDrawer& drawer, std::function<bool()> isPlanCurrent = {});
  ~TMainPlanControls() override;

  bool PlanCurrent() const { return !IsPlanCurrent_ || IsPlanCurrent_(); }
  TMainPlanDrawer& Drawer() const { return Drawer_; }

  // The mouse wheel at pixel (x, y) of the drawing box; delta's sign gives the direction (positive: away
  // from the user). Answers whether it was handled (plan current, pointer inside the box).
  bool MouseWheel(double x, double y, int delta, bool ctrl);
  // The zone of the 3 x 3 wheel grid a pixel falls in (column + 3 x row).
  static int WheelZone(int x, int y, int width, int height);

  // The rectangle being dragged by SelectAreaMode, in pixels (x0, y0, x1, y1).
  struct TRect {
    double X0, Y0, X1, Y1;
  };
  std::optional<TRect> SelectionRect() const;

  TFloatingAction ShowAll, ShiftLeft, ShiftRight, ShiftUp, ShiftDown, RotCW, RotCCW, ScaleUp, ScaleDown;
  TFloatingAction ShiftView, SelectArea, Zoom, Rotate, AllStreetsDraw;
  TMouseEvents ShiftViewMode, SelectAreaMode, ZoomMode, RotateMode;

 private:
  void Init(TFloatingAction& a, TShortCut shortCut, int image, std::function<void()> run);
  // The mouse modes, each once.
  std::array<TMouseEvents*, 4> Modes();
  void InitMode(TMouseEvents& m);
  void Done();
  // Remembers the pixel and the view at the start of a drag.
  void StartDrag(const TPlanMouseEvent& e);
  TXYZ CenterPixel() const;

  TPlanHost& Host_;
  TMainPlanDrawer& Drawer_;
  std::function<bool()> IsPlanCurrent_;

  // The drag: start and current pixel, the view at its start.
  TXYZ StartPixel_, CurPixel_;
  TXYZ StartCenter_;
  double StartAngle_ = 0, StartScale_ = 0;
  bool ShiftDragging_ = false, SelectDragging_ = false, ZoomDragging_ = false, RotateDragging_ = false;
};

}  // namespace ulitsa
