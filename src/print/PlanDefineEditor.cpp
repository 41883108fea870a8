/*
 * Edits the print sheets of a plan: their format, indents, scale, DPI, layers and corner stamps,
 * their direction on the plan, and their output as packed files. The module follows the selection,
 * shows the first selected sheet's values, and for editing builds a short-lived model that it
 * passes to the user interface. The model's setters check their input, open an undo step, change
 * the sheet through editor_rule::ChangeItem and then refresh the host. DPI, layers and packed
 * output can be extended to the other selected sheets after a question. Turning is done by the
 * module itself, by a quarter or towards a mouse click.
 */
#include "print/PlanDefineEditor.h"

#include <cmath>
#include <numbers>

#include "base/Error.h"
#include "base/Numbers.h"
#include "model/Undo.h"
#include "plan/ImageLists.h"
#include "plan/PlanHost.h"
#include "print/SheetGeometry.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

namespace {

constexpr int kMaxMillimetres = 2000;
// The images of the sheet editor and of the quarter turn in Img24x24.
constexpr int kSheetEditorImage = 190;
constexpr int kSheetTurnImage = 191;
constexpr int kSheetTurnByMouseImage = 192;

// Both ends are allowed, so a zero indent passes, and so does a zero format side.
bool InRange(int v) { return v >= 0 && v <= kMaxMillimetres; }

// The number a box's text holds, else the conversion error the box raises.
double NumberOf(const std::string& text) {
  const std::optional<double> v = ParseFloat(text);
  if (!v || !std::isfinite(*v)) throw EUlitsaError("'" + text + "' is not a valid floating point value");
  return *v;
}

}  // namespace

// The model keeps plain pointers and references to the sheets, the interface and the host, so all
// of them must outlive it. The selected list may contain the current sheet; the loops over the
// others skip it.
TPlanDefineEditorModel::TPlanDefineEditorModel(TPlanDefineItem& sheet, std::vector<TPlanDefineItem*> selected,
                                               IEditorModuleUi& ui, TPlanHost* host)
    : Current(&sheet), SelectedSheets(std::move(selected)), Ui(ui), Host(host) {}

void TPlanDefineEditorModel::Change(TPlanDefineItem& sheet, const std::function<void()>& set) {
  editor_rule::ChangeItem(sheet, set);
}

bool TPlanDefineEditorModel::SetFormat(int height, int width) {
  // Both sides are checked before the undo step opens, so a refusal changes nothing and leaves no
  // step behind.
  if (!InRange(height) || !InRange(width)) return false;
  TUndoStep step(Current->Street(), "Формат плана");
  Change(*Current, [&] {
    Current->FormatHeight = height;
    Current->FormatWidth = width;
  });
  editor_rule::Refresh(Host);
  return true;
}

bool TPlanDefineEditorModel::SetIndents(int left, int right, int top, int bottom) {
  if (!InRange(left) || !InRange(right) || !InRange(top) || !InRange(bottom)) return false;
  TUndoStep step(Current->Street(), "Отступы");
  Change(*Current, [&] {
    Current->IndentLeft = left, Current->IndentRight = right;
    Current->IndentTop = top, Current->IndentBottom = bottom;
  });
  editor_rule::Refresh(Host);
  return true;
}

void TPlanDefineEditorModel::SetScaleText(const std::string& text) {
  const double n = NumberOf(text);
  // The text is the denominator: "500" is stored as 1 / 500 = 0.002. Zero has to be refused before
  // the division.
  if (!(n > 0) || n > 1e9) throw EUlitsaError("Масштаб должен быть больше нуля: " + text);
  TUndoStep step(Current->Street(), "Масштаб");
  Change(*Current, [&] { Current->Scale = 1 / n; });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::SetDpiText(const std::string& text) {
  const double n = NumberOf(text);
  // Whole numbers only: "300" passes and "300.5" raises an error. The range check also makes the
  // cast to int32 below exact.
  if (n != std::floor(n) || n < 1 || n > 9600) throw EUlitsaError("DPI должно быть целым от 1 до 9600: " + text);
  const auto dpi = static_cast<int32_t>(n);
  TUndoStep step(Current->Street(), "DPI");
  if (Current->DPI != dpi) Change(*Current, [&] { Current->DPI = dpi; });
  // The question is asked even when the current sheet already had this value, so its DPI can be
  // carried over to the rest. The step opened above is still alive, so the other sheets' changes
  // fall within it too.
  if (SelectedSheets.size() > 1 && Ui.Confirm(kSetDpiForOthers))
    for (TPlanDefineItem* other : SelectedSheets)
      if (other != Current && other->DPI != dpi) Change(*other, [&] { other->DPI = dpi; });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::SetLandscape(bool on) {
  TUndoStep step(Current->Street(), "Поворот штампа");
  Change(*Current, [&] { Current->Landscape = on; });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::SetLayers(const TTagSet& layers) {
  // Unlike with DPI, an unchanged set ends here, with no step and no question about the other
  // sheets.
  if (layers == Current->Layers) return;
  TUndoStep step(Current->Street(), "Слои распечатки");
  Change(*Current, [&] { Current->Layers = layers; });
  if (SelectedSheets.size() > 1 && Ui.Confirm(kSetLayersForOthers))
    for (TPlanDefineItem* other : SelectedSheets)
      if (other != Current && other->Layers != layers) Change(*other, [&] { other->Layers = layers; });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::LoadStamp(TStampCorner c, const std::filesystem::path& path) {
  TReadStream in = TReadStream::FromFile(path);
  // The trial structure gets the same batch factory and marking source as the street, so the file
  // is tried under the street's own conditions.
  TStreetStructure probe(&Current->Street().BatchFactory(), Current->Street().DefaultMarkingSource());
  probe.LoadFromStream(in);  // a bad file stops here, the stamp untouched
  TUndoStep step(Current->Street(), "Штамп");
  Change(*Current, [&] {
    TStreetStructure& stamp = Current->CreateStamp(c);
    // The first stream has been used up by the trial, so the file is opened a second time for the
    // real load.
    TReadStream again = TReadStream::FromFile(path);
    stamp.LoadFromStream(again);
  });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::SaveStamp(TStampCorner c, const std::filesystem::path& path) const {
  const TStreetStructure* stamp = Current->Stamp(c);
  if (!stamp) throw EUlitsaError("Штампа нет");
  WriteFileAtomic(path, stamp->SaveToBytes());
}

void TPlanDefineEditorModel::KillStamp(TStampCorner c) {
  // With no stamp in that corner there is nothing to undo, so no step is opened.
  if (!Current->Stamp(c)) return;
  TUndoStep step(Current->Street(), "Удалить штамп");
  Change(*Current, [&] { Current->FreeStamp(c); });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::LoadFormat(const std::filesystem::path& path) {
  TUndoStep step(Current->Street(), "Формат плана");
  Change(*Current, [&] { ReadSheetFormatFile(*Current, path); });
  editor_rule::Refresh(Host);
}

void TPlanDefineEditorModel::SaveFormat(const std::filesystem::path& path) const {
  WriteSheetFormatFile(*Current, path);
}

std::filesystem::path TPlanDefineEditorModel::PackedFileName(
    const std::filesystem::path& folder, const std::string& streetFile, const std::string& sheetName,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  // Only the bare name of the street file is used: "maps/north.dat" and sheet "A" give
  // "north-A.PdrPrint", then "north-A_1.PdrPrint", "north-A_2.PdrPrint" and so on until a name is
  // free. An empty exists function accepts the first name unchecked.
  const std::string stem = std::filesystem::path(streetFile).stem().string() + "-" + sheetName;
  std::filesystem::path name = folder / (stem + ".PdrPrint");
  for (int k = 1; exists && exists(name); ++k) name = folder / (stem + "_" + std::to_string(k) + ".PdrPrint");
  return name;
}

std::vector<std::filesystem::path> TPlanDefineEditorModel::WritePackedFiles(const std::filesystem::path& path,
                                                                            const std::string& streetFile,
                                                                            const TSheetSurfaceFactory& surfaces,
                                                                            const TSheetProgressFn& progress) {
  std::vector<std::filesystem::path> written;
  const bool all = SelectedSheets.size() > 1 && Ui.Confirm(kPackedForOthers);
  // A single sheet goes to exactly the given path. For several sheets only its folder counts, and
  // the names are made from the street file and the sheet names.
  if (!all) {
    if (WritePackedSheet(*Current, path, WithFrame, surfaces, progress)) written.push_back(path);
    return written;
  }
  const auto exists = [](const std::filesystem::path& p) {
    std::error_code ec;
    // A check that fails with an error answers false, so the name then counts as free.
    return std::filesystem::exists(p, ec);
  };
  for (TPlanDefineItem* sheet : SelectedSheets) {
    // The name is looked for anew before each sheet, so a file already written for a sheet of the
    // same name is seen and the next one gets a number.
    const std::filesystem::path name = PackedFileName(path.parent_path(), streetFile, sheet->SheetName(), exists);
    // A false answer ends the whole series; the files finished before it stay on disk and are
    // returned.
    if (!WritePackedSheet(*sheet, name, WithFrame, surfaces, progress)) break;
    written.push_back(name);
  }
  return written;
}

// ---- the module ----

bool TPlanDefineEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TPlanDefineItem::kTag);
}

// Wires the info cells, the actions and the mouse mode to this object. The handlers capture this
// and read the selection again on each call, so no sheet pointer is kept between events.
TPlanDefineEditorModule::TPlanDefineEditorModule(TPlanHost& host, IPlanDefineEditorUi*& ui)
    : TContextDataModule(host), NameInfo(this, kCategory, "Имя"), FormatInfo(this, kCategory, "Формат"),
      ScaleInfo(this, kCategory, "Масштаб"), DpiInfo(this, kCategory, "DPI"),
      EditAction(this, kCategory, kSheetEditorCaption), TurnAction(this, kCategory, "Повернуть план на 90°"),
      TurnByMouseAction(this, kCategory, "Повернуть план мышью"), TurnMode(this, "Поворот плана"), Ui_(ui) {
  auto first = [this]() -> TPlanDefineItem* {
    const auto sheets = SelectedSheets();
    return sheets.empty() ? nullptr : sheets.front();
  };
  NameInfo.OnGetInfo = [first](TInfoStringAction&, std::string& info) {
    if (TPlanDefineItem* s = first()) info = s->SheetName();
  };
  FormatInfo.OnGetInfo = [first](TInfoStringAction&, std::string& info) {
    if (TPlanDefineItem* s = first()) info = std::to_string(s->FormatWidth) + "x" + std::to_string(s->FormatHeight);
  };
  ScaleInfo.OnGetInfo = [first](TInfoStringAction&, std::string& info) {
    // Rounding hides the error of the stored reciprocal, so 0.002 shows as 1:500. A scale of zero
    // or less leaves the text alone and avoids the division.
    if (TPlanDefineItem* s = first(); s && s->Scale > 0) info = "1:" + FormatFloat(std::nearbyint(1 / s->Scale));
  };
  DpiInfo.OnGetInfo = [first](TInfoStringAction&, std::string& info) {
    if (TPlanDefineItem* s = first()) info = std::to_string(s->DPI);
  };
  for (TInfoStringAction* cell : {&NameInfo, &FormatInfo, &ScaleInfo, &DpiInfo})
    cell->OnClick = [this](TInfoStringAction&) { Edit(); };
  EditAction.SetImage(Img24x24, kSheetEditorImage);
  TurnAction.SetImage(Img24x24, kSheetTurnImage);
  EditAction.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = a.Visible = !SelectedSheets().empty(); };
  EditAction.OnExecute = [this](TFloatingAction&) { Edit(); };
  TurnAction.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = a.Visible = !SelectedSheets().empty(); };
  TurnAction.OnExecute = [this](TFloatingAction&) { TurnQuarter(); };
  TurnByMouseAction.SetImage(Img24x24, kSheetTurnByMouseImage);
  TurnByMouseAction.OnUpdateState = [this](TFloatingAction& a) { a.Enabled = a.Visible = !SelectedSheets().empty(); };
  TurnByMouseAction.OnExecute = [this](TFloatingAction&) { SetTurnMode(true); };
  // The mode's context holds as long as at least one sheet is selected.
  TurnMode.OnCheckContext = [this](TMouseEvents&) { return !SelectedSheets().empty(); };
  // A turn does not end the mode, so further clicks can correct the direction; Escape below leaves
  // it.
  TurnMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) TurnTowards(e.Plan);
  };
  TurnMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    if (e.Key != vk::Escape) return false;
    SetTurnMode(false);
    return true;
  };
  Host().LeaveWhenDestroyed(TurnMode);
}

// The host was given the address of TurnMode, a member of this object, so it has to let go of it
// before the member is destroyed.
TPlanDefineEditorModule::~TPlanDefineEditorModule() { Host().ReleaseMode(TurnMode); }

void TPlanDefineEditorModule::SetTurnMode(bool on) {
  const bool active = Host().ActiveMode() == &TurnMode;
  // The previous mode is recorded only when the turn mode is not yet active; a repeated call would
  // otherwise store TurnMode as its own predecessor.
  if (on && !active && !SelectedSheets().empty()) {
    ModeBefore = Host().ActiveMode();
    Host().SetMouseMode(&TurnMode);
  } else if (!on && active) {
    // The mode that was active before comes back (none when it is gone).
    TMouseEvents* before = ModeBefore.Get();
    // The pointer was taken out first, because it could not be read after the reset.
    ModeBefore.Reset();
    Host().SetMouseMode(before);
    Host().Refresh();
  }
}

// Each selected sheet turns about its own first point until its second point lies in the direction
// of the click, all in one undo step. With the first point at (10, 10), the second at (15, 10) and
// a click at (10, 30), the second moves to (10, 15).
void TPlanDefineEditorModule::TurnTowards(const TXYZ& towards) {
  const std::vector<TPlanDefineItem*> sheets = SelectedSheets();
  if (sheets.empty()) return;
  TUndoStep step(sheets.front()->Street(), "Повернуть план");
  for (TPlanDefineItem* s : sheets) {
    if (s->Points.Count() < 2) continue;
    const TXYZ p0 = s->Points.GetPoint(0);
    const TXYZ dir{towards.X - p0.X, towards.Y - p0.Y, 0};
    // A click on the first point itself gives no direction, so that sheet stays as it is.
    if (VecLength(dir) < 1e-9) continue;
    const TXYZ arm = s->Points.GetPoint(1) - p0;
    editor_rule::ChangeItem(*s, [&] {
      // The arm is laid along the X axis at its length in the plan and then turned by the click's
      // angle, so that length and the height difference between the points are kept.
      s->Points.SetPoint(1, p0 + RotateXY(TXYZ{std::hypot(arm.X, arm.Y), 0, arm.Z}, VecAngle(dir)));
    });
  }
  editor_rule::Refresh(&Host());
}

std::vector<TPlanDefineItem*> TPlanDefineEditorModule::SelectedSheets() const {
  return AllOf<TPlanDefineItem>(SelectionItems(CurrentSelection()));
}

void TPlanDefineEditorModule::Edit() {
  const std::vector<TPlanDefineItem*> sheets = SelectedSheets();
  // Without an interface there is nobody to show the sheet to, and the call does nothing.
  if (sheets.empty() || !Ui_) return;
  TPlanDefineEditorModel model(*sheets.front(), sheets, *Ui_, &Host());
  if (TStreetsHolderModule* holder = Host().Holder()) model.StreetFile = holder->CurrentFileName();
  // The model is a local object that ends with this function, so EditSheet must be done with it
  // when it returns.
  Ui_->EditSheet(model);
}

// Turns each sheet from its present direction, unlike TurnTowards, which sets an absolute one;
// four turns bring a sheet back, apart from rounding. The first point stays fixed, and sheets with
// fewer than two points have no direction and are skipped.
void TPlanDefineEditorModule::TurnQuarter() {
  const std::vector<TPlanDefineItem*> sheets = SelectedSheets();
  if (sheets.empty()) return;
  TUndoStep step(sheets.front()->Street(), "Повернуть план на 90°");
  for (TPlanDefineItem* s : sheets) {
    if (s->Points.Count() < 2) continue;
    editor_rule::ChangeItem(*s, [&] {
      const TXYZ p0 = s->Points.GetPoint(0);
      s->Points.SetPoint(1, p0 + RotateXY(s->Points.GetPoint(1) - p0, std::numbers::pi / 2));
    });
  }
  editor_rule::Refresh(&Host());
}

// The module's constructor binds a reference to the pointer variable, not to a copy of its value,
// so the caller's variable must last as long as modules can be created from this registration.
void RegisterPlanDefineEditorModule(TPlanHost& host, IPlanDefineEditorUi*& ui) {
  host.RegisterContextModule(ContextModuleClassOf<TPlanDefineEditorModule>(ui));
}

void UnregisterPlanDefineEditorModule(TPlanHost& host) {
  // Removal goes by the class name, so no instance of the module is needed.
  host.UnregisterContextModule(TPlanDefineEditorModule::kClassName);
}

}  // namespace ulitsa
