#include "video/ui/CamControlForm.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <numbers>

#include "base/BinaryStream.h"
#include "gui/QtFormPos.h"
#include "video/VideoDrawer.h"

namespace ulitsa {

namespace {

constexpr double kPi = std::numbers::pi;
// Which fields are angles (shown in degrees).
constexpr bool kCamAngle[] = {false, false, false, true, true, true, true};
constexpr bool kPlatformAngle[] = {false, false, false, true, true, true};
const char* const kCamLabels[] = {
    "  Смещение вперед", "  Смещение влево", "  Высота:", "  Курс:  ", "  Тангаж:  ", "  Крен:", "  Обзор:"};

double Shown(double v, bool angle) { return angle ? v / kPi * 180 : v; }
double Stored(double v, bool angle) { return angle ? v / 180 * kPi : v; }

std::array<double, 6> PlatformValues(const TPlatformParams& p) { return {p.X, p.Y, p.Z, p.Heading, p.Pitch, p.Roll}; }

std::vector<uint8_t> ReadUpTo(const std::string& name, size_t n) {
  TReadStream in = TReadStream::FromFile(name);
  std::vector<uint8_t> bytes;
  while (bytes.size() < n && in.Remaining() > 0) bytes.push_back(in.ReadByte());
  return bytes;
}

}  // namespace

TCamControlForm::TCamControlForm(TVideoPlanDrawer2& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), Drawer_(drawer) {
  setObjectName("VCamControl2Form");
  setWindowTitle("Параметры камеры");
  auto* layout = new QVBoxLayout(this);
  auto make = [this](bool angle) {
    auto* e = new QDoubleSpinBox(this);
    e->setDecimals(6);
    e->setRange(angle ? -360 : -1000, angle ? 360 : 1000);
    e->setSingleStep(angle ? 0.5 : 0.05);
    return e;
  };
  auto* cam = new QGroupBox("Камера", this);
  auto* camForm = new QFormLayout(cam);
  for (int i = 0; i < kCamFields; ++i) {
    Cam_[size_t(i)] = make(kCamAngle[i]);
    camForm->addRow(kCamLabels[i], Cam_[size_t(i)]);
    connect(Cam_[size_t(i)], &QDoubleSpinBox::valueChanged, this, [this, i](double v) { EditChanged(true, i, v); });
  }
  auto* camButtons = new QHBoxLayout;
  auto* loadCam = new QPushButton("Загрузить", cam);
  auto* saveCam = new QPushButton("Сохранить", cam);
  loadCam->setObjectName("LoadCamSB");
  saveCam->setObjectName("SaveCamSB");
  camButtons->addWidget(loadCam);
  camButtons->addWidget(saveCam);
  camForm->addRow(camButtons);
  connect(loadCam, &QPushButton::clicked, this, [this] { LoadCam(); });
  connect(saveCam, &QPushButton::clicked, this, [this] { SaveCam(); });
  layout->addWidget(cam);

  auto* platform = new QGroupBox("Платформа", this);
  auto* platformForm = new QFormLayout(platform);
  for (int i = 0; i < kPlatformFields; ++i) {
    Platform_[size_t(i)] = make(kPlatformAngle[i]);
    platformForm->addRow(kCamLabels[i], Platform_[size_t(i)]);
    connect(Platform_[size_t(i)], &QDoubleSpinBox::valueChanged, this,
            [this, i](double v) { EditChanged(false, i, v); });
  }
  auto* platformButtons = new QHBoxLayout;
  auto* loadPlatform = new QPushButton("Загрузить", platform);
  auto* savePlatform = new QPushButton("Сохранить", platform);
  loadPlatform->setObjectName("LoadPlatformSB");
  savePlatform->setObjectName("SavePlatformSB");
  platformButtons->addWidget(loadPlatform);
  platformButtons->addWidget(savePlatform);
  platformForm->addRow(platformButtons);
  connect(loadPlatform, &QPushButton::clicked, this, [this] { LoadPlatform(); });
  connect(savePlatform, &QPushButton::clicked, this, [this] { SavePlatform(); });
  layout->addWidget(platform);
  // The grid tools are not offered.
  auto* grid = new QGroupBox("Сетка", this);
  grid->hide();
  layout->addWidget(grid);
  LoadFormPos(this);
  ShowParams();
}

TCamControlForm::~TCamControlForm() { SaveFormPos(this); }

void TCamControlForm::ShowParams() {
  Filling_ = true;
  TFVideoStream* s = Drawer_.CurrentStream();
  const std::array<double, 7> cam = s ? CamParamsToDoubles(s->GetCamParams()) : std::array<double, 7>{};
  const std::array<double, 6> platform = s ? PlatformValues(Drawer_.Current()->GetPlatform()) : std::array<double, 6>{};
  for (int i = 0; i < kCamFields; ++i) {
    Cam_[size_t(i)]->setValue(Shown(cam[size_t(i)], kCamAngle[i]));
    Cam_[size_t(i)]->setEnabled(s != nullptr);
  }
  for (int i = 0; i < kPlatformFields; ++i) {
    Platform_[size_t(i)]->setValue(Shown(platform[size_t(i)], kPlatformAngle[i]));
    Platform_[size_t(i)]->setEnabled(s != nullptr);
  }
  Filling_ = false;
}

void TCamControlForm::EditChanged(bool camera, int field, double shown) {
  TFVideoStream* s = Drawer_.CurrentStream();
  if (Filling_ || !s) return;
  // Only the edited value changes: the others keep their stored values exactly, not as the edits round them.
  if (camera) {
    std::array<double, 7> v = CamParamsToDoubles(s->GetCamParams());
    v[size_t(field)] = Stored(shown, kCamAngle[field]);
    s->SetCamParams(CamParamsFromDoubles(v));
  } else {
    TPlatformParams p = Drawer_.Current()->GetPlatform();
    double* f[] = {&p.X, &p.Y, &p.Z, &p.Heading, &p.Pitch, &p.Roll};
    *f[field] = Stored(shown, kPlatformAngle[field]);
    Drawer_.Current()->SetPlatform(p);
  }
  if (Changed) Changed();
}

void TCamControlForm::LoadCam() {
  TFVideoStream* s = Drawer_.CurrentStream();
  if (!s || !AskOpen) return;
  const auto name = AskOpen("*.CamParams (*.CamParams)");
  if (!name) return;
  // A short file changes only the fields it holds.
  std::vector<uint8_t> bytes = ReadUpTo(*name, CamParamsSize);
  const std::array<uint8_t, CamParamsSize> now = CamParamsToBytes(s->GetCamParams());
  bytes.insert(bytes.end(), now.begin() + std::ptrdiff_t(bytes.size()), now.end());
  s->SetCamParams(*CamParamsFromBytes(bytes));
  ShowParams();
  if (Changed) Changed();
}

void TCamControlForm::SaveCam() {
  TFVideoStream* s = Drawer_.CurrentStream();
  if (!s || !AskSave) return;
  std::filesystem::path proposed(Drawer_.Current()->FileName());
  proposed.replace_extension();
  const auto name = AskSave(proposed.string() + std::to_string(Drawer_.StreamIndex() + 1) + ".CamParams",
                            "*.CamParams (*.CamParams)");
  if (!name) return;
  const std::array<uint8_t, CamParamsSize> bytes = CamParamsToBytes(s->GetCamParams());
  WriteFileAtomic(*name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void TCamControlForm::LoadPlatform() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || !AskOpen) return;
  const auto name = AskOpen("*.PlatformParams (*.PlatformParams)");
  if (!name) return;
  std::vector<uint8_t> bytes = ReadUpTo(*name, PlatformParamsSize);
  const std::array<uint8_t, PlatformParamsSize> now = PlatformParamsToBytes(f->GetPlatform());
  bytes.insert(bytes.end(), now.begin() + std::ptrdiff_t(bytes.size()), now.end());
  f->SetPlatform(*PlatformParamsFromBytes(bytes));
  ShowParams();
  if (Changed) Changed();
}

void TCamControlForm::SavePlatform() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || !AskSave) return;
  const std::string proposed = std::filesystem::path(f->FileName()).replace_extension(".PlatformParams").string();
  const auto name = AskSave(proposed, "*.PlatformParams (*.PlatformParams)");
  if (!name) return;
  const std::array<uint8_t, PlatformParamsSize> bytes = PlatformParamsToBytes(f->GetPlatform());
  WriteFileAtomic(*name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace ulitsa
