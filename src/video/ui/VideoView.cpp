/*
 * Plays a video run and seeks in it, in both cases by moving the frame held in one shared drawer
 * and then asking the host to repaint. While playing, each timer tick steps one frame; the slider
 * popup sets the frame directly and has the drawer update its time. Repaint is optional, so both
 * paths test it before the call. The popup deletes itself once closed, and a guarded pointer
 * follows it.
 */
#include "video/ui/VideoView.h"

#include <QSlider>
#include <QVBoxLayout>

#include "render/Renderer.h"

namespace ulitsa {

namespace {

// The track bar window: borderless, one slider over the frames; it closes when the mouse is released on it.
class TFrameSearchForm : public QWidget {
 public:
  TFrameSearchForm(QWidget* parent, TVideoView& view) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName("FrameSearchForm");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    Slider = new QSlider(Qt::Horizontal, this);
    Slider->setObjectName("TrackBar");
    Slider->setMinimumWidth(400);
    layout->addWidget(Slider);
    TVideoPlanDrawer2& d = view.Drawer();
    if (TFVideoFile* f = d.Current()) {
      Slider->setRange(0, std::max(0, f->Stream(0).FrameCount() - 1));
      Slider->setValue(std::max(0, d.Frame()));
    }
    // Connected only after the range and value are set, so opening the window does not itself
    // seek. With 250 frames the range is 0 to 249.
    connect(Slider, &QSlider::valueChanged, this, [&view](int v) {
      view.Drawer().SetFrame(v);
      view.Drawer().UpdateTime();
      if (view.Repaint) view.Repaint();
    });
    connect(Slider, &QSlider::sliderReleased, this, [this] { close(); });
  }
  QSlider* Slider;
};

}  // namespace

TVideoView::TVideoView(QObject* parent) : QObject(parent) {
  Timer_.setInterval(kPlayIntervalMs);
  connect(&Timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TVideoView::~TVideoView() {
  // The slider's handler holds this view by reference, so an open window must go first; once
  // deleted, its pointer reads null.
  if (Search_) delete Search_.data();
}

void TVideoView::Paint(TdxRenderer& r, TStreetStructure* street) { Drawer_.Paint(r, street); }

void TVideoView::Changed() {
  if (Repaint) Repaint();
}

void TVideoView::Play(bool on) {
  if (on && Drawer_.Current())
    Timer_.start();
  else
    Timer_.stop();
}

void TVideoView::Tick() {
  const int before = Drawer_.Frame();
  Drawer_.Step(1);
  if (Drawer_.Frame() == before) Timer_.stop();  // the end of the run
  Changed();
}

bool TVideoView::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_Space || modifiers != Qt::NoModifier || !Drawer_.Current()) return false;
  Play(!Playing());
  Changed();
  return true;
}

QWidget* TVideoView::ShowFrameSearch(QWidget* parent) {
  // The old window is deleted later, from the event loop; by then Search_ points at the new one.
  if (Search_) Search_->close();
  auto* form = new TFrameSearchForm(parent, *this);
  Search_ = form;
  if (parent) form->move(parent->mapToGlobal(QPoint(parent->width() - 420, parent->height() - 40)));
  form->show();
  return form;
}

QSlider* TVideoView::FrameSlider() const {
  auto* f = dynamic_cast<TFrameSearchForm*>(Search_.data());
  return f ? f->Slider : nullptr;
}

}  // namespace ulitsa
