#include "plan/ContourCoordsModule.h"

#include "base/Numbers.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "render/OverlayMarkers.h"

namespace ulitsa {

bool TPanelCommand::Click() {
  if (!Enabled || !Run_) return false;
  Run_();
  return true;
}

TContourCoordsModule::TContourCoordsModule(TPlanHost& host, IInputDialogs& dialogs,
                                           std::function<TTagSet()> visibleKinds)
    : TComponentOwner(host), ContourSelectMode(this, "Выбор объекта", 35), RefSelectMode(this, "Установка нуля", 27),
      AxisStartInfo(this, kInfoCategory, "Начало по оси"), AxisFinInfo(this, kInfoCategory, "Конец по оси"),
      Host_(host), Dialogs_(dialogs), VisibleKinds_(std::move(visibleKinds)) {
  Init(ContourSelect, "Выбор измерительной оси", 'U', [this] {
    TStreetStructure* s = Street();
    if (!s) return;
    SetContourCoords(*s, {{0, 0, 0}});
    Clicked_.clear();
    Clicks_ = 0;
    ClickedStreet_ = s;
    Host_.SetMouseMode(&ContourSelectMode);
  });
  Init(RefSelect, "Определение нуля", '0', [this] { Host_.SetMouseMode(&RefSelectMode); });
  Init(ArrangeX, "Выравнивание по X", scShift | 'X', [this] {
    if (TStreetStructure* s = Street()) ArrangeSelectionAsked(*s, Dialogs_, TLocalAxis::X);
  });
  Init(ArrangeY, "Выравнивание по Y", scShift | 'Y', [this] {
    if (TStreetStructure* s = Street()) ArrangeSelectionAsked(*s, Dialogs_, TLocalAxis::Y);
  });
  Init(EditX, "", 'X', [this] {
    if (TStreetStructure* s = Street()) EditLocalCoordinate(*s, Dialogs_, TLocalAxis::X, MoveTarget);
  });
  Init(EditY, "", 'Y', [this] {
    if (TStreetStructure* s = Street()) EditLocalCoordinate(*s, Dialogs_, TLocalAxis::Y, MoveTarget);
  });
  Init(Grid, "Определить сетку (G)", 0, {});
  Grid.Enabled = false;
  // The pictures of the buttons (Img24x24); the read-outs show their values instead.
  ContourSelect.ImageIndex = 72;
  RefSelect.ImageIndex = 73;
  ArrangeX.ImageIndex = 74;
  ArrangeY.ImageIndex = 75;
  Grid.ImageIndex = 76;

  for (TMouseEvents* m : {&ContourSelectMode, &RefSelectMode}) Host_.LeaveWhenDestroyed(*m);
  ContourSelectMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) { ContourClick(e); };
  RefSelectMode.OnCheckContext = [this](TMouseEvents&) {
    const TStreetStructure* s = Street();
    return s && ContourCoordsOf(*s);
  };
  RefSelectMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) ZeroAt(e);
  };
  RefSelectMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Shift.Left) ZeroAt(e);
  };
  RefSelectMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Left) ZeroAt(e);
  };

  // The range of the selection along the contour.
  auto valid = [this](TInfoStringAction&) {
    const TStreetStructure* s = Street();
    const TAbstractItem* item = Host_.CurrentItem();
    return Visible_ && s && ContourCoordsOf(*s) && item && !item->Points.Empty();
  };
  auto info = [this](bool start) {
    return [this, start](TInfoStringAction&, std::string& text) {
      const TStreetStructure* s = Street();
      const TContourCoords* coords = s ? ContourCoordsOf(*s) : nullptr;
      if (!coords) return;
      if (const std::optional<TLocalRange> r = SelectionLocalRange(*coords, s->Selection))
        text = FormatFixedWidth(start ? r->Min : r->Max, 5, 2);
    };
  };
  AxisStartInfo.OnGetValid = valid;
  AxisFinInfo.OnGetValid = valid;
  AxisStartInfo.OnGetInfo = info(true);
  AxisFinInfo.OnGetInfo = info(false);

  Host_.AddUpdateHandler(this, [this] { UpdateState(); });
  Host_.AddKeyHandler(this, [this](const TKeyEvent& e) { return KeyDown(e); });
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { Draw(p); });
  UpdateState();
}

TContourCoordsModule::~TContourCoordsModule() {
  Host_.RemoveHandlers(this);
  for (TMouseEvents* m : {&ContourSelectMode, &RefSelectMode}) Host_.ReleaseMode(*m);
}

void TContourCoordsModule::Init(TPanelCommand& c, std::string hint, TShortCut key, std::function<void()> run) {
  c.Hint = std::move(hint);
  c.ShortCut = key;
  c.ImageIndex = -1;
  if (!run) return;
  c.Run_ = [this, run = std::move(run)] {
    run();
    Host_.Refresh();
  };
}

TStreetStructure* TContourCoordsModule::Street() const { return Host_.CurrentStreet(); }

TTagSet TContourCoordsModule::VisibleKinds() const { return VisibleKinds_ ? VisibleKinds_() : TTagSet::All(); }

void TContourCoordsModule::SetVisible(bool visible) {
  if (Visible_ == visible) return;
  Visible_ = visible;
  Host_.Refresh();
}

void TContourCoordsModule::UpdateState() {
  const TStreetStructure* s = Street();
  const bool hasSystem = s && ContourCoordsOf(*s);
  ContourSelect.Enabled = s != nullptr;
  RefSelect.Enabled = true;
  ArrangeX.Enabled = ArrangeY.Enabled = hasSystem && s->Selection.Count() > 0;
  // The selected vertex is mapped once for both read-outs.
  const std::optional<TLocalPoint> vertex = s ? SelectedVertexLocal(*s) : std::nullopt;
  EditX.Enabled = EditY.Enabled = vertex.has_value();
  EditX.Caption = LocalReadoutCaption(vertex, TLocalAxis::X);
  EditY.Caption = LocalReadoutCaption(vertex, TLocalAxis::Y);
  Grid.Enabled = false;
  if (OnStateChanged) OnStateChanged();
}

bool TContourCoordsModule::KeyDown(const TKeyEvent& e) {
  if (!Visible_ || e.Key == 0) return false;
  // The states of now, so that a key never acts on a stale Enabled.
  UpdateState();
  const TShortCut key = ShortCut(e.Key, e.Shift);
  for (TPanelCommand* c : Commands())
    if (c->ShortCut != 0 && c->ShortCut == key && c->Enabled) {
      c->Click();
      return true;
    }
  return false;
}

TXYZ TContourCoordsModule::ClickPoint(const TPlanMouseEvent& e) const {
  TXYZ p{e.Plan.X, e.Plan.Y, 0};
  TStreetStructure* s = Street();
  if (e.Shift.Ctrl && s) s->PointStore.FindNearest(p, VisibleKinds());
  return p;
}

void TContourCoordsModule::ContourClick(const TPlanMouseEvent& e) {
  TStreetStructure* s = Street();
  if (!s) return;
  if (ClickedStreet_ != s) {
    Clicked_.clear();
    Clicks_ = 0;
    ClickedStreet_ = s;
  }
  if (e.Button == TMouseButton::Right) {
    TTagSet lines;
    const TTagSet visible = VisibleKinds();
    for (int tag = 0; tag < kKindCount; ++tag)
      if (visible.Has(tag) && !KindByTag(tag).PointLike && !KindByTag(tag).Closed) lines.Include(tag);
    TAbstractItem* item = s->NearestItem(e.Plan, lines, nullptr, Host_.PixelSize(e.X, e.Y) * 10);
    if (!item) return;
    item->Points.UpdatePolyline();
    const TXYZArray line = item->Points.Polyline.empty() ? item->Points.GetPoints() : item->Points.Polyline;
    SetContourCoords(*s, line);
    Clicked_ = line;
  } else if (e.Button == TMouseButton::Left) {
    // The first left click since ContourSelect lays a new contour, the second its second point after the
    // contour's first (a line picked in between gives that), the later ones go on at its end.
    const TXYZ p = ClickPoint(e);
    if (Clicks_ == 0)
      Clicked_ = {p};
    else if (Clicks_ == 1 && !Clicked_.empty())
      Clicked_ = {Clicked_.front(), p};
    else
      Clicked_.push_back(p);
    ++Clicks_;
    SetContourCoords(*s, Clicked_);
  } else {
    return;
  }
  Host_.Refresh();
}

void TContourCoordsModule::ZeroAt(const TPlanMouseEvent& e) {
  TStreetStructure* s = Street();
  TContourCoords* coords = s ? ContourCoordsOf(*s) : nullptr;
  if (!coords) return;
  coords->SetZero(ClickPoint(e));
  Host_.Refresh();
}

void TContourCoordsModule::Draw(const TDxDrawParams& params) {
  const TStreetStructure* s = Street();
  const TContourCoords* coords = s ? ContourCoordsOf(*s) : nullptr;
  if (!Visible_ || !coords || !params.Renderer) return;
  TdxRenderer& r = *params.Renderer;
  const double x = coords->PlanToLocal(params.Center).X;
  const double b = r.PixelSize(r.Width() / 2.0, r.Height() / 2.0) * kTickPixels;
  r.PushAll();
  struct TPop {
    TdxRenderer& R;
    ~TPop() { R.PopAll(); }
  } pop{r};
  SetPixelProjection(params);
  SetMarkerColor(kOverlayColor);
  const TXYZArray line = coords->PolylineAt(0, x - 10 * b, x + 10 * b);
  DrawThickPolyline(params, line, 2);
  const TXYZ tickEnd = coords->LocalToPlan(0, b);
  DrawThickSegment(params, coords->LocalToPlan(0, -b), tickEnd, 1);
  DrawSquare(params, tickEnd, true, 3);
  if (Host_.ActiveMode() == &RefSelectMode) {
    DrawCross(params, coords->ZeroPoint(), 16);
    DrawSquare(params, coords->ZeroPoint(), false, 8);
  }
}

}  // namespace ulitsa
