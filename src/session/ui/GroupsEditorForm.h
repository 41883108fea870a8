#pragma once
// The groups window ("Группы"): the street's group names, checked when on, with a context menu to add,
// remove and rename names; OK gives the street the edited table. Keeps its position.
#include <QDialog>
#include <functional>
#include <memory>

#include "session/dialogs/GroupsEditorModel.h"

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace ulitsa {

class IInputDialogs;
class TStreetStructure;

class TGroupsEditorForm : public QDialog {
  Q_OBJECT

 public:
  // `ui` asks for the names (the program's dialogs when null); `refresh` runs after a rename.
  TGroupsEditorForm(TStreetStructure& street, std::function<void()> refresh, IInputDialogs* ui = nullptr,
                    QWidget* parent = nullptr);
  ~TGroupsEditorForm() override;

  QListWidget* GroupsList = nullptr;
  QMenu* GroupsMenu = nullptr;
  QAction* AddAction = nullptr;
  QAction* DeleteAction = nullptr;
  QAction* RenameAction = nullptr;
  QPushButton* OkButton = nullptr;
  const TGroupsEditorModel& Model() const { return ModelValue; }

  static bool Execute(TStreetStructure& street, std::function<void()> refresh, QWidget* parent = nullptr);

 private:
  void ShowList(int current);
  void UpdateMenu();
  // Runs a menu command; an error is shown and leaves the list as it was.
  void Run(const std::function<void()>& command);
  TGroupsEditorModel ModelValue;
  std::unique_ptr<IInputDialogs> OwnUi;
  IInputDialogs* Ui;
};

}  // namespace ulitsa
