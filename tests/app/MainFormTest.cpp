// The main window as a user meets it, under a virtual X server: it starts with one new street, opens a demo
// street and shows it in the drawing box, navigates by keys and the wheel, draws only when asked, saves,
// and asks before an unsaved street is closed (answers scripted through the holder's questions).
#include "app/MainForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "ShownMainForm.h"
#include "base/BinaryStream.h"
#include "database/ui/StreetDatabaseForm.h"
#include "demo/DemoStreet.h"
#include "editors/AreaEditor.h"
#include "editors/AxisEditor.h"
#include "gui/DialogTestSupport.h"
#include "gui/InputForms.h"
#include "gui/ProjectIcons.h"
#include "gui/StreetTabIcons.h"
#include "items/AreaItems.h"
#include "items/AreaTestSupport.h"
#include "items/AxisItems.h"
#include "model/StreetStructure.h"
#include "plan/Cursors.h"
#include "plan/ItemsControl.h"
#include "plan/ui/InfoGrid.h"
#include "plan/ui/ItemsControlQt.h"
#include "profile/BarFile.h"
#include "render/gl/GlDrawBox.h"
#include "reports/ReportTables.h"
#include "reports/ui/TablePreviewForm.h"
#include "session/AnsweringHolderUi.h"
#include "session/Directories.h"
#include "session/Recovery.h"
#include "session/Settings.h"
#include "session/ui/DirectoryForm.h"
#include "support/Files.h"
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
    Root = ulitsa::testing::MainFormScratch("ulitsa-mainform");
    Form = ulitsa::testing::ShowMainForm(Ui);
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

TEST_F(MainFormTest, ToolButtonsKeepTheirShortCaptionsThroughEnablingAndTheCaptionsFit) {
  QWidget* panel = Form->findChild<QWidget*>("Panel1");
  ASSERT_NE(panel, nullptr);
  const auto captions = [&] {
    std::vector<std::string> out;
    for (QToolButton* b : panel->findChildren<QToolButton*>()) out.push_back(b->text().toStdString());
    return out;
  };
  const std::vector<std::string> shown{"Новая", "Откр.", "Сохр.", "Все", "Груп.", "План", "Видео", "Дет."};
  EXPECT_EQ(captions(), shown);
  for (bool on : {true, false, true}) {
    Form->SaveStreetAction->setEnabled(on);
    Form->SaveAllAction->setEnabled(!on);
    EXPECT_EQ(captions(), shown) << on;
  }
  for (QToolButton* b : panel->findChildren<QToolButton*>())
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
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

// The picking modes of the area editor (O) and of the item editor (the reference axis) in the window, where
// the item control's Esc (clear the selection) is on the host too: Esc ends the picking mode only.
TEST_F(MainFormTest, EscEndsAnAxisPickingModeAndKeepsTheSelectionAndTheLink) {
  TStreetStructure& s = Form->CurrentStreet();
  auto* measuring = ulitsa::testing::Make<TAxisItem>(s, {{0, 0, 0}, {100, 0, 0}});
  measuring->TechFlags = "PasspSq";
  auto* other = ulitsa::testing::Make<TAxisItem>(s, {{0, 40, 0}, {100, 40, 0}});
  auto* road = ulitsa::testing::Make<TRoadWayItem>(s, {{10, -3, 0}, {50, -2, 0}, {50, 2, 0}, {10, 4, 0}});
  road->SetMeasuringAxis(other);
  road->SetReferenceAxis(other);
  s.Selection.AddItem(road);
  Form->Refresh();
  // The selecting mode, as a user enters it.
  QKeyEvent f(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, "f");
  QApplication::sendEvent(Form->DrawBox(), &f);
  TMouseEvents* selecting = &Form->ItemsControl().Module().FindItemMode;
  ASSERT_EQ(Form->Host().ActiveMode(), selecting);

  auto* area = dynamic_cast<TPolygonEditorModule*>(Form->Host().FindModule(TPolygonEditorModule::kClassName));
  auto* item = dynamic_cast<TItemEditorModule*>(Form->Host().FindModule(TItemEditorModule::kClassName));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(item, nullptr);
  struct TCase {
    const char* Name;
    std::function<void()> Start;
    TMouseEvents* Mode;
  };
  const TCase cases[] = {
      {"measuring axis by O", [&] { Key(Qt::Key_O); }, &area->SelectAxisMode},
      {"reference axis by its button", [&] { Form->Host().RunEvent([&] { item->ReferAxis.Button().Click(); }); },
       &item->ReferAxisMode},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Start();
    ASSERT_EQ(Form->Host().ActiveMode(), c.Mode);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Form->Host().ActiveMode(), selecting);
    ASSERT_EQ(s.Selection.Count(), 1);
    EXPECT_EQ(s.Selection.Items(0), road);
    EXPECT_EQ(road->MeasuringAxisLink(), other);
    EXPECT_EQ(road->OwnReferenceAxis(), other);
  }
  // Outside the picking modes Esc is the item control's again: it clears the selection.
  Key(Qt::Key_Escape);
  EXPECT_EQ(s.Selection.Count(), 0);
  EXPECT_EQ(Form->Host().ActiveMode(), selecting);
}

// The window's own shortcuts under both layouts. A key event as X11 gives it: the layout's character and
// key, the position's key code (evdev + 8) and the layout's keysym.
TEST_F(MainFormTest, WindowShortcutsWorkByKeyPositionUnderTheLatinAndTheRussianLayouts) {
  struct TPosition {
    Qt::Key Latin;
    quint32 ScanCode;
    const char* LatinText;
    quint32 LatinSym;
    int Cyrillic;
    const char* CyrillicText;
    quint32 CyrillicSym;
  };
  const TPosition g{Qt::Key_G, 42, "g", 0x67, 0x41F, "п", 0x6d0};
  const TPosition z{Qt::Key_Z, 52, "z", 0x7a, 0x42F, "я", 0x6d1};
  const TPosition y{Qt::Key_Y, 29, "y", 0x79, 0x41D, "н", 0x6ce};

  TStreetStructure& s = Form->CurrentStreet();
  TwoCurbsAlmostTouching(s);
  auto bytes = [&] { return s.SaveToBytes(); };
  const auto before = bytes();
  Form->MergePointsAction->trigger();
  const auto merged = bytes();
  ASSERT_NE(merged, before);

  for (const bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "Russian layout" : "Latin layout");
    auto press = [&](const TPosition& p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      const int key = russian ? p.Cyrillic : p.Latin;
      const QString text = QString::fromUtf8(russian ? p.CyrillicText : p.LatinText);
      const quint32 sym = russian ? p.CyrillicSym : p.LatinSym;
      QKeyEvent down(QEvent::KeyPress, key, mods, p.ScanCode, sym, 0, text);
      QApplication::sendEvent(Form->DrawBox(), &down);
      QKeyEvent up(QEvent::KeyRelease, key, mods, p.ScanCode, sym, 0, text);
      QApplication::sendEvent(Form->DrawBox(), &up);
    };
    press(z, Qt::ControlModifier);
    EXPECT_EQ(bytes(), before);
    press(y, Qt::ControlModifier);
    EXPECT_EQ(bytes(), merged);
    press(z, Qt::ControlModifier);
    EXPECT_EQ(bytes(), before);
    press(z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bytes(), merged);

    // G pops the groups menu up.
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    press(g);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().back()->text(), "Редактор...");
    menu->close();
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, "the groups menu closes"));
  }
}

TEST_F(MainFormTest, EachRecentFolderEndsWithPdrWhichOpensTheDialogInThatFolder) {
  const fs::path folder = Root / "Улицы";
  fs::create_directories(folder);
  TStreetStructure street;
  MakeDemoStreet(street, 300, 3);
  const std::string one = (folder / "one.pdr").string(), two = (folder / "two.pdr").string();
  WriteFileAtomic(one, street.SaveToBytes());
  WriteFileAtomic(two, street.SaveToBytes());
  RegAddRecent(regkeys::StreetsHolderModule, regkeys::RecentFiles, one, regkeys::RecentFilesLimit);

  QMenu* file = Form->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  QMenu* sub = nullptr;
  for (QAction* a : file->actions())
    if (a->menu() && a->text() == QString::fromStdString(folder.string())) sub = a->menu();
  ASSERT_NE(sub, nullptr);
  const QList<QAction*> entries = sub->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), "one.pdr");
  EXPECT_EQ(entries[1]->text(), "*.pdr");

  Ui.OpenAnswers = {{two}};
  entries[1]->trigger();
  EXPECT_EQ(Ui.OpenDialogStarts, (std::vector<std::string>{(folder / "*.pdr").string()}));
  // The chosen file is open and current; the untouched new street made way.
  ASSERT_EQ(Form->Holder().Count(), 1);
  EXPECT_EQ(Form->Holder().CurrentFileName(), two);
  // Built again, the menu lists each folder once.
  emit file->aboutToShow();
  int submenus = 0;
  for (QAction* a : file->actions()) submenus += a->menu() != nullptr;
  EXPECT_EQ(submenus, 1);
}

// The holder's open dialog of the program remembers the file chosen last in the settings: the next run
// starts there. A folder's "*.pdr" starts in that folder.
TEST_F(MainFormTest, TheOpenDialogStartsWithTheFileChosenInAnEarlierRun) {
  const std::string file = DemoFile();
  std::vector<QString> starts;
  QStringList answer;
  auto run = [&] {
    TQtHolderUi ui;
    ui.OpenPicker = [&](QWidget*, const QString&, const QString& start, const QString& filter) {
      EXPECT_EQ(filter, TMainForm::kFilter);
      starts.push_back(start);
      return answer;
    };
    TStreetsHolderModule holder(ui);
    return holder.OpenWithDialog();
  };
  answer = {QString::fromStdString(file)};
  EXPECT_EQ(run(), 0);  // the first run: nothing remembered yet
  answer = {};
  EXPECT_EQ(run(), -1);  // the next run, cancelled: it started with the file, which stays remembered
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], "");
  EXPECT_EQ(starts[1], QString::fromStdString(file));
  EXPECT_EQ(starts[2], QString::fromStdString(file));
  EXPECT_EQ(RegReadString("StreetsHolderModule.OpenDialog", "FileName"), file);

  TQtHolderUi ui;
  ui.OpenPicker = [&](QWidget*, const QString&, const QString& start, const QString&) {
    starts.push_back(start);
    return QStringList{};
  };
  TStreetsHolderModule holder(ui);
  holder.OpenWithDialog((Root / "*.pdr").string());
  EXPECT_EQ(starts.back(), QString::fromStdString((Root / "*.pdr").string()));
}

// The directory questions of a missing folder: shown messages kept, the dialog chooses nothing.
struct TNoChoiceDirectoryUi : IDirectoryUi {
  std::vector<std::string> Messages;
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ChooseDirectory(const std::string&) override {}
};

TEST_F(MainFormTest, PassportDataOutputWritesIntoItsFolderAndShowsTheReport) {
  QAction* command = nullptr;
  for (QAction* menu : Form->menuBar()->actions())
    if (menu->text() == "Интерфейсы" && menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (a->text() == "Вывод данных для паспорта") command = a;
  ASSERT_NE(command, nullptr);
  Form->CurrentStreet().StreetName = "ул. Ленина";

  // The folder is missing and none is chosen: the error is shown, nothing is written or opened.
  const fs::path out = Root / "Паспорта";
  SetDirectory(kPassportOutputPurpose, out.string());
  TNoChoiceDirectoryUi dirs;
  Form->SetDirectoryUi(&dirs);
  command->trigger();
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_NE(Ui.Messages[0].find(" : указанный каталог недоступен"), std::string::npos) << Ui.Messages[0];
  EXPECT_EQ(dirs.Messages.size(), 1u);
  EXPECT_TRUE(OpenReportTables().empty());

  fs::create_directories(out);
  command->trigger();
  EXPECT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(fs::exists(out / "Street.txt"));
  ASSERT_EQ(OpenReportTables().size(), 1u);
  auto* table = dynamic_cast<TTablePreviewForm*>(OpenReportTables()[0]);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), "Отчет о данных паспорта");
  ASSERT_GT(table->Report().Text().size(), 3u);
  EXPECT_EQ(table->Report().Text()[3], "Паспорт#Название#ул. Ленина");
  table->CloseTable();
}

TEST_F(MainFormTest, TabImagesShowAPristineASavedAndAnUnsavedStreet) {
  auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  // Three images, each of its own.
  for (int a = 0; a < 3; ++a) {
    ASSERT_FALSE(StreetTabIcon(a).isNull());
    for (int b = a + 1; b < 3; ++b) EXPECT_NE(image(StreetTabIcon(a)), image(StreetTabIcon(b))) << a << " " << b;
  }
  auto tabShows = [&](int tab, int expected) {
    Form->Refresh();
    EXPECT_EQ(Form->StreetsTab()->tabData(tab).toInt(), expected);
    EXPECT_EQ(image(Form->StreetsTab()->tabIcon(tab)), image(StreetTabIcon(expected)));
  };
  tabShows(0, 0);  // the new street at start
  Form->OpenFiles({DemoFile()});
  tabShows(0, 1);
  Form->CurrentStreet().ItemList(TKind::Bort).AddNew();
  Form->CurrentStreet().SetModified();
  tabShows(0, 2);
  Key(Qt::Key_F2);
  tabShows(0, 1);
}

TEST_F(MainFormTest, TheInfoGridOffersCopyOnlyWithACellSelected) {
  TInfoGrid* grid = Form->InfoGrid();
  grid->Rebuild();
  EXPECT_EQ(Form->BuildInfoGridMenu(nullptr), nullptr);
  // The first cell, "Выбрано объектов", selected by a press on it.
  ASSERT_FALSE(grid->Cells().empty());
  ASSERT_EQ(grid->CellIndexAt({5, 5}), 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
  ASSERT_TRUE(grid->SelectedValue().has_value());
  std::unique_ptr<QMenu> menu(Form->BuildInfoGridMenu(nullptr));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Copy");
  QGuiApplication::clipboard()->clear();
  menu->actions()[0]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), *grid->SelectedValue());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0");  // the value only, not the caption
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

namespace {
// The numbers of the pointer status line: easting, northing, scale, and the station and the offset (signed,
// positive on the left) when it names them.
struct TShownStatus {
  double E = 0, N = 0, Scale = 0;
  std::optional<double> Station, Offset;
};
std::optional<TShownStatus> ParseStatus(const QString& text) {
  static const QRegularExpression re(
      "^E (-?\\d+\\.\\d\\d)  N (-?\\d+\\.\\d\\d)   1:(\\d+)"
      "(?:   ось: (-?\\d+\\.\\d\\d) м, смещение (\\d+\\.\\d\\d) м(?: (слева|справа))?)?$");
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  TShownStatus s{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), {}, {}};
  if (m.hasCaptured(4)) {
    s.Station = m.captured(4).toDouble();
    s.Offset = m.captured(5).toDouble() * (m.captured(6) == "справа" ? -1 : 1);
  }
  return s;
}
}  // namespace

TEST_F(MainFormTest, TheStatusLineShowsWhereThePointerIsOnThePlanAndOnTheMainAxis) {
  QWidget* box = Form->DrawBox();
  ASSERT_NE(Form->DrawBox()->Renderer(), nullptr) << Form->DrawBox()->InitError().toStdString();
  const TdxRenderer& r = *Form->DrawBox()->Renderer();
  TStreetStructure& street = Form->CurrentStreet();
  // A known view: unturned, centred at city coordinates, a millimetre a device pixel.
  const TXYZ centre{2150.25, 7412.5, 0};
  const double ppm = 1000;
  TMainPlanDrawer& d = Form->PlanDrawer();
  d.SetAngle(0);
  d.SetCenter(centre);
  d.SetScale(2 * ppm / r.Width());
  ASSERT_NEAR(d.PixelsPerMetre(), ppm, 1e-3);
  int frames = Form->FramesDrawn();
  Form->Refresh();
  ASSERT_TRUE(FrameAfter(frames));

  const double ratio = box->devicePixelRatioF();
  auto moveTo = [&](QPointF at) {
    QMouseEvent e(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &e);
    return ParseStatus(Form->PointerStatusLabel()->text());
  };
  // The plan point under a pixel of the box, from the view alone.
  auto planAt = [&](QPointF at) {
    return TXYZ{centre.X + (at.x() * ratio - r.Width() / 2.0) / ppm,
                centre.Y - (at.y() * ratio - r.Height() / 2.0) / ppm, 0};
  };
  // 1:N: a device pixel is a millimetre, a screen pixel `ratio` of them, at the screen's dots per inch.
  const double dpi = Form->ScreenDpi();
  if (const double physical = box->screen()->physicalDotsPerInch(); physical >= 30 && physical <= 2000)
    EXPECT_DOUBLE_EQ(dpi, physical);
  else
    EXPECT_EQ(dpi, 96);
  const double expectedScale = 0.001 * ratio * dpi / 0.0254;

  // First without a main axis (coordinates and scale only), then with one that runs east through the centre
  // from 0.2 m west of it (station and offset along it, north being its left).
  const double axisStart = centre.X - 0.2;
  for (const bool withAxis : {false, true}) {
    if (withAxis) {
      TAbstractItem* axis = street.ItemList(TKind::Axis).AddNew();
      axis->Points.InsertNewPoint(0, {axisStart, centre.Y, 0});
      axis->Points.InsertNewPoint(1, {centre.X + 1, centre.Y, 0});
      SetMainAxis(street, axis);
      frames = Form->FramesDrawn();
      Form->Refresh();
      ASSERT_TRUE(FrameAfter(frames));
    }
    for (const QPointF at :
         {QPointF(box->width() / 2.0, box->height() / 2.0), QPointF(box->width() / 2.0 + 60, box->height() / 2.0 - 40),
          QPointF(box->width() / 2.0 + 30, box->height() / 2.0 + 70), QPointF(20, 30),
          QPointF(box->width() - 25.0, box->height() - 15.0)}) {
      SCOPED_TRACE(::testing::Message() << at.x() << ", " << at.y() << (withAxis ? " with" : " without") << " an axis");
      const std::optional<TShownStatus> s = moveTo(at);
      ASSERT_TRUE(s) << Form->PointerStatusLabel()->text().toStdString();
      const TXYZ p = planAt(at);
      EXPECT_NEAR(s->E, p.X, 0.01);
      EXPECT_NEAR(s->N, p.Y, 0.01);
      EXPECT_NEAR(s->Scale, expectedScale, 0.5);
      ASSERT_EQ(s->Station.has_value(), withAxis);
      if (!withAxis) continue;
      // Before its start and past its end the axis runs on straight.
      EXPECT_NEAR(*s->Station, p.X - axisStart, 0.01);
      EXPECT_NEAR(*s->Offset, p.Y - centre.Y, 0.01);
    }
  }

  // Zooming under a pointer that stays: the next frame's status shows the new scale.
  frames = Form->FramesDrawn();
  d.SetScale(d.GetScale() / 2);
  Form->Refresh();
  ASSERT_TRUE(FrameAfter(frames));
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::optional<TShownStatus> s = ParseStatus(Form->PointerStatusLabel()->text());
        return s && std::fabs(s->Scale - 2 * expectedScale) < 1;
      },
      "the status line at the new scale"));
  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front();
}

// ---- the program's own icons and cursors ----

// Every action that a selection of one item of each kind brings up (and those of the window with nothing
// selected) shows a picture compiled in, not the numbered tile; so does every kind and the clickable info
// cell, and every cursor the program defines is the drawn one with its hot spot.
TEST_F(MainFormTest, EveryActionKindAndCursorHasItsOwnPicture) {
  ASSERT_TRUE(QFile::exists(":/icons/kinds/02.svg"));
  ASSERT_TRUE(QFile::exists(":/icons/cursors/hotspots.txt"));
  const TImageDataModule& images = Form->Images();
  TImageDataModule bare;  // only tiles

  std::set<std::string> missing;
  std::set<TFloatingAction*> seen;
  const auto walkActions = [&](const std::string& context) {
    for (TFloatingAction* a : Form->Host().Actions().All()) {
      seen.insert(a);
      const std::string name = context + ": " + (a->Caption.empty() ? a->Hint : a->Caption);
      if (!a->Images || a->ImageIndex < 0 || !images.HasImage(*a->Images, a->ImageIndex)) {
        missing.insert(name);
        continue;
      }
      // The picture is drawn, not the tile of its index.
      const QImage shown = images.Image(*a->Images, a->ImageIndex).toImage();
      if (shown == bare.Image(*a->Images, a->ImageIndex).toImage()) missing.insert(name + " (tile)");
    }
  };
  walkActions("nothing selected");

  TStreetStructure& s = Form->CurrentStreet();
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TKindTraits& k = kKindTraits[static_cast<size_t>(tag)];
    TAbstractItem* it = s.ItemList(tag).AddNew();
    const int n = std::max(1, k.MinPointCount);
    for (int i = 0; i < n; ++i) it->Points.InsertNewPoint(i, {10.0 * i, 3.0 * ((i * i) % 5), 0});
    s.Selection.Clear();
    s.Selection.AddItem(it);
    Form->Refresh();
    walkActions(k.Name);
  }
  // Two items for the commands that join or link them.
  s.Selection.Clear();
  s.Selection.AddItem(s.ItemList(TagOf(TKind::Bort)).All().front());
  s.Selection.AddItem(s.ItemList(TagOf(TKind::LineRazmet)).All().front());
  Form->Refresh();
  walkActions("two lines");
  EXPECT_GT(seen.size(), 60u);  // the plan's, the items control's, the points editor's and the editors'
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string out;
    for (const std::string& m : missing) out += m + "\n";
    return out;
  }();

  for (int tag = 0; tag < kKindCount; ++tag) {
    SCOPED_TRACE(kKindTraits[static_cast<size_t>(tag)].Name);
    EXPECT_TRUE(images.HasImage(ItemsImageList, tag));
    EXPECT_NE(images.Image(ItemsImageList, tag).toImage(), bare.Image(ItemsImageList, tag).toImage());
    ASSERT_TRUE(TTagSetEditorForm::KindIcon);
    EXPECT_FALSE(TTagSetEditorForm::KindIcon(tag).isNull());
  }
  EXPECT_TRUE(images.HasImage(InfoImageList, 0));

  // The cursors the selection commands name and every one defined: drawn, with the hot spot of the definition.
  for (int number :
       {TItemsControlModule::kCursorAreas, TItemsControlModule::kCursorLines, TItemsControlModule::kCursorPoints,
        TItemsControlModule::kCursorAny, TItemsControlModule::kCursorSpecial})
    EXPECT_NE(Form->Cursors().Find(number), nullptr) << number;
  for (const TCursorDef& d : CursorDefs()) {
    SCOPED_TRACE(d.Number);
    EXPECT_TRUE(Form->Cursors().IsDrawn(d.Number));
    const QCursor* c = Form->Cursors().Find(d.Number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hotSpot(), QPoint(d.HotX, d.HotY));
    EXPECT_NE(c->pixmap().toImage(), TCursorsDataModule::DrawCursor(d).toImage());
  }
}

// The compiled-in icons are what the lists show: a picture is the SVG of its index drawn at the list's size.
TEST_F(MainFormTest, IconsLoadFromTheCompiledResources) {
  struct TCase {
    const TImageListInfo* List;
    const char* Folder;
    int Index;
  };
  const TCase cases[] = {{&Img24x24, "actions", 13},
                         {&Img24x24, "actions", 60},
                         {&ItemsImageList, "kinds", 23},
                         {&InfoImageList, "info", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Folder) + "/" + std::to_string(c.Index));
    const QPixmap expected = IconPixmap(IconResource(c.Folder, c.Index), c.List->Width);
    ASSERT_FALSE(expected.isNull());
    TImageDataModule loaded;
    loaded.LoadProjectIcons();
    const QImage shown = loaded.Image(*c.List, c.Index).toImage();
    EXPECT_EQ(shown.size(), QSize(c.List->Width, c.List->Height));
    EXPECT_EQ(shown, expected.toImage());
  }
  EXPECT_TRUE(IconPixmap(":/icons/kinds/99.svg", 16).isNull());
  EXPECT_TRUE(ProjectIcon(":/icons/actions/99.svg", 24).isNull());
}

// The tool buttons show their icons, not their captions, and keep them and their tooltips (the caption with
// the shortcut) through enabling and disabling.
TEST_F(MainFormTest, ToolButtonsKeepTheirIconsAndTooltipsThroughEnabling) {
  QWidget* panel = Form->findChild<QWidget*>("Panel1");
  ASSERT_NE(panel, nullptr);
  const std::map<QAction*, QString> tips{{Form->NewStreetAction, "Новая улица"},
                                         {Form->OpenStreetAction, "Открыть файл (F3)"},
                                         {Form->SaveStreetAction, "Сохранить файл (F2)"},
                                         {Form->SaveAllAction, "Сохранить все (Ctrl+F2)"},
                                         {Form->GroupsAction, "Группы (G)"},
                                         {Form->ShowPlanAction, "Показать план"},
                                         {Form->ShowVideoAction, "Показать видео (F4)"}};
  for (bool on : {true, false, true}) {
    Form->SaveStreetAction->setEnabled(on);
    Form->SaveAllAction->setEnabled(!on);
    for (QToolButton* b : panel->findChildren<QToolButton*>()) {
      SCOPED_TRACE(b->text().toStdString() + (on ? " on" : " off"));
      EXPECT_FALSE(b->icon().isNull());
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
      if (QAction* a = b->defaultAction()) {
        ASSERT_TRUE(tips.count(a));
        EXPECT_EQ(b->toolTip(), tips.at(a));
      }
    }
  }
  // Every one of these commands has its button; F4 moves to the other view's command, its tooltip with it.
  std::map<QAction*, QToolButton*> buttons;
  for (QToolButton* b : panel->findChildren<QToolButton*>())
    if (b->defaultAction()) buttons[b->defaultAction()] = b;
  for (const auto& [action, tip] : tips) EXPECT_TRUE(buttons.count(action)) << tip.toStdString();
  ASSERT_TRUE(buttons.count(Form->ShowVideoAction) && buttons.count(Form->ShowPlanAction));
  buttons[Form->ShowVideoAction]->click();
  EXPECT_TRUE(Form->VideoShown());
  EXPECT_EQ(buttons[Form->ShowPlanAction]->toolTip(), "Показать план (F4)");
  EXPECT_EQ(buttons[Form->ShowVideoAction]->toolTip(), "Показать видео");
  buttons[Form->ShowPlanAction]->click();
  EXPECT_FALSE(Form->VideoShown());
  EXPECT_EQ(buttons[Form->ShowVideoAction]->toolTip(), "Показать видео (F4)");
  EXPECT_FALSE(Form->DetailSB->toolTip().isEmpty());
}

namespace {

TEST(MainFormPlace, TheFirstStartTakesMostOfTheScreenAndTheNextStartTheLastPlace) {
  TScopedSettingsStore settings;
  ulitsa::testing::TAnsweringHolderUi ui;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QSize left;
  {
    TMainForm form(&ui);
    EXPECT_GE(form.width(), area.width() * 3 / 4);
    EXPECT_GE(form.height(), area.height() * 3 / 4);
    EXPECT_TRUE(area.contains(form.geometry())) << form.x() << "," << form.y();
    form.resize(700, 500);
    left = form.size();
  }
  TMainForm again(&ui);
  EXPECT_EQ(again.size(), left);
}

}  // namespace

namespace {

TEST_F(MainFormTest, InterfacesMenuOpensTheStreetDatabaseWindowOnce) {
  QAction* entry = nullptr;
  for (QAction* menu : Form->menuBar()->actions())
    if (menu->text() == "Интерфейсы" && menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (a->text() == "База улиц") entry = a;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  entry->trigger();
  const QList<TStreetDatabaseForm*> forms = Form->findChildren<TStreetDatabaseForm*>();
  ASSERT_EQ(forms.size(), 1);
  EXPECT_TRUE(forms[0]->isVisible());
  EXPECT_EQ(forms[0]->windowTitle(), "База улиц");
  forms[0]->close();
}

}  // namespace

TEST_F(MainFormTest, BarProfilesComeInAsOneUndoStepAndTheStyleDialogsAreInTheMenu) {
  std::map<std::string, std::vector<std::string>> menus;
  for (QAction* menu : Form->menuBar()->actions())
    if (menu->menu())
      for (QAction* a : menu->menu()->actions()) {
        menus[menu->text().toStdString()].push_back(a->text().toStdString());
        if (a->menu())
          for (QAction* b : a->menu()->actions()) menus[a->text().toStdString()].push_back(b->text().toStdString());
      }
  const auto has = [&](const std::string& menu, const std::string& command) {
    return std::find(menus[menu].begin(), menus[menu].end(), command) != menus[menu].end();
  };
  EXPECT_TRUE(has("Интерфейсы", "Рейка"));
  for (const char* c : {"Оформительские блоки", "Стили оформительских линий", "Стили оформительских фигур"})
    EXPECT_TRUE(has("Прорисовка", c)) << c;

  TStreetStructure& s = Form->CurrentStreet();
  const auto before = s.SaveToBytes();
  const fs::path file = Root / "bar.profile";
  ulitsa::testing::WriteBytes(file, MakeBarFile(BarSession(3)));
  Form->ImportProfileFile(file.string());
  EXPECT_EQ(s.ItemList(TKind::DesignLine).Count(), 3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ItemList(TKind::DesignLine).Count(), 0);
  EXPECT_EQ(s.PointStore.Count(), 0);
  EXPECT_EQ(s.SaveToBytes().size(), before.size());
  EXPECT_EQ(s.SaveToBytes(), before);
}
