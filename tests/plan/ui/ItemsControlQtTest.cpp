// The window side of the item control under a virtual X server: item blocks on the system clipboard under
// our MIME type, copy and paste between streets through it, the kinds menu, the plain table window and its
// hook, and the module wired into the main window.
#include "plan/ui/ItemsControlQt.h"
#include "reports/ReportTables.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTimer>

#include "app/MainForm.h"
#include "gui/InputForms.h"
#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"
#include "session/AnsweringHolderUi.h"
#include "session/Settings.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Exercises the item control's Qt side from the clipboard up to the main window. Make puts items
// on a street, and the tests copy, paste or report them, mostly through a TItemsControlModule on a
// TPlanHost. Menus block while they are open, so their key presses are queued before the call that
// opens them. Reports are caught by lambdas that note the title and first text, which shows which
// viewer was called.
constexpr int kRoadway = TagOf(TKind::RoadWay), kCurb = TagOf(TKind::Bort), kManhole = TagOf(TKind::Kolod);

// Each point goes in at index Count(), that is at the end, so the item keeps the order of the
// list. The tests use the returned item but never delete it.
TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

// Once the next popup menu runs, the keys go to it.
void KeysToNextPopup(std::vector<int> keys) {
  // A zero timer fires only when an event loop runs, here the one the menu runs while it is open,
  // so the call must come before the menu opens. The keys are captured by value because the
  // parameter is gone by then.
  QTimer::singleShot(0, [keys] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return;
    for (int k : keys) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
      // sendEvent delivers at once, so each Down has moved the highlight before Return arrives.
      QApplication::sendEvent(popup, &press);
    }
  });
}

TEST(ItemsControlQt, ItemBlocksTravelOnTheClipboardUnderTheirOwnType) {
  TQtItemsControlUi ui;
  QGuiApplication::clipboard()->setText("просто текст");
  EXPECT_FALSE(ui.ClipboardHasItems());
  EXPECT_FALSE(ui.ClipboardItems().has_value());

  // The zeros and the 255 would not survive being handled as null-terminated or UTF-8 text, so
  // equality at the end shows that the block travels as raw bytes.
  const std::vector<uint8_t> block = {'I', 'T', 'M', 'S', 'I', 'N', 'D', 'P', 0, 1, 2, 255};
  ui.SetClipboardItems(block);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("application/x-ulitsa-items"));
  TQtItemsControlUi other;  // another window, the same clipboard
  EXPECT_TRUE(other.ClipboardHasItems());
  EXPECT_EQ(other.ClipboardItems(), block);
}

TEST(ItemsControlQt, CopyInOneStreetPasteInAnotherThroughTheClipboard) {
  TScopedSettingsStore settings;
  TSilentHolderUi holderUi;
  TStreetsHolderModule holder(holderUi);
  TRecordingWindow window;
  TPlanHost host(&window);
  host.SetHolder(&holder);
  TQtItemsControlUi ui;
  TItemsControlModule module(host, ui);

  TStreetStructure& a = holder.CurrentStreet();
  // The fractions .25 and .5 are exact in a double, which lets the checks below compare with
  // EXPECT_EQ.
  TAbstractItem* road = Make(a, kRoadway, {{452300.25, 6163800.5, 0}, {452310, 6163800.5, 0}, {452310, 6163810, 0}});
  a.Selection.AddItem(road);
  ASSERT_TRUE(module.CopyItems());
  holder.NewStreet();
  // The holder's current street is now another one, while a is still read at the end of the test,
  // so the holder has to keep the first street alive at its address.
  TStreetStructure& b = holder.CurrentStreet();
  EXPECT_EQ(module.PasteNoShift(), 1);
  EXPECT_EQ(module.PasteAt({0, 0, 0}), 1);
  ASSERT_EQ(b.ItemList(kRoadway).Count(), 2);
  EXPECT_EQ(b.ItemList(kRoadway).Items(0)->Points.GetPoint(0).X, 452300.25);
  // The paste at the origin moves the first point from Y = 6163800.5 to 0, so the third one, 9.5
  // above it, lands at 9.5.
  EXPECT_EQ(b.ItemList(kRoadway).Items(1)->Points.GetPoint(2).Y, 6163810 - 6163800.5);
  EXPECT_EQ(a.ItemList(kRoadway).Count(), 1);
  EXPECT_TRUE(StreetInvariantsHold(b));
}

TEST(ItemsControlQt, KindMenuCarriesTagsImagesAndTheSettingsEntry) {
  // KindIcon is static and shared by the whole program. It is put back before the first ASSERT,
  // since a failing ASSERT leaves the test at once and would skip the restore.
  auto keep = TTagSetEditorForm::KindIcon;
  TTagSetEditorForm::KindIcon = [](int tag) {
    QPixmap p(16, 16);
    p.fill(QColor(tag, 0, 0));
    return QIcon(p);
  };
  QMenu menu;
  // The tags are given out of menu order on purpose. Three kinds, a separator between the two
  // groups, another before the settings and the settings entry itself make the 6 actions.
  FillKindMenu(menu, KindMenuEntries(TTagSet::Of({kCurb, kRoadway, kManhole}), true));
  TTagSetEditorForm::KindIcon = keep;
  const QList<QAction*> actions = menu.actions();
  // Roadway (group 0) | curb, manhole (group 1) | settings.
  ASSERT_EQ(actions.size(), 6);
  EXPECT_EQ(actions[0]->text(), "Проезжая часть");
  EXPECT_EQ(actions[0]->data().toInt(), kRoadway);
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->data().toInt(), kCurb);
  EXPECT_EQ(actions[3]->data().toInt(), kManhole);
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(actions[5]->text(), "Настройка...");
  EXPECT_EQ(actions[5]->data().toInt(), kKindMenuSettings);
}

TEST(ItemsControlQt, ChoosingFromTheKindMenu) {
  TQtItemsControlUi ui;
  const auto entries = KindMenuEntries(TTagSet::Of({kCurb, kRoadway, kManhole}), false);
  // The first Down highlights the roadway, the second steps over the separator to the curb, and
  // Return chooses it.
  KeysToNextPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(ui.ChooseFromKindMenu(entries), std::optional<int>(kCurb));
  KeysToNextPopup({Qt::Key_Escape});
  EXPECT_EQ(ui.ChooseFromKindMenu(entries), std::nullopt);
}

// Members are built in declaration order, so HolderUi has to stand before Holder, which takes it
// in its constructor. The selection holds two items, a curb and a manhole, and the report tests
// count on that number.
class TableWindowTest : public ::testing::Test {
 protected:
  TableWindowTest() : Holder(HolderUi) {
    TStreetStructure& s = Holder.CurrentStreet();
    A = Make(s, kCurb, {{0, 0, 0}, {1, 0, 0}});
    B = Make(s, kManhole, {{2, 2, 0}});
    A->SetComment("первый");
    s.Selection.AddItem(A);
    s.Selection.AddItem(B);
  }
  TScopedSettingsStore Settings;
  TSilentHolderUi HolderUi;
  TStreetsHolderModule Holder;
  TAbstractItem *A, *B;
};

TEST_F(TableWindowTest, TheUnifiedReportGoesToTheReportViewer) {
  std::vector<std::string> shown;
  TStreetStructure& s = Holder.CurrentStreet();
  TQtItemsControlUi().ShowTable("без окна", UniReport(s, s.Selection));  // no viewer: nothing happens
  // The first text of the report is "2" for the two selected items, so the noted string proves
  // both the title and the content.
  TQtItemsControlUi ui(
      nullptr, [&](const std::string& title, const TReportList& r) { shown.push_back(title + ":" + r.Text()[0]); });
  ui.ShowTable(kUniReportTitle, UniReport(s, s.Selection));
  EXPECT_EQ(shown, std::vector<std::string>{"Унифицированная таблица:2"});
}

// The item controls of two windows, each given the services of its own window: the unified report of each
// goes to its own window's viewer only.
TEST_F(TableWindowTest, EachWindowsItemControlShowsItsTablesThroughItsOwnViewer) {
  std::vector<std::string> first, second;
  TPlanServices firstServices, secondServices;
  firstServices.ShowReport = [&](const std::string& title, const TReportList& r) {
    first.push_back(title + ":" + r.Text()[0]);
  };
  secondServices.ShowReport = [&](const std::string& title, const TReportList& r) {
    second.push_back(title + ":" + r.Text()[0]);
  };
  TRecordingWindow firstWindow, secondWindow;
  TPlanHost firstHost(&firstWindow), secondHost(&secondWindow);
  firstHost.SetHolder(&Holder);
  TSilentHolderUi otherHolderUi;
  TStreetsHolderModule otherHolder(otherHolderUi);
  secondHost.SetHolder(&otherHolder);
  TStreetStructure& otherStreet = otherHolder.CurrentStreet();
  // One selected item here against two in the fixture's street: the "1" or "2" in the noted text
  // tells which street a report came from.
  otherStreet.Selection.AddItem(Make(otherStreet, kCurb, {{5, 5, 0}, {6, 5, 0}}));
  TItemsControlQt firstControl(firstHost, nullptr, firstServices, {});
  TItemsControlQt secondControl(secondHost, nullptr, secondServices, {});

  // The second control goes first while first must stay empty; after the first control's turn,
  // second must still hold one entry. Together they rule out a report sent to both viewers or to
  // the one set last.
  secondControl.Module().ShowUniReport();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<std::string>{"Унифицированная таблица:1"});
  firstControl.Module().ShowUniReport();
  EXPECT_EQ(first, std::vector<std::string>{"Унифицированная таблица:2"});
  EXPECT_EQ(second.size(), 1u);
}

TEST(ItemsControlQt, TheMainWindowsItemControl) {
  TScopedSettingsStore settings;
  TAnsweringHolderUi holderUi;
  {
    TMainForm form(&holderUi);
    TItemsControlModule& m = form.ItemsControl().Module();
    EXPECT_EQ(form.Host().ItemsControl(), &m);
    m.SetVisibleTags(TTagSet::Of({kCurb}));
    EXPECT_EQ(form.VisibleTags(), TTagSet::Of({kCurb}));
    TStreetStructure& s = form.CurrentStreet();
    TAbstractItem* a = Make(s, kCurb, {{100, 200, 0}, {110, 200, 0}});
    TAbstractItem* b = Make(s, kCurb, {{300, 400, 0}, {310, 400, 0}});
    s.Selection.AddItem(a);
    s.Selection.AddItem(b);
    m.ShowSelection();
    // With both curbs selected the view centres on the first point of b, the item selected last,
    // and not on the middle of the two, which would be at X = 205.
    EXPECT_EQ(form.PlanDrawer().GetCenter().X, 300);
    EXPECT_EQ(form.PlanDrawer().GetCenter().Y, 400);
    // Deleting drops the rows of the open table windows.
    struct TTable : IReportTable {
      std::vector<const TAbstractItem*> Dropped;
      void DropRowsOf(const std::vector<const TAbstractItem*>& items) override { Dropped = items; }
      bool ShowsStreet(const TStreetStructure&) const override { return false; }
      void CloseTable() override {}
    } table;
    // The table is a local object, so it has to be unregistered before the scope ends, or the
    // register would keep a pointer to a dead object.
    RegisterReportTable(&table);
    const std::vector<const TAbstractItem*> both{a, b};
    // The link is called by hand: the table hears of a deletion while a and b stay on the street,
    // so their pointers can still be compared.
    m.Links.ItemsDeleting(both);
    UnregisterReportTable(&table);
    EXPECT_EQ(table.Dropped, both);
    holderUi.Answers = {THolderAnswer::No};
  }
}

}  // namespace
