#pragma once
// Shared pieces of the survey-file tests: a folder of its own per test, file helpers, a scripted user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Files.h"
#include "video/FVideo.h"
#include "video/FVideoBytes.h"

namespace ulitsa::testing {

namespace fs = std::filesystem;

// Answers the lost-frames-file question from a script and remembers what was asked.
class TScriptedVideoUi : public IFVideoUi {
 public:
  std::optional<std::string> AskLVideoFile(const TLVideoQuestion& q) override {
    Questions.push_back(q);
    return Answer;
  }
  std::optional<std::string> Answer;
  std::vector<TLVideoQuestion> Questions;
};

class TVideoDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("ulitsa-fvideo-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// Opens description bytes held in memory; the frames, if any, must be inline.
inline std::unique_ptr<TFVideoFile> OpenMemory(std::vector<uint8_t> bytes, bool writable = false,
                                               TMemoryStorage** storage = nullptr) {
  auto s = std::make_unique<TMemoryStorage>(std::move(bytes), writable);
  if (storage) *storage = s.get();
  return std::make_unique<TFVideoFile>(std::move(s), "/nonexistent-folder/run.FVideo", writable);
}

// A telemetry run along a polyline of (x, y) points sampled every `step` ms, path the distance travelled.
inline std::vector<TTel> RunAlong(const std::vector<std::pair<double, double>>& pts, int64_t t0 = 0,
                                  int64_t step = 100) {
  std::vector<TTel> out;
  double path = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) path += std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
    const size_t j = i + 1 < pts.size() ? i + 1 : i;
    const size_t k = i + 1 < pts.size() ? i : (i > 0 ? i - 1 : i);
    const double h = std::atan2(pts[j].second - pts[k].second, pts[j].first - pts[k].first);
    out.push_back({t0 + step * static_cast<int64_t>(i), path, pts[i].first, pts[i].second, 100.0, h, 0, 0});
  }
  return out;
}

inline TRunStream StreamOf(std::vector<TTel> tel) {
  TRunStream s;
  for (size_t i = 0; i < tel.size(); ++i) s.Frames.push_back({static_cast<uint8_t>(i), 0xAB});
  s.Telemetry = std::move(tel);
  return s;
}

}  // namespace ulitsa::testing
