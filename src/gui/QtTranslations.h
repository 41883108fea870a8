#pragma once
// Qt's own translations: the texts of the standard dialogs (message box buttons, file dialogs) in the
// language of the system locale, Russian when Qt has no translation for it (an English or unset locale too:
// the program speaks Russian).
#include <QLocale>
#include <QString>

class QTranslator;

namespace ulitsa {

// Loads Qt's translations for the locale's languages in order of preference, else Russian, from Qt's
// translations folder, and installs them in the application (which owns them). Answers the translator, or
// nullptr when none could be loaded (the dialogs stay in English).
QTranslator* InstallQtTranslations(const QLocale& locale = QLocale::system());
// The same from a given folder.
QTranslator* InstallQtTranslations(const QLocale& locale, const QString& folder);

}  // namespace ulitsa
