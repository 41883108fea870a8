// The commands of the item control: selection, creation, clipboard, deletion, kind conversion, visible
// kinds and the unified report, with the kind sets and menus they use.
#include <algorithm>
#include <limits>
#include <map>

#include "base/Error.h"
#include "base/Text.h"
#include "geom/VectorMath.h"
#include "items/AxisReferencing.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/ItemsControl.h"
#include "plan/PlanHost.h"

namespace ulitsa {

// ---- kind sets ----

namespace {
TTagSet KindsOfShape(TKindShape shape) {
  return TTagSet::Where([shape](const TKindTraits& k) { return k.Shape == shape; });
}
TTagSet KindsCreatable(bool creatable) {
  return TTagSet::Where([creatable](const TKindTraits& k) { return k.Creatable == creatable; });
}
}  // namespace

TTagSet AreaKinds() { return KindsOfShape(TKindShape::Area); }
TTagSet LineKinds() { return KindsOfShape(TKindShape::Line); }
TTagSet PointKinds() { return KindsOfShape(TKindShape::Point); }
// Filters on the same Creatable flag as CreatableKinds, so the two sets never overlap and together
// make up EveryKind.
TTagSet NeverCreatedKinds() { return KindsCreatable(false); }
TTagSet EveryKind() {
  return TTagSet::Where([](const TKindTraits&) { return true; });
}
TTagSet CreatableKinds() { return KindsCreatable(true); }

// Walks groups 0 to 6 and, inside each, the tags in ascending order, so menu order is group first
// and tag second; a kind whose Group lies outside that range gets no entry. With tags 3 and 5 in
// group 0 and tag 2 in group 4 the result is 3, 5, separator, 2, separator.
std::vector<TKindMenuEntry> KindMenuEntries(const TTagSet& shown, bool creation) {
  constexpr int kGroups = 7;
  std::vector<TKindMenuEntry> out;
  for (int group = 0; group < kGroups; ++group) {
    bool any = false;
    for (int tag = 0; tag < kKindCount; ++tag) {
      const TKindInfo& k = KindByTag(tag);
      if (k.Group != group || !shown.Has(tag) || (creation && !k.Creatable)) continue;
      out.push_back({TKindMenuEntry::Kind, tag, k.Name});
      any = true;
    }
    // The separator closes a group that produced entries, so empty groups leave no double lines.
    // Its tag is -1, which is why callers test the chosen value for being negative.
    if (any) out.push_back({TKindMenuEntry::Separator, -1, {}});
  }
  // Comes after the last separator and carries kKindMenuSettings instead of a kind tag, so a
  // caller that asks for the creation menu must compare with that value before using the choice as
  // a tag.
  if (creation) out.push_back({TKindMenuEntry::Settings, kKindMenuSettings, "Настройка..."});
  return out;
}

// ---- report and hint ----

TReportList UniReport(TStreetStructure&, const TConnectedItems& selection) {
  TReportList report(kUniReportHeader);
  for (TAbstractItem* it : selection.All()) {
    // Empty slots of the selection give no row. Each row that is added also carries its item's
    // pointer next to the texts.
    if (!it) continue;
    const TAxisColumns axis = AxisColumns(*it);
    report.AddRow({axis.Axis, axis.Side, axis.StartText(), axis.EndText(), it->KindName(), it->GroupName(),
                   it->Comment(), it->Comment2()},
                  it);
  }
  return report;
}

// Lists up to nine items one by one in selection order. From ten on it gives one line per kind,
// ordered by tag because of the map: 7 items of one kind and 5 of another become two lines ending
// in "7 шт." and "5 шт.". An empty selection gives an empty string.
std::string SelectedCountHint(const TConnectedItems& selection) {
  std::vector<std::string> lines;
  const std::vector<TAbstractItem*> items = selection.Present();
  if (items.size() > 9) {
    std::map<int, int> perKind;
    for (TAbstractItem* it : items) ++perKind[it->KindTag()];
    for (auto [tag, n] : perKind)
      lines.push_back(std::string(KindByTag(tag).Name) + " - " + std::to_string(n) + " шт.");
  } else {
    for (TAbstractItem* it : items) lines.push_back(it->KindName());
  }
  std::string out;
  // The carriage return is put before every line but the first, so the hint does not end with a
  // break.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r" : "") + lines[i];
  return out;
}

// ---- selection ----

void TItemsControlModule::SelectByGroup(const std::string& name) {
  TStreetStructure& s = Street();
  s.Selection.Clear();
  // Goes through the lists of all kinds, so the selection comes out ordered by tag. The Active
  // flag is not tested here, unlike in SelectAllOfKind.
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : s.ItemList(tag).All())
      if (SameText(it->GroupName(), name)) s.Selection.AddItem(it);
  Host_.Refresh();
}

void TItemsControlModule::SelectSpecial() {
  if (!Enabled_) return;
  // Offers only the kinds now visible. A dismissed menu and the separators' -1 both end here
  // without starting a search.
  if (std::optional<int> tag = Ui_.ChooseFromKindMenu(KindMenuEntries(VisibleTags(), false)); tag && *tag >= 0)
    StartFind(TTagSet::Of({*tag}), kCursorSpecial);
}

void TItemsControlModule::SelectAll() {
  if (!Enabled_) return;
  if (std::optional<int> tag = Ui_.ChooseFromKindMenu(KindMenuEntries(VisibleTags(), false)); tag && *tag >= 0)
    SelectAllOfKind(*tag);
}

void TItemsControlModule::SelectAllOfKind(int tag) {
  // The range check comes before the clearing, so an invalid tag leaves the selection as it was.
  if (tag < 0 || tag >= kKindCount) return;
  TStreetStructure& s = Street();
  s.Selection.Clear();
  for (TAbstractItem* it : s.ItemList(tag).All())
    if (it->Active) s.Selection.AddItem(it);
  Host_.Refresh();
}

void TItemsControlModule::ClearSelection() {
  Selection().Clear();
  Host_.Refresh();
}

// True only when the selection holds an item of another kind than the current one, since a
// selection of a single kind leaves nothing to choose between. FilterSelection relies on this
// before it opens its dialog.
bool TItemsControlModule::CanFilter() const {
  const TConnectedItems* sel = CurrentSelection();
  const TAbstractItem* cur = CurrentItem();
  if (!sel || !cur || sel->Count() < 2) return false;
  for (const TAbstractItem* it : sel->All())
    if (it && it->KindTag() != cur->KindTag()) return true;
  return false;
}

bool TItemsControlModule::FilterSelection() {
  if (!CanFilter()) return false;
  TConnectedItems& sel = Selection();
  TTagSet present;
  for (const TAbstractItem* it : sel.All())
    if (it) present.Include(it->KindTag());
  // The dialog starts with every present kind kept, so confirming it unchanged removes nothing and
  // the method returns false, just as it does on cancel.
  TTagSet keep = present;
  if (!Ui_.EditTagSet("Оставить в выборке типы: ", present, keep)) return false;
  const int before = sel.Count();
  sel.RemoveWhere([&](const TAbstractItem* it) { return !keep.Has(it->KindTag()); });
  Host_.Refresh();
  return sel.Count() != before;
}

bool TItemsControlModule::CanShowSelection() const {
  const TAbstractItem* cur = CurrentItem();
  return cur && cur->Points.Count() > 0;
}

void TItemsControlModule::ShowSelection() {
  if (!CanShowSelection()) return;
  TConnectedItems& sel = Selection();
  // Moving the first entry to the end rotates the selection: A, B, C becomes B, C, A, so repeated
  // calls step through the items. The current item is therefore fetched again below and tested for
  // points once more.
  sel.MoveItem(sel.Items(0), sel.Count() - 1);
  if (TAbstractItem* cur = CurrentItem(); cur && cur->Points.Count() > 0) {
    // A selected index outside the contour, such as -1 when no point is selected, falls back to
    // point 0, which exists because the count was just tested.
    const int i = cur->Points.SelectedIndex;
    const TXYZ p = cur->Points.GetPoint(i >= 0 && i < cur->Points.Count() ? i : 0);
    if (Links.SetViewCenter) Links.SetViewCenter(p);
  }
  if (Links.ShowPlan) Links.ShowPlan();
  Host_.Refresh();
}

// ---- creation ----

void TItemsControlModule::CreateItem() {
  if (!Enabled_) return;
  // Works from a copy of CreationSet; changing the set through the settings entry affects the next
  // menu, and no item is created in that call.
  TTagSet shown = CreationSet;
  std::optional<int> choice = Ui_.ChooseFromKindMenu(KindMenuEntries(shown, true));
  if (!choice) return;
  if (*choice == kKindMenuSettings)
    EditCreationSet();
  else
    CreateItemOfKind(*choice);
}

bool TItemsControlModule::EditCreationSet() {
  // The dialog edits a copy, so cancelling leaves CreationSet unchanged.
  TTagSet set = CreationSet;
  if (!Ui_.EditTagSet("Набор создаваемых объектов", CreatableKinds(), set)) return false;
  CreationSet = set;
  return true;
}

// Creates an item, makes it the only selected one and starts point entry for it. Returns null,
// with nothing changed, for a tag outside CreatableKinds, so callers may pass a menu choice
// straight in.
TAbstractItem* TItemsControlModule::CreateItemOfKind(int tag) {
  if (!CreatableKinds().Has(tag)) return nullptr;
  TStreetStructure& s = Street();
  TAbstractItem* item = nullptr;
  {
    // The braces limit the undo step to adding, selecting and initialising the item; the change of
    // visible kinds and the refresh below happen after it has ended.
    TUndoStep step(s, "Создать объект");
    item = s.ItemList(tag).AddNew();
    s.Selection.Clear();
    s.Selection.AddItem(item);
    item->InitNew();
  }
  // A kind hidden at this moment is made visible, otherwise the user would be placing points of an
  // item the plan does not show.
  TTagSet visible = VisibleTags();
  if (!visible.Has(tag)) {
    visible.Include(tag);
    SetVisibleTags(visible);
  }
  LastCreated_ = tag;
  Host_.Refresh();
  // Comes last, when the new item is already selected and its kind visible, because point entry
  // has to find the item it works on.
  if (Links.StartAddPoint) Links.StartAddPoint();
  return item;
}

void TItemsControlModule::RepeatCreate() {
  // Does nothing until some creation has succeeded. Going through CreateItemOfKind gives the
  // repeat the same selection, undo step and visibility handling.
  if (LastCreated_) CreateItemOfKind(*LastCreated_);
}

// ---- clipboard ----

bool TItemsControlModule::CanCopy() const {
  const TAbstractItem* cur = CurrentItem();
  return cur && cur->Points.Count() > 0;
}

bool TItemsControlModule::CopyItems() {
  if (!CanCopy()) return false;
  TWriteStream w;
  Selection().SaveIndependent(w);
  std::vector<uint8_t> block = w.TakeBytes();
  // Notes exactly the bytes that go to the clipboard, since DropForeignAxes later recognises the
  // module's own copy by comparing whole blocks.
  NoteCopy(block);
  Ui_.SetClipboardItems(block);
  return true;
}

// A block keeps an item's own reference axis as its kind and Id. Pasting resolves an axis copied with the
// item to its copy, and any other by that Id in the target street, which is right only in the street the
// items came from: elsewhere the Id names some unrelated axis. So the module remembers, for the block it
// copied last, the very axes outside the copy, and a pasted item keeps an outside axis only when it is one
// of them.
void TItemsControlModule::NoteCopy(const std::vector<uint8_t>& block) {
  TConnectedItems& sel = Selection();
  CopiedAxes_.Clear();
  for (TAbstractItem* it : sel.All())
    if (TAbstractItem* axis = it ? it->OwnReferenceAxis() : nullptr; axis && !sel.Contains(axis))
      CopiedAxes_.AddItem(axis);
  LastCopy_ = block;
}

// Takes the reference axis from pasted items that may not keep it. If a line was copied without
// its axis, the axis is in CopiedAxes_ and stays while the clipboard still holds that block; if
// both were copied, the line refers to the pasted axis and stays as well. With any other block, an
// axis outside the pasted items is dropped.
void TItemsControlModule::DropForeignAxes(const TConnectedItems& pasted, const std::vector<uint8_t>& block) {
  const bool ours = block == LastCopy_;
  for (TAbstractItem* it : pasted.All()) {
    TAbstractItem* axis = it ? it->OwnReferenceAxis() : nullptr;
    if (!axis || pasted.Contains(axis) || (ours && CopiedAxes_.Contains(axis))) continue;
    // Must precede SetReferenceAxis, so that the change is noted while the item still has its old
    // axis.
    NoteItemChange(it);
    it->SetReferenceAxis(nullptr);
  }
}

namespace {

// The first point of the first pasted item that has one.
std::optional<TXYZ> FirstPoint(const TConnectedItems& items) {
  for (const TAbstractItem* it : items.All())
    if (it && it->Points.Count() > 0) return it->Points.GetPoint(0);
  return std::nullopt;
}

}  // namespace

int TItemsControlModule::PasteAt(const TXYZ& p) { return Paste(p); }
int TItemsControlModule::PasteNoShift() { return Paste(std::nullopt); }

// Returns the number of pasted items, or 0 without an undo step or refresh when the clipboard has
// no block. Without a target point the items keep their stored coordinates.
int TItemsControlModule::Paste(const std::optional<TXYZ>& at) {
  std::optional<std::vector<uint8_t>> block = Ui_.ClipboardItems();
  if (!block || block->empty()) return 0;
  TStreetStructure& s = Street();
  TConnectedItems pasted(nullptr);
  {
    TUndoStep step(s, "Вставить скопированное");
    TReadStream r(*block, "clipboard");
    // The block is read into a street of its own first: a bad block leaves this one untouched.
    pasted.LoadIndependent(r, s);
    // Needs the loaded items, because it is loading that resolves their axes. It runs inside the
    // undo step, as it changes those items.
    DropForeignAxes(pasted, *block);
    s.Selection.Clear();
    for (TAbstractItem* it : pasted.All()) s.Selection.AddItem(it);
    if (std::optional<TXYZ> first = FirstPoint(pasted); first && at) {
      // One vector moves all pasted items, so their layout is kept. With the first point at (10,
      // 20, 0) and the target at (100, 50, 0) everything moves by (90, 30, 0); a zero vector is
      // skipped.
      const TXYZ v = *at - *first;
      if (v.X != 0 || v.Y != 0 || v.Z != 0) pasted.MoveBy(v);
    }
  }
  Host_.Refresh();
  return pasted.Count();
}

int TItemsControlModule::PasteItems() {
  TdxRenderer* r = Host_.Window() ? Host_.Window()->Renderer() : nullptr;
  // The target is the middle of the window, pixel (400, 300) in an 800 by 600 view, or a default
  // point when there is no renderer to ask.
  const TXYZ centre = r ? Host_.ScreenToPlan(r->Width() / 2.0, r->Height() / 2.0) : TXYZ{};
  const int n = PasteAt(centre);
  if (n > 0 && Links.StartMoveAll) Links.StartMoveAll();
  return n;
}

int TItemsControlModule::CopyAndPaste() {
  TAbstractItem* cur = CurrentItem();
  if (!cur || !CopyItems()) return 0;
  // Point 0 exists here because CopyItems has succeeded, and CanCopy requires the current item to
  // have points. The shift keeps the copy from lying exactly over its source.
  const TXYZ p = cur->Points.GetPoint(0) + TXYZ{kCopyShift, kCopyShift, 0};
  const int n = PasteAt(p);
  if (n > 0 && Links.StartMoveAll) Links.StartMoveAll();
  return n;
}

// ---- deleting ----

bool TItemsControlModule::DeleteItems() {
  TStreetStructure& s = Street();
  // A separate list of pointers, so the question, the notification and the deletion all work on
  // the same items whatever happens to the selection meanwhile.
  const std::vector<TAbstractItem*> items = s.Selection.Present();
  if (items.empty()) return false;
  if (!Ui_.AskYesNo("Удалить выбранные объекты в количестве " + std::to_string(items.size()) + " штук?")) return false;
  // Called after the user agrees but before anything is deleted, while the pointers still lead to
  // existing items.
  if (Links.ItemsDeleting) Links.ItemsDeleting(std::vector<const TAbstractItem*>(items.begin(), items.end()));
  {
    TUndoStep step(s, "Удалить выбранное");
    for (auto it = items.rbegin(); it != items.rend(); ++it) s.ItemList((*it)->KindTag()).Delete(*it);
  }
  s.Selection.Clear();
  Host_.Refresh();
  return true;
}

// ---- kind conversion ----

namespace {

constexpr char kMixedKinds[] = "Преобразование типов: исходная выборка должна содержать объекты одного типа.";

// Words the limits for the refusal message: 2 and 2 give "ровно 2", 2 with no upper limit gives
// "не менее 2", and 2 and 5 give "от 2 до 5". The largest int stands for no upper limit.
std::string PointLimitsText(const TKindInfo& k) {
  if (k.MinPointCount == k.MaxPointCount) return "ровно " + std::to_string(k.MinPointCount);
  if (k.MaxPointCount == std::numeric_limits<int>::max()) return "не менее " + std::to_string(k.MinPointCount);
  return "от " + std::to_string(k.MinPointCount) + " до " + std::to_string(k.MaxPointCount);
}

// The points a contour of the item keeps when it is taken over: a point exactly where its predecessor is
// would be refused.
std::vector<TPointRecord*> TransferablePoints(const TAbstractItem& item) {
  std::vector<TPointRecord*> out;
  // Each point is compared with the last one kept, so a run shrinks to its first record: A, A, B,
  // B, A becomes A, B, A. Equal points that are not neighbours stay.
  for (TPointRecord* r : item.Points.Records())
    if (out.empty() || !SameXYZ(out.back()->P, r->P)) out.push_back(r);
  return out;
}

// Why the item cannot become an item of kind k; empty when it can.
std::string ConversionRefusal(const TAbstractItem& item, const TKindInfo& k) {
  // Counts what would really be carried over, not the raw records: A, A, B is two points and is
  // refused by a kind that needs three.
  const std::vector<TPointRecord*> pts = TransferablePoints(item);
  const int n = static_cast<int>(pts.size());
  if (n < k.MinPointCount || n > k.MaxPointCount)
    return "Преобразование типов: у типа \"" + std::string(k.Name) + "\" число точек " + PointLimitsText(k) +
           ", у объекта типа \"" + item.KindName() + "\" их " + std::to_string(n) + ".";
  // The n > 1 test keeps a single point from being compared with itself. A contour closes on
  // itself either by sharing one record or by having two with equal coordinates.
  if (k.Closed && n > 1 && (pts.front() == pts.back() || SameXYZ(pts.front()->P, pts.back()->P)))
    return "Преобразование типов: контур начинается и кончается одной точкой, замкнутый тип \"" + std::string(k.Name) +
           "\" его не примет.";
  return {};
}

// The selected items; raises the conversion's message when they are of more than one kind.
std::vector<TAbstractItem*> OneKindSelection(const TConnectedItems& sel) {
  std::vector<TAbstractItem*> items = sel.Present();
  // The first item is read only inside the loop, so an empty selection comes back as an empty list
  // instead of raising the message.
  for (const TAbstractItem* it : items)
    if (it->KindTag() != items.front()->KindTag()) throw EUlitsaError(kMixedKinds);
  return items;
}

}  // namespace

bool TItemsControlModule::ConvertType() {
  // Checked before the menu opens, so a mixed selection is reported at once. ConvertSelectionTo
  // checks again because it can be called directly with a tag.
  std::vector<TAbstractItem*> items = OneKindSelection(Selection());
  if (items.empty()) return false;
  std::optional<int> tag = Ui_.ChooseFromKindMenu(KindMenuEntries(EveryKind(), false));
  if (!tag || *tag < 0) return false;
  return ConvertSelectionTo(*tag);
}

bool TItemsControlModule::ConvertSelectionTo(int tag) {
  if (tag < 0 || tag >= kKindCount) return false;
  TStreetStructure& s = Street();
  TConnectedItems& sel = s.Selection;
  const std::vector<TAbstractItem*> items = OneKindSelection(sel);
  if (items.empty() || items.front()->KindTag() == tag) return false;
  const TKindInfo& kind = KindByTag(tag);
  // All items are checked before the first is changed: one refusal raises its message with no undo
  // step begun and the street unaltered.
  for (const TAbstractItem* it : items)
    if (std::string why = ConversionRefusal(*it, kind); !why.empty()) throw EUlitsaError(why);

  {
    TUndoStep step(s, "Преобразование типов");
    for (TAbstractItem* old : items) {
      TAbstractItem* item = s.ItemList(tag).AddNew();
      // Hands over the old item's records themselves rather than coordinates, which is why the old
      // item is deleted only at the end of the pass.
      for (TPointRecord* r : TransferablePoints(*old)) item->Points.InsertPoint(item->Points.Count(), r);
      item->Points.Spline = old->Points.Spline;
      // Dropped duplicates can make the new contour shorter: index 4 of five points becomes 3 when
      // four remain. An index of -1 stays -1.
      item->Points.SelectedIndex = std::min(old->Points.SelectedIndex, item->Points.Count() - 1);
      item->SetGroupName(old->GroupName());
      item->SetComment(old->Comment());
      item->SetComment2(old->Comment2());
      if (TAbstractItem* axis = old->OwnReferenceAxis()) item->SetReferenceAxis(axis);
      item->Points.MarkChanged(true);
      // The new item takes the old one's place, so the selection order survives. This has to come
      // before the deletion, while the old item can still be found in the selection.
      sel.Put(sel.IndexOf(old), item);
      s.ItemList(old->KindTag()).Delete(old);
    }
  }
  Host_.Refresh();
  return true;
}

// ---- visible kinds ----

bool TItemsControlModule::EditVisibleLayers() {
  if (!Enabled_) return false;
  // Edited as a copy and applied through SetVisibleTags only on confirmation; PickVisiblePreset
  // follows the same pattern.
  TTagSet tags = VisibleTags();
  if (!Ui_.EditTagSet("Отображаемые слои", EveryKind(), tags)) return false;
  SetVisibleTags(tags);
  return true;
}

bool TItemsControlModule::PickVisiblePreset() {
  if (!Enabled_) return false;
  TTagSet tags = VisibleTags();
  if (!Ui_.PickTagSetPreset(tags)) return false;
  SetVisibleTags(tags);
  return true;
}

// ---- report ----

void TItemsControlModule::ShowUniReport() {
  TConnectedItems& sel = Selection();
  if (sel.Count() == 0) return;
  Ui_.ShowTable(kUniReportTitle, UniReport(Street(), sel));
}

}  // namespace ulitsa
