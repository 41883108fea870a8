#pragma once
// The records of a survey run's description file (".FVideo"), little-endian:
//
//   header (48 bytes at 0): short string "FVIDEO" in 8 bytes (length byte 6, the characters, a filler),
//     int32 version (1), double start time (day number), int32 stream count, int32 frame width, int32 frame
//     height, int32 quality, int64 position and int32 size of the run's section list (0 and 0: none);
//   stream count stream records of 100 bytes right after it: int64 + int32 position and size of the frame
//     index, int64 + int32 position and size of the telemetry, seven doubles of camera defaults, 8 reserved
//     bytes, int64 + int32 position and size of the stream's section list;
//   elsewhere, at the positions given: frame indexes (12-byte entries: int64 offset, int32 size of a
//     compressed frame), telemetry (64-byte records, one per frame) and the section lists.
//
// The corrections of vehicle positions are 28-byte records (int32 stream, int32 frame, int64 time, three
// floats X, Y, Z), kept in the "Corrections" section and, bare, in ".VRef" files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

class TReadStream;
class TWriteStream;

inline constexpr size_t FVideoHeaderSize = 48;
inline constexpr size_t FVideoStreamRecSize = 100;
inline constexpr size_t FrameIndexEntrySize = 12;
inline constexpr size_t TelemetryRecSize = 64;
inline constexpr size_t CorrectionRecSize = 28;
inline constexpr int32_t FVideoCurrentVersion = 1;

struct TFVideoHeader {
  std::array<uint8_t, 8> FileTag{6, 'F', 'V', 'I', 'D', 'E', 'O', 0};
  int32_t Version = FVideoCurrentVersion;
  double StartTime = 0;  // days since 30 December 1899, fraction = time of day
  int32_t StreamCount = 0;
  int32_t FrameWidth = 0;
  int32_t FrameHeight = 0;
  int32_t Quality = 0;
  int64_t SectionsPos = 0;
  int32_t SectionsSize = 0;

  // Length byte 6 and "FVIDEO"; the filler byte is not looked at.
  bool TagIsValid() const;
  bool operator==(const TFVideoHeader&) const = default;
};

struct TFVideoStreamRec {
  int64_t IndexPos = 0;
  int32_t IndexSize = 0;
  int64_t TelemetryPos = 0;
  int32_t TelemetrySize = 0;
  std::array<double, 7> CamDefaults{};  // X, Y, Z, heading, pitch, roll, view angle
  std::array<uint8_t, 8> Reserved{};    // kept as read
  int64_t SectionsPos = 0;
  int32_t SectionsSize = 0;
  bool operator==(const TFVideoStreamRec&) const = default;
};

struct TFrameIndexEntry {
  int64_t Offset = 0;  // absolute, in the frames file (or the description file when frames are inline)
  int32_t Size = 0;
  bool operator==(const TFrameIndexEntry&) const = default;
};

// One frame's telemetry; the memory layout is the stored layout.
struct TTelemetryRec {
  int64_t Time = 0;    // ms since the run's start time
  double Path = 0;     // m travelled since the start of the run
  double X = 0;        // m, east
  double Y = 0;        // m, north
  double Z = 0;        // m
  double Heading = 0;  // rad, counter-clockwise from +X
  double Pitch = 0;    // rad
  double Roll = 0;     // rad
  bool operator==(const TTelemetryRec&) const = default;
};
static_assert(sizeof(TTelemetryRec) == TelemetryRecSize);
static_assert(offsetof(TTelemetryRec, Path) == 8 && offsetof(TTelemetryRec, X) == 16 &&
              offsetof(TTelemetryRec, Y) == 24 && offsetof(TTelemetryRec, Z) == 32 &&
              offsetof(TTelemetryRec, Heading) == 40 && offsetof(TTelemetryRec, Pitch) == 48 &&
              offsetof(TTelemetryRec, Roll) == 56);

// A user's correction of the vehicle position at one moment of one stream. The file keeps X, Y, Z as
// floats; they are doubles here (see WriteCorrections).
struct TCorrectionRec {
  int32_t Stream = -1;
  int32_t Frame = -1;
  int64_t Time = 0;  // ms, copied from the frame's telemetry
  double X = 0, Y = 0, Z = 0;
  bool operator==(const TCorrectionRec&) const = default;
};

TFVideoHeader ReadFVideoHeader(TReadStream& in);
void WriteFVideoHeader(TWriteStream& out, const TFVideoHeader& h);
TFVideoStreamRec ReadFVideoStreamRec(TReadStream& in);
void WriteFVideoStreamRec(TWriteStream& out, const TFVideoStreamRec& r);

// size / 12 entries (a partial last entry is ignored).
std::vector<TFrameIndexEntry> ParseFrameIndex(std::span<const uint8_t> bytes);
void WriteFrameIndexEntry(TWriteStream& out, const TFrameIndexEntry& e);
// size / 64 records.
std::vector<TTelemetryRec> ParseTelemetry(std::span<const uint8_t> bytes);
void WriteTelemetryRec(TWriteStream& out, const TTelemetryRec& r);

// The 28-byte records; a size that is not a multiple of 28 raises EUlitsaError naming `reader`.
std::vector<TCorrectionRec> ParseCorrections(std::span<const uint8_t> bytes, const char* reader);
std::vector<uint8_t> CorrectionsToBytes(std::span<const TCorrectionRec> list);
// The companion form with doubles (40-byte records: int32, int32, int64, three doubles), which keeps
// corrections at survey coordinates exact. ParseCorrections64 refuses a size that is not a multiple of 40.
std::vector<uint8_t> Corrections64ToBytes(std::span<const TCorrectionRec> list);
std::vector<TCorrectionRec> ParseCorrections64(std::span<const uint8_t> bytes, const char* reader);

// Points as the "Traectory" section keeps them (three floats each, 12 bytes) and as its companion
// "Traectory64" does (three doubles, 24 bytes). A partial last point is ignored.
std::vector<uint8_t> PointsToFloatBytes(std::span<const TXYZ> points);
TXYZArray PointsFromFloatBytes(std::span<const uint8_t> bytes);
std::vector<uint8_t> PointsToDoubleBytes(std::span<const TXYZ> points);
TXYZArray PointsFromDoubleBytes(std::span<const uint8_t> bytes);

}  // namespace ulitsa
