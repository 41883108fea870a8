/*
 * Provides the info cells, commands and reports for text labels, dimension lines, reference
 * points, measures, defects, manholes, grates and bus stops. A shared base holds the services, the
 * user interface and the custom colour list; each module's constructor ties its cells and actions
 * to small edit methods. Edits of a field over a selection go through ApplyFieldEdit or
 * EditTextField with a getter and setter pair, while most edits of the current item go through
 * ChangeOne and then refresh the host. Two modules also own a mouse mode, which has to be released
 * from the host before the module is gone.
 */
#include "editors/PointEditors.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/Error.h"
#include "base/Numbers.h"
#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "plan/ImageLists.h"
#include "plan/ItemsControl.h"
#include "plan/PlanHost.h"
#include "reports/PointReports.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

// The base constructor reads and its destructor writes under this section and name, so both sides
// must use the same pair.
constexpr char kCustomColorsSection[] = "CustomColors";
constexpr char kCustomColorsName[] = "List";
constexpr TUiColor kBlue = UiRgb(0, 0, 255);
constexpr TUiColor kYellow = UiRgb(255, 255, 0);
constexpr double kPi = std::numbers::pi;

std::string ColorText(TColor c) {
  char buf[48];
  // Three places per part keep the text the same length for every colour: 255, 0, 10 gives "R 255;
  // G   0; B  10;", 20 characters, well within the buffer.
  std::snprintf(buf, sizeof buf, "R %3d; G %3d; B %3d;", ColorR(c), ColorG(c), ColorB(c));
  return buf;
}

// Turns a pointer to a data member into the getter and setter pair the field edits take. The
// pointer is captured by value, so the pair stays usable after this function returns.
template <class T, class V>
TEditorField<T, V> Field(V T::*member) {
  return {[member](const T& c) { return c.*member; }, [member](T& c, const V& v) { c.*member = v; }};
}

// A vector of derived pointers does not convert to a vector of base pointers, so the reports get a
// new one built element by element.
template <class T>
std::vector<TAbstractItem*> Items(const std::vector<T*>& v) {
  return {v.begin(), v.end()};
}

bool AllOfKind(TPlanHost& host, int tag) { return SelectionAllOfKinds(host.CurrentSelection(), TTagSet::Of({tag})); }

// A change of one item in its own undo step.
void ChangeOne(TAbstractItem& item, const std::string& caption, const std::function<void()>& set) {
  // The step lives until the function returns, so the change made by ChangeItem falls inside it.
  // Callers refresh the host afterwards, when the step is closed.
  TUndoStep step(item.Street(), caption);
  editor_rule::ChangeItem(item, set);
}

}  // namespace

// ---- the shared part ----

TPointEditorModuleBase::TPointEditorModuleBase(TPlanHost& host, const TEditorServices& services)
    : TContextDataModule(host), Services_(services), Ui_(services.PointEditors),
      CustomColors(RegReadString(kCustomColorsSection, kCustomColorsName)) {}

// The list is read once on construction and written back here, so a change to CustomColors reaches
// the settings when the module is destroyed, not when the colour is chosen.
TPointEditorModuleBase::~TPointEditorModuleBase() {
  RegWriteString(kCustomColorsSection, kCustomColorsName, CustomColors);
}

void TPointEditorModuleBase::Show(const std::string& title, const TReportList& report) const {
  // Without a ShowReport service the finished report is dropped silently.
  if (Services_.ShowReport) Services_.ShowReport(title, report);
}

// An empty result stands both for a missing user interface and for a cancelled dialog, so callers
// need a single check.
std::optional<TColor> TPointEditorModuleBase::AskColor(TColor current) {
  if (!Ui_) return std::nullopt;
  TUiColor ui = UiRgb(ColorR(current), ColorG(current), ColorB(current));
  if (!Ui_->ChooseColor(ui, CustomColors)) return std::nullopt;
  // Each cast keeps the lowest byte after its shift: 0xFF8000 gives 255, 128 and 0. The last
  // argument is fixed at 255, whatever the current colour had there.
  return MakeColor(static_cast<uint8_t>(ui >> 16), static_cast<uint8_t>(ui >> 8), static_cast<uint8_t>(ui), 255);
}

// ---- text labels ----

bool TTextLabelEditorModule::IsContextActive(TPlanHost& host) { return AllOfKind(host, TTextLabelItem::kTag); }

TTextLabelEditorModule::TTextLabelEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), TextInfo(this, "Info", "Текст", uicolor::Window, kBlue),
      FontInfo(this, "Info", "Шрифт", uicolor::Window, kBlue),
      OutLineInfo(this, "Info", "Прорисовка", uicolor::Window, kBlue),
      ColorInfo(this, "Info", "Цвет", uicolor::Window, kBlue), SizeInfo(this, "Info", "Размер", uicolor::Window, kBlue),
      AlignEditor(this, "Редактор", "Привязка"), TextRot90(this, "Редактор", "Вращение"),
      TextLabelReport(this, "Редактор", "Таблица") {
  using T = TTextLabelItem;
  // The selection is fetched anew on each call, so the cell follows it without being told.
  // ShowCommon gets the labels and a getter, and below also a formatter where the field is not
  // text.
  TextInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, Selected<T>(), [](const T& l) { return l.Text; });
  };
  FontInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(a, info, Selected<T>(), [](const T& l) { return l.FontName; });
  };
  OutLineInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, Selected<T>(), [](const T& l) { return l.Outline; },
        [](bool o) { return std::string(o ? "Контур" : "Заливка"); });
  };
  ColorInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, Selected<T>(), [](const T& l) { return l.TextColor; }, ColorText);
  };
  SizeInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, Selected<T>(), [](const T& l) { return l.TextSize; },
        [](int32_t s) { return FormatFixedWidth(s, 3, 0); });
  };
  TextInfo.OnClick = [this](TInfoStringAction&) { EditText(); };
  FontInfo.OnClick = [this](TInfoStringAction&) { EditFont(); };
  OutLineInfo.OnClick = [this](TInfoStringAction&) { EditOutline(); };
  ColorInfo.OnClick = [this](TInfoStringAction&) { EditColor(); };
  SizeInfo.OnClick = [this](TInfoStringAction&) { EditSize(); };
  // The image indexes run from 200 here to 220 in the bus stop module, one for each command, so a
  // new command needs an index outside that range.
  AlignEditor.SetImage(Img24x24, 200);
  AlignEditor.ShortCut = 'E';
  AlignEditor.OnExecute = [this](TFloatingAction&) { EditAlign(); };
  TextRot90.SetImage(Img24x24, 201);
  TextRot90.OnExecute = [this](TFloatingAction&) { Rotate90(); };
  TextLabelReport.SetImage(Img24x24, 202);
  TextLabelReport.OnExecute = [this](TFloatingAction&) {
    auto labels = Selected<T>();
    // The namespace is spelled out because the member action of the same name hides the report
    // function. The street of the first label serves the whole report.
    if (!labels.empty()) Show(kTextLabelReportTitle, ulitsa::TextLabelReport(labels.front()->Street(), Items(labels)));
  };
}

// Hands over the whole selection; the field pair tells EditTextField which member to read and
// write.
void TTextLabelEditorModule::EditText() {
  if (Ui_)
    EditTextField(Selected<TTextLabelItem>(), "Надпись", TAskOthers::AfterOk, *Ui_, &Host(),
                  Field(&TTextLabelItem::Text));
}

void TTextLabelEditorModule::EditFont() {
  auto labels = Selected<TTextLabelItem>();
  if (!Ui_ || labels.empty()) return;
  std::string name = labels.front()->FontName;
  uint8_t style = labels.front()->FontStyle;
  // Stays empty when the dialog is cancelled. ApplyFieldEdit is called either way, so both
  // outcomes are dealt with in one place; the edits below follow the same pattern.
  std::optional<std::pair<std::string, uint8_t>> value;
  if (Ui_->ChooseFont(name, style)) value = std::make_pair(name, style);
  // Name and style travel as one pair, so a single field edit reads and writes both and a label
  // cannot get one without the other.
  ApplyFieldEdit(labels, "Шрифт", value, TAskOthers::AfterOk, *Ui_, &Host(),
                 TEditorField<TTextLabelItem, std::pair<std::string, uint8_t>>{
                     [](const TTextLabelItem& l) { return std::make_pair(l.FontName, l.FontStyle); },
                     [](TTextLabelItem& l, const std::pair<std::string, uint8_t>& v) {
                       // Must mirror the getter above: first is the name, second the style.
                       l.FontName = v.first;
                       l.FontStyle = v.second;
                     }});
}

void TTextLabelEditorModule::EditOutline() {
  auto labels = Selected<TTextLabelItem>();
  if (!Ui_ || labels.empty()) return;
  // The preset, the two list entries and the comparison below have to use the same words:
  // "Заливка" comes back as false, "Контур" as true.
  std::string text = labels.front()->Outline ? "Контур" : "Заливка";
  std::optional<bool> value;
  if (Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), "Прорисовка", true, text, {"Заливка", "Контур"}))
    value = text == "Контур";
  ApplyFieldEdit(labels, "Прорисовка", value, TAskOthers::AfterOk, *Ui_, &Host(), Field(&TTextLabelItem::Outline));
}

void TTextLabelEditorModule::EditColor() {
  auto labels = Selected<TTextLabelItem>();
  if (!Ui_ || labels.empty()) return;
  // AskColor already returns an optional, so its empty result passes straight through as a
  // cancelled edit.
  ApplyFieldEdit(labels, "Цвет", AskColor(labels.front()->TextColor), TAskOthers::AfterOk, *Ui_, &Host(),
                 Field(&TTextLabelItem::TextColor));
}

void TTextLabelEditorModule::EditSize() {
  auto labels = Selected<TTextLabelItem>();
  if (!Ui_ || labels.empty()) return;
  // A local copy is edited, so the label keeps its size until ApplyFieldEdit writes the new one.
  // The dialog gets 1 and 100000 as its limits.
  int32_t size = labels.front()->TextSize;
  std::optional<int32_t> value;
  if (AskInteger(Ui_->Dialogs(), "Размер текста", TDialogPlace::AtMouse(), size, 1, 100000)) value = size;
  ApplyFieldEdit(labels, "Размер текста", value, TAskOthers::AfterOk, *Ui_, &Host(), Field(&TTextLabelItem::TextSize));
}

void TTextLabelEditorModule::EditAlign() {
  auto labels = Selected<TTextLabelItem>();
  if (!Ui_ || labels.empty()) return;
  uint8_t align = labels.front()->TextAlign;
  std::optional<uint8_t> value;
  if (Ui_->ChooseTextAlign(align)) value = align;
  ApplyFieldEdit(labels, "Привязка", value, TAskOthers::AfterOk, *Ui_, &Host(), Field(&TTextLabelItem::TextAlign));
}

void TTextLabelEditorModule::Rotate90() {
  auto labels = Selected<TTextLabelItem>();
  if (labels.empty()) return;
  // One step is opened for the whole selection, under the street of the first label, so the turns
  // are undone together.
  TUndoStep step(labels.front()->Street(), "Вращение");
  for (TTextLabelItem* l : labels) {
    if (l->Points.Count() != 2) break;
    // The first point is the pivot and stays where it is.
    const TXYZ p0 = l->Points.GetPoint(0);
    // Turns the second point a quarter turn about the first: the offset (4, 0) becomes an offset
    // of length 4 along the other axis. The qualified name is needed because this method hides the
    // free function.
    editor_rule::ChangeItem(*l, [&] { l->Points.SetPoint(1, p0 + ulitsa::Rotate90(l->Points.GetPoint(1) - p0, 1)); });
  }
  editor_rule::Refresh(&Host());
}

// ---- dimension lines ----

bool TRazmerEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TRazmerItem::kTag);
}

TRazmerEditorModule::TRazmerEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), RazmerAutoDimention(this, "Редактор", "Автоматические размеры"),
      ExtContour(this, "Редактор", "Размер вдоль линии"), CustomTexts(this, "Редактор", "Свои тексты"),
      PickContourMode(this, "Размер вдоль линии") {
  // Shared by two commands. The limit is the one AutoDimention checks itself: more than one point.
  auto enabled = [this](TFloatingAction& a) {
    TRazmerItem* r = Current();
    a.Enabled = r && r->Points.Count() > 1;
  };
  RazmerAutoDimention.SetImage(Img24x24, 203);
  RazmerAutoDimention.ShortCut = 'F';
  RazmerAutoDimention.OnUpdateState = enabled;
  RazmerAutoDimention.OnExecute = [this](TFloatingAction&) { AutoDimention(); };
  ExtContour.SetImage(Img24x24, 204);
  ExtContour.OnUpdateState = enabled;
  ExtContour.OnExecute = [this](TFloatingAction&) { ClearExtContour(); };
  CustomTexts.SetImage(Img24x24, 205);
  CustomTexts.Toggle = true;
  CustomTexts.OnUpdateState = [this](TFloatingAction& a) {
    TRazmerItem* r = Current();
    // Without a current dimension line the button shows as not pressed.
    a.SetPressed(r && r->CustomTexts);
  };
  CustomTexts.OnExecute = [this](TFloatingAction&) { ToggleCustomTexts(); };
  PickContourMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // The pixel size is taken at the clicked position and passed on, so that the search reach can
    // be given in screen pixels.
    if (e.Button == TMouseButton::Left) PickExtContour(e.Plan, Host().PixelSize(e.X, e.Y));
  };
  PickContourMode.OnCheckContext = [this](TMouseEvents&) { return Current() != nullptr; };
  PickContourMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    // Other keys are answered with false; Escape ends the pick and answers true.
    if (e.Key != vk::Escape) return false;
    EndPick();
    return true;
  };
  // The mode is a member of this module, so the host must not keep its address beyond the module's
  // life; the destructor releases it as well.
  Host().LeaveWhenDestroyed(PickContourMode);
}

TRazmerEditorModule::~TRazmerEditorModule() { Host().ReleaseMode(PickContourMode); }

void TRazmerEditorModule::EndPick() {
  // The saved mode is read out and the holder cleared before the switch, so no stale mode is left
  // in ModeBefore while SetMouseMode runs. The result may be null when nothing was saved.
  TMouseEvents* before = ModeBefore.Get();
  ModeBefore.Reset();
  Host().SetMouseMode(before);
}

void TRazmerEditorModule::PickExtContour(const TXYZ& p, double pixel) {
  TRazmerItem* r = Current();
  if (r) {
    // The kinds a dimension may follow. Below, those hidden in the plan are taken out, so a click
    // cannot pick a line the user does not see.
    TTagSet tags = TTagSet::Of({TKind::LineRazmet, TKind::DesignLine, TKind::ArcCoords, TKind::Axis});
    if (TItemsControlModule* control = Host().ItemsControl()) {
      const TTagSet visible = control->VisibleTags();
      for (int tag = 0; tag < kKindCount; ++tag)
        if (!visible.Has(tag)) tags.Exclude(tag);
    }
    // The reach is ten pixels in plan units: at 0.05 per pixel it is 0.5.
    TAbstractItem* line = r->Street().NearestItem(p, tags, nullptr, pixel * 10);
    // The search result goes to SetExtContour as it is; ClearExtContour calls the same setter with
    // null to remove the link.
    ChangeOne(*r, "Размер вдоль линии", [&] { r->SetExtContour(line); });
  }
  // Outside the condition on purpose of order: one left click ends the mode even if no dimension
  // line is current any more.
  EndPick();
  editor_rule::Refresh(&Host());
}

TRazmerItem* TRazmerEditorModule::Current() const { return dynamic_cast<TRazmerItem*>(CurrentItem()); }

void TRazmerEditorModule::AutoDimention() {
  TRazmerItem* r = Current();
  if (!r || r->Points.Count() < 2) return;
  // Starts from every kind and narrows to the visible ones when the host has an items control.
  TTagSet tags = TTagSet::All();
  if (TItemsControlModule* control = Host().ItemsControl()) tags = control->VisibleTags();
  // Excluded last, because the assignment above replaces the whole set and would bring the kind
  // back.
  tags.Exclude(TRazmerItem::kTag);
  ChangeOne(*r, "Автоматические размеры", [&] { r->MakeAutoDimention(tags); });
  editor_rule::Refresh(&Host());
}

void TRazmerEditorModule::ClearExtContour() {
  TRazmerItem* r = Current();
  if (!r) return;
  // The link is removed at once, before the user picks a new line. Leaving the pick with Escape
  // therefore keeps the dimension without a contour, until an undo.
  ChangeOne(*r, "Размер вдоль линии", [&] { r->SetExtContour(nullptr); });
  // When the pick mode is already running it must not be saved as the mode to return to, or
  // EndPick would switch straight back to it.
  if (Host().ActiveMode() != &PickContourMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&PickContourMode);
  editor_rule::Refresh(&Host());
}

void TRazmerEditorModule::ToggleCustomTexts() {
  TRazmerItem* r = Current();
  if (!r) return;
  ChangeOne(*r, "Свои тексты", [&] {
    // The flag is switched first, and the texts are asked for only when it has just been turned
    // on. The dialog runs inside the change, so flag and texts share one undo step.
    r->CustomTexts = !r->CustomTexts;
    if (r->CustomTexts && Ui_) {
      std::vector<std::string> texts = r->Texts;
      // A cancelled dialog keeps the old texts, but the flag stays switched on.
      if (Ui_->Dialogs().EditStrings(texts)) r->Texts = texts;
    }
  });
  editor_rule::Refresh(&Host());
}

// ---- reference points ----

bool TRulerEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TRulerItem::kTag);
}

TRulerEditorModule::TRulerEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), RulerArrange(this, "Редактор", "Выстроить в линию"),
      RulerEdgeLen(this, "Редактор", "Редактор расстояния."),
      RulerOrto(this, "Редактор", "Выстроить перпендикулярно к линии"), RulerColor(this, "Редактор", "Цвет"),
      OrtoMode(this, "Выстроить перпендикулярно к линии") {
  // SelectedPoint answers -1 for point 0 as well as for no selection, so this enables the commands
  // for a later point only.
  auto hasPoint = [this](TFloatingAction& a) { a.Enabled = SelectedPoint() > 0; };
  RulerArrange.SetImage(Img24x24, 206);
  RulerArrange.OnUpdateState = hasPoint;
  RulerArrange.OnExecute = [this](TFloatingAction&) { Arrange(); };
  RulerEdgeLen.SetImage(Img24x24, 207);
  RulerEdgeLen.ShortCut = '1';
  RulerEdgeLen.OnUpdateState = hasPoint;
  RulerEdgeLen.OnExecute = [this](TFloatingAction&) { EditEdgeLength(); };
  RulerColor.SetImage(Img24x24, 209);
  RulerColor.ShortCut = 'E';
  RulerColor.OnExecute = [this](TFloatingAction&) { EditColor(); };
  RulerOrto.SetImage(Img24x24, 208);
  RulerOrto.ShortCut = 'O';
  RulerOrto.OnUpdateState = [this](TFloatingAction& a) {
    const auto items = SelectionItems(CurrentSelection());
    // The order of selection counts: the reference point is the current item and the line is the
    // second. The size is tested before items[1] is read.
    a.Enabled = items.size() == 2 && !items[1]->IsPointLike() && Current() && Current()->Points.Count() > 1;
  };
  RulerOrto.OnExecute = [this](TFloatingAction&) { StartOrto(); };
  auto drag = [this](TMouseEvents& m, const TPlanMouseEvent& e) {
    // Serves both press and release. The event's own button is tested beside the held state, so
    // the release of the left button still sets the final position.
    if (m.Pressed(TMouseButton::Left) || e.Button == TMouseButton::Left) OrtoAt(e.Plan);
  };
  OrtoMode.OnMouseDown = drag;
  OrtoMode.OnMouseMove = [this](TMouseEvents& m, const TPlanMouseEvent& e) {
    // A move counts while the left button is held, which makes the alignment follow the drag.
    if (m.Pressed(TMouseButton::Left)) OrtoAt(e.Plan);
  };
  OrtoMode.OnMouseUp = drag;
  OrtoMode.OnCheckContext = [this](TMouseEvents&) { return Current() != nullptr; };
  OrtoMode.OnKeyDown = [this](TMouseEvents&, const TKeyEvent& e) {
    if (e.Key != vk::Escape) return false;
    // The same order as in the dimension module: take the saved mode, clear the holder, then
    // switch.
    TMouseEvents* before = ModeBefore.Get();
    ModeBefore.Reset();
    Host().SetMouseMode(before);
    return true;
  };
  Host().LeaveWhenDestroyed(OrtoMode);
}

// OrtoMode is destroyed with the module, so the host gives it up first.
TRulerEditorModule::~TRulerEditorModule() { Host().ReleaseMode(OrtoMode); }

void TRulerEditorModule::StartOrto() {
  const auto items = SelectionItems(CurrentSelection());
  if (items.size() != 2 || !Current()) return;
  // The polyline is brought up to date before it is read, as it may be behind the points.
  items[1]->Points.UpdatePolyline();
  // Taken once when the mode starts; OrtoAt works with OrtoLine and does not look at the selected
  // line again.
  OrtoLine = items[1]->Points.Polyline;  // a closed kind's polyline ends with its first point again
  if (OrtoLine.empty()) throw EUlitsaError("TCustomEditorsDataModule.RulerOrtoExecute: Empty contour");
  // Starting the command again during the mode keeps the mode saved the first time.
  if (Host().ActiveMode() != &OrtoMode) ModeBefore = Host().ActiveMode();
  Host().SetMouseMode(&OrtoMode);
}

void TRulerEditorModule::OrtoAt(const TXYZ& p) {
  TRulerItem* r = Current();
  // One point makes no segment, so there would be no direction to align to.
  if (!r || OrtoLine.size() < 2) return;
  std::optional<double> bestD;
  double angle = 0;
  // Looks for the segment nearest to the mouse among those whose projection falls inside them, and
  // remembers its angle.
  for (size_t i = 0; i + 1 < OrtoLine.size(); ++i) {
    const TLineProjection pr = ProjectOnLine(p, OrtoLine[i], OrtoLine[i + 1]);
    // Both ends are excluded, and so is a projection beyond them: a mouse position past the end of
    // a single straight segment finds nothing and changes nothing.
    if (!(pr.t > 0 && pr.t < 1)) continue;
    if (!bestD || pr.d < *bestD) {
      bestD = pr.d;
      angle = VecAngle(OrtoLine[i + 1] - OrtoLine[i]);
    }
  }
  if (!bestD) return;
  // Without a valid selected point, point 0 is used, so unlike the other commands here this one
  // does not need a selection within the item.
  const int s =
      r->Points.SelectedIndex >= 0 && r->Points.SelectedIndex < r->Points.Count() ? r->Points.SelectedIndex : 0;
  // Angles are in radians: a segment at angle 0 passes pi / 2, a right angle to it.
  ChangeOne(*r, "Выстроить перпендикулярно к линии", [&] { r->LineUp(s, angle + kPi / 2); });
  editor_rule::Refresh(&Host());
}

TRulerItem* TRulerEditorModule::Current() const { return dynamic_cast<TRulerItem*>(CurrentItem()); }

// Point 0 is the origin from which the other commands measure, so it does not count as a
// selection. With four points, index 3 gives 3, while 0 and 4 give -1.
int TRulerEditorModule::SelectedPoint() const {
  TRulerItem* r = Current();
  if (!r) return -1;
  const int s = r->Points.SelectedIndex;
  return s > 0 && s < r->Points.Count() ? s : -1;
}

void TRulerEditorModule::Arrange() {
  TRulerItem* r = Current();
  const int s = SelectedPoint();
  if (!r || s < 0) return;
  // The direction from point 0 to the selected point, measured before the change, becomes the
  // direction for LineUp.
  const double x = VecAngle(r->Points.GetPoint(s) - r->Points.GetPoint(0));
  ChangeOne(*r, "Выстроить в линию", [&] { r->LineUp(s, x); });
  editor_rule::Refresh(&Host());
}

void TRulerEditorModule::EditEdgeLength() {
  TRulerItem* r = Current();
  const int s = SelectedPoint();
  if (!r || s < 0 || !Ui_) return;
  const TXYZ p0 = r->Points.GetPoint(0), ps = r->Points.GetPoint(s);
  double len = Distance(p0, ps);
  // Two points in the same place have no direction to stretch along, so nothing is changed then.
  if (!AskFloat(Ui_->Dialogs(), "Расстояние", TDialogPlace::AtMouse(), len) || Distance(p0, ps) == 0) return;
  // Point 0 stays and the selected point moves along the line between them: from (0, 0) and (3,
  // 4), a new length of 10 puts it at (6, 8).
  ChangeOne(*r, "Расстояние", [&] { r->Points.SetPoint(s, p0 + SetVecLength(ps - p0, len)); });
  editor_rule::Refresh(&Host());
}

void TRulerEditorModule::EditColor() {
  TRulerItem* r = Current();
  if (!r) return;
  // The colour is asked for before an undo step exists, so neither Cancel nor a missing user
  // interface leaves one behind. The current item alone is recoloured.
  const auto c = AskColor(r->RulerColor);
  if (!c) return;
  ChangeOne(*r, "Цвет", [&] { r->RulerColor = *c; });
  editor_rule::Refresh(&Host());
}

// ---- radius and slope measures ----

bool TRadiusMeasureEditorModule::IsContextActive(TPlanHost& host) { return AllOfKind(host, TRadiusMeasureItem::kTag); }

TRadiusMeasureEditorModule::TRadiusMeasureEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), RadiusInfo(this, "Info", "Радиус"),
      TurnInfo(this, "Info", "Угол поворота"), RadiusReport(this, "Редактор", "Вывести таблицу") {
  using T = TRadiusMeasureItem;
  RadiusInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    auto m = Selected<T>();
    // A radius belongs to one measure, so any other count shows the text for differing values,
    // even when the radii are equal.
    info = m.size() == 1 ? FormatFixedWidth(m.front()->Radius(), 3, 0) : kDiffersText;
  };
  TurnInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    auto m = Selected<T>();
    // The angle comes in radians and is shown in degrees: pi / 2 becomes 90.0.
    info = m.size() == 1 ? FormatFixedWidth(m.front()->TurnAngle() * 180 / kPi, 3, 1) : kDiffersText;
  };
  RadiusReport.SetImage(Img24x24, 210);
  RadiusReport.OnExecute = [this](TFloatingAction&) {
    auto m = Selected<T>();
    // Qualified because the action member hides the report function of the same name.
    if (!m.empty()) Show(kRadiusReportTitle, ulitsa::RadiusReport(m.front()->Street(), Items(m)));
  };
}

bool TSlopeEditorModule::IsContextActive(TPlanHost& host) { return AllOfKind(host, TSlopeMeasureItem::kTag); }

TSlopeEditorModule::TSlopeEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), SlopeInfo(this, "Info", "Уклон"), RadiusInfo(this, "Info", "Радиус"),
      SlopeReport(this, "Редактор", "Таблица уклонов") {
  using T = TSlopeMeasureItem;
  // Gives the one selected measure if it has the wanted number of points, otherwise null. A
  // measure with two points fills the slope cell and one with three the radius cell, so the two
  // cells are not valid together.
  auto one = [this](int points) {
    auto m = Selected<T>();
    return m.size() == 1 && m.front()->Points.Count() == points ? m.front() : nullptr;
  };
  SlopeInfo.OnGetValid = [one](TInfoStringAction&) { return one(2) != nullptr; };
  SlopeInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    // With equal path values at both ends the fixed text is shown and Slope is not called at all.
    if (T* m = one(2)) info = m->Path0 == m->Path2 ? "неопред." : FormatFixedWidth(m->Slope(), 2, 0);
  };
  RadiusInfo.OnGetValid = [one](TInfoStringAction&) { return one(3) != nullptr; };
  RadiusInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    // The same rule for three points: VerticalRadius is called only when the path values differ.
    if (T* m = one(3)) info = m->Path0 == m->Path2 ? "неопред." : FormatFixedWidth(m->VerticalRadius(), 5, 0);
  };
  SlopeReport.SetImage(Img24x24, 211);
  SlopeReport.OnExecute = [this](TFloatingAction&) {
    auto m = Selected<T>();
    if (!m.empty()) Show(kSlopeReportTitle, ulitsa::SlopeReport(m.front()->Street(), Items(m)));
  };
}

// ---- defects ----

bool TLnDefectEditorModule::IsContextActive(TPlanHost& host) { return AllOfKind(host, TLnDefectItem::kTag); }

TLnDefectEditorModule::TLnDefectEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), Report(this, "Редактор", kLnDefectReportTitle) {
  Report.SetImage(Img24x24, 212);
  Report.OnExecute = [this](TFloatingAction&) {
    auto d = Selected<TLnDefectItem>();
    // The empty check has to come first, since the street is taken from the first defect.
    if (!d.empty()) Show(kLnDefectReportTitle, LnDefectReport(d.front()->Street(), Items(d)));
  };
}

bool TSqDefectEditorModule::IsContextActive(TPlanHost& host) { return AllOfKind(host, TSqDefectItem::kTag); }

TSqDefectEditorModule::TSqDefectEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), Report(this, "Редактор", kSqDefectReportTitle) {
  Report.SetImage(Img24x24, 213);
  Report.OnExecute = [this](TFloatingAction&) {
    auto d = Selected<TSqDefectItem>();
    // Built like the line defect report, with the selection read when the command runs and not
    // when the module is made.
    if (!d.empty()) Show(kSqDefectReportTitle, SqDefectReport(d.front()->Street(), Items(d)));
  };
}

// ---- manholes ----

bool TKolodEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TKolodItem::kTag);
}

TKolodEditorModule::TKolodEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), KolodOwnerInfo(this, kCategory, "Принадлежность"),
      TextAlign(this, "Редактор", "Положение подписи"),
      OwnerFromText(this, "Редактор", "Ввести принадлежность из текста"),
      AutoOwner(this, "Редактор", "Автоматическое назначение принадлежности"),
      Check_Owner(this, "Редактор", "Проверка назначения принадлежности"),
      SaveReport(this, "Редактор", kKolodReportTitle) {
  using T = TKolodItem;
  // Shared by three commands, which are both hidden and disabled while no manhole is selected.
  auto all = [this](TFloatingAction& a) { a.Enabled = a.Visible = !Selected<T>().empty(); };
  KolodOwnerInfo.OnGetValid = [this](TInfoStringAction&) { return !Selected<T>().empty(); };
  KolodOwnerInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    // The owner is text already, so no formatter is given.
    ShowCommon(a, info, Selected<T>(), [](const T& k) { return k.Owner; });
  };
  KolodOwnerInfo.OnClick = [this](TInfoStringAction&) { EditOwner(); };
  TextAlign.SetImage(Img24x24, 214);
  TextAlign.ShortCut = scCtrl | 'T';
  TextAlign.OnExecute = [this](TFloatingAction&) { StepTextAlign(); };
  OwnerFromText.SetImage(Img24x24, 215);
  OwnerFromText.ShortCut = '2';
  OwnerFromText.OnUpdateState = [this](TFloatingAction& a) {
    const auto items = SelectionItems(CurrentSelection());
    // The manhole has to be selected first and the label second, the order OwnerFromLabel casts
    // them in. The count is tested before either is read.
    a.Enabled = items.size() == 2 && items[0]->KindTag() == T::kTag && items[1]->KindTag() == TTextLabelItem::kTag;
  };
  OwnerFromText.OnExecute = [this](TFloatingAction&) { OwnerFromLabel(); };
  AutoOwner.SetImage(Img24x24, 216);
  AutoOwner.OnUpdateState = all;
  AutoOwner.OnExecute = [this](TFloatingAction&) { AutoAssignOwners(); };
  Check_Owner.SetImage(Img24x24, 217);
  Check_Owner.OnUpdateState = all;
  Check_Owner.OnExecute = [this](TFloatingAction&) { CheckOwners(); };
  SaveReport.SetImage(Img24x24, 218);
  SaveReport.OnUpdateState = all;
  SaveReport.OnExecute = [this](TFloatingAction&) {
    auto k = Selected<T>();
    if (!k.empty()) Show(kKolodReportTitle, KolodReport(k.front()->Street(), Items(k)));
  };
}

void TKolodEditorModule::EditOwner() {
  // The user interface is dereferenced in the call, so the check must stay in front of it.
  if (Ui_)
    EditTextField(Selected<TKolodItem>(), "Принадлежность колодца", TAskOthers::AfterOk, *Ui_, &Host(),
                  Field(&TKolodItem::Owner));
}

void TKolodEditorModule::StepTextAlign() {
  auto* k = dynamic_cast<TKolodItem*>(CurrentItem());
  if (!k) return;
  // Each call moves the caption of the current manhole one position on; the next position is
  // computed from the stored one, so no state is kept here.
  ChangeOne(*k, "Положение подписи", [&] { k->TextAlign = NextKolodTextAlign(k->TextAlign); });
  editor_rule::Refresh(&Host());
}

void TKolodEditorModule::OwnerFromLabel() {
  const auto items = SelectionItems(CurrentSelection());
  if (items.size() != 2) return;
  auto* k = dynamic_cast<TKolodItem*>(items[0]);
  auto* label = dynamic_cast<TTextLabelItem*>(items[1]);
  if (!k || !label) return;
  TStreetStructure& street = k->Street();
  // Covers both the new owner and the removal of the label, so one undo brings both back.
  TUndoStep step(street, "Ввести принадлежность из текста");
  // Copied out so that the text does not depend on the label, which is deleted below.
  const std::string text = label->Text;
  editor_rule::ChangeItem(*k, [&] { k->Owner = text; });
  // The history has to be told while the label still exists; after Delete the pointer may not be
  // used any more.
  street.History().BeforeItemDestroyed(label);
  street.ItemList(TTextLabelItem::kTag).Delete(label);
  editor_rule::Refresh(&Host());
}

void TKolodEditorModule::AutoAssignOwners() {
  auto manholes = Selected<TKolodItem>();
  if (manholes.empty()) return;
  TStreetStructure& street = manholes.front()->Street();
  // Labels taken leave the selection with the street.
  TUndoStep step(street, "Автоматическое назначение принадлежности");
  // The step opened above encloses the whole assignment, so the manholes' owners and the labels
  // taken go back together.
  AssignOwnersFromLabels(street, manholes);
  editor_rule::Refresh(&Host());
}

void TKolodEditorModule::CheckOwners() {
  TConnectedItems* sel = CurrentSelection();
  if (!sel) return;
  // Narrows the selection to what still needs attention: manholes with an owner leave it, while
  // items of other kinds stay.
  sel->RemoveWhere([](const TAbstractItem* it) {
    auto* k = dynamic_cast<const TKolodItem*>(it);
    return k && !k->Owner.empty();
  });
  // Other kinds may remain, so the manholes are counted one by one. From five manholes, three of
  // them with owners, and one label, the selection keeps three items and left is 2.
  int left = 0;
  for (TAbstractItem* it : SelectionItems(sel))
    if (it->KindTag() == TKolodItem::kTag) ++left;
  if (left > 0) {
    if (Ui_) Ui_->Dialogs().ShowMessage("Не назначена принадлежность колодцев. " + std::to_string(left) + " шт.");
    // Independent of the user interface: the remaining manholes are shown even when no message can
    // be.
    if (TItemsControlModule* control = Host().ItemsControl())
      if (control->CanShowSelection()) control->ShowSelection();
  } else if (Ui_) {
    Ui_->Dialogs().ShowMessage("Принадлежность колодцев назначена.");
  }
  editor_rule::Refresh(&Host());
}

// ---- grates ----

bool TReshetEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TReshetItem::kTag);
}

TReshetEditorModule::TReshetEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), SaveReport(this, "Редактор", kReshetReportTitle) {
  SaveReport.SetImage(Img24x24, 219);
  // The module has this one command; it reads the selected grates when run and does nothing when
  // there are none.
  SaveReport.OnExecute = [this](TFloatingAction&) {
    auto g = Selected<TReshetItem>();
    if (!g.empty()) Show(kReshetReportTitle, ReshetReport(g.front()->Street(), Items(g)));
  };
}

// ---- bus stops ----

bool TStopEditorModule::IsContextActive(TPlanHost& host) {
  return FirstSelectedIsKind(host.CurrentSelection(), TStopItem::kTag);
}

namespace {
// Bus stop values are reached through getters and setters, not data members, so Field does not
// fit; this wraps a pair of member functions in the same form.
TEditorField<TStopItem, float> StopFloat(float (TStopItem::*get)() const, void (TStopItem::*set)(float)) {
  return {[get](const TStopItem& s) { return (s.*get)(); }, [set](TStopItem& s, const float& v) { (s.*set)(v); }};
}
// The text counterpart: the getter returns a reference, and the field hands out a string of its
// own.
TEditorField<TStopItem, std::string> StopText(const std::string& (TStopItem::*get)() const,
                                              void (TStopItem::*set)(const std::string&)) {
  return {[get](const TStopItem& s) { return (s.*get)(); }, [set](TStopItem& s, const std::string& v) { (s.*set)(v); }};
}
}  // namespace

TStopEditorModule::TStopEditorModule(TPlanHost& host, const TEditorServices& services)
    : TPointEditorModuleBase(host, services), NameInfo(this, kCategory, "Название", kYellow),
      RootsInfo(this, kCategory, "Маршруты", kYellow), HasPavInfo(this, kCategory, "Павильон", kYellow),
      LengthInfo(this, kCategory, "Длина", kYellow), WidthInfo(this, kCategory, "Ширина", kYellow),
      SqInfo(this, kCategory, "Площадь павильона(-ов)", kYellow),
      DistanceRWInfo(this, kCategory, "Расстояние от ПЧ", kYellow), AxSideInfo(this, kCategory, "Сторона", kYellow),
      AxStartInfo(this, kCategory, "Начало", kYellow), AxFinInfo(this, kCategory, "Конец", kYellow),
      KarmanSqInfo(this, kCategory, "Площадь кармана", kYellow),
      OwnTrotSqInfo(this, kCategory, "Площадь площадки", kYellow), SaveReport(this, "Редактор", kStopReportTitle) {
  using T = TStopItem;
  // The single selected stop, or null for none or several. The cells below share it, so validity
  // and content follow the same rule.
  auto one = [this]() -> T* {
    auto s = Selected<T>();
    return s.size() == 1 ? s.front() : nullptr;
  };
  // These cells describe one stop and are invalid for several; the two in the next loop also make
  // sense for a group.
  for (TInfoStringAction* c : {&NameInfo, &RootsInfo, &HasPavInfo, &LengthInfo, &WidthInfo, &DistanceRWInfo,
                               &AxSideInfo, &AxStartInfo, &AxFinInfo, &KarmanSqInfo})
    c->OnGetValid = [one](TInfoStringAction&) { return one() != nullptr; };
  for (TInfoStringAction* c : {&SqInfo, &OwnTrotSqInfo})
    c->OnGetValid = [this](TInfoStringAction&) { return !Selected<T>().empty(); };
  NameInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    // The stop is tested again because OnGetInfo is a separate call and does not rely on
    // OnGetValid having been asked.
    if (T* s = one()) info = s->StopName();
  };
  RootsInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    if (T* s = one()) info = s->Routes();
  };
  HasPavInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    ShowCommon(
        a, info, Selected<T>(), [](const T& s) { return s.HasPavilion(); },
        [](bool p) { return std::string(p ? "Есть" : "Нет"); });
  };
  LengthInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    if (T* s = one()) info = FormatFixedWidth(s->PavLength(), 3, 1);
  };
  WidthInfo.OnGetInfo = [one](TInfoStringAction&, std::string& info) {
    if (T* s = one()) info = FormatFixedWidth(s->PavWidth(), 3, 1);
  };
  SqInfo.OnGetInfo = [this](TInfoStringAction&, std::string& info) {
    double sum = 0;
    // Adds up width times length over the selection, in double from the first factor on: pavilions
    // of 2 x 5 and 3 x 4 give 22.0.
    for (T* s : Selected<T>()) sum += static_cast<double>(s->PavWidth()) * s->PavLength();
    info = FormatFixedWidth(sum, 3, 1);
  };
  // Common part of the measured cells: formats the value and compares the text with the one that
  // stands for no result.
  auto measure = [one](TInfoStringAction& a, std::string& info, const std::function<std::string(T&)>& text,
                       const std::string& bad) {
    if (T* s = one()) {
      const std::string t = text(*s);
      // The comparison is on formatted text, so the format and the marker belong together: -1 with
      // one decimal is "-1.0" and passes false. Two decimals would give "-1.00" and no longer
      // match.
      ShowMeasure(a, info, t, t != bad);
    }
  };
  DistanceRWInfo.OnGetInfo = [measure](TInfoStringAction& a, std::string& info) {
    measure(
        a, info, [](T& s) { return FormatFixedWidth(s.DistanceFromRoadway().Distance, 3, 1); }, "-1.0");
  };
  AxSideInfo.OnGetInfo = [measure](TInfoStringAction& a, std::string& info) {
    measure(
        a, info, [](T& s) { return s.StopSide(); }, "???");
  };
  AxStartInfo.OnGetInfo = [measure](TInfoStringAction& a, std::string& info) {
    measure(
        a, info, [](T& s) { return FormatFixedWidth(s.StopStart(), 3, 1); }, "-1.0");
  };
  AxFinInfo.OnGetInfo = [measure](TInfoStringAction& a, std::string& info) {
    measure(
        a, info, [](T& s) { return FormatFixedWidth(s.StopFinish(), 3, 1); }, "-1.0");
  };
  KarmanSqInfo.OnGetInfo = [measure](TInfoStringAction& a, std::string& info) {
    // Width 4 still matches the marker, because "-1.0" fills exactly four characters; a width of 5
    // would put a space in front and break the match.
    measure(
        a, info, [](T& s) { return FormatFixedWidth(s.BayArea(), 4, 1); }, "-1.0");
  };
  OwnTrotSqInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    // Unlike the pavilion area, which is summed, the platform area is handed to ShowCommon as a
    // value per stop.
    ShowCommon(
        a, info, Selected<T>(), [](const T& s) { return s.PlatformArea(); },
        [](float v) { return FormatFixedWidth(v, 3, 1); });
  };
  // Cells without a handler here show calculated values: they change with the stop's geometry or
  // dimensions, not by typing.
  NameInfo.OnClick = [this](TInfoStringAction&) { EditName(); };
  RootsInfo.OnClick = [this](TInfoStringAction&) { EditRoutes(); };
  HasPavInfo.OnClick = [this](TInfoStringAction&) { EditPavilion(); };
  LengthInfo.OnClick = [this](TInfoStringAction&) { EditLength(); };
  WidthInfo.OnClick = [this](TInfoStringAction&) { EditWidth(); };
  OwnTrotSqInfo.OnClick = [this](TInfoStringAction&) { EditPlatform(); };
  SaveReport.SetImage(Img24x24, 220);
  SaveReport.OnExecute = [this](TFloatingAction&) {
    auto s = Selected<T>();
    if (!s.empty()) Show(kStopReportTitle, StopReport(s.front()->Street(), Items(s)));
  };
}

void TStopEditorModule::EditName() {
  if (Ui_)
    EditTextField(Selected<TStopItem>(), "Название остановки", TAskOthers::AfterOk, *Ui_, &Host(),
                  StopText(&TStopItem::StopName, &TStopItem::SetStopName));
}

void TStopEditorModule::EditRoutes() {
  if (Ui_)
    EditTextField(Selected<TStopItem>(), "Маршруты", TAskOthers::AfterOk, *Ui_, &Host(),
                  StopText(&TStopItem::Routes, &TStopItem::SetRoutes));
}

void TStopEditorModule::EditPavilion() {
  auto stops = Selected<TStopItem>();
  if (!Ui_ || stops.empty()) return;
  // The preset, the list and the comparison below must use the same two words; "Нет" comes back as
  // false.
  std::string text = stops.front()->HasPavilion() ? "Есть" : "Нет";
  std::optional<bool> value;
  if (Ui_->Dialogs().SelectString(TDialogPlace::AtMouse(), "Наличие павильона", true, text, {"Есть", "Нет"}))
    value = text == "Есть";
  ApplyFieldEdit(stops, "Наличие павильона", value, TAskOthers::AfterOk, *Ui_, &Host(),
                 TEditorField<TStopItem, bool>{[](const TStopItem& s) { return s.HasPavilion(); },
                                               [](TStopItem& s, const bool& v) { s.SetHasPavilion(v); }});
}

namespace {
// Common part of the three number edits. The first stop gives the starting value, a cancelled
// dialog leaves the optional empty, and the prompt is also passed to ApplyFieldEdit as the
// caption.
void EditStopFloat(std::vector<TStopItem*> stops, IPointEditorsUi* ui, TPlanHost& host, const std::string& prompt,
                   const TEditorField<TStopItem, float>& field) {
  // Tested before front() and before the interface is dereferenced, so callers may pass an empty
  // selection or null.
  if (!ui || stops.empty()) return;
  float v = field.Get(*stops.front());
  std::optional<float> value;
  if (AskSingle(ui->Dialogs(), prompt, TDialogPlace::AtMouse(), v)) value = v;
  ApplyFieldEdit(stops, prompt, value, TAskOthers::AfterOk, *ui, &host, field);
}
}  // namespace

void TStopEditorModule::EditLength() {
  // The getter and setter must belong to the same property, since the dialog starts from one and
  // the result goes through the other.
  EditStopFloat(Selected<TStopItem>(), Ui_, Host(), "Длина павильона",
                StopFloat(&TStopItem::PavLength, &TStopItem::SetPavLength));
}

void TStopEditorModule::EditWidth() {
  EditStopFloat(Selected<TStopItem>(), Ui_, Host(), "Ширина павильона",
                StopFloat(&TStopItem::PavWidth, &TStopItem::SetPavWidth));
}

void TStopEditorModule::EditPlatform() {
  EditStopFloat(Selected<TStopItem>(), Ui_, Host(), "Площадь посадочной площадки",
                StopFloat(&TStopItem::PlatformArea, &TStopItem::SetPlatformArea));
}

// ---- registration ----

void RegisterPointEditorModules(TPlanHost& host, const TEditorServices& services) {
  // Hands the host a class description for each module, each bound to the same services.
  host.RegisterContextModule(ContextModuleClassOf<TTextLabelEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TRazmerEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TRulerEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TRadiusMeasureEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TSlopeEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TLnDefectEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TSqDefectEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TKolodEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TReshetEditorModule>(services));
  host.RegisterContextModule(ContextModuleClassOf<TStopEditorModule>(services));
}

void UnregisterPointEditorModules(TPlanHost& host) {
  // Has to name each class registered above; one left out would stay among the host's context
  // modules.
  for (const char* name :
       {TTextLabelEditorModule::kClassName, TRazmerEditorModule::kClassName, TRulerEditorModule::kClassName,
        TRadiusMeasureEditorModule::kClassName, TSlopeEditorModule::kClassName, TLnDefectEditorModule::kClassName,
        TSqDefectEditorModule::kClassName, TKolodEditorModule::kClassName, TReshetEditorModule::kClassName,
        TStopEditorModule::kClassName})
    host.UnregisterContextModule(name);
}

}  // namespace ulitsa
