#pragma once
// The marking parameter dialog "Параметры разметки" (main menu "Улица"): the street's table of line-marking
// types on the page "Линии разметки", the street's arrow, island and zebra settings on the page "Прочие".
// It works on a copy (TMarkingParamsModel); OK gives the copy to the street, Cancel drops it.
#include <QDialog>
#include <functional>

#include "editors/MarkingParamsModel.h"
#include "gui/StoredFileDialogs.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace ulitsa {

class TMarkingParamsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMarkingParamsForm(TStreetStructure& street, QWidget* parent = nullptr);

  // Shows the dialog modally on the street; answers whether OK was pressed. The caller redraws.
  static bool Execute(TStreetStructure& street, QWidget* parent = nullptr);

  TMarkingParamsModel& Model() { return Model_; }

  QTabWidget* Pages = nullptr;
  // "Линии разметки"
  QListWidget* NamesList = nullptr;
  QGroupBox* ParamsBox = nullptr;  // "Параметры линии"
  QLineEdit* TextureEdit = nullptr;
  QToolButton* TextureButton = nullptr;
  QLabel* TexturePreview = nullptr;
  QLineEdit *PeriodEdit = nullptr, *Disp1Edit = nullptr, *Disp2Edit = nullptr, *DescriptionEdit = nullptr,
            *SqCoeffEdit = nullptr;
  QCheckBox* FlagBoxes[4] = {nullptr, nullptr, nullptr, nullptr};  // in TMarkingParamsModel::TFlag order
  QPushButton *OpenTemplateButton = nullptr, *SaveTemplateButton = nullptr;
  // "Прочие"
  QRadioButton *SmallArrowsRB = nullptr, *BigArrowsRB = nullptr;
  QCheckBox *ArrowPlasticCB = nullptr, *IslandPlasticCB = nullptr, *ZebraPlasticCB = nullptr;
  QPushButton *OkButton = nullptr, *CancelButton = nullptr;

  // The file dialogs: the picture ("Bitmaps (*.bmp)", opened in the marking folder) and the templates.
  TStoredOpenDialog PictureDialog, OpenTemplateDialog;
  TStoredSaveDialog SaveTemplateDialog;
  // Shows an error text; a message box unless set otherwise.
  std::function<void(const QString&)> ShowError;

  void accept() override;

 private:
  void BuildLinesPage(QWidget* page);
  void BuildOtherPage(QWidget* page);
  void FillNames();
  void ShowFields();
  void ShowPreview();
  void BrowseTexture();
  void OpenTemplate();
  void SaveTemplate();
  // Runs the file dialog, then `run` on the chosen file; an error is shown. True when `run` succeeded.
  bool RunTemplateCommand(TStoredFileDialog& dialog, const std::function<void(const std::string&)>& run);
  TMarkingParamsModel Model_;
};

}  // namespace ulitsa
