// The video view in the main window, under a virtual X server: F4 swaps it with the plan, it plays the run
// on its timer, the track bar seeks, and a correction dragged over the picture moves the vehicle and is
// undone as one step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "app/MainForm.h"
#include "base/BinaryStream.h"
#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "plan/MainPlanControls.h"
#include "plan/PointsEditor.h"
#include "plan/ui/ActionPanel.h"
#include "plan/ui/InfoGrid.h"
#include "render/Renderer.h"
#include "render/gl/GlDrawBox.h"
#include "session/AnsweringHolderUi.h"
#include "session/Settings.h"
#include "support/WaitFor.h"
#include "video/VideoControls.h"
#include "video/ui/CamControlForm.h"
#include "video/ui/VideoForms.h"
#include "video/ui/VideoView.h"

using namespace ulitsa;
namespace fs = std::filesystem;
using ulitsa::testing::WaitFor;

namespace {

std::vector<uint8_t> ReadFileBytes(const fs::path& p) {
  TReadStream in = TReadStream::FromFile(p);
  std::vector<uint8_t> out;
  while (in.Remaining() > 0) out.push_back(in.ReadByte());
  return out;
}

class VideoViewTest : public ::testing::Test {
 protected:
  VideoViewTest() {
    Root = fs::temp_directory_path() / ("ulitsa-videoview-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root);
    setenv("XDG_DATA_HOME", Root.c_str(), 1);
    TStreetStructure street;
    MakeDemoStreet(street, kSurveyStreetPoints);
    WriteFileAtomic(Root / "demo.pdr", street.SaveToBytes());
    TSurveyRunOptions o;
    o.Width = 128;
    o.Height = 96;
    o.Frames = 30;
    WriteSurveyRun(street, Root / "run.FVideo", Root / "run.LVideo", o);
    Form = std::make_unique<TMainForm>(&Ui);
    Form->resize(900, 700);
    Form->show();
    EXPECT_TRUE(WaitFor([this] { return Form->FramesDrawn() > 0 || !Form->DrawBox()->InitError().isEmpty(); },
                        "the first frame of the main window"));
    Form->OpenFiles({(Root / "demo.pdr").string(), (Root / "run.FVideo").string()});
  }
  ~VideoViewTest() override {
    Ui.Answers = {THolderAnswer::No, THolderAnswer::No, THolderAnswer::No};
    Form.reset();
    fs::remove_all(Root);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(Form->DrawBox(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(Form->DrawBox(), &release);
  }
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, Form->DrawBox()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(Form->DrawBox(), &e);
  }
  ::testing::AssertionResult FrameAfter(int frames) {
    return WaitFor([&] { return Form->FramesDrawn() > frames; }, "a new frame of the main window");
  }
  TVideoPlanDrawer2& Drawer() { return Form->Video().Drawer(); }

  TScopedSettingsStore Settings;
  fs::path Root;
  ulitsa::testing::TAnsweringHolderUi Ui;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(VideoViewTest, F4SwapsPlanAndVideoAndTheFrameIsShown) {
  ASSERT_EQ(Drawer().FileCount(), 1);
  ASSERT_FALSE(Form->VideoShown());
  int frames = Form->FramesDrawn();
  Key(Qt::Key_F4);
  EXPECT_TRUE(Form->VideoShown());
  ASSERT_TRUE(FrameAfter(frames));
  // The picture fills the frame rectangle: the sky blue at the top, black bars beside a 4:3 frame.
  const QImage img = Form->DrawBox()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(img.isNull());
  const TFrameRect rect = Drawer().FrameRect();
  ASSERT_GT(rect.Width(), 100);
  const QColor sky(img.pixel((rect.Left + rect.Right) / 2, rect.Top + 5));
  EXPECT_GT(sky.blue(), sky.red() + 30);
  if (rect.Left > 2) {
    EXPECT_EQ(img.pixel(rect.Left / 2, img.height() / 2) & 0xFFFFFF, 0u);
  }
  EXPECT_EQ(Drawer().LastLoadedFrame(), Drawer().Frame());
  Key(Qt::Key_F4);
  EXPECT_FALSE(Form->VideoShown()) << "F4 again shows the plan";
  Key(Qt::Key_F4);
  EXPECT_TRUE(Form->VideoShown());
  // Keys of the view: frame steps and cameras.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Drawer().Frame(), 10);
  Key(Qt::Key_Right);
  EXPECT_EQ(Drawer().StreamIndex(), 1);
  Key(Qt::Key_Up);
  EXPECT_EQ(Drawer().Frame(), 9);
}

// Each view has its own host: F4 swaps the buttons, the cells and the mouse input, each keeps its own mode,
// and both work on the same street and selection.
TEST_F(VideoViewTest, EachViewHasItsOwnHostOnTheSameStreetAndSelection) {
  TPlanHost& plan = Form->Host();
  TPlanHost& video = Form->VideoHost();
  TVideoPlanControls2& controls = Form->VideoControls();
  auto has = [](const TPlanHost& h, const TFloatingAction& a) {
    const std::vector<TFloatingAction*> all = h.Actions().All();
    return std::find(all.begin(), all.end(), &a) != all.end();
  };
  EXPECT_TRUE(has(video, controls.OpenVideo));
  EXPECT_FALSE(has(plan, controls.OpenVideo));
  EXPECT_TRUE(has(plan, Form->PlanControls().ShowAll));
  EXPECT_FALSE(has(video, Form->PlanControls().ShowAll));
  EXPECT_TRUE(has(plan, controls.CarPosition)) << "picking the vehicle on the plan is the plan's command";

  // A plan mode stays the plan's while the video view has its own.
  plan.SetMouseMode(&Form->PlanControls().ZoomMode);
  ASSERT_EQ(&Form->CurrentHost(), &plan);
  Key(Qt::Key_F4);
  ASSERT_EQ(&Form->CurrentHost(), &video);
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  EXPECT_EQ(Form->ActionPanel()->objectName(), "VideoActionPanel");
  EXPECT_TRUE(Form->ActionPanel()->isVisible());
  EXPECT_FALSE(Form->findChild<TActionPanel*>("ActionPanel")->isVisible()) << "the plan's buttons are hidden";
  EXPECT_NE(Form->ActionPanel()->ButtonOf(&controls.OpenVideo), nullptr);
  EXPECT_EQ(Form->ActionPanel()->ButtonOf(&controls.CarPosition), nullptr);
  EXPECT_NE(Form->ActionPanel()->ButtonOf(&controls.VideoCarPosition), nullptr);
  // The info grid shown is the video view's, with the run's cells.
  ASSERT_TRUE(WaitFor([&] { return Form->InfoGrid()->isVisible() && !Form->InfoGrid()->Cells().empty(); },
                      "the video view's cells"));
  EXPECT_EQ(Form->InfoGrid()->objectName(), "VideoInfoGrid");
  bool fileCell = false;
  for (const TInfoCell& c : Form->InfoGrid()->Cells())
    fileCell = fileCell || (c.Action.Get() && c.Action.Get() == &controls.FileNameInfo);
  EXPECT_TRUE(fileCell);

  Drawer().SetFrame(4);
  controls.MoveCorrection.UpdateState();
  ASSERT_TRUE(controls.MoveCorrection.Enabled);
  controls.MoveCorrection.Button().Click();
  EXPECT_EQ(video.ActiveMode(), &controls.MoveCorrectionMode);
  EXPECT_EQ(plan.ActiveMode(), &Form->PlanControls().ZoomMode);
  // A drag on the video view reaches the video view's mode only: the plan's zoom does not move.
  const double scale = Form->PlanDrawer().PixelsPerMetre();
  Mouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {260, 200}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {260, 200}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Form->PlanDrawer().PixelsPerMetre(), scale);
  Key(Qt::Key_F4);
  EXPECT_EQ(&Form->CurrentHost(), &plan);
  EXPECT_EQ(plan.ActiveMode(), &Form->PlanControls().ZoomMode);
  EXPECT_TRUE(Form->findChild<TActionPanel*>("ActionPanel")->isVisible());
  EXPECT_FALSE(Form->findChild<TActionPanel*>("VideoActionPanel")->isVisible());
  // The correction files and the camera dialog are offered on the plan's panel too.
  Form->Refresh();
  for (const char* hint : {"Загрузить привязки", "Сохранить привязки", "Параметры камеры"}) {
    const std::vector<TFloatingAction*> all = plan.Actions().All();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](TFloatingAction* a) {
      return a->Hint == hint && Form->ActionPanel()->ButtonOf(a);
    })) << hint;
  }

  // A selection made on the plan is the video view's.
  TStreetStructure& s = Form->CurrentStreet();
  TAbstractItem* curb = s.ItemList(TBortItem::kTag).All().front();
  s.Selection.Clear();
  s.Selection.AddItem(curb);
  Form->Refresh();
  EXPECT_EQ(video.CurrentStreet(), &s);
  EXPECT_EQ(video.CurrentItem(), curb);
  EXPECT_EQ(video.ItemsControl(), plan.ItemsControl());
  EXPECT_EQ(video.LiveModules(), plan.LiveModules()) << "the kinds' editors are shared";

  // The options' list of cells holds the video view's too, and hides them.
  const std::vector<TInfoCellEntry> entries = Form->InfoCells();
  const auto file = std::find_if(entries.begin(), entries.end(), [](const TInfoCellEntry& e) {
    return e.Category == TVideoPlanControls2::kInfoCategory && e.Caption == "Видеофайл";
  });
  ASSERT_NE(file, entries.end());
  Form->SetInfoCellVisible(size_t(file - entries.begin()), false);
  EXPECT_FALSE(controls.FileNameInfo.Visible);
}

TEST_F(VideoViewTest, PlaybackAdvancesOnItsTimerAndTheTrackBarSeeks) {
  Key(Qt::Key_F4);
  Form->Video().Play(true);
  ASSERT_TRUE(WaitFor([this] { return Drawer().Frame() >= 3; }, "three frames played"));
  Form->Video().Play(false);
  const int stopped = Drawer().Frame();
  const int frames = Form->FramesDrawn();
  ASSERT_TRUE(FrameAfter(frames));
  EXPECT_EQ(Drawer().Frame(), stopped);

  Form->Video().ShowFrameSearch(Form->DrawBox());
  QSlider* slider = Form->Video().FrameSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum(), 29);
  EXPECT_EQ(slider->value(), stopped);
  slider->setValue(17);
  EXPECT_EQ(Drawer().Frame(), 17);
  EXPECT_EQ(Drawer().Time(), Drawer().CurrentStream()->FrameTime(17));
}

TEST_F(VideoViewTest, DraggedCorrectionMovesTheVehicleAndUndoPutsItBack) {
  Key(Qt::Key_F4);
  Drawer().SetFrame(8);
  const TTelemetryRec before = *Drawer().CurrentTelemetry();
  TFloatingAction& add = Form->VideoControls().AddCorrection;
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  add.UpdateState();
  ASSERT_TRUE(add.Visible && add.Enabled) << "offered on a writable run in the video view";
  add.Button().Click();
  EXPECT_EQ(Form->CurrentHost().ActiveMode(), &Form->VideoControls().MoveCorrectionMode);
  Mouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {230, 200}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {260, 200}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {260, 200}, Qt::LeftButton, Qt::NoButton);
  const double ratio = Form->DrawBox()->devicePixelRatioF();
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));  // the window takes its state after the drag
  const TTelemetryRec moved = *Drawer().CurrentTelemetry();
  EXPECT_NEAR(std::hypot(moved.X - before.X, moved.Y - before.Y), 0.6 * ratio, 1e-6) << "60 pixels, a centimetre each";
  Key(Qt::Key_Z, Qt::ControlModifier);
  const TTelemetryRec undone = *Drawer().CurrentTelemetry();
  EXPECT_NEAR(undone.X, before.X, 1e-6);
  EXPECT_NEAR(undone.Y, before.Y, 1e-6);
  EXPECT_EQ(Drawer().Current()->CorrectionCount(), 1) << "the drag is one step, the added correction another";
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Drawer().Current()->CorrectionCount(), 0);
}

TEST_F(VideoViewTest, TrajectoryImportMakesADesignLineOfTheRun) {
  TStreetStructure& s = Form->CurrentStreet();
  const int before = s.ItemList(TKind::DesignLine).Count();  // the demo street's own design lines
  Form->ImportTrajectories(false);
  ASSERT_EQ(s.Selection.Count(), 1);
  TAbstractItem* line = s.Selection.Items(0);
  EXPECT_EQ(line->Comment(), "run.FVideo");
  // Every point of the trajectory, a repeated one once.
  const TXYZArray& t = Drawer().Current()->GetTrajectory();
  int distinct = 0;
  for (size_t i = 0; i < t.size(); ++i) distinct += i == 0 || !SameXYZ(t[i], t[i - 1]);
  ASSERT_GT(distinct, 1);
  EXPECT_EQ(line->Points.Count(), distinct);
  EXPECT_TRUE(SameXYZ(line->Points.GetPoint(distinct - 1), t.back()));
  EXPECT_EQ(s.ItemList(TKind::DesignLine).Count(), before + 1);
  s.History().Undo();
  EXPECT_EQ(s.ItemList(TKind::DesignLine).Count(), before);
}

// The points editor's stereo measuring on the video view: a vertex moved away is put back where the
// frames show it by a right click on one frame and a left click on the next.
TEST_F(VideoViewTest, StereoMovePlacesAVertexPickedOnTwoFrames) {
  Key(Qt::Key_F4);
  TStreetStructure& s = Form->CurrentStreet();
  TdxRenderer* r = Form->Renderer();
  ASSERT_NE(r, nullptr);
  auto showFrame = [&](int frame) {
    Drawer().SetFrame(frame);
    Drawer().UpdateTime();
    const int frames = Form->FramesDrawn();
    Form->Refresh();
    return FrameAfter(frames);
  };
  auto onScreen = [&](const TXYZ& p) -> std::optional<TXYZ> {
    bool behind = false;
    r->WorldToScreenChecked(p, behind);
    const TXYZ px = r->WorldToScreenExact(p);  // picked exactly: the mouse events carry fractions
    const TFrameRect f = Drawer().FrameRect();
    if (behind || px.X < f.Left + 5 || px.X > f.Right - 5 || px.Y < f.Top + 5 || px.Y > f.Bottom - 5)
      return std::nullopt;
    return px;
  };
  // A vertex of the marking or the curbs seen on two frames in a row, not too far away.
  std::vector<std::pair<TAbstractItem*, int>> seen;
  int first = 1;
  for (; first < 12 && seen.empty(); ++first) {
    ASSERT_TRUE(showFrame(first));
    const TTelemetryRec at = Drawer().PaintedTelemetry();
    for (int tag : {TBortItem::kTag, TLineRazmetItem::kTag})
      for (TAbstractItem* item : s.ItemList(tag).All())
        for (int v = 0; v < item->Points.Count(); ++v)
          if (onScreen(item->Points.GetPoint(v)) && Distance(item->Points.GetPoint(v), {at.X, at.Y, 0}) < 30)
            seen.push_back({item, v});
    ASSERT_TRUE(showFrame(first + 1));
    std::erase_if(seen, [&](const auto& c) { return !onScreen(c.first->Points.GetPoint(c.second)); });
  }
  --first;
  ASSERT_FALSE(seen.empty()) << "no vertex on two frames in a row";
  auto [item, v] = seen.front();
  const TXYZ truth = item->Points.GetPoint(v);
  s.Selection.Clear();
  s.Selection.AddItem(item);
  item->Points.SelectedIndex = v;
  Form->Refresh();
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  TPointsEditorModule& editor = Form->PointsEditor();
  ASSERT_TRUE(editor.StereoMove.Visible && editor.StereoMove.Enabled) << "offered on the video view";
  Form->CurrentHost().SetMouseMode(&editor.StereoMode);

  ASSERT_TRUE(showFrame(first));
  const TXYZ a = *onScreen(truth);
  Mouse(QEvent::MouseButtonPress, {a.X, a.Y}, Qt::RightButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {a.X, a.Y}, Qt::RightButton, Qt::NoButton);
  // The vertex is moved away before the second pick.
  item->Points.SetPoint(v, {truth.X + 3, truth.Y - 2, 0});
  ASSERT_TRUE(showFrame(first + 1));
  const TXYZ b = *onScreen(truth);
  Mouse(QEvent::MouseButtonPress, {b.X, b.Y}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {b.X, b.Y}, Qt::LeftButton, Qt::NoButton);
  EXPECT_LT(Distance(item->Points.GetPoint(v), truth), 0.05);
  EXPECT_TRUE(Form->PointerStatusLabel()->text().contains("Стерео: расхождение лучей 0.0"))
      << Form->PointerStatusLabel()->text().toStdString();
  // The move made on the video view is the plan view's: undone on the video, done again on the plan.
  const TXYZ placed = item->Points.GetPoint(v);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(SameXYZ(item->Points.GetPoint(v), {truth.X + 3, truth.Y - 2, 0}));
  Key(Qt::Key_F4);
  ASSERT_EQ(&Form->CurrentHost(), &Form->Host());
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(SameXYZ(item->Points.GetPoint(v), placed));
  Key(Qt::Key_F4);
  ASSERT_TRUE(showFrame(first + 1));
  // The stereo move by its key on the video view's own panel.
  Key(Qt::Key_K);
  ASSERT_EQ(Form->VideoHost().ActiveMode(), &editor.StereoMode);
  EXPECT_NE(Form->Host().ActiveMode(), &editor.StereoMode);
  // Both rays from the same frame and pixel are parallel: refused with the reason, the vertex stays.
  Mouse(QEvent::MouseButtonPress, {b.X, b.Y}, Qt::RightButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {b.X, b.Y}, Qt::RightButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {b.X, b.Y}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {b.X, b.Y}, Qt::LeftButton, Qt::NoButton);
  ASSERT_FALSE(Ui.Messages.empty());
  EXPECT_EQ(Ui.Messages.back(), StereoParallelMessage);
  EXPECT_TRUE(SameXYZ(item->Points.GetPoint(v), placed));
}

// "Параметры камеры": degrees in the edits, radians in the run; only the edited value changes; the 28 and
// 24 byte parameter files, a short one changing only what it holds.
TEST_F(VideoViewTest, CameraDialogStoresTheEditedValueAndReadsAndWritesParameterFiles) {
  Key(Qt::Key_F4);
  Key(Qt::Key_Right);  // the left camera, turned a quarter to the left
  ASSERT_EQ(Drawer().StreamIndex(), 1);
  TFloatingAction& open = Form->VideoControls().CamControl;
  open.UpdateState();
  ASSERT_TRUE(open.Visible && open.Enabled);
  open.Button().Click();
  TCamControlForm* form = Form->CamControl();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Параметры камеры");
  TFVideoStream& s = *Drawer().CurrentStream();
  const TCamParams before = s.GetCamParams();
  EXPECT_NEAR(form->CamEdit(3)->value(), 90, 1e-4) << "the heading in degrees";
  form->CamEdit(3)->setValue(45);
  EXPECT_NEAR(s.GetCamParams().Heading, std::numbers::pi / 4, 1e-7);
  // The others as the run stores them (32-bit floats), not as the edits show them.
  const TCamParams asStored = *CamParamsFromBytes(CamParamsToBytes(before));
  EXPECT_EQ(s.GetCamParams().ViewAngle, asStored.ViewAngle);
  EXPECT_EQ(s.GetCamParams().Pitch, asStored.Pitch);
  EXPECT_EQ(s.GetCamParams().X, asStored.X);
  form->PlatformEdit(2)->setValue(0.5);
  EXPECT_NEAR(Drawer().Current()->GetPlatform().Z, 0.5, 1e-7);

  const fs::path camFile = Root / "cam.CamParams";
  std::string proposed;
  form->AskSave = [&](const std::string& p, const std::string&) -> std::optional<std::string> {
    proposed = p;
    return camFile.string();
  };
  form->SaveCam();
  EXPECT_EQ(proposed, (Root / "run2.CamParams").string()) << "the run's name and the stream's number";
  const std::array<uint8_t, CamParamsSize> stored = CamParamsToBytes(s.GetCamParams());
  EXPECT_EQ(ReadFileBytes(camFile), std::vector<uint8_t>(stored.begin(), stored.end()));
  // A short file: the first three values (offsets and height) only.
  TCamParams other = before;
  other.X = 3;
  other.Y = -1;
  other.Z = 4;
  const std::array<uint8_t, CamParamsSize> all = CamParamsToBytes(other);
  const fs::path shortFile = Root / "short.CamParams";
  WriteFileAtomic(shortFile, std::vector<uint8_t>(all.begin(), all.begin() + 12));
  form->AskOpen = [&](const std::string&) -> std::optional<std::string> { return shortFile.string(); };
  form->LoadCam();
  EXPECT_EQ(s.GetCamParams().Z, 4);
  EXPECT_EQ(s.GetCamParams().X, 3);
  EXPECT_NEAR(s.GetCamParams().Heading, std::numbers::pi / 4, 1e-7);
  EXPECT_EQ(form->CamEdit(2)->value(), 4);
  form->AskSave = [&](const std::string& p, const std::string&) -> std::optional<std::string> {
    proposed = p;
    return (Root / "rig.PlatformParams").string();
  };
  form->SavePlatform();
  EXPECT_EQ(proposed, (Root / "run.PlatformParams").string());
  EXPECT_EQ(ReadFileBytes(Root / "rig.PlatformParams").size(), PlatformParamsSize);
  // Switching to the front camera shows its values.
  form->show();
  Key(Qt::Key_Left);
  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  EXPECT_NEAR(form->CamEdit(3)->value(), 0, 1e-6) << "the front camera looks ahead";
  EXPECT_NEAR(form->CamEdit(0)->value(), Drawer().CurrentStream()->GetCamParams().X, 1e-6);
}

// The panorama shows every camera's preview at the current moment in eight places; a click on a camera's
// place shows that camera, one on an empty place nothing. The picture window's sharpness reaches the run and
// has the frame decoded again.
TEST_F(VideoViewTest, PanoramaAndSharpness) {
  Key(Qt::Key_F4);
  Drawer().SetFrame(12);
  Drawer().UpdateTime();
  TVideoPanForm& pan = Form->VideoPanorama();
  pan.Tick();
  const QImage& strip = pan.Strip();
  ASSERT_EQ(strip.size(), QSize(640, 60));
  auto lit = [&](int place) {
    int n = 0;
    for (int y = 10; y < 50; ++y)
      for (int x = place * 80 + 10; x < place * 80 + 70; ++x) n += (strip.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  for (int place : {0, 1, 2}) EXPECT_GT(lit(place), 2000) << "camera " << place;
  for (int place : {3, 5, 7}) EXPECT_EQ(lit(place), 0) << "place " << place;
  EXPECT_EQ(QColor(strip.pixel(40, 1)), QColor(Qt::red)) << "the current camera framed";
  pan.ClickAt(5 * 80 + 30);
  EXPECT_EQ(Drawer().StreamIndex(), 0) << "the sixth place of three cameras";
  pan.ClickAt(2 * 80 + 30);
  EXPECT_EQ(Drawer().StreamIndex(), 2);
  EXPECT_EQ(Drawer().Frame(), 12);

  ASSERT_TRUE(FrameAfter(Form->FramesDrawn()));
  ASSERT_EQ(Drawer().LastLoadedFrame(), 12);
  TVideoOptionsForm options(Drawer());
  EXPECT_EQ(options.Sharpness()->value(), TVideoPlanDrawer2::kDefaultSharpness);
  options.Sharpness()->setValue(35);
  EXPECT_EQ(Drawer().Current()->Sharpness(), 35);
  EXPECT_EQ(Drawer().LastLoadedFrame(), -1) << "decoded again at the next paint";
}

}  // namespace
