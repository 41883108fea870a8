/*
 * Edits the symbols of the road marking: arrows, islands and zebras, and opens the summary of a
 * calculation area. Each module's constructor connects its floating commands to methods that look
 * up the current item or the selection again on every call, so nothing is kept between a command's
 * state update and its execution. Changes follow one order: ask the user, open an undo step, note
 * the item, write it, close the step, refresh the host. Arrow centring is a free function that
 * does the geometry without undo handling, so its caller must note the arrow first.
 */
#include "editors/MarkingSymbolEditors.h"

#include <cmath>
#include <limits>

#include "base/Error.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"

namespace ulitsa {

// ---- centring arrows ----

bool ArrangeArrowInLane(TArrowRazmetItem& arrow) {
  const int n = arrow.Points.Count();
  // A direction needs two vertices; this also makes the i - 1 below valid for the last one.
  if (n < 2) return false;
  TItemList& lines = arrow.Street().ItemList(TLineRazmetItem::kTag);
  const auto nearest = [&](const TXYZ& from, const TXYZ& to) {
    // U is the position of a crossing between from and to, and the smallest one is the nearest
    // line. Infinity remains when no line is crossed.
    double best = std::numeric_limits<double>::infinity();
    for (TAbstractItem* it : lines.All())
      if (const auto c = it->Points.SegmentCrossing(from, to)) best = std::min(best, c->U);
    return best;
  };
  bool moved = false;
  // Directions are taken from the points as they were before the loop, so moving one vertex does
  // not turn the direction used for the next.
  const TXYZArray pts = arrow.Points.GetPoints();
  for (int i = 0; i < n; ++i) {
    const TXYZ& v = pts[static_cast<size_t>(i)];
    // Each vertex looks along the segment that leaves it; the last has none and takes the segment
    // that arrives.
    const TXYZ u =
        i + 1 < n ? UnitVectorAB(v, pts[static_cast<size_t>(i + 1)]) : UnitVectorAB(pts[static_cast<size_t>(i - 1)], v);
    const TXYZ left = Rotate90(u, 1) * 15.0;
    const TXYZ a = v + left, b = v - left;
    const double d = nearest(v, a), e = nearest(v, b);
    // A side without a line gives infinity and fails the test. Written as a negation, the
    // condition also skips the vertex when a value is not a number.
    if (!(d <= 1 && e <= 1)) continue;
    arrow.Points.SetPoint(i, LerpXYZ(a, b, 0.5 - d / 4 + e / 4));
    moved = true;
  }
  return moved;
}

namespace {

// The images of the commands in Img24x24.
constexpr int kArrowTypeImage = 180, kArrangeImage = 181, kIslandTypeImage = 182, kNoOutlineImage = 183,
              kMainPointImage = 184, kZebraWidthImage = 185, kCalcAreaViewImage = 186;

// Picks the items of one kind and passes over the others, so a mixed selection still gives its
// matching part. The tag comparison is what makes the static_cast valid.
template <class T>
std::vector<T*> SelectedOf(const TConnectedItems* sel) {
  std::vector<T*> out;
  if (!sel) return out;
  for (TAbstractItem* it : sel->Present())
    if (it->KindTag() == T::kTag) out.push_back(static_cast<T*>(it));
  return out;
}

}  // namespace

// ---- arrows ----

bool TArrowRazmetEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TArrowRazmetItem::kTag);
}

TArrowRazmetEditorModule::TArrowRazmetEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), ArrowRazmet(this, kCategory, "Тип стрелки."),
      ArrowRazmetArrange(this, kCategory, "Выравнивание по середине полосы"), Ui_(services.MarkingSymbolsEditor) {
  ArrowRazmet.SetImage(Img24x24, kArrowTypeImage);
  ArrowRazmetArrange.SetImage(Img24x24, kArrangeImage);
  ArrowRazmet.ShortCut = kTypeKey;
  ArrowRazmet.OnUpdateState = [this](TFloatingAction& a) { a.Visible = a.Enabled = !SelectedArrows().empty(); };
  ArrowRazmet.OnExecute = [this](TFloatingAction&) { EditArrowType(); };
  ArrowRazmetArrange.ShortCut = kArrangeKey;
  ArrowRazmetArrange.OnUpdateState = [this](TFloatingAction& a) {
    const auto arrows = SelectedArrows();
    a.Visible = !arrows.empty();
    // Visible is tested first so that front() is not called on an empty list. The first arrow
    // alone decides here; Arrange skips shorter arrows itself.
    a.Enabled = a.Visible && arrows.front()->Points.Count() >= 2;
  };
  ArrowRazmetArrange.OnExecute = [this](TFloatingAction&) { Arrange(); };
}

std::vector<TArrowRazmetItem*> TArrowRazmetEditorModule::SelectedArrows() const {
  return SelectedOf<TArrowRazmetItem>(CurrentSelection());
}

void TArrowRazmetEditorModule::EditArrowType() {
  // Works on the current item alone, even when several arrows are selected.
  auto* arrow = dynamic_cast<TArrowRazmetItem*>(CurrentItem());
  if (!arrow || !Ui_) return;
  std::vector<std::string> names;
  for (const TArrowDef& d : ArrowDefs()) names.push_back(d.Name);
  // An arrow without a definition starts the dialog with an empty name.
  std::string name = arrow->Def() ? arrow->Def()->Name : std::string();
  if (!Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), "Тип стрелки", true, name, names)) return;
  {
    TUndoStep step(arrow->Street(), "Тип стрелки");
    NoteItemChange(arrow);
    arrow->SetArrowType(FindArrowType(name));
  }
  Host().Refresh();
}

void TArrowRazmetEditorModule::Arrange() {
  const auto arrows = SelectedArrows();
  if (arrows.empty()) return;
  {
    // One step covers the whole selection, so a single undo takes back the centring of all its
    // arrows.
    TUndoStep step(arrows.front()->Street(), "Выравнивание по середине полосы");
    for (TArrowRazmetItem* a : arrows) {
      // Tested before the arrow is noted, so an arrow that cannot be centred adds nothing to the
      // step.
      if (a->Points.Count() < 2) continue;
      NoteItemChange(a);
      ArrangeArrowInLane(*a);
    }
  }
  Host().Refresh();
}

// ---- islands ----

bool TOstrovokEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TOstrovokItem::kTag);
}

TOstrovokEditorModule::TOstrovokEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Ostrovok(this, kCategory, "Тип островка."),
      OstrovokNoOutline(this, kCategory, "Не обводить"), OstrovokMainP(this, kCategory, "Выбор точки начала штриховки"),
      Ui_(services.MarkingSymbolsEditor) {
  for (TFloatingAction* a : {&Ostrovok, &OstrovokNoOutline, &OstrovokMainP})
    a->OnUpdateState = [this](TFloatingAction& self) { self.Visible = self.Enabled = CurrentIsland() != nullptr; };
  Ostrovok.SetImage(Img24x24, kIslandTypeImage);
  OstrovokNoOutline.SetImage(Img24x24, kNoOutlineImage);
  OstrovokMainP.SetImage(Img24x24, kMainPointImage);
  Ostrovok.ShortCut = kTypeKey;
  Ostrovok.OnExecute = [this](TFloatingAction&) { EditIslandType(); };
  OstrovokNoOutline.OnExecute = [this](TFloatingAction&) { ToggleNoOutline(); };
  OstrovokMainP.OnExecute = [this](TFloatingAction&) { SetMainPoint(); };
}

TOstrovokItem* TOstrovokEditorModule::CurrentIsland() const { return dynamic_cast<TOstrovokItem*>(CurrentItem()); }

void TOstrovokEditorModule::EditIslandType() {
  TOstrovokItem* island = CurrentIsland();
  if (!island || !Ui_) return;
  const std::vector<std::string>& names = IslandTypeNames();
  // A stored type past the end of the list shows the last name: type 7 with three names gives
  // index 2.
  std::string name = names[std::min<size_t>(island->IslandType, names.size() - 1)];
  if (!Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), "ГОСТ", true, name, names)) return;
  // The dialog returns a name, so its index is searched for. A text that matches no name leaves
  // the island as it is and opens no step.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      TUndoStep step(island->Street(), "Тип островка");
      NoteItemChange(island);
      island->IslandType = static_cast<uint8_t>(i);
      island->Points.MarkChanged(true);
    }
  Host().Refresh();
}

void TOstrovokEditorModule::ToggleNoOutline() {
  TOstrovokItem* island = CurrentIsland();
  if (!island) return;
  {
    TUndoStep step(island->Street(), "Не обводить");
    NoteItemChange(island);
    island->NoOutline = !island->NoOutline;
    island->Points.MarkChanged(true);
  }
  Host().Refresh();
}

void TOstrovokEditorModule::SetMainPoint() {
  TOstrovokItem* island = CurrentIsland();
  if (!island) return;
  const int i = island->Points.SelectedIndex;
  // Checked before the undo step opens, so the exception leaves neither a change nor a step
  // behind.
  if (i < 0 || i >= island->Points.Count()) throw EUlitsaError(kNoSelectedPointMessage);
  {
    TUndoStep step(island->Street(), "Выбор точки начала штриховки");
    NoteItemChange(island);
    // The main point is stored as an index into the contour's points, which is why the range was
    // checked above.
    island->MainPoint = i;
    island->Points.MarkChanged(true);
  }
  Host().Refresh();
}

// ---- zebras ----

bool TZebraEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TZebraItem::kTag);
}

TZebraEditorModule::TZebraEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Zebra(this, kCategory), Ui_(services.MarkingSymbolsEditor) {
  Zebra.Caption = "Ширина зебры";
  Zebra.SetImage(Img24x24, kZebraWidthImage);
  Zebra.ShortCut = kWidthKey;
  Zebra.OnUpdateState = [this](TFloatingAction& a) {
    a.Visible = a.Enabled = dynamic_cast<TZebraItem*>(CurrentItem()) != nullptr;
  };
  Zebra.OnExecute = [this](TFloatingAction&) { EditWidth(); };
}

void TZebraEditorModule::EditWidth() {
  auto* zebra = dynamic_cast<TZebraItem*>(CurrentItem());
  if (!zebra || !Ui_) return;
  float width = zebra->Width;
  // Cancel and an unchanged width both leave before the undo step, so neither adds an entry to the
  // history.
  if (!AskSingle(Ui_->Dialogs(), "Ширина зебры", TDialogPlace::AtMouse(), width) || width == zebra->Width) return;
  {
    TUndoStep step(zebra->Street(), "Ширина зебры");
    NoteItemChange(zebra);
    zebra->Width = width;
    // Width is written directly, so the points are marked as changed here, as for the island's
    // fields.
    zebra->Points.MarkChanged(true);
  }
  Host().Refresh();
}

// ---- calculation areas ----

bool TCalcAreaEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TCalcAreaItem::kTag);
}

TCalcAreaEditorModule::TCalcAreaEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), CalcAreaView(this, kCategory, "Отчет"), Ui_(services.MarkingSymbolsEditor) {
  CalcAreaView.Caption = "Отчет";
  CalcAreaView.SetImage(Img24x24, kCalcAreaViewImage);
  CalcAreaView.OnUpdateState = [this](TFloatingAction& a) {
    const TConnectedItems* sel = CurrentSelection();
    // The command stays visible whatever is selected; only Enabled follows the selection.
    a.Visible = true;
    // The order matters: a null selection and a wrong count are ruled out before front() is read.
    a.Enabled = sel && sel->Present().size() == 1 && sel->Present().front()->KindTag() == TCalcAreaItem::kTag;
  };
  CalcAreaView.OnExecute = [this](TFloatingAction&) { ShowView(); };
}

void TCalcAreaEditorModule::ShowView() {
  // The cast gives null for no item or another kind, and then no window opens.
  auto* area = dynamic_cast<TCalcAreaItem*>(CurrentItem());
  if (area && Ui_) Ui_->ShowCalcAreaView(*area);
}

// ---- registration ----

void RegisterMarkingSymbolEditorModules(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TArrowRazmetEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TOstrovokEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TZebraEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TCalcAreaEditorModule>(services));
}

void UnregisterMarkingSymbolEditorModules(TPlanHost& host) {
  // The host finds a module by its class name, so a class added to the registration above needs
  // its name here too.
  for (const char* name : {TArrowRazmetEditorModule::kClassName, TOstrovokEditorModule::kClassName,
                           TZebraEditorModule::kClassName, TCalcAreaEditorModule::kClassName})
    host.UnregisterContextModule(name);
}

}  // namespace ulitsa
