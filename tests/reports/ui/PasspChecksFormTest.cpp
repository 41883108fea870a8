// The checks window and the summary windows under a virtual display: a check's table replaces the one
// before, selects its items on the plan with the fault's vertex, and keeps to the row limit; the summary
// shows and saves the sums of a calculation area.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <filesystem>

#include "items/AreaItems.h"
#include "items/CalcAreaItem.h"
#include "items/LinearItems.h"
#include "items/PointObjects.h"
#include "items/ZnakItem.h"
#include "reports/ReportTestStreet.h"
#include "reports/ui/CalcAreaViewForm.h"
#include "reports/ui/PasspChecksForm.h"
#include "reports/ui/StreetTablePlan.h"
#include "reports/ui/TablePreviewForm.h"
#include "session/Settings.h"
#include "support/Files.h"
#include "support/WaitFor.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class PasspChecksFormTest : public ::testing::Test {
 protected:
  ~PasspChecksFormTest() override {
    CloseAllTables();
    if (TPasspChecksForm* f = TPasspChecksForm::Current()) f->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TPasspChecksForm* Open() {
    TPasspChecksForm* f = TPasspChecksForm::Open([this] { return &S; }, &Plan, nullptr);
    EXPECT_TRUE(WaitForExposed(f));
    return f;
  }
  // The one table window open.
  TTablePreviewForm* Table() {
    EXPECT_EQ(OpenReportTables().size(), 1u);
    return OpenReportTables().empty() ? nullptr : dynamic_cast<TTablePreviewForm*>(OpenReportTables().back());
  }
  TScopedSettingsStore Settings;
  TStreetStructure S;
  TStreetPlan Plan{S};
};

}  // namespace

TEST_F(PasspChecksFormTest, ACheckShowsItsTableWhoseRowsSelectTheFaultyItems) {
  TAbstractItem* road = MakeItem(S, TRoadWayItem::kTag, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  TAbstractItem* curb = MakeItemOn(S, TBortItem::kTag, {road->Points.Record(0), road->Points.Record(1)});
  curb->Points.InsertNewPoint(2, {20, -5, 0});  // its second edge is joined to nothing
  TPasspChecksForm* f = Open();
  EXPECT_EQ(TPasspChecksForm::Open([this] { return &S; }, &Plan, nullptr), f) << "one window, reused";
  EXPECT_EQ(f->windowTitle(), "Дисциплина");
  ASSERT_EQ(f->CheckButtons.size(), 5u);
  EXPECT_TRUE(f->LimitAll->isChecked());

  f->CheckButtons[1]->click();  // "Неприсоединенные точки близко к контуру"
  TTablePreviewForm* t = Table();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Title(), "Неприсоединенные точки близко к контуру");
  EXPECT_EQ(t->Grid->model()->rowCount(), 0);

  f->CheckButtons[3]->click();  // "Неприсоединенный борт": the table before is closed
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  t = Table();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Title(), "Проверка присоединения борта");
  ASSERT_EQ(t->Grid->model()->rowCount(), 1);
  EXPECT_EQ(t->Grid->model()->index(0, 0).data().toString(), "Неприсоединенное ребро борта");
  t->Grid->selectRow(0);
  t->SelectRows();
  ASSERT_EQ(S.Selection.Count(), 1);
  EXPECT_EQ(S.Selection.Items(0), curb);
  EXPECT_EQ(curb->Points.SelectedIndex, 1) << "the fault's vertex";
}

TEST_F(PasspChecksFormTest, RowLimitOfTheWindow) {
  for (int k = 0; k < 12; ++k) {
    TAbstractItem* curb = MakeItem(S, TBortItem::kTag, {{20.0 * k, 0, 0}, {20.0 * k + 10, 0, 0}});
    MakeItemOn(S, TKolodItem::kTag, {curb->Points.Record(1)});
  }
  TPasspChecksForm* f = Open();
  for (const auto& [button, rows] : {std::pair{f->Limit10, 11}, {f->Limit100, 12}, {f->LimitAll, 12}}) {
    button->click();
    f->CheckButtons[0]->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TTablePreviewForm* t = Table();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Grid->model()->rowCount(), rows) << button->text().toStdString();
  }
}

TEST_F(PasspChecksFormTest, SummaryWindowShowsAndSavesTheSums) {
  MakeItem(S, TRoadWayItem::kTag, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
  auto* area = static_cast<TCalcAreaItem*>(
      MakeItem(S, TCalcAreaItem::kTag, {{10, -5, 0}, {30, -5, 0}, {30, 15, 0}, {10, 15, 0}}));
  auto* sign = static_cast<TZnakItem*>(MakeItem(S, TZnakItem::kTag, {{12, 1, 0}}));
  sign->Plates.push_back(std::make_unique<TEmfSubItem>());
  sign->Plates.back()->NumberText = "5.19.1";
  TCalcAreaViewForm form(*area);
  form.show();
  ASSERT_TRUE(WaitForExposed(&form));
  const QStringList memo = form.Memo->toPlainText().split('\n');
  ASSERT_EQ(memo.size(), 13);
  EXPECT_EQ(memo[1], "Площадь проезжей части    100.0 кв. м.");
  EXPECT_EQ(form.MarkingGrid->rowCount(), static_cast<int>(form.Results().Marking.size()) + 4);
  EXPECT_EQ(form.MarkingGrid->item(form.MarkingGrid->rowCount() - 1, 0)->text(), "Итого");
  EXPECT_EQ(form.AreaSize->text(), "Площадь области: 400.0 кв. м.");

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ulitsa-summary-" + std::to_string(::getpid()) + ".txt");
  form.AskSaveFile = [&] { return QString::fromStdString(file.string()); };
  form.SaveMarking->click();
  EXPECT_EQ(ReadBytes(file), SavedTextBytes(MarkingSaveLines(form.Results())));

  // The sign page: the plate by number, an empty row, the plate by status.
  ASSERT_EQ(form.SignGrid->rowCount(), 3);
  EXPECT_EQ(form.SignGrid->item(0, 0)->text(), "5.19.1");
  EXPECT_EQ(form.SignGrid->item(0, 2)->text(), "1");
  EXPECT_EQ(form.SignGrid->item(2, 1)->text(), "без статуса");
  form.SaveSigns->click();
  EXPECT_EQ(ReadBytes(file), SavedTextBytes(SignSaveLines(form.Results())));
  const std::vector<std::string> saved = SignSaveLines(form.Results());
  EXPECT_EQ(saved.front(), "ГОСТ#Описание#Количество#");
  EXPECT_EQ(saved.back(), "итого#без статуса#1#");
  std::filesystem::remove(file);

  TStreetInfoForm info(S);
  EXPECT_EQ(info.Memo->toPlainText().split('\n')[2], "     Не назначена   200.0");
}
