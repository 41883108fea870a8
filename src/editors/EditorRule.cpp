/*
 * Carries out the type-independent steps of the header's templates: ApplyFieldEdit changes the
 * first item through ChangeItem, asks SetOthers about the rest, then calls Refresh.
 */
#include "editors/EditorRule.h"

#include <cstdio>

#include "model/ConnectedItems.h"
#include "plan/PlanHost.h"

namespace ulitsa {

void ShowMeasure(TInfoStringAction& cell, std::string& info, const std::string& text, bool measured) {
  info = text;
  // A measured value leaves the cell's colour as it was.
  if (!measured) cell.TextColor = uicolor::Red;
}

std::vector<TAbstractItem*> SelectionItems(const TConnectedItems* selection) {
  return selection ? selection->Present() : std::vector<TAbstractItem*>{};
}

namespace editor_rule {

void ChangeItem(TAbstractItem& item, const std::function<void()>& set) {
  // Noted before the setter runs, while the item still holds its old value.
  NoteItemChange(&item);
  set();
  item.Points.MarkChanged(true);
}

bool SetOthers(size_t count, bool confirmed, TAskOthers ask, IEditorModuleUi& ui) {
  // With Always, a cancelled dialog still leads to the question, offering the first item's
  // unchanged value.
  if (count < 2 || (!confirmed && ask == TAskOthers::AfterOk)) return false;
  return ui.Confirm(kSetForOthersQuestion);
}

void Refresh(TPlanHost* host) {
  if (host) host->Refresh();
}

}  // namespace editor_rule

std::string ColorCellText(uint32_t argb) {
  char buf[48];
  // Alpha is dropped: 0xFF0A80FF gives "R  10; G 128; B 255;".
  std::snprintf(buf, sizeof buf, "R %3d; G %3d; B %3d;", static_cast<int>(argb >> 16 & 0xFF),
                static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF));
  return buf;
}

}  // namespace ulitsa
