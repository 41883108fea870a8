#pragma once
// Writes a new survey run from scratch: a description file (".FVideo") and the frames file (".LVideo") it
// refers to, consistent with each other, so that TFVideoFile opens them.
//
// Frames are opaque compressed blocks, appended with their telemetry; they go to the frames file as they
// come (or, with InlineFrames, into the description file itself, which then has no frames file). Nothing
// appears under the target names before Finish: both files are written beside them under temporary names
// and renamed at the end; a writer destroyed before Finish removes what it wrote.
//
// The frames file of this program: a 64-byte header, then the frame blocks back to back at the offsets the
// frame index gives.
//   0  8  short string "LVIDEO" (length byte 6, the characters, a zero filler)
//   8  4  int32 version, 1
//  12  4  int32 frame width     16  4  int32 frame height     20  4  int32 quality
//  24  8  double start time of the run (day number)
//  32 16  the run's identity (random unless given), so that two runs never share a fingerprint
//  48 16  zero
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "video/DataHolder.h"
#include "video/FVideoFormat.h"
#include "video/VideoParams.h"
#include "video/VideoStorage.h"

namespace ulitsa {

inline constexpr size_t LVideoHeaderSize = 64;
inline constexpr int32_t LVideoVersion = 1;

struct TFVideoWriterOptions {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Quality = 0;
  double StartTime = 0;
  bool InlineFrames = false;
  std::optional<std::array<uint8_t, 16>> RunId;
};

class TFVideoWriter {
 public:
  // lvideoPath is not used with InlineFrames. Raises EUlitsaError when a file cannot be created.
  TFVideoWriter(std::filesystem::path fvideoPath, std::filesystem::path lvideoPath,
                const TFVideoWriterOptions& options);
  ~TFVideoWriter();
  TFVideoWriter(const TFVideoWriter&) = delete;
  TFVideoWriter& operator=(const TFVideoWriter&) = delete;

  // A new camera stream with its default camera parameters; returns its index. Streams are added before the
  // first frame.
  int AddStream(const TCamParams& defaults);
  int StreamCount() const { return static_cast<int>(Streams.size()); }
  // Appends a frame to a stream: its compressed block and its telemetry. Times within a stream must not go
  // backwards (the frame search relies on it).
  void AddFrame(int stream, std::span<const uint8_t> block, const TTelemetryRec& telemetry);
  int FrameCount(int stream) const;

  // Sections to store. "LVideoReference" and "LVideoFirst2k" are set by Finish.
  TCustomDataHolder& FileSections() { return OwnFileSections; }
  TCustomDataHolder& StreamSections(int stream);
  void SetPlatform(const TPlatformParams& p);
  void SetCamParams(int stream, const TCamParams& p);

  // Writes the indexes, telemetry and sections and puts both files in place. The writer is done after it.
  void Finish();

 private:
  struct TStream {
    TCamParams Defaults;
    std::vector<TFrameIndexEntry> Index;
    std::vector<TTelemetryRec> Telemetry;
    TCustomDataHolder Sections;
  };
  TStream& At(int stream, const char* who);
  // The end of the header and the stream records in the description file.
  uint64_t RecordsEnd() const { return FVideoHeaderSize + Streams.size() * FVideoStreamRecSize; }
  void Discard();

  std::filesystem::path FVideoPath, LVideoPath;
  std::filesystem::path FramesTemp, DescriptionTemp;
  TFVideoWriterOptions Options;
  std::unique_ptr<IVideoStorage> FramesOut;  // the frames file, or the description file with inline frames
  uint64_t FramesEnd = 0;
  std::vector<uint8_t> First2k;
  std::vector<TStream> Streams;
  TCustomDataHolder OwnFileSections;
  bool FramesStarted = false;
  bool Done = false;
};

}  // namespace ulitsa
