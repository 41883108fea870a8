#pragma once
// The directory dialog ("Каталоги"): a purpose, its folder, and a button that chooses another folder.
#include <QDialog>
#include <QString>
#include <functional>

#include "session/Directories.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace ulitsa {

class TDirectoryForm : public QDialog {
  Q_OBJECT

 public:
  // Asks for a folder: (parent, title, start folder) -> the chosen folder, or empty when cancelled.
  using TFolderPicker = std::function<QString(QWidget*, const QString&, const QString&)>;

  explicit TDirectoryForm(QWidget* parent = nullptr);

  // Selects a purpose (adding it to the list when it is not there) and shows its folder.
  void SelectPurpose(const QString& purpose);
  QString Purpose() const;
  // The folder picker; by default the platform's (QFileDialog::getExistingDirectory).
  void SetFolderPicker(TFolderPicker picker) { picker_ = std::move(picker); }

  QComboBox* DirNamesBox = nullptr;
  QLineEdit* DirEdit = nullptr;
  QToolButton* DirSB = nullptr;

  // Opens the dialog on a purpose and waits until it is closed.
  static void Execute(const QString& purpose, QWidget* parent = nullptr);

 private:
  void DirNamesBoxChange();
  void DirSBClick();

  TFolderPicker picker_;
};

// The directory facility's questions shown in message boxes and the directory dialog.
class TQtDirectoryUi : public IDirectoryUi {
 public:
  explicit TQtDirectoryUi(QWidget* parent = nullptr) : parent_(parent) {}
  void ShowMessage(const std::string& text) override;
  void ChooseDirectory(const std::string& purpose) override;

 private:
  QWidget* parent_;
};

}  // namespace ulitsa
