/*
 * Fills the status grid with figures about the selected areas and carries the commands that edit,
 * tabulate or link them to a measuring axis. Each constructor hangs lambdas on its module's cells
 * and actions, and these read the selection afresh on every call. Only the polygon module keeps
 * measures between calls: an update handler marks them stale and the next reading recomputes them.
 * Edits and reports go through the dialog interface from the services, which may be null. The axis
 * pick is a mouse mode: starting it remembers the active mode, and a left press or Escape brings
 * that mode back.
 */
#include "editors/AreaEditor.h"

#include <algorithm>

#include "base/Numbers.h"
#include "items/AxisReferencing.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/PlanHost.h"
#include "reports/AreaReports.h"

namespace ulitsa {

namespace {

// The images of the commands in Img24x24.
constexpr int kSelectAxisImage = 67, kAreaTableImage = 68, kTrotuarTableImage = 69, kGazonTableImage = 70;

// The kinds whose selection the area module reports in the area table (the others have tables of their own).
bool IsAreaTableKind(int tag) {
  // Built once, on the first call; a kind added here also makes the area report command appear for
  // it.
  static const TTagSet kinds = TTagSet::Of({TKind::RazdPol, TKind::Oboch, TKind::CalcArea});
  return kinds.Has(tag);
}

// Reads the selection at the moment of the call, so the result must not be kept across a selection
// change.
template <class T>
std::vector<T*> SelectedOf(const TContextDataModule& m) {
  return AllOf<T>(SelectionItems(m.CurrentSelection()));
}

// One decimal in a field at least three characters wide: 12.34 gives "12.3".
std::string Sum1(double v) { return FormatFixedWidth(v, 3, 1); }

using TSurfaceField = std::string TSurfaceFields::*;

// A surface field through the value dialog titled `prompt`; the others are asked about after a cancel too.
template <class T>
void EditSurface(IAreaEditorUi* ui, const std::vector<T*>& items, const char* prompt, TSurfaceField field,
                 TPlanHost& host) {
  if (!ui) return;
  // Getter and setter use the same member pointer, so the value read and the member written stay
  // the same one. T needs TSurfaceFields among its bases.
  const TEditorField<T, std::string> f{[field](const T& t) { return t.*field; },
                                       [field](T& t, const std::string& v) { t.*field = v; }};
  EditTextField(items, prompt, TAskOthers::Always, *ui, &host, f);
}

// The passport category and material cells of roadway or sidewalk selections: shown while every selected
// item is a T, with the "***" rule; a click edits the field.
template <class T>
void InitSurfaceCells(TContextDataModule& m, IAreaEditorUi* ui, TInfoStringAction& category,
                      TInfoStringAction& material) {
  // Holds the module by reference, which works because the cells that keep this lambda are members
  // of that same module.
  auto selected = [&m] { return SelectedOf<T>(m); };
  struct TCell {
    TInfoStringAction* Cell;
    const char* Prompt;
    TSurfaceField Field;
  };
  // The two TCell values live only as long as this loop, while the callbacks set inside it stay
  // with the cells. They therefore have to copy what they need from c and must not capture it by
  // reference.
  for (const TCell& c : {TCell{&category, T::kCategoryPrompt, &TSurfaceFields::PasspCategory},
                         TCell{&material, T::kMaterialPrompt, &TSurfaceFields::Material}}) {
    c.Cell->OnGetValid = [selected](TInfoStringAction&) { return !selected().empty(); };
    c.Cell->OnGetInfo = [selected, field = c.Field](TInfoStringAction& a, std::string& info) {
      ShowCommon(a, info, selected(), [field](const T& t) { return t.*field; });
    };
    c.Cell->OnClick = [selected, c, ui, &m](TInfoStringAction&) {
      EditSurface(ui, selected(), c.Prompt, c.Field, m.Host());
    };
  }
}

// The one place where the report commands of all four modules meet a null interface; the table is
// then dropped without a message.
void Show(IAreaEditorUi* ui, const std::string& title, const TReportList& report) {
  if (ui) ui->ShowTable(title, report);
}

// The curb cells of sidewalks and lawns: sums over the selection.
template <class T>
void InitCurbCells(TInfoStringAction& length, TInfoStringAction& without, TInfoStringAction& area,
                   std::function<std::vector<T*>()> selected) {
  // Each callback takes its own copy of `selected`, since the parameter is gone once this function
  // returns.
  length.OnGetInfo = [selected](TInfoStringAction&, std::string& info) {
    double sum = 0;
    for (T* it : selected()) sum += it->CurbLength();
    info = Sum1(sum);
  };
  without.OnGetInfo = [selected](TInfoStringAction&, std::string& info) {
    double sum = 0;
    // The difference is taken per item and then summed: areas 50 and 70 with curb areas 1.5 and 3
    // give 48.5 + 67 = 115.5.
    for (T* it : selected()) sum += it->PolygonArea() - it->CurbArea();
    info = Sum1(sum);
  };
  area.OnGetInfo = [selected](TInfoStringAction&, std::string& info) {
    double sum = 0;
    for (T* it : selected()) sum += it->CurbArea();
    info = Sum1(sum);
  };
  // An empty selection hides all three cells; without this test they would show a sum of zero.
  for (TInfoStringAction* cell : {&length, &without, &area})
    cell->OnGetValid = [selected](TInfoStringAction&) { return !selected().empty(); };
}

}  // namespace

// ---- the area module ----

bool TPolygonEditorModule::IsContextActive(TPlanHost& host) {
  // The order matters: Items(0) is reached only after the kind check has passed, so that check has
  // to turn down a missing or empty selection.
  const TConnectedItems* sel = host.CurrentSelection();
  return SelectionIsOneAreaKind(sel) && dynamic_cast<TPolygonItem*>(sel->Items(0));
}

TPolygonEditorModule::TPolygonEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), AreaSide(this, kCategory, "Сторона", uicolor::Window, kCellColor),
      AreaMainStart(this, kCategory, "Нач. по оси", uicolor::Window, kCellColor),
      AreaMainFin(this, kCategory, "Кон, по оси", uicolor::Window, kCellColor),
      AreaLen(this, kCategory, "Длина", uicolor::Window, kCellColor),
      AreaWS(this, kCategory, "Ширина нач.", uicolor::Window, kCellColor),
      AreaWF(this, kCategory, "Ширина кон.", uicolor::Window, kCellColor),
      AreaSq(this, kCategory, "Площадь", uicolor::Window, kCellColor),
      AreaSumSq(this, kCategory, "Площадь общ.", uicolor::Window, kCellColor),
      AreaReport(this, kCategory, kAreaTableTitle), SelectAxis(this, kCategory, "Выбор измерительной оси"),
      SelectAxisMode(this, "Выбор измерительной оси"), Ui_(services.AreaEditor) {
  // Shared by the seven measure cells. Together with the test on AreaSumSq it splits the cases:
  // one area shows its own measures, two or more show only the total.
  auto single = [this](TInfoStringAction&) { return SelectedAreas().size() == 1 && OneMeasuredKind(); };
  for (TInfoStringAction* cell : {&AreaSide, &AreaMainStart, &AreaMainFin, &AreaLen, &AreaWS, &AreaWF, &AreaSq})
    cell->OnGetValid = single;
  AreaSide.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowMeasure(a, info, Measures().SideText(), Measures().Side.has_value());
  };
  // Wires a numeric cell to one optional member of the measures. The lambdas inside copy the
  // member pointer, so they do not depend on this helper after the constructor ends.
  auto number = [this](TInfoStringAction& cell, std::optional<double> TAreaMeasures::*field) {
    cell.OnGetInfo = [this, field](TInfoStringAction& a, std::string& info) {
      // Refers into Kept, so it holds only until the next call of Measures(); both uses below come
      // before that.
      const std::optional<double>& v = Measures().*field;
      ShowMeasure(a, info, TAreaMeasures::NumberText(v), v.has_value());
    };
  };
  number(AreaMainStart, &TAreaMeasures::Start);
  number(AreaMainFin, &TAreaMeasures::Finish);
  number(AreaLen, &TAreaMeasures::Length);
  number(AreaWS, &TAreaMeasures::WidthStart);
  number(AreaWF, &TAreaMeasures::WidthFinish);
  AreaSq.OnGetInfo = [this](TInfoStringAction&, std::string& info) { info = Measures().AreaText(); };
  AreaSumSq.OnGetValid = [this](TInfoStringAction&) { return SelectedAreas().size() >= 2 && OneMeasuredKind(); };
  AreaSumSq.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    // Sums the items directly and leaves the kept measures alone, as those cover the first area
    // only. Areas of 40 and 62.5 show as "102.5".
    double sum = 0;
    for (TPolygonItem* it : SelectedAreas()) sum += it->Area();
    info = FormatFixedWidth(sum, 5, 1);
  };

  AreaReport.SetImage(Img24x24, kAreaTableImage);
  SelectAxis.SetImage(Img24x24, kSelectAxisImage);
  AreaReport.OnUpdateState = [this](TFloatingAction& a) {
    // The first area's kind can speak for the rest because SelectedAreas returns nothing for a
    // mixed selection.
    const auto areas = SelectedAreas();
    a.Enabled = a.Visible = !areas.empty() && IsAreaTableKind(areas.front()->KindTag());
  };
  AreaReport.OnExecute = [this](TFloatingAction&) { ShowAreaReport(); };
  SelectAxis.ShortCut = kSelectAxisKey;
  SelectAxis.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = OneMeasuredKind(); };
  SelectAxis.OnExecute = [this](TFloatingAction&) { StartSelectAxis(); };

  SelectAxisMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) PickMeasuringAxis(e);
  };
  // The pick makes sense only while there are areas to link, so its context ends when the
  // selection no longer yields one.
  SelectAxisMode.OnCheckContext = [this](TMouseEvents&) { return !SelectedAreas().empty(); };
  Host().LeaveWhenDestroyed(SelectAxisMode);
  // Only sets a flag, so a run of updates costs one recomputation, made when a cell next asks. The
  // handler is registered under `this`, the key by which the destructor removes it.
  host.AddUpdateHandler(this, [this] { Stale = true; });
  SelectAxisMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    if (e.Key != vk::Escape) return false;
    EndSelectAxis();  // the link stays as it was
    return true;
  };
}

// The host holds a pointer to the mode and a handler that writes to Stale. Both are withdrawn
// here, while the members still exist.
TPolygonEditorModule::~TPolygonEditorModule() {
  Host().ReleaseMode(SelectAxisMode);
  Host().RemoveHandlers(this);
}

std::vector<TPolygonItem*> TPolygonEditorModule::SelectedAreas() const {
  const auto items = SelectionItems(CurrentSelection());
  // Emptiness is tested first because the comparison calls items.front(), which an empty vector
  // does not allow.
  if (items.empty() || !std::all_of(items.begin(), items.end(),
                                    [&](const TAbstractItem* it) { return it->KindTag() == items.front()->KindTag(); }))
    return {};
  return AllOf<TPolygonItem>(items);
}

// Testing one area is enough, as all of them share its kind.
bool TPolygonEditorModule::OneMeasuredKind() const {
  const auto areas = SelectedAreas();
  return !areas.empty() && IsMeasuredAreaTag(areas.front()->KindTag());
}

// Without a selected area the result is a default TAreaMeasures, not a failure. The reference
// stays valid for the module's life, but its contents change with the next recomputation.
const TAreaMeasures& TPolygonEditorModule::Measures() {
  const auto areas = SelectedAreas();
  TPolygonItem* first = areas.empty() ? nullptr : areas.front();
  // Recomputes after an update or when another item comes first. If seven cells ask in a row with
  // no change between, the first call computes and the other six reuse Kept. MeasuredItem is only
  // compared, never dereferenced, so it may outlive its item.
  if (Stale || first != MeasuredItem) {
    Kept = first ? AreaMeasures(*first) : TAreaMeasures{};
    MeasuredItem = first;
    Stale = false;
  }
  return Kept;
}

void TPolygonEditorModule::ShowAreaReport() {
  const auto areas = SelectedAreas();
  // A vector of derived pointers does not convert to one of base pointers, so a new one is built
  // from the range.
  Show(Ui_, kAreaTableTitle, AreaTable(std::vector<TAbstractItem*>(areas.begin(), areas.end())));
}

void TPolygonEditorModule::StartSelectAxis() {
  if (SelectedAreas().empty()) return;
  // When the pick is already running, the remembered mode is kept. Otherwise a second start would
  // store the pick itself, and ending it would lead straight back into it.
  if (Host().ActiveMode() != &SelectAxisMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&SelectAxisMode);
}

// The remembered mode is held weakly: if it has been destroyed meanwhile, the host gets a null
// mode.
void TPolygonEditorModule::EndSelectAxis() {
  TMouseEvents* before = ModeBefore.Get();
  ModeBefore.Reset();
  Host().SetMouseMode(before);
}

void TPolygonEditorModule::PickMeasuringAxis(const TPlanMouseEvent& e) {
  const auto areas = SelectedAreas();
  if (!areas.empty()) {
    TStreetStructure& street = areas.front()->Street();
    // Ten screen pixels turned into plan units at the cursor: with 0.05 units per pixel the limit
    // is 0.5. A press with no axis in reach gives null, which the loop below assigns too, clearing
    // the links.
    TAbstractItem* axis = PickAxis(street, e.Plan, 10 * Host().PixelSize(e.X, e.Y));
    // One step spans the whole loop, so the areas are relinked as a single undoable action. It
    // closes with this block, before the mode changes and the plan is refreshed.
    TUndoStep step(street, SelectAxis.Hint);
    for (TPolygonItem* it : areas)
      if (it->MeasuringAxisLink() != axis) it->SetMeasuringAxis(axis);
  }
  // Outside the block above, so the mode ends after one press even if the selection has become
  // empty.
  EndSelectAxis();
  Host().Refresh();
}

// ---- roadway ----

bool TRoadWayEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TRoadWayItem::kTag);
}

TRoadWayEditorModule::TRoadWayEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), PaspCategoryInfo(this, kCategory, "Категория пасп."),
      MaterialInfo(this, kCategory, "Материал"), AreaReport(this, kCategory, kAreaTableTitle),
      Ui_(services.AreaEditor) {
  // Ui_ is passed by value and copied into the click callbacks. It is already set here, because
  // the initializer list runs before the body.
  InitSurfaceCells<TRoadWayItem>(*this, Ui_, PaspCategoryInfo, MaterialInfo);
  AreaReport.SetImage(Img24x24, kAreaTableImage);
  AreaReport.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

// Goes through the cell's own click handler, so a call from code and a click in the grid take the
// same path.
void TRoadWayEditorModule::EditPasspCategory() { PaspCategoryInfo.Click(); }
void TRoadWayEditorModule::EditMaterial() { MaterialInfo.Click(); }

void TRoadWayEditorModule::ShowReport() {
  Show(Ui_, kAreaTableTitle, RoadWayTable(SelectionItems(CurrentSelection())));
}

// ---- sidewalks ----

bool TTrotuarEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TTrotuarItem::kTag);
}

TTrotuarEditorModule::TTrotuarEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), PaspCategoryInfo(this, kCategory, "Категория пасп."),
      MaterialInfo(this, kCategory, "Материал"), BortLenInfo(this, kCategory, "Длина прил. борта"),
      Sq_wo_bortInfo(this, kCategory, "Площадь без борта"), BortSqInfo(this, kCategory, "Площадь прил. борта"),
      Report(this, kCategory, kTrotuarTableTitle), Ui_(services.AreaEditor) {
  InitSurfaceCells<TTrotuarItem>(*this, Ui_, PaspCategoryInfo, MaterialInfo);
  // The lambda asks the module again at each reading, so the sums follow the selection without any
  // update handler.
  InitCurbCells<TTrotuarItem>(BortLenInfo, Sq_wo_bortInfo, BortSqInfo, [this] { return SelectedSidewalks(); });
  Report.SetImage(Img24x24, kTrotuarTableImage);
  Report.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TTrotuarItem*> TTrotuarEditorModule::SelectedSidewalks() const { return SelectedOf<TTrotuarItem>(*this); }

void TTrotuarEditorModule::EditPasspCategory() { PaspCategoryInfo.Click(); }
void TTrotuarEditorModule::EditMaterial() { MaterialInfo.Click(); }

void TTrotuarEditorModule::ShowReport() {
  Show(Ui_, kTrotuarTableTitle, TrotuarTable(SelectionItems(CurrentSelection())));
}

// ---- lawns ----

bool TGazonEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TGazonItem::kTag);
}

TGazonEditorModule::TGazonEditorModule(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), ConnectedBortLenInfo(this, kCategory, "Длина прил. борта"),
      Sq_wo_BortInfo(this, kCategory, "Площадь без борта"), BortSqInfo(this, kCategory, "Площадь прил. борта"),
      Report(this, kCategory, kGazonTableTitle), Ui_(services.AreaEditor) {
  // Lawns get the curb cells only; no surface cells are wired for them.
  InitCurbCells<TGazonItem>(ConnectedBortLenInfo, Sq_wo_BortInfo, BortSqInfo, [this] { return SelectedLawns(); });
  Report.SetImage(Img24x24, kGazonTableImage);
  Report.OnExecute = [this](TFloatingAction&) { ShowReport(); };
}

std::vector<TGazonItem*> TGazonEditorModule::SelectedLawns() const { return SelectedOf<TGazonItem>(*this); }

void TGazonEditorModule::ShowReport() { Show(Ui_, kGazonTableTitle, GazonTable(SelectionItems(CurrentSelection()))); }

// The order here is the order in which the host receives the classes. A module added here also
// needs its name in the list below, or it stays registered.
void RegisterAreaEditorModules(TPlanHost& host, const TEditorServices& services) {
  host.RegisterContextModule(ContextModuleClassOf<TPolygonEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TRoadWayEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TTrotuarEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TGazonEditorModule>(services));
}

// Works by class name alone, so it needs neither the services nor the instances.
void UnregisterAreaEditorModules(TPlanHost& host) {
  for (const char* name : {TPolygonEditorModule::kClassName, TRoadWayEditorModule::kClassName,
                           TTrotuarEditorModule::kClassName, TGazonEditorModule::kClassName})
    host.UnregisterContextModule(name);
}

}  // namespace ulitsa
