#pragma once
// "База улиц": the streets of the shared street database, found by name, with who holds each one's edit lock;
// opening one for editing (its lock is taken), publishing the current street, saving it back over the version
// it was opened at (a newer version in the database is never overwritten: the street may go to a file
// instead), and breaking a lock that is older than the set time.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ulitsa {

class TDatabaseStreets;
class TStreetsHolderModule;

// Settings: the connection string (never one holding a password) and the age in minutes from which another's
// lock may be broken.
inline constexpr char kStreetDatabaseSection[] = "StreetDatabase";
inline constexpr int kDefaultLockBreakMinutes = 60;

class TStreetDatabaseForm : public QDialog {
  Q_OBJECT

 public:
  // `streetsChanged` runs after a street was opened or saved (the main window's tabs follow it).
  TStreetDatabaseForm(TStreetsHolderModule& holder, TDatabaseStreets& streets, std::function<void()> streetsChanged,
                      QWidget* parent = nullptr);
  ~TStreetDatabaseForm() override;

  // The questions and messages, through message boxes unless a test replaces them.
  std::function<bool(const QString&)> Ask;
  std::function<void(const QString&)> Tell;

  void Connect();
  void Refresh();
  void OpenSelected();
  void PublishCurrent();
  void SaveCurrent();
  void BreakSelectedLock();

  QLineEdit* ConnectionEdit = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QTableWidget* Table = nullptr;
  QPushButton *ConnectButton = nullptr, *OpenButton = nullptr, *PublishButton = nullptr, *SaveButton = nullptr,
              *BreakButton = nullptr;

 private:
  std::string SelectedName() const;
  // Runs f, telling its error instead of raising it.
  template <typename F>
  void Guarded(F&& f);

  TStreetsHolderModule& Holder;
  TDatabaseStreets& Streets;
  std::function<void()> StreetsChanged;
};

}  // namespace ulitsa
