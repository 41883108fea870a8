/*
 * Connects the video commands, information cells and mouse modes to one drawer and paints the
 * overlays on the plan and video views. The constructor gives the commands their key, action and
 * state callback through Init, whose wrapper refreshes the hosts after the action has run. Dialogs
 * and view switches go through Hooks_, and a hook is tested for being set before it is called.
 * SelectedCorrection is shared by the cells, the drag modes and DrawOver. Edits to the corrections
 * call Remember first, so that Undo can put the former list back.
 */
#include "video/VideoControls.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "plan/ImageLists.h"
#include "plan/PlanHost.h"
#include "render/OverlayMarkers.h"
#include "render/Renderer.h"

namespace ulitsa {

namespace {

constexpr double kPi = std::numbers::pi;

// The cells' number forms.
std::string Fixed(double v, int width, int decimals) {
  // The width is a minimum padded with spaces: Fixed(12.5, 5, 1) gives " 12.5". Text longer than
  // the buffer is cut by snprintf, not written past it.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}
// "%3.1f°(%3.0f‰)": an angle in degrees and its tangent in thousandths.
std::string AngleAndGrade(double a) {
  // The angle is in radians: 0.05 gives 2.9 degrees and, from its tangent, 50 thousandths.
  return Fixed(a / std::numbers::pi * 180, 3, 1) + "°(" + Fixed(std::tan(a) * 1000, 3, 0) + "‰)";
}

// A day number (days since 30 December 1899) as the date and the time of day.
std::string DayDate(double day) {
  // Civil date from the day count: 1899-12-30 is 25569 days before 1970-01-01, which is day 719468 after
  // 0000-03-01.
  const long z = static_cast<long>(std::floor(day)) - 25569 + 719468;
  // An era is 400 years of 146097 days. Integer division truncates towards zero, so negative day
  // numbers are shifted first to round down and keep doe within 0..146096.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era,
  // 0..399.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, which puts the leap day at the end of the year. Day 306 of such
  // a year gives mp = 10, then d = 306 - 306 + 1 = 1 and m = 1, the first of January.
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the counted year that began the March before, hence the added
  // one.
  const long y = yoe + era * 400 + (m <= 2);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02ld.%02ld.%04ld", d, m, y);
  return buf;
}
std::string DayTime(double day) {
  const double frac = day - std::floor(day);
  // Rounds to the nearest second: 0.75 gives 64800, shown as 18:00:00. The remainder turns a
  // fraction that rounds up to 86400 into 00:00:00 instead of 24:00:00.
  const long s = std::lround(frac * 86400) % 86400;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

}  // namespace

// With a single host the plan side and the video side are the same one.
TVideoPlanControls2::TVideoPlanControls2(TPlanHost& host, TVideoPlanDrawer2& drawer, TVideoControlHooks hooks)
    : TVideoPlanControls2(host, host, drawer, std::move(hooks)) {}

// Components built with this belong to the first host, those built with &PlanSide_ to the plan's
// host. A command needed on both sides therefore exists twice.
TVideoPlanControls2::TVideoPlanControls2(TPlanHost& host, TPlanHost& planHost, TVideoPlanDrawer2& drawer,
                                         TVideoControlHooks hooks)
    : TComponentOwner(host), PlanSide_(planHost), OpenVideo(this, kCategory, "Открыть фильм"),
      SelectVideo(this, kCategory, "Выбрать фильм"), CloseVideo(this, kCategory, "Закрыть фильм"),
      CamLeft(this, kCategory, "Камера налево"), CamRight(this, kCategory, "Камера направо"),
      ZoomUp(this, kCategory, "Увеличить"), ZoomDown(this, kCategory, "Уменьшить"),
      FastRev(this, kCategory, "Назад быстро"), PlayRev(this, kCategory, "Назад"), PlayForw(this, kCategory, "Вперед"),
      FastForw(this, kCategory, "Вперед быстро"), FrameSearch(this, kCategory, "Бегунок"),
      MoveVertSize(this, kCategory, "Установка вертикальной линейки"),
      CarPosition(&PlanSide_, kCategory, "Позиция лаборатории"),
      NoDrawOver(this, kCategory, "Отмена прорисовки над кадром"),
      VideoOptions(this, kCategory, "Настройка изображения"), CamControl(this, kCategory, "Параметры камеры"),
      TraectoryDraw(&PlanSide_, kCategory, "Прорисовка траектории"),
      SlopeDraw(&PlanSide_, kCategory, "Прорисовка уклонов"), AddCorrection(this, kCategory, "Добавить привязку"),
      MoveCorrection(this, kCategory, "Двигать/выбирать привязку"),
      DeleteCorrection(this, kCategory, "Удалить привязку"), LoadCorrections(this, kCategory, "Загрузить привязки"),
      SaveCorrections(this, kCategory, "Сохранить привязки"), VideoCarPosition(this, kCategory, "Позиция лаборатории"),
      PlanMoveCorrection(&PlanSide_, kCategory, "Двигать/выбирать привязку"),
      FileNameInfo(this, kInfoCategory, "Видеофайл"), DateInfo(this, kInfoCategory, "Дата"),
      TimeInfo(this, kInfoCategory, "Время"), VideoPathInfo(this, kInfoCategory, "Путь"),
      BetaInfo(this, kInfoCategory, "Курс"), AlphaInfo(this, kInfoCategory, "Тангаж"),
      SigmaInfo(this, kInfoCategory, "Крен"), CorrectionX(this, kInfoCategory, "Корр. X"),
      CorrectionY(this, kInfoCategory, "Корр. Y"), CarPosMode(&PlanSide_, "Позиция лаборатории", 36),
      VertSizeMode(this, "Вертикальная линейка", 37), MoveCorrectionMode(this, "Привязка", 11),
      PlanMoveCorrectionMode(&PlanSide_, "Привязка", 11), Host_(host), PlanHost_(planHost), Drawer_(drawer),
      Hooks_(std::move(hooks)) {
  // The callbacks below keep this reference, so the drawer must outlive these controls.
  TVideoPlanDrawer2& d = Drawer_;
  // Visible in the video view, enabled with a run.
  auto inVideo = [this](TFloatingAction& a) {
    a.Visible = VideoCurrent();
    a.Enabled = a.Visible && HasVideo();
  };
  // For commands that stay visible in both views and only need a run to be enabled.
  auto withVideo = [this](TFloatingAction& a) {
    a.Visible = true;
    a.Enabled = HasVideo();
  };
  Init(
      OpenVideo, 'V',
      [this] {
        if (!Hooks_.AskOpenVideo) return;
        const std::vector<std::string> files = Hooks_.AskOpenVideo();
        OpenFiles(files);
      },
      [this](TFloatingAction& a) { a.Visible = a.Enabled = VideoCurrent(); });
  Init(
      SelectVideo, 0,
      [this, &d] {
        if (!Hooks_.AskSelectVideo) return;
        std::vector<std::string> names;
        for (int i = 0; i < d.FileCount(); ++i) names.push_back(d.File(i).FileName());
        // Read before MakeCurrent, which changes the run this telemetry comes from. The new run is
        // then set to the frame nearest to the same place, so the view stays where it was.
        const std::optional<TTelemetryRec> at = d.CurrentTelemetry();
        if (const auto i = Hooks_.AskSelectVideo(names)) {
          d.MakeCurrent(*i);
          if (at && d.CurrentStream()) {
            const int seg = d.CurrentStream()->FindNearestSegment({at->X, at->Y, 0}, false, 100);
            // A negative segment means nothing was found within the distance of 100; the frame is
            // then left as MakeCurrent set it.
            if (seg >= 0) d.SetFrame(seg);
          }
          d.UpdateTime();
        }
      },
      inVideo);
  Init(
      CloseVideo, 0, [&d] { d.CloseCurrent(); }, inVideo);
  Init(
      CamLeft, vk::Left, [&d] { d.CamLeft(); },
      [this, &d](TFloatingAction& a) {
        a.Visible = VideoCurrent();
        // HasVideo comes before the use of Current(), and the short-circuit keeps that pointer
        // from being used with no run open.
        a.Enabled = a.Visible && HasVideo() && d.Current()->StreamCount() > 1 && d.StreamIndex() > 0;
      });
  Init(
      CamRight, vk::Right, [&d] { d.CamRight(); },
      [this, &d](TFloatingAction& a) {
        a.Visible = VideoCurrent();
        // The last stream has nothing to its right: with three streams, index 2 disables the
        // command.
        a.Enabled = a.Visible && HasVideo() && d.StreamIndex() + 1 < d.Current()->StreamCount();
      });
  for (int k = 0; k < 8; ++k) {
    auto cam = std::make_unique<TFloatingAction>(this, kCategory, "Камера " + std::to_string(k + 1));
    // Ctrl+1 to Ctrl+8 select cameras 0 to 7. The action is kept invisible and enabled by the
    // drawer's answer for its own k, which is captured by value because the loop goes on changing
    // it.
    Init(
        *cam, static_cast<TShortCut>(scCtrl | ('1' + k)), [&d, k] { d.SelectCamera(k); },
        [this, &d, k](TFloatingAction& a) {
          a.Visible = false;
          a.Enabled = VideoCurrent() && d.CanSelectCamera(k);
        });
    Cams.push_back(std::move(cam));
  }
  Init(
      ZoomUp, scCtrl | vk::Up, [&d] { d.ZoomUp(); }, inVideo);
  Init(
      ZoomDown, scCtrl | vk::Down, [&d] { d.ZoomDown(); }, inVideo);
  // Page Up and Page Down step ten frames, the Up and Down arrows one; the upward keys go back.
  Init(
      FastRev, vk::Prior, [&d] { d.Step(-10); }, inVideo);
  Init(
      PlayRev, vk::Up, [&d] { d.Step(-1); }, inVideo);
  Init(
      PlayForw, vk::Down, [&d] { d.Step(1); }, inVideo);
  Init(
      FastForw, vk::Next, [&d] { d.Step(10); }, inVideo);
  Init(
      FrameSearch, 0,
      [this] {
        if (Hooks_.ShowFrameSearch) Hooks_.ShowFrameSearch();
      },
      inVideo);
  Init(
      MoveVertSize, 'H', [this] { EnterMode(VertSizeMode); }, inVideo);
  Init(
      CarPosition, 'J',
      [this, &d] {
        // On the plan the command starts a mode in which a click picks the place to show. In the
        // video view the place is already known, so the plan is centred on it at once.
        if (!VideoCurrent()) return EnterMode(CarPosMode);
        const TTelemetryRec& t = d.PaintedTelemetry();
        if (Hooks_.CentrePlan) Hooks_.CentrePlan({t.X, t.Y, 0});
        if (Hooks_.ShowPlan) Hooks_.ShowPlan();
      },
      withVideo);
  Init(
      VideoCarPosition, 'J',
      [this, &d] {
        const TTelemetryRec& t = d.PaintedTelemetry();
        if (Hooks_.CentrePlan) Hooks_.CentrePlan({t.X, t.Y, 0});
        if (Hooks_.ShowPlan) Hooks_.ShowPlan();
      },
      [this](TFloatingAction& a) {
        // CarPosition lives on the plan's side, so with two hosts the video side needs this
        // command of its own; with one host it would be a duplicate and stays hidden.
        a.Visible = !OneHost() && VideoCurrent();
        a.Enabled = a.Visible && HasVideo();
      });
  NoDrawOver.Toggle = true;
  Init(
      NoDrawOver, vk::F(10), [this, &d] { d.NoDrawOver = NoDrawOver.IsPressed(); }, inVideo);
  Init(
      VideoOptions, 0,
      [this] {
        if (Hooks_.ShowVideoOptions) Hooks_.ShowVideoOptions();
      },
      inVideo);
  Init(
      CamControl, 0,
      [this] {
        if (Hooks_.ShowCamControl) Hooks_.ShowCamControl();
      },
      [this](TFloatingAction& a) { a.Visible = a.Enabled = WritableFiles(); });
  // These two have empty actions: DrawOver reads their pressed state, and the refresh added by
  // Init repaints the views.
  TraectoryDraw.Toggle = SlopeDraw.Toggle = true;
  Init(
      TraectoryDraw, 0, [] {}, withVideo);
  Init(
      SlopeDraw, 0, [] {}, withVideo);
  auto correcting = [this](TFloatingAction& a) {
    // Visible already includes HasVideo, so the next line can use Current() behind it.
    a.Visible = HasVideo() && WritableFiles();
    a.Enabled = a.Visible && Drawer_.Current()->Writable();
  };
  Init(
      AddCorrection, 0,
      [this, &d] {
        // The snapshot has to be taken before the list changes. When no correction comes back (a
        // negative index) it is dropped again, so that Undo gets no step that does nothing.
        Remember();
        const int i = d.AddCorrection();
        if (i < 0) {
          Undo_.pop_back();
          return;
        }
        // The new correction is selected and the move mode entered, so the next drag places it.
        SelectedCorrection = i;
        EnterMode(MoveCorrectionMode);
      },
      [correcting, this](TFloatingAction& a) {
        correcting(a);
        a.Enabled = a.Enabled && VideoCurrent();
      });
  Init(
      MoveCorrection, 0, [this] { EnterMode(MoveCorrectionMode); }, correcting);
  Init(
      PlanMoveCorrection, 0, [this] { EnterMode(PlanMoveCorrectionMode); },
      [correcting, this](TFloatingAction& a) {
        correcting(a);
        // With one host MoveCorrection already serves both views, so this twin is hidden and
        // disabled.
        a.Visible = a.Visible && !OneHost();
        a.Enabled = a.Enabled && a.Visible;
      });
  Init(
      DeleteCorrection, 0,
      [this, &d] {
        TFVideoFile* f = d.Current();
        // The index is checked again against the current file, whose list may be shorter than when
        // the selection was made.
        if (!f || SelectedCorrection < 0 || SelectedCorrection >= f->CorrectionCount()) return;
        Remember();
        f->RemoveCorrection(SelectedCorrection);
        // The trajectory depends on the corrections and must be rebuilt. Removal also shifts the
        // later indices, so the selection is cleared rather than left on another point.
        f->InvalidateTrajectory();
        SelectedCorrection = -1;
      },
      [correcting, this](TFloatingAction& a) {
        correcting(a);
        a.Enabled = a.Enabled && SelectedCorrection >= 0;
      });
  Init(
      LoadCorrections, 0,
      [this, &d] {
        if (!Hooks_.AskLoadCorrections || !d.Current()) return;
        if (const auto name = Hooks_.AskLoadCorrections()) {
          // Remembered after the file name is known, so a cancelled dialog leaves no undo step.
          Remember();
          d.Current()->LoadCorrectionsFile(*name);
          d.Current()->InvalidateTrajectory();
          SelectedCorrection = -1;
        }
      },
      [this](TFloatingAction& a) {
        a.Visible = WritableFiles();
        a.Enabled = HasVideo();
      });
  Init(
      SaveCorrections, 0,
      [this, &d] {
        if (!Hooks_.AskSaveCorrections || !d.Current()) return;
        // Proposes the video's own path with the extension exchanged: dir/run.avi becomes
        // dir/run.VRef.
        const std::string proposed = std::filesystem::path(d.Current()->FileName()).replace_extension(".VRef").string();
        if (const auto name = Hooks_.AskSaveCorrections(proposed)) d.Current()->SaveCorrectionsFile(*name);
      },
      [this](TFloatingAction& a) {
        a.Visible = WritableFiles();
        a.Enabled = HasVideo();
      });

  // ---- information cells ----
  auto open = [this](TInfoStringAction&) { return HasVideo(); };
  // The cells that read the current telemetry or stream use it without a test of their own, so
  // they rely on this check for an open run and a valid frame.
  auto openHere = [this](TInfoStringAction&) { return HasVideo() && VideoCurrent() && Drawer_.Frame() >= 0; };
  // The drawer's time is in milliseconds and the start time in days: 43200000 ms adds half a day.
  auto moment = [this] { return Drawer_.Current()->StartTime() + double(Drawer_.Time()) / 86400000.0; };
  FileNameInfo.OnGetValid = open;
  FileNameInfo.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = std::filesystem::path(Drawer_.Current()->FileName()).filename().string();
  };
  DateInfo.OnGetValid = open;
  DateInfo.OnGetInfo = [moment](TInfoStringAction&, std::string& s) { s = DayDate(moment()); };
  TimeInfo.OnGetValid = open;
  TimeInfo.OnGetInfo = [moment](TInfoStringAction&, std::string& s) { s = DayTime(moment()); };
  VideoPathInfo.OnGetValid = openHere;
  VideoPathInfo.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = Fixed(Drawer_.CurrentTelemetry()->Path - PathOffset, 5, 1);
  };
  BetaInfo.OnGetValid = openHere;
  BetaInfo.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = Fixed(Drawer_.CurrentTelemetry()->Heading / kPi * 180, 3, 1) + ".";
  };
  AlphaInfo.OnGetValid = openHere;
  AlphaInfo.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    // Pitch and roll come from the raw telemetry of the frame, while path and course come from
    // CurrentTelemetry.
    s = AngleAndGrade(Drawer_.CurrentStream()->GetRawTelemetry(Drawer_.Frame()).Pitch);
  };
  SigmaInfo.OnGetValid = openHere;
  SigmaInfo.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = AngleAndGrade(Drawer_.CurrentStream()->GetRawTelemetry(Drawer_.Frame()).Roll);
  };
  auto corrected = [this](TInfoStringAction&) {
    // Both ends of the range are tested because the selection can be -1 or lie beyond the current
    // file's list; the X and Y cells index the list directly.
    return HasVideo() && SelectedCorrection >= 0 && SelectedCorrection < Drawer_.Current()->CorrectionCount();
  };
  CorrectionX.OnGetValid = CorrectionY.OnGetValid = corrected;
  CorrectionX.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = Fixed(Drawer_.Current()->Correction(SelectedCorrection).X, 5, 2);
  };
  CorrectionY.OnGetInfo = [this](TInfoStringAction&, std::string& s) {
    s = Fixed(Drawer_.Current()->Correction(SelectedCorrection).Y, 5, 2);
  };

  // Clicking the path sets what the current frame shows; clicking a correction's X or Y edits it.
  VideoPathInfo.OnClick = [this](TInfoStringAction&) {
    const std::optional<TTelemetryRec> t = Drawer_.CurrentTelemetry();
    if (!Hooks_.Dialogs || !t) return;
    double shown = t->Path - PathOffset;
    // Solves shown = Path - PathOffset for the offset. With Path 1250 and an entry of 200 the
    // offset becomes 1050, and later frames count on from there. Cancelling leaves the old offset.
    if (AskFloat(*Hooks_.Dialogs, "Установить путь", TDialogPlace::AtMouse(), shown)) PathOffset = t->Path - shown;
    Done();
  };
  // Builds the click handler for one coordinate; x chooses between X and Y both when reading and
  // when writing.
  auto editCorrection = [this](const char* prompt, bool x) {
    return [this, prompt, x](TInfoStringAction&) {
      TFVideoFile* f = Drawer_.Current();
      if (!Hooks_.Dialogs || !f || SelectedCorrection < 0 || SelectedCorrection >= f->CorrectionCount()) return;
      TCorrectionRec& c = f->Correction(SelectedCorrection);
      double v = x ? c.X : c.Y;
      const double was = v;
      // A cancelled dialog or an unchanged value ends here, before Remember, so neither makes an
      // undo step.
      if (!AskFloat(*Hooks_.Dialogs, prompt, TDialogPlace::AtMouse(), v) || v == was) return;
      Remember();
      (x ? c.X : c.Y) = v;
      f->InvalidateTrajectory();
      Done();
    };
  };
  CorrectionX.OnClick = editCorrection("Точка коррекции, X", true);
  CorrectionY.OnClick = editCorrection("Точка коррекции, Y", false);

  // ---- mouse modes ----
  for (TMouseEvents* m : {&CarPosMode, &VertSizeMode, &MoveCorrectionMode, &PlanMoveCorrectionMode})
    m->Host().LeaveWhenDestroyed(*m);
  CarPosMode.OnCheckContext = [this](TMouseEvents&) { return !VideoCurrent() && HasVideo(); };
  CarPosMode.OnMouseUp = [this, &d](TMouseEvents&, const TPlanMouseEvent& e) {
    if (e.Button != TMouseButton::Left) return;
    // The file nearest to the click is made current first, as the stream searched below is taken
    // from it.
    d.MakeCurrent(d.FileNearestToPoint(e.Plan));
    TFVideoStream* s = d.CurrentStream();
    if (!s) return;
    // The catch distance is 32 screen pixels expressed in plan units, so it follows the zoom.
    // Without the hook 0.1 per pixel is assumed, which gives 3.2.
    const double metres = 32 * (Hooks_.PlanPixelSize ? Hooks_.PlanPixelSize() : 0.1);
    const int seg = s->FindNearestSegment(e.Plan, true, metres);
    // A click too far from the track leaves the mode active, so the user can try again.
    if (seg < 0) return;
    d.SetFrame(seg);
    d.UpdateTime();
    if (Hooks_.ShowVideo) Hooks_.ShowVideo();
    LeaveMode(CarPosMode);
    Done();
  };
  VertSizeMode.OnCheckContext = [this](TMouseEvents&) { return VideoCurrent() && HasVideo(); };
  auto foot = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    // Used for both press and move: the ruler's foot follows the pointer while the left button
    // alone is held, and plain movement does not shift it.
    if (!e.Shift.Only(TMouseButton::Left)) return;
    RulerFoot = e.Plan;
    Done();
  };
  VertSizeMode.OnMouseDown = foot;
  VertSizeMode.OnMouseMove = foot;
  VertSizeMode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent&) { LeaveMode(VertSizeMode); };
  SetupCorrectionMode(MoveCorrectionMode);
  SetupCorrectionMode(PlanMoveCorrectionMode);

  // The pictures of the buttons (the command images from 140 on).
  int image = 140;
  for (TFloatingAction* a : {&OpenVideo, &SelectVideo, &CloseVideo, &CamLeft, &CamRight})
    a->SetImage(Img24x24, image++);
  // The camera actions share one image; the counter moves on once after them.
  for (const auto& cam : Cams) cam->SetImage(Img24x24, image);
  ++image;
  for (TFloatingAction* a : {&ZoomUp, &ZoomDown, &FastRev, &PlayRev, &PlayForw, &FastForw, &FrameSearch, &MoveVertSize,
                             &CarPosition, &NoDrawOver, &VideoOptions, &CamControl, &TraectoryDraw, &SlopeDraw,
                             &AddCorrection, &MoveCorrection, &DeleteCorrection, &LoadCorrections, &SaveCorrections})
    a->SetImage(Img24x24, image++);
  // Reads an index set by the loop above, so it has to come after it.
  VideoCarPosition.SetImage(Img24x24, CarPosition.ImageIndex);
  // With separate hosts the plan gets its own copies of these commands. They take over the
  // finished callbacks, keys and images, so this must follow the Init and SetImage calls.
  if (!OneHost())
    for (TFloatingAction* a : {&DeleteCorrection, &LoadCorrections, &SaveCorrections, &CamControl}) {
      auto twin = std::make_unique<TFloatingAction>(&PlanSide_, kCategory, a->Hint);
      twin->Caption = a->Caption;
      twin->ShortCut = a->ShortCut;
      twin->SetImage(Img24x24, a->ImageIndex);
      twin->OnUpdateState = a->OnUpdateState;
      twin->OnExecute = a->OnExecute;
      PlanTwins.push_back(std::move(twin));
    }
  PlanMoveCorrection.SetImage(Img24x24, MoveCorrection.ImageIndex);

  PlanHost_.AddDrawProc(this, [this](const TDxDrawParams& p) { DrawOver(p); });
}

// The draw procedure captures this, so it has to be removed before the object goes; this is also
// the key it was registered under.
TVideoPlanControls2::~TVideoPlanControls2() { PlanHost_.RemoveDrawProcs(this); }

// Moving a correction: on the plan the correction follows the mouse, on the video the mouse's displacement
// moves it; the right button on the plan selects the nearest.
void TVideoPlanControls2::SetupCorrectionMode(TMouseEvents& mode) {
  TVideoPlanDrawer2& d = Drawer_;
  mode.OnCheckContext = [this](TMouseEvents&) { return HasVideo(); };
  mode.OnMouseDown = [this, &d](TMouseEvents&, const TPlanMouseEvent& e) {
    // Recorded at the press so that the first move has a point to measure its displacement from.
    LastMouse_ = TXYZ{e.X, e.Y, 0};
    DragStarted_ = false;
    TFVideoFile* f = d.Current();
    // Picks the nearest correction with no limit on the distance; among equally near ones the
    // first wins. A file without corrections leaves best at -1, which clears the selection.
    if (!VideoCurrent() && e.Shift.Only(TMouseButton::Right) && f) {
      int best = -1;
      double bestDistance = 0;
      for (int i = 0; i < f->CorrectionCount(); ++i) {
        const double dist = std::hypot(f->Correction(i).X - e.Plan.X, f->Correction(i).Y - e.Plan.Y);
        if (best < 0 || dist < bestDistance) best = i, bestDistance = dist;
      }
      SelectedCorrection = best;
      Done();
    }
  };
  mode.OnMouseMove = [this, &d](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left)) return;
    TFVideoFile* f = d.Current();
    if (!f || SelectedCorrection < 0 || SelectedCorrection >= f->CorrectionCount()) {
      if (Hooks_.ShowMessage) Hooks_.ShowMessage("Нет выбранной точки коррекции.");
      return;
    }
    if (!DragStarted_) {
      Remember();  // the whole drag is one step
      DragStarted_ = true;
    }
    if (VideoCurrent()) {
      // The drag is passed as a difference, with y taken as old minus new: going from (100, 200)
      // to (110, 190) passes (10, 10).
      if (LastMouse_) d.DragCorrection(SelectedCorrection, e.X - LastMouse_->X, LastMouse_->Y - e.Y);
    } else {
      // On the plan the pointer's position is the new position itself, so no difference is needed.
      d.MoveCorrectionTo(SelectedCorrection, e.Plan);
    }
    LastMouse_ = TXYZ{e.X, e.Y, 0};
    Done();
  };
  // The next drag will take a snapshot of its own and so become a separate undo step.
  mode.OnMouseUp = [this](TMouseEvents&, const TPlanMouseEvent&) { DragStarted_ = false; };
}

void TVideoPlanControls2::Init(TFloatingAction& a, TShortCut key, std::function<void()> run,
                               std::function<void(TFloatingAction&)> state) {
  a.ShortCut = key;
  a.Caption = a.Hint;
  a.OnUpdateState = std::move(state);
  // Wrapping the action here gives each command set up through Init its refresh, so the actions
  // needn't call Done themselves.
  a.OnExecute = [this, run = std::move(run)](TFloatingAction&) {
    run();
    Done();
  };
}

void TVideoPlanControls2::OpenFiles(const std::vector<std::string>& files, const TXYZ& planCentre) {
  if (files.empty()) return;
  // Taken before the files are opened, since opening may change the current run. If there was a
  // position, the new run is searched within 100 of it; otherwise the search is around planCentre,
  // within 32 screen pixels.
  const std::optional<TTelemetryRec> at = Drawer_.CurrentTelemetry();
  const TXYZ ref = at ? TXYZ{at->X, at->Y, 0} : planCentre;
  const double distance = at ? 100 : 32 * (Hooks_.PlanPixelSize ? Hooks_.PlanPixelSize() : 0.1);
  // A file that fails to open is reported and the loop goes on with the next one.
  for (const std::string& f : files)
    if (auto error = Drawer_.OpenVideo(f, WritableFiles()); error && Hooks_.ShowMessage) Hooks_.ShowMessage(*error);
  if (TFVideoStream* s = Drawer_.CurrentStream()) {
    const int seg = s->FindNearestSegment(ref, false, distance);
    if (seg >= 0) Drawer_.SetFrame(seg);
    Drawer_.UpdateTime();
  }
  // The current file may have changed, and neither the selected index nor the snapshots would fit
  // its list.
  SelectedCorrection = -1;
  Undo_.clear();
  Done();
}

bool TVideoPlanControls2::OwnMode(const TMouseEvents* m) const {
  return m == &CarPosMode || m == &VertSizeMode || m == &MoveCorrectionMode || m == &PlanMoveCorrectionMode;
}

// Each mode is entered on its own host; leaving it restores that host's mode before.
void TVideoPlanControls2::EnterMode(TMouseEvents& m) {
  TPlanHost& host = m.Host();
  // Going from one of these modes straight to another keeps the mode remembered first, so leaving
  // returns to the user's former mode and not to one of ours.
  if (!OwnMode(host.ActiveMode())) PreviousMode_ = host.ActiveMode();
  host.SetMouseMode(&m);
}

void TVideoPlanControls2::LeaveMode(TMouseEvents& from) {
  TPlanHost& host = from.Host();
  // This pointer may be stale, so it is only compared with the host's present modes and never
  // dereferenced. If it is null or not among them, the host ends up with no mode.
  TMouseEvents* back = PreviousMode_;
  PreviousMode_ = nullptr;
  // The previous mode may be gone: only one of the host's modes is restored.
  for (TMouseEvents* m : host.MouseModes())
    if (m == back) return host.SetMouseMode(back);
  host.SetMouseMode(nullptr);
}

void TVideoPlanControls2::Done() {
  Host_.Refresh();
  // With a single host the first refresh already covers both views.
  if (!OneHost()) PlanHost_.Refresh();
}

// Saves a full copy of the current file's corrections as one undo step; with no file open nothing
// is saved.
void TVideoPlanControls2::Remember() {
  TFVideoFile* f = Drawer_.Current();
  if (!f) return;
  std::vector<TCorrectionRec> all;
  for (int i = 0; i < f->CorrectionCount(); ++i) all.push_back(f->Correction(i));
  Undo_.push_back(std::move(all));
}

void TVideoPlanControls2::Undo() {
  TFVideoFile* f = Drawer_.Current();
  if (!f || Undo_.empty()) return;
  // Moved out before pop_back destroys the element. Undo takes no snapshot of its own, so an
  // undone step cannot be redone.
  const std::vector<TCorrectionRec> back = std::move(Undo_.back());
  Undo_.pop_back();
  f->ClearCorrections();
  for (const TCorrectionRec& c : back) f->NewCorrection() = c;
  f->InvalidateTrajectory();
  // The restored list may be shorter; an index that still fits is kept.
  if (SelectedCorrection >= f->CorrectionCount()) SelectedCorrection = -1;
  Done();
}

void TVideoPlanControls2::DrawOver(const TDxDrawParams& p) {
  TdxRenderer* r = p.Renderer;
  TFVideoFile* f = Drawer_.Current();
  if (!r || !f) return;
  const TTelemetryRec& t = Drawer_.PaintedTelemetry();
  const TXYZ car{t.X, t.Y, 0};
  // 1. The vehicle on the plan.
  if (!VideoCurrent() && Drawer_.Frame() >= 0) {
    r->PushAll();
    // The markers are sized in pixels, so they stay equally large at any zoom; the pushed matrices
    // are restored afterwards for the parts drawn in plan units.
    SetPixelProjection(p);
    SetMarkerColor(MakeColor(0, 0, 255, 255));
    DrawSquare(p, car, true, 2);
    SetMarkerColor(MakeColor(255, 0, 0, 255));
    DrawSquare(p, car, false, 3);
    DrawSquare(p, car, false, 6);
    DrawCross(p, car, 10);
    r->PopAll();
  }
  // 2. The vertical ruler over the frame, in a frame at its foot turned with the vehicle (Z up).
  if (VideoCurrent() && RulerFoot) {
    const TColor strong = MakeColor(255, 0, 128, 255), faint = MakeColor(255, 0, 255, 128);
    const double c = std::cos(t.Heading), s = std::sin(t.Heading);
    // Turns a local offset by the heading and moves it to the ruler's foot. At a heading of 90
    // degrees the offset (1, 0) points to (0, 1) on the plan; z is passed through.
    auto at = [&](double x, double y, double z) {
      return TXYZ{RulerFoot->X + x * c - y * s, RulerFoot->Y + x * s + y * c, z};
    };
    // Lines are gathered by colour so that each set goes to the renderer in one call.
    std::vector<TXYZ> lines, faintLines;
    auto line = [&](std::vector<TXYZ>& to, const TXYZ& a, const TXYZ& b) { to.push_back(a), to.push_back(b); };
    line(lines, at(0, 0, 0), at(0, 0, 10));
    line(faintLines, at(0, 0, 0), at(0, 0, -5));
    // The post rises 10 units above the foot and carries a horizontal cross, 2 units wide, at each
    // unit of height; the fainter part below the foot has the same crosses down to -4.
    for (int z = 0; z <= 10; ++z) {
      line(lines, at(-1, 0, z), at(1, 0, z));
      line(lines, at(0, -1, z), at(0, 1, z));
    }
    for (int z = -4; z <= -1; ++z) {
      line(faintLines, at(-1, 0, z), at(1, 0, z));
      line(faintLines, at(0, -1, z), at(0, 1, z));
    }
    line(lines, at(0, -10, 0), at(0, 10, 0));
    line(lines, at(-10, 0, 0), at(10, 0, 0));
    for (int k = -100; k <= 100; ++k) {
      // Ticks lie 0.1 apart from -10 to 10 across the vehicle's axis. Each tenth one, at a whole
      // unit, reaches 1 to both sides, the others 0.2.
      const double y = k * 0.1, half = k % 10 == 0 ? 1 : 0.2;
      line(lines, at(-half, y, 0), at(half, y, 0));
    }
    r->DrawLines(lines, strong);
    r->DrawLines(faintLines, faint);
  }
  // 3. The trajectories.
  if (TraectoryDraw.IsPressed()) {
    for (int i = 0; i < Drawer_.FileCount(); ++i) {
      const TXYZArray& tr = Drawer_.File(i).GetTrajectory();
      // The first file's trajectory is told apart by its colour, whether or not it is the current
      // one.
      r->DrawLineStrip(tr, i == 0 ? MakeColor(128, 0, 255, 255) : MakeColor(128, 128, 196, 255));
    }
  }
  if (SlopeDraw.IsPressed()) {
    const TXYZArray& tr = f->GetTrajectory();
    // Draws parallels to the current file's trajectory on both sides, 2 units apart: k = 5 lies 10
    // away and is the last grey one, k = 12 lies 24 away.
    for (int k = 1; k <= 12; ++k)
      for (int sign : {1, -1}) {
        std::vector<TXYZ> offset;
        // An offset needs the point before and the one after, so the end points are left out and a
        // trajectory of fewer than three points gives none. Writing j + 1 < size avoids the
        // unsigned wrap that size - 1 would have on an empty one.
        for (size_t j = 1; j + 1 < tr.size(); ++j)
          offset.push_back(tr[j] + MiterVector(tr[j - 1], tr[j], tr[j + 1], 1) * (2.0 * k * sign));
        r->DrawLineStrip(offset, k <= 5 ? MakeColor(128, 128, 128, 255) : MakeColor(255, 128, 128, 255));
      }
    const TXYZArray& marks = f->GetSlopeMarks();
    r->DrawTriangles(marks, MakeColor(128, 0, 255, 255));
  }
  // 4. The corrections.
  if (f->Writable() && TraectoryDraw.IsPressed()) {
    r->PushAll();
    SetPixelProjection(p);
    for (int i = 0; i < f->CorrectionCount(); ++i) {
      const TCorrectionRec& c = f->Correction(i);
      SetMarkerColor(i == SelectedCorrection ? MakeColor(255, 0, 0, 255) : MakeColor(0, 0, 150, 255));
      DrawSquare(p, {c.X, c.Y, 0}, c.Frame != -1, 3);
    }
    r->PopAll();
  }
}

}  // namespace ulitsa
