/*
 * Runs the interactive editing of the selected item's contour: it ties buttons, mouse modes,
 * information cells and drawing handlers to the point commands. The street, item and vertex are
 * looked up anew at each event, and the vertex is the contour's own SelectedIndex. In the dragging
 * modes a left press opens an undo step with BeginDrag, the moves edit inside it and EndDrag
 * closes it on release. The drawing handlers show the cut line, rays and connect targets from
 * members that the mouse handlers set, so a handler that changes them must also ask for a refresh.
 */
#include "plan/PointsEditor.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "base/Error.h"
#include "base/Numbers.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/ContextModule.h"
#include "plan/PlanHost.h"
#include "render/OverlayMarkers.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

namespace {

constexpr TColor kRed = MakeColor(255, 0, 0, 255);
constexpr TUiColor kBlue = UiRgb(0, 0, 255);
constexpr TUiColor kWhite = UiRgb(255, 255, 255);
constexpr double kDegree = std::numbers::pi / 180;

// The first image of the editor's buttons in Img24x24.
constexpr int kFirstImage = 13;

// Compares the whole state, so a modifier that was not asked for fails the test too: Ctrl + Shift
// + left is not LeftWith(s, true, false).
bool LeftWith(const TShiftState& s, bool ctrl, bool shift) {
  TShiftState want;
  want.Left = true;
  want.Ctrl = ctrl;
  want.Shift = shift;
  return s == want;
}

std::string Fixed52(double v) { return FormatFixedWidth(v, 5, 2); }

}  // namespace

TPointsEditorModule::TPointsEditorModule(TPlanHost& host, IPointsEditorUi* ui)
    : TComponentOwner(host),
      AllowSuperConnect(RegReadBool(regkeys::PointsEditorModule, regkeys::AllowSuperConnect, false)),
      AddPoint(this, kCategory, "Добавить точку. "), MovePoint(this, kCategory, "Переместить точку. "),
      StereoMove(this, kCategory, "Стерео измерение"), ConnectPoint(this, kCategory, "Присоединить точку. "),
      DeletePoint(this, kCategory, "Удалить точку. "), RotateEdge(this, kCategory, "Вращать ребро. "),
      MoveAll(this, kCategory, "Переместить объект. "), RotateAll(this, kCategory, "Вращать объект. "),
      EdgeLen(this, kCategory, "Длина ребра"), EdgeAngle(this, kCategory, "Угол ребра"),
      Spline(this, kCategory, "Кривой контур"), DropItems(this, kCategory, "Разбить объект"),
      DropLine(this, kCategory, "Разделить в выбранной точке"), LinkItems(this, kCategory, "Слить объекты"),
      LinkManyLines(this, kCategory, "Слить непрерывные участки"),
      DisconnectPoint(this, kCategory, "Отделить присоединенную точку"),
      InvertDirection(this, kCategory, "Сменить направление"),
      ArrangeAngles(this, kCategory, "Автоматическое выравнивание углов."), Scale(this, kCategory, "Масштабировать."),
      AddPointMode(this, "Добавение точек", 13), MovePointMode(this, "Сдвиг точек", 11),
      ConnectPointMode(this, "Присоединение точек", 14), DeletePointMode(this, "Удаение точек", 12),
      RotateEdgeMode(this, "Вращение ребра", 24), MoveAllMode(this, "Сдвиг объекта", 20),
      RotateAllMode(this, "Вращение объекта", 25), DropMode(this, "Деление объекта", 29),
      // Cross hairs: the point-moving cursor of the cursors module.
      StereoMode(this, "", 11), EdgeLenInfo(this, kInfoCategory, "Длина ребра", uicolor::Window, kBlue),
      ContourLenInfo(this, kInfoCategory, "Длина контура", uicolor::Window, kBlue),
      AllLengthInfo(this, kInfoCategory, "Длина общая", uicolor::Window, kBlue),
      PntCoordInfoX(this, kExoticCategory, "Коорд. абс. X"), PntCoordInfoY(this, kExoticCategory, "Коорд. абс. Y"),
      PntCoordInfoZ(this, kExoticCategory, "Коорд. абс. Z"),
      SelectedIndex(this, kTechCategory, "SelectedIndex", uicolor::Black, kWhite), Host_(host), Ui_(ui) {
  InitActions();
  InitModes();
  InitInfoCells();
  // The drawing handlers are registered with this module as their owner, the key by which the
  // destructor removes them. They capture `this` and must not outlive it.
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawVertexOverlay(p); });
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawCutLine(p); });
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawConnectTargets(p); });
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawStereoRays(p); });
}

// An open undo step is closed first, while the host can still be asked whether the street is open.
// Then the handlers go, and last the host lets go of the modes, which are members about to be
// destroyed.
TPointsEditorModule::~TPointsEditorModule() {
  EndDrag();
  Host_.RemoveHandlers(this);
  for (TMouseEvents* m : Modes()) Host_.ReleaseMode(*m);
}

// InitModes gives the common handlers to the modes listed here and the destructor releases the
// same ones, so a new mode must be entered here as well.
std::array<TMouseEvents*, 9> TPointsEditorModule::Modes() {
  return {&AddPointMode, &MovePointMode, &ConnectPointMode, &DeletePointMode, &RotateEdgeMode,
          &MoveAllMode,  &RotateAllMode, &DropMode,         &StereoMode};
}

// ---- state ----

TStreetStructure* TPointsEditorModule::Street() const { return Host_.CurrentStreet(); }

// A non-null answer implies an open street, which is why callers dereference Street() without a
// test of its own once they have an item.
TAbstractItem* TPointsEditorModule::CurrentItem() const {
  TStreetStructure* s = Street();
  return s ? PointsEditItem(*s) : nullptr;
}

// Folds no street, no editable item and an index outside the contour into the one answer -1.
int TPointsEditorModule::SelectedVertex() const {
  const TAbstractItem* it = CurrentItem();
  return it && ValidVertex(*it, it->Points.SelectedIndex) ? it->Points.SelectedIndex : -1;
}

// There is a cut line only between the press and the release of its drag.
std::optional<TPointsEditorModule::TSegment> TPointsEditorModule::CutLine() const {
  if (!Cutting_) return std::nullopt;
  return TSegment{CutA_, CutB_};
}

std::optional<TPointsEditorModule::TSegment> TPointsEditorModule::StereoRay(int i) const {
  if (i == 0 && HasRay1_) return TSegment{Ray1Near_, Ray1Far_};
  if (i == 1 && HasRay2_) return TSegment{Ray2Near_, Ray2Far_};
  return std::nullopt;
}

void TPointsEditorModule::Done() { Host_.Refresh(); }

// Compares addresses and does not dereference `s`, so it can be asked about a street that has been
// closed since the pointer was stored.
bool TPointsEditorModule::StreetOpen(const TStreetStructure* s) const {
  const TStreetsHolderModule* h = Host_.Holder();
  if (!h || !s) return false;
  for (int i = 0; i < h->Count(); ++i)
    if (&h->StreetAt(i) == s) return true;
  return false;
}

// A drag still open is closed first, so that each Begin on a history gets its End even when the
// release of the button never arrived.
void TPointsEditorModule::BeginDrag(const char* name) {
  EndDrag();
  // The street is remembered from the press, so that EndDrag closes the step on the same history
  // even if another street has become current meanwhile.
  DragStreet_ = Street();
  if (DragStreet_) DragStreet_->History().Begin(name);
}

// Does nothing without a drag, so callers need not check first.
void TPointsEditorModule::EndDrag() {
  // A street closed in the middle of the drag is only forgotten; its history is not touched.
  if (DragStreet_ && StreetOpen(DragStreet_)) DragStreet_->History().End();
  DragStreet_ = nullptr;
}

// A move with no button down while a drag is open means that the release was not delivered here.
// The drag is finished now, since otherwise the undo step would stay open. Cut drags open no step,
// so DropMode.OnMouseMove does this check for itself.
void TPointsEditorModule::EndDragUnlessHeld(const TPlanMouseEvent& e) {
  if (DragStreet_ && !e.Shift.AnyButton()) {
    EndDrag();
    MovingAll_ = Rotating_ = Cutting_ = false;
  }
}

// ---- actions ----

void TPointsEditorModule::InitAction(TFloatingAction& a, TShortCut shortCut, int image, std::function<void()> run) {
  a.ShortCut = shortCut;
  a.ImageIndex = image;
  a.Images = &Img24x24;
  // The closure outlives this call, so it owns `run` by move. The view is refreshed after the
  // command whether or not it changed the street.
  a.OnExecute = [this, run = std::move(run)](TFloatingAction&) {
    run();
    Done();
  };
}

void TPointsEditorModule::InitActions() {
  // The images follow the order of the InitAction calls: AddPoint gets 13, MovePoint 14,
  // StereoMove 15. Inserting or moving a call shifts the image of each action after it.
  int image = kFirstImage;
  auto mode = [this](TMouseEvents& m) { return [this, &m] { Host_.SetMouseMode(&m); }; };
  // The current item and its selected vertex, for the commands that need both.
  auto withVertex = [this](auto f) {
    // `f` is copied because the returned closure is kept by the action. The index is handed over
    // unchecked; the commands themselves refuse one that is out of range.
    return [this, f] {
      TAbstractItem* it = CurrentItem();
      TStreetStructure* s = Street();
      if (it && s) f(*s, *it, it->Points.SelectedIndex);
    };
  };
  InitAction(AddPoint, 'A', image++, mode(AddPointMode));
  InitAction(MovePoint, 'M', image++, mode(MovePointMode));
  // Measuring starts without rays from an earlier attempt. The mode is set on StereoHost when
  // there is one, otherwise on the module's own host.
  InitAction(StereoMove, 'K', image++, [this] {
    HasRay1_ = HasRay2_ = false;
    (StereoHost ? *StereoHost : Host_).SetMouseMode(&StereoMode);
  });
  InitAction(ConnectPoint, 'C', image++, mode(ConnectPointMode));
  InitAction(DeletePoint, 'D', image++, mode(DeletePointMode));
  InitAction(RotateEdge, scShift | 'R', image++, mode(RotateEdgeMode));
  InitAction(MoveAll, 'T', image++, mode(MoveAllMode));
  InitAction(RotateAll, 'R', image++, mode(RotateAllMode));
  InitAction(EdgeLen, '1', image++, [this] { EditEdgeLength(); });
  InitAction(EdgeAngle, '2', image++, [this] { EditEdgeAngle(); });
  // The pressed look is set from the contour's Spline flag in UpdateStates.
  Spline.Toggle = true;
  InitAction(Spline, 0, image++, withVertex([](TStreetStructure& s, TAbstractItem& it, int) { ToggleSpline(s, it); }));
  InitAction(DropItems, vk::OemSlash, image++, mode(DropMode));
  InitAction(DropLine, scCtrl | vk::OemSlash, image++,
             withVertex([](TStreetStructure& s, TAbstractItem& it, int v) { SplitAt(s, it, v); }));
  // The order of selection matters: the second item is joined into the first and freed, so the
  // first one survives.
  InitAction(LinkItems, '7', image++, [this] {
    TStreetStructure* s = Street();
    if (s && s->Selection.Count() == 2 && s->Selection.Items(0) && s->Selection.Items(1))
      JoinItems(*s, *s->Selection.Items(0), *s->Selection.Items(1));
  });
  // Shares the key 7 with LinkItems. That action is enabled for exactly two selected items and
  // this one from three up, so at most one of them is enabled at a time.
  InitAction(LinkManyLines, '7', image++, [this] {
    if (TStreetStructure* s = Street()) JoinLines(*s, s->Selection.All());
  });
  // The qualification is needed: inside the class the plain name means the action member, which
  // hides the free function of the same name.
  InitAction(DisconnectPoint, vk::OemMinus, image++,
             withVertex([](TStreetStructure& s, TAbstractItem& it, int v) { ulitsa::DisconnectPoint(s, it, v); }));
  InitAction(InvertDirection, 'B', image++,
             withVertex([](TStreetStructure& s, TAbstractItem& it, int) { ulitsa::InvertDirection(s, it); }));
  InitAction(ArrangeAngles, 0, image++,
             withVertex([](TStreetStructure& s, TAbstractItem& it, int) { ulitsa::ArrangeAngles(s, it); }));
  InitAction(Scale, '8', image++, [this] { ScaleSelected(); });
  // Every button's hook sets the states of all from one look at the selection, so that each is current
  // whichever of them a shortcut asks first.
  for (TFloatingAction* a : {&AddPoint, &MovePoint, &StereoMove, &ConnectPoint, &DeletePoint, &RotateEdge, &MoveAll,
                             &RotateAll, &EdgeLen, &EdgeAngle, &Spline, &DropItems, &DropLine, &LinkItems,
                             &LinkManyLines, &DisconnectPoint, &InvertDirection, &ArrangeAngles, &Scale})
    a->OnUpdateState = [this](TFloatingAction&) { UpdateStates(); };
}

// Derives the visible and enabled states of the buttons from the current selection alone, so it
// may run any number of times and in any order with other calls.
void TPointsEditorModule::UpdateStates() {
  TAbstractItem* it = CurrentItem();
  TStreetStructure* s = Street();
  // Null only without a street. An item implies a street, so the tests below may use `sel` once
  // `has` holds.
  const TConnectedItems* sel = s ? &s->Selection : nullptr;
  const bool has = it != nullptr;
  // Zero without an item, so that the comparisons of `n` below fail by themselves.
  const int n = has ? it->Points.Count() : 0;
  // With -1 the tests below that need a vertex fail. Splitting a line needs an inner vertex, from
  // 1 to n - 2: in a line of 5 points that is 1, 2 or 3.
  const int v = SelectedVertex();
  const bool path = has && !it->IsPointLike();
  // A hidden action is also disabled, whatever the second condition says.
  auto set = [](TFloatingAction& a, bool visible, bool enabled) {
    a.Visible = visible;
    a.Enabled = visible && enabled;
  };
  set(AddPoint, has, has && n < it->MaxPointCount());
  for (TFloatingAction* a : {&MovePoint, &ConnectPoint, &RotateEdge, &MoveAll, &RotateAll, &Scale})
    set(*a, has, n >= 1);
  set(StereoMove, has && VideoCurrent(), v >= 0);
  set(DeletePoint, has, has && n > it->MinPointCount());
  // `path` comes first because it is what proves that `it` is not null.
  const bool edge = path && VertexStartsEdge(*it, v);
  set(EdgeLen, path, edge);
  set(EdgeAngle, path, edge);
  const bool canSpline = has && it->Points.CanSpline();
  set(Spline, has, canSpline);
  // A contour that cannot be a spline shows the button released even if its flag is set.
  Spline.SetPressed(canSpline && it->Points.Spline);
  set(DropItems, path, n > 1);
  set(DropLine, has && sel->Count() == 1 && dynamic_cast<TLineItem*>(it), v >= 1 && v <= n - 2);
  // The items are tested for null before CanLinkWith is asked, as the selection may hold empty
  // places.
  const bool link =
      sel && sel->Count() == 2 && sel->Items(0) && sel->Items(1) && sel->Items(0)->CanLinkWith(*sel->Items(1));
  set(LinkItems, link, link);
  // SelectionIsOneKind comes before the cast, so that the type of the first item stands for the
  // whole selection.
  const bool many = sel && sel->Count() >= 3 && SelectionIsOneKind(sel) && dynamic_cast<TLineItem*>(sel->Items(0));
  set(LinkManyLines, many, many);
  set(DisconnectPoint, has, v >= 0 && PointUsers(*it, v) > 1);
  set(InvertDirection, has && IsDirectedKind(it->KindTag()), n > 1);
  set(ArrangeAngles, has && CanArrangeAngles(it->KindTag()), n > 3);
}

// ---- value commands ----

bool TPointsEditorModule::AskValue(const std::string& prompt, double& value, const TNumberRange& range) {
  // Without a user interface there is nobody to ask, which counts as a cancelled dialog.
  if (!Ui_) return false;
  const double old = value;
  // OK on the value as shown keeps it exactly, and then nothing needs doing.
  return AskFloat(Ui_->Dialogs(), prompt, TDialogPlace::AtMouse(), value, range) && value != old;
}

void TPointsEditorModule::EditEdgeLength() {
  TAbstractItem* it = CurrentItem();
  const int v = SelectedVertex();
  // Repeats the button's condition because a click on the information cell comes here too, without
  // passing UpdateStates.
  if (!it || it->IsPointLike() || !VertexStartsEdge(*it, v)) return;
  double len = it->Points.EdgeLength(v);
  if (AskValue("Длина ребра", len, {0, std::numeric_limits<double>::max()})) SetEdgeLength(*Street(), *it, v, len);
  Done();
}

void TPointsEditorModule::EditEdgeAngle() {
  TAbstractItem* it = CurrentItem();
  const int v = SelectedVertex();
  if (!it || it->IsPointLike() || !VertexStartsEdge(*it, v)) return;
  // The dialog works in degrees and the contour in radians: pi / 2 is shown as 90, and an entered
  // 45 is passed on as pi / 4. An unchanged value never reaches SetEdgeAngle, so the conversion
  // there and back cannot nudge the edge.
  double deg = it->Points.EdgeDirection(v) / kDegree;
  if (AskValue("Угол ребра", deg)) SetEdgeAngle(*Street(), *it, v, deg * kDegree);
  Done();
}

void TPointsEditorModule::EditCoordinate(int axis) {
  TAbstractItem* it = CurrentItem();
  const int v = SelectedVertex();
  // The check of `axis` also keeps the index into kPrompts within its three entries.
  if (!it || v < 0 || axis < 0 || axis > 2) return;
  const TXYZ p = it->Points.GetPoint(v);
  double value = axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
  static const char* const kPrompts[] = {"Коорд. абс. X", "Коорд. абс. Y", "Коорд. абс. Z"};
  if (AskValue(kPrompts[axis], value)) SetPointCoordinate(*Street(), *it, v, axis, value);
  Done();
}

void TPointsEditorModule::ScaleSelected() {
  TAbstractItem* it = CurrentItem();
  if (!it) return;
  const int v = SelectedVertex();
  // The Scale button needs only a point in the contour, not a selected one, so a missing vertex is
  // reported here instead of being passed over silently.
  if (v < 0) throw EUlitsaError(kScaleNeedsPoint);
  // The dialog starts at 1, the factor that changes nothing, so confirming it as shown does
  // nothing.
  double factor = 1;
  // The selected vertex is the fixed centre, but all selected items are scaled about it, not just
  // the current one.
  if (AskValue("масштаб", factor)) ScaleSelection(*Street(), it->Points.GetPoint(v), factor);
  Done();
}

// ---- mouse modes ----

void TPointsEditorModule::InitMode(TMouseEvents& m) {
  // The default condition for a mode; StereoMode replaces it with a stricter one in InitModes.
  m.OnCheckContext = [this](TMouseEvents&) { return CurrentItem() != nullptr; };
  Host_.LeaveWhenDestroyed(m);
  // Closes a step left open and clears the flags of whole-item and cut drags, so that a later move
  // does not carry on an old drag.
  m.BeforeSendEvents = [this](TMouseEvents&) {
    EndDrag();
    MovingAll_ = Rotating_ = Cutting_ = false;
  };
}

// Answers true for each right press, even without an item, so that callers stop there and do not
// treat it as an edit. The nearest vertex is taken however far away it is; an empty contour gives
// -1.
bool TPointsEditorModule::PickOnRight(const TPlanMouseEvent& e) {
  if (e.Button != TMouseButton::Right) return false;
  if (TAbstractItem* it = CurrentItem()) {
    it->Points.SelectedIndex = NearestVertex(*it, e.Plan);
    Done();
  }
  return true;
}

// Takes the snapshots that MoveSnapshot and RotateSnapshot start from, so it must run before the
// first move of a drag. Empty places in the selection are skipped.
void TPointsEditorModule::SnapshotSelection(const TXYZ& origin) {
  if (TStreetStructure* s = Street())
    for (TAbstractItem* it : s->Selection.All())
      if (it) it->Points.TakeSnapshot(origin);
}

void TPointsEditorModule::InitModes() {
  // Must come before the handlers below: ConnectPointMode and StereoMode then replace some of the
  // defaults set here, and in the other order their own handlers would be lost.
  for (TMouseEvents* m : Modes()) InitMode(*m);
  // Only the left button ends a drag; releasing another one in the meantime leaves it running.
  auto release = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button != TMouseButton::Left) return;
    EndDrag();
    Done();
  };

  // Adding: the new point follows the pointer until the button is released.
  AddPointMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (PickOnRight(e) || e.Button != TMouseButton::Left) return;
    TAbstractItem* it = CurrentItem();
    if (!it) return;
    // The step is opened before the point is made, so that adding the point and the moves that
    // follow lie in the same step.
    BeginDrag(pointcmd::kAddPoint);
    // An empty contour may hold an old index; -1 makes the new point go in at the start.
    if (it->Points.Empty()) it->Points.SelectedIndex = -1;
    // A refused point is no drag either: the selected vertex stays where it is.
    if (!ulitsa::AddPoint(*Street(), *it, it->Points.SelectedIndex, e.Plan, LeftWith(e.Shift, true, false))) EndDrag();
    Done();
  };
  AddPointMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    EndDragUnlessHeld(e);
    TAbstractItem* it = CurrentItem();
    if (!it || !e.Shift.Left || !DragStreet_) return;
    // AddPoint selected the new vertex, so SelectedIndex is the point being placed.
    if (ulitsa::MovePoint(*Street(), *it, it->Points.SelectedIndex, e.Plan)) Done();
  };
  AddPointMode.OnMouseUp = release;

  // Moving a vertex, turning its edge: the selected vertex follows the pointer while only the left button
  // is held.
  using TVertexEdit = bool (*)(TStreetStructure&, TAbstractItem&, int, const TXYZ&);
  // Builds the handlers for any command with this signature. The press only opens the step; the
  // edit is made on moves, so a click without a move leaves the vertex alone.
  auto vertexDrag = [this, release](TMouseEvents& m, const char* name, TVertexEdit edit) {
    m.OnMouseDown = [this, name](TMouseEvents&, const TPlanMouseEvent& e) {
      if (!PickOnRight(e) && e.Button == TMouseButton::Left) BeginDrag(name);
    };
    m.OnMouseMove = [this, edit](TMouseEvents&, const TPlanMouseEvent& e) {
      EndDragUnlessHeld(e);
      TAbstractItem* it = CurrentItem();
      if (it && e.Shift.Only(TMouseButton::Left) && edit(*Street(), *it, it->Points.SelectedIndex, e.Plan)) Done();
    };
    m.OnMouseUp = release;
  };
  vertexDrag(MovePointMode, pointcmd::kMovePoint, &ulitsa::MovePoint);
  vertexDrag(RotateEdgeMode, pointcmd::kRotateEdge, &ulitsa::RotateEdge);

  // Replaces the default handler. Clearing the list and setting Moved_ makes the next
  // DrawConnectTargets collect the targets anew.
  ConnectPointMode.BeforeSendEvents = [this](TMouseEvents&) {
    EndDrag();
    Targets_.clear();
    Moved_ = true;
  };
  ConnectPointMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (PickOnRight(e) || e.Button != TMouseButton::Left) return;
    // A new press may report the refused Shift connection once more.
    ShiftRefused_ = false;
    BeginDrag(pointcmd::kConnectPoint);
  };
  ConnectPointMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    EndDragUnlessHeld(e);
    // The distance is taken from the pixel of the last refresh, not from the previous event, so
    // that many small moves add up and still bring a new search.
    Moved_ =
        std::fabs(e.X - LastPixel_.X) > kTargetsRefreshPixels || std::fabs(e.Y - LastPixel_.Y) > kTargetsRefreshPixels;
    if (Moved_) {
      LastPixel_ = {e.X, e.Y, 0};
      Host_.Refresh();
    }
    // Connecting is tried at each move with the left button held, not at the press, so one drag
    // may try several targets.
    if (e.Shift.Left) Connect(e);
  };
  ConnectPointMode.OnMouseUp = release;

  DeletePointMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (PickOnRight(e)) return;
    TAbstractItem* it = CurrentItem();
    if (!it) return;
    // No drag is opened here: each click is a step of its own. The selection steps back by one
    // after a deletion, so repeated clicks eat backwards along the contour, from vertex 3 to 2 and
    // on.
    if (e.Shift.Only(TMouseButton::Left))
      ulitsa::DeletePoint(*Street(), *it, it->Points.SelectedIndex);
    else if (LeftWith(e.Shift, true, false))
      DeletePointEverywhere(*Street(), *it, it->Points.SelectedIndex);
    else
      return;
    Done();
  };

  // Moving whole items: every selected contour follows the pointer from where it was pressed.
  MoveAllMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (PickOnRight(e) || e.Button != TMouseButton::Left) return;
    BeginDrag(pointcmd::kMoveAll);
    // The snapshots are taken before MovingAll_ is set, which is what lets the move handler rely
    // on them.
    SnapshotSelection(e.Plan);
    MovingAll_ = true;
  };
  MoveAllMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    EndDragUnlessHeld(e);
    TStreetStructure* s = Street();
    if (!s || !MovingAll_ || !DragStreet_ || !e.Shift.Only(TMouseButton::Left)) return;
    for (TAbstractItem* it : s->Selection.All())
      if (it) {
        // Each move counts from the previous one, so the snapshot is taken again at the new place.
        // With the pointer at X 10, then 12, then 15, the contours shift by 2 and then by 3, 5 in
        // all.
        it->Points.MoveSnapshot(e.Plan);
        it->Points.TakeSnapshot(e.Plan);
      }
    Done();
  };
  MoveAllMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button != TMouseButton::Left) return;  // the drag goes on
    MovingAll_ = false;
    EndDrag();
    Done();
  };

  // Turning whole items about the current item's selected vertex.
  RotateAllMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (PickOnRight(e) || e.Button != TMouseButton::Left) return;
    TAbstractItem* it = CurrentItem();
    if (!it) return;
    const int v = SelectedVertex();
    // Thrown before BeginDrag, so that no undo step is left open.
    if (v < 0) throw EUlitsaError(kRotateNeedsPoint);
    RotateCenter_ = it->Points.GetPoint(v);
    // The direction runs from the pointer to the centre, here and in the move handler alike, so
    // the reversal cancels out in the difference.
    StartAngle_ = VecAngle(RotateCenter_ - e.Plan);
    BeginDrag(pointcmd::kRotateAll);
    SnapshotSelection(RotateCenter_);
    Rotating_ = true;
  };
  RotateAllMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    EndDragUnlessHeld(e);
    TStreetStructure* s = Street();
    if (!s || !Rotating_ || !DragStreet_ || !e.Shift.Only(TMouseButton::Left)) return;
    // The turn is the whole angle since the press: from 30 degrees at the press to 75 now makes
    // 45. The snapshots are therefore not taken again during the drag, as that would add the
    // earlier turn a second time.
    const double a = VecAngle(RotateCenter_ - e.Plan) - StartAngle_;
    for (TAbstractItem* it : s->Selection.All())
      if (it) it->Points.RotateSnapshot(RotateCenter_, a);
    Done();
  };
  RotateAllMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button != TMouseButton::Left) return;
    Rotating_ = false;
    EndDrag();
    Done();
  };

  // Cutting: Ctrl + left on a closed contour splits it between the selected vertex and the one clicked;
  // a left drag draws a cut line that cuts every selected item when released.
  DropMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Shift.Only(TMouseButton::Right)) {
      PickOnRight(e);
      return;
    }
    TAbstractItem* it = CurrentItem();
    if (!it) return;
    if (LeftWith(e.Shift, true, false) && it->IsClosed()) {
      // Read before the selection moves to the clicked vertex, as it is the other end of the
      // split.
      const int from = it->Points.SelectedIndex;
      const int to = NearestVertex(*it, e.Plan);
      it->Points.SelectedIndex = to;
      // Without a valid earlier vertex the click only selects one, and the next Ctrl + click can
      // then split from it.
      if (ValidVertex(*it, from)) SplitBetween(*Street(), *it, from, to);
      Done();
    } else if (e.Shift.Only(TMouseButton::Left)) {
      // No undo step is opened, as the street does not change while the line is drawn;
      // CutSelectionAlongLine makes its own step at the release.
      CutA_ = CutB_ = e.Plan;
      Cutting_ = true;
      Done();
    }
  };
  DropMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!Cutting_) return;
    if (!e.Shift.Left) {
      Cutting_ = false;  // the release went elsewhere
      Done();
      return;
    }
    CutB_ = e.Plan;
    Done();
  };
  DropMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!Cutting_ || e.Button != TMouseButton::Left) return;
    // Cleared before the cut, so that the refresh afterwards no longer draws the line.
    Cutting_ = false;
    CutB_ = e.Plan;
    if (TStreetStructure* s = Street()) CutSelectionAlongLine(*s, CutA_, CutB_);
    Done();
  };

  // Stereo measurement in the video view: the right button takes the first ray, the left the second, which
  // places the selected vertex where the two cross.
  StereoMode.OnCheckContext = [this](TMouseEvents&) { return VideoCurrent() && SelectedVertex() >= 0; };
  StereoMode.BeforeSendEvents = [this](TMouseEvents&) { EndDrag(); };
  StereoMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // The left button means nothing before the first ray is taken, so no step is opened for it
    // then.
    if (e.Button == TMouseButton::Left && HasRay1_) BeginDrag(pointcmd::kStereo);
  };
  StereoMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    EndDragUnlessHeld(e);
    // The first ray follows the pointer while the right button is held. It is only stored and
    // changes no point, so it needs no undo step.
    if (e.Shift.Only(TMouseButton::Right))
      StereoRayAt(e, 0);
    else if (e.Shift.Only(TMouseButton::Left) && HasRay1_)
      StereoRayAt(e, 1);
  };
  StereoMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Right && !e.Shift.AnyButton()) {
      StereoRayAt(e, 0);
    } else if (e.Button == TMouseButton::Left && HasRay1_) {
      // The last placement must come before EndDrag so that it belongs to the step of the drag.
      StereoRayAt(e, 1);
      EndDrag();
    }
  };
}

void TPointsEditorModule::Connect(const TPlanMouseEvent& e) {
  TStreetStructure* s = Street();
  TAbstractItem* it = CurrentItem();
  if (!s || !it) return;
  // A copy, because Ctrl may be dropped from it below.
  TShiftState shift = e.Shift;
  if (shift.Shift && !AllowSuperConnect) {
    // Told once per press, not at every move of the drag.
    if (ShiftRefused_) return;
    ShiftRefused_ = true;
    throw EUlitsaError(kShiftConnectRefused);
  }
  const int v = SelectedVertex();
  if (v < 0) return;
  // A full contour cannot take another point, so Ctrl is ignored there: Ctrl + left replaces
  // instead of inserting, and Ctrl + Shift + left, which otherwise does nothing, merges.
  if (it->Points.Count() >= it->MaxPointCount()) shift.Ctrl = false;
  TConnectKind kind;
  if (LeftWith(shift, false, false))
    kind = TConnectKind::Replace;
  else if (LeftWith(shift, true, false))
    kind = TConnectKind::Insert;
  else if (LeftWith(shift, false, true))
    kind = TConnectKind::Merge;
  else
    return;
  // Converts a reach in pixels to plan units at the pointer, so that the target is caught from the
  // same distance on the screen at any zoom.
  const double radius = Host_.PixelSize(e.X, e.Y) * kConnectPixels;
  TPointRecord* target = FindConnectTarget(*s, *it, e.Plan, radius, Visible());
  // Once connected, the contour uses the target's point, so FindConnectTarget does not offer the
  // same one again at the next move.
  if (target && ulitsa::ConnectPoint(*s, *it, v, target, kind)) Done();
}

void TPointsEditorModule::StereoRayAt(const TPlanMouseEvent& e, int i) {
  TdxRenderer* r = Host_.Window() ? Host_.Window()->Renderer() : nullptr;
  if (!r) return;
  // One pixel gives a whole viewing ray, described by its points at the near and the far end of
  // the view.
  const TXYZ nearP = r->ScreenToWorldNear(e.X, e.Y), farP = r->ScreenToWorldFar(e.X, e.Y);
  if (i == 0) {
    Ray1Near_ = nearP;
    Ray1Far_ = farP;
    HasRay1_ = true;
    // A new first ray makes the old second one meaningless, so that one is no longer drawn.
    HasRay2_ = false;
  } else {
    Ray2Near_ = nearP;
    Ray2Far_ = farP;
    HasRay2_ = true;
    TStreetStructure* s = Street();
    TAbstractItem* it = CurrentItem();
    const int v = SelectedVertex();
    // StereoSolve, when set, computes the crossing in place of StereoPlacePoint.
    if (s && it && v >= 0 && StereoSolve) {
      const std::optional<TXYZ> p = StereoSolve(Ray1Near_, Ray1Far_, Ray2Near_, Ray2Far_);
      // An unchanged place is left alone, so that no undo step is made for it. SetPoint is called
      // directly here, which is why this branch opens its own step.
      if (p && !SameXYZ(*p, it->Points.GetPoint(v))) {
        TUndoStep step(*s, pointcmd::kStereo);
        it->Points.SetPoint(v, *p);
      }
    } else if (s && it && v >= 0) {
      StereoPlacePoint(*s, *it, v, Ray1Near_, Ray1Far_, Ray2Near_, Ray2Far_);
    }
  }
  Done();
}

// ---- info cells ----

void TPointsEditorModule::InitInfoCells() {
  EdgeLenInfo.OnGetValid = [this](TInfoStringAction&) {
    const TAbstractItem* it = CurrentItem();
    // VertexStartsEdge also refuses -1, so a missing vertex needs no test of its own.
    return it && !it->IsPointLike() && VertexStartsEdge(*it, SelectedVertex());
  };
  EdgeLenInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    if (const TAbstractItem* it = CurrentItem()) info = Fixed52(it->Points.EdgeLength(SelectedVertex()));
  };
  EdgeLenInfo.OnClick = [this](TInfoStringAction&) { EditEdgeLength(); };

  ContourLenInfo.OnGetValid = [this](TInfoStringAction&) {
    TAbstractItem* it = CurrentItem();
    // This cell serves a single item; from two items up AllLengthInfo shows their sum instead.
    if (!it || it->IsPointLike() || Street()->Selection.Count() != 1) return false;
    // Brings the polyline up to date before Chainage is read; fewer than two entries make no
    // segment to measure.
    it->Points.UpdatePolyline();
    return it->Points.Chainage.size() >= 2;
  };
  ContourLenInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    if (TAbstractItem* it = CurrentItem()) info = Fixed52(it->Points.Length());
  };

  AllLengthInfo.OnGetValid = [this](TInfoStringAction&) {
    const TStreetStructure* s = Street();
    return s && s->Selection.Count() >= 2 && SelectionIsOneKind(&s->Selection) && !s->Selection.Items(0)->IsPointLike();
  };
  AllLengthInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    // Adds the lengths of all selected contours: 12.5 and 7.25 show as 19.75.
    double sum = 0;
    if (TStreetStructure* s = Street())
      for (TAbstractItem* it : s->Selection.All())
        if (it) sum += it->Points.Length();
    info = Fixed52(sum);
  };

  TInfoStringAction* coords[] = {&PntCoordInfoX, &PntCoordInfoY, &PntCoordInfoZ};
  for (int axis = 0; axis < 3; ++axis) {
    TInfoStringAction& cell = *coords[axis];
    cell.OnGetValid = [this](TInfoStringAction&) { return SelectedVertex() >= 0; };
    cell.OnGetInfo = [this, axis](TInfoStringAction&, std::string& info) {
      const int v = SelectedVertex();
      if (v < 0) return;
      // A vertex of 0 or more proves that there is a current item, so it is used without a test.
      const TXYZ p = CurrentItem()->Points.GetPoint(v);
      info = Fixed52(axis == 0 ? p.X : axis == 1 ? p.Y : p.Z);
    };
    cell.OnClick = [this, axis](TInfoStringAction&) { EditCoordinate(axis); };
  }

  SelectedIndex.OnGetValid = [this](TInfoStringAction&) { return CurrentItem() != nullptr; };
  SelectedIndex.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    // Shows the stored index as it is, even one that SelectedVertex would turn into -1.
    if (const TAbstractItem* it = CurrentItem()) info = std::to_string(it->Points.SelectedIndex);
  };
}

// ---- overlays ----

void TPointsEditorModule::DrawVertexOverlay(const TDxDrawParams& p) {
  TAbstractItem* it = CurrentItem();
  if (!it || !p.Renderer) return;
  TdxRenderer& r = *p.Renderer;
  TPointList& c = it->Points;
  const int n = c.Count();
  const int v = SelectedVertex();
  // The pixel projection is set between PushAll and PopAll, so that it does not carry over to what
  // is drawn next.
  r.PushAll();
  SetPixelProjection(p);
  SetMarkerColor(kRed);
  for (int i = 0; i < n; ++i) DrawSquare(p, c.GetPoint(i), true, 2);
  if (!it->IsPointLike()) {
    // The drawn polyline holds the closing segment of a closed contour.
    c.UpdatePolyline();
    DrawThickPolyline(p, c.Polyline, 1);
  }
  if (v >= 0) {
    // One frame for each owner of the point, each larger than the last: three owners give sizes 5,
    // 8 and 11, so a shared point can be told by its rings.
    const int users = static_cast<int>(c.Record(v)->Owners.size());
    for (int k = 0; k < users; ++k) DrawSquare(p, c.GetPoint(v), false, 3.0 * k + 5);
    if (!it->IsPointLike() && VertexStartsEdge(*it, v))
      DrawThickSegment(p, c.GetPoint(v), c.GetPoint((v + 1) % n), 2.5);
  }
  r.PopAll();
  // Drawn after PopAll because the stick is given in plan coordinates, from 2 below the vertex to
  // 2 above it, and not in pixels.
  if (v >= 0) {
    const TXYZ q = c.GetPoint(v);
    const TXYZ stick[2] = {{q.X, q.Y, q.Z - 2}, {q.X, q.Y, q.Z + 2}};
    r.DrawLines(stick, MakeColor(255, 0, 0, 0));
  }
}

void TPointsEditorModule::DrawCutLine(const TDxDrawParams& p) {
  if (!Cutting_ || !p.Renderer) return;
  const TXYZ line[2] = {CutA_, CutB_};
  p.Renderer->DrawLines(line, kRed);
}

void TPointsEditorModule::DrawConnectTargets(const TDxDrawParams& p) {
  TStreetStructure* s = Street();
  if (Host_.ActiveMode() != &ConnectPointMode || !p.Renderer || !s) return;
  TdxRenderer& r = *p.Renderer;
  // The search runs only after the pointer has moved far enough or the mode has been reset; other
  // frames draw the stored list again.
  if (Moved_) {
    Moved_ = false;
    Targets_.clear();
    // The radius is measured at LastPixel_, the same place the search is centred on, so both
    // belong to one pointer position.
    const double radius = r.PixelSize(LastPixel_.X, LastPixel_.Y) * kTargetsPixels;
    s->PointStore.PointsNear(r.ScreenToPlan(LastPixel_), Visible(), radius, Targets_);
  }
  if (Targets_.empty()) return;
  r.PushAll();
  SetPixelProjection(p);
  SetMarkerColor(kRed);
  for (const TXYZ& t : Targets_) {
    DrawSquare(p, t, false, 3);
    DrawCross(p, t, 6);
  }
  r.PopAll();
}

void TPointsEditorModule::DrawStereoRays(const TDxDrawParams& p) {
  if (Host_.ActiveMode() != &StereoMode || !p.Renderer) return;
  // The second ray in red, then the first in green over it.
  const std::pair<int, TColor> rays[] = {{1, kRed}, {0, MakeColor(0, 255, 0, 255)}};
  // A ray not taken yet is skipped, so after the right button alone only the green one appears.
  for (const auto& [i, color] : rays)
    if (const std::optional<TSegment> ray = StereoRay(i)) {
      const TXYZ line[2] = {ray->A, ray->B};
      p.Renderer->DrawLines(line, color);
    }
}

}  // namespace ulitsa
