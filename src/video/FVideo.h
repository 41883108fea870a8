#pragma once
// A survey run of the measuring vehicle: the description file (".FVideo") with its camera streams, frame
// indexes, per-frame telemetry and named sections, and the frames file (".LVideo") it refers to.
//
// `TFVideoFile` is one open description file, `TFVideoStream` one camera stream in it. Frames are handed out
// as the compressed blocks the frame index locates; decoding them is the frame codec's business.
//
// Frame indexes and telemetry are loaded on first use and held for one file at a time: loading one file's
// arrays drops those of every other open file (see OpenFiles). Everything runs on one thread.
//
// Writing: a file opened writable keeps its edits (sections, corrections, camera parameters) in memory until
// Flush, which writes the section lists that changed (in place when they still fit, else at the end of the
// file, never over what follows them), then the stream records, and the header last. A read-only file is
// never written to.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "geom/VectorMath.h"
#include "video/DataHolder.h"
#include "video/FVideoFormat.h"
#include "video/VideoCorrections.h"
#include "video/VideoParams.h"
#include "video/VideoStorage.h"

namespace ulitsa {

// The program's texts of survey files.
namespace fvideotexts {
inline constexpr char BadFileTag[] = "TFVideoFile.Create: FileTag<>CurrentFileTag";
inline constexpr char BadVersion[] = "TFVideoFile.Create: Version<>CurrentVersion";
inline constexpr char LostLVideoTitle[] = "Потеряна ссылка на файл LVideo";
inline constexpr char LVideoFilter[] = "*.LVideo|*.LVideo";
inline constexpr char LVideoDefaultExt[] = ".LVideo";
inline constexpr char LVideoNotFound[] = "Указанный файл LVideo не найден: ";
inline constexpr char WrongLVideo[] = "Указан неверный файл LVideo (не тот, из которого создавался FVideo)";
inline constexpr char FrameOutOfRange[] = "TFVideoStream.GetFrame: FrameNum out of range";
inline constexpr char NoOpenVideo[] = "Нет открытого видеофайла";
}  // namespace fvideotexts

// Section names.
namespace fvsections {
// the run's list
inline constexpr char LVideoReference[] = "LVideoReference";
inline constexpr char LVideoFirst2k[] = "LVideoFirst2k";
inline constexpr char Traectory[] = "Traectory";
inline constexpr char Traectory64[] = "Traectory64";  // the same points as doubles (ours)
inline constexpr char Corrections[] = "Corrections";
inline constexpr char Corrections64[] = "Corrections64";  // the same records with double X, Y, Z (ours)
inline constexpr char Platform[] = "Platform";
inline constexpr char ConvXYZ[] = "ConvXYZ";
inline constexpr char ConvParams[] = "ConvParams";
inline constexpr char TempPath[] = "TEMPPATH";
// a stream's list
inline constexpr char CamParams[] = "CamParams";
inline constexpr char TextureGrid[] = "TextureGrid";
}  // namespace fvsections

// The frames file is recognised by its first 2048 bytes (zero-filled when shorter).
inline constexpr size_t LVideoFingerprintSize = 2048;
// Records at or after this time (ms) never enter the trajectory or the slope marks.
inline constexpr int64_t TrajectoryTimeLimit = int64_t(1) << 30;
// A trajectory point is added when the sideways drift since the last one exceeds this (m).
inline constexpr double TrajectoryDrift = 1.0;
// Slope marks: one per this much path (m), the tick this long per unit of slope (m).
inline constexpr double SlopeMarkStep = 10.0;
inline constexpr double SlopeMarkScale = 200.0;

// The question asked when the frames file is nowhere to be found: an open dialog with this title, filter
// and default extension, starting in InitialDir with FileName proposed.
struct TLVideoQuestion {
  std::string Title = fvideotexts::LostLVideoTitle;
  std::string Filter = fvideotexts::LVideoFilter;
  std::string DefaultExt = fvideotexts::LVideoDefaultExt;
  std::string InitialDir;
  std::string FileName;
};

// What opening a survey file may ask the user; the video view implements it, tests script it.
class IFVideoUi {
 public:
  virtual ~IFVideoUi() = default;
  // The chosen file, nullopt when cancelled.
  virtual std::optional<std::string> AskLVideoFile(const TLVideoQuestion& question) = 0;
};

// A path as a description file stores it: Windows-1251 bytes (UTF-8 when they are valid UTF-8 with
// non-ASCII characters, as our writer stores a path that Windows-1251 cannot hold), "\" or "/" separators.
struct TStoredPath {
  std::string Text;      // UTF-8, as stored
  std::string Path;      // UTF-8 with "/" separators
  std::string FileName;  // the last part
  std::string Folder;    // Path without its last part ("" for a bare name)
  bool Foreign = false;  // a drive letter ("D:\...") or a network path ("\\server\..."): not a path here
};
TStoredPath ParseStoredPath(std::string_view stored);
// The bytes to store for a UTF-8 path: Windows-1251 when it holds every character, else the UTF-8 bytes.
std::string EncodeStoredPath(std::string_view utf8Path);

class TFVideoFile;

class TFVideoStream {
 public:
  TFVideoStream(const TFVideoStream&) = delete;
  TFVideoStream& operator=(const TFVideoStream&) = delete;

  TFVideoFile& File() const { return Owner; }
  int Index() const { return StreamIndex; }
  const TFVideoStreamRec& Record() const { return Rec; }
  uint64_t RecordOffset() const { return RecOffset; }
  TCustomDataHolder& Sections() { return OwnSections; }
  const TCustomDataHolder& Sections() const { return OwnSections; }

  // Length of the frame index / of the telemetry (these load the indexes when needed).
  int FrameCount() const;
  int TelemetryCount() const;
  // The whole telemetry array as stored.
  std::span<const TTelemetryRec> RawTelemetry() const;

  // The frame's index entry and its compressed block (read from the frames file, or from the description
  // file when frames are inline). Raise "TFVideoStream.GetFrame: FrameNum out of range" for a frame outside
  // 0 .. FrameCount() - 1, and an error naming the frame when its block lies outside the file.
  TFrameIndexEntry FrameEntry(int frameNum) const;
  std::vector<uint8_t> ReadFrameBlock(int frameNum) const;

  // The frame's time; 0 outside the telemetry.
  int64_t FrameTime(int frameNum) const;
  // The stored record; all zero outside the telemetry.
  TTelemetryRec GetRawTelemetry(int frameNum) const;
  // The record with pitch and roll relative to the road ahead and the position moved by the file's
  // corrections; all zero outside the telemetry.
  TTelemetryRec GetTelemetry(int frameNum) const;
  // The frame nearest in time to t (the first of equally near frames); -1 without telemetry.
  int FindFrameByTime(int64_t t) const;
  // The segment i (corrected positions of frames i and i + 1) nearest to p in the plan, among those whose
  // foot point lies within the segment and that pass within maxDistance; with rightSideOnly, only segments
  // with p on their right or on them. -1 when there is none.
  int FindNearestSegment(const TXYZ& p, bool rightSideOnly, double maxDistance) const;

  // "CamParams" when the stream has it (28 bytes), else the defaults of the stream record.
  TCamParams GetCamParams() const;
  void SetCamParams(const TCamParams& p);

 private:
  friend class TFVideoFile;
  TFVideoStream(TFVideoFile& owner, int index, const TFVideoStreamRec& rec, uint64_t offset)
      : Owner(owner), StreamIndex(index), Rec(rec), StoredRec(rec), RecOffset(offset) {}
  void Unload() const;
  // Positions of the first min(FrameCount, TelemetryCount) frames with the corrections applied.
  std::vector<TXYZ> CorrectedPositions(const TCorrectionSet& anchors) const;

  TFVideoFile& Owner;
  int StreamIndex;
  TFVideoStreamRec Rec;
  TFVideoStreamRec StoredRec;  // as in the file
  uint64_t RecOffset;
  TCustomDataHolder OwnSections;
  std::vector<uint8_t> StoredSections;  // the list as in the file (empty list bytes when absent)
  mutable std::vector<TFrameIndexEntry> Frames;
  mutable std::vector<TTelemetryRec> Telemetry;
};

class TFVideoFile {
 public:
  // Opens a description file (read and write access when writable) and checks it: tag, version, every
  // count, size and position against the file, the section lists, and the frames file (see ResolveFrames).
  // Raises EUlitsaError naming "TFVideoFile.Create" on a bad file. ui may be nullptr (nothing is asked).
  TFVideoFile(const std::filesystem::path& fileName, bool writable, IFVideoUi* ui = nullptr);
  // The same over a storage of one's own (bytes in memory); fileName places the frames file's folder.
  TFVideoFile(std::unique_ptr<IVideoStorage> description, std::string fileName, bool writable, IFVideoUi* ui = nullptr);
  // Does not flush.
  ~TFVideoFile();
  TFVideoFile(const TFVideoFile&) = delete;
  TFVideoFile& operator=(const TFVideoFile&) = delete;

  // Every open file, in the order they were opened.
  static const std::vector<TFVideoFile*>& OpenFiles();

  const std::string& FileName() const { return Name; }
  bool Writable() const { return CanWrite; }
  // The frames file in use; "" when the frames lie in the description file itself.
  const std::string& FramesFileName() const { return FramesName; }
  const TFVideoHeader& Header() const { return Head; }
  int Width() const { return Head.FrameWidth; }
  int Height() const { return Head.FrameHeight; }
  int Quality() const { return Head.Quality; }
  double StartTime() const { return Head.StartTime; }
  int StreamCount() const { return static_cast<int>(Streams.size()); }
  // Raises EUlitsaError for an index outside 0 .. StreamCount() - 1.
  TFVideoStream& Stream(int i);
  const TFVideoStream& Stream(int i) const;
  TCustomDataHolder& Sections() { return FileSections; }
  const TCustomDataHolder& Sections() const { return FileSections; }

  // 0..100, not stored in the file.
  int Sharpness() const { return SharpnessValue; }
  void SetSharpness(int v);

  // ---- frame indexes and telemetry ----
  bool IndexesLoaded() const { return Loaded; }
  // Loads this file's arrays, dropping those of every other open file first.
  void LoadIndexes() const;
  void UnloadIndexes() const;

  // ---- trajectory ----
  // The run's path thinned by the one-metre drift rule over the corrected telemetry of all streams in time
  // order (cached; kept in the "Traectory" section, from which a read-only file takes it).
  const TXYZArray& GetTrajectory();
  // Gradient ticks along the run in triples (previous point, point, tick end), one every 10 m (cached).
  const TXYZArray& GetSlopeMarks();
  void InvalidateTrajectory() { TrajectoryValid = false; }

  // ---- corrections ----
  // Appends a record (stream -1, frame -1) and returns it; records keep their address until removed.
  TCorrectionRec& NewCorrection();
  // An index outside the list is ignored.
  void RemoveCorrection(int index);
  int CorrectionCount() const { return static_cast<int>(CorrectionList.size()); }
  TCorrectionRec& Correction(int i);
  const TCorrectionRec& Correction(int i) const;
  // -1 when the record is not in the list.
  int IndexOfCorrection(const TCorrectionRec* rec) const;
  void ClearCorrections();
  // The list into "Corrections" (and "Corrections64").
  void WriteCorrectionsSection();
  // Replaces the list from "Corrections" (an absent section gives an empty list). "Corrections64" is
  // preferred when it holds the same records.
  void ReadCorrectionsSection();
  // A ".VRef" file: the bare array of 28-byte records.
  void SaveCorrectionsFile(const std::filesystem::path& name) const;
  // Replaces the list; a file that is not a whole number of records raises and changes nothing.
  void LoadCorrectionsFile(const std::filesystem::path& name);
  // The corrections usable in this run (their stream exists and has telemetry), as anchors.
  TCorrectionSet CorrectionAnchors() const;

  // ---- small sections ----
  TPlatformParams GetPlatform() const;  // all zero when absent
  void SetPlatform(const TPlatformParams& p);
  // "TEMPPATH" when present, else the last value set (initially 0).
  double GetPathOffset() const;
  void SetPathOffset(double v);

  struct TStreamFrame {
    int Stream = -1;
    int Frame = -1;
    bool operator==(const TStreamFrame&) const = default;
  };
  // Over every stream, the frame starting the segment nearest to p (3-D distance to that frame's corrected
  // position decides between streams, the first on ties); (-1, -1) when none.
  TStreamFrame FindNearestStreamFrame(const TXYZ& p) const;

  // Writes what changed (see the top of this file); does nothing on a read-only file.
  void Flush();

  // Where frame blocks are read from.
  const IVideoStorage& FramesStorage() const { return Frames ? *Frames : *Storage; }

 private:
  friend class TFVideoStream;
  void Open(IFVideoUi* ui);
  void ResolveFrames(IFVideoUi* ui);
  void LoadSectionList(TCustomDataHolder& list, std::vector<uint8_t>& stored, int64_t pos, int32_t size,
                       const std::string& what);
  // The end of the header, the stream records, indexes, telemetry and (inline) frame blocks.
  uint64_t DataEnd() const;
  template <class Visit>
  void ForEachRecordInTimeOrder(Visit visit) const;

  std::unique_ptr<IVideoStorage> Storage;
  std::unique_ptr<IVideoStorage> Frames;
  std::string Name;
  std::string FramesName;
  bool CanWrite;
  TFVideoHeader Head;
  TFVideoHeader StoredHead;
  std::vector<std::unique_ptr<TFVideoStream>> Streams;
  TCustomDataHolder FileSections;
  std::vector<uint8_t> StoredSections;
  std::vector<std::unique_ptr<TCorrectionRec>> CorrectionList;
  TXYZArray Trajectory;
  bool TrajectoryValid = false;
  TXYZArray SlopeMarks;
  bool SlopeMarksValid = false;
  int SharpnessValue = 0;
  double PathOffsetValue = 0;
  mutable bool Loaded = false;
};

}  // namespace ulitsa
