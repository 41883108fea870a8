#pragma once
// The three style library dialogs of "Улица" → "Прорисовка": "Оформительские блоки", "Стили линий",
// "Стили заполнения". One layout for all: the style names on the left, the selected style's panel (hidden
// while none is selected) with the buttons New, Load, Save and Delete above it, "Ok" and "Cancel" below.
#include <QDialog>
#include <QLabel>
#include <functional>
#include <vector>

#include "editors/StyleLibraryModel.h"

class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ulitsa {

// The block style's picture at its pixel size with a red one-pixel cross-hair through the anchor; a press
// or a move with the left button and Ctrl held sets the anchor to the pixel under the pointer; a double
// click asks for a new picture.
class TAnchorPictureBox : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  std::function<void(int x, int y)> AnchorPicked;
  std::function<void()> DoubleClicked;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TStyleLibraryForm : public QDialog {
  Q_OBJECT

 public:
  TStyleLibraryForm(TStreetStructure& street, TStyleLibraryKind kind, QWidget* parent = nullptr);
  // Shows the dialog modally; answers whether "Ok" closed it. The caller redraws.
  static bool Execute(TStreetStructure& street, TStyleLibraryKind kind, QWidget* parent = nullptr);

  TStyleLibraryModel& Model() { return Model_; }

  QListWidget* NamesList = nullptr;
  QWidget* Panel = nullptr;
  QLineEdit* NameEdit = nullptr;
  std::vector<QDoubleSpinBox*> FieldEdits;
  TAnchorPictureBox* PictureBox = nullptr;
  QPushButton *NewButton = nullptr, *LoadButton = nullptr, *SaveButton = nullptr, *DeleteButton = nullptr,
              *TextureButton = nullptr, *SaveBmpButton = nullptr, *OkButton = nullptr, *CancelButton = nullptr;

  // The file questions (file dialogs unless set otherwise): style files to load, a style file to write, a
  // bitmap to load, a bitmap to write. An empty answer is a cancel.
  std::function<QStringList()> AskStyleFiles;
  std::function<QString()> AskStyleFileToSave, AskBitmap, AskBitmapToSave;
  // Shows an error text; a message box unless set otherwise.
  std::function<void(const QString&)> ShowError;

  // The style whose panel is shown; -1 for none.
  int Current() const;
  void SelectStyle(int i);

  void accept() override;
  void reject() override;

 private:
  void FillNames();
  void ShowCurrent();
  void LoadTexture();
  TStyleLibraryModel Model_;
  bool Filling_ = false;
};

}  // namespace ulitsa
