#pragma once
// The settings store on QSettings: an INI file in the user's config folder (organisation and application
// "Ulitsa"). Each "\" of a section becomes a group; each part of a section and each value name is escaped
// (RegKeyPart) so that a "/" or "\" inside it stays in one key.
#include <QSettings>
#include <QString>
#include <memory>

#include "session/Settings.h"

namespace ulitsa {

class QtSettingsStore : public ISettingsStore {
 public:
  // The user's settings: ~/.config/Ulitsa/Ulitsa.ini.
  QtSettingsStore();
  // Another INI file (tests).
  explicit QtSettingsStore(const QString& iniPath);
  ~QtSettingsStore() override;

  std::optional<std::string> ReadString(const std::string& section, const std::string& name) const override;
  void WriteString(const std::string& section, const std::string& name, const std::string& text) override;
  bool SectionExists(const std::string& section) const override;
  std::vector<std::string> ValueNames(const std::string& section) const override;
  void DeleteValue(const std::string& section, const std::string& name) override;

  QSettings& Settings() const { return *settings_; }
  // The QSettings group of a section and the key of a value.
  static QString GroupOf(const std::string& section);
  static QString KeyOf(const std::string& section, const std::string& name);

 private:
  std::unique_ptr<QSettings> settings_;
};

// Installs the user's QtSettingsStore as the process-wide store (application start-up).
void InstallQtSettingsStore();

}  // namespace ulitsa
