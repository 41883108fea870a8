// The item control module: its floating actions, the find mode with its click and rubber-band selection,
// the selection cells and the selection overlay. The commands themselves are in ItemsControlCommands.cpp.
#include "plan/ItemsControl.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "geom/Tesselator.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "plan/PointCommands.h"
#include "render/OverlayMarkers.h"
#include "render/Texture.h"
#include "session/Directories.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

constexpr TColor kSelectionLineColor = MakeColor(255, 128, 128, 255);
constexpr TColor kSelectionMarkColor = MakeColor(255, 0, 0, 255);

// The hatch of selected areas when the data tree has no picture for it: red diagonals on white (white is
// the texture's transparent colour).
TRgbaImage DefaultHatch() {
  constexpr int kSize = 8;
  TRgbaImage image(kSize, kSize, 255, 255, 255, 255);
  for (int y = 0; y < kSize; ++y) {
    // Row 0 gets its red pixel at x = 7 and row 7 at x = 0, so the diagonals of tiles laid edge to
    // edge join up.
    uint8_t* p = image.Pixel((kSize - 1 - y) % kSize, y);
    p[0] = 255;
    p[1] = p[2] = 0;
  }
  return image;
}

}  // namespace

TItemsControlModule::TItemsControlModule(TPlanHost& host, IItemsControlUi& ui, TItemsControlLinks links)
    : TComponentOwner(host), Links(std::move(links)), VisibleLayers(this, kCategory, "Отображаемые слои"),
      SelectPolygon(this, kCategory, "Выбор площадных объектов. "),
      SelectLine(this, kCategory, "Выбор линейных объектов. "),
      SelectPoint(this, kCategory, "Выбор точечных объектов. "),
      SelectAny(this, kCategory, "Выбор из произвольного набора слоев"),
      SelectSpecialAction(this, kCategory, "Выбор из произвольного набора слоев"),
      SelectAllAction(this, kCategory, "Выбрать все объекты данного типа"),
      FilterSelectionAction(this, kCategory, "Фильтровать выбранное"),
      UniReportAction(this, kCategory, "Унифицированная таблица"),
      ClearSelectionAction(this, kCategory, "Очистить выборку. "),
      CreateItemAction(this, kCategory, "Создать объект. "), CopyItemsAction(this, kCategory, "Копировать выбранное. "),
      PasteItemsAction(this, kCategory, "Вставить скопированное"),
      CopyAndPasteAction(this, kCategory, "Скопировать и вставить."),
      DeleteItemsAction(this, kCategory, "Удалить выбранное. "), RepeatCreateAction(this, kCategory),
      ShowSelectionAction(this, kCategory, "Выбранное в центр"), CoordSystem(this, kCategory, "Система координат"),
      FindItemMode(this, "Выбор объектов"),
      SelectedCountInfo(this, kInfoCategory, "Выбрано объектов", uicolor::Window, uicolor::Teal),
      SelectedDescription(this, kInfoCategory, "Тип", uicolor::Window, uicolor::Teal), Host_(host), Ui_(ui),
      OwnVisible_(EveryKind()) {
  // The default is passed as text, so a missing entry goes through the same parsing as a stored
  // one.
  CreationSet = TextToTagSet(RegReadString(kSection, regkeys::CreateSet, TagSetToText(CreatableKinds())));
  DrawHatch = RegReadBool(kSection, regkeys::DrawHatch, true);

  // Both conditions are evaluated at each state update, not here, so the buttons follow the module
  // and the selection as they change.
  auto on = [this] { return Enabled_; };
  auto any = [this] { return Selection().Count() > 0; };
  InitAction(VisibleLayers, 0, 40, on, [this] { EditVisibleLayers(); });
  VisibleLayers.OnMouseUp = [this](TFloatingAction& a, const TPlanMouseEvent& e) {
    if (e.Button == TMouseButton::Right && !e.Shift.AnyModifier() && a.Enabled)
      Host_.RunEvent([this] { PickVisiblePreset(); });
  };
  InitAction(SelectPolygon, 'S', 41, on, [this] { StartFind(AreaKinds(), kCursorAreas); });
  InitAction(SelectLine, 'L', 42, on, [this] { StartFind(LineKinds(), kCursorLines); });
  InitAction(SelectPoint, 'P', 43, on, [this] { StartFind(PointKinds(), kCursorPoints); });
  // The search set is a snapshot of the kinds visible when the command runs; a kind made visible
  // later is not searched until the command runs again.
  InitAction(SelectAny, 'F', 44, on, [this] { StartFind(VisibleTags(), kCursorAny); });
  InitAction(SelectSpecialAction, 0, 45, on, [this] { SelectSpecial(); });
  InitAction(SelectAllAction, 0, 46, on, [this] { SelectAll(); });
  InitAction(
      FilterSelectionAction, vk::Clear, 47, [this] { return CanFilter(); }, [this] { FilterSelection(); });
  InitAction(UniReportAction, 0, 48, any, [this] { ShowUniReport(); });
  InitAction(ClearSelectionAction, vk::Escape, 49, any, [this] { ClearSelection(); });
  InitAction(CreateItemAction, 'N', 50, on, [this] { CreateItem(); });
  InitAction(
      CopyItemsAction, scCtrl | 'C', 51, [this] { return CanCopy(); }, [this] { CopyItems(); });
  InitAction(
      PasteItemsAction, scCtrl | 'V', 52, [this] { return Ui_.ClipboardHasItems(); }, [this] { PasteItems(); });
  InitAction(
      CopyAndPasteAction, vk::Insert, 53, [this] { return CanCopy(); }, [this] { CopyAndPaste(); });
  InitAction(DeleteItemsAction, vk::Delete, 54, any, [this] { DeleteItems(); });
  InitAction(
      RepeatCreateAction, scShift | 'N', 55, [this] { return LastCreated_.has_value(); }, [this] { RepeatCreate(); });
  InitAction(
      ShowSelectionAction, vk::Clear, 56, [this] { return CanShowSelection(); }, [this] { ShowSelection(); });
  CoordSystem.Toggle = true;
  InitAction(CoordSystem, 0, 57, on, [this] {
    if (Links.ShowCoordSystem) Links.ShowCoordSystem(CoordSystem.IsPressed());
  });
  // Never shown: Shift+N only.
  RepeatCreateAction.OnUpdateState = [this](TFloatingAction& a) {
    // This handler replaces the one InitAction installed, so it has to set Enabled itself;
    // otherwise the shortcut would not follow LastCreated_.
    a.Enabled = LastCreated_.has_value();
    a.Visible = false;
  };
  CoordSystem.OnUpdateState = [this](TFloatingAction& a) {
    a.Enabled = Enabled_;
    // The pressed state is taken from the window at each update, so the button stays right when
    // the window is opened or closed by other means.
    if (Links.CoordSystemShown) a.SetPressed(Links.CoordSystemShown());
  };

  FindItemMode.OnCheckContext = [this](TMouseEvents&) { return Enabled_; };
  Host_.LeaveWhenDestroyed(FindItemMode);
  FindItemMode.BeforeSendEvents = [this](TMouseEvents&) { Band_.Active = false; };
  FindItemMode.OnMouseDown = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // The pick radius is turned from pixels into plan metres at the pointer: where a pixel covers
    // 0.2 m, 10 pixels pick within 2 m.
    if (e.Button == TMouseButton::Right)
      ClickSelect(e.Plan, Host_.PixelSize(e.X, e.Y) * kPickPixels, e.Shift);
    else if (e.Button == TMouseButton::Left && e.Shift.Ctrl)
      BandStart(e.X, e.Y);
  };
  FindItemMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (Band_.Active) BandMove(e.X, e.Y);
  };
  FindItemMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // Ctrl is not tested here, so a band also ends properly when the key is let go before the
    // button.
    if (e.Button == TMouseButton::Left && Band_.Active) BandEnd(e.X, e.Y);
  };

  // Uses the selection pointer that may be null, so that without a street the cell shows 0 and an
  // empty hint instead of raising an error.
  SelectedCountInfo.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    TConnectedItems* sel = CurrentSelection();
    info = std::to_string(sel ? sel->TagCount(EveryKind()) : 0);
    a.Hint = sel ? SelectedCountHint(*sel) : std::string();
  };
  // With no current item the cell is not valid, and Collect leaves it out of the grid.
  SelectedDescription.OnGetValid = [this](TInfoStringAction&) { return CurrentItem() != nullptr; };
  SelectedDescription.OnGetInfo = [this](TInfoStringAction& a, std::string& info) {
    TAbstractItem* cur = CurrentItem();
    if (!cur) return;
    info = cur->KindName();
    // One item of another kind is enough to replace the kind name by "***" in grey. GetInfo
    // restores the default colour before the next showing, so the grey goes once the kinds agree
    // again.
    for (TAbstractItem* it : Selection().All())
      if (it && it->KindTag() != cur->KindTag()) {
        info = "***";
        a.TextColor = uicolor::Grey;
        break;
      }
  };
  SelectedDescription.OnClick = [this](TInfoStringAction&) { Host_.RunEvent([this] { ConvertType(); }); };

  // Registered under this module's address, the key by which the destructor takes the handler off
  // the host again.
  Host_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawSelection(p); });
  Host_.SetItemsControl(this);
}

TItemsControlModule::~TItemsControlModule() {
  // Another module may have become the host's item control in the meantime; its registration must
  // stay.
  if (Host_.ItemsControl() == this) Host_.SetItemsControl(nullptr);
  // The host's callbacks capture this module, and FindItemMode is one of its members. Both are
  // detached in the destructor body, while the members still exist.
  Host_.RemoveHandlers(this);
  Host_.ReleaseMode(FindItemMode);
  RegWriteBool(kSection, regkeys::DrawHatch, DrawHatch);
  RegWriteString(kSection, regkeys::CreateSet, TagSetToText(CreationSet));
}

// Wires one command button. The condition is evaluated at each state update and its result kept in
// Enabled; execution tests that flag, not the condition again, and hands the command to the host's
// RunEvent. A handler assigned to the action after this call replaces the one set here.
void TItemsControlModule::InitAction(TFloatingAction& a, TShortCut shortCut, int image, std::function<bool()> enabled,
                                     std::function<void()> run) {
  a.ShortCut = shortCut;
  a.ImageIndex = image;
  a.Images = &Img24x24;
  a.OnUpdateState = [enabled = std::move(enabled)](TFloatingAction& self) { self.Enabled = enabled(); };
  a.OnExecute = [this, run = std::move(run)](TFloatingAction& self) {
    if (self.Enabled) Host_.RunEvent(run);
  };
}

// ---- state ----

TStreetStructure& TItemsControlModule::Street() const {
  // Gives commands a street or an EUlitsaError, never null. Code that must also work without a
  // street, such as the cells and the overlay, goes through CurrentSelection or CurrentItem
  // instead.
  TStreetStructure* s = Host_.CurrentStreet();
  if (!s) throw EUlitsaError("TItemsControlModule: no street");
  return *s;
}

TConnectedItems& TItemsControlModule::Selection() const { return Street().Selection; }
TConnectedItems* TItemsControlModule::CurrentSelection() const { return Host_.CurrentSelection(); }
TAbstractItem* TItemsControlModule::CurrentItem() const { return Host_.CurrentItem(); }

void TItemsControlModule::SetEnabled(bool on) {
  Enabled_ = on;
  Host_.Refresh();
}

// The two visibility links belong together: with only one of them assigned, SetVisibleTags would
// write to one place and this would read from another.
TTagSet TItemsControlModule::VisibleTags() const { return Links.VisibleTags ? Links.VisibleTags() : OwnVisible_; }

void TItemsControlModule::SetVisibleTags(const TTagSet& tags) {
  if (Links.SetVisibleTags)
    Links.SetVisibleTags(tags);
  else
    OwnVisible_ = tags;
  Host_.Refresh();
}

TTagSet TItemsControlModule::CandidateKinds() const {
  const TTagSet visible = VisibleTags();
  TTagSet out;
  // A kind must pass all three sets: with kinds 1, 2 and 3 visible, 2 and 3 searched and 3
  // excluded, only 2 remains.
  for (int tag = 0; tag < kKindCount; ++tag)
    if (visible.Has(tag) && SearchSet.Has(tag) && !ExcludedSet.Has(tag)) out.Include(tag);
  return out;
}

// ---- the find mode ----

void TItemsControlModule::StartFind(const TTagSet& tags, int cursor) {
  if (!Enabled_) return;
  // ExcludedSet is left as it is; the next click without Alt empties it.
  SearchSet = tags;
  FindItemMode.Cursor = cursor;
  Host_.SetMouseMode(&FindItemMode);
}

// Without Alt the excluded kinds are forgotten; with Alt the current item's kind joins them, so that repeated
// Alt-clicks walk through the items of different kinds under the pointer. Shift adds the item picked or
// takes it out of the selection; a plain click makes it the current item (selected alone unless it was
// selected already), and a click on the current item also picks its vertex nearest to the click.
void TItemsControlModule::ClickSelect(const TXYZ& p, double radius, const TShiftState& shift) {
  TConnectedItems& sel = Selection();
  // If the current item is of kind 3, an Alt-click excludes 3 and may pick an item of kind 5; the
  // next Alt-click then excludes 3 and 5. The set grows until a click without Alt.
  if (!shift.Alt)
    ExcludedSet = TTagSet{};
  else if (TAbstractItem* cur = CurrentItem())
    ExcludedSet.Include(cur->KindTag());
  TAbstractItem* item = Street().NearestItem(p, CandidateKinds(), nullptr, radius);
  // A miss keeps the selection, but the change to ExcludedSet above stays in force.
  if (!item) return;
  if (shift.Shift) {
    if (sel.Contains(item))
      sel.RemoveItem(item);
    else
      sel.AddItem(item);
  } else {
    // Has to come before the item is moved to the front: afterwards it would be the current item
    // in every case, and the first click on an item would already pick a vertex.
    if (item == CurrentItem() && item->Points.Count() > 0) item->Points.SelectedIndex = NearestVertex(*item, p);
    if (!sel.Contains(item)) {
      sel.Clear();
      sel.AddItem(item);
    }
    // The first member is the current item. If the item was already selected among others, they
    // stay selected behind it.
    sel.MoveItem(item, 0);
  }
  Host_.Refresh();
}

void TItemsControlModule::SelectInQuad(const std::array<TXYZ, 4>& c) {
  TStreetStructure& s = Street();
  TConnectedItems& sel = s.Selection;
  // Taken once for the whole pass; the kinds excluded by the last click are left out here too.
  const TTagSet kinds = CandidateKinds();
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!kinds.Has(tag)) continue;
    for (TAbstractItem* it : s.ItemList(tag).All()) {
      if (!it->Active || sel.Contains(it)) continue;
      // The quadrilateral is tested as two triangles sharing the diagonal from corner 0 to corner
      // 2, which is why the corners must come in order around it. Only vertices count: a long line
      // that crosses the area without a vertex inside is not selected.
      for (const TPointRecord* r : it->Points.Records())
        if (PointInTriangle(r->P, c[0], c[1], c[2]) || PointInTriangle(r->P, c[2], c[3], c[0])) {
          sel.AddItem(it);
          break;
        }
    }
  }
}

void TItemsControlModule::BandStart(double x, double y) {
  // Both corners start at the same pixel, so the band has no extent until the pointer moves.
  Band_ = {true, x, y, x, y};
  Host_.Refresh();
}

void TItemsControlModule::BandMove(double x, double y) {
  if (!Band_.Active) return;
  Band_.X1 = x;
  Band_.Y1 = y;
  // Items are selected at each move, not just on release. As SelectInQuad only adds, pulling the
  // band back does not release items it has already covered.
  BandSelect();
  Host_.Refresh();
}

void TItemsControlModule::BandEnd(double x, double y) {
  if (!Band_.Active) return;
  // The last move must run while the band is still active, since BandMove ignores an inactive one
  // and the release position would be lost.
  BandMove(x, y);
  Band_.Active = false;
  Host_.Refresh();
}

void TItemsControlModule::BandSelect() {
  const TBand& b = Band_;
  // The corners go around the rectangle. Listing X0,Y0 and X1,Y1 next to each other would make the
  // outline cross itself and leave part of the area untested.
  SelectInQuad({Host_.ScreenToPlan(b.X0, b.Y0), Host_.ScreenToPlan(b.X0, b.Y1), Host_.ScreenToPlan(b.X1, b.Y1),
                Host_.ScreenToPlan(b.X1, b.Y0)});
}

// ---- the selection overlay ----

void TItemsControlModule::DrawSelection(const TDxDrawParams& params) {
  TdxRenderer* r = params.Renderer;
  TConnectedItems* sel = CurrentSelection();
  if (!r || !sel) return;
  // With nothing to draw, the kept fills are dropped and the renderer's state is not touched.
  if (sel->Count() == 0 && !Band_.Active) {
    HatchCache_.clear();
    return;
  }
  r->PushAll();
  // Restores the renderer state and the marker colour on every way out, including an exception
  // from the drawing below.
  struct TPop {
    TdxRenderer* R;
    TColor Mark;
    ~TPop() {
      R->PopAll();
      SetMarkerColor(Mark);
    }
  } pop{r, MarkerColor()};
  SetPixelProjection(params);
  for (TAbstractItem* it : sel->All()) {
    if (!it) continue;
    TPointList& c = it->Points;
    if (!it->IsPointLike()) {
      // Brings the polyline up to date with the points before it is read; the square marks below
      // use the points themselves.
      c.UpdatePolyline();
      if (c.Polyline.size() > 1) {
        SetMarkerColor(kSelectionLineColor);
        DrawThickPolyline(params, c.Polyline, 1);
      }
    }
    SetMarkerColor(kSelectionMarkColor);
    for (const TPointRecord* p : c.Records()) DrawSquare(params, p->P, false, 2);
    if (DrawHatch && dynamic_cast<TPolygonItem*>(it)) DrawHatchOf(params, *it);
  }
  // Fills of items that left the selection go.
  if (!HatchCache_.empty()) {
    const std::unordered_set<const TAbstractItem*> selected(sel->All().begin(), sel->All().end());
    // The keys are only compared as addresses, never followed, so an entry whose item has been
    // deleted can still be removed here.
    std::erase_if(HatchCache_, [&selected](const auto& e) { return !selected.contains(e.first); });
  }
  if (Band_.Active) {
    SetMarkerColor(kSelectionMarkColor);
    // The band is kept in pixels and converted anew for each frame, so it stays in place on the
    // screen if the view changes under it.
    const TXYZ q[4] = {r->ScreenToPlan(Band_.X0, Band_.Y0), r->ScreenToPlan(Band_.X0, Band_.Y1),
                       r->ScreenToPlan(Band_.X1, Band_.Y1), r->ScreenToPlan(Band_.X1, Band_.Y0)};
    // The remainder closes the outline: the last side runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) DrawDashedSegment(params, q[i], q[(i + 1) % 4], 5, 10, 1);
  }
}

// The fill of an area is kept between frames while its polyline stays the same.
void TItemsControlModule::DrawHatchOf(const TDxDrawParams& params, TAbstractItem& item) {
  TPointList& c = item.Points;
  c.UpdatePolyline();
  if (c.Polyline.size() < 3) return;
  // Creates an empty entry on first use; its empty polyline differs from the item's, which has at
  // least 3 points, so the tesselation below runs.
  THatchFill& fill = HatchCache_[&item];
  // The comparison covers length as well as coordinates, so adding or removing a point also renews
  // the triangles.
  if (!std::equal(fill.Polyline.begin(), fill.Polyline.end(), c.Polyline.begin(), c.Polyline.end(), SameXYZ)) {
    fill.Polyline = c.Polyline;
    fill.Triangles.clear();
    TDxTesselator3::Tesselate(fill.Polyline, fill.Triangles);
  }
  // An outline that gave no triangles is not tried again until it changes, because its polyline is
  // already stored.
  if (!fill.Triangles.empty()) DrawTexturedPolygon(params, fill.Triangles, HatchTexture());
}

const TTextureSurface& TItemsControlModule::HatchTexture() {
  // The picture is looked for once, at the first hatch drawn, and the result is kept for the
  // module's lifetime, whether it came from the file or from DefaultHatch.
  if (!Hatch_) {
    Hatch_ = std::make_unique<TTextureSurface>();
    Hatch_->MinFilter = Hatch_->MagFilter = TTextureSurface::FilterPoint;
    const std::string file = DataFilePath("Текстуры\\Hatch.bmp");
    std::error_code ec;
    bool loaded = false;
    // With the error code argument, a path that cannot be examined counts as no file instead of
    // raising an exception during drawing.
    if (std::filesystem::is_regular_file(file, ec)) {
      try {
        Hatch_->LoadFromFile(file);
        // A file that loads but holds an empty image is treated like a missing one.
        loaded = !Hatch_->Image().Empty();
      } catch (const EUlitsaError&) {
        loaded = false;
      }
    }
    if (!loaded) Hatch_->Assign(DefaultHatch());
  }
  return *Hatch_;
}

}  // namespace ulitsa
