#include "video/ui/VideoForms.h"

#include <QFormLayout>
#include <QMouseEvent>
#include <QPainter>

#include "gui/QtFormPos.h"
#include "video/VideoDrawer.h"

namespace ulitsa {

TVideoOptionsForm::TVideoOptionsForm(TVideoPlanDrawer2& drawer, QWidget* parent)
    : QWidget(parent, Qt::Dialog), Drawer_(drawer) {
  setObjectName("VideoOptionsForm");
  setWindowTitle("Изображение");
  auto* form = new QFormLayout(this);
  Sharpness_ = new QSpinBox(this);
  Sharpness_->setRange(0, 100);
  if (TFVideoFile* f = Drawer_.Current()) Sharpness_->setValue(f->Sharpness());
  form->addRow("Доп. резкость", Sharpness_);
  connect(Sharpness_, &QSpinBox::valueChanged, this, [this](int v) {
    TFVideoFile* f = Drawer_.Current();
    if (!f) return;
    f->SetSharpness(v);
    Drawer_.InvalidateFrame();
    if (Changed) Changed();
  });
}

TVideoPanForm::TVideoPanForm(TVideoPlanDrawer2& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), Drawer_(drawer),
      Strip_(kPlaces * kPlaceWidth, kPlaceHeight, QImage::Format_RGB32) {
  setObjectName("VideoPanForm");
  setWindowTitle("Видео панорама");
  setFixedSize(kPlaces * kPlaceWidth, kPlaceHeight);
  Strip_.fill(Qt::black);
  LoadFormPos(this);
  Timer_.setInterval(100);
  connect(&Timer_, &QTimer::timeout, this, [this] { Tick(); });
  Timer_.start();
}

void TVideoPanForm::Tick() {
  TFVideoFile* f = Drawer_.Current();
  const int64_t time = f ? Drawer_.Time() : -1;
  if (time == ShownTime_ && Drawer_.StreamIndex() == ShownStream_) return;
  ShownTime_ = time;
  ShownStream_ = Drawer_.StreamIndex();
  Strip_.fill(Qt::black);
  QPainter p(&Strip_);
  p.setPen(QColor(128, 128, 128));
  for (int i = 0; i < kPlaces; ++i) {
    const QRect place(i * kPlaceWidth, 0, kPlaceWidth, kPlaceHeight);
    const int frame = f && i < f->StreamCount() ? f->Stream(i).FindFrameByTime(time) : -1;
    if (frame < 0) {
      p.drawRect(place.adjusted(0, 0, -1, -1));
      continue;
    }
    try {
      TBrelPegCoder coder(f->Width(), f->Height(), f->Quality());
      const TFrameImage icon = coder.DecodeIcon(f->Stream(i).ReadFrameBlock(frame));
      const QImage image(reinterpret_cast<const uchar*>(icon.Pixels.data()), icon.Width, icon.Height, icon.Width * 4,
                         QImage::Format_RGB32);
      p.drawImage(place, image);
    } catch (const std::exception&) {
      p.drawRect(place.adjusted(0, 0, -1, -1));
    }
  }
  if (f) {
    p.setPen(QPen(Qt::red, 3));
    p.drawRect(QRect(Drawer_.StreamIndex() * kPlaceWidth, 0, kPlaceWidth, kPlaceHeight).adjusted(1, 1, -2, -2));
  }
  update();
}

void TVideoPanForm::ClickAt(int x) {
  TFVideoFile* f = Drawer_.Current();
  const int place = x * kPlaces / std::max(1, width());
  if (!f || place < 0 || place >= f->StreamCount()) return;
  const int frame = f->Stream(place).FindFrameByTime(Drawer_.Time());
  Drawer_.SelectStream(place);
  if (frame >= 0) Drawer_.SetFrame(frame);
  Drawer_.UpdateTime();
  Tick();
  if (Changed) Changed();
}

void TVideoPanForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Strip_);
}

void TVideoPanForm::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) ClickAt(static_cast<int>(e->position().x()));
}

}  // namespace ulitsa
