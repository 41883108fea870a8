// Bytes as a survey description file: opening either gives its error or a run on which every reader and
// search works without fault; written back (Flush), the file opens again with the same sections.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzEntry.h"
#include "FuzzFault.h"
#include "video/FVideo.h"

using namespace ulitsa;

namespace {

using fuzz::Fault;

constexpr int kFramesLooked = 64;

void Exercise(TFVideoFile& f) {
  f.ReadCorrectionsSection();
  for (int s = 0; s < f.StreamCount(); ++s) {
    const TFVideoStream& st = f.Stream(s);
    const int n = st.FrameCount();
    for (int i = -1; i <= n && i < kFramesLooked; ++i) {
      try {
        st.ReadFrameBlock(i);
      } catch (const EUlitsaError&) {}
      st.GetTelemetry(i);
      // Just after the frame's time; a stored time may be the largest there is.
      const int64_t t = st.FrameTime(i);
      st.FindFrameByTime(t < INT64_MAX ? t + 1 : t);
    }
    st.FindFrameByTime(INT64_MIN);
    st.FindFrameByTime(INT64_MAX);
    st.GetCamParams();
    const TTelemetryRec r = st.GetRawTelemetry(0);
    st.FindNearestSegment({r.X, r.Y, 0}, true, 100);
  }
  f.GetTrajectory();
  f.GetSlopeMarks();
  f.GetPlatform();
  f.GetPathOffset();
  f.FindNearestStreamFrame({0, 0, 0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    TFVideoFile ro(std::make_unique<TMemoryStorage>(bytes, false), "/nonexistent/fuzz.FVideo", false);
    Exercise(ro);
  } catch (const EUlitsaError&) {
    return 0;
  }

  // Opened once, it opens writable too; what Flush writes must open again with the same sections.
  auto storage = std::make_unique<TMemoryStorage>(bytes, true);
  TMemoryStorage* mem = storage.get();
  std::unique_ptr<TFVideoFile> rw;
  try {
    rw = std::make_unique<TFVideoFile>(std::move(storage), "/nonexistent/fuzz.FVideo", true);
    Exercise(*rw);
    rw->WriteCorrectionsSection();
    rw->SetPathOffset(1.5);
    if (rw->StreamCount() > 0) rw->Stream(0).SetCamParams({1, 2, 3, 4, 5, 6, 7});
    rw->Flush();
  } catch (const EUlitsaError&) {
    Fault("a file that opened read-only fails when opened writable and flushed");
  }
  try {
    TFVideoFile again(std::make_unique<TMemoryStorage>(mem->Data(), false), "/nonexistent/fuzz.FVideo", false);
    if (!(again.Sections() == rw->Sections())) Fault("flushed sections read back different");
    for (int s = 0; s < again.StreamCount(); ++s)
      if (!(again.Stream(s).Sections() == rw->Stream(s).Sections()))
        Fault("flushed stream sections read back different");
  } catch (const EUlitsaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fault("a flushed file does not open");
  }
  return 0;
}
