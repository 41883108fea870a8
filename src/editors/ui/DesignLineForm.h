#pragma once
// The design line dialog "Оформит.линия": the page "Стандартные" with the line's own width, period, offset,
// style and colour, the page "Дополнительные" with the street's line styles. Every change is stored at once;
// "Ok" (or Enter) keeps them, "Cancel" (or Escape) puts the line back as it was.
#include <QDialog>
#include <functional>
#include <vector>

#include "editors/DesignEditors.h"

class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ulitsa {

class TDesignLineEditorForm : public QDialog {
  Q_OBJECT

 public:
  TDesignLineEditorForm(TDesignLineEditModel& model, std::vector<TDesignLineItem*> selected, IEditorModuleUi& ui,
                        QWidget* parent = nullptr);

  QTabWidget* Pages = nullptr;  // 0 "Стандартные", 1 "Дополнительные"
  QDoubleSpinBox *WidthEdit = nullptr, *PeriodEdit = nullptr, *DispEdit = nullptr;
  QComboBox* StyleBox = nullptr;
  QPushButton* ColorButton = nullptr;
  QListWidget* StylesList = nullptr;
  QPushButton *OkButton = nullptr, *CancelButton = nullptr;
  // The colour dialog; ChooseUiColor with the custom colours kept under "CustomColors", "List" unless set.
  std::function<bool(TUiColor&)> AskColor;

  void accept() override;
  void reject() override;

 private:
  void ShowColor();
  TDesignLineEditModel& Model_;
  std::vector<TDesignLineItem*> Selected_;
  IEditorModuleUi& Ui_;
};

}  // namespace ulitsa
