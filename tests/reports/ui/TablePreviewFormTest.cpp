// The table window under a virtual display: opened from a curb report, sorted, copied, saved, selecting on
// the plan, keeping its layout per title, and following deleted items.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/ProjectIcons.h"
#include "reports/LinearReports.h"
#include "reports/ReportTestStreet.h"
#include "reports/TableLayout.h"
#include "reports/ui/StreetTablePlan.h"
#include "reports/ui/TablePreviewForm.h"
#include "session/Settings.h"
#include "support/WaitFor.h"

using namespace ulitsa;
using namespace ulitsa::testing;
namespace fs = std::filesystem;

namespace {

class TablePreviewTest : public ::testing::Test {
 protected:
  TablePreviewTest() {
    SetMainAxis(S, &MakeAxis(S, {{0, 0, 0}, {200, 0, 0}}, "Основная ось"));
    // Lengths 100, 12.5, 30; the first one noted with a "#".
    A = &MakeCurb(S, {{0, 1, 0}, {100, 1, 0}});
    B = &MakeCurb(S, {{120, -1, 0}, {132.5, -1, 0}});
    C = &MakeCurb(S, {{40, 3, 0}, {70, 3, 0}});
    A->SetComment("дом #7");
  }
  ~TablePreviewTest() override {
    CloseAllTables();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TTablePreviewForm* Open() {
    TTablePreviewForm* f = ShowTable(kBortReportTitle, BortReport(S, {A, B, C}), &Plan);
    EXPECT_TRUE(WaitForExposed(f));
    return f;
  }
  QString Cell(TTablePreviewForm* f, int row, int column) {
    return f->Grid->model()->index(row, column).data().toString();
  }
  std::vector<std::string> Column(TTablePreviewForm* f, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < f->Grid->model()->rowCount(); ++r) out.push_back(Cell(f, r, column).toStdString());
    return out;
  }
  void SelectGridRows(TTablePreviewForm* f, int first, int last) {
    f->Grid->clearSelection();
    for (int r = first; r <= last; ++r)
      f->Grid->selectionModel()->select(f->Grid->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QAction* SortEntry(TTablePreviewForm* f, const QString& caption) {
    for (QAction* a : f->SortMenu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }

  TScopedSettingsStore Settings;
  TStreetStructure S;
  TStreetPlan Plan{S};
  TBortItem *A = nullptr, *B = nullptr, *C = nullptr;
};

}  // namespace

TEST_F(TablePreviewTest, OpensOnTopWithTheReportsGrid) {
  TTablePreviewForm* f = Open();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), "Таблица борта");
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(OpenReportTables(), (std::vector<IReportTable*>{f}));
  QAbstractItemModel* m = f->Grid->model();
  ASSERT_EQ(m->columnCount(), 9);
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "Площадь в плане");
  EXPECT_EQ(Cell(f, 0, 8), "дом №7;");
  EXPECT_EQ(Cell(f, 1, 4), " 12.5");
  EXPECT_EQ(f->Grid->rowHeight(1), 20);
  EXPECT_EQ(f->Grid->selectionBehavior(), QAbstractItemView::SelectRows);
  for (const char* caption : {"Копировать", "Сохранить", "Закрыть"}) {
    bool found = false;
    for (QPushButton* b : f->findChildren<QPushButton*>()) found = found || b->text() == caption;
    EXPECT_TRUE(found) << caption;
  }
  QStringList menu;
  for (QAction* a : f->GridMenu->actions()) menu << a->text();
  EXPECT_EQ(menu, (QStringList{"Отсортировать", "Очистить выборку", "Выбрать", "Добавить к выборке"}));
  ASSERT_EQ(f->SortMenu->actions().size(), 9);
  EXPECT_EQ(f->SortMenu->actions()[0]->text(), "Ось");

  // Several windows may be open; each one frees itself when closed.
  QPointer<TTablePreviewForm> second = Open();
  EXPECT_EQ(OpenReportTables().size(), 2u);
  second->CloseButton->click();
  ASSERT_TRUE(WaitFor([&] { return second.isNull(); }, "the closed window freed"));
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(OpenReportTables(), (std::vector<IReportTable*>{f}));
}

TEST_F(TablePreviewTest, ARowOfAnItemShowsItsKindsIconInFront) {
  TTablePreviewForm* f = Open();
  QAbstractItemModel* m = f->Grid->model();
  const QImage curb = KindIcon(TagOf(TKind::Bort)).pixmap(16, 16).toImage();
  ASSERT_FALSE(curb.isNull());
  for (int r = 0; r < m->rowCount(); ++r) {
    const QIcon icon = m->index(r, 0).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), curb) << r;
    EXPECT_TRUE(m->index(r, 1).data(Qt::DecorationRole).isNull()) << r;
  }
  // The row of an item deleted since (B is row 1) shows no icon.
  S.ItemList(TBortItem::kTag).Delete(B);
  EXPECT_TRUE(m->index(1, 0).data(Qt::DecorationRole).isNull());
  EXPECT_FALSE(m->index(0, 0).data(Qt::DecorationRole).isNull());
}

TEST_F(TablePreviewTest, SortsByAColumnFromTheMenu) {
  TTablePreviewForm* f = Open();
  QAction* byLength = SortEntry(f, "Длина");
  ASSERT_NE(byLength, nullptr);
  byLength->trigger();
  // 12.5 before 30.0 before 100.0: numbers, not texts.
  EXPECT_EQ(Column(f, 4), (std::vector<std::string>{" 12.5", " 30.0", "100.0"}));
  EXPECT_EQ(f->Report().Item(3), B);
  EXPECT_EQ(f->Report().Item(5), A);
  SortEntry(f, "Сторона")->trigger();
  EXPECT_EQ(Column(f, 1), (std::vector<std::string>{"нечет.", "нечет.", "чет."}));
  EXPECT_EQ(f->Report().Item(5), B);
}

TEST_F(TablePreviewTest, SelectsTheItemsOfTheChosenRowsOnThePlan) {
  TTablePreviewForm* f = Open();
  S.Selection.AddItem(C);
  SelectGridRows(f, 0, 1);
  EXPECT_EQ(f->SelectedRows(), (std::pair<int, int>{0, 1}));
  f->SelectAction->trigger();
  EXPECT_EQ(S.Selection.All(), (std::vector<TAbstractItem*>{A, B}));
  EXPECT_EQ(Plan.Calls, (std::vector<std::string>{"clear", "add"}));

  Plan.Calls.clear();
  SelectGridRows(f, 2, 2);
  f->AddToSelectionAction->trigger();
  EXPECT_EQ(S.Selection.All(), (std::vector<TAbstractItem*>{A, B, C}));
  EXPECT_EQ(Plan.Calls, (std::vector<std::string>{"add", "centre"}));

  Plan.Calls.clear();
  f->ClearSelectionAction->trigger();
  EXPECT_EQ(S.Selection.Count(), 0);

  // A double click on a row selects its item, centres the view and brings the main window up.
  Plan.Calls.clear();
  SelectGridRows(f, 1, 1);
  emit f->Grid->doubleClicked(f->Grid->model()->index(1, 2));
  EXPECT_EQ(S.Selection.All(), (std::vector<TAbstractItem*>{B}));
  EXPECT_EQ(Plan.Calls, (std::vector<std::string>{"clear", "add", "centre", "raise"}));
}

TEST_F(TablePreviewTest, RowsFollowDeletedItems) {
  TTablePreviewForm* f = Open();
  DropRowsOfItems(std::vector<TAbstractItem*>{A});
  EXPECT_EQ(f->Grid->model()->rowCount(), 2);
  EXPECT_EQ(Cell(f, 0, 4), " 12.5");
  // An item deleted without its rows being dropped first is never selected from the table.
  S.ItemList(TBortItem::kTag).Delete(B);
  SelectGridRows(f, 0, 1);
  f->SelectAction->trigger();
  EXPECT_EQ(S.Selection.All(), (std::vector<TAbstractItem*>{C}));
  // The street closing closes the window.
  QPointer<TTablePreviewForm> guard = f;
  CloseTablesOfStreet(S);
  EXPECT_TRUE(OpenReportTables().empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(TablePreviewTest, CopiesTabSeparatedText) {
  TTablePreviewForm* f = Open();
  f->CopyButton->click();
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_EQ(text.toStdString(), f->Report().CopyText());
  EXPECT_TRUE(text.startsWith("Ось\tСторона\tНачало\t"));
  EXPECT_EQ(text.count("\r\n"), 3);
  EXPECT_TRUE(text.contains("\tдом №7;\r\n")) << "the note's \"#\" is no column break";
}

TEST_F(TablePreviewTest, SavesTheTextFileAndReportsAFailure) {
  const fs::path dir = fs::temp_directory_path() / ("ulitsa-table-save-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TTablePreviewForm* f = Open();
  QString folderAsked = "unset";
  f->AskSaveFile = [&](const QString& folder) {
    folderAsked = folder;
    return QString::fromStdString((dir / "борт.txt").string());
  };
  std::vector<QString> errors;
  f->ShowError = [&](const QString& text) { errors.push_back(text); };
  f->SaveButton->click();
  EXPECT_EQ(folderAsked, "");
  std::ifstream in(dir / "борт.txt", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string saved = bytes.str();
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), f->Report().SavedBytes());
  EXPECT_EQ(saved.substr(0, 5), "\xCE\xF1\xFC#\xD1") << "Windows-1251";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(SaveTableFolder(), dir.string());

  // The next dialog starts in that folder; a file that cannot be written is reported and the window stays.
  f->AskSaveFile = [&](const QString& folder) {
    folderAsked = folder;
    return QString::fromStdString((dir / "нет" / "t.txt").string());
  };
  EXPECT_FALSE(f->SaveTable());
  EXPECT_EQ(folderAsked.toStdString(), dir.string());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(f->isVisible());
  // Cancelled: nothing written, nothing reported.
  f->AskSaveFile = [](const QString&) { return QString(); };
  EXPECT_FALSE(f->SaveTable());
  EXPECT_EQ(errors.size(), 1u);
  fs::remove_all(dir);
}

TEST_F(TablePreviewTest, EachTitleKeepsItsPlaceAndColumnWidths) {
  TTablePreviewForm* f = Open();
  f->Grid->setColumnWidth(0, 133);
  f->Grid->setColumnWidth(8, 251);
  f->resize(700, 333);
  f->move(50, 60);
  QPointer<TTablePreviewForm> closed = f;
  f->close();
  ASSERT_TRUE(WaitFor([&] { return closed.isNull(); }, "the closed window freed"));
  const std::string section = TableLayoutSection(kBortReportTitle);
  EXPECT_EQ(RegReadInteger(section, "ColW0", 0), 133);
  EXPECT_EQ(RegReadInteger(section, "ColW8", 0), 251);
  EXPECT_EQ(RegReadInteger(section, "Width", 0), 700);
  EXPECT_EQ(RegReadInteger(section, "Height", 0), 333);
  EXPECT_EQ(RegReadInteger(section, "Left", 0), 50);

  TTablePreviewForm* again = Open();
  EXPECT_EQ(again->Grid->columnWidth(0), 133);
  EXPECT_EQ(again->Grid->columnWidth(8), 251);
  EXPECT_EQ(again->width(), 700);
  EXPECT_EQ(again->height(), 333);
  EXPECT_EQ(again->x(), 50);
  EXPECT_EQ(again->y(), 60);
  // Another title has its own layout.
  TTablePreviewForm* other = ShowTable("Таблица другая", BortReport(S, {A}), &Plan);
  ASSERT_TRUE(WaitForExposed(other));
  EXPECT_NE(other->Grid->columnWidth(0), 133);
}

TEST_F(TablePreviewTest, ReportsShownFromTheModelOpenAWindow) {
  const TReportViewer viewer = TableViewer(&Plan);
  viewer(kBortReportTitle, BortReport(S, {B}));
  ASSERT_EQ(OpenReportTables().size(), 1u);
  auto* f = dynamic_cast<TTablePreviewForm*>(OpenReportTables()[0]);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->Title(), kBortReportTitle);
  EXPECT_EQ(f->Report().Item(3), B);
  EXPECT_EQ(f->Plan(), &Plan);
}

TEST_F(TablePreviewTest, EachViewersWindowsSelectOnTheirOwnPlan) {
  // Two windows on two streets, each with its own plan: what a table selects lands on its own street only.
  TStreetStructure other;
  TStreetPlan otherPlan{other};
  TBortItem* d = &MakeCurb(other, {{0, 5, 0}, {20, 5, 0}});
  TableViewer (&Plan)(kBortReportTitle, BortReport(S, {A, B}));
  TableViewer (&otherPlan)(kBortReportTitle, BortReport(other, {d}));
  ASSERT_EQ(OpenReportTables().size(), 2u);
  auto* mine = dynamic_cast<TTablePreviewForm*>(OpenReportTables()[0]);
  auto* theirs = dynamic_cast<TTablePreviewForm*>(OpenReportTables()[1]);
  ASSERT_TRUE(mine && theirs);
  ASSERT_TRUE(WaitForExposed(mine));
  ASSERT_TRUE(WaitForExposed(theirs));

  SelectGridRows(theirs, 0, 0);
  theirs->SelectRowsAndShow();
  EXPECT_EQ(otherPlan.Calls, (std::vector<std::string>{"clear", "add", "centre", "raise"}));
  EXPECT_TRUE(Plan.Calls.empty());
  ASSERT_EQ(other.Selection.Count(), 1);
  EXPECT_EQ(other.Selection.Items(0), d);
  EXPECT_EQ(S.Selection.Count(), 0);

  SelectGridRows(mine, 0, 1);
  mine->AddRowsToSelection();
  EXPECT_EQ(Plan.Calls, (std::vector<std::string>{"add", "centre"}));
  EXPECT_EQ(S.Selection.Count(), 2);
  EXPECT_EQ(other.Selection.Count(), 1);

  // A closed window lets go of its plan: its commands reach nobody.
  theirs->CloseTable();
  EXPECT_EQ(theirs->Plan(), nullptr);
  otherPlan.Calls.clear();
  theirs->ClearPlanSelection();
  EXPECT_TRUE(otherPlan.Calls.empty());
  EXPECT_EQ(mine->Plan(), &Plan);
}
