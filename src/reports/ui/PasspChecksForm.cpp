/*
 * Offers the passport checks in one shared window and turns a check's findings into a table. Open
 * creates the window or brings the existing one forward, and the destructor clears the shared
 * pointer so that the next Open makes a new one. A button leads to RunCheck, which takes the
 * street and the row limit at that moment, runs the check as a job and shows the result after the
 * job has returned.
 */
#include "reports/ui/PasspChecksForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "gui/QtFormPos.h"
#include "reports/ui/TablePreviewForm.h"

namespace ulitsa {

namespace {
TPasspChecksForm* OpenForm = nullptr;
}

TPasspChecksForm::TPasspChecksForm(std::function<TStreetStructure*()> street, ITablePlan* plan, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), StreetOf(std::move(street)), Plan(plan) {
  setObjectName("PasspChecksForm");
  setWindowTitle(QString::fromUtf8(kPasspChecksTitle));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  for (const TPasspCheckDef& def : PasspCheckDefs()) {
    auto* b = new QPushButton(QString::fromStdString(def.Button), this);
    // Copied so that the click handler holds its own value instead of a reference to the loop
    // variable.
    const TPasspCheck check = def.Check;
    connect(b, &QPushButton::clicked, this, [this, check] { RunCheck(check); });
    layout->addWidget(b);
    CheckButtons.push_back(b);
  }
  auto* limits = new QGroupBox("Выводить сообщений", this);
  auto* limitsLayout = new QVBoxLayout(limits);
  Limit10 = new QRadioButton("10", limits);
  Limit100 = new QRadioButton("100", limits);
  LimitAll = new QRadioButton("Все", limits);
  LimitAll->setChecked(true);
  for (QRadioButton* r : {Limit10, Limit100, LimitAll}) limitsLayout->addWidget(r);
  layout->addWidget(limits);
}

TPasspChecksForm::~TPasspChecksForm() {
  if (OpenForm == this) OpenForm = nullptr;
}

TPasspChecksForm* TPasspChecksForm::Open(std::function<TStreetStructure*()> street, ITablePlan* plan, QWidget* parent) {
  // The arguments are used only when a window is made; for an existing one the new street
  // callback, plan and parent are ignored.
  if (!OpenForm) OpenForm = new TPasspChecksForm(std::move(street), plan, parent);
  OpenForm->show();
  OpenForm->raise();
  OpenForm->activateWindow();
  return OpenForm;
}

TPasspChecksForm* TPasspChecksForm::Current() { return OpenForm; }

int TPasspChecksForm::RowLimit() const {
  if (Limit10->isChecked()) return kRowLimits[0];
  if (Limit100->isChecked()) return kRowLimits[1];
  return kRowLimits[2];
}

void TPasspChecksForm::RunCheck(TPasspCheck check) {
  TStreetStructure* street = StreetOf ? StreetOf() : nullptr;
  // A request made while a job runs is dropped here, before the open tables are closed.
  if (!street || (Jobs && Jobs->Busy())) return;
  CloseAllTables();
  for (const TPasspCheckDef& def : PasspCheckDefs()) {
    if (def.Check != check) continue;
    const int limit = RowLimit();
    std::optional<TReportList> found;
    try {
      // The check polls no cancel flag: "Отмена" drops its findings once it ends.
      RunJob(
          Jobs, def.Title,
          [&](TJob& job) {
            found.emplace(RunPasspCheck(*street, check, limit));
            // Thrown after the findings are stored, EJobCancelled leaves through RunJob, and the
            // return below skips ShowTable.
            job.CheckCancelled();
          },
          street);
    } catch (const EJobCancelled&) {
      return;
    }
    ShowTable(def.Title, *found, Plan);
  }
}

void TPasspChecksForm::showEvent(QShowEvent* e) {
  LoadFormPos(this);
  QWidget::showEvent(e);
}

void TPasspChecksForm::closeEvent(QCloseEvent* e) {
  SaveFormPos(this);
  QWidget::closeEvent(e);
}

}  // namespace ulitsa
