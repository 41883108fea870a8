// Qt's own dialogs speak the system's language, Russian by default.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

#include "gui/QtTranslations.h"

using namespace ulitsa;

namespace {

// The translator leaves the application with the test.
struct TInstalled {
  // Takes over the translator, which may be null when the installation failed; the destructor then
  // has nothing to do.
  explicit TInstalled(QTranslator* t) : Translator(t) {}
  ~TInstalled() {
    if (!Translator) return;
    // Qt must stop using the translator before it is deleted. Removing it also keeps one case from
    // leaking into the next.
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
  }
  QTranslator* Translator;
};

QString ButtonText(QMessageBox& box, QMessageBox::StandardButton b) {
  QAbstractButton* button = box.button(b);
  return button ? button->text().remove('&') : QString("<none>");
}

}  // namespace

TEST(QtTranslations, MessageBoxButtonsFollowTheLocaleWithRussianByDefault) {
  struct TCase {
    const char* Name;
    QLocale Locale;
    const char *Yes, *No, *Cancel;
  };
  // English and the C locale both end in Russian, while German shows that another language is
  // followed.
  const TCase cases[] = {
      {"no locale", QLocale::c(), "Да", "Нет", "Отмена"},
      {"English", QLocale(QLocale::English, QLocale::UnitedStates), "Да", "Нет", "Отмена"},
      {"Russian", QLocale(QLocale::Russian, QLocale::Russia), "Да", "Нет", "Отмена"},
      {"German", QLocale(QLocale::German, QLocale::Germany), "Ja", "Nein", "Abbrechen"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Lives for one pass of the loop. The box is declared after it and so is destroyed first,
    // while the translator is still installed.
    TInstalled installed(InstallQtTranslations(c.Locale));
    ASSERT_NE(installed.Translator, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Warning, "Ulitsa", "Сохранить изменения?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(ButtonText(box, QMessageBox::Yes), QString::fromUtf8(c.Yes));
    EXPECT_EQ(ButtonText(box, QMessageBox::No), QString::fromUtf8(c.No));
    EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), QString::fromUtf8(c.Cancel));
  }
  // The program's call: the system locale, which the test runs have unset (C) or English.
  const QLocale::Language system = QLocale::system().language();
  // On a system set to another language the buttons would rightly show that language, so the
  // Russian texts are expected for these three alone.
  if (system == QLocale::C || system == QLocale::English || system == QLocale::Russian) {
    TInstalled installed(InstallQtTranslations());
    QMessageBox box(QMessageBox::Question, "Ulitsa", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(ButtonText(box, QMessageBox::Yes), "Да");
    EXPECT_EQ(ButtonText(box, QMessageBox::No), "Нет");
    EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), "Отмена");
  }
  // Without the translations the dialogs stay as Qt has them.
  EXPECT_EQ(InstallQtTranslations(QLocale::c(), "/nonexistent"), nullptr);
  QMessageBox box(QMessageBox::Warning, "Ulitsa", "", QMessageBox::Yes);
  // The earlier translators are gone with their scopes, so the box falls back to Qt's built-in
  // English. A translator left behind would show up here.
  EXPECT_EQ(ButtonText(box, QMessageBox::Yes), "Yes");
}

TEST(QtTranslations, TheFileDialogSpeaksRussian) {
  TInstalled installed(InstallQtTranslations(QLocale::c()));
  ASSERT_NE(installed.Translator, nullptr);
  QFileDialog dialog(nullptr, "Открыть");
  // A native dialog has no Qt widgets inside. Qt's own version has to be chosen before the search
  // below, or there would be no button box to find.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), "Отмена");
}
