// Ulitsa: start-up of the program window. Files named on the command line are opened; otherwise the
// window starts with one new street.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "app/MainForm.h"
#include "app/QtSettingsStore.h"
#include "gui/QtTranslations.h"
#include "exchange/SubLayerFile.h"
#include "items/AllKinds.h"
#include "items/MarkingParams.h"
#include "items/MarkingSymbols.h"
#include "session/Recovery.h"

namespace {

// No error of a command crosses the event loop: it is shown and the program goes on.
class TUlitsaApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
      QMessageBox::critical(activeWindow(), "Ulitsa", QString::fromStdString(ex.what()));
    } catch (...) {
      QMessageBox::critical(activeWindow(), "Ulitsa", "Неизвестная ошибка");
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TUlitsaApplication app(argc, argv);
  // Numbers are read and written with "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setOrganizationName("Ulitsa");
  QApplication::setApplicationName("Ulitsa");
  // The standard dialogs in the system's language, Russian by default.
  ulitsa::InstallQtTranslations();
  ulitsa::InstallQtSettingsStore();
  ulitsa::RegisterAllKinds();
  ulitsa::RegisterExchange();

  ulitsa::TMainForm form(nullptr, nullptr, ulitsa::DefaultMarkingTable);
  std::vector<std::string> files;
  for (const QString& a : app.arguments().mid(1)) files.push_back(a.toStdString());
  form.show();
  // The arrow library is read once at start; a library that cannot be read is told (arrows then draw as
  // nothing, and keep their types).
  ulitsa::ArrowDefs();
  if (!ulitsa::ArrowDefsError().empty())
    QMessageBox::warning(&form, "Ulitsa", QString::fromStdString(ulitsa::ArrowDefsError()));
  QTimer::singleShot(0, &form, [&form, files] {
    if (!files.empty()) form.OpenFiles(files);
    form.RestoreLeftStreets();
  });
  return app.exec();
}
