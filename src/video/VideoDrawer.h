#pragma once
// The video view's drawer: the open survey runs (the current one first), the current camera stream and
// frame, the zoom, and painting one frame with the plan drawn over it through the camera model. It needs no
// display: the window of the video view and `ulitsa-cli overlay` both paint through it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/PrimBatch.h"
#include "video/CameraModel.h"
#include "video/FVideo.h"
#include "video/FrameCodec.h"
#include "video/TexCorrector.h"

namespace ulitsa {

class TStreetStructure;
class TdxRenderer;

// The message shown when a run cannot be opened (lines broken by "\r").
std::string OpenVideoFailedMessage(const std::string& fileName);

class TAbstractItem;

// The run's trajectory as a new design line of the street (its points appended as new points, a point
// equal to its predecessor skipped; its comment the run's file name without folder), as one undo step; the
// selection then holds only that line. Raises "Нет открытого видеофайла" without a run.
TAbstractItem* ImportTrajectory(TStreetStructure& street, TFVideoFile* run);
inline constexpr char NoOpenVideoMessage[] = "Нет открытого видеофайла";

class TVideoPlanDrawer2 {
 public:
  static constexpr double kMinZoom = 0.5, kMaxZoom = 2.0, kZoomStep = 1.1;
  static constexpr int kDefaultSharpness = 20;
  // Streams whose nearest frame is further than this from the current time are not switched to.
  static constexpr int64_t kCameraTimeWindow = 10000;

  TVideoPlanDrawer2();
  ~TVideoPlanDrawer2();
  TVideoPlanDrawer2(const TVideoPlanDrawer2&) = delete;
  TVideoPlanDrawer2& operator=(const TVideoPlanDrawer2&) = delete;

  // Opens a run and makes it current. On failure nothing changes but the message, which is returned.
  std::optional<std::string> OpenVideo(const std::filesystem::path& fileName, bool writable, IFVideoUi* ui = nullptr);
  // Writes the current run's corrections, flushes and closes it; the open run nearest to where the vehicle
  // was becomes current, at its frame nearest to that place.
  void CloseCurrent();
  void MakeCurrent(int index);
  void SelectStream(int index);
  void SetFrame(int n);
  void UpdateTime();

  int FileCount() const { return static_cast<int>(Files_.size()); }
  TFVideoFile* Current() const { return Files_.empty() ? nullptr : Files_.front().get(); }
  TFVideoFile& File(int i) const { return *Files_.at(static_cast<size_t>(i)); }
  TFVideoStream* CurrentStream() const;
  int StreamIndex() const { return Stream_; }
  int Frame() const { return Frame_; }
  int FrameCount() const;
  int64_t Time() const { return Time_; }

  // Frame stepping, clamped to the stream.
  void Step(int delta);
  // The next stream below / above the current one with a frame within the time window of the current time
  // (any stream while the time is 0), at that frame; false when there is none.
  bool CamLeft() { return SwitchCamera(-1); }
  bool CamRight() { return SwitchCamera(1); }
  // Stream k at its frame nearest to the current time, when that is within the window; false otherwise.
  bool CanSelectCamera(int k) const;
  bool SelectCamera(int k);
  // Seeks the frame nearest to a time of the current stream.
  void SeekTime(int64_t time);
  // The open run whose trajectory passes nearest to p on its right side; -1 when none.
  int FileNearestToPoint(const TXYZ& p) const;

  double Zoom() const { return Zoom_; }
  void ZoomUp();
  void ZoomDown();
  bool NoDrawOver = false;

  // The vehicle pose of the current frame as last painted (corrected telemetry).
  const TTelemetryRec& PaintedTelemetry() const { return Telemetry_; }
  // The corrected telemetry of the current frame, whether painted or not.
  std::optional<TTelemetryRec> CurrentTelemetry() const;
  const TFrameRect& FrameRect() const { return Rect_; }
  // The camera of the current frame, shown alone (frame pixels); nullopt without a frame.
  std::optional<TVideoCamera> CurrentCamera() const;

  void InvalidateFrame() { LastLoaded_ = -1; }
  int LastLoadedFrame() const { return LastLoaded_; }
  TTexSphereCorrector3& Mesh() { return Mesh_; }

  // Paints the view into the whole target of the renderer (inside its frame): black, the frame through the
  // mesh, then the street through the camera model with every other pixel (so the picture shows through).
  // Leaves the renderer's matrices set to the camera model for the drawing that follows.
  void Paint(TdxRenderer& r, TStreetStructure* street);
  // The drawing parameters of the last paint: centred on the vehicle, 100 m around it.
  TDxDrawParams DrawParams(TdxRenderer& r) const;

  // Corrections. Add appends one at the current frame at the vehicle's corrected position and answers its
  // index (-1 without a writable run and a frame).
  int AddCorrection();
  // Moves correction i by a drag in the video view of dx, dy pixels (dy up): 1 cm a pixel, turned with the
  // vehicle's and the camera's heading.
  void DragCorrection(int i, double dx, double dy);
  void MoveCorrectionTo(int i, const TXYZ& p);

 private:
  bool SwitchCamera(int direction);
  void LoadFrame();

  std::vector<std::unique_ptr<TFVideoFile>> Files_;
  int Stream_ = 0;
  int Frame_ = -1;
  int LastLoaded_ = -1;
  int64_t Time_ = 0;
  double Zoom_ = 1;
  TFrameRect Rect_;
  TTelemetryRec Telemetry_;
  TTexSphereCorrector3 Mesh_;
  std::unique_ptr<TBrelPegCoder> Decoder_;
  TFrameImage Image_;
};

}  // namespace ulitsa
