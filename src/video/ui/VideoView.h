#pragma once
// The video view of the main window's drawing box: the survey frame with the street drawn over it through
// the camera model. It plays the run on a timer, steps and searches frames (the track bar window), switches
// cameras and zooms by keys, and lets the user drag a position correction over the picture (undone as one
// step). The main window paints it instead of the plan while it is shown and gives it the keys and the
// mouse first; the street, its selection and the editor modules stay the plan view's.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "video/VideoDrawer.h"

class QSlider;

namespace ulitsa {

class TStreetStructure;
class TdxRenderer;

class TVideoView : public QObject {
  Q_OBJECT

 public:
  // One frame every 40 ms while playing: 25 frames a second.
  static constexpr int kPlayIntervalMs = 40;

  explicit TVideoView(QObject* parent = nullptr);
  ~TVideoView() override;

  TVideoPlanDrawer2& Drawer() { return Drawer_; }
  // Asked for a new frame of the drawing box.
  std::function<void()> Repaint;
  // Messages (failed opening, a drag without a correction).
  std::function<void(const std::string&)> ShowMessage;

  // Opens runs; the last one opened becomes current. Failures are reported one by one and the others open.
  void OpenFiles(const std::vector<std::string>& files, bool writable);

  // Paints into the renderer's target (inside its frame).
  void Paint(TdxRenderer& r, TStreetStructure* street);

  // ---- playback ----
  void Play(bool on);
  bool Playing() const { return Timer_.isActive(); }
  QTimer& PlayTimer() { return Timer_; }

  // The keys of the view (Qt key and modifiers): frame steps, cameras, zoom, F10, Space to play; true
  // when taken.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

  // ---- the track bar window ----
  // Shows the track bar over the frames of the current stream (closed when the mouse is released on it).
  QWidget* ShowFrameSearch(QWidget* parent);
  QSlider* FrameSlider() const;

  // ---- corrections ----
  // While on, the left button drags the selected correction over the picture (pixels of the drawing box).
  bool MovingCorrection = false;
  int SelectedCorrection() const { return Selected_; }
  void SelectCorrection(int i) { Selected_ = i; }
  // Adds a correction at the current frame and selects it; false on a read-only run.
  bool AddCorrection();
  void DeleteCorrection();
  bool MousePress(double x, double y, Qt::MouseButtons buttons);
  bool MouseMove(double x, double y, Qt::MouseButtons buttons);
  bool MouseRelease();
  // The corrections as they were before the last change; Undo puts them back.
  bool CanUndo() const { return !Undo_.empty(); }
  void Undo();

 private:
  void Changed();
  void Tick();
  void Remember();

  TVideoPlanDrawer2 Drawer_;
  QTimer Timer_;
  QPointer<QWidget> Search_;
  int Selected_ = -1;
  std::optional<std::pair<double, double>> Last_;
  bool Dragging_ = false;
  std::vector<std::vector<TCorrectionRec>> Undo_;
};

}  // namespace ulitsa
