#pragma once
// The commands of the video view on the host: the floating actions (open, choose and close runs, cameras,
// zoom, frame steps, the track bar, the vertical ruler, the vehicle's position, drawing over the frame, the
// picture and camera settings, trajectory and slope drawing, corrections), the information cells of the
// current frame, the mouse modes (the vehicle's position from the plan, the ruler's foot, moving a
// correction) and the drawing over both views (the vehicle, the ruler, the trajectories, the corrections).
// The controls live on the video view's host; the commands and modes that work on the plan (the vehicle's
// position picked on the plan, trajectory and slope drawing, moving a correction on the plan, and twins of the
// correction files and the camera dialog) are on the plan view's host, and so is the drawing over the views (the window
// calls the plan host's drawing routines in both views). Made on one host, everything is on it.
//
// What needs a window (file dialogs, the track bar, the settings windows, the menu of runs) comes through
// the hooks; unassigned hooks do nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "session/dialogs/InputDialogs.h"
#include "video/VideoDrawer.h"

namespace ulitsa {

class TPlanHost;

struct TVideoControlHooks {
  // Whether the video view is the current one.
  std::function<bool()> IsVideoCurrent;
  std::function<void()> ShowVideo, ShowPlan;
  // Centres the plan view on a point.
  std::function<void(const TXYZ&)> CentrePlan;
  // Metres per pixel of the plan view (the snapping distance of the vehicle's position).
  std::function<double()> PlanPixelSize;
  // The runs to open ("Видео|*.FVideo", several); empty when cancelled.
  std::function<std::vector<std::string>()> AskOpenVideo;
  // The ".VRef" file to read, or to write under the proposed name; nullopt when cancelled.
  std::function<std::optional<std::string>()> AskLoadCorrections;
  std::function<std::optional<std::string>(const std::string& proposed)> AskSaveCorrections;
  // The run to make current, from the list of open runs' names; nullopt when cancelled.
  std::function<std::optional<int>(const std::vector<std::string>& names)> AskSelectVideo;
  std::function<void()> ShowFrameSearch, ShowVideoOptions, ShowCamControl;
  std::function<void(const std::string&)> ShowMessage;
  // The value editors of the path and correction cells.
  IInputDialogs* Dialogs = nullptr;
  // Whether runs open writable (the "FVideoReadOnly" setting off).
  std::function<bool()> Writable;
};

class TVideoPlanControls2 : public TComponentOwner {
  // The owner of the components on the plan view's host (first: the components below are made on it).
  TComponentOwner PlanSide_;

 public:
  static constexpr const char* kCategory = "Управление видом";
  static constexpr const char* kInfoCategory = "Видео";

  TVideoPlanControls2(TPlanHost& host, TVideoPlanDrawer2& drawer, TVideoControlHooks hooks);
  // videoHost: the video view's host; planHost: the plan view's.
  TVideoPlanControls2(TPlanHost& videoHost, TPlanHost& planHost, TVideoPlanDrawer2& drawer, TVideoControlHooks hooks);
  ~TVideoPlanControls2() override;

  TVideoPlanDrawer2& Drawer() { return Drawer_; }
  bool VideoCurrent() const { return Hooks_.IsVideoCurrent && Hooks_.IsVideoCurrent(); }
  bool HasVideo() const { return Drawer_.Current() != nullptr; }
  bool WritableFiles() const { return !Hooks_.Writable || Hooks_.Writable(); }

  // Opens runs as the open command does after its dialog: the last becomes current at its segment nearest
  // to the vehicle (or the plan's centre).
  void OpenFiles(const std::vector<std::string>& files, const TXYZ& planCentre = {});

  // The selected correction (-1: none) and the foot of the vertical ruler.
  int SelectedCorrection = -1;
  std::optional<TXYZ> RulerFoot;
  // The path shown is the path less this offset ("Установить путь").
  double PathOffset = 0;

  // Corrections changed since; Undo puts the last state back.
  bool CanUndo() const { return !Undo_.empty(); }
  void Undo();

  TFloatingAction OpenVideo, SelectVideo, CloseVideo, CamLeft, CamRight, ZoomUp, ZoomDown, FastRev, PlayRev, PlayForw,
      FastForw, FrameSearch, MoveVertSize, CarPosition, NoDrawOver, VideoOptions, CamControl, TraectoryDraw, SlopeDraw,
      AddCorrection, MoveCorrection, DeleteCorrection, LoadCorrections, SaveCorrections;
  // The twins of CarPosition (on the video view: centres the plan on the vehicle and shows it) and of
  // MoveCorrection (on the plan view) when the views have hosts of their own; hidden on one host.
  TFloatingAction VideoCarPosition, PlanMoveCorrection;
  // On the plan view's host, the commands offered in both views: the twins of DeleteCorrection,
  // LoadCorrections, SaveCorrections and CamControl (none on one host).
  std::vector<std::unique_ptr<TFloatingAction>> PlanTwins;
  std::vector<std::unique_ptr<TFloatingAction>> Cams;  // Cam1 .. Cam8
  TInfoStringAction FileNameInfo, DateInfo, TimeInfo, VideoPathInfo, BetaInfo, AlphaInfo, SigmaInfo, CorrectionX,
      CorrectionY;
  TMouseEvents CarPosMode, VertSizeMode, MoveCorrectionMode, PlanMoveCorrectionMode;

 private:
  void Init(TFloatingAction& a, TShortCut key, std::function<void()> run, std::function<void(TFloatingAction&)> state);
  bool OneHost() const { return &PlanHost_ == &Host_; }
  bool OwnMode(const TMouseEvents* m) const;
  void SetupCorrectionMode(TMouseEvents& m);
  void EnterMode(TMouseEvents& m);
  void LeaveMode(TMouseEvents& from);
  void Done();
  void Remember();
  void DrawOver(const TDxDrawParams& p);

  TPlanHost& Host_;
  TPlanHost& PlanHost_;
  TVideoPlanDrawer2& Drawer_;
  TVideoControlHooks Hooks_;
  TMouseEvents* PreviousMode_ = nullptr;
  std::optional<TXYZ> LastMouse_;
  bool DragStarted_ = false;
  std::vector<std::vector<TCorrectionRec>> Undo_;
};

}  // namespace ulitsa
