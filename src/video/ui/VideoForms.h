#pragma once
// The small windows of the video view: "Изображение" (the extra sharpness of the current run's pictures)
// and "Видео панорама" (the 1/8 previews of every camera at the current moment, eight places of 80 x 60;
// a click on a camera's place shows that camera).
#include <QImage>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ulitsa {

class TVideoPlanDrawer2;

class TVideoOptionsForm : public QWidget {
  Q_OBJECT

 public:
  TVideoOptionsForm(TVideoPlanDrawer2& drawer, QWidget* parent = nullptr);
  QSpinBox* Sharpness() const { return Sharpness_; }
  // Asked after every change.
  std::function<void()> Changed;

 private:
  TVideoPlanDrawer2& Drawer_;
  QSpinBox* Sharpness_;
};

class TVideoPanForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPlaces = 8, kPlaceWidth = 80, kPlaceHeight = 60;

  TVideoPanForm(TVideoPlanDrawer2& drawer, QWidget* parent = nullptr);
  // Redraws the previews when the current moment changed since the last time.
  void Tick();
  // The strip as last drawn.
  const QImage& Strip() const { return Strip_; }
  // A click at x of the strip: the camera of that place at its frame nearest to the current moment.
  void ClickAt(int x);
  // Asked after a camera was chosen.
  std::function<void()> Changed;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  TVideoPlanDrawer2& Drawer_;
  QTimer Timer_;
  QImage Strip_;
  int64_t ShownTime_ = -1;
  int ShownStream_ = -1;
};

}  // namespace ulitsa
