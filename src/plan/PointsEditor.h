#pragma once
// The points editor: the floating commands (category "Редактор"), mouse modes and info cells that edit the
// contour of the current item (the first selected item whose kind has editable points) and move, turn,
// scale, cut, split and join whole items. It lives as long as the program; its commands hide themselves
// while there is no current item. The edits themselves are the functions of PointCommands.h; a mouse drag
// is one undo step, from the press to the release.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/TagSet.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "plan/PointCommands.h"
#include "render/PrimBatch.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

class TPlanHost;
class TStreetStructure;

// What the points editor asks of the user: the values it edits. The application installs its dialogs,
// tests a script.
class IPointsEditorUi {
 public:
  virtual ~IPointsEditorUi() = default;
  virtual IInputDialogs& Dialogs() = 0;
};

inline constexpr char kShiftConnectRefused[] = "Присоединение с \"Shift\" ом не разрешено (см. настройки разные)";
inline constexpr char kRotateNeedsPoint[] = "Вращение возможно только относительно выбранной точки";
inline constexpr char kScaleNeedsPoint[] = "Масштабировать можно только относительно выбранной точки.";

class TPointsEditorModule : public TComponentOwner {
 public:
  static constexpr char kCategory[] = "Редактор";
  static constexpr char kInfoCategory[] = "Редактор точек";
  static constexpr char kExoticCategory[] = "Экзотика";
  static constexpr char kTechCategory[] = "Технические";
  // Pick radius of the connect mode, and the radius around the pointer whose points it shows, in pixels.
  static constexpr double kConnectPixels = 10;
  static constexpr double kTargetsPixels = 200;
  // The connect mode searches its targets again once the pointer is this many pixels away.
  static constexpr double kTargetsRefreshPixels = 20;

  // ui: nullptr leaves the value commands without effect. "AllowSuperConnect" is read from the settings.
  explicit TPointsEditorModule(TPlanHost& host, IPointsEditorUi* ui = nullptr);
  ~TPointsEditorModule() override;

  // ---- what the window tells the module ----
  // The video view is the current drawer (stereo measurement); unassigned: never.
  std::function<bool()> IsVideoCurrent;
  // Where the stereo measurement places the vertex from the two rays (near and far points of each):
  // unassigned, the crossing of the rays in the plan at Z = 0; a solver that gives nullopt refuses (and tells
  // the user why itself).
  std::function<std::optional<TXYZ>(const TXYZ& near1, const TXYZ& far1, const TXYZ& near2, const TXYZ& far2)>
      StereoSolve;
  // The host of the view the stereo measurement is made on (the video view's), when it has one of its own.
  TPlanHost* StereoHost = nullptr;
  // The kinds shown: the connect mode connects to their points only; unassigned: all kinds.
  std::function<TTagSet()> VisibleTags;
  // Connecting with Shift (merging points everywhere) is allowed: the stored setting, or the session's.
  bool AllowSuperConnect = false;

  TStreetStructure* Street() const;
  // The first selected item when its kind has editable points.
  TAbstractItem* CurrentItem() const;
  // The current item's selected vertex, -1 when there is none or it is out of range.
  int SelectedVertex() const;

  // ---- the commands behind the buttons and cells (each ends with a refresh) ----
  void EditEdgeLength();
  void EditEdgeAngle();
  void EditCoordinate(int axis);
  // Raises kScaleNeedsPoint without a selected vertex.
  void ScaleSelected();

  // ---- what the overlays show ----
  // The cut line while it is being dragged.
  struct TSegment {
    TXYZ A, B;
  };
  std::optional<TSegment> CutLine() const;
  // The points the connect mode shows around the pointer (as last searched by the overlay).
  const TXYZArray& ConnectTargets() const { return Targets_; }
  // The stereo rays (near and far point): the first, and the second once it is taken.
  std::optional<TSegment> StereoRay(int i) const;

  // ---- the components ----
  TFloatingAction AddPoint, MovePoint, StereoMove, ConnectPoint, DeletePoint, RotateEdge, MoveAll, RotateAll, EdgeLen,
      EdgeAngle, Spline, DropItems, DropLine, LinkItems, LinkManyLines, DisconnectPoint, InvertDirection, ArrangeAngles,
      Scale;
  TMouseEvents AddPointMode, MovePointMode, ConnectPointMode, DeletePointMode, RotateEdgeMode, MoveAllMode,
      RotateAllMode, DropMode, StereoMode;
  TInfoStringAction EdgeLenInfo, ContourLenInfo, AllLengthInfo, PntCoordInfoX, PntCoordInfoY, PntCoordInfoZ,
      SelectedIndex;

 private:
  // The mouse modes, each once.
  std::array<TMouseEvents*, 9> Modes();
  void InitAction(TFloatingAction& a, TShortCut shortCut, int image, std::function<void()> run);
  void InitMode(TMouseEvents& m);
  void InitActions();
  void InitModes();
  void InitInfoCells();
  void UpdateStates();

  // A right-button press selects the vertex nearest to it; answers whether the event was one.
  bool PickOnRight(const TPlanMouseEvent& e);
  // The drag's undo step: opened at the press, closed at the release (or at the next event without a button,
  // when the release went elsewhere).
  void BeginDrag(const char* name);
  void EndDrag();
  void EndDragUnlessHeld(const TPlanMouseEvent& e);
  bool StreetOpen(const TStreetStructure* s) const;

  void Connect(const TPlanMouseEvent& e);
  // Snapshots of every selected contour.
  void SnapshotSelection(const TXYZ& origin);
  void StereoRayAt(const TPlanMouseEvent& e, int i);
  bool AskValue(const std::string& prompt, double& value, const TNumberRange& range = {});
  TTagSet Visible() const { return VisibleTags ? VisibleTags() : TTagSet::All(); }
  bool VideoCurrent() const { return IsVideoCurrent && IsVideoCurrent(); }
  void Done();

  void DrawVertexOverlay(const TDxDrawParams& p);
  void DrawCutLine(const TDxDrawParams& p);
  void DrawConnectTargets(const TDxDrawParams& p);
  void DrawStereoRays(const TDxDrawParams& p);

  TPlanHost& Host_;
  IPointsEditorUi* Ui_;

  TStreetStructure* DragStreet_ = nullptr;
  // The connect mode: the pixel last seen, whether the pointer has moved far from it, and whether this press
  // has already been told that Shift is not allowed.
  TXYZ LastPixel_;
  bool Moved_ = false;
  bool ShiftRefused_ = false;
  TXYZArray Targets_;
  // The cut line.
  TXYZ CutA_, CutB_;
  bool Cutting_ = false;
  // Moving and turning whole items.
  bool MovingAll_ = false;
  bool Rotating_ = false;
  TXYZ RotateCenter_;
  double StartAngle_ = 0;
  // The stereo rays: near and far points.
  TXYZ Ray1Near_, Ray1Far_, Ray2Near_, Ray2Far_;
  bool HasRay1_ = false, HasRay2_ = false;
};

}  // namespace ulitsa
