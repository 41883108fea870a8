#include "editors/EditorRule.h"

#include "model/ConnectedItems.h"
#include "plan/PlanHost.h"

namespace ulitsa {

void ShowMeasure(TInfoStringAction& cell, std::string& info, const std::string& text, bool measured) {
  info = text;
  if (!measured) cell.TextColor = uicolor::Red;
}

std::vector<TAbstractItem*> SelectionItems(const TConnectedItems* selection) {
  return selection ? selection->Present() : std::vector<TAbstractItem*>{};
}

namespace editor_rule {

void ChangeItem(TAbstractItem& item, const std::function<void()>& set) {
  NoteItemChange(&item);
  set();
  item.Points.MarkChanged(true);
}

bool SetOthers(size_t count, bool confirmed, TAskOthers ask, IEditorModuleUi& ui) {
  if (count < 2 || (!confirmed && ask == TAskOthers::AfterOk)) return false;
  return ui.Confirm(kSetForOthersQuestion);
}

void Refresh(TPlanHost* host) {
  if (host) host->Refresh();
}

}  // namespace editor_rule

}  // namespace ulitsa
