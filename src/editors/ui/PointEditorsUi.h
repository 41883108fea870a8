#pragma once
// The windows behind the editors of labels, measures, defects and point objects: message boxes, the value
// dialogs, the colour and font dialogs and the "Привязка" anchor grid.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <array>

#include "editors/PointEditors.h"
#include "gui/QtInputDialogs.h"

class QToolButton;

namespace ulitsa {

// "Привязка": a 3 x 3 grid of buttons whose tags 0 .. 8 are the anchors row by row from the top left; the
// current anchor is shown pressed, a button sets it, Ok or Enter accepts.
class TTextAlignDialog : public QDialog {
 public:
  TTextAlignDialog(uint8_t align, QWidget* parent = nullptr);
  uint8_t Align() const { return Align_; }
  QToolButton* Button(int tag) const { return Buttons_[static_cast<size_t>(tag)]; }

 private:
  void Press(int tag);
  uint8_t Align_;
  std::array<QToolButton*, 9> Buttons_{};
};

class TQtPointEditorsUi : public IPointEditorsUi {
 public:
  explicit TQtPointEditorsUi(QWidget* parent = nullptr) : Parent(parent), InputDialogs(parent) {}
  IInputDialogs& Dialogs() override { return InputDialogs; }
  bool Confirm(const std::string& question) override;
  bool ChooseColor(TUiColor& color, std::string& customColors) override;
  // Scalable fonts only; the size is not asked.
  bool ChooseFont(std::string& name, uint8_t& style) override;
  bool ChooseTextAlign(uint8_t& align) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs InputDialogs;
};

}  // namespace ulitsa
