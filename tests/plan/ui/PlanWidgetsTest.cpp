// The thin widgets of the host: the action panel, the info grid, the cursors and Qt's keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "base/Error.h"
#include "plan/ui/ActionPanel.h"
#include "plan/ui/CursorsDataModule.h"
#include "plan/ui/ImageDataModule.h"
#include "plan/ui/InfoGrid.h"
#include "plan/ui/QtPlanInput.h"

using namespace ulitsa;

namespace {

// Sends hand-made mouse and key events to the host's widgets and checks what comes back. On the
// panel a refresh runs from TPlanHost through TPanelWindow to TActionPanel::Arrange, and a click
// runs back from the button to the action's OnExecute. Refreshes asked for during a click are
// joined into one after it, and an exception ends in the reporter of the widget that was clicked.
// The info grid lays out its cells on Rebuild and passes a press to the action of the cell hit.
// The cursor and key tests need no host.
void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// The held buttons are NoButton here, since after a release the button is no longer down, while
// Press passes b both as the cause and as held.
void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// The point (5, 5) lies inside even the smallest button used here, 16 x 16. Both events are
// delivered synchronously, so the action has run when this returns.
void Click(QWidget* w) {
  Press(w, {5, 5});
  Release(w, {5, 5});
}
// Objects given to deleteLater wait for an event loop, and none runs in these tests, so their
// deferred deletions are carried out by hand.
void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window that shows the host's buttons on a real panel.
class TPanelWindow : public IPlanWindow {
 public:
  // Takes a reference to the pointer, because the window is built before the panel exists. The
  // pointer is read afresh on each arrangement and may be null.
  explicit TPanelWindow(TActionPanel*& panel) : Panel(panel) {}
  void ArrangeButtons(const TButtonArrangement& a) override {
    if (Panel) Panel->Arrange(a);
    ++Arranged;
  }
  TActionPanel*& Panel;
  int Arranged = 0;
};

// The order of the members matters: Window binds to PanelPtr, Host takes Window and Panel takes
// Host, so each must stand after what it uses. PanelPtr is set only once Panel is built and
// cleared before Panel is destroyed, so an arrangement outside that span is counted but reaches no
// panel.
class ActionPanelTest : public ::testing::Test {
 protected:
  ActionPanelTest()
      : Window(PanelPtr), Host(&Window),
        Panel(Host, nullptr, [this](const QString& m) { Errors.push_back(m.toStdString()); }) {
    PanelPtr = &Panel;
    Panel.SetImages(&Images);
  }
  ~ActionPanelTest() override { PanelPtr = nullptr; }
  TActionPanel* PanelPtr = nullptr;
  TPanelWindow Window;
  TPlanHost Host;
  TImageDataModule Images;
  TActionPanel Panel;
  std::vector<std::string> Errors;
};

TEST_F(ActionPanelTest, ButtonsStandWhereTheCoreArrangesThemAndClickAsHostEvents) {
  TFloatingAction all(Host, "Управление видом", "Включить прорисовку всех улиц");
  TFloatingAction hidden(Host, "Управление видом", "Масштаб плавно");
  TFloatingAction del(Host, "Управление объектами", "Удалить выбранное. ");
  // The two actions with the 24 x 24 images get buttons of 28 x 28. The hidden one has no images
  // and gets 16 x 16 when it appears.
  all.Images = del.Images = &Img24x24;
  all.Toggle = true;
  hidden.Visible = false;
  int deletes = 0;
  del.OnExecute = [&](TFloatingAction&) {
    ++deletes;
    Host.Refresh();
    Host.Refresh();
  };
  Host.Refresh();

  ASSERT_NE(Panel.ButtonOf(&all), nullptr);
  EXPECT_EQ(Panel.ButtonOf(&all)->geometry(), QRect(0, 0, 28, 28));
  EXPECT_EQ(Panel.ButtonOf(&hidden), nullptr);
  ASSERT_NE(Panel.ButtonOf(&del), nullptr);
  EXPECT_EQ(Panel.ButtonOf(&del)->geometry(), QRect(0, 28, 28, 28));
  // One column of two 28-pixel buttons, each group on its own row: 28 wide and 2 x 28 = 56 high.
  EXPECT_EQ(Panel.size(), QSize(28, 56));
  EXPECT_EQ(Panel.ButtonOf(&del)->toolTip(), QString::fromUtf8("Удалить выбранное. "));

  const int arranged = Window.Arranged;
  Click(Panel.ButtonOf(&del));
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(Window.Arranged, arranged + 1);  // two requests, one refresh after the click

  Click(Panel.ButtonOf(&all));
  EXPECT_TRUE(all.IsPressed());
  Click(Panel.ButtonOf(&all));
  EXPECT_FALSE(all.IsPressed());

  // Shown again once visible.
  hidden.Visible = true;
  Host.Refresh();
  ASSERT_NE(Panel.ButtonOf(&hidden), nullptr);
  // The button joins its own group's row, to the right of the first button, which ends at X = 28.
  EXPECT_EQ(Panel.ButtonOf(&hidden)->geometry(), QRect(28, 0, 16, 16));
}

TEST_F(ActionPanelTest, CommandThatFailsIsReportedAndTheProgramGoesOn) {
  TFloatingAction open(Host, "Файл", "Открыть файл");
  // The refresh is requested before the throw, so the count of arrangements shows that the request
  // outlives the exception, and InEvent shows that the event was closed on the way out.
  open.OnExecute = [&](TFloatingAction&) {
    Host.Refresh();
    throw EUlitsaError("TItemList.LoadFromStream: ident ITEMLIST not found");
  };
  Host.Refresh();
  const int arranged = Window.Arranged;
  Click(Panel.ButtonOf(&open));
  EXPECT_EQ(Errors, std::vector<std::string>{"TItemList.LoadFromStream: ident ITEMLIST not found"});
  EXPECT_EQ(Window.Arranged, arranged + 1);
  EXPECT_FALSE(Host.InEvent());
}

TEST_F(ActionPanelTest, EachWidgetReportsToTheReporterItWasGiven) {
  // An info grid on the same host, with a reporter of its own.
  std::vector<std::string> gridErrors;
  TInfoGrid grid(Host, nullptr, [&](const QString& m) { gridErrors.push_back(m.toStdString()); });
  grid.resize(450, 100);
  TInfoStringAction cell(Host, "Выборка", "Выбрано объектов");
  cell.OnClick = [](TInfoStringAction&) { throw EUlitsaError("ячейка не читается"); };
  TFloatingAction button(Host, "Файл", "Открыть файл");
  button.OnExecute = [](TFloatingAction&) { throw EUlitsaError("файл не читается"); };
  // Both calls are needed: the refresh creates the panel's button, and the rebuild gives the grid
  // its cell.
  Host.Refresh();
  grid.Rebuild();

  // A press alone runs a cell's OnClick, while a panel button gets the full press and release.
  Press(&grid, {5, 5});
  EXPECT_EQ(gridErrors, std::vector<std::string>{"ячейка не читается"});
  EXPECT_TRUE(Errors.empty());
  Click(Panel.ButtonOf(&button));
  EXPECT_EQ(Errors, std::vector<std::string>{"файл не читается"});
  EXPECT_EQ(gridErrors.size(), 1u);
  EXPECT_FALSE(Host.InEvent());
}

// A module that ends itself from its own button: the click turns Context off and asks for a
// refresh, which finds the module's context no longer active and retires it. The counters are
// static so that the test can read them after the module is gone.
class TSelfFreeingModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TSelfFreeingModule";
  static inline bool Context = true;
  static inline int Deleted = 0;
  static bool IsContextActive(TPlanHost&) { return Context; }
  explicit TSelfFreeingModule(TPlanHost& h) : TContextDataModule(h), Leave(this, "Редактор", "Закрыть") {
    Leave.OnExecute = [this](TFloatingAction&) {
      Context = false;
      Host().Refresh();
    };
    Leave.OnMouseUp = [](TFloatingAction&, const TPlanMouseEvent&) { ++UpsAfterClick; };
  }
  ~TSelfFreeingModule() override { ++Deleted; }
  TFloatingAction Leave;
  static inline int UpsAfterClick = 0;
};

TEST_F(ActionPanelTest, ButtonWhoseClickFreesItsModule) {
  // The statics outlive a test, so they are reset here. Context must be true before the refresh,
  // or no module would be created.
  TSelfFreeingModule::Context = true;
  TSelfFreeingModule::Deleted = 0;
  TSelfFreeingModule::UpsAfterClick = 0;
  TContextModuleRegistration reg(Host, ContextModuleClassOf<TSelfFreeingModule>());
  Host.Refresh();
  auto* module = static_cast<TSelfFreeingModule*>(Host.FindModule(TSelfFreeingModule::kClassName));
  ASSERT_NE(module, nullptr);
  // A QPointer turns null when its widget is deleted, which lets the checks below tell a hidden
  // button from a deleted one.
  QPointer<TFloatingButtonWidget> button = Panel.ButtonOf(&module->Leave);
  ASSERT_TRUE(button);

  Click(button);
  EXPECT_EQ(TSelfFreeingModule::Deleted, 1);
  // The release reached the retired module before it was deleted.
  EXPECT_EQ(TSelfFreeingModule::UpsAfterClick, 1);
  ASSERT_TRUE(button);  // deleted only once back in the event loop
  // The panel itself is never shown, so isVisible would be false in any case; isVisibleTo asks
  // whether the button would show if the panel did.
  EXPECT_FALSE(button->isVisibleTo(&Panel));
  // The action is a member of the module and died with it, so the waiting widget must not keep a
  // pointer to it.
  EXPECT_EQ(button->Action(), nullptr);
  // Another refresh while the old widget still awaits deletion must cope with it.
  Host.Refresh();
  DeleteLaterNow();
  EXPECT_FALSE(button);
  EXPECT_TRUE(Errors.empty());
}

TEST(InfoGridTest, CellsFillRowsAndClickTheirAction) {
  TPlanHost host;
  TInfoGrid grid(host);
  grid.resize(450, 100);
  TInfoStringAction a(host, "Выборка", "Выбрано объектов"), b(host, "Выборка", "Тип");
  // Held by a pointer so that it can be destroyed in mid-test while the grid still lists its cell.
  auto c = std::make_unique<TInfoStringAction>(host, "Бордюр", "Высота");
  b.OnGetInfo = [](TInfoStringAction&, std::string& s) { s = "Бордюр"; };
  b.Hint = "Тип объекта";
  int clicks = 0;
  b.OnClick = [&](TInfoStringAction&) { ++clicks; };
  c->OnClick = [&](TInfoStringAction&) { ++clicks; };
  grid.Rebuild();

  EXPECT_EQ(grid.Layout().Columns, 2);
  EXPECT_EQ(grid.Layout().Rows, 2);
  // Three cells in two columns need two rows, and 32 / 2 gives 16 pixels a row.
  EXPECT_EQ(grid.minimumHeight(), 32);
  EXPECT_EQ(grid.CellIndexAt({250, 5}), 1);
  // Y = 20 is in the second row and X = 250 in the second column, which would be cell 3, but the
  // cells end at 2.
  EXPECT_EQ(grid.CellIndexAt({250, 20}), -1);
  Press(&grid, {250, 5});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(grid.SelectedValue(), std::optional<std::string>("Бордюр"));
  Press(&grid, {250, 20});
  EXPECT_EQ(grid.SelectedValue(), std::nullopt);

  // A cell whose action went since the last rebuild does nothing.
  c.reset();
  // First column, second row: this is cell 2, the one whose action was just destroyed.
  Press(&grid, {5, 20});
  EXPECT_EQ(clicks, 1);
  grid.Rebuild();
  EXPECT_EQ(grid.Cells().size(), 2u);
  EXPECT_EQ(grid.Layout().Rows, 1);
}

TEST(CursorsTest, EachCursorHasItsOwnHotSpot) {
  TCursorsDataModule cursors;
  ASSERT_NE(cursors.Find(11), nullptr);
  EXPECT_EQ(cursors.Find(11)->hotSpot(), QPoint(16, 16));
  ASSERT_NE(cursors.Find(16), nullptr);
  EXPECT_EQ(cursors.Find(16)->hotSpot(), QPoint(0, 0));
  EXPECT_EQ(cursors.Find(31)->hotSpot(), QPoint(12, 12));
  // An undefined number gives null, so a caller of Find has to test the result; CursorOrDefault
  // falls back to the arrow instead.
  EXPECT_EQ(cursors.Find(19), nullptr);
  EXPECT_EQ(cursors.CursorOrDefault(-1).shape(), Qt::ArrowCursor);
  for (const TCursorDef& d : CursorDefs()) {
    SCOPED_TRACE(d.Number);
    const QImage image = cursors.Find(d.Number)->pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    // Of the 32 x 32 = 1024 pixels more than 20 must be mostly opaque, so a picture of the right
    // size that came out blank fails.
    EXPECT_GT(opaque, 20);
  }
}

// A key press of a table of cases and what it should give.
template <class TExpected>
struct TKeyCase {
  int QtKey;
  Qt::KeyboardModifiers Modifiers;
  quint32 ScanCode;
  const char* Text;
  TExpected Expected;
  // The native virtual key and native modifiers are passed as 0, so the result can depend only on
  // the Qt key, the modifiers, the scan code and the text.
  QKeyEvent Event() const {
    return QKeyEvent(QEvent::KeyPress, QtKey, Modifiers, ScanCode, 0, 0, QString::fromUtf8(Text));
  }
};

TEST(QtPlanInputTest, QtKeysBecomeKeyCodes) {
  using TCase = TKeyCase<TShortCut>;
  // Shift+1 reaches Qt as Key_Exclam, yet the expected value is the digit '1' with the Shift bit,
  // so a shortcut does not depend on the sign typed.
  const TCase cases[] = {
      {Qt::Key_F4, Qt::NoModifier, 0, "", vk::F(4)},
      {Qt::Key_Home, Qt::ControlModifier, 0, "", 16420},
      {Qt::Key_N, Qt::ShiftModifier, 57, "N", 'N' | scShift},
      {Qt::Key_Exclam, Qt::ShiftModifier, 10, "!", '1' | scShift},
      {Qt::Key_5, Qt::KeypadModifier, 0, "5", vk::Numpad0 + 5},
      {Qt::Key_Escape, Qt::NoModifier, 0, "", vk::Escape},
      // Cyrillic letters: by position.
      {0x419, Qt::NoModifier, 24, "й", 'Q'},
      {0x421, Qt::ControlModifier, 54, "С", 'C' | scCtrl},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.QtKey);
    const TKeyEvent k = KeyEventFromQt(c.Event());
    EXPECT_EQ(ShortCut(EffectiveKeyCode(k), k.Shift), c.Expected);
  }
  // The Cyrillic key alone has no code, so the 'Q' expected for it above has to come from the rest
  // of the event.
  EXPECT_EQ(KeyCodeFromQt(0x419), 0);
}

TEST(QtPlanInputTest, ShortcutsMatchKeysOfTheRussianLayoutByPosition) {
  using TCase = TKeyCase<QKeyCombination>;
  // With Ctrl held the text may be a control character or empty, as in the two 0x42F cases, so
  // there the scan code 52 has to lead to Z.
  const TCase cases[] = {
      // Keys with a code of ours stay as they are, wherever they sit.
      {Qt::Key_G, Qt::NoModifier, 42, "g", Qt::Key_G},
      {Qt::Key_F3, Qt::NoModifier, 0, "", Qt::Key_F3},
      {Qt::Key_Z, Qt::ControlModifier, 0, "", Qt::CTRL | Qt::Key_Z},
      // Cyrillic letters: the US key at their position, by scan code or, without one, by the letter.
      {0x41F, Qt::NoModifier, 42, "п", Qt::Key_G},
      {0x42F, Qt::ControlModifier, 52, "\x1a", Qt::CTRL | Qt::Key_Z},
      {0x42F, Qt::ControlModifier | Qt::ShiftModifier, 52, "", Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
      {0x41D, Qt::ControlModifier, 0, "н", Qt::CTRL | Qt::Key_Y},
      {0x411, Qt::NoModifier, 59, "б", Qt::Key_Comma},
      // No position known: the key itself.
      {0x416, Qt::NoModifier, 0, "", QKeyCombination(static_cast<Qt::Key>(0x416))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.QtKey);
    // Only the key is replaced; Ctrl and Shift have to come through unchanged, or Ctrl+Shift+Z
    // would match the shortcut for Ctrl+Z.
    EXPECT_EQ(KeyCombinationByPosition(c.Event()), c.Expected);
  }
}

}  // namespace
