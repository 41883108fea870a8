#pragma once
// The marking line editor module: the "ГОСТ" cell of the status grid and the floating commands of a
// selection of marking lines (type, mirroring, report).
#include <optional>
#include <string>
#include <vector>

#include "editors/EditorRule.h"
#include "editors/EditorServices.h"
#include "items/MarkingItems.h"
#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "reports/ReportList.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

// What the marking editor asks of the user; the module takes it from the services (the application's
// windows, or a test's script).
class IMarkingEditorUi : public IEditorModuleUi {
 public:
  // Shows a report in a table window titled `title` (ShowTable).
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
};
// nullptr (services without MarkingEditor): the cells show their values but the commands do nothing.

// What an info cell shows for a selection: the text and the colours that differ from the cell's defaults.
struct TEditorCellValue {
  std::string Text;
  std::optional<TUiColor> TextColor, BackColor;
};
// The "ГОСТ" cell: the first line's type name; "***" in grey when the lines differ; a red cell when the
// name is empty.
TEditorCellValue GostCellValue(const std::vector<TLineRazmetItem*>& lines);

class TLineRazmetEditorModule : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TLineRazmetEditorModule";
  static constexpr char kCategory[] = "Разметка";
  // The key of the type command: E.
  static constexpr TKeyCode kGostNameKey = 69;
  // The current item is a marking line.
  static bool IsContextActive(TPlanHost& host);

  TLineRazmetEditorModule(TPlanHost& host, const TEditorServices& services);

  // The selected items when every one is a marking line; empty otherwise.
  std::vector<TLineRazmetItem*> SelectedLines() const;

  // "ГОСТ разметки": a choice among the names of the street's table, preset to the current line's type;
  // the choice goes to the current line and, after a Yes to the question, to the other selected lines.
  void EditGostName();
  // "Зеркальное отражение" of the one selected line.
  void ToggleMirror();
  // "Таблица": the report of the selected lines in a table window.
  void ShowReport();

  TInfoStringAction GostInfo;
  TFloatingAction GostName, Mirror, LnRazmetRep;

 private:
  IMarkingEditorUi* Ui_;
};

// Puts the module class among the host's context modules, its instances made with the services (which
// outlive the registration); the second call takes it off again.
void RegisterMarkingEditorModule(TPlanHost& host, const TEditorServices& services);
void UnregisterMarkingEditorModule(TPlanHost& host);

}  // namespace ulitsa
