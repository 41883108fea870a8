/*
 * Builds the main window and is the point where user input, the open streets, the plan drawing and
 * the video view meet. The constructor creates the street holder, the drawer, the actions, the
 * layout and the editors, and links them with callbacks. User commands pass through Command, which
 * refuses them while a job is busy and turns exceptions into messages. Changes are not drawn at
 * once: they ask a host for a refresh, FrameTick collects the requests, and PaintFrame draws the
 * view shown. The plan and the video view have a host each but share one draw box, so VideoShown_
 * decides which of them gets the pointer, the keys and the panels.
 */
#include "app/MainForm.h"

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/Error.h"
#include "base/Text.h"
#include "editors/AxisEditor.h"
#include "editors/ui/AreaEditorUi.h"
#include "editors/ui/EditorWindows.h"
#include "editors/ui/MarkingParamsForm.h"
#include "editors/ui/RoadObjectEditors.h"
#include "editors/ui/StyleLibraryForm.h"
#include "exchange/ui/ExchangeWindows.h"
#include "gui/ProjectIcons.h"
#include "gui/QtFormPos.h"
#include "gui/QtInputDialogs.h"
#include "gui/QtText.h"
#include "gui/StreetTabIcons.h"
#include "items/AxisReferencing.h"
#include "model/AbstractItem.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/InfoStringAction.h"
#include "plan/ItemsControl.h"
#include "plan/PointerStatus.h"
#include "plan/PointsEditor.h"
#include "plan/ui/ActionPanel.h"
#include "plan/ui/ContourCoordsForm.h"
#include "plan/ui/InfoGrid.h"
#include "plan/ui/ItemsControlQt.h"
#include "plan/ui/PointsEditorUi.h"
#include "plan/ui/QtPlanInput.h"
#include "print/ui/PlanSheetForms.h"
#include "profile/Profile.h"
#include "render/gl/GlDrawBox.h"
#include "reports/AllReports.h"
#include "reports/PassportOutput.h"
#include "reports/ReportTables.h"
#include "reports/ui/CalcAreaViewForm.h"
#include "reports/ui/PasspChecksForm.h"
#include "reports/ui/TablePreviewForm.h"
#include "session/Directories.h"
#include "session/Recovery.h"
#include "session/Settings.h"
#include "session/ui/DirectoryForm.h"
#include "session/ui/GroupsEditorForm.h"
#include "session/ui/OptionsForms.h"
#include "video/VideoControls.h"
#include "video/ui/CamControlForm.h"
#include "video/ui/VideoView.h"

namespace ulitsa {

// ---- the holder's dialogs ----

void TQtHolderUi::ShowMessage(const std::string& text) { QMessageBox::information(Parent, "Ulitsa", Q(text)); }

// Closing the box with Escape counts as Cancel in Qt, and the default branch gives the same answer
// for whatever else is returned, so a caller never takes a dismissed question for a No.
THolderAnswer TQtHolderUi::AskYesNoCancel(const std::string& text) {
  switch (QMessageBox::warning(Parent, "Ulitsa", Q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return THolderAnswer::Yes;
    case QMessageBox::No: return THolderAnswer::No;
    default: return THolderAnswer::Cancel;
  }
}

// Returns no value when the dialog is cancelled, which is different from an empty name. The
// default suffix is added by Qt only to a name typed without one, so "street" comes back as
// "street.pdr".
std::optional<std::string> TQtHolderUi::AskSaveFileName(const std::string& proposed) {
  QFileDialog d(Parent, "Сохранить как...", Q(proposed), TMainForm::kFilter);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setDefaultSuffix("pdr");
  if (!proposed.empty()) d.selectFile(Q(proposed));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().front().toStdString();
}

// An empty list means the dialog was cancelled. OpenPicker, when set, takes the place of the
// dialog's usual picker, and the rest of the path stays the same.
std::vector<std::string> TQtHolderUi::AskOpenFileNames(const std::string& fileName) {
  TStoredOpenDialog d(Parent, "OpenDialog");
  d.RegKeyName = Q(std::string(regkeys::StreetsHolderModule) + ".OpenDialog");
  d.Title = "Открыть";
  d.Filter = TMainForm::kFilter;
  d.DefaultExt = "pdr";
  d.AllowMultiSelect = true;
  d.FileName = Q(fileName);
  if (OpenPicker) d.SetPicker(OpenPicker);
  std::vector<std::string> out;
  if (!d.Execute()) return out;
  for (const QString& f : d.Files) out.push_back(f.toStdString());
  return out;
}

// ---- the window ----

namespace {
// The table windows' selection commands on the streets of the window.
class TWindowTablePlan : public ITablePlan {
 public:
  explicit TWindowTablePlan(TMainForm& form) : Form(form) {}
  void ClearSelection() override {
    Form.CurrentStreet().Selection.Clear();
    Form.Refresh();
  }
  // Each item is selected in the street it belongs to, which need not be the current one, so a
  // table may hold rows of several streets.
  void AddToSelection(const std::vector<TAbstractItem*>& items) override {
    for (TAbstractItem* it : items) it->Street().Selection.AddItem(it);  // an item already there stays once
    Form.Refresh();
  }
  void CenterOnSelection() override { Form.ItemsControl().Module().ShowSelection(); }
  void BringMainWindowUp() override {
    Form.raise();
    Form.activateWindow();
  }

 private:
  TMainForm& Form;
};
}  // namespace

// The order of construction matters. The holder is given the dialogs' interface, the services a
// pointer to the table plan, and the plan controls the plan drawer, so each of these must exist
// first. Further down, the menu and the layout use the actions' pointers, and CreateEditors places
// the coordinate window on the draw box's parent, so the actions come first and the editors last.
TMainForm::TMainForm(IHolderUi* ui, QWidget* parent, TMarkingTableSource defaultMarking)
    : QMainWindow(parent), Host_(this) {
  setObjectName(kSection);
  Images_.LoadProjectIcons(devicePixelRatioF());
  setMinimumSize(640, 480);
  // A null interface makes the window create and own Qt dialogs. One that is passed in stays the
  // caller's and is used by pointer and reference, so it has to outlive the window.
  if (!ui) {
    OwnUi_ = std::make_unique<TQtHolderUi>(this);
    ui = OwnUi_.get();
  }
  Ui_ = ui;
  TablePlan_ = std::make_unique<TWindowTablePlan>(*this);
  Services_ = std::make_unique<TQtEditorServices>(this, TableViewer(TablePlan_.get()));
  Holder_ = std::make_unique<TStreetsHolderModule>(*Ui_, &BatchFactory_, std::move(defaultMarking));
  Jobs_ = std::make_unique<TQtJobRunner>(this);
  Holder_->SetJobRunner(Jobs_.get());
  Host_.SetHolder(Holder_.get());
  PlanDrawer_ = std::make_unique<TMainPlanDrawer>(Host_);
  // The plan's navigation is on the plan view's host: its buttons, keys and modes are out of the video view.
  Controls_ = std::make_unique<TMainPlanControls>(Host_, *PlanDrawer_);
  Recovery_ = std::make_unique<TStreetRecovery>();

  const std::string layers = RegReadString(kSection, "VisibleLayers");
  VisibleTags_ = TextToTagSet(layers);
  // An empty set is read as "everything visible". This covers the first start, when nothing is
  // stored, and also means that a session left with no layer shown starts again with all of them.
  if (VisibleTags_ == TTagSet{}) VisibleTags_ = TTagSet::All();

  Video_ = std::make_unique<TVideoView>(this);
  Video_->Repaint = [this] { Host_.Refresh(); };
  Video_->ShowMessage = [this](const std::string& text) { Ui_->ShowMessage(text); };

  CreateActions();
  CreateMenu();
  CreateLayout();
  CreateEditors();
  resize(1024, 768);
  if (!LoadFormPos(this)) {
    // The first start: most of the screen, in its middle. Closing keeps the place for the next start.
    if (const QScreen* display = screen()) {
      const QRect area = display->availableGeometry();
      // A free area of 1920 x 1080 gives 1632 x 918. The minimum size is applied before the area's
      // bound, so in this calculation the screen wins if it is smaller than the minimum.
      const QSize size = (area.size() * 0.85).expandedTo(minimumSize()).boundedTo(area.size());
      setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
    }
  }
  // A missing setting reads as 0, and 0 is also what the destructor stores when there is no panel;
  // both lead to the default of 48 pixels. The other size is the window's whole height, since the
  // splitter shares out the space it has in proportion to what it is given.
  const int infoHeight = RegReadInteger(kSection, "InfoPanel_Height", 0);
  Splitter_->setSizes({height(), infoHeight > 0 ? infoHeight : 48});

  // Technical details hidden at start.
  DetailSB->setChecked(true);
  PlanDrawer_->DrawClass = kDrawOrdinary;

  // Single shot, and started again by FrameTick at the end of its work, so a slow tick delays the
  // next one and ticks do not pile up.
  FrameTimer_.setSingleShot(true);
  FrameTimer_.setInterval(kFrameIntervalMs);
  connect(&FrameTimer_, &QTimer::timeout, this, &TMainForm::FrameTick);
  FrameTimer_.start();
  // This timer is only prepared here. UpdateWindowControls starts it when the holder reports
  // activity, and starting a timer that is already running begins its interval again.
  WorkTimer_.setSingleShot(true);
  WorkTimer_.setInterval(TStreetsHolderModule::kWorkingTimerIntervalMs);
  connect(&WorkTimer_, &QTimer::timeout, this, [this] { Holder_->WorkingTimerFired(); });
  AutoSaveTimer_.setInterval(Holder_->AutoSaveIntervalMs());
  connect(&AutoSaveTimer_, &QTimer::timeout, this, &TMainForm::AutoSaveTick);
  AutoSaveTimer_.start();

  Holder_->CurrentStreet();  // the first street, "Street.pdr"
  Command([] {});
  Host_.Refresh();
}

// Both hosts are told first that the window is going. The settings are written next, while the
// widgets whose sizes they take still exist.
TMainForm::~TMainForm() {
  VideoHost_.SetDestroying();
  Host_.SetDestroying();
  SaveFormPos(this);
  RegWriteString(kSection, "VisibleLayers", TagSetToText(VisibleTags_));
  RegWriteInteger(kSection, "InfoPanel_Height", InfoPanel_ ? InfoPanel_->height() : 0);
  // The draw box is a child widget and is deleted by the base class, after this class's members
  // are gone. A paint in between would call PaintFrame on destroyed members, so the handler is
  // taken away here.
  if (DrawBox_) DrawBox_->PaintHandler = nullptr;
  CloseAllTables();
}

// In the order of start-up: item control, then the kinds' editors, then the coordinate window.
void TMainForm::CreateEditors() {
  RegisterReports();
  TItemsControlLinks controlLinks;
  controlLinks.VisibleTags = [this] { return VisibleTags(); };
  controlLinks.SetVisibleTags = [this](const TTagSet& tags) { SetVisibleTags(tags); };
  controlLinks.SetViewCenter = [this](const TXYZ& p) { PlanDrawer().SetCenter(p); };
  controlLinks.ShowPlan = [this] {
    if (ShowPlanAction) ShowPlanAction->trigger();
  };
  controlLinks.ItemsDeleting = [](const std::vector<const TAbstractItem*>& items) { DropRowsOfItems(items); };
  ItemsControl_ = std::make_unique<TItemsControlQt>(Host_, this, Services_->Services(), std::move(controlLinks));
  PointsEditorUi_ = std::make_unique<TQtPointsEditorUi>(this);
  PointsEditor_ = std::make_unique<TPointsEditorModule>(Host_, PointsEditorUi_.get());
  PointsEditor_->VisibleTags = [this] { return VisibleTags_; };
  // Stereo measuring takes its rays on the video view, through the camera model the frame was painted with.
  PointsEditor_->IsVideoCurrent = [this] { return VideoShown_ && Video_->Drawer().Frame() >= 0; };
  // In the video view the vertex goes to the closest approach of the two viewing rays; the gap between the
  // rays is shown, and rays that cannot fix a point are refused with the reason.
  PointsEditor_->StereoSolve = [this](const TXYZ& n1, const TXYZ& f1, const TXYZ& n2,
                                      const TXYZ& f2) -> std::optional<TXYZ> {
    // Each ray arrives as a near and a far point; it is turned into a start point and a unit
    // direction towards the far one. Near (0, 0, 0) and far (0, 10, 0) give the direction (0, 1,
    // 0).
    const TStereoResult r = StereoIntersect({n1, UnitVectorAB(n1, f1)}, {n2, UnitVectorAB(n2, f2)});
    if (!r.Point) {
      Ui_->ShowMessage(r.Refusal);
      return std::nullopt;
    }
    // Kept for the status line, which shows it while stereo measuring is active. A refusal returns
    // before this, so the gap of the last successful measurement stays.
    StereoResidual_ = r.Residual;
    return r.Point;
  };
  // The stereo move works on the video view's host; its command is offered there too.
  PointsEditor_->StereoHost = &VideoHost_;
  VideoStereoMove_ = std::make_unique<TFloatingAction>(VideoHost_, TPointsEditorModule::kCategory);
  TFloatingAction& stereo = *VideoStereoMove_;
  stereo.Caption = PointsEditor_->StereoMove.Caption;
  stereo.Hint = PointsEditor_->StereoMove.Hint;
  stereo.ShortCut = PointsEditor_->StereoMove.ShortCut;
  stereo.Images = PointsEditor_->StereoMove.Images;
  stereo.ImageIndex = PointsEditor_->StereoMove.ImageIndex;
  // The editor's action works out its state first and the copy takes it over. Without that first
  // call the video view's button would show the state from some earlier update.
  stereo.OnUpdateState = [this](TFloatingAction& a) {
    TFloatingAction& editor = PointsEditor_->StereoMove;
    editor.UpdateState();
    a.Visible = editor.Visible;
    a.Enabled = editor.Enabled;
  };
  // The click is passed to the editor's own button, so both views start the measuring by the same
  // path and no second implementation has to be kept in step.
  stereo.OnExecute = [this](TFloatingAction&) { PointsEditor_->StereoMove.Button().Click(); };
  TVideoControlHooks video;
  video.IsVideoCurrent = [this] { return VideoShown_; };
  video.ShowVideo = [this] { ShowView(true); };
  video.ShowPlan = [this] { ShowView(false); };
  video.CentrePlan = [this](const TXYZ& p) { PlanDrawer().SetCenter(p); };
  // Metres per pixel is the inverse of the scale: 4 pixels per metre give 0.25. A scale of zero or
  // less cannot be inverted, and 0.1 is used instead.
  video.PlanPixelSize = [this] {
    const double ppm = PlanDrawer().PixelsPerMetre();
    return ppm > 0 ? 1 / ppm : 0.1;
  };
  video.AskOpenVideo = [this] {
    // The last run chosen is kept for each street file.
    std::string key = "VideoPlanControls2";
    // A backslash separates the levels of a settings key, so those in the file name are replaced
    // to keep the name a single level: D:\roads\a.pdr gives VideoPlanControls2\D:#roads#a.pdr.
    // With no file name the common key is used.
    if (const std::string street = Holder_->CurrentFileName(); !street.empty()) {
      std::string name = street;
      std::replace(name.begin(), name.end(), '\\', '#');
      key += "\\" + name;
    }
    std::vector<std::string> names;
    for (const QString& f :
         QFileDialog::getOpenFileNames(this, "Открыть фильм", Q(RegReadString(key, "LastAVI")), "Видео (*.FVideo)"))
      names.push_back(f.toStdString());
    // A cancelled dialog gives no names and leaves the stored one as it was. Of several chosen
    // files the last is remembered.
    if (!names.empty()) RegWriteString(key, "LastAVI", names.back());
    return names;
  };
  video.AskLoadCorrections = [this]() -> std::optional<std::string> {
    const QString f = QFileDialog::getOpenFileName(this, "Загрузить привязки", {}, "*.VRef (*.VRef)");
    return f.isEmpty() ? std::nullopt : std::optional(f.toStdString());
  };
  video.AskSaveCorrections = [this](const std::string& proposed) -> std::optional<std::string> {
    const QString f = QFileDialog::getSaveFileName(this, "Сохранить привязки", Q(proposed), "*.VRef (*.VRef)");
    return f.isEmpty() ? std::nullopt : std::optional(f.toStdString());
  };
  video.ShowFrameSearch = [this] { Video_->ShowFrameSearch(DrawBox_); };
  video.ShowMessage = [this](const std::string& text) { Ui_->ShowMessage(text); };
  video.Dialogs = &Services_->Dialogs();
  video.Writable = [] { return FVideoOpensWritable(); };
  video.AskSelectVideo = [this](const std::vector<std::string>& names) -> std::optional<int> {
    QMenu menu(this);
    // The position in the list travels as the entry's data, so two runs with the same caption
    // still give different answers. Dismissing the menu gives a null action and so no value.
    for (size_t i = 0; i < names.size(); ++i) menu.addAction(Q(names[i]))->setData(int(i));
    const QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? std::optional(chosen->data().toInt()) : std::nullopt;
  };
  video.ShowVideoOptions = [this] {
    // A new form is made each time and deletes itself when closed. It blocks the other windows,
    // but show returns at once, so code placed after it would run while the form is still open.
    auto* form = new TVideoOptionsForm(Video_->Drawer(), this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->Changed = [this] { Host_.Refresh(); };
    form->move(QCursor::pos());
    form->show();
  };
  video.ShowCamControl = [this] {
    // The form deletes itself when closed, and the next call makes a new one. This test relies on
    // CamControl_ turning null by itself at that moment; a plain pointer would still hold the old
    // address.
    if (!CamControl_) {
      CamControl_ = new TCamControlForm(Video_->Drawer(), this);
      CamControl_->setAttribute(Qt::WA_DeleteOnClose);
      CamControl_->Changed = [this] { Host_.Refresh(); };
      const QString folder = Q(RegReadString("CamConsts", "InitialDir"));
      CamControl_->AskOpen = [this, folder](const std::string& filter) -> std::optional<std::string> {
        const QString f = QFileDialog::getOpenFileName(this, "Параметры камеры", folder, Q(filter));
        if (f.isEmpty()) return std::nullopt;
        RegWriteString("CamConsts", "InitialDir", std::filesystem::path(f.toStdString()).parent_path().string());
        return f.toStdString();
      };
      CamControl_->AskSave = [this](const std::string& proposed,
                                    const std::string& filter) -> std::optional<std::string> {
        const QString f = QFileDialog::getSaveFileName(this, "Параметры камеры", Q(proposed), Q(filter));
        if (f.isEmpty()) return std::nullopt;
        RegWriteString("CamConsts", "InitialDir", std::filesystem::path(f.toStdString()).parent_path().string());
        return f.toStdString();
      };
    }
    CamControl_->ShowParams();
    CamControl_->show();
  };
  VideoControls_ = std::make_unique<TVideoPlanControls2>(VideoHost_, Host_, Video_->Drawer(), std::move(video));
  SessionSuperConnect_ = PointsEditor_->AllowSuperConnect;
  RoadEditors_ = std::make_unique<TRoadObjectEditors>(Host_, Services_->Services());
  AreaEditors_ = std::make_unique<TAreaEditors>(Host_, Services_->Services());
  SheetEditors_ = std::make_unique<TPlanSheetEditors>(Host_, this);
  CoordsForm_ = std::make_unique<TContourCoordsForm>(
      Host_, Services_->Dialogs(), [this] { return VisibleTags_; }, DrawBox_->parentWidget(), WidgetErrors());
  // These links are filled in afterwards because they lead to the coordinate window and the points
  // editor, which did not exist yet when the item control was created.
  TItemsControlLinks& links = ItemsControl_->Module().Links;
  links.ShowCoordSystem = [this](bool on) { CoordsForm_->setVisible(on); };
  links.CoordSystemShown = [this] { return CoordsForm_->isVisible(); };
  // After a creation the new item takes its points; after a paste the pasted items can be moved at once.
  links.StartAddPoint = [this] { Host_.SetMouseMode(&PointsEditor_->AddPointMode); };
  links.StartMoveAll = [this] { Host_.SetMouseMode(&PointsEditor_->MoveAllMode); };

  Holder_->AddStreetClosingHandler(this, [](TStreetStructure& street) { CloseTablesOfStreet(street); });

  TExchangeLinks exchange;
  exchange.Street = [this] { return Host_.CurrentStreet(); };
  exchange.StreetFile = [this] { return Holder_->CurrentFileName(); };
  exchange.Command = [this](const std::function<void()>& f) { Command(f); };
  exchange.Refresh = [this] { Host_.Refresh(); };
  exchange.SetItemsEnabled = [this](bool on) { ItemsControl_->Module().SetEnabled(on); };
  exchange.ShowSelection = [this] { ItemsControl_->Module().ShowSelection(); };
  exchange.Jobs = Jobs_.get();
  Exchange_ = std::make_unique<TExchangeUi>(Host_, std::move(exchange), this);
  Exchange_->AddMenuEntries(menuBar()->addMenu("Обмен"));
}

void TMainForm::SetSessionSuperConnect(bool on) {
  SessionSuperConnect_ = on;
  PointsEditor_->AllowSuperConnect = on;
}

bool TMainForm::SelectedPolygonHatch() const { return ItemsControl_->Module().DrawHatch; }
void TMainForm::SetSelectedPolygonHatch(bool on) { ItemsControl_->Module().DrawHatch = on; }

// The gate for commands that come from the user. While a job is busy the function is dropped with
// a beep, not queued, so a caller that passes a flag for the function to set must begin with the
// value that means "nothing was done". A cancelled job ends quietly; other standard exceptions
// become a message and go no further, which keeps them out of Qt's event loop.
void TMainForm::Command(const std::function<void()>& f) {
  if (Jobs_ && Jobs_->Busy()) {
    QApplication::beep();
    return;
  }
  try {
    Host_.RunEvent(f);
  } catch (const EJobCancelled&) {
    // Stopped by "Отмена": nothing to tell.
  } catch (const std::exception& e) {
    Ui_->ShowMessage(e.what());
  }
}

TPlanErrorReporter TMainForm::WidgetErrors() {
  return [this](const QString& m) { Ui_->ShowMessage(m.toStdString()); };
}

void TMainForm::SetVisibleTags(const TTagSet& tags) {
  VisibleTags_ = tags;
  Refresh();
}

void TMainForm::OpenFiles(const std::vector<std::string>& given) {
  // Survey runs go to the video view, the rest are streets.
  std::vector<std::string> files, runs;
  for (const std::string& f : given) {
    std::string ext = std::filesystem::path(f).extension().string();
    // The cast is needed because tolower is undefined for negative values, and a char of a
    // non-Latin name may be negative. Lowering the case lets "run.FVideo" and "RUN.FVIDEO" both
    // match.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    (ext == ".fvideo" ? runs : files).push_back(f);
  }
  // Runs and streets are opened by separate commands, so an error in opening a run is reported and
  // the streets of the same call are still tried.
  if (!runs.empty()) Command([&] { OpenVideoFiles(runs); });
  if (files.empty()) return;
  Command([&] {
    // DropPristine is called only for a result of zero or more, so an attempt that opened nothing
    // leaves the present streets alone. The other opening commands follow the same rule.
    if (Holder_->OpenFiles(files) >= 0) Holder_->DropPristine();
    Host_.Refresh();
  });
}

void TMainForm::RestoreLeftStreets() {
  Command([this] {
    if (Recovery_->OfferRestore(*Holder_, *Ui_) > 0) Holder_->DropPristine();
    Host_.Refresh();
  });
}

void TMainForm::CreateActions() {
  auto make = [this](const char* text, QKeySequence key, std::function<void()> run) {
    QAction* a = new QAction(Q(text), this);
    a->setToolTip(Q(text));
    if (!key.isEmpty()) a->setShortcut(key);
    // Shortcuts reach the window through the plan host's key routing; the menus show them.
    a->setShortcutContext(Qt::WidgetShortcut);
    // The command gate is put around the action here, once, so a toolbar button, a menu entry and
    // a key all get the same refusal during a job and the same error message.
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] { Command(run); });
    return a;
  };
  NewStreetAction = make("Новая улица", {}, [this] {
    Holder_->NewStreet();
    Host_.Refresh();
  });
  OpenStreetAction = make("Открыть файл", QKeySequence(Qt::Key_F3), [this] {
    if (Holder_->OpenWithDialog() >= 0) Holder_->DropPristine();
    Host_.Refresh();
  });
  SaveStreetAction = make("Сохранить файл", QKeySequence(Qt::Key_F2), [this] {
    Holder_->Save(Holder_->Current());
    Host_.Refresh();
  });
  SaveAllAction = make("Сохранить все", QKeySequence(Qt::CTRL | Qt::Key_F2), [this] {
    Holder_->SaveAll();
    Host_.Refresh();
  });
  SaveAsAction = make("Сохранить как...", {}, [this] {
    Holder_->SaveAs(Holder_->Current());
    Host_.Refresh();
  });
  GroupsAction = make("Группы", QKeySequence(Qt::Key_G), [this] {
    QMenu* m = BuildGroupsMenu(this);
    // popup returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(QCursor::pos());
  });
  ShowPlanAction = make("Показать план", {}, [this] { ShowView(false); });
  ShowVideoAction = make("Показать видео", QKeySequence(Qt::Key_F4), [this] { ShowView(true); });
  UndoAction = make("Отменить", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
    // In the video view its own undo goes first for as long as it has something to take back, and
    // only then the street's history. UpdateWindowControls enables the action by the same two
    // conditions, so a change here has to be made there too.
    if (VideoShown_ && VideoControls_->CanUndo()) return VideoControls_->Undo();
    CurrentStreet().History().Undo();
    Host_.Refresh();
  });
  RedoAction = make("Повторить", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
    CurrentStreet().History().Redo();
    Host_.Refresh();
  });
  RedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  MergePointsAction = make("Присоединение равных точек", {}, [this] {
    TUndoStep step(CurrentStreet(), "Присоединение равных точек");
    const int n = CurrentStreet().MergeEqualPoints();
    Host_.Refresh();
    char text[128];
    std::snprintf(text, sizeof text, "Количество произведенных слияний %5d", n);
    Ui_->ShowMessage(text);
  });
  MergeAllAction = make("Создать карту", {}, [this] {
    Holder_->MergeAll();
    Host_.Refresh();
  });
}

void TMainForm::CreateMenu() {
  QMenu* file = menuBar()->addMenu("Файл");
  // A menu entry is a second action with its own caption that triggers the first one. It has to be
  // separate because the toolbar and the menu word the same command differently. Its enabled state
  // follows the original's change signal, and the widget-level shortcut is there to be shown, not
  // to fire.
  auto addAs = [](QMenu* m, QAction* a, const char* caption) {
    QAction* item = m->addAction(Q(caption));
    item->setShortcut(a->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, a, &QAction::trigger);
    QObject::connect(a, &QAction::changed, item, [a, item] { item->setEnabled(a->isEnabled()); });
  };
  addAs(file, NewStreetAction, "Новый объект");
  addAs(file, OpenStreetAction, "Открыть");
  addAs(file, SaveStreetAction, "Сохранить");
  addAs(file, SaveAllAction, "Сохранить все");
  addAs(file, SaveAsAction, "Сохранить как...");
  file->addSeparator();
  // This must stay the second separator of the menu, with the one above as the first:
  // FillRecentMenu counts them to find where its own part begins. It is hidden, but still in the
  // list of actions.
  QAction* recentMark = file->addSeparator();
  recentMark->setVisible(false);
  connect(file, &QMenu::aboutToShow, this, [this, file] { FillRecentMenu(file); });

  QMenu* edit = menuBar()->addMenu("Правка");
  addAs(edit, UndoAction, "Отменить");
  addAs(edit, RedoAction, "Повторить");

  QMenu* street = menuBar()->addMenu("Улица");
  street->addAction("Данные для паспорта", this, [this] {
    Command([this] {
      TUndoStep step(CurrentStreet(), "Данные для паспорта");
      NoteStreetChange(CurrentStreet());
      TMiscValuesForm::Execute(CurrentStreet(), this);
    });
  });
  street->addAction("Группы", this, [this] {
    Command([this] {
      TUndoStep step(CurrentStreet(), "Группы");
      NoteStreetChange(CurrentStreet());
      TGroupsEditorForm::Execute(
          CurrentStreet(), [this] { Host_.Refresh(); }, this);
      Host_.Refresh();
    });
  });
  street->addAction("Параметры разметки", this, [this] {
    Command([this] {
      TUndoStep step(CurrentStreet(), "Параметры разметки");
      TMarkingParamsForm::Execute(CurrentStreet(), this);
      Host_.Refresh();
    });
  });
  street->addAction("Сводка", this, [this] { Command([this] { TStreetInfoForm::Execute(CurrentStreet(), this); }); });
  QMenu* drawing = street->addMenu("Прорисовка");
  drawing->addAction("Разное", this, [this] {
    Command([this] {
      TUndoStep step(CurrentStreet(), "Прорисовка");
      NoteStreetChange(CurrentStreet());
      TMiscDrawOptionsForm::Execute(
          CurrentStreet(), [this] { Host_.Refresh(); }, this);
      Host_.Refresh();
    });
  });
  for (const auto& [caption, kind] : {std::pair{"Оформительские блоки", TStyleLibraryKind::Blocks},
                                      {"Стили оформительских линий", TStyleLibraryKind::Lines},
                                      {"Стили оформительских фигур", TStyleLibraryKind::Fills}}) {
    // The caption and the kind are captured by value, because the loop and its temporary list are
    // long gone when the entry is chosen.
    drawing->addAction(caption, this, [this, caption, kind] {
      Command([this, caption, kind] {
        TUndoStep step(CurrentStreet(), caption);
        TStyleLibraryForm::Execute(CurrentStreet(), kind, this);
        Host_.Refresh();
      });
    });
  }

  QMenu* clip = menuBar()->addMenu("Буфер");
  clip->addAction("Копировать", this, [this] {
    Command([this] {
      ItemsControl_->Module().CopyItems();
      Host_.Refresh();
    });
  });
  clip->addAction("Вставить в центр", this, [this] {
    Command([this] {
      ItemsControl_->Module().PasteItems();
      Host_.Refresh();
    });
  });
  clip->addAction("Вставить без смещения", this, [this] {
    Command([this] {
      ItemsControl_->Module().PasteNoShift();
      Host_.Refresh();
    });
  });

  QMenu* windows = menuBar()->addMenu("Окна");
  addAs(windows, ShowPlanAction, "План");
  addAs(windows, ShowVideoAction, "Видео");
  windows->addAction("Открыть фильм", this, [this] {
    Command([this] {
      ShowView(true);
      // Switching to the video view can change whether the button may be used, so its state is
      // brought up to date between the switch and the click.
      VideoControls_->OpenVideo.UpdateState();
      VideoControls_->OpenVideo.Button().Click();
    });
  });
  windows->addAction("Видео панорама", this, [this] { Command([this] { VideoPanorama().show(); }); });
  windows->addAction("Бегунок", this, [this] { Command([this] { Video_->ShowFrameSearch(DrawBox_); }); });

  QMenu* settings = menuBar()->addMenu("Настройки");
  settings->addAction("Каталоги", this, [this] { Command([this] { TDirectoryForm::Execute({}, this); }); });
  settings->addAction("Настройки печати", this, [this] { Command([this] { TPrintSetupForm::Execute(this); }); })
      ->setToolTip("Настройка принтеров");
  settings->addAction("Строка состояния", this, [this] {
    Command([this] {
      TInfoActionStateForm::Execute(*this, this);
      Host_.Refresh();
    });
  });
  settings->addAction("Разное", this, [this] {
    Command([this] {
      TMiscOptionsForm::Execute(*this, this);
      Host_.Refresh();
    });
  });

  QMenu* interfaces = menuBar()->addMenu("Интерфейсы");
  interfaces->addAction("Вывод данных для паспорта", this, [this] { Command([this] { OutputPassportData(); }); });
  interfaces->addAction("База улиц", this, [this] { Command([this] { ShowStreetDatabase(); }); });
  interfaces->addAction("Рейка", this, [this] {
    Command([this] {
      const QString chosen = QFileDialog::getOpenFileName(this, "Рейка", {}, "*.profile");
      if (!chosen.isEmpty()) ImportProfileFile(chosen.toStdString());
    });
  });

  QMenu* utils = menuBar()->addMenu("Утилиты");
  addAs(utils, MergePointsAction, "Присоединение равных точек");
  utils->addAction("Ссылочные оси по площадям", this, [this] {
    Command([this] {
      ReferenceAxesByAreasCommand(CurrentStreet());
      Host_.Refresh();
    });
  });
  addAs(utils, MergeAllAction, "Создать карту");
  utils->addAction(kPasspChecksTitle, this, [this] {
    Command([this] {
      // The form may stay open while streets are opened and closed, so it is given a function that
      // finds the current street, not a pointer to one. The index is tested first, and the
      // function returns null when no street is open.
      TPasspChecksForm::Open([this] { return Holder_->Current() >= 0 ? &CurrentStreet() : nullptr; }, TablePlan_.get(),
                             this)
          ->Jobs = Jobs_.get();
    });
  });
  utils->addAction("Импортировать траекторию", this, [this] { Command([this] { ImportTrajectories(false); }); });
  utils->addAction("Импортировать все траектории", this, [this] { Command([this] { ImportTrajectories(true); }); });
}

void TMainForm::ImportProfileFile(const std::string& path) {
  // The file is read before the undo step begins, so a file that cannot be read raises its error
  // with no step started on the street.
  TReadStream in = TReadStream::FromFile(path);
  const std::vector<uint8_t> bytes(in.Data(), in.Data() + in.Remaining());
  {
    // The inner block ends the step before the plan is refreshed, so the refresh already sees a
    // finished history entry.
    TUndoStep step(CurrentStreet(), "Рейка");
    ImportProfiles(CurrentStreet(), bytes, path);
  }
  Host_.Refresh();
}

void TMainForm::OutputPassportData() {
  TQtDirectoryUi own(this);
  // The folder is settled before the job starts, since asking for it may open a dialog.
  // DirectoryUi_, when set, replaces the window's own way of asking.
  const std::string folder = RequireDirectory(kPassportOutputPurpose, DirectoryUi_ ? *DirectoryUi_ : own);
  TStreetStructure& street = CurrentStreet();
  const std::string file = Holder_->CurrentFileName();
  std::optional<TPassportOutput> output;
  // The job uses the local variables by reference and the report is read from output right after,
  // so this relies on Run returning only when the job has finished, and leaving by an exception
  // when it was cancelled.
  Jobs_->Run(
      kPassportOutputTitle,
      [&](TJob& job) {
        output.emplace(street);
        // The last point at which a cancel is checked here before writing starts: a cancel seen at
        // this point leaves the folder untouched.
        job.CheckCancelled();
        output->WriteTo(folder, file);
      },
      &street);
  if (Services_->Services().ShowReport) Services_->Services().ShowReport(kPassportOutputTitle, output->Report());
}

void TMainForm::ShowStreetDatabase() {
  // The database's street list and its window are made at the first call and used again later, so
  // opening the window a second time only brings it up.
  if (!DbStreets_) DbStreets_ = std::make_unique<TDatabaseStreets>(*Holder_);
  if (!DbForm_)
    DbForm_ = new TStreetDatabaseForm(
        *Holder_, *DbStreets_,
        [this] {
          UpdateTabs();
          Host_.Refresh();
        },
        this);
  DbForm_->show();
  DbForm_->raise();
}

void TMainForm::FillRecentMenu(QMenu* menu) {
  // Everything after the second separator is the recent-folders part, built anew.
  QList<QAction*> actions = menu->actions();
  int separators = 0;
  for (QAction* a : actions) {
    // The test comes before the count, so the second separator itself is kept and removal starts
    // with the entry after it. The loop runs over a copy of the action list, which lets entries be
    // removed on the way.
    if (separators >= 2) {
      menu->removeAction(a);
      a->deleteLater();
    }
    if (a->isSeparator()) ++separators;
  }
  for (const TRecentFolder& folder : BuildRecentTree()) {
    QMenu* sub = menu->addMenu(Q(folder.Folder));
    for (const TRecentFile& f : folder.Files) {
      // The path is copied because the tree of folders is a temporary that is gone once the menu
      // is filled, while the entry is chosen later.
      const std::string path = f.Path;
      sub->addAction(Q(f.Caption), this, [this, path] { OpenFiles({path}); });
    }
    // The open dialog in that folder.
    const std::string pattern = JoinPath(folder.Folder, "*.pdr");
    sub->addAction("*.pdr", this, [this, pattern] {
      Command([&] {
        if (Holder_->OpenWithDialog(pattern) >= 0) Holder_->DropPristine();
        Host_.Refresh();
      });
    });
  }
}

void TMainForm::CreateLayout() {
  QWidget* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QWidget* top = new QWidget(central);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(2, 2, 2, 2);
  QWidget* panel1 = new QWidget(top);
  panel1->setObjectName("Panel1");
  auto* buttons = new QHBoxLayout(panel1);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(1);
  // A button shows its icon (the desktop theme's where it has one, else the program's own) and its action's
  // caption with the shortcut as its tooltip. The short caption is the action's icon text, which the button
  // takes again whenever the action changes (its enabled state among them): it is the button's text for a
  // style that cannot show the icon.
  auto addButton = [&](QAction* a, const char* label, const char* icon, const char* themeName) {
    auto* b = new QToolButton(panel1);
    const QIcon own = ProjectIcon(IconResource(QStringLiteral("tool"), QString::fromLatin1(icon)), 24);
    // An empty theme name always gives the program's own icon. With a name, the own icon is the
    // fallback for a desktop theme that lacks it.
    const QIcon shown = *themeName ? QIcon::fromTheme(QString::fromLatin1(themeName), own) : own;
    if (a) {
      a->setIconText(Q(label));
      a->setIcon(shown);
      // The key is put into the tooltip by hand, as in "Открыть файл (F3)"; an action without a
      // key shows its text alone. ShowView builds the same text again when it moves a shortcut.
      const QString key = a->shortcut().toString(QKeySequence::NativeText);
      a->setToolTip(key.isEmpty() ? a->text() : QStringLiteral("%1 (%2)").arg(a->text(), key));
      b->setDefaultAction(a);
    } else {
      b->setText(Q(label));
      b->setIcon(shown);
    }
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setFixedSize(40, 40);
    buttons->addWidget(b);
    return b;
  };
  addButton(NewStreetAction, "Новая", "new", "document-new");
  addButton(OpenStreetAction, "Откр.", "open", "document-open");
  addButton(SaveStreetAction, "Сохр.", "save", "document-save");
  addButton(SaveAllAction, "Все", "saveall", "");
  addButton(GroupsAction, "Груп.", "groups", "");
  addButton(ShowPlanAction, "План", "plan", "");
  addButton(ShowVideoAction, "Видео", "video", "");
  DetailSB = addButton(nullptr, "Дет.", "detail", "");
  DetailSB->setObjectName("DetailSB");
  DetailSB->setCheckable(true);
  DetailSB->setToolTip("Отмена прорисовки технических детаей");
  connect(DetailSB, &QToolButton::toggled, this, [this] { DetailClick(); });
  row->addWidget(panel1);

  QWidget* tabs = new QWidget(top);
  auto* tabColumn = new QVBoxLayout(tabs);
  tabColumn->setContentsMargins(0, 0, 0, 0);
  StreetsTab_ = new QTabBar(tabs);
  StreetsTab_->setObjectName("StreetsTab");
  StreetsTab_->setExpanding(false);
  // With this policy the bar's context menu consists of the actions added to it below. They work
  // on the current street, not on the tab under the pointer.
  StreetsTab_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(StreetsTab_, &QTabBar::currentChanged, this, &TMainForm::TabSelected);
  FileNameLabel_ = new QLabel(tabs);
  FileNameLabel_->setObjectName("FileNameLabel");
  tabColumn->addWidget(StreetsTab_);
  tabColumn->addWidget(FileNameLabel_);
  row->addWidget(tabs, 1);
  for (auto [caption, run] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"Сохранить", [this] { Holder_->Save(Holder_->Current()); }},
           {"Сохранить как...", [this] { Holder_->SaveAs(Holder_->Current()); }},
           {"Закрыть", [this] { Holder_->CloseStreet(Holder_->Current()); }},
           {"Закрыть все", [this] {
              // A false answer means the user did not agree to go on, and then no street is
              // closed.
              if (Holder_->CheckUnsaved()) Holder_->CloseAll();
            }}}) {
    QAction* a = new QAction(Q(caption), StreetsTab_);
    connect(a, &QAction::triggered, this, [this, run] {
      Command([&] {
        run();
        Host_.Refresh();
      });
    });
    StreetsTab_->addAction(a);
  }
  column->addWidget(top);

  Splitter_ = new QSplitter(Qt::Vertical, central);
  QWidget* drawPanel = new QWidget(Splitter_);
  drawPanel->setObjectName("DrawPanel");
  auto* drawLayout = new QVBoxLayout(drawPanel);
  drawLayout->setContentsMargins(0, 0, 0, 0);
  DrawBox_ = new TGlDrawBox(drawPanel);
  DrawBox_->setObjectName("DrawBox");
  DrawBox_->setMouseTracking(true);
  DrawBox_->setFocusPolicy(Qt::StrongFocus);
  DrawBox_->installEventFilter(this);
  DrawBox_->PaintHandler = [this](TdxRenderer& r) { PaintFrame(r); };
  connect(DrawBox_, &TGlDrawBox::rendererResized, this, [this] { Host_.Refresh(); });
  connect(DrawBox_, &TGlDrawBox::frameFailed, this, [this](const QString& m) { Ui_->ShowMessage(m.toStdString()); });
  drawLayout->addWidget(DrawBox_);
  ActionPanel_ = new TActionPanel(Host_, DrawBox_, WidgetErrors());
  ActionPanel_->setObjectName("ActionPanel");
  ActionPanel_->SetImages(&Images_);
  // Both panels lie on the same draw box. This one starts hidden because the window starts in the
  // plan view, and ShowViewPanels hides the panel of the view that is left.
  VideoActionPanel_ = new TActionPanel(VideoHost_, DrawBox_, WidgetErrors());
  VideoActionPanel_->setObjectName("VideoActionPanel");
  VideoActionPanel_->SetImages(&Images_);
  VideoActionPanel_->hide();
  Splitter_->addWidget(drawPanel);

  InfoPanel_ = new QScrollArea(Splitter_);
  InfoPanel_->setObjectName("InfoPanel");
  InfoPanel_->setWidgetResizable(true);
  InfoPanel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // One info grid per view, the one of the view shown visible.
  auto* grids = new QWidget;
  auto* gridsLayout = new QVBoxLayout(grids);
  gridsLayout->setContentsMargins(0, 0, 0, 0);
  gridsLayout->setSpacing(0);
  for (TPlanHost* host : {&Host_, &VideoHost_}) {
    auto* grid = new TInfoGrid(*host, grids, WidgetErrors());
    grid->setObjectName(host == &Host_ ? "InfoGrid" : "VideoInfoGrid");
    grid->SetImages(&Images_);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
      if (QMenu* menu = BuildInfoGridMenu(this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(grid->mapToGlobal(at));
      }
    });
    gridsLayout->addWidget(grid);
    (host == &Host_ ? InfoGrid_ : VideoInfoGrid_) = grid;
  }
  VideoInfoGrid_->hide();
  // The container was made without a parent; from here on the scroll area owns it and deletes it
  // together with both grids.
  InfoPanel_->setWidget(grids);
  Splitter_->addWidget(InfoPanel_);
  Splitter_->setStretchFactor(0, 1);
  Splitter_->setStretchFactor(1, 0);
  column->addWidget(Splitter_, 1);
  setCentralWidget(central);

  PointerStatus_ = new QLabel(statusBar());
  PointerStatus_->setObjectName("PointerStatus");
  statusBar()->addWidget(PointerStatus_, 1);

  // The filter is set on the whole application because a key event goes straight to the widget
  // with the focus, and a filter on the window alone would see it only if that widget passed it
  // on.
  qApp->installEventFilter(this);
}

QMenu* TMainForm::BuildInfoGridMenu(QWidget* parent) {
  if (!InfoGrid()->SelectedValue()) return nullptr;
  auto* menu = new QMenu(parent);
  // The value is asked for again when the entry is chosen, as the selection may have changed or
  // gone while the menu was open.
  menu->addAction("Copy", this, [this] {
    if (const std::optional<std::string> v = InfoGrid()->SelectedValue())
      QGuiApplication::clipboard()->setText(QString::fromStdString(*v));
  });
  return menu;
}

// ---- the option dialogs' hosts ----

void TMainForm::SetAutoSaveMinutes(int minutes) {
  Holder_->SetAutoSaveIntervalMinutes(minutes);
  // Starting the timer again makes the new interval count from now, without waiting for the old
  // one to run out.
  AutoSaveTimer_.start(Holder_->AutoSaveIntervalMs());
}

namespace {
// The cells of both views, the plan's first.
std::vector<TInfoStringAction*> LiveInfoActions(const TPlanHost& plan, const TPlanHost& video) {
  // InfoCells and SetInfoCellVisible both count positions in this list, so its order and its
  // filter are what tie an index to a cell. With five plan cells and three video cells, index 6 is
  // the second video cell.
  std::vector<TInfoStringAction*> out;
  for (const TPlanHost* host : {&plan, &video})
    for (TInfoStringAction* a : host->InfoCells().All())
      if (!a->Destroying()) out.push_back(a);
  return out;
}
}  // namespace

std::vector<TInfoCellEntry> TMainForm::InfoCells() const {
  std::vector<TInfoCellEntry> out;
  for (TInfoStringAction* a : LiveInfoActions(Host_, VideoHost_))
    out.push_back({TInfoStringAction::kClassName, a->Category, a->Caption, a->Visible});
  return out;
}

// The index is one from InfoCells and holds only while no cell has been added or has begun to go
// since that call. An index past the end is ignored.
void TMainForm::SetInfoCellVisible(size_t index, bool visible) {
  const std::vector<TInfoStringAction*> cells = LiveInfoActions(Host_, VideoHost_);
  if (index < cells.size()) cells[index]->Visible = visible;
}

// ---- frames ----

void TMainForm::FrameTick() {
  // A street that a job reads is not drawn meanwhile (drawing updates its caches); the request waits.
  if (Jobs_->StreetInUse()) {
    FrameTimer_.start();
    return;
  }
  // Both requests are taken before they are tested. Written inside the condition, the video's
  // request would be skipped whenever the plan had one, and would cause a second repaint at the
  // next tick.
  const bool plan = Host_.TakeRedrawRequest(), video = VideoHost_.TakeRedrawRequest();
  if ((plan || video) && DrawBox_) DrawBox_->update();
  FrameTimer_.start();
}

void TMainForm::PaintFrame(TdxRenderer& /*r*/) {
  if (Jobs_->StreetInUse()) {
    // A street is read by a job (the plan may draw every open street): the box keeps its last picture,
    // the frame comes once the job ended.
    Host_.Refresh();
    return;
  }
  BatchFactory_.Counters->Reset();
  // The video branch needs both the video view and a renderer; otherwise the plan drawer paints.
  // The counters are reset just before, so that they count this frame alone.
  if (TdxRenderer* vr = VideoShown_ ? Renderer() : nullptr) {
    Video_->Paint(*vr, &CurrentStreet());
    // The drawing of the shared modules, then the video view's own.
    const TDxDrawParams params = Video_->Drawer().DrawParams(*vr);
    Host_.CallDrawProcs(params);
    VideoHost_.CallDrawProcs(params);
  } else {
    PlanDrawer_->Paint(VisibleTags_);
    Host_.CallDrawProcs(PlanDrawer_->Params);
  }
  PlanDrawer_->Present();
  ++Frames_;
  // After the frame: the info grid shows its values, the caption the memory in use.
  QTimer::singleShot(0, this, [this] {
    InfoGrid()->Rebuild();
    // The view may have moved under a pointer that stayed.
    if (LastPointer_) ShowPointerStatus(LastPointer_->x(), LastPointer_->y());
    const struct mallinfo2 m = mallinfo2();
    // The first number adds the free chunks and the separately mapped blocks, the second the bytes
    // in use. Large allocations are mapped outside the ordinary heap and uordblks leaves them out,
    // so hblkhd is added.
    setWindowTitle(QString("Ulitsa.  Mem usage %1/%2").arg(m.ordblks + m.hblks).arg(m.uordblks + m.hblkhd));
  });
}

// ---- the host's window ----

TdxRenderer* TMainForm::Renderer() { return DrawBox_ ? DrawBox_->Renderer() : nullptr; }

void TMainForm::SetDrawBoxCursor(int cursor) {
  // The two hosts share one box, so each may change its cursor only while its own view is shown.
  // Otherwise the hidden view would overwrite the cursor of the visible one.
  if (DrawBox_ && !VideoShown_) DrawBox_->setCursor(Cursors_.CursorOrDefault(cursor));
}

void TMainForm::TVideoWindow::SetDrawBoxCursor(int cursor) {
  if (Form_.DrawBox_ && Form_.VideoShown_) Form_.DrawBox_->setCursor(Form_.Cursors_.CursorOrDefault(cursor));
}

void TMainForm::TVideoWindow::ArrangeButtons(const TButtonArrangement& arrangement) {
  if (!Form_.VideoActionPanel_) return;
  Form_.VideoActionPanel_->Arrange(arrangement);
  // Arranging can touch the panel of the view that is not shown, so the visibility of both is
  // settled again afterwards.
  Form_.ShowViewPanels();
}

void TMainForm::ShowViewPanels() {
  if (!ActionPanel_ || !VideoActionPanel_) return;
  TActionPanel* hidden = VideoShown_ ? ActionPanel_ : VideoActionPanel_;
  hidden->hide();
  ActionPanel()->raise();
  InfoGrid_->setVisible(!VideoShown_);
  VideoInfoGrid_->setVisible(VideoShown_);
}

void TMainForm::MovePointerBy(int dx, int dy) { QCursor::setPos(QCursor::pos() + QPoint(dx, dy)); }

void TMainForm::ArrangeButtons(const TButtonArrangement& arrangement) {
  ActionPanel_->Arrange(arrangement);
  ShowViewPanels();
}

// The video view's buttons and cells follow every refresh of the plan view's host.
void TMainForm::AfterRefresh() {
  UpdateWindowControls();
  // The flag is up only during this refresh, so code that runs in it can tell that the plan's
  // refresh started it and need not refresh the plan in return.
  FollowingPlanRefresh_ = true;
  VideoHost_.Refresh();
  FollowingPlanRefresh_ = false;
}

void TMainForm::UpdateWindowControls() {
  // The camera dialog follows the run and the camera shown.
  if (CamControl_ && CamControl_->isVisible()) {
    const std::pair<const void*, int> shown{Video_->Drawer().Current(), Video_->Drawer().StreamIndex()};
    // The run and the stream are compared with those last shown, so the dialog is filled again
    // only when one of them changes. Filling it at each refresh would overwrite what the user is
    // typing.
    if (shown != CamShownFor_) CamControl_->ShowParams();
    CamShownFor_ = shown;
  }
  if (Holder_->NoteActivity()) WorkTimer_.start();
  UpdateTabs();
  // The index is negative when no street is open. The uses below test it first, and the null
  // history stands for "nothing to undo or redo".
  const int i = Holder_->Current();
  SaveStreetAction->setEnabled(i >= 0 && Holder_->StreetAt(i).Modified);
  SaveAllAction->setEnabled(Holder_->AnyUnsaved());
  SaveAsAction->setEnabled(true);
  TUndoHistory* h = i >= 0 ? &Holder_->StreetAt(i).History() : nullptr;
  UndoAction->setEnabled((h && h->CanUndo()) || (VideoShown_ && VideoControls_->CanUndo()));
  RedoAction->setEnabled(h && h->CanRedo());
  UndoAction->setToolTip(Q(h && h->CanUndo() ? "Отменить: " + h->UndoName() : std::string("Отменить")));
  RedoAction->setToolTip(Q(h && h->CanRedo() ? "Повторить: " + h->RedoName() : std::string("Повторить")));
}

void TMainForm::PostDeferredFlush() {
  // A zero timer runs once control is back in the event loop, so the flush happens after the
  // handler that asked for it, not inside it.
  QTimer::singleShot(0, this, [this] { Host_.FlushDeferred(); });
}

void TMainForm::UpdateTabs() {
  // Adding, removing and selecting tabs makes the bar report a change of the current tab. The flag
  // lets TabSelected tell these from a choice by the user, which would otherwise switch streets in
  // the middle of the update.
  UpdatingTabs_ = true;
  const std::vector<std::string> names = Holder_->FileNames();
  while (StreetsTab_->count() > static_cast<int>(names.size())) StreetsTab_->removeTab(StreetsTab_->count() - 1);
  while (StreetsTab_->count() < static_cast<int>(names.size())) StreetsTab_->addTab({});
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    // Image 2 of the tabs: unsaved changes, shown by the image and as a mark before the name.
    const int image = Holder_->TabImageIndex(i);
    StreetsTab_->setTabText(i, (image == 2 ? "* " : "") + Q(names[static_cast<size_t>(i)]));
    StreetsTab_->setTabIcon(i, StreetTabIcon(image));
    StreetsTab_->setTabData(i, image);
  }
  StreetsTab_->setVisible(!names.empty());
  if (Holder_->Current() >= 0) StreetsTab_->setCurrentIndex(Holder_->Current());
  FileNameLabel_->setText(Q(Holder_->CurrentFileName()));
  UpdatingTabs_ = false;
}

void TMainForm::TabSelected(int index) {
  // The last test ends the matter when the tab already matches the holder's current street, so no
  // command is run for it.
  if (UpdatingTabs_ || index < 0 || index == Holder_->Current()) return;
  Command([this, index] {
    // Read before the switch, since afterwards the drawer may report the view of the new street
    // and the old one would be lost.
    const TPlanView view = PlanDrawer_->View();
    Holder_->SetCurrent(index);
    // Drawing all streets together, the picture must not jump: the new street takes the view.
    if (PlanDrawer_->AllStreets) {
      PlanDrawer_->SetCenter(view.Center);
      PlanDrawer_->SetScale(view.Scale);
      PlanDrawer_->SetAngle(view.Angle);
    }
    Host_.Refresh();
  });
}

void TMainForm::DetailClick() {
  // The button works in reverse: pressed, it leaves the technical details out, and released, it
  // adds their bit to the ordinary class.
  PlanDrawer_->DrawClass = DetailSB->isChecked() ? kDrawOrdinary : (kDrawOrdinary | kDrawTechnical);
  Refresh();
}

// Group lines have the form "name=value". A name with an underscore goes into a submenu named by
// the part up to and including the first one: "Signs_Old_2=ON" gives the submenu "Signs_" with the
// entry "Old_2". The first pass creates the submenus, once each, and the second fills them, so
// they stand above the names that have no underscore.
QMenu* TMainForm::BuildGroupsMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  TStreetStructure& s = CurrentStreet();
  std::vector<std::pair<std::string, QMenu*>> subs;
  // A line without "=" is a name as a whole, because find then gives the largest size and substr
  // takes everything.
  auto nameOf = [](const std::string& line) { return line.substr(0, line.find('=')); };
  for (const std::string& line : s.GroupTable) {
    const std::string name = nameOf(line);
    const size_t u = name.find('_');
    if (u == std::string::npos) continue;
    const std::string caption = name.substr(0, u + 1);
    if (std::none_of(subs.begin(), subs.end(), [&](auto& p) { return p.first == caption; }))
      subs.emplace_back(caption, menu->addMenu(Q(caption)));
  }
  for (const std::string& line : s.GroupTable) {
    const std::string name = nameOf(line);
    const size_t u = name.find('_');
    QMenu* where = menu;
    std::string caption = name;
    if (u != std::string::npos) {
      caption = name.substr(u + 1);
      for (auto& p : subs)
        if (p.first == name.substr(0, u + 1)) where = p.second;
    }
    QMenu* item = where->addMenu(Q(caption));
    // A group without a value gives an empty text, which is neither ON nor OFF, so both switching
    // entries stay disabled.
    const std::string value = s.GroupValue(name).value_or("");
    auto setValue = [this, name, nameOf](const char* v) {
      // The group is looked up by name when the entry is chosen, not remembered as a position,
      // because the table may have changed since the menu was built. If several lines have that
      // name, all get the new value.
      Command([this, name, nameOf, v] {
        TStreetStructure& st = CurrentStreet();
        for (std::string& l : st.GroupTable)
          if (SameText(nameOf(l), name)) l = name + "=" + v;
        st.ApplyGroup(name);
        Host_.Refresh();
      });
    };
    item->addAction("Включить", this, [setValue] { setValue("ON"); })->setEnabled(value == "OFF");
    item->addAction("Выключить", this, [setValue] { setValue("OFF"); })->setEnabled(value == "ON");
    item->addAction("Выбрать", this, [this, name, setValue] {
      // This runs as a command of its own and is finished before the next one begins, so the
      // selection is made with the group already on.
      setValue("ON");
      Command([this, name] {
        CurrentStreet().ApplyGroups();
        ItemsControl_->Module().SelectByGroup(name);
      });
    });
    item->addAction("Добавить выбранное", this,
                    [this, name] {
                      Command([this, name] {
                        TConnectedItems& sel = CurrentStreet().Selection;
                        for (int k = 0; k < sel.Count(); ++k)
                          if (TAbstractItem* it = sel.Items(k)) it->SetGroupName(name);
                        Host_.Refresh();
                      });
                    })
        ->setEnabled(s.Selection.Count() > 0);
  }
  menu->addSeparator();
  menu->addAction("Редактор...", this, [this] {
    Command([this] {
      TGroupsEditorForm::Execute(
          CurrentStreet(), [this] { Host_.Refresh(); }, this);
      Host_.Refresh();
    });
  });
  return menu;
}

// ---- input ----

double TMainForm::ScreenDpi() const {
  const QScreen* screen = DrawBox_ ? DrawBox_->screen() : nullptr;
  const double dpi = screen ? screen->physicalDotsPerInch() : 0;
  // A screen without a physical size reports nonsense (0, or a few dots per inch): take the stated size.
  return dpi >= 30 && dpi <= 2000 ? dpi : kStatedDpi;
}

void TMainForm::ShowPointerStatus(double x, double y) {
  // Kept even when nothing can be shown yet: after a frame the status is worked out again for this
  // point, because the plan may have moved while the pointer stood still.
  LastPointer_ = QPointF(x, y);
  if (!PointerStatus_ || !Renderer()) return;
  // The scale counts the screen's own pixels: a device pixel is 1 / ratio of one.
  const double metresPerPixel = Host_.PixelSize(x, y) * DrawBox_->devicePixelRatioF();
  // A passive line: a street it cannot be measured on shows nothing rather than a message at every move.
  try {
    const TPointerStatus s =
        PointerStatusAt(CurrentStreet(), CurrentHost().ScreenToPlan(x, y), metresPerPixel, ScreenDpi());
    QString text = QString::fromStdString(PointerStatusText(s));
    // While measuring on the video, the gap between the last two rays.
    if (StereoResidual_ && VideoShown_ && VideoHost_.ActiveMode() == &PointsEditor_->StereoMode)
      text += QString("  Стерео: расхождение лучей %1 м").arg(*StereoResidual_, 0, 'f', 3);
    PointerStatus_->setText(text);
  } catch (const std::exception&) {
    PointerStatus_->clear();
  }
}

// Pointer buttons, moves and the wheel end here, so the box itself never handles them. Leave is
// only noted and passed on, and other events are left to the box.
bool TMainForm::DrawBoxEvent(QEvent* ev) {
  switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(ev);
      const TPlanMouseEvent e = MouseEventFromQt(*m, DrawBox_->devicePixelRatioF());
      Command([&] {
        TPlanHost& host = CurrentHost();
        if (ev->type() == QEvent::MouseMove)
          host.MouseMove(e);
        else if (ev->type() == QEvent::MouseButtonRelease)
          host.MouseUp(e);
        else
          host.MouseDown(e);
      });
      // Outside the command, so the status line follows the pointer even when a busy job made
      // Command drop the event itself.
      ShowPointerStatus(e.X, e.Y);
      return true;
    }
    case QEvent::Leave: Command([&] { CurrentHost().MouseLeave(); }); return false;
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(ev);
      // Qt gives the position in logical pixels while the plan counts device pixels: at a ratio of
      // 1.5, position 100 becomes 150. In the video view the wheel is taken without doing
      // anything.
      const double ratio = DrawBox_->devicePixelRatioF();
      const int delta = w->angleDelta().y();
      const bool ctrl = w->modifiers() & Qt::ControlModifier;
      if (!VideoShown_)
        Command([&] { Controls_->MouseWheel(w->position().x() * ratio, w->position().y() * ratio, delta, ctrl); });
      return true;
    }
    default: return false;
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  // Keys sent to the draw box also go this way and are declined there. As long as the box ignores
  // them, Qt offers them to its parent next, and the code below handles them at that widget.
  if (watched == DrawBox_) return DrawBoxEvent(e);
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    // Keys are seen by the window first, whichever of its controls has the focus.
    auto* w = qobject_cast<QWidget*>(watched);
    // The application's filter also sees objects that are not widgets and the widgets of other
    // windows; their keys are left alone, so typing in a dialog does not run plan commands.
    if (!w || w->window() != this) return false;
    // A key nobody took travels up to the parents of its widget: it is handled once, at the first.
    if (e == LastKey_ && LastKeyReceiver_ && w != LastKeyReceiver_ && w->isAncestorOf(LastKeyReceiver_)) return false;
    // The event's address alone would not do, since a later event may be created at the same
    // place. Together with the receiver it does: a key on its way up comes to an ancestor of the
    // widget that had it before.
    LastKey_ = e;
    LastKeyReceiver_ = w;
    auto* k = static_cast<QKeyEvent*>(e);
    const TKeyEvent key = KeyEventFromQt(*k);
    // A press is offered first to the video view when that is shown, then to the current host, and
    // last to the window's shortcuts. The flag stays false if Command refuses during a job, so the
    // key counts as not taken.
    bool taken = false;
    if (VideoShown_ && e->type() == QEvent::KeyPress)
      Command([&] { taken = Video_->KeyDown(k->key(), k->modifiers()); });
    if (taken) return true;
    Command([&] {
      TPlanHost& host = CurrentHost();
      taken = e->type() == QEvent::KeyPress ? host.KeyDown(key) : host.KeyUp(key);
    });
    // Repeats of a held key are left out, so that holding F2 or Ctrl+Z does not run the command
    // over and over.
    if (!taken && e->type() == QEvent::KeyPress && !key.AutoRepeat) {
      // The window's own commands by their shortcuts, letters by key position (the Russian layout too).
      const QKeySequence seq(KeyCombinationByPosition(*k));
      for (QAction* a : {NewStreetAction, OpenStreetAction, SaveStreetAction, SaveAllAction, SaveAsAction, GroupsAction,
                         ShowPlanAction, ShowVideoAction, UndoAction, RedoAction, MergePointsAction, MergeAllAction})
        if (a->isEnabled() && a->shortcuts().contains(seq)) {
          a->trigger();
          return true;
        }
    }
    return taken;
  }
  if (e->type() == QEvent::WindowDeactivate && watched == this)
    Command([this] {
      // Once the window is inactive, the release of a held key or button may go to another window.
      // Both hosts are told, the hidden one too, so that neither is left waiting for it.
      Host_.FocusLost();
      VideoHost_.FocusLost();
    });
  return false;
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // Starts as false so that the window stays open in each doubtful case: the user cancelled, a job
  // is busy and the command was refused, or the check raised an error.
  bool close = false;
  Command([&] { close = Holder_->CheckUnsaved(); });
  if (!close) {
    e->ignore();
    return;
  }
  Command([this] { Holder_->CloseAll(); });
  // Comes last, when the unsaved changes have been settled and the streets closed. An earlier call
  // would mark the session as properly ended while it could still be kept open.
  Recovery_->CleanClose();
  e->accept();
}

void TMainForm::AutoSaveTick() {
  // The interval is read again at each tick, so a change of the setting in the holder takes effect
  // even if the timer was not told.
  AutoSaveTimer_.setInterval(Holder_->AutoSaveIntervalMs());
  if (Jobs_->Busy()) {
    // A job reads a street or is about to bring one in: the recovery files are written once it ended.
    QTimer::singleShot(1000, this, &TMainForm::AutoSaveTick);
    return;
  }
  try {
    Recovery_->SaveUnsaved(*Holder_);
  } catch (const std::exception& ex) {
    // Written to the error stream, not shown: this runs on a timer, and a message box would come
    // back at each tick for as long as the cause lasts.
    std::fprintf(stderr, "ulitsa: autosave: %s\n", ex.what());
  }
}

// ---- the video view ----

void TMainForm::ShowView(bool video) {
  if (video != VideoShown_) {
    // The view left forgets the pointer (and ends a temporary mode); the other one takes the input.
    CurrentHost().FocusLost();
    // Both calls come before VideoShown_ changes, because CurrentHost goes by it; after the change
    // they would reach the view being entered.
    CurrentHost().MouseLeave();
    VideoShown_ = video;
    ShowViewPanels();
    // F4 always switches to the other view.
    const QList<QKeySequence> plan = ShowPlanAction->shortcuts();
    // The two lists are exchanged. At the start F4 belongs to the video; after the first switch it
    // belongs to the plan, and the next switch gives it back. This works because the block runs
    // only when the view really changes.
    ShowPlanAction->setShortcuts(ShowVideoAction->shortcuts());
    ShowVideoAction->setShortcuts(plan);
    for (QAction* a : {ShowPlanAction, ShowVideoAction}) {
      const QString key = a->shortcut().toString(QKeySequence::NativeText);
      a->setToolTip(key.isEmpty() ? a->text() : QStringLiteral("%1 (%2)").arg(a->text(), key));
    }
    // Leaving the video view stops playback, which would otherwise go on advancing frames nobody
    // sees.
    if (!video) Video_->Play(false);
  }
  Host_.Refresh();
}

TVideoPanForm& TMainForm::VideoPanorama() {
  if (!Panorama_) {
    Panorama_ = new TVideoPanForm(Video_->Drawer(), this);
    // Each change in the panorama redraws the view and makes the main window active again, so the
    // keys go back to it while the panorama stays open.
    Panorama_->Changed = [this] {
      Host_.Refresh();
      activateWindow();
    };
  }
  return *Panorama_;
}

void TMainForm::OpenVideoFiles(const std::vector<std::string>& files) {
  VideoControls_->OpenFiles(files, PlanDrawer_->GetCenter());
  Host_.Refresh();
}

void TMainForm::ImportTrajectories(bool all) {
  TVideoPlanDrawer2& d = Video_->Drawer();
  // Without an open run the error is thrown before anything is imported, and Command, which both
  // menu entries use, shows it as a message.
  if (!d.Current()) throw EUlitsaError(NoOpenVideoMessage);
  for (int i = 0; i < (all ? d.FileCount() : 1); ++i) ImportTrajectory(CurrentStreet(), &d.File(i));
  Host_.Refresh();
}

}  // namespace ulitsa
