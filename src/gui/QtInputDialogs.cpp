/*
 * Answers the core's requests for input with Qt windows. Most calls go straight to the Execute
 * function of a form, with Parent as the parent widget, and hand back its answer. The preset
 * choice is built here as a popup menu, and messages use a standard warning box. Texts cross the
 * boundary as UTF-8 standard strings.
 */
#include "gui/QtInputDialogs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>

#include "gui/FloatSpinEdit.h"
#include "gui/InputForms.h"

namespace ulitsa {

bool TQtInputDialogs::AskValue(const std::string& prompt, const TDialogPlace& place, std::string& text) {
  return TValueEditorForm::Execute(prompt, place, text, Parent);
}

bool TQtInputDialogs::SelectString(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                                   const std::vector<std::string>& list) {
  return TSelectStringDialog::Execute(place, caption, fixed, text, list, Parent);
}

bool TQtInputDialogs::EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) {
  return TTagSetEditorForm::Execute(caption, offered, tags, Parent);
}

bool TQtInputDialogs::PickTagSetPreset(TTagSet& tags) {
  QMenu menu(Parent);
  // The menu is filled anew on each call, so it shows the preset names as they are at that moment.
  for (const std::string& name : TagSetPresetNames()) {
    const QString text = QString::fromStdString(name);
    // The label doubles the mark, so "A&B" is shown as written, while the action's data keeps the
    // plain name for the lookup below.
    menu.addAction(QString(text).replace('&', "&&"))->setData(text);  // "&" is no shortcut mark here
  }
  QAction* chosen = menu.exec(QCursor::pos());
  // exec() gives null when the menu is closed without a choice; tags is then left as it was.
  if (!chosen) return false;
  std::optional<TTagSet> preset = ReadTagSetPreset(chosen->data().toString().toStdString());
  // The caller's set is replaced only after the preset has been read, so a failed read changes
  // nothing.
  if (!preset) return false;
  tags = *preset;
  return true;
}

bool TQtInputDialogs::EditStrings(std::vector<std::string>& list) { return TStringsEditorForm::Execute(list, Parent); }

bool TQtInputDialogs::EditFloat(const TDialogPlace& place, const std::string& caption,
                                const std::function<void(double)>& onChange, double value, int intSpins, int fraSpins) {
  return TFloatSpinForm::Execute(place, caption, onChange, value, intSpins, fraSpins, Parent);
}

void TQtInputDialogs::ShowMessage(const std::string& text) {
  QMessageBox::warning(Parent, QGuiApplication::applicationDisplayName(), QString::fromStdString(text));
}

}  // namespace ulitsa
