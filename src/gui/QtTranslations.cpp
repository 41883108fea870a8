#include "gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace ulitsa {

QTranslator* InstallQtTranslations(const QLocale& locale) {
  return InstallQtTranslations(locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator* InstallQtTranslations(const QLocale& locale, const QString& folder) {
  auto* app = QCoreApplication::instance();
  if (!app) return nullptr;
  auto translator = std::make_unique<QTranslator>(app);
  // Qt's own language is English: an English locale has nothing to load and falls to Russian, as does the
  // "C" locale of a session without one.
  const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
  const bool loaded = (!english && translator->load(locale, "qtbase", "_", folder)) ||
                      translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_", folder);
  if (!loaded || !QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator.release();
}

}  // namespace ulitsa
