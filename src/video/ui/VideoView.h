#pragma once
// The video view of the main window's drawing box: the survey frame with the street drawn over it through
// the camera model. It plays the run on a timer (Space) and searches frames with the track bar window; its
// commands, cells and mouse modes are the host's (video/VideoControls.h). The main window paints it instead
// of the plan while it is shown; the street, its selection and the editor modules stay the plan view's.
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

  // Paints into the renderer's target (inside its frame).
  void Paint(TdxRenderer& r, TStreetStructure* street);

  // ---- playback ----
  void Play(bool on);
  bool Playing() const { return Timer_.isActive(); }
  QTimer& PlayTimer() { return Timer_; }

  // Space starts and stops playing; true when taken.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

  // ---- the track bar window ----
  // Shows the track bar over the frames of the current stream (closed when the mouse is released on it).
  QWidget* ShowFrameSearch(QWidget* parent);
  QSlider* FrameSlider() const;

 private:
  void Changed();
  void Tick();

  TVideoPlanDrawer2 Drawer_;
  QTimer Timer_;
  QPointer<QWidget> Search_;
};

}  // namespace ulitsa
