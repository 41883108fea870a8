#include "items/AxisEditor.h"

#include "items/AxisEditorDialog.h"
#include "items/AxisItems.h"
#include "items/AxisReferencing.h"
#include "items/BortEditor.h"
#include "model/ConnectedItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "model/dialogs/GroupsEditorModel.h"
#include "plan/PlanHost.h"

namespace ulitsa {

namespace {

IAxisEditorUi* EditorUi = nullptr;

// Every selected item in selection order; empty without a selection.
std::vector<TAbstractItem*> SelectedItems(const TConnectedItems* selection) {
  std::vector<TAbstractItem*> out;
  if (!selection) return out;
  for (TAbstractItem* it : selection->All())
    if (it) out.push_back(it);
  return out;
}

// ---- the one-value rule of these modules, kept here alone ----

// The first item's value, or "***" in grey when another item's value differs from it.
template <class Get, class Show>
void ShowOneValue(TInfoStringAction& cell, std::string& info, const std::vector<TAbstractItem*>& items, Get get,
                  Show show) {
  if (items.empty()) return;
  for (const TAbstractItem* it : items)
    if (!(get(*it) == get(*items.front()))) {
      info = "***";
      cell.TextColor = uicolor::Grey;
      return;
    }
  info = show(*items.front());
}

// A note: the first item's text, followed by "(***)" in grey when another item's text differs.
template <class Get>
void ShowNote(TInfoStringAction& cell, std::string& info, const std::vector<TAbstractItem*>& items, Get get) {
  if (items.empty()) return;
  info = get(*items.front());
  for (const TAbstractItem* it : items)
    if (get(*it) != info) {
      info += "(***)";
      cell.TextColor = uicolor::Grey;
      return;
    }
}

// With several items, "Установить для остальных выбранных ?"; Yes gives every other item the first one's
// value (each that differs is noted and marked changed).
template <class Get, class Set>
void OfferForOthers(IAxisEditorUi& ui, const std::vector<TAbstractItem*>& items, Get get, Set set) {
  if (items.size() < 2 || !ui.Confirm(kSetForOthersQuestion)) return;
  const auto value = get(*items.front());
  for (size_t i = 1; i < items.size(); ++i) {
    if (get(*items[i]) == value) continue;
    NoteItemChange(items[i]);
    set(*items[i], value);
    items[i]->Points.MarkChanged(true);
  }
}

// ---- images of the commands in Img24x24 ----
constexpr int kReferAxisImage = 40, kAxisImage = 41, kSelectReferencedImage = 42;

}  // namespace

void InstallAxisEditorUi(IAxisEditorUi* ui) { EditorUi = ui; }
IAxisEditorUi* AxisEditorUi() { return EditorUi; }

// ---- the item editor ----

bool TItemEditorModule::IsContextActive(TPlanHost& host) { return SelectionNotEmpty(host.CurrentSelection()); }

TItemEditorModule::TItemEditorModule(TPlanHost& host)
    : TContextDataModule(host),
      ReferAxis(this, kCategory, "Ссылочная ось"),
      ExecuteAttribsMenu(this, kCategory, "Атрибуты"),
      ReferAxisMode(this, "Выбор ссылочной оси"),
      ReferAxisInfo(this, kCategory, "Ссылочная ось"),
      GroupInfo(this, kCategory, "Группа"),
      CommentInfo(this, kCategory, "Примечание"),
      Comment2Info(this, kCategory, "Примечание2") {
  ReferAxis.Images = &Img24x24;
  ReferAxis.ImageIndex = kReferAxisImage;
  ReferAxis.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = SelectionNotEmpty(CurrentSelection()); };
  ReferAxis.OnExecute = [this](TFloatingAction&) { StartReferAxis(); };
  ExecuteAttribsMenu.ShortCut = vk::Space;
  ExecuteAttribsMenu.Visible = false;
  ExecuteAttribsMenu.OnExecute = [this](TFloatingAction&) { ShowAttribsMenu(); };

  ReferAxisMode.OnCheckContext = [this](TMouseEvents&) { return SelectionNotEmpty(CurrentSelection()); };
  ReferAxisMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) PickReferenceAxis(e.Plan, 10 * Host().PixelSize(e.X, e.Y));
  };
  ReferAxisMode.OnDestroy = [this](TMouseEvents& self) {
    if (Host().ActiveMode() == &self) Host().SetMouseMode(nullptr);
  };
  Host().AddKeyHandler(this, [this](const TKeyEvent& e) {
    if (e.Key != vk::Escape || Host().ActiveMode() != &ReferAxisMode) return false;
    CancelReferAxis();
    return true;
  });

  ReferAxisInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowOneValue(cell, info, SelectedItems(CurrentSelection()), [](const TAbstractItem& it) { return it.ReferenceAxis(); },
                 [](const TAbstractItem& it) { return it.ReferenceAxisName(); });
  };
  GroupInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowOneValue(cell, info, SelectedItems(CurrentSelection()), [](const TAbstractItem& it) { return it.GroupName(); },
                 [](const TAbstractItem& it) { return it.GroupName(); });
  };
  CommentInfo.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowNote(cell, info, SelectedItems(CurrentSelection()), [](const TAbstractItem& it) { return it.Comment(); });
  };
  Comment2Info.OnGetInfo = [this](TInfoStringAction& cell, std::string& info) {
    ShowNote(cell, info, SelectedItems(CurrentSelection()), [](const TAbstractItem& it) { return it.Comment2(); });
  };
  GroupInfo.OnClick = [this](TInfoStringAction&) { EditGroup(); };
  CommentInfo.OnClick = [this](TInfoStringAction&) { EditComment(false); };
  Comment2Info.OnClick = [this](TInfoStringAction&) { EditComment(true); };
}

TItemEditorModule::~TItemEditorModule() { Host().RemoveKeyHandlers(this); }

void TItemEditorModule::StartReferAxis() {
  if (!SelectionNotEmpty(CurrentSelection())) return;
  if (Host().ActiveMode() != &ReferAxisMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&ReferAxisMode);
}

void TItemEditorModule::PickReferenceAxis(const TXYZ& at, double limit) {
  TStreetStructure* street = Host().CurrentStreet();
  if (!street) return;
  TAbstractItem* axis = PickAxis(*street, at, limit);
  {
    TUndoStep step(*street, "Ссылочная ось");
    for (TAbstractItem* it : SelectedItems(CurrentSelection())) {
      if (it->OwnReferenceAxis() == axis) continue;
      NoteItemChange(it);
      it->SetReferenceAxis(axis);
    }
  }
  EndReferAxis();
}

void TItemEditorModule::CancelReferAxis() { EndReferAxis(); }

void TItemEditorModule::EndReferAxis() {
  TMouseEvents* before = ModeBefore.Get();
  ModeBefore.Reset();
  Host().SetMouseMode(before);
  Host().Refresh();
}

void TItemEditorModule::EditGroup() {
  const std::vector<TAbstractItem*> items = SelectedItems(CurrentSelection());
  if (items.empty() || !EditorUi) return;
  TStreetStructure& street = items.front()->Street();
  std::vector<std::string> names;
  const TGroupsEditorModel groups(street, {});
  for (const TGroupsEditorModel::TEntry& e : groups.Entries()) names.push_back(e.Name);
  std::string name = items.front()->GroupName();
  if (!EditorUi->Dialogs().SelectString(TDialogPlace::AtMouse(), TGroupsEditorModel::kNamePrompt, false, name, names))
    return;
  {
    TUndoStep step(street, "Группа");
    for (TAbstractItem* it : items) {
      if (it->GroupName() == name) continue;
      NoteItemChange(it);
      it->SetGroupName(name);
    }
  }
  Host().Refresh();
}

void TItemEditorModule::EditComment(bool second) {
  const std::vector<TAbstractItem*> items = SelectedItems(CurrentSelection());
  if (items.empty() || !EditorUi) return;
  auto get = [second](const TAbstractItem& it) { return second ? it.Comment2() : it.Comment(); };
  auto set = [second](TAbstractItem& it, const std::string& text) {
    second ? it.SetComment2(text) : it.SetComment(text);
  };
  TAbstractItem& first = *items.front();
  std::string text = get(first);
  const bool ok = EditorUi->Dialogs().AskValue(first.KindName() + (second ? ":примечание2" : ":примечание"),
                                               TDialogPlace::AtMouse(), text);
  {
    TUndoStep step(first.Street(), second ? "Примечание2" : "Примечание");
    if (ok && text != get(first)) {
      NoteItemChange(&first);
      set(first, text);
      first.Points.MarkChanged(true);  // an axis draws its name
    }
    OfferForOthers(*EditorUi, items, get, set);
  }
  Host().Refresh();
}

void TItemEditorModule::ShowAttribsMenu() {
  if (!EditorUi) return;
  std::vector<TWeakRef<TInfoStringAction>> cells;
  std::vector<std::string> entries;
  for (const TInfoCell& c : CollectInfoCells()) {
    TInfoStringAction* a = c.Action.Get();
    if (!a || !c.Clickable) continue;
    cells.emplace_back(a);
    entries.push_back(a->Caption);
  }
  if (entries.empty()) return;
  const std::optional<size_t> chosen = EditorUi->PopupMenu(entries);
  if (!chosen || *chosen >= cells.size()) return;
  if (TInfoStringAction* a = cells[*chosen].Get()) a->Click();
}

// ---- the axis editor ----

bool TAxisEditorModule::IsContextActive(TPlanHost& host) {
  return SelectionAllOfKinds(host.CurrentSelection(), TTagSet::Of({TAxisItem::kTag}));
}

TAxisEditorModule::TAxisEditorModule(TPlanHost& host)
    : TContextDataModule(host),
      Axis(this, kCategory, "Редактор оси."),
      AxisSelectReferenced(this, kCategory, "Выбрать все ссылающиеся объекты") {
  Axis.Images = AxisSelectReferenced.Images = &Img24x24;
  Axis.ImageIndex = kAxisImage;
  AxisSelectReferenced.ImageIndex = kSelectReferencedImage;
  Axis.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = IsContextActive(Host()); };
  AxisSelectReferenced.OnUpdateState = [this](TFloatingAction& a) {
    a.Enabled = IsContextActive(Host()) && CurrentSelection()->Count() == 1;
  };
  Axis.OnExecute = [this](TFloatingAction&) { EditAxis(); };
  AxisSelectReferenced.OnExecute = [this](TFloatingAction&) { SelectReferenced(); };
}

void TAxisEditorModule::EditAxis() {
  TAxisItem* axis = AsAxis(CurrentItem());
  if (!axis || !EditorUi || !IsContextActive(Host())) return;
  {
    TAxisEditorModel model(*axis, SelectedItems(CurrentSelection()), [this] { Host().RefreshNow(); });
    EditorUi->EditAxis(model);
  }
  Host().Refresh();
}

void TAxisEditorModule::SelectReferenced() {
  TConnectedItems* selection = CurrentSelection();
  TAxisItem* axis = AsAxis(CurrentItem());
  if (!axis || !selection || selection->Count() != 1) return;
  const std::vector<TAbstractItem*> items = ItemsReferencing(axis->Street(), *axis);
  selection->Clear();
  for (TAbstractItem* it : items) selection->AddItem(it);
  Host().Refresh();
}

// ---- the street command ----

void ReferenceAxesByAreasCommand(TStreetStructure& street) {
  TUndoStep step(street, "Ссылочные оси по площадям");
  // The items the command considers: those of its kinds without a reference axis.
  for (int tag : {7, 17, 18, 23, 24, 27})
    for (TAbstractItem* it : street.ItemList(tag).All())
      if (!it->ReferenceAxis()) NoteItemChange(it);
  AssignReferenceAxesByAreas(street);
}

void RegisterAxisEditorModules() {
  RegisterContextModule(ContextModuleClassOf<TItemEditorModule>());
  RegisterContextModule(ContextModuleClassOf<TAxisEditorModule>());
}

}  // namespace ulitsa
