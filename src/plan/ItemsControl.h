#pragma once
// Item control: creating, selecting, copying, pasting, deleting and converting the items of the current
// street, choosing the visible kinds, and the unified report of the selection. The selection is the current
// street's Selection; its first member is the current item that the points editor and the kind editors
// work on. The module also draws the selection highlight over the plan.
//
// Every command is a function here that tests call directly. Questions, menus, the tag set dialog, the
// clipboard and the table window go through IItemsControlUi; what belongs to other parts of the program
// (the visible kinds of the main window, the plan view's centre, the points editor's modes, open table
// windows, the contour coordinate window) goes through TItemsControlLinks. A command that changes the street
// runs as one undo step; a refused command leaves the street as it was, unmodified.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ConnectedItems.h"
#include "model/TagSet.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"
#include "render/Renderer.h"
#include "reports/ReportList.h"

namespace ulitsa {

class TPlanHost;
class TStreetStructure;
class TAbstractItem;
class TTextureSurface;

// ---- kind sets of the selection commands (the Shape column of the kind table) ----
TTagSet AreaKinds();
TTagSet LineKinds();
TTagSet PointKinds();
TTagSet EveryKind();  // the 36 kinds
// Buildings, road walls and pictures: never offered for creation (not Creatable in the kind table).
TTagSet NeverCreatedKinds();
// Every kind the creation menu can offer.
TTagSet CreatableKinds();

// ---- the kinds menus ----
struct TKindMenuEntry {
  enum TType { Kind, Separator, Settings };
  TType Type = Kind;
  int Tag = -1;         // the kind of a Kind entry
  std::string Caption;  // its KindName; "Настройка..." for the settings entry
};
// What ChooseFromKindMenu answers for the entry "Настройка...".
inline constexpr int kKindMenuSettings = -1;
// The kinds of `shown` grouped by KindGroup (0..6), in tag order within a group, a separator after every
// group that shows an entry; the creation menu (creation = true) leaves out the kinds that are never created
// and ends with "Настройка...".
std::vector<TKindMenuEntry> KindMenuEntries(const TTagSet& shown, bool creation);

// ---- the unified report ----
inline constexpr char kUniReportTitle[] = "Унифицированная таблица";
inline constexpr char kUniReportHeader[] = "Ось#Сторона#Начало#Конец#Тип#Группа#Примечание#Примечание2";
// One row per selected item in selection order: its reference axis name ("nil" without one), side, smallest
// and largest chainage ("%5.1f", empty without an axis), KindName, group and both notes.
TReportList UniReport(TStreetStructure& street, const TConnectedItems& selection);

// The hint of the selected-count cell: empty for no selection; for more than 9 items one line per kind
// present in tag order ("Борт - 12 шт."), otherwise each item's KindName; lines joined by a carriage return.
std::string SelectedCountHint(const TConnectedItems& selection);

// ---- what the module asks the user ----
class IItemsControlUi {
 public:
  virtual ~IItemsControlUi() = default;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A menu of kinds at the mouse pointer (KindMenuEntries): the chosen tag, kKindMenuSettings for
  // "Настройка...", nullopt when the menu was closed without a choice.
  virtual std::optional<int> ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) = 0;
  // The tag set dialog over `offered`, captioned `caption`: OK puts the marks into `tags` (true); Cancel
  // leaves `tags` (false).
  virtual bool EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) = 0;
  // The tag set dialog's presets as a menu at the pointer: a chosen preset replaces `tags` (true).
  virtual bool PickTagSetPreset(TTagSet& tags) = 0;
  // The clipboard: a self-contained item block ("ITMSINDP") put there by a copy, in this program or another.
  virtual void SetClipboardItems(const std::vector<uint8_t>& block) = 0;
  // The block on the clipboard; nullopt when it holds none.
  virtual std::optional<std::vector<uint8_t>> ClipboardItems() = 0;
  virtual bool ClipboardHasItems() = 0;
  // A report in a table window.
  virtual void ShowTable(const std::string& title, const TReportList& report) = 0;
};

// What the module needs of the rest of the program. Unassigned links do nothing; without the visible-kinds
// pair the module keeps a visible set of its own (every kind at start).
struct TItemsControlLinks {
  std::function<TTagSet()> VisibleTags;
  std::function<void(const TTagSet&)> SetVisibleTags;
  // The plan view's centre becomes p; the plan view is brought to the front.
  std::function<void(const TXYZ& p)> SetViewCenter;
  std::function<void()> ShowPlan;
  // The points editor: adding points to the current item (after a creation), moving the selection (after a
  // paste).
  std::function<void()> StartAddPoint;
  std::function<void()> StartMoveAll;
  // The items are about to be deleted: open table windows drop their rows.
  std::function<void(const std::vector<const TAbstractItem*>&)> ItemsDeleting;
  // The contour coordinate window: show or hide it; whether it is shown.
  std::function<void(bool show)> ShowCoordSystem;
  std::function<bool()> CoordSystemShown;
};

class TItemsControlModule : public TComponentOwner {
 public:
  static constexpr const char* kCategory = "Управление объектами";
  static constexpr const char* kInfoCategory = "Выборка";
  static constexpr const char* kSection = "ItemsControlModule";
  // Cursors of the find mode by selection command.
  static constexpr int kCursorAreas = 18, kCursorLines = 16, kCursorPoints = 17, kCursorAny = 39, kCursorSpecial = 15;
  // The pick radius of a click, in pixels.
  static constexpr double kPickPixels = 10;
  // Where CopyAndPaste puts the copy, from the current item's first point.
  static constexpr double kCopyShift = 5;

  // Reads "CreateSet" (every creatable kind when missing) and "DrawHatch" (default true), registers the
  // selection overlay; the module becomes its host's item control (TPlanHost::ItemsControl).
  TItemsControlModule(TPlanHost& host, IItemsControlUi& ui, TItemsControlLinks links = {});
  // Writes "DrawHatch" and "CreateSet" back; the host is left without an item control.
  ~TItemsControlModule() override;

  TPlanHost& Host() const { return Host_; }
  IItemsControlUi& Ui() const { return Ui_; }
  TItemsControlLinks Links;

  // ---- state ----
  TTagSet SearchSet;    // the kinds the find mode picks
  TTagSet ExcludedSet;  // kinds the next click skips (Alt cycling)
  TTagSet CreationSet;  // the kinds the creation menu offers (less the never-created ones)
  bool DrawHatch = true;
  bool Enabled() const { return Enabled_; }
  // Other windows switch the module off while they need the plan (the selection and visibility commands are
  // disabled and the find mode leaves).
  void SetEnabled(bool on);
  TTagSet VisibleTags() const;
  void SetVisibleTags(const TTagSet& tags);

  // ---- for other modules ----
  TConnectedItems* CurrentSelection() const;
  TAbstractItem* CurrentItem() const;
  // Clears the selection and selects every item whose group equals `name`, letter case ignored.
  void SelectByGroup(const std::string& name);

  // ---- selection commands ----
  // The search set becomes `tags` and the find mode takes the cursor and becomes active.
  void StartFind(const TTagSet& tags, int cursor);
  // The kinds menu of the visible kinds: the chosen kind alone becomes the search set.
  void SelectSpecial();
  // The kinds menu of the visible kinds: every active item of the chosen kind becomes the selection.
  void SelectAll();
  void SelectAllOfKind(int tag);
  void ClearSelection();
  // The tag set dialog over the kinds present: items of kinds left unticked leave the selection. Answers
  // whether the selection changed.
  bool FilterSelection();
  bool CanFilter() const;
  // The first member goes to the end; the plan view is centred on the new current item's selected vertex
  // (vertex 0 when none is selected) and shown.
  void ShowSelection();
  bool CanShowSelection() const;

  // ---- the find mode ----
  // A click at plan point p with pick radius `radius` (metres): see ItemsControl.cpp.
  void ClickSelect(const TXYZ& p, double radius, const TShiftState& shift);
  // Adds every active item of the candidate kinds with a vertex inside the quadrilateral of plan corners
  // (in order around it). Items are only added.
  void SelectInQuad(const std::array<TXYZ, 4>& corners);
  // The candidate kinds of a click: visible and searched and not excluded.
  TTagSet CandidateKinds() const;
  // The rubber band in pixels.
  struct TBand {
    bool Active = false;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  };
  const TBand& Band() const { return Band_; }
  void BandStart(double x, double y);
  void BandMove(double x, double y);
  void BandEnd(double x, double y);

  // ---- creation ----
  // The creation menu: a kind creates an item, "Настройка..." edits the creation set.
  void CreateItem();
  // A new item of the kind, selected alone, with its defaults; its kind becomes visible; the points editor
  // starts adding points. nullptr (nothing changed) for a kind that is never created or no kind at all.
  TAbstractItem* CreateItemOfKind(int tag);
  void RepeatCreate();
  // The tag set dialog "Набор создаваемых объектов" over the creatable kinds.
  bool EditCreationSet();

  // ---- clipboard ----
  bool CanCopy() const;
  // The selection as a self-contained block onto the clipboard. False when there is nothing to copy.
  bool CopyItems();
  // Pastes the clipboard's items into the current street as new items that become the selection, moved so
  // that the first pasted item's first point lands on p. Answers the number of items pasted (0: nothing
  // changed). A block that cannot be read raises its reader's error and leaves the street untouched.
  int PasteAt(const TXYZ& p);
  // At the copied coordinates.
  int PasteNoShift();
  // At the centre of the drawing box, then the points editor moves the selection.
  int PasteItems();
  // Copy, then paste 5 m east and north of the current item's first point, then move.
  int CopyAndPaste();

  // ---- deleting and converting ----
  // Asks "Удалить выбранные объекты в количестве N штук?"; on Yes every selected item is deleted. Answers
  // whether the items were deleted.
  bool DeleteItems();
  // The click on the kind cell: every selected item must be of one kind (else EUlitsaError
  // "Преобразование типов: исходная выборка должна содержать объекты одного типа."); the kinds menu of all
  // kinds chooses the new kind.
  bool ConvertType();
  // Replaces every selected item by a new item of `tag` with the old item's contour, group, notes and
  // reference axis. Raises EUlitsaError, with nothing changed, when the items are of different kinds, when a
  // contour breaks the new kind's point limits, or when a closed kind would repeat a point at its closing
  // edge. Answers false (nothing changed) for an empty selection or the kind the items already have.
  bool ConvertSelectionTo(int tag);

  // ---- visible kinds ----
  // The tag set dialog "Отображаемые слои" over every kind.
  bool EditVisibleLayers();
  // The presets menu of the tag set dialog.
  bool PickVisiblePreset();

  // ---- report ----
  void ShowUniReport();

  // ---- the components ----
  TFloatingAction VisibleLayers, SelectPolygon, SelectLine, SelectPoint, SelectAny, SelectSpecialAction,
      SelectAllAction, FilterSelectionAction, UniReportAction, ClearSelectionAction, CreateItemAction, CopyItemsAction,
      PasteItemsAction, CopyAndPasteAction, DeleteItemsAction, RepeatCreateAction, ShowSelectionAction, CoordSystem;
  TMouseEvents FindItemMode;
  TInfoStringAction SelectedCountInfo, SelectedDescription;

  // Draws the selection highlight and the rubber band (the host calls it every frame).
  void DrawSelection(const TDxDrawParams& params);

 private:
  void InitAction(TFloatingAction& a, TShortCut shortCut, int image, std::function<bool()> enabled,
                  std::function<void()> run);
  TStreetStructure& Street() const;
  TConnectedItems& Selection() const;
  void BandSelect();
  void DrawHatchOf(const TDxDrawParams& params, TAbstractItem& item);
  const TTextureSurface& HatchTexture();
  // Own reference axes of the copied items that lie outside the copy, with the block they were taken for.
  void NoteCopy(const std::vector<uint8_t>& block);
  // Pastes the clipboard, moved so that the first point lands on `at` (not moved without it).
  int Paste(const std::optional<TXYZ>& at);
  void DropForeignAxes(const TConnectedItems& pasted, const std::vector<uint8_t>& block);

  TPlanHost& Host_;
  IItemsControlUi& Ui_;
  bool Enabled_ = true;
  TTagSet OwnVisible_;
  // The kind of the last creation, for RepeatCreate.
  std::optional<int> LastCreated_;
  TBand Band_;
  std::vector<uint8_t> LastCopy_;
  TConnectedItems CopiedAxes_{nullptr};
  std::unique_ptr<TTextureSurface> Hatch_;
  struct THatchFill {
    TXYZArray Polyline;
    TXYZArray Triangles;
  };
  std::unordered_map<const TAbstractItem*, THatchFill> HatchCache_;
};

}  // namespace ulitsa
