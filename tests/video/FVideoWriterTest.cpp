// Writing new survey runs: both files consistent, readable by the reader, laid out as the format says.
#include <gtest/gtest.h>

#include <cstring>

#include "video/FVideoTestSupport.h"
#include "video/FVideoWriter.h"

namespace ulitsa {
namespace {

using namespace ulitsa::testing;

template <class T>
T At(const std::vector<uint8_t>& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

constexpr std::array<uint8_t, 16> kRunId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class FVideoWriterTest : public TVideoDirTest {
 protected:
  // Two streams, frame i of stream s a block of (s + 1) * 700 + i bytes filled with i (the first stream's
  // first frames spill over the 2 KB fingerprint).
  void WriteRun(TFVideoWriter& w) {
    const int s0 = w.AddStream({1.5, 0.25, 2.5, 0.1, -0.05, 0.02, 1.2});
    const int s1 = w.AddStream({-1.5, 0, 2.5, 3.1, 0, 0, 0.9});
    for (int i = 0; i < 6; ++i)
      for (int s : {s0, s1}) {
        std::vector<uint8_t> block(static_cast<size_t>((s + 1) * 700 + i), static_cast<uint8_t>(i + 16 * s));
        w.AddFrame(s, block, Tel(s, i));
      }
    w.SetPlatform({0.5, 0, 1.75, 0, 0.01, 0});
    w.SetCamParams(s1, {-1.5, 0.5, 2.5, 3.0, 0, 0, 0.95});
    w.FileSections().Set("ConvXYZ", std::vector<uint8_t>(24, 3));
  }
  static TTelemetryRec Tel(int s, int i) {
    return {i * 40 + s, i * 0.5, 412000.0 + i * 0.5, 6123000.0 + s, 150, 0.25, 0.01 * i, -0.01 * i};
  }
  TFVideoWriterOptions Options(bool inlineFrames = false) {
    TFVideoWriterOptions o;
    o.Width = 128;
    o.Height = 96;
    o.Quality = 2;
    o.StartTime = 45000.375;
    o.InlineFrames = inlineFrames;
    o.RunId = kRunId;
    return o;
  }
  void ExpectRunReadsBack(TFVideoFile& f) {
    EXPECT_EQ(f.Width(), 128);
    EXPECT_EQ(f.Height(), 96);
    EXPECT_EQ(f.Quality(), 2);
    EXPECT_EQ(f.StartTime(), 45000.375);
    ASSERT_EQ(f.StreamCount(), 2);
    for (int s = 0; s < 2; ++s) {
      ASSERT_EQ(f.Stream(s).FrameCount(), 6);
      ASSERT_EQ(f.Stream(s).TelemetryCount(), 6);
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.Stream(s).ReadFrameBlock(i),
                  std::vector<uint8_t>(static_cast<size_t>((s + 1) * 700 + i), static_cast<uint8_t>(i + 16 * s)));
        EXPECT_EQ(f.Stream(s).GetRawTelemetry(i), Tel(s, i));
      }
    }
    EXPECT_EQ(f.Stream(0).GetCamParams(), (TCamParams{1.5, 0.25, 2.5, 0.1, -0.05, 0.02, 1.2}));
    const TCamParams c1 = f.Stream(1).GetCamParams();
    EXPECT_FLOAT_EQ(static_cast<float>(c1.ViewAngle), 0.95f);
    EXPECT_EQ(f.GetPlatform(), PlatformParamsFromBytes(PlatformParamsToBytes({0.5, 0, 1.75, 0, 0.01, 0})));
    EXPECT_EQ(f.Sections().Size("ConvXYZ"), 24);
  }
};

TEST_F(FVideoWriterTest, RunWithFramesFileReadsBackAndIsLaidOutAsTheFormatSays) {
  const fs::path desc = Dir / "run.FVideo", frames = Dir / "run.LVideo";
  {
    TFVideoWriter w(desc, frames, Options());
    WriteRun(w);
    w.Finish();
  }
  const std::vector<uint8_t> d = ReadBytes(desc), l = ReadBytes(frames);
  // Description header.
  EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 7), (std::vector<uint8_t>{6, 'F', 'V', 'I', 'D', 'E', 'O'}));
  EXPECT_EQ(At<int32_t>(d, 8), 1);
  EXPECT_EQ(At<double>(d, 12), 45000.375);
  EXPECT_EQ(At<int32_t>(d, 20), 2);
  EXPECT_EQ(At<int32_t>(d, 24), 128);
  EXPECT_EQ(At<int32_t>(d, 28), 96);
  EXPECT_EQ(At<int32_t>(d, 32), 2);
  // Stream 1's record at 148: index of 6 entries whose frames lie in the frames file, telemetry of 6.
  EXPECT_EQ(At<int32_t>(d, 148 + 8), 72);
  EXPECT_EQ(At<int32_t>(d, 148 + 20), 384);
  EXPECT_EQ(At<double>(d, 148 + 24 + 48), 0.9);
  const auto indexPos = static_cast<size_t>(At<int64_t>(d, 148));
  const auto frame0 = static_cast<size_t>(At<int64_t>(d, indexPos));
  EXPECT_EQ(At<int32_t>(d, indexPos + 8), 1400);
  EXPECT_EQ(l[frame0], 16);
  EXPECT_EQ(l[frame0 + 1399], 16);
  const auto telPos = static_cast<size_t>(At<int64_t>(d, 148 + 12));
  EXPECT_EQ(At<int64_t>(d, telPos + 64 * 2), 81);
  EXPECT_EQ(At<double>(d, telPos + 64 * 2 + 16), 412001.0);
  // Frames file header, then the first frame of stream 0 at 64.
  EXPECT_EQ(std::vector<uint8_t>(l.begin(), l.begin() + 7), (std::vector<uint8_t>{6, 'L', 'V', 'I', 'D', 'E', 'O'}));
  EXPECT_EQ(At<int32_t>(l, 8), 1);
  EXPECT_EQ(At<int32_t>(l, 12), 128);
  EXPECT_EQ(At<int32_t>(l, 16), 96);
  EXPECT_EQ(At<int32_t>(l, 20), 2);
  EXPECT_EQ(At<double>(l, 24), 45000.375);
  EXPECT_EQ(std::vector<uint8_t>(l.begin() + 32, l.begin() + 48), std::vector<uint8_t>(kRunId.begin(), kRunId.end()));
  EXPECT_EQ(At<int64_t>(d, static_cast<size_t>(At<int64_t>(d, 48))), 64);

  TFVideoFile f(desc, false);
  EXPECT_EQ(f.FramesFileName(), frames.string());
  ExpectRunReadsBack(f);
  const auto* fp = f.Sections().Data("LVideoFirst2k");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(*fp, First2k(l));
}

TEST_F(FVideoWriterTest, MovedTogetherTheFilesStillOpen) {
  fs::create_directories(Dir / "a");
  {
    TFVideoWriter w(Dir / "a" / "run.FVideo", Dir / "a" / "run.LVideo", Options());
    WriteRun(w);
    w.Finish();
  }
  fs::rename(Dir / "a", Dir / "b");
  TScriptedVideoUi ui;
  TFVideoFile f(Dir / "b" / "run.FVideo", true, &ui);
  EXPECT_TRUE(ui.Questions.empty());
  ExpectRunReadsBack(f);
}

TEST_F(FVideoWriterTest, InlineFramesNeedNoFramesFile) {
  {
    TFVideoWriter w(Dir / "run.FVideo", Dir / "unused.LVideo", Options(true));
    WriteRun(w);
    w.Finish();
  }
  EXPECT_FALSE(fs::exists(Dir / "unused.LVideo"));
  TFVideoFile f(Dir / "run.FVideo", true);
  EXPECT_EQ(f.FramesFileName(), "");
  EXPECT_FALSE(f.Sections().Has("LVideoReference"));
  ExpectRunReadsBack(f);
  // Frames inline: writing sections back never lands on a frame.
  f.Sections().Set("Grown", std::vector<uint8_t>(5000, 1));
  f.Flush();
  TFVideoFile again(Dir / "run.FVideo", false);
  ExpectRunReadsBack(again);
  EXPECT_EQ(again.Sections().Size("Grown"), 5000);
}

TEST_F(FVideoWriterTest, UnfinishedRunLeavesNothingBehind) {
  {
    TFVideoWriter w(Dir / "run.FVideo", Dir / "run.LVideo", Options());
    WriteRun(w);
  }
  {
    TFVideoWriter w(Dir / "inline.FVideo", Dir / "x.LVideo", Options(true));
    WriteRun(w);
  }
  EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(FVideoWriterTest, RunsAreRecognisedByTheirIdentity) {
  auto write = [&](const std::string& name, std::optional<std::array<uint8_t, 16>> id) {
    TFVideoWriterOptions o = Options();
    o.RunId = id;
    TFVideoWriter w(Dir / (name + ".FVideo"), Dir / (name + ".LVideo"), o);
    WriteRun(w);
    w.Finish();
  };
  write("a", std::nullopt);
  write("b", std::nullopt);
  write("c", kRunId);
  write("d", kRunId);
  EXPECT_EQ(ReadBytes(Dir / "c.LVideo"), ReadBytes(Dir / "d.LVideo"));  // a given identity is reproducible
  // Same frames, another run: b's frames file put in a's place is refused.
  fs::copy_file(Dir / "b.LVideo", Dir / "a.LVideo", fs::copy_options::overwrite_existing);
  EXPECT_THROW(TFVideoFile f(Dir / "a.FVideo", false), EUlitsaError);
}

TEST_F(FVideoWriterTest, MisuseIsRefused) {
  TFVideoWriter w(Dir / "run.FVideo", Dir / "run.LVideo", Options());
  const int s = w.AddStream({});
  EXPECT_THROW(w.AddFrame(1, {}, {}), EUlitsaError);
  w.AddFrame(s, std::vector<uint8_t>{1}, {100});
  EXPECT_THROW(w.AddFrame(s, std::vector<uint8_t>{1}, {99}), EUlitsaError);
  w.AddFrame(s, std::vector<uint8_t>{1}, {100});  // equal times are fine
  EXPECT_THROW(w.AddStream({}), EUlitsaError);
  EXPECT_EQ(w.FrameCount(s), 2);
  w.Finish();
  EXPECT_THROW(w.Finish(), EUlitsaError);
  EXPECT_THROW(w.AddFrame(s, {}, {}), EUlitsaError);
}

TEST_F(FVideoWriterTest, RunWithoutFramesOpens) {
  {
    TFVideoWriter w(Dir / "run.FVideo", Dir / "run.LVideo", Options());
    w.AddStream({});
    w.Finish();
  }
  TFVideoFile f(Dir / "run.FVideo", false);
  EXPECT_EQ(f.Stream(0).FrameCount(), 0);
  EXPECT_EQ(f.Stream(0).FindFrameByTime(5), -1);
  EXPECT_TRUE(f.GetTrajectory().empty());
}

TEST_F(FVideoWriterTest, InlineRunWithoutFramesEndsAtItsStreamRecords) {
  {
    TFVideoWriter w(Dir / "run.FVideo", Dir / "unused.LVideo", Options(true));
    w.AddStream({});
    w.AddStream({});
    w.Finish();
  }
  const uint64_t recordsEnd = FVideoHeaderSize + 2 * FVideoStreamRecSize;
  EXPECT_EQ(fs::file_size(Dir / "run.FVideo"), recordsEnd);
  TFVideoFile f(Dir / "run.FVideo", false);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(f.Stream(s).Record().IndexPos, static_cast<int64_t>(recordsEnd));
    EXPECT_EQ(f.Stream(s).Record().TelemetryPos, static_cast<int64_t>(recordsEnd));
    EXPECT_EQ(f.Stream(s).FrameCount(), 0);
  }
}

}  // namespace
}  // namespace ulitsa
