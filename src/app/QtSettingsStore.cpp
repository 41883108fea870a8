/*
 * Keeps settings as text in an INI file through QSettings. A section and a value name are turned
 * into one slash-separated key by KeyOf, which builds on GroupOf; reading, writing and deleting a
 * value use that key. The questions about a whole section open its group on the shared settings_
 * object instead and must close it again, because an open group is put before every later key.
 */
#include "app/QtSettingsStore.h"

#include <QStringList>
#include <QVariant>

namespace ulitsa {
namespace {

QString ToQt(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Ulitsa", "Ulitsa")) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::GroupOf(const std::string& section) {
  QStringList groups;
  for (const std::string& part : SplitSectionPath(section)) groups << ToQt(RegKeyPart(part));
  return groups.join('/');
}

QString QtSettingsStore::KeyOf(const std::string& section, const std::string& name) {
  QString group = GroupOf(section);
  QString key = ToQt(RegKeyPart(name));
  // An empty section leaves the bare name, a key at the top level without a leading "/".
  return group.isEmpty() ? key : group + '/' + key;
}

std::optional<std::string> QtSettingsStore::ReadString(const std::string& section, const std::string& name) const {
  QVariant v = settings_->value(KeyOf(section, name));
  if (!v.isValid()) return std::nullopt;
  // An INI line written by hand as a, b reads back as a list.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").toStdString();
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::WriteString(const std::string& section, const std::string& name, const std::string& text) {
  settings_->setValue(KeyOf(section, name), ToQt(text));
  // Brings the change to the file at once instead of waiting for QSettings to do it later.
  settings_->sync();
}

bool QtSettingsStore::SectionExists(const std::string& section) const {
  QString group = GroupOf(section);
  if (group.isEmpty()) return !settings_->allKeys().isEmpty();
  settings_->beginGroup(group);
  // allKeys also looks into nested groups, so a section that holds nothing but subsections exists.
  bool exists = !settings_->allKeys().isEmpty();
  settings_->endGroup();
  return exists;
}

std::vector<std::string> QtSettingsStore::ValueNames(const std::string& section) const {
  std::vector<std::string> names;
  settings_->beginGroup(GroupOf(section));
  // childKeys gives the section's own values, not those of its subsections.
  for (const QString& key : settings_->childKeys()) names.push_back(UnescapeKeyPart(key.toStdString()));
  settings_->endGroup();
  return names;
}

void QtSettingsStore::DeleteValue(const std::string& section, const std::string& name) {
  settings_->remove(KeyOf(section, name));
  settings_->sync();
}

void InstallQtSettingsStore() { InstallSettingsStore(std::make_shared<QtSettingsStore>()); }

}  // namespace ulitsa
