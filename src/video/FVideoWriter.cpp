/*
 * Writes a run so that nothing appears under its final names until the end. Frame blocks go
 * straight to a temporary file at FramesEnd, while their index entries, telemetry and sections
 * gather in memory per stream. Finish lays these out as the description, fills the positions into
 * the header and stream records, and moves the files into place. Streams must be added before the
 * first frame, since that frame fixes where inline frames begin. After a successful Finish, Done
 * blocks further frames and stream access.
 */
#include "video/FVideoWriter.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "video/FVideo.h"

namespace ulitsa {

namespace fs = std::filesystem;

namespace {

// Staying in the target's directory keeps the later rename within one file system, where it
// replaces the target in one step. The process id and random number keep simultaneous writers off
// each other's files.
fs::path TempBeside(const fs::path& target) {
  std::random_device rd;
  return target.parent_path() /
         (target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
}

void Rename(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw EUlitsaError("Не удается записать файл " + to.string() + ": " + std::strerror(errno));
}

}  // namespace

TFVideoWriter::TFVideoWriter(fs::path fvideoPath, fs::path lvideoPath, const TFVideoWriterOptions& options)
    : FVideoPath(std::move(fvideoPath)), LVideoPath(std::move(lvideoPath)), Options(options) {
  // Nothing is written here for inline frames: the room for the header and stream records depends
  // on the number of streams, so FramesEnd is set by the first AddFrame.
  if (Options.InlineFrames) {
    DescriptionTemp = TempBeside(FVideoPath);
    FramesOut = CreateFileStorage(DescriptionTemp);
    return;
  }
  FramesTemp = TempBeside(LVideoPath);
  FramesOut = CreateFileStorage(FramesTemp);
  std::array<uint8_t, 16> id{};
  if (Options.RunId) {
    id = *Options.RunId;
  } else {
    std::random_device rd;
    for (auto& b : id) b = static_cast<uint8_t>(rd());
  }
  TWriteStream w;
  const uint8_t tag[8] = {6, 'L', 'V', 'I', 'D', 'E', 'O', 0};
  w.WriteBytes(tag, sizeof tag);
  w.WriteInt32(LVideoVersion);
  w.WriteInt32(Options.Width);
  w.WriteInt32(Options.Height);
  w.WriteInt32(Options.Quality);
  w.WriteDouble(Options.StartTime);
  w.WriteBytes(id.data(), id.size());
  // Position is 48 here (8 + 4 * 4 + 8 + 16), so 16 zero bytes complete the 64.
  const std::vector<uint8_t> zero(LVideoHeaderSize - w.Position(), 0);
  w.WriteBytes(zero.data(), zero.size());
  FramesOut->WriteAt(0, w.Bytes().data(), w.Bytes().size());
  FramesEnd = LVideoHeaderSize;
  // The fingerprint covers the header too, so the run's identity takes part in it.
  First2k = w.Bytes();
}

TFVideoWriter::~TFVideoWriter() {
  if (!Done) Discard();
}

// The storage is released before its file is removed. Failures go to the error code because the
// destructor calls this and must not throw.
void TFVideoWriter::Discard() {
  FramesOut.reset();
  std::error_code ec;
  if (!FramesTemp.empty()) fs::remove(FramesTemp, ec);
  if (!DescriptionTemp.empty()) fs::remove(DescriptionTemp, ec);
}

// The common gate for stream access: it makes AddFrame, FrameCount and StreamSections raise after
// Finish as well as on a bad index.
TFVideoWriter::TStream& TFVideoWriter::At(int stream, const char* who) {
  if (Done) throw EUlitsaError(std::string(who) + ": the run is already written");
  if (stream < 0 || stream >= StreamCount())
    throw EUlitsaError(std::string(who) + ": stream " + std::to_string(stream) + " out of range");
  return Streams[static_cast<size_t>(stream)];
}

int TFVideoWriter::AddStream(const TCamParams& defaults) {
  // With inline frames, one more stream record would overlap the first frame's bytes; the rule
  // holds for both layouts.
  if (Done || FramesStarted) throw EUlitsaError("TFVideoWriter.AddStream: streams are added before the first frame");
  Streams.push_back({defaults, {}, {}, {}});
  return StreamCount() - 1;
}

// The checks run before anything is written, and the index and telemetry grow only after WriteAt
// returns, so a refused frame leaves the stream as it was.
void TFVideoWriter::AddFrame(int stream, std::span<const uint8_t> block, const TTelemetryRec& telemetry) {
  TStream& s = At(stream, "TFVideoWriter.AddFrame");
  if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EUlitsaError("TFVideoWriter.AddFrame: a frame block is larger than 2 GB");
  // TelemetrySize is an int32 byte count: 2147483647 / 64 allows 33554431 frames. The 12-byte
  // index entries then fit as well.
  if (s.Telemetry.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()) / TelemetryRecSize)
    throw EUlitsaError("TFVideoWriter.AddFrame: too many frames in stream " + std::to_string(stream));
  if (!s.Telemetry.empty() && telemetry.Time < s.Telemetry.back().Time)
    throw EUlitsaError("TFVideoWriter.AddFrame: the times of stream " + std::to_string(stream) + " go backwards");
  if (!FramesStarted) {
    FramesStarted = true;
    // With two streams the first inline frame starts at 48 + 2 * 100 = 248.
    if (Options.InlineFrames) FramesEnd = RecordsEnd();
  }
  FramesOut->WriteAt(FramesEnd, block.data(), block.size());
  if (!Options.InlineFrames && First2k.size() < LVideoFingerprintSize) {
    const size_t n = std::min(block.size(), LVideoFingerprintSize - First2k.size());
    First2k.insert(First2k.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  }
  s.Index.push_back({static_cast<int64_t>(FramesEnd), static_cast<int32_t>(block.size())});
  s.Telemetry.push_back(telemetry);
  FramesEnd += block.size();
}

int TFVideoWriter::FrameCount(int stream) const {
  return static_cast<int>(const_cast<TFVideoWriter*>(this)->At(stream, "TFVideoWriter.FrameCount").Index.size());
}

TCustomDataHolder& TFVideoWriter::StreamSections(int stream) {
  return At(stream, "TFVideoWriter.StreamSections").Sections;
}

void TFVideoWriter::SetPlatform(const TPlatformParams& p) {
  OwnFileSections.Set(fvsections::Platform, PlatformParamsToBytes(p));
}

void TFVideoWriter::SetCamParams(int stream, const TCamParams& p) {
  StreamSections(stream).Set(fvsections::CamParams, CamParamsToBytes(p));
}

void TFVideoWriter::Finish() {
  if (Done) throw EUlitsaError("TFVideoWriter.Finish: the run is already written");
  if (!Options.InlineFrames) {
    FramesOut->Sync();
    // A frames file shorter than the fingerprint is padded with zeros, so the section has a fixed
    // size.
    First2k.resize(LVideoFingerprintSize, 0);
    std::error_code ec;
    const fs::path absolute = fs::absolute(LVideoPath, ec);
    OwnFileSections.Set(fvsections::LVideoReference, EncodeStoredPath((ec ? LVideoPath : absolute).string()));
    OwnFileSections.Set(fvsections::LVideoFirst2k, First2k);
  }

  // The description: header and stream records, (inline frames,) indexes, telemetry, section lists.
  const uint64_t base = Options.InlineFrames && FramesStarted ? FramesEnd : RecordsEnd();
  // The tail holds all that follows base, so each stored position is base plus the tail's position
  // at that moment.
  TWriteStream tail;
  std::vector<TFVideoStreamRec> recs(Streams.size());
  for (size_t i = 0; i < Streams.size(); ++i) {
    const TStream& s = Streams[i];
    TFVideoStreamRec& r = recs[i];
    r.CamDefaults = CamParamsToDoubles(s.Defaults);
    r.IndexPos = static_cast<int64_t>(base + tail.Position());
    for (const auto& e : s.Index) WriteFrameIndexEntry(tail, e);
    r.IndexSize = static_cast<int32_t>(s.Index.size() * FrameIndexEntrySize);
    r.TelemetryPos = static_cast<int64_t>(base + tail.Position());
    for (const auto& t : s.Telemetry) WriteTelemetryRec(tail, t);
    r.TelemetrySize = static_cast<int32_t>(s.Telemetry.size() * TelemetryRecSize);
  }
  TFVideoHeader h;
  h.StartTime = Options.StartTime;
  h.StreamCount = static_cast<int32_t>(Streams.size());
  h.FrameWidth = Options.Width;
  h.FrameHeight = Options.Height;
  h.Quality = Options.Quality;
  auto putList = [&](const TCustomDataHolder& list, int64_t& pos, int32_t& size) {
    // An empty list leaves position and size at 0, the format's mark for no list.
    if (list.Count() == 0) return;
    const size_t start = tail.Position();
    list.SaveToStream(tail);
    if (tail.Position() - start > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw EUlitsaError("TFVideoWriter.Finish: a section list is larger than 2 GB");
    pos = static_cast<int64_t>(base + start);
    size = static_cast<int32_t>(tail.Position() - start);
  };
  putList(OwnFileSections, h.SectionsPos, h.SectionsSize);
  for (size_t i = 0; i < Streams.size(); ++i) putList(Streams[i].Sections, recs[i].SectionsPos, recs[i].SectionsSize);

  // Serialized last, because putList has only now filled in the section positions.
  TWriteStream head;
  WriteFVideoHeader(head, h);
  for (const auto& r : recs) WriteFVideoStreamRec(head, r);

  if (Options.InlineFrames) {
    FramesOut->WriteAt(base, tail.Bytes().data(), tail.Bytes().size());
    FramesOut->WriteAt(0, head.Bytes().data(), head.Bytes().size());
    FramesOut->Sync();
    FramesOut.reset();
    Rename(DescriptionTemp, FVideoPath);
  } else {
    FramesOut.reset();
    // The frames file takes its name before the description is written, so a new description does
    // not appear ahead of the frames it refers to.
    Rename(FramesTemp, LVideoPath);
    std::vector<uint8_t> bytes = head.TakeBytes();
    bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
    WriteFileAtomic(FVideoPath, bytes);
  }
  // Set only here: if a step above throws, the destructor still removes the temporary files.
  Done = true;
}

}  // namespace ulitsa
