// ulitsa-cli's survey commands: survey-demo, survey-info and frame, run as built.
#include <gtest/gtest.h>

#include "base/BinaryStream.h"
#include "base/Numbers.h"
#include "base/PngWriter.h"
#include "cli/CliSupport.h"
#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "model/StreetStructure.h"
#include "video/FVideo.h"
#include "video/FrameCodec.h"

using namespace ulitsa;
using namespace ulitsa::clitest;

namespace {

class SurveyCliTest : public CliTest {
 protected:
  // A small run in the folder "run".
  void MakeRun(int frames = 12) {
    TRun r = Run("survey-demo run --size 128x96 --frames " + std::to_string(frames));
    ASSERT_EQ(r.Status, 0) << r.Err;
    ASSERT_TRUE(r.Err.empty()) << r.Err;
  }
};

uint32_t BE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

}  // namespace

TEST_F(SurveyCliTest, SurveyDemoWritesTheStreetAndARunThatSurveyInfoDescribes) {
  MakeRun(30);
  TStreetStructure street(nullptr, ToolsMarkingTable);
  MakeDemoStreet(street, kSurveyStreetPoints);
  TWriteStream saved;
  street.SaveToStream(saved);
  EXPECT_EQ(ReadBytes(Dir / "run" / "demo.pdr"), saved.Bytes()) << "the demo street";
  EXPECT_TRUE(fs::exists(Dir / "run" / "run.LVideo"));

  TRun info = Run("survey-info run/run.FVideo");
  ASSERT_EQ(info.Status, 0) << info.Err;
  auto m = ParseInfo(info.Out);
  const TSurveyRunInfo expected = SurveyDriveInfo(MakeSurveyDrive(street, 30), 3);
  EXPECT_EQ(m["size"], "128x96");
  EXPECT_EQ(m["quality"], "2");
  EXPECT_EQ(m["streams"], "3");
  for (const char* s : {"stream 0 frames", "stream 1 frames", "stream 2 frames"}) EXPECT_EQ(m[s], "30") << s;
  EXPECT_EQ(m["duration"], FormatFixed(double(expected.DurationMs) / 1000, 3) + " s");
  EXPECT_EQ(m["path length"], FormatFixed(expected.PathLength, 2) + " m");
  EXPECT_EQ(m.size(), 8u) << info.Out;
  EXPECT_GT(expected.DurationMs, 60000);
  EXPECT_GT(expected.PathLength, 400);
}

TEST_F(SurveyCliTest, FrameWritesTheDecodedPictureAsPng) {
  MakeRun();
  TRun r = Run("frame run/run.FVideo 2 7 right.png");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.empty()) << r.Out;
  const std::vector<uint8_t> png = ReadBytes(Dir / "right.png");
  ASSERT_GT(png.size(), 33u);
  const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BE32(png, 16), 128u);
  EXPECT_EQ(BE32(png, 20), 96u);
  EXPECT_EQ(png[25], 2) << "RGB";
  size_t at = 8, chunks = 0;
  for (; at + 12 <= png.size(); ++chunks) {
    const uint32_t len = BE32(png, at);
    ASSERT_LE(at + 12 + len, png.size());
    EXPECT_EQ(BE32(png, at + 8 + len), Crc32(std::span(png).subspan(at + 4, len + 4))) << "chunk " << chunks;
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(chunks, 3u);

  // The picture is the frame as the decoder gives it.
  TFVideoFile file(Dir / "run" / "run.FVideo", false);
  TBrelPegCoder decoder(file.Width(), file.Height(), file.Quality());
  const TFrameImage frame = decoder.DecodeFrame(file.Stream(2).ReadFrameBlock(7));
  std::vector<uint8_t> rgb;
  for (uint32_t p : frame.Pixels) rgb.insert(rgb.end(), {uint8_t(RedOf(p)), uint8_t(GreenOf(p)), uint8_t(BlueOf(p))});
  EXPECT_EQ(png, EncodePng(128, 96, 3, rgb));
}

TEST_F(SurveyCliTest, BadArgumentsGiveTheUsageAndBadFilesTheReadersMessage) {
  for (const char* args :
       {"survey-demo", "survey-demo a b", "survey-demo d --size 100x96", "survey-demo d --size 128",
        "survey-demo d --size 0x0", "survey-demo d --size x96", "survey-demo d --frames 1",
        "survey-demo d --frames many", "survey-demo d --frames", "survey-demo d --points 5", "survey-info",
        "survey-info a.FVideo b.FVideo", "frame run.FVideo 0 0", "frame run.FVideo zero 0 x.png",
        "frame run.FVideo 0 -1 x.png", "frame run.FVideo 0 0 x.png extra"}) {
    TRun r = Run(args);
    EXPECT_EQ(r.Status, 2) << "'" << args << "'";
    EXPECT_NE(r.Err.find("Usage: ulitsa-cli"), std::string::npos) << "'" << args << "': " << r.Err;
  }
  EXPECT_FALSE(fs::exists(Dir / "d"));

  MakeRun();
  WriteBytes(Dir / "garbage.FVideo", std::vector<uint8_t>(300, 0x41));
  struct TCase {
    const char* Args;
    const char* Message;  // what the error must say
  };
  for (const TCase& c : {TCase{"survey-info nowhere.FVideo", "nowhere.FVideo"},
                         TCase{"frame nowhere.FVideo 0 0 x.png", "nowhere.FVideo"},
                         TCase{"survey-info garbage.FVideo", "TFVideoFile.Create: FileTag<>CurrentFileTag"},
                         TCase{"frame garbage.FVideo 0 0 x.png", "TFVideoFile.Create"},
                         TCase{"frame run/run.FVideo 0 12 x.png", "TFVideoStream.GetFrame: FrameNum out of range"},
                         TCase{"frame run/run.FVideo 3 0 x.png", "run/run.FVideo"},
                         TCase{"frame run/run.FVideo 0 0 no/such/folder/x.png", "x.png"},
                         TCase{"survey-demo run/demo.pdr --frames 2", "run/demo.pdr"}}) {
    TRun r = Run(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Args;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Args << ": " << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "x.png")) << c.Args;
  }
  // A run whose frames file has gone.
  fs::rename(Dir / "run" / "run.LVideo", Dir / "moved.LVideo");
  TRun lost = Run("survey-info run/run.FVideo");
  EXPECT_EQ(lost.Status, 1);
  EXPECT_NE(lost.Err.find("Указанный файл LVideo не найден"), std::string::npos) << lost.Err;
}

// project prints where the frame shows a street point: the road point the generator drew at a pixel's
// centre comes back at that centre, a point above the road higher up, one behind the camera as "behind".
TEST_F(SurveyCliTest, ProjectPrintsTheFramePixelOfAStreetPoint) {
  MakeRun();
  TStreetStructure street(nullptr, ToolsMarkingTable);
  MakeDemoStreet(street, kSurveyStreetPoints);
  const std::vector<TSurveyPose> drive = MakeSurveyDrive(street, 12);
  const std::vector<TTelemetryRec> poses = SurveyRenderPoses(drive);
  auto project = [&](int stream, int frame, const TXYZ& p) {
    TRun r = Run("project run/run.FVideo " + std::to_string(stream) + " " + std::to_string(frame) + " " +
                 FormatFloat(p.X) + " " + FormatFloat(p.Y) + " " + FormatFloat(p.Z));
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Out;
  };
  for (int stream : {0, 1, 2})
    for (int frame : {1, 10}) {
      SCOPED_TRACE(::testing::Message() << "stream " << stream << " frame " << frame);
      const TReferenceCamera camera(poses[size_t(frame)], SurveyCameras()[size_t(stream)].Params, 128, 96,
                                    SurveyPlatform());
      const auto g = camera.GroundPoint(40, 70);  // the centre of pixel (40, 70) is at 40.5, 70.5
      ASSERT_TRUE(g);
      double u = 0, v = 0;
      ASSERT_EQ(std::sscanf(project(stream, frame, *g).c_str(), "%lf %lf", &u, &v), 2);
      EXPECT_NEAR(u, 40.5, 0.01);
      EXPECT_NEAR(v, 70.5, 0.01);
      double uu = 0, vu = 0;
      ASSERT_EQ(std::sscanf(project(stream, frame, {g->X, g->Y, 1}).c_str(), "%lf %lf", &uu, &vu), 2);
      EXPECT_LT(vu, v - 1) << "a metre above the road is higher in the frame";
      // Behind the camera: the point mirrored through the camera's centre in the plan.
      const TXYZ behind{2 * camera.Centre.X - g->X, 2 * camera.Centre.Y - g->Y, 0};
      EXPECT_EQ(project(stream, frame, behind), "behind\n");
    }
  for (const char* args : {"project run/run.FVideo 0 0 1 2", "project run/run.FVideo 0 0 1 2 z",
                           "project run/run.FVideo 0 0 1 2 nan", "project run/run.FVideo x 0 1 2 3"}) {
    TRun r = Run(args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_NE(r.Err.find("Usage: ulitsa-cli"), std::string::npos) << args << ": " << r.Err;
  }
  for (const char* args :
       {"project run/run.FVideo 3 0 1 2 3", "project run/run.FVideo 0 12 1 2 3", "project nowhere.FVideo 0 0 1 2 3"}) {
    TRun r = Run(args);
    EXPECT_EQ(r.Status, 1) << args;
    EXPECT_TRUE(r.Out.empty()) << args;
  }
}
