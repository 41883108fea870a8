#pragma once
// The editors of axes and of the attributes every item has:
// - TItemEditorModule, live while the selection is not empty: the cells "Ссылочная ось", "Группа",
//   "Примечание" and "Примечание2", the command that links the selected items to an axis picked on the plan
//   (with its picking mode), and the space-bar menu of every clickable cell;
// - TAxisEditorModule, live while the selection holds only axes: the axis dialog and the selection of the
//   items that refer to an axis;
// - the command "Ссылочные оси по площадям".
// What they ask of the user goes through IAxisEditorUi, which they take from the services (the application's
// windows, or a test's script).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

class TAxisEditorModel;
class TStreetStructure;

enum class TYesNoCancel { Yes, No, Cancel };

class IAxisEditorUi : public IEditorModuleUi {
 public:
  // A question with Yes, No and Cancel.
  virtual TYesNoCancel AskYesNoCancel(const std::string& question) = 0;
  // The system colour dialog preset to `color`, with the dialog's custom colours as stored (the dialog may
  // change them). OK answers true with the chosen colour in `color`.
  virtual bool ChooseColor(TUiColor& color, std::string& customColors) = 0;
  // The axis dialog on the model, modal, at the mouse pointer.
  virtual void EditAxis(TAxisEditorModel& model) = 0;
  // A menu of the entries at the mouse pointer: the index chosen, nullopt when none was.
  virtual std::optional<size_t> PopupMenu(const std::vector<std::string>& entries) = 0;
};
// The modules take theirs from the services (AxisEditor); nullptr: cells show their values, commands that
// would ask do nothing.

class TItemEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TItemEditorModule";
  static constexpr char kCategory[] = "Объект";
  // The selection is not empty.
  static bool IsContextActive(TPlanHost& host);

  TItemEditorModule(TPlanHost& host, const TEditorServices& services);
  ~TItemEditorModule() override;

  // "Ссылочная ось": enters the picking mode, remembering the mode that was active.
  void StartReferAxis();
  // The picking mode's left-button release at a plan point, with `limit` metres of reach: the nearest axis
  // becomes the own reference axis of every selected item (none when no axis is in reach, which clears
  // their links); then the mode that was active before comes back.
  void PickReferenceAxis(const TXYZ& at, double limit);
  // Esc in the picking mode: every link stays as it was and the mode before comes back.
  void CancelReferAxis();

  // "Группа": a name from the street's groups for every selected item.
  void EditGroup();
  // "Примечание", "Примечание2": the value editor titled "<kind name>:примечание" ("…2"); the value goes into
  // the first item, then with several selected the question "Установить для остальных выбранных ?" (asked
  // after a cancelled dialog too); Yes copies it into the others.
  void EditComment(bool second);
  // The space bar: a menu of every clickable cell of the grid; the chosen cell is clicked.
  void ShowAttribsMenu();

  // ExecuteAttribsMenu has no button: it is the space bar's.
  TFloatingAction ReferAxis, ExecuteAttribsMenu;
  TMouseEvents ReferAxisMode;
  TInfoStringAction ReferAxisInfo, GroupInfo, CommentInfo, Comment2Info;

 private:
  void EndReferAxis();
  IAxisEditorUi* Ui_;
  TWeakRef<TMouseEvents> ModeBefore;
};

class TAxisEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TAxisEditorModule";
  static constexpr char kCategory[] = "Направляющая";
  // The selection is not empty and holds only axes.
  static bool IsContextActive(TPlanHost& host);

  TAxisEditorModule(TPlanHost& host, const TEditorServices& services);

  // "Редактор оси.": the axis dialog on the current axis.
  void EditAxis();
  // "Выбрать все ссылающиеся объекты": with exactly one axis selected, the selection becomes every item whose
  // reference axis it is (for the main axis, every item without a link of its own as well).
  void SelectReferenced();

  TFloatingAction Axis, AxisSelectReferenced;

  IAxisEditorUi* Ui() const { return Ui_; }

 private:
  IAxisEditorUi* Ui_;
};

// "Ссылочные оси по площадям" as one command of the street.
void ReferenceAxesByAreasCommand(TStreetStructure& street);

// Puts TItemEditorModule and TAxisEditorModule among the host's context modules, their instances made with
// the services (which outlive the registration); the second call takes them off again.
void RegisterAxisEditorModules(TPlanHost& host, const TEditorServices& services);
void UnregisterAxisEditorModules(TPlanHost& host);

}  // namespace ulitsa
