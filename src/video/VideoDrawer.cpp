/*
 * Keeps the open runs and the place shown in them, paints the video frame with the street plan
 * over it, and edits the run's corrections. The front of Files_ is the current run, and Stream_,
 * Frame_ and Time_ say what is shown of it. Navigation only changes these; Paint then decodes the
 * frame, unless LastLoaded_ says it is already in the mesh. Frame numbers belong to one stream, so
 * a change of run or stream must reset LastLoaded_ and choose the frame again. Time_ carries the
 * moment from one camera to another.
 */
#include "video/VideoDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/Error.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "render/Renderer.h"

namespace ulitsa {

std::string OpenVideoFailedMessage(const std::string& fileName) {
  return "     Проблема с открытием файла:\r" + fileName + "\r" + "попытайтесь снять атрибут \"только чтение\"" + "\r" +
         "или поставить в программе опцию \"Видео без настроек\"";
}

TAbstractItem* ImportTrajectory(TStreetStructure& street, TFVideoFile* run) {
  // Thrown before the undo step opens, so a missing run leaves the street untouched.
  if (!run) throw EUlitsaError(NoOpenVideoMessage);
  const TXYZArray& trajectory = run->GetTrajectory();
  TUndoStep step(street, "Импорт траектории");
  TAbstractItem* line = street.ItemList(TKind::DesignLine).AddNew();
  for (const TXYZ& p : trajectory) line->Points.InsertNewPoint(line->Points.Count(), p);
  line->SetComment(std::filesystem::path(run->FileName()).filename().string());
  street.Selection.Clear();
  street.Selection.AddItem(line);
  return line;
}

TVideoPlanDrawer2::TVideoPlanDrawer2() = default;

TVideoPlanDrawer2::~TVideoPlanDrawer2() {
  // Each run has its own try block, so a failed write neither escapes the destructor nor stops the
  // remaining runs from being saved.
  for (auto& f : Files_) {
    try {
      if (f->Writable()) {
        f->WriteCorrectionsSection();
        f->Flush();
      }
    } catch (const std::exception&) {
      // A run that cannot be written keeps its old file.
    }
  }
}

std::optional<std::string> TVideoPlanDrawer2::OpenVideo(const std::filesystem::path& fileName, bool writable,
                                                        IFVideoUi* ui) {
  std::unique_ptr<TFVideoFile> file;
  try {
    file = std::make_unique<TFVideoFile>(fileName, writable, ui);
    file->ReadCorrectionsSection();
    file->SetSharpness(kDefaultSharpness);
  } catch (const std::exception&) {
    // Files_ has not been changed yet, so the earlier run stays current; selecting its stream
    // again reloads its grid and forces a new decode.
    SelectStream(Stream_);
    return OpenVideoFailedMessage(fileName.string());
  }
  Files_.insert(Files_.begin(), std::move(file));
  Frame_ = 0;
  LastLoaded_ = -1;
  SelectStream(Stream_);
  SetFrame(0);
  UpdateTime();
  return std::nullopt;
}

void TVideoPlanDrawer2::CloseCurrent() {
  if (Files_.empty()) return;
  // Taken before the run is erased, because it decides which remaining run and frame to show next.
  const std::optional<TTelemetryRec> at = CurrentTelemetry();
  {
    TFVideoFile& f = *Files_.front();
    if (f.Writable()) {
      // Written before the erase, so an exception here leaves the run in the list.
      f.WriteCorrectionsSection();
      f.Flush();
    }
  }
  Files_.erase(Files_.begin());
  Frame_ = Files_.empty() ? -1 : 0;
  LastLoaded_ = -1;
  if (Files_.empty()) return;
  const TXYZ p = at ? TXYZ{at->X, at->Y, 0} : TXYZ{};
  const int nearest = FileNearestToPoint(p);
  // Index 0 is already current and -1 means no run qualified; in both cases the front run stays.
  if (nearest > 0) MakeCurrent(nearest);
  SelectStream(Stream_);
  if (TFVideoStream* s = CurrentStream()) {
    const int seg = s->FindNearestSegment(p, false, 100);
    if (seg >= 0) SetFrame(seg);
  }
  UpdateTime();
}

void TVideoPlanDrawer2::MakeCurrent(int index) {
  if (index < 0 || index >= FileCount()) return;
  // A swap, not a rotation: the former current run takes the place of the chosen one. Time_ keeps
  // its value until UpdateTime is called.
  std::swap(Files_[0], Files_[size_t(index)]);
  SelectStream(Stream_);
  LastLoaded_ = -1;
  SetFrame(0);
}

void TVideoPlanDrawer2::SelectStream(int index) {
  TFVideoFile* f = Current();
  // An index the run does not have falls back to stream 0, so the old Stream_ can be passed after
  // a change of run.
  Stream_ = f && index >= 0 && index < f->StreamCount() ? index : 0;
  LastLoaded_ = -1;
  if (TFVideoStream* s = CurrentStream()) {
    const int i = s->Sections().Find(fvsections::TextureGrid);
    if (i >= 0) Mesh_.LoadGrid(s->Sections().DataAt(i));
  }
}

TFVideoStream* TVideoPlanDrawer2::CurrentStream() const {
  TFVideoFile* f = Current();
  if (!f || Stream_ < 0 || Stream_ >= f->StreamCount()) return nullptr;
  return &f->Stream(Stream_);
}

int TVideoPlanDrawer2::FrameCount() const {
  const TFVideoStream* s = CurrentStream();
  return s ? s->FrameCount() : 0;
}

void TVideoPlanDrawer2::SetFrame(int n) {
  if (!Current()) return;
  // -1 stands for no frame. A stream without frames has the range -1 to -1, so even SetFrame(0)
  // ends at -1.
  Frame_ = std::clamp(n, -1, FrameCount() - 1);
}

void TVideoPlanDrawer2::UpdateTime() {
  if (const TFVideoStream* s = CurrentStream(); s && Frame_ >= 0) Time_ = s->FrameTime(Frame_);
}

void TVideoPlanDrawer2::Step(int delta) {
  if (!CurrentStream()) return;
  // Stepping stops at the ends and never reaches -1 while there are frames: from frame 3, a delta
  // of -10 gives 0.
  SetFrame(std::clamp(Frame_ + delta, 0, std::max(0, FrameCount() - 1)));
  UpdateTime();
}

void TVideoPlanDrawer2::SeekTime(int64_t time) {
  const TFVideoStream* s = CurrentStream();
  if (!s) return;
  const int f = s->FindFrameByTime(time);
  if (f >= 0) {
    SetFrame(f);
    UpdateTime();
  }
}

bool TVideoPlanDrawer2::SwitchCamera(int direction) {
  TFVideoFile* f = Current();
  if (!f) return false;
  // Walks past cameras with no frame near Time_ until one fits or the streams run out. The
  // direction must not be 0, since k would then stay in place.
  for (int k = Stream_ + direction; k >= 0 && k < f->StreamCount(); k += direction) {
    const int frame = f->Stream(k).FindFrameByTime(Time_);
    if (frame < 0) continue;
    // A Time_ of 0 counts as no known moment, so the frame found is accepted whatever its time.
    if (Time_ == 0 || std::llabs(f->Stream(k).FrameTime(frame) - Time_) <= kCameraTimeWindow) {
      SelectStream(k);
      SetFrame(frame);
      UpdateTime();
      return true;
    }
  }
  return false;
}

bool TVideoPlanDrawer2::CanSelectCamera(int k) const {
  TFVideoFile* f = Current();
  if (!f || k < 0 || k >= f->StreamCount() || Time_ == 0) return false;
  const int frame = f->Stream(k).FindFrameByTime(Time_);
  return frame >= 0 && std::llabs(f->Stream(k).FrameTime(frame) - Time_) < kCameraTimeWindow;
}

bool TVideoPlanDrawer2::SelectCamera(int k) {
  if (!CanSelectCamera(k)) return false;
  const int frame = Current()->Stream(k).FindFrameByTime(Time_);
  // The stream comes before the frame, because SetFrame clamps to the frame count of the selected
  // stream.
  SelectStream(k);
  SetFrame(frame);
  UpdateTime();
  return true;
}

int TVideoPlanDrawer2::FileNearestToPoint(const TXYZ& p) const {
  int best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < Files_.size(); ++i) {
    const TXYZArray& t = Files_[i]->GetTrajectory();
    for (size_t j = 0; j + 1 < t.size(); ++j) {
      const TLineProjection pr = ProjectOnLine(p, t[j], t[j + 1]);
      // Only segments with d at or below zero compete, so -d serves as the distance.
      if (pr.d > 0) continue;
      // The projection must fall within the segment, except that the first one extends backwards
      // and the last one forwards. With three points, j = 0 takes any t below 1 and j = 1 any t
      // above 0.
      const bool inside = (pr.t > 0 || j == 0) && (pr.t < 1 || j + 2 == t.size());
      if (inside && -pr.d < bestDistance) {
        bestDistance = -pr.d;
        best = static_cast<int>(i);
      }
    }
  }
  return best;
}

void TVideoPlanDrawer2::ZoomUp() { Zoom_ = std::min(kMaxZoom, Zoom_ * kZoomStep); }
void TVideoPlanDrawer2::ZoomDown() { Zoom_ = std::max(kMinZoom, Zoom_ / kZoomStep); }

std::optional<TTelemetryRec> TVideoPlanDrawer2::CurrentTelemetry() const {
  const TFVideoStream* s = CurrentStream();
  if (!s || Frame_ < 0) return std::nullopt;
  return s->GetTelemetry(Frame_);
}

std::optional<TVideoCamera> TVideoPlanDrawer2::CurrentCamera() const {
  const std::optional<TTelemetryRec> t = CurrentTelemetry();
  if (!t) return std::nullopt;
  // Telemetry exists only when there is a current stream, so Current() and CurrentStream() are not
  // null from here on.
  const TFVideoFile& f = *Current();
  return TVideoCamera(*t, f.GetPlatform(), CurrentStream()->GetCamParams(), f.Width(), f.Height());
}

void TVideoPlanDrawer2::LoadFrame() {
  if (Frame_ == LastLoaded_) return;
  TFVideoFile& f = *Current();
  // The decoder is kept between frames and rebuilt only when the size or quality differs, as it
  // may after a change of run.
  if (!Decoder_ || Decoder_->Width() != f.Width() || Decoder_->Height() != f.Height() ||
      Decoder_->Quality() != f.Quality())
    Decoder_ = std::make_unique<TBrelPegCoder>(f.Width(), f.Height(), f.Quality());
  Decoder_->DecodeFrame(CurrentStream()->ReadFrameBlock(Frame_), f.Sharpness(), Image_);
  Mesh_.LoadBitmap(Image_);
  // Set last, so that a failed read or decode leaves it unequal to Frame_: Paint then skips the
  // picture and the next Paint tries again.
  LastLoaded_ = Frame_;
}

TDxDrawParams TVideoPlanDrawer2::DrawParams(TdxRenderer& r) const {
  // Centred on Telemetry_, which Paint fills in for the current frame before it calls this.
  return TDxDrawParams{&r, TXYZ{Telemetry_.X, Telemetry_.Y, 0}, 100};
}

void TVideoPlanDrawer2::Paint(TdxRenderer& r, TStreetStructure* street) {
  // The picture and the plan at their own colours, whatever tint the plan view left.
  r.SetTint(OpaqueWhite);
  r.Clear(OpaqueBlack);
  TFVideoStream* s = CurrentStream();
  if (!s || Frame_ < 0) return;
  try {
    LoadFrame();
  } catch (const EUlitsaError&) {
    // A frame that cannot be read shows black; the plan is still drawn.
  }
  const TViewport& vp = r.Viewport();
  const TFVideoFile& f = *Current();
  Rect_ = ComputeFrameRect(f.Width(), f.Height(), vp.Width, vp.Height, Zoom_);
  if (LastLoaded_ == Frame_) Mesh_.Draw(r, Rect_.Width());
  Telemetry_ = s->GetTelemetry(Frame_);
  // Set after the picture is drawn and before the plan, which needs the camera's view of this
  // frame and the same Rect_.
  SetupVideoTransforms(r, Telemetry_, f.GetPlatform(), s->GetCamParams(), Rect_);
  if (NoDrawOver || !street) return;
  r.StencilCheckerOn();
  street->Draw(DrawParams(r), TTagSet::All(), DrawClassOrdinary);
  r.StencilOff();
}

int TVideoPlanDrawer2::AddCorrection() {
  TFVideoFile* f = Current();
  const std::optional<TTelemetryRec> t = CurrentTelemetry();
  if (!f || !f->Writable() || !t) return -1;
  TCorrectionRec& c = f->NewCorrection();
  c.Stream = Stream_;
  c.Frame = Frame_;
  c.Time = CurrentStream()->FrameTime(Frame_);
  // The correction starts at the vehicle's present position, to be moved afterwards by
  // DragCorrection or MoveCorrectionTo.
  c.X = t->X;
  c.Y = t->Y;
  c.Z = 0;
  // The trajectory depends on the corrections, so each edit has to invalidate it.
  f->InvalidateTrajectory();
  return f->CorrectionCount() - 1;
}

void TVideoPlanDrawer2::DragCorrection(int i, double dx, double dy) {
  TFVideoFile* f = Current();
  const std::optional<TTelemetryRec> t = CurrentTelemetry();
  if (!f || !t || i < 0 || i >= f->CorrectionCount()) return;
  const double a = t->Heading + CurrentStream()->GetCamParams().Heading + std::numbers::pi / 2;
  // The drag is scaled by 0.01 and turned from the camera's directions into the plan's, so a dx of
  // 100 moves the correction by 1 plan unit, along an axis set by the vehicle's and the camera's
  // headings together.
  const TXYZ d = RotateXY(TXYZ{dx * 0.01, dy * 0.01, 0}, a);
  TCorrectionRec& c = f->Correction(i);
  c.X += d.X;
  c.Y += d.Y;
  f->InvalidateTrajectory();
}

void TVideoPlanDrawer2::MoveCorrectionTo(int i, const TXYZ& p) {
  TFVideoFile* f = Current();
  if (!f || i < 0 || i >= f->CorrectionCount()) return;
  f->Correction(i).X = p.X;
  f->Correction(i).Y = p.Y;
  f->InvalidateTrajectory();
}

}  // namespace ulitsa
