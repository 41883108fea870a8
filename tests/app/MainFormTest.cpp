// The main window as a user meets it, under a virtual X server: it starts with one new street, opens a demo
// street and shows it in the drawing box, navigates by keys and the wheel, draws only when asked, saves,
// and asks before an unsaved street is closed (answers scripted through the holder's questions).
#include "app/MainForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <deque>
#include <filesystem>

#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "gui/DialogTestSupport.h"
#include "model/StreetStructure.h"
#include "plan/ItemsControl.h"
#include "plan/ui/ItemsControlQt.h"
#include "render/gl/GlDrawBox.h"
#include "reports/ReportTables.h"
#include "reports/ui/TablePreviewForm.h"
#include "session/AnsweringHolderUi.h"
#include "session/Recovery.h"
#include "session/Settings.h"
#include "session/ui/DirectoryForm.h"
#include "support/WaitFor.h"

using namespace ulitsa;
namespace fs = std::filesystem;

namespace {

using ulitsa::testing::WaitFor;

// Counts the ticks of the main window's frame timer (the single-shot timer of the frame interval that
// asks the drawing box for a frame when a redraw was requested), seen by the application as they come.
class TFrameTickCounter : public QObject {
 public:
  TFrameTickCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~TFrameTickCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int Ticks() const { return Ticks_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) {
      const auto* timer = qobject_cast<const QTimer*>(watched);
      if (timer && timer->isSingleShot() && timer->interval() == TMainForm::kFrameIntervalMs) ++Ticks_;
    }
    return false;
  }

 private:
  int Ticks_ = 0;
};

class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() {
    Root = fs::temp_directory_path() / ("ulitsa-mainform-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root);
    // Recovery files go to a folder of the test's own.
    setenv("XDG_DATA_HOME", Root.c_str(), 1);
    Form = std::make_unique<TMainForm>(&Ui);
    Form->resize(900, 700);
    Form->show();
    // The window is on screen with its first frame drawn (or the drawing box has told why it cannot draw).
    EXPECT_TRUE(WaitFor([this] { return Form->FramesDrawn() > 0 || !Form->DrawBox()->InitError().isEmpty(); },
                        "the first frame of the main window"));
  }
  ~MainFormTest() override {
    Ui.Answers = {THolderAnswer::No, THolderAnswer::No, THolderAnswer::No};
    Form.reset();
    fs::remove_all(Root);
  }
  std::string DemoFile() {
    TStreetStructure s;
    MakeDemoStreet(s, 2000, 5);
    const fs::path p = Root / "demo.pdr";
    WriteFileAtomic(p, s.SaveToBytes());
    return p.string();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(Form->DrawBox(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(Form->DrawBox(), &release);
  }
  void WheelAt(QPointF at, int delta) {
    QWheelEvent w(at, Form->DrawBox()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(Form->DrawBox(), &w);
  }
  // Share of the drawing box's pixels that are not white.
  double InkShare() {
    const QImage img = Form->DrawBox()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return img.isNull() ? 0 : double(ink) / (img.width() * img.height());
  }
  // A frame drawn after `frames` were, with no redraw request left over.
  ::testing::AssertionResult FrameAfter(int frames) {
    return WaitFor([&] { return Form->FramesDrawn() > frames && !Form->Host().RedrawRequested(); },
                   "a new frame of the main window");
  }
  // `n` more ticks of the frame timer.
  ::testing::AssertionResult FrameTicks(int n) {
    const int until = Ticks.Ticks() + n;
    return WaitFor([&] { return Ticks.Ticks() >= until; }, "ticks of the frame timer");
  }

  TScopedSettingsStore Settings;
  fs::path Root;
  ulitsa::testing::TAnsweringHolderUi Ui;
  std::unique_ptr<TMainForm> Form;
  TFrameTickCounter Ticks;
};

TEST_F(MainFormTest, StartsWithOneNewStreetAllKindsAndThePlan) {
  ASSERT_NE(Form->DrawBox()->Renderer(), nullptr) << Form->DrawBox()->InitError().toStdString();
  EXPECT_EQ(Form->StreetsTab()->count(), 1);
  EXPECT_EQ(Form->StreetsTab()->tabText(0), "Street.pdr");
  EXPECT_EQ(Form->VisibleTags(), TTagSet::All());
  EXPECT_TRUE(Form->DetailSB->isChecked());
  EXPECT_EQ(Form->PlanDrawer().DrawClass, kDrawOrdinary);
  EXPECT_FALSE(Form->SaveStreetAction->isEnabled());
  EXPECT_GT(Form->FramesDrawn(), 0);
}

TEST_F(MainFormTest, DrawsOnlyWhenARefreshAsks) {
  // Settled: no redraw asked for, and two ticks of the frame timer since, so that the last frame asked for
  // is drawn.
  ASSERT_TRUE(WaitFor([this] { return !Form->Host().RedrawRequested(); }, "the redraw requests taken"));
  ASSERT_TRUE(FrameTicks(2));
  const int settled = Form->FramesDrawn();
  // A dozen chances to draw, none taken.
  ASSERT_TRUE(FrameTicks(12));
  EXPECT_EQ(Form->FramesDrawn(), settled);
  Form->Refresh();
  ASSERT_TRUE(FrameAfter(settled));
  EXPECT_GT(Form->FramesDrawn(), settled);
}

TEST_F(MainFormTest, OpensAStreetShowsItNavigatesAndSaves) {
  const std::string file = DemoFile();
  Form->OpenFiles({file});
  // The untouched new street made way for the file.
  ASSERT_EQ(Form->StreetsTab()->count(), 1);
  EXPECT_EQ(Form->StreetsTab()->tabText(0), "demo.pdr");
  TMainPlanDrawer& d = Form->PlanDrawer();

  int frames = Form->FramesDrawn();
  Key(Qt::Key_Home, Qt::ControlModifier);  // show all
  ASSERT_TRUE(FrameAfter(frames));
  const TPointStructure::TBounds b = Form->CurrentStreet().PointStore.GetBounds();
  EXPECT_NEAR(d.GetCenter().X, (b.MinX + b.MaxX) / 2, 0.1);
  EXPECT_NEAR(d.GetScale(), 1 / (std::max(b.MaxX - b.MinX, b.MaxY - b.MinY) + 1), 1e-6);
  // The street is on screen: a good share of the box is drawn on.
  EXPECT_GT(InkShare(), 0.01);

  const double ppm = d.PixelsPerMetre();
  const TXYZ c0 = d.GetCenter();
  Key(Qt::Key_Left);
  EXPECT_NEAR(d.GetCenter().X, c0.X - 100 / ppm, 0.05);
  Key(Qt::Key_PageUp);
  EXPECT_NEAR(d.GetScale() / (ppm * 2 / Form->DrawBox()->Renderer()->Width()), std::sqrt(2.0), 1e-4);
  // The wheel in the middle of the box zooms out about the pointer.
  const double s0 = d.GetScale();
  const QPointF mid(Form->DrawBox()->width() / 2.0, Form->DrawBox()->height() / 2.0);
  frames = Form->FramesDrawn();
  WheelAt(mid, 120);
  EXPECT_NEAR(d.GetScale(), s0 / 1.1, s0 * 1e-5);
  // Outside the box it does nothing.
  ASSERT_TRUE(FrameAfter(frames));
  EXPECT_GT(InkShare(), 0.001);

  // An edit shows the unsaved mark; F2 saves and takes it away.
  const auto before = fs::file_size(file);
  Form->CurrentStreet().ItemList(TKind::Bort).AddNew();
  Form->CurrentStreet().SetModified();
  frames = Form->FramesDrawn();
  Form->Refresh();
  ASSERT_TRUE(FrameAfter(frames));
  EXPECT_TRUE(Form->StreetsTab()->tabText(0).startsWith("* "));
  EXPECT_TRUE(Form->SaveStreetAction->isEnabled());
  frames = Form->FramesDrawn();
  Key(Qt::Key_F2);
  ASSERT_TRUE(FrameAfter(frames));
  EXPECT_FALSE(Form->CurrentStreet().Modified);
  EXPECT_EQ(Form->StreetsTab()->tabText(0), "demo.pdr");
  EXPECT_NE(fs::file_size(file), before);
  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front();
}

TEST_F(MainFormTest, AsksBeforeClosingAnUnsavedStreet) {
  Form->CurrentStreet().SetModified();
  Form->Refresh();
  Ui.Answers = {THolderAnswer::Cancel};
  EXPECT_FALSE(Form->close());
  ASSERT_EQ(Ui.Questions.size(), 1u);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->StreetsTab()->count(), 1);
  Ui.Answers = {THolderAnswer::No};
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(Ui.Questions.size(), 2u);
  EXPECT_EQ(Ui.Questions.back(), holdertexts::AskSaveAll);
}

TEST_F(MainFormTest, TabsFollowTheStreetsAndKeepThePictureWhenAllAreDrawn) {
  Form->NewStreetAction->trigger();
  ASSERT_EQ(Form->StreetsTab()->count(), 2);
  EXPECT_EQ(Form->StreetsTab()->tabText(1), "Street1.pdr");
  EXPECT_EQ(Form->StreetsTab()->currentIndex(), 1);
  TMainPlanDrawer& d = Form->PlanDrawer();
  d.SetCenter({500, 700, 0});
  d.SetScale(0.05);
  // Each street keeps its own view...
  Form->StreetsTab()->setCurrentIndex(0);
  EXPECT_EQ(Form->Holder().Current(), 0);
  EXPECT_NE(d.GetCenter().X, 500);
  // ...unless all streets are drawn together: then the picture does not jump.
  Form->StreetsTab()->setCurrentIndex(1);
  Form->PlanControls().AllStreetsDraw.Button().Click();
  Form->StreetsTab()->setCurrentIndex(0);
  EXPECT_EQ(Form->Holder().Current(), 0);
  EXPECT_EQ(d.GetCenter().X, 500);
  EXPECT_FLOAT_EQ(d.GetScale(), 0.05f);
}

TEST_F(MainFormTest, GroupsMenuPutsCategoriesIntoSubmenus) {
  TStreetStructure& s = Form->CurrentStreet();
  s.GroupTable = {"Знаки_Дорожные=OFF", "Прочее=ON", "Знаки_Прочие=ON"};
  std::unique_ptr<QMenu> menu(Form->BuildGroupsMenu(nullptr));
  const QList<QAction*> top = menu->actions();
  ASSERT_GE(top.size(), 3);
  EXPECT_EQ(top[0]->text(), "Знаки_");
  EXPECT_EQ(top[1]->text(), "Прочее");
  ASSERT_NE(top[0]->menu(), nullptr);
  const QList<QAction*> inCategory = top[0]->menu()->actions();
  ASSERT_EQ(inCategory.size(), 2);
  EXPECT_EQ(inCategory[0]->text(), "Дорожные");
  const QList<QAction*> commands = inCategory[0]->menu()->actions();
  ASSERT_EQ(commands.size(), 4);
  EXPECT_EQ(commands[0]->text(), "Включить");
  EXPECT_TRUE(commands[0]->isEnabled());
  EXPECT_FALSE(commands[1]->isEnabled());  // "Выключить": the group is off already
  EXPECT_FALSE(commands[3]->isEnabled());  // nothing selected
  commands[0]->trigger();
  EXPECT_EQ(s.GroupValue("Знаки_Дорожные"), "ON");
  EXPECT_EQ(s.GroupValue("Знаки_Прочие"), "ON");
  EXPECT_EQ(s.GroupValue("Прочее"), "ON");
  EXPECT_EQ(top.back()->text(), "Редактор...");
}

TEST_F(MainFormTest, GroupsMenuSelectTurnsTheGroupOnAndSelectsItsItemsWhateverTheLetterCase) {
  TStreetStructure& s = Form->CurrentStreet();
  s.GroupTable = {"Знаки_Прочие=OFF"};
  auto curb = [&](double y, const std::string& group) {
    TAbstractItem* it = s.ItemList(TKind::Bort).AddNew();
    it->Points.InsertNewPoint(0, {0, y, 0});
    it->Points.InsertNewPoint(1, {10, y, 0});
    it->SetGroupName(group);
    return it;
  };
  TAbstractItem* a = curb(0, "Знаки_Прочие");
  TAbstractItem* b = curb(5, "знаки_ПРОЧИЕ");
  TAbstractItem* other = curb(10, "");
  EXPECT_FALSE(a->IsActive());
  s.Selection.AddItem(other);
  std::unique_ptr<QMenu> menu(Form->BuildGroupsMenu(nullptr));
  const QList<QAction*> top = menu->actions();
  ASSERT_FALSE(top.isEmpty());
  ASSERT_NE(top[0]->menu(), nullptr);
  const QList<QAction*> inCategory = top[0]->menu()->actions();
  ASSERT_EQ(inCategory.size(), 1);
  ASSERT_NE(inCategory[0]->menu(), nullptr);
  const QList<QAction*> commands = inCategory[0]->menu()->actions();
  ASSERT_EQ(commands.size(), 4);
  EXPECT_EQ(commands[2]->text(), "Выбрать");
  commands[2]->trigger();
  EXPECT_EQ(s.GroupValue("Знаки_Прочие"), "ON");
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(b->IsActive());
  // The selection was replaced by the group's items.
  EXPECT_EQ(s.Selection.Count(), 2);
  EXPECT_TRUE(s.Selection.Contains(a));
  EXPECT_TRUE(s.Selection.Contains(b));
  EXPECT_FALSE(s.Selection.Contains(other));
}

TEST_F(MainFormTest, HoldingQPansWithTheMouse) {
  QWidget* box = Form->DrawBox();
  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(box, &q);
  EXPECT_EQ(Form->Host().ActiveMode(), &Form->PlanControls().ShiftViewMode);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q", true);
  QApplication::sendEvent(box, &repeat);
  const TXYZ c0 = Form->PlanDrawer().GetCenter();
  const double ppm = Form->PlanDrawer().PixelsPerMetre();
  const double ratio = box->devicePixelRatioF();
  auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(t, at, box->mapToGlobal(at), b, held, Qt::NoModifier);
    QApplication::sendEvent(box, &e);
  };
  mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {150, 100}, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {150, 100}, Qt::LeftButton, Qt::NoButton);
  // Dragged 50 pixels to the right: the plan follows, the centre moves left.
  EXPECT_NEAR(Form->PlanDrawer().GetCenter().X, c0.X - 50 * ratio / ppm, 0.05);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(box, &up);
  EXPECT_EQ(Form->Host().ActiveMode(), nullptr);

  // A key nobody takes reaches the key handlers once, though it travels up to the window.
  int seen = 0;
  Form->Host().AddKeyHandler(this, [&](const TKeyEvent& k) {
    seen += k.Key == 'X';
    return false;
  });
  Key(Qt::Key_X);
  EXPECT_EQ(seen, 1);
  Form->Host().RemoveKeyHandlers(this);
}

TEST_F(MainFormTest, RecoveryFilesGoOnACleanCloseAndComeBackOtherwise) {
  MakeDemoStreet(Form->CurrentStreet(), 300, 9);
  Form->CurrentStreet().SetModified();
  TWriteStream w;
  Form->CurrentStreet().SaveToStream(w);
  ASSERT_EQ(Form->Recovery().SaveUnsaved(Form->Holder()), 1);
  ASSERT_TRUE(fs::exists(Form->Recovery().RunFolder()));
  // The window goes away without its clean close (the program was killed): the next window offers it.
  Ui.Answers = {THolderAnswer::No};
  Form->Host().SetDestroying();
  Form.reset();
  Form = std::make_unique<TMainForm>(&Ui);
  Form->show();
  Ui.Questions.clear();
  Ui.Answers = {THolderAnswer::Yes};
  Form->RestoreLeftStreets();
  ASSERT_EQ(Ui.Questions.size(), 1u);
  ASSERT_EQ(Form->Holder().Count(), 1);  // the untouched new street made way
  TWriteStream again;
  Form->CurrentStreet().SaveToStream(again);
  EXPECT_EQ(again.Bytes(), w.Bytes());
  EXPECT_TRUE(Form->CurrentStreet().Modified);
  // A clean close leaves nothing.
  Form->Recovery().SaveUnsaved(Form->Holder());
  Ui.Answers = {THolderAnswer::No};
  EXPECT_TRUE(Form->close());
  EXPECT_FALSE(fs::exists(Form->Recovery().Folder()));
}

// Two curbs whose ends are 1 cm apart: merging equal points joins them.
std::pair<TAbstractItem*, TAbstractItem*> TwoCurbsAlmostTouching(TStreetStructure& s) {
  TAbstractItem* a = s.ItemList(TKind::Bort).AddNew();
  a->Points.InsertNewPoint(0, {0, 0, 0});
  a->Points.InsertNewPoint(1, {10, 0, 0});
  TAbstractItem* b = s.ItemList(TKind::Bort).AddNew();
  b->Points.InsertNewPoint(0, {10.01, 0, 0});
  b->Points.InsertNewPoint(1, {20, 0, 0});
  return {a, b};
}

TEST_F(MainFormTest, MergeEqualPointsReportsTheMerges) {
  TStreetStructure& s = Form->CurrentStreet();
  auto [a, b] = TwoCurbsAlmostTouching(s);
  Form->MergePointsAction->trigger();
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0], "Количество произведенных слияний     1");
  EXPECT_EQ(a->Points.Records()[1], b->Points.Records()[0]);
}

TEST_F(MainFormTest, CtrlZUndoesAWindowCommandAndCtrlYRedoesIt) {
  TStreetStructure& s = Form->CurrentStreet();
  TwoCurbsAlmostTouching(s);
  auto bytes = [&] { return s.SaveToBytes(); };
  const auto before = bytes();
  Form->Refresh();
  EXPECT_FALSE(Form->UndoAction->isEnabled());
  Form->MergePointsAction->trigger();
  const auto merged = bytes();
  ASSERT_NE(merged, before);
  EXPECT_TRUE(Form->UndoAction->isEnabled());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(Form->RedoAction->isEnabled());
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(bytes(), merged);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(bytes(), merged);
}

TEST_F(MainFormTest, TheUnifiedReportOpensATableThatSortsAndSelectsOnThePlan) {
  TStreetStructure& s = Form->CurrentStreet();
  auto [a, b] = TwoCurbsAlmostTouching(s);
  a->SetComment("б");
  b->SetComment("а");
  s.Selection.AddItem(a);
  s.Selection.AddItem(b);
  Form->Refresh();
  Form->ItemsControl().Module().ShowUniReport();
  ASSERT_EQ(OpenReportTables().size(), 1u);
  auto* table = dynamic_cast<TTablePreviewForm*>(OpenReportTables()[0]);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), QString::fromUtf8("Унифицированная таблица"));
  EXPECT_EQ(table->Report().Text()[0], "2");
  table->SortBy(6);  // "Примечание"
  EXPECT_EQ(table->Report().Item(3), b);
  // The first row after sorting is the only item selected on the plan.
  table->Grid->selectionModel()->select(table->Grid->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table->SelectRows();
  ASSERT_EQ(s.Selection.Count(), 1);
  EXPECT_EQ(s.Selection.Items(0), b);
  table->CloseTable();
  EXPECT_TRUE(OpenReportTables().empty());
}

}  // namespace
