// Opening and saving a large street in the main window: the work runs off the interface thread, the window
// goes on (timers, frames), input and commands are refused meanwhile, and "Отмена" in the progress window
// stops the work with the open streets and the file as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ShownMainForm.h"
#include "app/MainForm.h"
#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "render/gl/GlDrawBox.h"
#include "reports/PassportOutput.h"
#include "reports/ReportTables.h"
#include "reports/ui/PasspChecksForm.h"
#include "session/AnsweringHolderUi.h"
#include "session/Directories.h"
#include "session/Settings.h"
#include "support/Files.h"
#include "support/WaitFor.h"

using namespace ulitsa;
using ulitsa::testing::ReadBytes;
using ulitsa::testing::WaitFor;
namespace fs = std::filesystem;

namespace {

// Counts the key and mouse presses that reach a widget.
class TPressCounter : public QObject {
 public:
  int Presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) ++Presses;
    return false;
  }
};

class BackgroundJobsWindow : public ::testing::Test {
 protected:
  BackgroundJobsWindow() {
    Root = ulitsa::testing::MainFormScratch("ulitsa-bgjobs");
    Form = ulitsa::testing::ShowMainForm(Ui);
    Form->Jobs().DelayMs = 30;
    // The worker of the job after WhileHeld stops at a third of the work until the test lets it go on.
    Form->Jobs().Starting = [this](TJob& job) {
      job.ProgressObserver = [this](TJob&, double f) {
        if (!Hold || f < 0.3 || Held.exchange(true)) return;
        for (int i = 0; i < 20000 && !Released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      };
    };
  }
  ~BackgroundJobsWindow() override {
    Released = true;
    Ui.Answers = {THolderAnswer::No, THolderAnswer::No, THolderAnswer::No};
    Form.reset();
    fs::remove_all(Root);
  }
  fs::path DemoFile(const std::string& name, int points, uint64_t seed = 5) {
    TStreetStructure s;
    MakeDemoStreet(s, points, seed);
    const fs::path p = Root / name;
    WriteFileAtomic(p, s.SaveToBytes());
    return p;
  }
  // Calls `during` every 5 ms from the event loop once the worker is held and the progress window shows,
  // until it answers true; then the worker goes on. Counts the timer's calls meanwhile.
  void WhileHeld(std::function<bool()> during) {
    Held = false;
    Released = false;
    HeldTicks = 0;
    Hold = true;
    Poll = std::make_unique<QTimer>();
    QObject::connect(Poll.get(), &QTimer::timeout, [this, during = std::move(during)] {
      if (!Held || Released) return;
      ++HeldTicks;
      const QProgressDialog* d = Form->Jobs().Dialog();
      if (d && d->isVisible() && during()) Released = true;
    });
    Poll->start(5);
  }
  // Clicks "Отмена" of the progress window as a user would: a press and a release on the button.
  static bool ClickCancel(QProgressDialog& d) {
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
      if (b->text() != kJobCancelText) continue;
      const QPointF at(b->width() / 2.0, b->height() / 2.0);
      QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(b, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(b, &release);
      return true;
    }
    ADD_FAILURE() << "no cancel button in the progress window";
    return true;
  }

  TScopedSettingsStore Settings;
  fs::path Root;
  ulitsa::testing::TAnsweringHolderUi Ui;
  std::unique_ptr<TMainForm> Form;
  std::atomic<bool> Hold{false}, Held{false}, Released{false};
  int HeldTicks = 0;
  std::unique_ptr<QTimer> Poll;
};

}  // namespace

// While a large street is read, the window's timers go on and it draws its current street; a command, a
// key and a mouse press are refused. The street comes in whole once the reading ends, and commands work
// again.
TEST_F(BackgroundJobsWindow, ALongOpenKeepsTheWindowGoingAndRefusesInput) {
  const fs::path big = DemoFile("big.pdr", 60000);
  TPressCounter presses;
  Form->DrawBox()->installEventFilter(&presses);
  bool ran = false, refreshed = false;
  int framesAtRefresh = -1;
  QString caption;
  WhileHeld([&] {
    if (!refreshed) {
      refreshed = true;
      caption = Form->Jobs().Dialog()->labelText();
      Form->Command([&] { ran = true; });
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(Form->DrawBox(), &key);
      const QPointF at(50, 50);
      QMouseEvent press(QEvent::MouseButtonPress, at, Form->DrawBox()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(Form->DrawBox(), &press);
      framesAtRefresh = Form->FramesDrawn();
      Form->DrawBox()->update();
      return false;
    }
    // The window paints meanwhile.
    return Form->FramesDrawn() > framesAtRefresh || !Form->DrawBox()->InitError().isEmpty();
  });
  Form->OpenFiles({big.string()});

  EXPECT_TRUE(Held);
  EXPECT_GE(HeldTicks, 2);
  EXPECT_EQ(caption, "Открытие big.pdr");
  EXPECT_FALSE(ran);
  EXPECT_EQ(presses.Presses, 0);
  EXPECT_EQ(Form->Jobs().Dialog(), nullptr);
  ASSERT_EQ(Form->Holder().Count(), 1);
  EXPECT_EQ(Form->StreetsTab()->tabText(0), "big.pdr");
  EXPECT_EQ(Form->CurrentStreet().SaveToBytes(), ReadBytes(big));
  Form->Command([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front();
}

// "Отмена" in the progress window: a cancelled open leaves the open street and no other; a cancelled save
// leaves the file byte for byte and the street unsaved, and the street is not drawn while it is written.
TEST_F(BackgroundJobsWindow, CancelInTheProgressWindowKeepsTheStreetAndTheFile) {
  const fs::path small = DemoFile("small.pdr", 2000);
  const std::vector<uint8_t> smallBytes = ReadBytes(small);
  const fs::path big = DemoFile("big.pdr", 60000, 9);
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    Hold = false;
    Form->OpenFiles({small.string()});
    ASSERT_EQ(Form->Holder().Count(), 1);
    TStreetStructure& street = Form->CurrentStreet();
    if (save) {
      MakeDemoStreet(street, 60000, 3);
      street.SetModified();
      Form->Refresh();
      ASSERT_TRUE(WaitFor([&] { return Form->SaveStreetAction->isEnabled(); }, "the save command offered"));
    }
    const std::vector<uint8_t> before = street.SaveToBytes();
    int framesHeld = -1;
    bool redrawWaited = true, edited = false;
    WhileHeld([&] {
      if (framesHeld < 0) {
        // An edit of the street while it is read is refused.
        Form->Command([&] {
          street.ItemList(TKind::Bort).AddNew();
          edited = true;
        });
        framesHeld = Form->FramesDrawn();
        Form->DrawBox()->update();
        return false;
      }
      if (HeldTicks < 6) return false;
      if (save) redrawWaited = Form->FramesDrawn() == framesHeld;
      return ClickCancel(*Form->Jobs().Dialog());
    });
    if (save)
      Form->SaveStreetAction->trigger();
    else
      Form->OpenFiles({big.string()});

    EXPECT_TRUE(Held);
    EXPECT_FALSE(edited);
    EXPECT_TRUE(redrawWaited);
    EXPECT_EQ(Form->Holder().Count(), 1);
    EXPECT_EQ(&Form->CurrentStreet(), &street);
    EXPECT_EQ(Form->Holder().IndexOfFile(big.string()), -1);
    EXPECT_EQ(street.SaveToBytes(), before);
    EXPECT_EQ(ReadBytes(small), smallBytes);
    EXPECT_EQ(street.Modified, save);
    EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front();
    // Nothing is left beside the file.
    for (const auto& e : fs::directory_iterator(Root)) {
      if (e.is_regular_file()) {
        EXPECT_TRUE(e.path() == small || e.path() == big) << e.path();
      }
    }
    Ui.Answers = {THolderAnswer::No};
    Form->Holder().CloseStreet(0);
  }
}

// A passport check and the passport data output run as jobs on the current street; "Отмена" (here: the job
// cancelled as it starts) shows no findings and writes nothing, without a message.
TEST_F(BackgroundJobsWindow, ChecksAndThePassportOutputRunAsJobs) {
  MakeDemoStreet(Form->CurrentStreet(), 2000, 4);
  const fs::path out = Root / "passports";
  fs::create_directories(out);
  SetDirectory(kPassportOutputPurpose, out.string());
  auto action = [&](const QString& text) -> QAction* {
    for (QAction* menu : Form->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text() == text) return a;
    return nullptr;
  };
  QAction* checks = action(kPasspChecksTitle);
  QAction* passport = action("Вывод данных для паспорта");
  ASSERT_NE(checks, nullptr);
  ASSERT_NE(passport, nullptr);
  checks->trigger();
  TPasspChecksForm* form = TPasspChecksForm::Current();
  ASSERT_NE(form, nullptr);
  const TPasspCheckDef& check = PasspCheckDefs()[0];

  std::vector<std::string> titles;
  const TStreetStructure* read = nullptr;
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "completed");
    Form->Jobs().Starting = [&](TJob& job) {
      titles.push_back(job.Title());
      read = Form->Jobs().StreetInUse();
      if (cancel) job.Cancel();
    };
    titles.clear();
    form->RunCheck(check.Check);
    passport->trigger();
    EXPECT_EQ(titles, (std::vector<std::string>{check.Title, kPassportOutputTitle}));
    EXPECT_EQ(read, &Form->CurrentStreet());
    EXPECT_EQ(OpenReportTables().size(), cancel ? 0u : 2u);
    EXPECT_EQ(fs::exists(out / "Street.txt"), !cancel);
    EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front();
  }
  CloseAllTables();
  form->close();
}
