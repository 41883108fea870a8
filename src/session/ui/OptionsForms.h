#pragma once
// The option windows: options ("Настройки разные"), drawing options of a street, passport data
// ("Данные для паспорта") and info cell visibility ("Строка состояния"). Each is modal; Execute builds one,
// shows it and frees it when it closes.
#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "session/dialogs/OptionsDialogModels.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ulitsa {

class TStreetStructure;

class TMiscOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMiscOptionsForm(IMiscOptionsHost& host, QWidget* parent = nullptr);
  QCheckBox* SelectedPolygonHatchBox = nullptr;
  QSpinBox* AutoSaveSpinEdit = nullptr;
  QCheckBox* FVideoReadOnlyCB = nullptr;
  QCheckBox* SuperConnectRB = nullptr;
  QCheckBox* SuperConnectRB_Temp = nullptr;
  QPushButton* OkButton = nullptr;

  static void Execute(IMiscOptionsHost& host, QWidget* parent = nullptr);

 private:
  TMiscOptionsModel Model;
};

class TMiscDrawOptionsForm : public QDialog {
  Q_OBJECT

 public:
  // Asks for a colour: (parent, current colour) -> the chosen one, nothing when cancelled.
  using TColorPicker = std::function<std::optional<QColor>(QWidget*, const QColor&)>;

  TMiscDrawOptionsForm(TStreetStructure& street, std::function<void()> refresh, QWidget* parent = nullptr);
  QRadioButton* NoEdgesRB = nullptr;
  QRadioButton* UpdateDiffTagEdgesRB = nullptr;
  QRadioButton* UpdateAllEdgesRB = nullptr;
  QRadioButton* StopsYellowSolidRB = nullptr;
  QRadioButton* StopsRedLinesRB = nullptr;
  QRadioButton* RWWhiteRB = nullptr;
  QRadioButton* RWGrayRB = nullptr;
  QLineEdit* ZnakScaleEdit = nullptr;
  QCheckBox* ZnakTxtLabelsCB = nullptr;
  QLineEdit* RazmerScaleEdit = nullptr;
  QLineEdit* RazmerRoundEdit = nullptr;
  QPushButton* RazmerColorShape = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  // The platform's colour dialog unless set otherwise.
  void SetColorPicker(TColorPicker picker) { Picker = std::move(picker); }

  // OK keeps the changes; Cancel, Escape and closing the window put the options back.
  static bool Execute(TStreetStructure& street, std::function<void()> refresh, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

 private:
  void SwitchesClick();
  void ShowColor();
  TMiscDrawOptionsModel Model;
  TColorPicker Picker;
};

class TMiscValuesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMiscValuesForm(TStreetStructure& street, QWidget* parent = nullptr);
  // One edit per passport field, in the order of TPassportDataModel::Fields().
  std::vector<QLineEdit*> Edits;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  static bool Execute(TStreetStructure& street, QWidget* parent = nullptr);

 private:
  TPassportDataModel Model;
};

class TInfoActionStateForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoActionStateForm(IInfoCellList& cells, QWidget* parent = nullptr);
  QListWidget* CategoriesList = nullptr;
  QListWidget* CellsList = nullptr;
  QPushButton* OkButton = nullptr;

  // The caller refreshes the main window afterwards.
  static void Execute(IInfoCellList& cells, QWidget* parent = nullptr);

 private:
  void ShowCells();
  TInfoCellVisibilityModel Model;
};

}  // namespace ulitsa
