/*
 * Runs a file dialog that starts from a remembered file and stores the new choice. Execute holds
 * the common sequence, while the open and save classes supply the starting file and the Qt dialog.
 * The section name is worked out afresh at each use, so RegKeyName and the owner's object name
 * must be set before Execute.
 */
#include "gui/StoredFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "session/StoredFileDialogs.h"

namespace ulitsa {

std::string TStoredFileDialog::Section() const {
  QString owner = owner_ ? owner_->objectName() : QString();
  return StoredDialogSection(RegKeyName.toStdString(), owner.toStdString(), name_.toStdString());
}

bool TStoredFileDialog::Execute() {
  QString initial = QString::fromStdString(InitialFile());
  QStringList chosen = picker_ ? picker_(owner_, Title, initial, Filter) : Pick(initial);
  // A cancelled single-file dialog gives one empty string, not an empty list; removing it makes
  // both forms of cancelling look alike.
  chosen.removeAll(QString());
  if (chosen.isEmpty()) return false;
  if (!DefaultExt.isEmpty()) {
    for (QString& file : chosen) {
      // With the extension "pdr", "plan" becomes "plan.pdr" unless a file "plan" exists; "plan.v2"
      // already has a suffix and stays.
      if (QFileInfo(file).suffix().isEmpty() && !QFileInfo::exists(file)) file += '.' + DefaultExt;
    }
  }
  Files = chosen;
  FileName = chosen.front();
  StoredDialogRemember(Section(), FileName.toStdString());
  return true;
}

std::string TStoredOpenDialog::InitialFile() const { return StoredOpenInitialFile(Section(), FileName.toStdString()); }

QStringList TStoredOpenDialog::Pick(const QString& initial) const {
  if (AllowMultiSelect) return QFileDialog::getOpenFileNames(owner_, Title, initial, Filter);
  return {QFileDialog::getOpenFileName(owner_, Title, initial, Filter)};
}

std::string TStoredSaveDialog::InitialFile() const { return StoredSaveInitialFile(Section(), FileName.toStdString()); }

QStringList TStoredSaveDialog::Pick(const QString& initial) const {
  return {QFileDialog::getSaveFileName(owner_, Title, initial, Filter)};
}

}  // namespace ulitsa
