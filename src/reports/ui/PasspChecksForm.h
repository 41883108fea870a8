#pragma once
// The checks window "Дисциплина": a button per passport check and the row limit "Выводить сообщений".
// Each check closes the open table windows, then shows its findings in a new one, from which the user
// selects the faulty items on the plan. A tool window that stays on top, made on the first request and
// reused while it is open, freed when closed; its place is kept.
#include <QWidget>
#include <functional>

#include "reports/PasspChecks.h"
#include "reports/ReportTables.h"
#include "session/BackgroundJob.h"

class QPushButton;
class QRadioButton;

namespace ulitsa {

class TStreetStructure;

class TPasspChecksForm : public QWidget {
  Q_OBJECT

 public:
  // `street` answers the current street (nullptr: none); the tables select on `plan`.
  TPasspChecksForm(std::function<TStreetStructure*()> street, ITablePlan* plan, QWidget* parent = nullptr);
  ~TPasspChecksForm() override;

  // The open window, made when there is none, brought to the front.
  static TPasspChecksForm* Open(std::function<TStreetStructure*()> street, ITablePlan* plan, QWidget* parent);
  static TPasspChecksForm* Current();

  // The chosen row limit: 10, 100 or kNoRowLimit.
  int RowLimit() const;
  // Runs the check on the current street and shows its table.
  void RunCheck(TPasspCheck check);

  // Where the checks run (nullptr: where they are asked for); a check stopped by "Отмена" shows nothing.
  IJobRunner* Jobs = nullptr;
  std::vector<QPushButton*> CheckButtons;  // in the order of PasspCheckDefs()
  QRadioButton* Limit10 = nullptr;
  QRadioButton* Limit100 = nullptr;
  QRadioButton* LimitAll = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::function<TStreetStructure*()> StreetOf;
  ITablePlan* Plan;
};

}  // namespace ulitsa
