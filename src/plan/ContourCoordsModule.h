#pragma once
// The curvilinear coordinate tool: what the small panel at the drawing box's top-right corner does, without
// the panel itself. It chooses the street's measuring contour and zero (two mouse modes), shows and edits the
// local X and Y of the selected vertex, aligns the selected points to one X or one Y, shows the station range
// of the selection in two info cells and draws the contour, the zero tick and the zero point over the plan.
//
// The panel's commands are not floating buttons: they live on the panel, and their keys (U, 0, Shift+X,
// Shift+Y, X, Y) act only while the panel is shown, through the host's key handlers. The info cells and the
// overlay also appear only while the panel is shown. The window side (TContourCoordsForm) shows the commands
// as buttons and follows OnStateChanged.
#include <functional>
#include <string>
#include <vector>

#include "model/TagSet.h"
#include "plan/ContourCoords.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "plan/PlanEvents.h"
#include "render/PrimBatch.h"
#include "render/Renderer.h"

namespace ulitsa {

class TPlanHost;
class TStreetStructure;
class IInputDialogs;

// A command of the panel: a button with its hint or caption and a key.
class TPanelCommand {
 public:
  std::string Hint;
  // The text the button shows; empty: the button shows its image.
  std::string Caption;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;  // of Img24x24; -1: none
  bool Enabled = true;
  // Runs the command when it is enabled; answers whether it ran.
  bool Click();

 private:
  friend class TContourCoordsModule;
  std::function<void()> Run_;
};

class TContourCoordsModule : public TComponentOwner {
 public:
  static constexpr const char* kInfoCategory = "Осевые координаты";
  // The overlay: the contour 2 pixels wide in this colour, the zero tick 1 pixel wide.
  static constexpr TColor kOverlayColor = MakeColor(190, 0, 0, 255);
  // Half-length of the zero tick and a tenth of the drawn stretch of contour, in pixels.
  static constexpr double kTickPixels = 400;

  // visibleKinds: the kinds drawn on the plan (the window's visible set); unassigned: every kind.
  TContourCoordsModule(TPlanHost& host, IInputDialogs& dialogs, std::function<TTagSet()> visibleKinds = {});
  ~TContourCoordsModule() override;

  TPlanHost& Host() const { return Host_; }

  // The panel is shown. Changing it refreshes.
  bool Visible() const { return Visible_; }
  void SetVisible(bool visible);

  // ContourSelect "Выбор измерительной оси" (U): the street's system becomes the straight axis from
  // (0, 0, 0) eastward and ContourSelectMode starts counting clicks from none.
  // RefSelect "Определение нуля" (0): RefSelectMode.
  // ArrangeX "Выравнивание по X" (Shift+X), ArrangeY "Выравнивание по Y" (Shift+Y): align the selection;
  // enabled while there is a system and a selection.
  // EditX, EditY (X, Y): "X= %3.2f" / "Y= %3.2f" of the selected vertex, "X" / "Y" and disabled without one;
  // edit it, moving what MoveTarget says.
  // Grid "Определить сетку (G)": always disabled.
  TPanelCommand ContourSelect, RefSelect, ArrangeX, ArrangeY, EditX, EditY, Grid;
  // The two-button group: what an edit of X or Y moves (the selected vertex at start).
  TMoveTarget MoveTarget = TMoveTarget::Point;
  std::vector<TPanelCommand*> Commands() {
    return {&ContourSelect, &RefSelect, &ArrangeX, &ArrangeY, &EditX, &EditY, &Grid};
  }

  // ContourSelectMode "Выбор объекта" (cursor 35): a right click takes the drawn line of the nearest visible
  // line item (neither closed nor point-like) within 10 pixels; left clicks lay the contour point by point
  // (the first a straight axis eastward), Ctrl snapping each to the nearest visible point.
  // RefSelectMode "Установка нуля" (cursor 27), while the street has a system: with the left button held
  // the zero follows the pointer (Ctrl snaps).
  TMouseEvents ContourSelectMode, RefSelectMode;
  // Left clicks since ContourSelect.
  int ClickCount() const { return Clicks_; }

  // "Начало по оси" and "Конец по оси": the smallest and largest X over the points of the selected items,
  // "%5.2f"; while the panel is shown and the street has a system and a current item with points.
  TInfoStringAction AxisStartInfo, AxisFinInfo;

  // Brings the commands' captions and enabled states up to date (at every refresh), then OnStateChanged.
  void UpdateState();
  std::function<void()> OnStateChanged;
  // The panel's keys; answers whether one was taken.
  bool KeyDown(const TKeyEvent& e);
  // The overlay, every frame while the panel is shown and the street has a system.
  void Draw(const TDxDrawParams& params);

 private:
  TStreetStructure* Street() const;
  TTagSet VisibleKinds() const;
  void Init(TPanelCommand& c, std::string hint, TShortCut key, std::function<void()> run);
  // The plan point of a mouse event, snapped to the nearest visible point with Ctrl.
  TXYZ ClickPoint(const TPlanMouseEvent& e) const;
  void ContourClick(const TPlanMouseEvent& e);
  void ZeroAt(const TPlanMouseEvent& e);

  TPlanHost& Host_;
  IInputDialogs& Dialogs_;
  std::function<TTagSet()> VisibleKinds_;
  bool Visible_ = false;
  // The contour as the clicks laid it (a right click puts the picked line there), the left clicks since
  // ContourSelect, and the street they were laid on.
  TXYZArray Clicked_;
  int Clicks_ = 0;
  const TStreetStructure* ClickedStreet_ = nullptr;
};

}  // namespace ulitsa
