// Screenshots of the program for the user guide: the main window on a street file (the demo street), driven
// as a user drives it, and its windows grabbed to PNG files. Run under a virtual X server by
// scripts/make-screenshots; a GUI test runs it too and checks the pictures the guide links.
//
//   ulitsa-screenshots STREET.pdr OUTDIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <functional>

#include "app/MainForm.h"
#include "app/QtSettingsStore.h"
#include "gui/QtTranslations.h"
#include "items/AllKinds.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "plan/FloatingAction.h"
#include "plan/ItemsControl.h"
#include "plan/PlanHost.h"
#include "plan/ui/ContourCoordsForm.h"
#include "plan/ui/ItemsControlQt.h"
#include "render/gl/GlDrawBox.h"
#include "reports/LinearReports.h"
#include "reports/ReportTables.h"
#include "session/Settings.h"

using namespace ulitsa;

namespace {

// Lets the event loop run for `ms` milliseconds, so that frames are drawn and windows laid out.
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// Waits for a frame drawn after `frames`, at most five seconds.
bool FrameAfter(TMainForm& form, int frames) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (form.FramesDrawn() > frames && !form.Host().RedrawRequested()) return true;
    QThread::msleep(5);
  }
  return false;
}

void Key(TMainForm& form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(form.DrawBox(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(form.DrawBox(), &release);
}

// Saves a widget's picture; a palette of 256 colours keeps the files small. False on an empty picture or a
// failed write.
bool Save(QWidget* w, const QString& dir, const char* name) {
  const QImage img = w->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  const QString path = dir + "/" + name;
  const bool ok = !img.isNull() && img.save(path, "PNG", 9);
  std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.toUtf8().constData(), img.width(), img.height());
  return ok;
}

// Clicks the plan's floating button with this caption or hint, as the user would; false when no such
// button is shown and enabled.
bool Click(TMainForm& form, const std::string& caption) {
  for (TFloatingAction* a : form.Host().Actions().All()) {
    if (a->Caption != caption && a->Hint != caption) continue;
    a->UpdateState();
    if (a->Visible && a->Enabled) {
      a->Button().Click();
      return true;
    }
  }
  std::fprintf(stderr, "no enabled button \"%s\"\n", caption.c_str());
  return false;
}

void Select(TMainForm& form, TKind kind) {
  TStreetStructure& street = form.CurrentStreet();
  street.Selection.Clear();
  for (TAbstractItem* it : street.ItemList(kind).All()) street.Selection.AddItem(it);
  const int frames = form.FramesDrawn();
  form.Refresh();
  FrameAfter(form, frames);
}

// Saves the newest report table window, sized to show its rows, and closes it.
bool SaveNewestTable(const QString& dir, const char* name) {
  Settle(300);
  if (OpenReportTables().empty()) {
    std::fprintf(stderr, "no report table opened for %s\n", name);
    return false;
  }
  auto* table = dynamic_cast<QWidget*>(OpenReportTables().back());
  if (!table) return false;
  table->resize(900, 320);
  Settle(200);
  const bool ok = Save(table, dir, name);
  table->close();
  Settle(100);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 3) {
    std::fprintf(stderr, "usage: ulitsa-screenshots STREET.pdr OUTDIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(dir);
  QApplication::setOrganizationName("Ulitsa");
  QApplication::setApplicationName("Ulitsa");
  InstallQtTranslations();
  // The pictures do not depend on the settings of the user who makes them, nor change them.
  TScopedSettingsStore settings;
  RegisterAllKinds();

  TMainForm form(nullptr, nullptr, DefaultMarkingTable);
  form.resize(1000, 700);
  form.show();
  bool ok = FrameAfter(form, 0);
  form.OpenFiles({argv[1]});
  int frames = form.FramesDrawn();
  Key(form, Qt::Key_Home, Qt::ControlModifier);  // show all
  ok = FrameAfter(form, frames) && ok;
  Settle(200);
  ok = Save(&form, dir, "main-window.png") && ok;

  // A roadway selected: its points, the floating buttons of the item control and its info cells.
  TStreetStructure& street = form.CurrentStreet();
  TItemList& roads = street.ItemList(TKind::RoadWay);
  if (roads.Count() > 0) {
    street.Selection.AddItem(roads.Items(0));
    frames = form.FramesDrawn();
    form.Refresh();
    ok = FrameAfter(form, frames) && ok;
    Settle(200);
    ok = Save(&form, dir, "selection.png") && ok;
  } else {
    std::fprintf(stderr, "the street has no roadway\n");
    ok = false;
  }

  // The kinds menu, as the item control offers it for a new item.
  {
    QMenu menu;
    FillKindMenu(menu, KindMenuEntries(CreatableKinds(), true));
    menu.popup(form.mapToGlobal(QPoint(40, 40)));
    Settle(200);
    ok = Save(&menu, dir, "kinds-menu.png") && ok;
    menu.close();
  }

  // The unified report of the roadways, sidewalks and lawns.
  street.Selection.Clear();
  for (TKind k : {TKind::RoadWay, TKind::Trotuar, TKind::Gazon})
    for (TAbstractItem* it : street.ItemList(k).All()) street.Selection.AddItem(it);
  form.Refresh();
  form.ItemsControl().Module().ShowUniReport();
  ok = SaveNewestTable(dir, "unified-report.png") && ok;

  // The curbs' table, from the curb editor's button.
  Select(form, TKind::Bort);
  ok = Click(form, kBortReportTitle) && SaveNewestTable(dir, "curb-table.png") && ok;

  // The axis editor's dialog, for the street's axis; the dialog is modal, so it is grabbed and closed from
  // the event loop it runs.
  Select(form, TKind::Axis);
  bool dialogSaved = false;
  QTimer::singleShot(500, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      dialogSaved = Save(w, dir, "axis-editor.png");
      w->close();
    }
  });
  ok = Click(form, "Редактор оси.") && ok;
  Settle(100);
  if (!dialogSaved) std::fprintf(stderr, "the axis editor's dialog did not open\n");
  ok = dialogSaved && ok;
  street.Selection.Clear();

  // The curvilinear coordinate panel over the plan.
  form.CoordsForm().setVisible(true);
  form.CoordsForm().PlaceAtCorner();
  frames = form.FramesDrawn();
  form.Refresh();
  ok = FrameAfter(form, frames) && ok;
  Settle(200);
  ok = Save(&form, dir, "coords-panel.png") && ok;
  form.CoordsForm().setVisible(false);

  // Nothing is asked on closing: the street is as it was read.
  street.Modified = false;
  return ok ? 0 : 1;
}
