#include "video/ui/VideoView.h"

#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "render/OverlayMarkers.h"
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
  if (Search_) delete Search_.data();
}

void TVideoView::OpenFiles(const std::vector<std::string>& files, bool writable) {
  for (const std::string& f : files)
    if (auto error = Drawer_.OpenVideo(f, writable); error && ShowMessage) ShowMessage(*error);
  Selected_ = -1;
  Undo_.clear();
  Changed();
}

void TVideoView::Paint(TdxRenderer& r, TStreetStructure* street) {
  Drawer_.Paint(r, street);
  TFVideoFile* f = Drawer_.Current();
  if (!f || !f->Writable() || f->CorrectionCount() == 0) return;
  // The corrections, as squares at their positions; the selected one red, filled when it names a frame.
  for (int i = 0; i < f->CorrectionCount(); ++i) {
    const TCorrectionRec& c = f->Correction(i);
    bool behind = false;
    const TXYZ s = r.WorldToScreenChecked({c.X, c.Y, 0}, behind);
    if (behind) continue;
    const TColor colour = i == Selected_ ? MakeColor(255, 0, 0, 255) : MakeColor(0, 0, 150, 255);
    r.PushAll();
    r.IdentityAll();
    const double w = r.Width(), h = r.Height();
    const double x = s.X / w * 2 - 1, y = 1 - s.Y / h * 2, dx = 3 * 2 / w, dy = 3 * 2 / h;
    const TXYZ q[5] = {
        {x - dx, y - dy, 0}, {x + dx, y - dy, 0}, {x + dx, y + dy, 0}, {x - dx, y + dy, 0}, {x - dx, y - dy, 0}};
    if (c.Frame >= 0) {
      const TXYZ t[6] = {q[0], q[1], q[2], q[2], q[3], q[0]};
      r.DrawTriangles(t, colour);
    } else {
      r.DrawLineStrip(q, colour);
    }
    r.PopAll();
  }
}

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
  if (!Drawer_.Current()) return false;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_8) {
    Drawer_.SelectCamera(key - Qt::Key_1);
  } else if (ctrl && key == Qt::Key_Up) {
    Drawer_.ZoomUp();
  } else if (ctrl && key == Qt::Key_Down) {
    Drawer_.ZoomDown();
  } else if (ctrl) {
    return false;
  } else if (key == Qt::Key_Up) {
    Drawer_.Step(-1);
  } else if (key == Qt::Key_Down) {
    Drawer_.Step(1);
  } else if (key == Qt::Key_PageUp) {
    Drawer_.Step(-10);
  } else if (key == Qt::Key_PageDown) {
    Drawer_.Step(10);
  } else if (key == Qt::Key_Left) {
    Drawer_.CamLeft();
  } else if (key == Qt::Key_Right) {
    Drawer_.CamRight();
  } else if (key == Qt::Key_F10) {
    Drawer_.NoDrawOver = !Drawer_.NoDrawOver;
  } else if (key == Qt::Key_Space) {
    Play(!Playing());
  } else {
    return false;
  }
  Changed();
  return true;
}

QWidget* TVideoView::ShowFrameSearch(QWidget* parent) {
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

void TVideoView::Remember() {
  TFVideoFile* f = Drawer_.Current();
  if (!f) return;
  std::vector<TCorrectionRec> all;
  for (int i = 0; i < f->CorrectionCount(); ++i) all.push_back(f->Correction(i));
  Undo_.push_back(std::move(all));
}

bool TVideoView::AddCorrection() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || !f->Writable()) return false;
  Remember();
  const int i = Drawer_.AddCorrection();
  if (i < 0) {
    Undo_.pop_back();
    return false;
  }
  Selected_ = i;
  MovingCorrection = true;
  Changed();
  return true;
}

void TVideoView::DeleteCorrection() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || Selected_ < 0 || Selected_ >= f->CorrectionCount()) return;
  Remember();
  f->RemoveCorrection(Selected_);
  f->InvalidateTrajectory();
  Selected_ = -1;
  Changed();
}

bool TVideoView::MousePress(double x, double y, Qt::MouseButtons buttons) {
  if (!MovingCorrection || !Drawer_.Current()) return false;
  Last_ = {x, y};
  Dragging_ = false;
  (void)buttons;
  return true;
}

bool TVideoView::MouseMove(double x, double y, Qt::MouseButtons buttons) {
  if (!MovingCorrection || !Drawer_.Current()) return false;
  if (buttons != Qt::LeftButton || !Last_) {
    Last_ = {x, y};
    return true;
  }
  TFVideoFile* f = Drawer_.Current();
  if (Selected_ < 0 || Selected_ >= f->CorrectionCount()) {
    if (ShowMessage) ShowMessage("Нет выбранной точки коррекции.");
    Last_.reset();
    return true;
  }
  if (!Dragging_) {
    Remember();  // one undo step for the whole drag
    Dragging_ = true;
  }
  Drawer_.DragCorrection(Selected_, x - Last_->first, Last_->second - y);
  Last_ = {x, y};
  Changed();
  return true;
}

bool TVideoView::MouseRelease() {
  if (!MovingCorrection) return false;
  Dragging_ = false;
  Last_.reset();
  return true;
}

void TVideoView::Undo() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || Undo_.empty()) return;
  const std::vector<TCorrectionRec> back = std::move(Undo_.back());
  Undo_.pop_back();
  f->ClearCorrections();
  for (const TCorrectionRec& c : back) f->NewCorrection() = c;
  f->InvalidateTrajectory();
  if (Selected_ >= f->CorrectionCount()) Selected_ = -1;
  Changed();
}

}  // namespace ulitsa
