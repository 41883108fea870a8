#pragma once
// The program's main window: the toolbar with the street commands and the street tabs, the drawing box
// where the plan is painted, the floating command buttons over it, the info grid below, and the main menu.
//
// Input of the drawing box and the keyboard goes to the plan host as plain events; commands run as host
// events, so that their refreshes are coalesced, and an error of a command is shown in a message box and
// the window goes on. A frame is drawn only when a refresh asked for one (the frame timer looks every 10 ms).
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "database/DatabaseStreets.h"
#include "database/ui/StreetDatabaseForm.h"
#include "gui/JobProgress.h"
#include "gui/StoredFileDialogs.h"
#include "model/TagSet.h"
#include "plan/MainPlanControls.h"
#include "plan/PlanDrawer.h"
#include "plan/PlanHost.h"
#include "plan/ui/CursorsDataModule.h"
#include "plan/ui/ImageDataModule.h"
#include "plan/ui/QtPlanInput.h"
#include "render/PrimCollection.h"
#include "session/StreetsHolder.h"
#include "session/dialogs/OptionsDialogModels.h"
#include "video/ui/CamControlForm.h"
#include "video/ui/VideoForms.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabBar;
class QScrollArea;
class QToolButton;

namespace ulitsa {

class TActionPanel;
class TAreaEditors;
class TQtEditorServices;
class ITablePlan;
class IDirectoryUi;
class TContourCoordsForm;
class TItemsControlQt;
class TPointsEditorModule;
class TQtPointsEditorUi;
class TRoadObjectEditors;
class TExchangeUi;
class TPlanSheetEditors;
class TGlDrawBox;
class TInfoGrid;
class TStreetRecovery;
class TVideoView;
class TVideoPlanControls2;

// Message boxes and file dialogs of the street holder.
class TQtHolderUi : public IHolderUi {
 public:
  explicit TQtHolderUi(QWidget* parent = nullptr) : Parent(parent) {}
  void ShowMessage(const std::string& text) override;
  THolderAnswer AskYesNoCancel(const std::string& text) override;
  std::optional<std::string> AskSaveFileName(const std::string& proposed) override;
  // Through the holder's stored open dialog (section "StreetsHolderModule.OpenDialog"): with no file name
  // given it starts with the file chosen last, in this run or an earlier one.
  std::vector<std::string> AskOpenFileNames(const std::string& fileName) override;
  QWidget* Parent;
  // Shows the open dialog in place of Qt's (tests script it); unset: Qt's dialog.
  TStoredFileDialog::TPicker OpenPicker;
};

class TMainForm : public QMainWindow, public IPlanWindow, public IMiscOptionsHost, public IInfoCellList {
  Q_OBJECT

 public:
  // "Рейка": the measuring bar's profiles of a ".profile" file as design lines of the current street (one
  // undo step); an error leaves the street as it was.
  void ImportProfileFile(const std::string& path);
  static constexpr int kFrameIntervalMs = 10;
  static constexpr const char* kSection = "MainForm";
  // The file filter of the street dialogs.
  static constexpr const char* kFilter = "Ulitsa (*.pdr *.PDR)";

  // ui: the holder's questions and dialogs (nullptr: message boxes and file dialogs of this window);
  // defaultMarking: where the window's streets take their default line-marking table from.
  explicit TMainForm(IHolderUi* ui = nullptr, QWidget* parent = nullptr, TMarkingTableSource defaultMarking = {});
  ~TMainForm() override;

  TPlanHost& Host() { return Host_; }
  // The video view's host, made on the plan view's (the same street, selection and editor modules).
  TPlanHost& VideoHost() { return VideoHost_; }
  // The host of the view shown: its actions, cells and mouse modes are the ones in use.
  TPlanHost& CurrentHost() { return VideoShown_ ? VideoHost_ : Host_; }
  // The pictures of the floating buttons, the kinds and the info cells, and the mouse cursors.
  const TImageDataModule& Images() const { return Images_; }
  const TCursorsDataModule& Cursors() const { return Cursors_; }
  TStreetsHolderModule& Holder() { return *Holder_; }
  // Runs the long work (opening and saving streets) off the interface thread, with a progress window.
  TQtJobRunner& Jobs() { return *Jobs_; }
  TMainPlanDrawer& PlanDrawer() { return *PlanDrawer_; }
  TMainPlanControls& PlanControls() { return *Controls_; }
  TGlDrawBox* DrawBox() const { return DrawBox_; }
  QTabBar* StreetsTab() const { return StreetsTab_; }
  // The info grid of the view shown.
  TInfoGrid* InfoGrid() const { return VideoShown_ ? VideoInfoGrid_ : InfoGrid_; }
  TActionPanel* ActionPanel() const { return VideoShown_ ? VideoActionPanel_ : ActionPanel_; }
  QLabel* FileNameLabel() const { return FileNameLabel_; }
  // The status line's account of the pointer over the plan: coordinates, scale, station on the main axis.
  QLabel* PointerStatusLabel() const { return PointerStatus_; }
  // The dots per inch of the drawing box's screen that the scale is reckoned with (96 when it does not
  // tell its size).
  double ScreenDpi() const;
  IHolderUi& Ui() { return *Ui_; }

  const TTagSet& VisibleTags() const { return VisibleTags_; }
  void SetVisibleTags(const TTagSet& tags);
  TStreetStructure& CurrentStreet() { return Holder_->CurrentStreet(); }
  void Refresh() override { Host_.Refresh(); }
  // Runs a command as a host event; an error is shown as a message and the window goes on. While a job
  // runs off the interface thread, commands are refused (the window beeps).
  void Command(const std::function<void()>& f);
  // Frames drawn so far.
  int FramesDrawn() const { return Frames_; }

  // The commands of the toolbar and the menu.
  QAction *NewStreetAction, *OpenStreetAction, *SaveStreetAction, *SaveAllAction, *SaveAsAction, *GroupsAction,
      *ShowPlanAction, *MergePointsAction, *MergeAllAction, *UndoAction, *RedoAction;
  QToolButton* DetailSB = nullptr;

  // Offers the streets that a run which did not close cleanly left in recovery files.
  void RestoreLeftStreets();
  TStreetRecovery& Recovery() { return *Recovery_; }
  // Opens street files (the command line); errors are shown.
  void OpenFiles(const std::vector<std::string>& files);
  // The questions of a missing folder (nullptr, as at start: the window's message boxes and directory
  // dialog).
  void SetDirectoryUi(IDirectoryUi* ui) { DirectoryUi_ = ui; }
  // The groups menu of the current street, built anew.
  QMenu* BuildGroupsMenu(QWidget* parent);
  // The info grid's context menu: "Copy", which puts the selected cell's value (without its caption) on
  // the clipboard; none when no cell is selected, so that nothing is offered with nothing to copy.
  QMenu* BuildInfoGridMenu(QWidget* parent);

  // ---- the options dialog ----
  bool SelectedPolygonHatch() const override;
  void SetSelectedPolygonHatch(bool on) override;
  bool SessionSuperConnect() const override { return SessionSuperConnect_; }
  void SetSessionSuperConnect(bool on) override;
  int AutoSaveMinutes() const override { return Holder_->AutoSaveIntervalMinutes(); }
  void SetAutoSaveMinutes(int minutes) override;
  // ---- the info cell visibility dialog ----
  std::vector<TInfoCellEntry> InfoCells() const override;
  void SetInfoCellVisible(size_t index, bool visible) override;

  // ---- IPlanWindow ----
  TdxRenderer* Renderer() override;
  void SetDrawBoxCursor(int cursor) override;
  void MovePointerBy(int dx, int dy) override;
  void ArrangeButtons(const TButtonArrangement& arrangement) override;
  void AfterRefresh() override;
  void PostDeferredFlush() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateActions();
  void CreateMenu();
  void CreateLayout();
  void CreateEditors();
  void FrameTick();
  void PaintFrame(TdxRenderer& r);
  void UpdateTabs();
  void TabSelected(int index);
  void FillRecentMenu(QMenu* menu);
  // "Вывод данных для паспорта": the current street's passport data written into the output folder of the
  // passport data and shown in a table window.
  void OutputPassportData();
  // "База улиц": the street database's window (made on first use, with the link of streets to the database).
  void ShowStreetDatabase();
  void DetailClick();
  bool DrawBoxEvent(QEvent* e);
  // The pointer status for the drawing box pixel (x, y) (device pixels), kept for the next frame.
  void ShowPointerStatus(double x, double y);
  void AutoSaveTick();
  // What the widgets of the plan do with an error of an event: a message of the holder's questions.
  TPlanErrorReporter WidgetErrors();

  // Members go in reverse order of declaration: the modules first, then what they use, the host last but
  // the services and the table windows' plan.
  std::unique_ptr<IHolderUi> OwnUi_;
  IHolderUi* Ui_;
  // What the table windows do on the plan; the services' report viewer opens them on it.
  std::unique_ptr<ITablePlan> TablePlan_;
  IDirectoryUi* DirectoryUi_ = nullptr;
  // The windows behind the modules' services, built once and handed to every module made here.
  std::unique_ptr<TQtEditorServices> Services_;
  TPlanHost Host_;
  // The video view's side of the window: the drawing box's cursor and the action panel while the video view
  // is shown.
  class TVideoWindow : public IPlanWindow {
   public:
    explicit TVideoWindow(TMainForm& form) : Form_(form) {}
    TdxRenderer* Renderer() override { return Form_.Renderer(); }
    void SetDrawBoxCursor(int cursor) override;
    void MovePointerBy(int dx, int dy) override { Form_.MovePointerBy(dx, dy); }
    void ArrangeButtons(const TButtonArrangement& arrangement) override;
    // Refreshed right after the plan host, the window's controls are already up to date.
    void AfterRefresh() override {
      if (!Form_.FollowingPlanRefresh_) Form_.UpdateWindowControls();
    }
    void PostDeferredFlush() override { Form_.PostDeferredFlush(); }

   private:
    TMainForm& Form_;
  };
  TVideoWindow VideoWindow_{*this};
  TPlanHost VideoHost_{&VideoWindow_, Host_};
  TDxBatchFactory BatchFactory_;
  std::unique_ptr<TQtJobRunner> Jobs_;
  std::unique_ptr<TStreetsHolderModule> Holder_;
  std::unique_ptr<TMainPlanDrawer> PlanDrawer_;
  std::unique_ptr<TMainPlanControls> Controls_;
  std::unique_ptr<TStreetRecovery> Recovery_;
  TTagSet VisibleTags_;

  TGlDrawBox* DrawBox_ = nullptr;
  TImageDataModule Images_;
  TCursorsDataModule Cursors_;
  TActionPanel* ActionPanel_ = nullptr;
  TActionPanel* VideoActionPanel_ = nullptr;
  QTabBar* StreetsTab_ = nullptr;
  QLabel* FileNameLabel_ = nullptr;
  QLabel* PointerStatus_ = nullptr;
  // The last pointer position over the drawing box, device pixels; none before the pointer came in.
  std::optional<QPointF> LastPointer_;
  QSplitter* Splitter_ = nullptr;
  QScrollArea* InfoPanel_ = nullptr;
  TInfoGrid* InfoGrid_ = nullptr;
  TInfoGrid* VideoInfoGrid_ = nullptr;
  QTimer FrameTimer_, WorkTimer_, AutoSaveTimer_;
  bool UpdatingTabs_ = false;
  const QEvent* LastKey_ = nullptr;
  QPointer<QWidget> LastKeyReceiver_;
  // Flags of editing modules that are not part of this window yet; kept for the options dialog.
  bool SessionSuperConnect_ = false;
  int Frames_ = 0;

  // The editing modules; they leave the host before it goes.
  std::unique_ptr<TItemsControlQt> ItemsControl_;
  std::unique_ptr<TQtPointsEditorUi> PointsEditorUi_;
  std::unique_ptr<TPointsEditorModule> PointsEditor_;
  std::unique_ptr<TRoadObjectEditors> RoadEditors_;
  std::unique_ptr<TAreaEditors> AreaEditors_;
  std::unique_ptr<TPlanSheetEditors> SheetEditors_;
  std::unique_ptr<TContourCoordsForm> CoordsForm_;
  // Streets opened from the street database; it leaves the holder (giving up its locks) before the holder goes.
  std::unique_ptr<TDatabaseStreets> DbStreets_;
  QPointer<TStreetDatabaseForm> DbForm_;
  std::unique_ptr<TExchangeUi> Exchange_;

 public:
  TItemsControlQt& ItemsControl() { return *ItemsControl_; }
  TPointsEditorModule& PointsEditor() { return *PointsEditor_; }
  TContourCoordsForm& CoordsForm() { return *CoordsForm_; }

  // ---- the video view ----
  // "Показать видео" (F4 while the plan is shown; F4 then switches back to the plan).
  QAction* ShowVideoAction = nullptr;
  TVideoView& Video() { return *Video_; }
  TVideoPlanControls2& VideoControls() { return *VideoControls_; }
  // The camera dialog once it was asked for (nullptr before).
  TCamControlForm* CamControl() const { return CamControl_; }
  // "Видео панорама" (made on first use).
  TVideoPanForm& VideoPanorama();
  bool VideoShown() const { return VideoShown_; }
  // Opens survey runs (writable) into the video view.
  void OpenVideoFiles(const std::vector<std::string>& files);
  // The trajectory of the current run, or of every open run, as design lines of the current street.
  void ImportTrajectories(bool all);

 private:
  void ShowView(bool video);
  // The window's own controls after a refresh of either host (street tabs, save and undo commands).
  void UpdateWindowControls();
  // The action panel and the info grid of the view shown.
  void ShowViewPanels();
  std::unique_ptr<TVideoView> Video_;
  std::unique_ptr<TVideoPlanControls2> VideoControls_;
  // The points editor's stereo move on the video view's panel.
  std::unique_ptr<TFloatingAction> VideoStereoMove_;
  QPointer<TCamControlForm> CamControl_;
  std::pair<const void*, int> CamShownFor_{nullptr, -1};
  QPointer<TVideoPanForm> Panorama_;
  // The gap between the rays of the last stereo measurement, m.
  std::optional<double> StereoResidual_;
  bool VideoShown_ = false;
  // The video host's refresh runs as the last step of the plan host's.
  bool FollowingPlanRefresh_ = false;
};

}  // namespace ulitsa
