/*
 * Shows and edits what items have in common (reference axis, group, two notes) and adds commands
 * for selected axes. The item module serves any non-empty selection, the axis module only a
 * selection of axes. Picking a reference axis is a mouse mode that remembers the mode before it
 * and returns there after a pick or Escape. Direct edits follow one pattern: open an undo step,
 * skip items that already hold the value, note each remaining item before its setter runs, then
 * refresh the plan once the step has closed. Longer edits are handed to the dialog interface, and
 * without one those commands do nothing.
 */
#include "editors/AxisEditor.h"

#include "editors/AxisEditorDialog.h"
#include "editors/BortEditor.h"
#include "items/AxisItems.h"
#include "items/AxisReferencing.h"
#include "model/ConnectedItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"
#include "session/dialogs/GroupsEditorModel.h"

namespace ulitsa {

namespace {

// A note: the first item's text, followed by "(***)" in grey when another item's text differs.
template <class Get>
void ShowNote(TInfoStringAction& cell, std::string& info, const std::vector<TAbstractItem*>& items, Get get) {
  // An empty selection leaves the caller's text and colour as they were.
  if (items.empty()) return;
  info = get(*items.front());
  // `info` still equals the first text while the loop runs, and the return follows the first
  // difference, so the mark is added once. Notes "a", "a", "b" show "a(***)".
  for (const TAbstractItem* it : items)
    if (get(*it) != info) {
      info += "(***)";
      cell.TextColor = uicolor::Grey;
      return;
    }
}

// ---- images of the commands in Img24x24 ----
constexpr int kReferAxisImage = 63, kAxisImage = 64, kSelectReferencedImage = 65, kAttribsMenuImage = 66;

}  // namespace

// ---- the item editor ----

bool TItemEditorModule::IsContextActive(TPlanHost& host) { return SelectionNotEmpty(host.CurrentSelection()); }

TItemEditorModule::TItemEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), ReferAxis(this, kCategory, "Ссылочная ось"),
      ExecuteAttribsMenu(this, kCategory, "Атрибуты"), ReferAxisMode(this, "Выбор ссылочной оси"),
      ReferAxisInfo(this, kCategory, "Ссылочная ось"), GroupInfo(this, kCategory, "Группа"),
      CommentInfo(this, kCategory, "Примечание"), Comment2Info(this, kCategory, "Примечание2"),
      Ui_(services.AxisEditor) {
  ReferAxis.Images = &Img24x24;
  ReferAxis.ImageIndex = kReferAxisImage;
  ReferAxis.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = SelectionNotEmpty(CurrentSelection()); };
  ReferAxis.OnExecute = [this](TFloatingAction&) { StartReferAxis(); };
  ExecuteAttribsMenu.SetImage(Img24x24, kAttribsMenuImage);
  ExecuteAttribsMenu.ShortCut = vk::Space;
  ExecuteAttribsMenu.Visible = false;
  ExecuteAttribsMenu.OnExecute = [this](TFloatingAction&) { ShowAttribsMenu(); };

  ReferAxisMode.OnCheckContext = [this](TMouseEvents&) { return SelectionNotEmpty(CurrentSelection()); };
  ReferAxisMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // Ten pixels in plan units at the cursor: 0.02 units per pixel give a limit of 0.2.
    if (e.Button == TMouseButton::Left) PickReferenceAxis(e.Plan, 10 * Host().PixelSize(e.X, e.Y));
  };
  Host().LeaveWhenDestroyed(ReferAxisMode);
  ReferAxisMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    if (e.Key != vk::Escape) return false;
    CancelReferAxis();
    return true;
  };

  ReferAxisInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    // The value read is the axis itself and the second function only words it, with "nil" for an
    // item that has none.
    ShowCommon(
        cell, info, SelectionItems(CurrentSelection()), [](const TAbstractItem& it) { return it.ReferenceAxis(); },
        [](const TAbstractItem* axis) { return axis ? axis->Comment() : std::string("nil"); });
  };
  GroupInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowCommon(cell, info, SelectionItems(CurrentSelection()), [](const TAbstractItem& it) { return it.GroupName(); });
  };
  CommentInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowNote(cell, info, SelectionItems(CurrentSelection()), [](const TAbstractItem& it) { return it.Comment(); });
  };
  Comment2Info.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowNote(cell, info, SelectionItems(CurrentSelection()), [](const TAbstractItem& it) { return it.Comment2(); });
  };
  GroupInfo.OnClick = [this](TInfoStringAction&) { EditGroup(); };
  CommentInfo.OnClick = [this](TInfoStringAction&) { EditComment(false); };
  Comment2Info.OnClick = [this](TInfoStringAction&) { EditComment(true); };
}

// The mode is a member, so the host has to let go of it before it is destroyed.
TItemEditorModule::~TItemEditorModule() { Host().ReleaseMode(ReferAxisMode); }

void TItemEditorModule::StartReferAxis() {
  if (!SelectionNotEmpty(CurrentSelection())) return;
  // Starting again during a pick must not store the pick as its own predecessor, or ending it
  // would never leave it.
  if (Host().ActiveMode() != &ReferAxisMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&ReferAxisMode);
}

void TItemEditorModule::PickReferenceAxis(const TXYZ& at, double limit) {
  TStreetStructure* street = Host().CurrentStreet();
  if (!street) return;
  // No axis within the limit gives null, and the loop then clears the reference axis of the
  // selected items.
  TAbstractItem* axis = PickAxis(*street, at, limit);
  {
    // The inner block closes the undo step before the mode switch and refresh in EndReferAxis.
    TUndoStep step(*street, "Ссылочная ось");
    for (TAbstractItem* it : SelectionItems(CurrentSelection())) {
      // Compares the item's own axis, not the ReferenceAxis() shown in the cell, because the own
      // one is what the setter is meant to replace.
      if (it->OwnReferenceAxis() == axis) continue;
      // Has to come before the setter, while the item still carries its old axis.
      NoteItemChange(it);
      it->SetReferenceAxis(axis);
    }
  }
  EndReferAxis();
}

void TItemEditorModule::CancelReferAxis() { EndReferAxis(); }

// Common end of a pick and a cancel. The saved mode is read before the reference is reset; if it
// no longer exists, the host gets null.
void TItemEditorModule::EndReferAxis() {
  TMouseEvents* before = ModeBefore.Get();
  ModeBefore.Reset();
  Host().SetMouseMode(before);
  Host().Refresh();
}

void TItemEditorModule::EditGroup() {
  const std::vector<TAbstractItem*> items = SelectionItems(CurrentSelection());
  if (items.empty() || !Ui_) return;
  // The group names and the undo step come from the first item's street, so the selection is taken
  // to lie within one street.
  TStreetStructure& street = items.front()->Street();
  std::vector<std::string> names;
  const TGroupsEditorModel groups(street, {});
  for (const TGroupsEditorModel::TEntry& e : groups.Entries()) names.push_back(e.Name);
  // Serves both ways: the dialog starts from the first item's group and leaves the chosen name
  // here.
  std::string name = items.front()->GroupName();
  // A cancel returns before the undo step is opened, so it leaves no trace in the undo history.
  if (!Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), TGroupsEditorModel::kNamePrompt, false, name, names))
    return;
  {
    TUndoStep step(street, "Группа");
    for (TAbstractItem* it : items) {
      // Choosing "A" for items in "A" and "B" notes and changes only the second.
      if (it->GroupName() == name) continue;
      NoteItemChange(it);
      it->SetGroupName(name);
    }
  }
  Host().Refresh();
}

void TItemEditorModule::EditComment(bool second) {
  const std::vector<TAbstractItem*> items = SelectionItems(CurrentSelection());
  if (items.empty() || !Ui_) return;
  // The question about the others comes even after a cancelled dialog.
  EditTextField(items, items.front()->KindName() + (second ? ":примечание2" : ":примечание"), TAskOthers::Always, *Ui_,
                &Host(),
                TEditorField<TAbstractItem, std::string>{
                    // Reader and writer both switch on `second`; they have to agree, or one note
                    // would be shown and the other overwritten.
                    [second](const TAbstractItem& it) { return second ? it.Comment2() : it.Comment(); },
                    [second](TAbstractItem& it, const std::string& text) {
                      second ? it.SetComment2(text) : it.SetComment(text);
                    }});
}

void TItemEditorModule::ShowAttribsMenu() {
  if (!Ui_) return;
  // Weak references, since a cell may disappear while the menu is open.
  std::vector<TWeakRef<TInfoStringAction>> cells;
  std::vector<std::string> entries;
  for (const TInfoCell& c : Host().InfoCells().Collect()) {
    TInfoStringAction* a = c.Action.Get();
    if (!a || !c.Clickable) continue;
    // Both lists grow together, after the filter, so a menu index is also a cell index: with the
    // second of four cells skipped, choice 1 is the third cell.
    cells.emplace_back(a);
    entries.push_back(a->Caption);
  }
  if (entries.empty()) return;
  const std::optional<size_t> chosen = Ui_->PopupMenu(entries);
  if (!chosen || *chosen >= cells.size()) return;
  // Asks the weak reference again after the menu has closed; a cell gone by then is passed over.
  // The click runs the same handler as one in the grid.
  if (TInfoStringAction* a = cells[*chosen].Get()) a->Click();
}

// ---- the axis editor ----

bool TAxisEditorModule::IsContextActive(TPlanHost& host) {
  return SelectionAllOfKinds(host.CurrentSelection(), TTagSet::Of({TAxisItem::kTag}));
}

TAxisEditorModule::TAxisEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Axis(this, kCategory, "Редактор оси."),
      AxisSelectReferenced(this, kCategory, "Выбрать все ссылающиеся объекты"), Ui_(services.AxisEditor) {
  Axis.Images = AxisSelectReferenced.Images = &Img24x24;
  Axis.ImageIndex = kAxisImage;
  AxisSelectReferenced.ImageIndex = kSelectReferencedImage;
  Axis.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = IsContextActive(Host()); };
  AxisSelectReferenced.OnUpdateState = [this](TFloatingAction& a) {
    // The context test comes first and shields the Count() call from a missing selection.
    a.Enabled = IsContextActive(Host()) && CurrentSelection()->Count() == 1;
  };
  Axis.OnExecute = [this](TFloatingAction&) { EditAxis(); };
  AxisSelectReferenced.OnExecute = [this](TFloatingAction&) { SelectReferenced(); };
}

void TAxisEditorModule::EditAxis() {
  TAxisItem* axis = AsAxis(CurrentItem());
  if (!axis || !Ui_ || !IsContextActive(Host())) return;
  {
    // The model lives only for this block, so it is gone before the final refresh. Its callback
    // lets the plan be redrawn while the dialog is still open.
    TAxisEditorModel model(*axis, SelectionItems(CurrentSelection()), [this] { Host().RefreshNow(); });
    Ui_->EditAxis(model);
  }
  Host().Refresh();
}

void TAxisEditorModule::SelectReferenced() {
  TConnectedItems* selection = CurrentSelection();
  TAxisItem* axis = AsAxis(CurrentItem());
  if (!axis || !selection || selection->Count() != 1) return;
  // Collected before the selection is cleared, because the axis being searched for is itself the
  // selected item. With no item referring to it, the selection ends up empty.
  const std::vector<TAbstractItem*> items = ItemsReferencing(axis->Street(), *axis);
  selection->Clear();
  for (TAbstractItem* it : items) selection->AddItem(it);
  Host().Refresh();
}

// ---- the street command ----

void ReferenceAxesByAreasCommand(TStreetStructure& street) {
  // The assignment happens inside the call at the end, so the items it may change are noted
  // beforehand, within the same step. Items that already have a reference axis are not noted.
  TUndoStep step(street, "Ссылочные оси по площадям");
  // The items the command considers: those of its kinds without a reference axis.
  for (TKind kind : kAxisByAreaKinds)
    for (TAbstractItem* it : street.ItemList(kind).All())
      if (!it->ReferenceAxis()) NoteItemChange(it);
  AssignReferenceAxesByAreas(street);
}

// Both classes are taken off by name in the function below, so the two lists have to match.
void RegisterAxisEditorModules(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TItemEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TAxisEditorModule>(services));
}

void UnregisterAxisEditorModules(TPlanHost& host) {
  host.UnregisterContextModule(TItemEditorModule::kClassName);
  host.UnregisterContextModule(TAxisEditorModule::kClassName);
}

}  // namespace ulitsa
