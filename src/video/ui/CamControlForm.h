#pragma once
// "Параметры камеры": the seven camera values of the current stream and the six platform values of the
// current run, angles in degrees, each change stored at once (the description file gets them on its next
// flush); the camera and platform values can be read from and written to ".CamParams" and ".PlatformParams"
// files. A stay-on-top tool window whose place is kept.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QDoubleSpinBox;

namespace ulitsa {

class TVideoPlanDrawer2;

class TCamControlForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCamFields = 7, kPlatformFields = 6;

  TCamControlForm(TVideoPlanDrawer2& drawer, QWidget* parent = nullptr);
  ~TCamControlForm() override;

  // Fills the edits from the current stream and run (nothing to show: all zero, disabled).
  void ShowParams();
  // The edit of camera field i (0..6) and platform field i (0..5).
  QDoubleSpinBox* CamEdit(int i) const { return Cam_[static_cast<size_t>(i)]; }
  QDoubleSpinBox* PlatformEdit(int i) const { return Platform_[static_cast<size_t>(i)]; }

  // Asked after every stored change.
  std::function<void()> Changed;
  // The file dialogs: the file to read, or to write under the proposed name; nullopt when cancelled.
  std::function<std::optional<std::string>(const std::string& filter)> AskOpen;
  std::function<std::optional<std::string>(const std::string& proposed, const std::string& filter)> AskSave;

  void LoadCam();
  void SaveCam();
  void LoadPlatform();
  void SavePlatform();

 private:
  void EditChanged(bool camera, int field, double shown);

  TVideoPlanDrawer2& Drawer_;
  std::array<QDoubleSpinBox*, kCamFields> Cam_{};
  std::array<QDoubleSpinBox*, kPlatformFields> Platform_{};
  bool Filling_ = false;
};

}  // namespace ulitsa
