#pragma once
// The axis dialog: a small tool window over the axis editor's model. Every control acts on the axis at once;
// Ok (Enter) may copy the settings into the other selected axes, Cancel (Esc, or closing the window) puts
// the street back as it was.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ulitsa {

class IAxisEditorUi;
class TAxisEditorModel;

class TAxisEditorForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr char kFormName[] = "AxisEditorForm";

  // `ui` asks the questions and runs the colour dialog.
  TAxisEditorForm(TAxisEditorModel& model, IAxisEditorUi& ui, QWidget* parent = nullptr);

  QCheckBox *MainCB = nullptr, *MarksCB = nullptr, *ContourCB = nullptr, *ShortMarksCB = nullptr;
  QComboBox *StepBox = nullptr, *WidthBox = nullptr;
  QToolButton* ColorButton = nullptr;
  QLineEdit *TechEdit = nullptr, *LeftEdit = nullptr, *CenterEdit = nullptr, *RightEdit = nullptr;
  QPushButton *OkButton = nullptr, *CancelButton = nullptr;

  void reject() override;

 private:
  void ShowColor();
  void ChooseColor();
  TAxisEditorModel& Model;
  IAxisEditorUi& Ui;
};

}  // namespace ulitsa
