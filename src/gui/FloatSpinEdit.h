#pragma once
// `TFloatSpinEdit`: a number edit with a spin button for each digit inside its right end, and the number
// dialog (`TFloatSpinForm`) that previews every change.
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "session/dialogs/FloatSpinModel.h"
#include "session/dialogs/InputDialogs.h"

class QPushButton;
class QToolButton;

namespace ulitsa {

class TFloatSpinEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int IntSpins READ IntSpins WRITE SetIntSpins)
  Q_PROPERTY(int FraSpins READ FraSpins WRITE SetFraSpins)
  Q_PROPERTY(double Value READ Value WRITE SetValue)

 public:
  explicit TFloatSpinEdit(QWidget* parent = nullptr);

  int IntSpins() const { return Model.IntSpins(); }
  int FraSpins() const { return Model.FraSpins(); }
  void SetIntSpins(int n);
  void SetFraSpins(int n);
  double Value() const { return Model.Value(); }
  // Shows the value; ValueChanged is for the user's changes only.
  void SetValue(double v);

  // Spin button `index` from the right (fraction buttons first), its up or down half.
  QToolButton* SpinButton(int index, bool up) const;
  int SpinButtonCount() const { return static_cast<int>(Ups.size()); }

 signals:
  // The user typed a number or pressed a spin button.
  void ValueChanged(double value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RebuildButtons();
  void ShowValue();
  TFloatSpinModel Model;
  std::vector<QToolButton*> Ups, Downs;
};

// The number dialog: caption, one TFloatSpinEdit with its text selected, "Ok" and "Cancel".
class TFloatSpinForm : public QDialog {
  Q_OBJECT

 public:
  TFloatSpinForm(const TDialogPlace& place, const std::string& caption, std::function<void(double)> onChange,
                 double value, int intSpins, int fraSpins, QWidget* parent = nullptr);
  TFloatSpinEdit* FloatSpinEdit = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  static bool Execute(const TDialogPlace& place, const std::string& caption,
                      const std::function<void(double)>& onChange, double value, int intSpins, int fraSpins,
                      QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

 private:
  TEditFloatModel Model;
};

}  // namespace ulitsa
