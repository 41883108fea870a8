/*
 * Opens a survey description file, checks its structure, finds the frames file it refers to, and
 * serves frames, telemetry, corrections and the lines derived from them. Frame indexes and
 * telemetry are read on first use, and a file that loads its own makes the other open files drop
 * theirs. Corrected positions are raw telemetry passed through anchors that are rebuilt from the
 * correction list. Setters change section lists in memory only; Flush writes the changed lists
 * first, then the stream records and the header that point to them.
 */
#include "video/FVideo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "base/Error.h"

namespace ulitsa {

namespace fs = std::filesystem;

namespace {

constexpr char CreateReader[] = "TFVideoFile.Create";
constexpr char LoadReader[] = "TFVideoFile.LoadIndexes";
constexpr char FlushWriter[] = "TFVideoFile.Flush";

// A function-local static, so the list exists by the time the first file registers, whatever the
// order of static initialisation. It has no lock: opening, closing and index loading belong on one
// thread.
std::vector<TFVideoFile*>& Registry() {
  static std::vector<TFVideoFile*> files;
  return files;
}

// The stored form of a list without entries, just a zero count. It serves as the saved state of a
// list the file does not have, so an empty list is not seen as a change and is not written.
const std::vector<uint8_t>& EmptyListBytes() {
  static const std::vector<uint8_t> bytes = TCustomDataHolder().SaveToBytes();
  return bytes;
}

bool HasNonAscii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

[[noreturn]] void CreateFail(const std::string& what) { throw EUlitsaError(std::string(CreateReader) + ": " + what); }

// The leading bytes of a storage; one shorter than the fingerprint leaves the rest zero.
std::array<uint8_t, LVideoFingerprintSize> Fingerprint(const IVideoStorage& s) {
  std::array<uint8_t, LVideoFingerprintSize> out{};
  const uint64_t n = std::min<uint64_t>(s.Size(), out.size());
  s.ReadAt(0, out.data(), static_cast<size_t>(n));
  return out;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes an unreachable path count as no file instead of throwing.
  return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

// Ranges are half open: 10 bytes at 0 and 5 bytes at 10 touch but do not overlap, and an empty
// range overlaps nothing.
bool Overlap(int64_t a, int64_t an, int64_t b, int64_t bn) { return an > 0 && bn > 0 && a < b + bn && b < a + an; }

}  // namespace

// ---- stored paths ----

TStoredPath ParseStoredPath(std::string_view stored) {
  TStoredPath p;
  // Text counts as UTF-8 only when it is well formed and has a non-ASCII character; otherwise it
  // is read as code page 1251. Pure ASCII comes out the same either way.
  p.Text = IsWellFormedUtf8(stored) && HasNonAscii(stored) ? std::string(stored) : Cp1251ToUtf8(stored);
  p.Path = p.Text;
  std::replace(p.Path.begin(), p.Path.end(), '\\', '/');
  const std::string& t = p.Text;
  // A drive letter or a leading double backslash marks a path of another system. ResolveFrames
  // then ignores its folder and searches by file name only.
  p.Foreign = (t.size() >= 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]))) || t.starts_with("\\\\");
  const size_t slash = p.Path.find_last_of('/');
  if (slash == std::string::npos) {
    p.FileName = p.Path;
  } else {
    // A stored D:\run\a.bin gives the folder D:/run and the file name a.bin. A file directly under
    // the root keeps "/" as its folder, and a bare name leaves the folder empty.
    p.FileName = p.Path.substr(slash + 1);
    p.Folder = slash == 0 ? "/" : p.Path.substr(0, slash);
  }
  return p;
}

std::string EncodeStoredPath(std::string_view utf8Path) {
  std::string cp = Utf8ToCp1251(utf8Path);
  // The round trip shows whether the code page can hold every character. If it cannot, the path
  // has non-ASCII characters and is kept as UTF-8, which ParseStoredPath recognises by them.
  if (Cp1251ToUtf8(cp) == utf8Path) return cp;
  return std::string(utf8Path);
}

// ---- opening ----

TFVideoFile::TFVideoFile(const fs::path& fileName, bool writable, IFVideoUi* ui)
    : TFVideoFile(OpenFileStorage(fileName, writable), fileName.string(), writable, ui) {}

TFVideoFile::TFVideoFile(std::unique_ptr<IVideoStorage> description, std::string fileName, bool writable, IFVideoUi* ui)
    : Storage(std::move(description)), Name(std::move(fileName)), CanWrite(writable && Storage->CanWrite()) {
  Open(ui);
  // Registered only once Open has succeeded: when a constructor throws, the destructor does not
  // run, and the registry would keep a pointer to a dead object.
  Registry().push_back(this);
}

TFVideoFile::~TFVideoFile() {
  // LoadIndexes of another file calls into every registered one, so this file must leave the list
  // before it goes.
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<TFVideoFile*>& TFVideoFile::OpenFiles() { return Registry(); }

void TFVideoFile::LoadSectionList(TCustomDataHolder& list, std::vector<uint8_t>& stored, int64_t pos, int32_t size,
                                  const std::string& what) {
  stored = EmptyListBytes();
  if (size == 0) return;
  std::vector<uint8_t> bytes = ReadPiece(*Storage, pos, size, CreateReader, what);
  TReadStream in(std::move(bytes), Name);
  try {
    list.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    CreateFail(what + ": " + e.what());
  }
  // The list is serialised again instead of keeping the bytes read. The unused tail of a name
  // field may hold anything in the file, and comparing it would make Flush rewrite an untouched
  // list.
  stored = list.SaveToBytes();
}

void TFVideoFile::Open(IFVideoUi* ui) {
  const uint64_t fileSize = Storage->Size();
  // The tag decides first, so that a file of another kind is named as such, whatever its length.
  {
    TFVideoHeader tag;
    tag.FileTag.fill(0);
    if (fileSize >= 7) Storage->ReadAt(0, tag.FileTag.data(), 7);
    if (!tag.TagIsValid()) throw EUlitsaError(fvideotexts::BadFileTag);
  }
  {
    TReadStream in(ReadPiece(*Storage, 0, FVideoHeaderSize, CreateReader, "header"), Name);
    Head = ReadFVideoHeader(in);
  }
  if (Head.Version != FVideoCurrentVersion) throw EUlitsaError(fvideotexts::BadVersion);
  if (Head.StreamCount < 0) CreateFail("negative stream count " + std::to_string(Head.StreamCount));
  // Widened before multiplying, so a huge stream count cannot overflow; ReadPiece then gets the
  // true size to read.
  const int64_t recordsSize = int64_t(Head.StreamCount) * int64_t(FVideoStreamRecSize);
  {
    TReadStream in(ReadPiece(*Storage, FVideoHeaderSize, recordsSize, CreateReader,
                             std::to_string(Head.StreamCount) + " stream records"),
                   Name);
    for (int i = 0; i < Head.StreamCount; ++i) {
      // Taken before the record is read, because it is the file offset where Flush later writes
      // this same record back.
      const uint64_t offset = FVideoHeaderSize + in.Position();
      TFVideoStreamRec rec = ReadFVideoStreamRec(in);
      const std::string s = "stream " + std::to_string(i) + ": ";
      // Only the position and size are checked at opening; the contents are parsed later by
      // LoadIndexes.
      CheckPiece(rec.IndexPos, rec.IndexSize, fileSize, CreateReader, s + "frame index");
      CheckPiece(rec.TelemetryPos, rec.TelemetrySize, fileSize, CreateReader, s + "telemetry");
      Streams.push_back(std::unique_ptr<TFVideoStream>(new TFVideoStream(*this, i, rec, offset)));
    }
  }
  for (auto& st : Streams)
    LoadSectionList(st->OwnSections, st->StoredSections, st->Rec.SectionsPos, st->Rec.SectionsSize,
                    "sections of stream " + std::to_string(st->StreamIndex));
  LoadSectionList(FileSections, StoredSections, Head.SectionsPos, Head.SectionsSize, "sections");
  // Must precede ResolveFrames, which may call Flush, and Flush compares the header with this
  // copy.
  StoredHead = Head;
  ResolveFrames(ui);
}

void TFVideoFile::ResolveFrames(IFVideoUi* ui) {
  const auto* ref = FileSections.Data(fvsections::LVideoReference);
  // Without a reference the frames lie in the description file itself, and Frames stays null.
  if (!ref) return;
  const TStoredPath stored = ParseStoredPath(std::string_view(reinterpret_cast<const char*>(ref->data()), ref->size()));
  const auto* first2k = FileSections.Data(fvsections::LVideoFirst2k);
  auto matches = [&](const IVideoStorage& s) {
    // Without a fingerprint of the right length no file can match, so even a file at the stored
    // path is refused.
    if (!first2k || first2k->size() != LVideoFingerprintSize) return false;
    const auto fp = Fingerprint(s);
    return std::equal(fp.begin(), fp.end(), first2k->begin());
  };

  // Tried in this order: the stored path unless it is foreign, the same name beside the
  // description, the same name in the working directory. For D:\v\run.bin referred to from
  // /data/a.bin that means /data/run.bin, then run.bin.
  std::vector<std::string> candidates;
  if (!stored.Foreign && !stored.Path.empty()) candidates.push_back(stored.Path);
  if (!stored.FileName.empty()) {
    candidates.push_back(fs::path(Name).parent_path().empty()
                             ? stored.FileName
                             : (fs::path(Name).parent_path() / stored.FileName).string());
    candidates.push_back(stored.FileName);
  }
  bool sawWrongFile = false;
  for (const std::string& c : candidates) {
    if (!IsRegularFile(c)) continue;
    std::unique_ptr<IVideoStorage> s;
    try {
      s = OpenFileStorage(c, false);
    } catch (const EUlitsaError&) {
      // A file that cannot be opened is passed over like a missing one.
      continue;
    }
    if (!matches(*s)) {
      sawWrongFile = true;
      continue;
    }
    Frames = std::move(s);
    FramesName = c;
    return;
  }
  // Once a file of the right name but the wrong contents was found and no other candidate matched,
  // opening fails here without asking the user.
  if (sawWrongFile) throw EUlitsaError(fvideotexts::WrongLVideo);

  std::optional<std::string> chosen;
  if (ui) {
    TLVideoQuestion q;
    std::error_code ec;
    q.InitialDir = !stored.Foreign && !stored.Folder.empty() && fs::is_directory(stored.Folder, ec)
                       ? stored.Folder
                       : fs::path(Name).parent_path().string();
    q.FileName = stored.FileName;
    chosen = ui->AskLVideoFile(q);
  }
  // Reached with nothing chosen when there is no ui or the question was cancelled; the message
  // then names the stored path, otherwise the chosen one.
  if (!chosen || !IsRegularFile(*chosen))
    throw EUlitsaError(fvideotexts::LVideoNotFound + (chosen ? *chosen : stored.Text));
  std::unique_ptr<IVideoStorage> s = OpenFileStorage(*chosen, false);
  if (!matches(*s)) throw EUlitsaError(fvideotexts::WrongLVideo);
  Frames = std::move(s);
  FramesName = *chosen;
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(*chosen), ec);
  // The choice is remembered as an absolute path where one can be formed, so it does not depend on
  // the working directory next time. For a read-only file Flush does nothing and the choice lasts
  // only while the file is open.
  FileSections.Set(fvsections::LVideoReference, EncodeStoredPath(ec ? *chosen : absolute.string()));
  Flush();
}

TFVideoStream& TFVideoFile::Stream(int i) {
  if (i < 0 || i >= StreamCount())
    throw EUlitsaError("TFVideoFile.Stream: stream " + std::to_string(i) + " out of range");
  return *Streams[static_cast<size_t>(i)];
}

const TFVideoStream& TFVideoFile::Stream(int i) const { return const_cast<TFVideoFile*>(this)->Stream(i); }

void TFVideoFile::SetSharpness(int v) { SharpnessValue = std::clamp(v, 0, 100); }

// ---- indexes ----

void TFVideoFile::LoadIndexes() const {
  if (Loaded) return;
  // Unloading invalidates spans that RawTelemetry returned for the other files, so such a span
  // must not be kept across calls that touch another file.
  for (TFVideoFile* other : Registry())
    if (other != this) other->UnloadIndexes();
  try {
    for (const auto& st : Streams) {
      const std::string s = "stream " + std::to_string(st->StreamIndex) + ": ";
      st->Frames =
          ParseFrameIndex(ReadPiece(*Storage, st->Rec.IndexPos, st->Rec.IndexSize, LoadReader, s + "frame index"));
      st->Telemetry =
          ParseTelemetry(ReadPiece(*Storage, st->Rec.TelemetryPos, st->Rec.TelemetrySize, LoadReader, s + "telemetry"));
    }
  } catch (...) {
    // A failure part way would leave some streams filled and others empty; dropping them all lets
    // the next call start again from nothing.
    UnloadIndexes();
    throw;
  }
  Loaded = true;
}

void TFVideoFile::UnloadIndexes() const {
  for (const auto& st : Streams) st->Unload();
  Loaded = false;
}

void TFVideoStream::Unload() const {
  Frames = {};
  Telemetry = {};
}

int TFVideoStream::FrameCount() const {
  Owner.LoadIndexes();
  return static_cast<int>(Frames.size());
}

int TFVideoStream::TelemetryCount() const {
  Owner.LoadIndexes();
  return static_cast<int>(Telemetry.size());
}

std::span<const TTelemetryRec> TFVideoStream::RawTelemetry() const {
  Owner.LoadIndexes();
  // The span points into this stream's own vector and ends with UnloadIndexes.
  return Telemetry;
}

// ---- frames ----

TFrameIndexEntry TFVideoStream::FrameEntry(int frameNum) const {
  Owner.LoadIndexes();
  if (frameNum < 0 || static_cast<size_t>(frameNum) >= Frames.size()) throw EUlitsaError(fvideotexts::FrameOutOfRange);
  return Frames[static_cast<size_t>(frameNum)];
}

std::vector<uint8_t> TFVideoStream::ReadFrameBlock(int frameNum) const {
  const TFrameIndexEntry e = FrameEntry(frameNum);
  // The entry comes from the description's index, while the block is read from FramesStorage().
  return ReadPiece(Owner.FramesStorage(), e.Offset, e.Size, "TFVideoStream.GetFrame",
                   "frame " + std::to_string(frameNum) + " of stream " + std::to_string(StreamIndex));
}

// ---- telemetry ----

int64_t TFVideoStream::FrameTime(int frameNum) const { return GetRawTelemetry(frameNum).Time; }

TTelemetryRec TFVideoStream::GetRawTelemetry(int frameNum) const {
  Owner.LoadIndexes();
  // A frame without telemetry gives a default record, not an error, unlike FrameEntry, which
  // throws.
  if (frameNum < 0 || static_cast<size_t>(frameNum) >= Telemetry.size()) return {};
  return Telemetry[static_cast<size_t>(frameNum)];
}

TTelemetryRec TFVideoStream::GetTelemetry(int frameNum) const {
  Owner.LoadIndexes();
  if (frameNum < 0 || static_cast<size_t>(frameNum) >= Telemetry.size()) return {};
  // Detrending looks at the raw neighbours, so it comes first and the corrections are applied to
  // its result. The anchors are rebuilt at each call; for a whole stream, CorrectedPositions takes
  // one ready set.
  TTelemetryRec r = DetrendAttitude(Telemetry, static_cast<size_t>(frameNum));
  Owner.CorrectionAnchors().Apply(r);
  return r;
}

// Finds the record nearest in time by binary search, so telemetry must be in time order. A tie
// goes to the earlier time, and among equal times the first record is returned. With times 0, 100,
// 100, 200, both t = 130 and t = 150 give 1, and t = 500 gives 3.
int TFVideoStream::FindFrameByTime(int64_t t) const {
  Owner.LoadIndexes();
  if (Telemetry.empty()) return -1;
  auto byTime = [](const TTelemetryRec& r, int64_t v) { return r.Time < v; };
  const auto first = Telemetry.begin();
  const auto bound = std::lower_bound(first, Telemetry.end(), t, byTime);
  if (bound == first) return 0;
  const auto lower = bound - 1;
  if (bound != Telemetry.end()) {
    // Distances as unsigned 64-bit values: exact for any pair of times around t.
    const uint64_t above = static_cast<uint64_t>(bound->Time) - static_cast<uint64_t>(t);
    const uint64_t below = static_cast<uint64_t>(t) - static_cast<uint64_t>(lower->Time);
    if (above < below) return static_cast<int>(bound - first);
  }
  // The record just before the bound is the last of its equal times; the second search steps back
  // to the first of them.
  return static_cast<int>(std::lower_bound(first, Telemetry.end(), lower->Time, byTime) - first);
}

std::vector<TXYZ> TFVideoStream::CorrectedPositions(const TCorrectionSet& anchors) const {
  Owner.LoadIndexes();
  // Cut to the shorter list, so that an index in the result is valid both as a frame and as a
  // telemetry record.
  const size_t n = std::min(Frames.size(), Telemetry.size());
  std::vector<TXYZ> out(n);
  for (size_t i = 0; i < n; ++i) {
    TTelemetryRec r = Telemetry[i];
    anchors.Apply(r);
    out[i] = {r.X, r.Y, r.Z};
  }
  return out;
}

namespace {

// The segment (pos[i], pos[i + 1]) nearest to p in the plan, as FindNearestSegment chooses it.
int NearestSegment(std::span<const TXYZ> pos, const TXYZ& p, bool rightSideOnly, double maxDistance) {
  int best = -1;
  // Starting from the limit with a strict comparison leaves out a segment exactly maxDistance away
  // and lets the earlier of two equally near ones win.
  double bestDistance = maxDistance;
  for (size_t i = 0; i + 1 < pos.size(); ++i) {
    const TXYZ a{pos[i].X, pos[i].Y, 0}, b{pos[i + 1].X, pos[i + 1].Y, 0};
    const double len = Distance(a, b);
    if (!(len > 0)) continue;  // a standing vehicle: no direction, no segment
    const TXYZ d = TXYZ{p.X, p.Y, 0} - a;
    const double ux = (b.X - a.X) / len, uy = (b.Y - a.Y) / len;
    // The foot of the perpendicular as a fraction of the segment. For a = (0, 0), b = (10, 0) and
    // p = (4, -3), along is 0.4 and side is -3: p lies 3 to the right.
    const double along = (d.X * ux + d.Y * uy) / len;
    double side = ux * d.Y - uy * d.X;  // positive on the left of a->b
    if (rightSideOnly) {
      if (side > 0) continue;
      side = -side;
    } else {
      side = std::fabs(side);
    }
    // The foot must fall within the segment, so a point beyond both ends of the line, or in the
    // gap on the outside of a bend, may match nothing.
    if (along >= 0 && along <= 1 && side < bestDistance) {
      bestDistance = side;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

int TFVideoStream::FindNearestSegment(const TXYZ& p, bool rightSideOnly, double maxDistance) const {
  return NearestSegment(CorrectedPositions(Owner.CorrectionAnchors()), p, rightSideOnly, maxDistance);
}

TCamParams TFVideoStream::GetCamParams() const {
  const auto* d = OwnSections.Data(fvsections::CamParams);
  // A section that is absent or does not parse falls back to the defaults in the stream record.
  if (d) {
    if (auto p = CamParamsFromBytes(*d)) return *p;
  }
  return CamParamsFromDoubles(Rec.CamDefaults);
}

void TFVideoStream::SetCamParams(const TCamParams& p) { OwnSections.Set(fvsections::CamParams, CamParamsToBytes(p)); }

// ---- corrections ----

TCorrectionRec& TFVideoFile::NewCorrection() {
  // Each record is allocated separately, so references handed out earlier survive growth of the
  // list. The caller fills the record in after this returns, so a cached trajectory is not dropped
  // here.
  CorrectionList.push_back(std::make_unique<TCorrectionRec>());
  return *CorrectionList.back();
}

void TFVideoFile::RemoveCorrection(int index) {
  // An index out of range is ignored here, whereas Correction throws.
  if (index < 0 || index >= CorrectionCount()) return;
  CorrectionList.erase(CorrectionList.begin() + index);
}

TCorrectionRec& TFVideoFile::Correction(int i) {
  if (i < 0 || i >= CorrectionCount())
    throw EUlitsaError("TFVideoFile.Correction: correction " + std::to_string(i) + " out of range");
  return *CorrectionList[static_cast<size_t>(i)];
}

const TCorrectionRec& TFVideoFile::Correction(int i) const { return const_cast<TFVideoFile*>(this)->Correction(i); }

int TFVideoFile::IndexOfCorrection(const TCorrectionRec* rec) const {
  for (size_t i = 0; i < CorrectionList.size(); ++i)
    if (CorrectionList[i].get() == rec) return static_cast<int>(i);
  return -1;
}

void TFVideoFile::ClearCorrections() {
  CorrectionList.clear();
  InvalidateTrajectory();
}

namespace {

std::vector<TCorrectionRec> CopyCorrections(const std::vector<std::unique_ptr<TCorrectionRec>>& list) {
  std::vector<TCorrectionRec> out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back(*c);
  return out;
}

std::vector<std::unique_ptr<TCorrectionRec>> OwnCorrections(const std::vector<TCorrectionRec>& list) {
  std::vector<std::unique_ptr<TCorrectionRec>> out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back(std::make_unique<TCorrectionRec>(c));
  return out;
}

// The double records stand for the float ones only when they are the same records.
bool SameCorrections(const std::vector<TCorrectionRec>& floats, const std::vector<TCorrectionRec>& doubles) {
  if (floats.size() != doubles.size()) return false;
  for (size_t i = 0; i < floats.size(); ++i) {
    const auto& f = floats[i];
    const auto& d = doubles[i];
    if (f.Stream != d.Stream || f.Frame != d.Frame || f.Time != d.Time) return false;
    for (auto [a, b] : {std::pair{f.X, d.X}, {f.Y, d.Y}, {f.Z, d.Z}}) {
      // Each double must round to the stored float. If only the float section was rewritten since,
      // the values no longer agree and the doubles are ignored. NaN matches NaN, which plain
      // comparison would refuse.
      const double narrowed = NarrowToFloat(b);
      if (narrowed != a && !(std::isnan(a) && std::isnan(b))) return false;
    }
  }
  return true;
}

}  // namespace

void TFVideoFile::WriteCorrectionsSection() {
  const std::vector<TCorrectionRec> list = CopyCorrections(CorrectionList);
  // Both forms come from one list, so they pass SameCorrections when read back. They reach the
  // file at the next Flush.
  FileSections.Set(fvsections::Corrections, CorrectionsToBytes(list));
  FileSections.Set(fvsections::Corrections64, Corrections64ToBytes(list));
}

void TFVideoFile::ReadCorrectionsSection() {
  std::vector<TCorrectionRec> list;
  if (const auto* d = FileSections.Data(fvsections::Corrections)) {
    list = ParseCorrections(*d, "TFVideoFile.ReadCorrectionsSection");
    if (const auto* d64 = FileSections.Data(fvsections::Corrections64)) {
      try {
        auto exact = ParseCorrections64(*d64, "TFVideoFile.ReadCorrectionsSection");
        if (SameCorrections(list, exact)) list = std::move(exact);
      } catch (const EUlitsaError&) {
        // a damaged companion is not used; the float records stand
      }
    }
  }
  // Replaced also when there is no section, which leaves no corrections. A float section that
  // fails to parse throws before this and the old list stays.
  CorrectionList = OwnCorrections(list);
  InvalidateTrajectory();
}

void TFVideoFile::SaveCorrectionsFile(const fs::path& name) const {
  // Only the float form is exported, so coordinates loaded from such a file have float precision.
  WriteFileAtomic(name, CorrectionsToBytes(CopyCorrections(CorrectionList)));
}

void TFVideoFile::LoadCorrectionsFile(const fs::path& name) {
  TReadStream in = TReadStream::FromFile(name);
  std::vector<TCorrectionRec> list =
      ParseCorrections(std::span<const uint8_t>(in.Data(), in.Size()), "TFVideoFile.LoadCorrectionsFile");
  // Assigned after parsing, so a bad file leaves the current corrections alone. The sections keep
  // their old contents until WriteCorrectionsSection.
  CorrectionList = OwnCorrections(list);
  InvalidateTrajectory();
}

TCorrectionSet TFVideoFile::CorrectionAnchors() const {
  std::vector<TCorrectionAnchor> anchors;
  anchors.reserve(CorrectionList.size());
  for (const auto& c : CorrectionList) {
    // A correction whose stream does not exist, or has no telemetry, gives no anchor but stays in
    // the list.
    if (c->Stream < 0 || c->Stream >= StreamCount()) continue;
    const TFVideoStream& st = *Streams[static_cast<size_t>(c->Stream)];
    // The frame is looked up by the correction's time; its stored frame number is not used.
    const int frame = st.FindFrameByTime(c->Time);
    if (frame < 0) continue;
    // Must be the raw record: GetTelemetry asks for the anchors itself and would call back here
    // without end.
    const TTelemetryRec t = st.GetRawTelemetry(frame);
    anchors.push_back({c->Time, {c->X, c->Y, c->Z}, {t.X, t.Y, t.Z}});
  }
  return TCorrectionSet(std::move(anchors));
}

// ---- small sections ----

TPlatformParams TFVideoFile::GetPlatform() const {
  const auto* d = FileSections.Data(fvsections::Platform);
  if (d) {
    if (auto p = PlatformParamsFromBytes(*d)) return *p;
  }
  return {};
}

void TFVideoFile::SetPlatform(const TPlatformParams& p) {
  FileSections.Set(fvsections::Platform, PlatformParamsToBytes(p));
}

double TFVideoFile::GetPathOffset() const {
  std::array<uint8_t, 4> b{};
  // The section wins over the value in memory, but only when it holds exactly 4 bytes.
  if (FileSections.CopyOut(fvsections::TempPath, b)) {
    float f;
    std::memcpy(&f, b.data(), 4);
    return f;
  }
  return PathOffsetValue;
}

void TFVideoFile::SetPathOffset(double v) {
  PathOffsetValue = v;
  // Stored as a float, so after setting 0.1 GetPathOffset returns about 0.1000000015.
  const float f = NarrowToFloat(v);
  std::array<uint8_t, 4> b{};
  std::memcpy(b.data(), &f, 4);
  FileSections.Set(fvsections::TempPath, b);
}

// ---- trajectory and slope marks ----

template <class Visit>
void TFVideoFile::ForEachRecordInTimeOrder(Visit visit) const {
  LoadIndexes();
  // Merges the streams by keeping one cursor per stream and taking the earliest record under the
  // cursors. Times 10, 30 in stream 0 and 20, 30 in stream 1 are visited as 10, 20, 30 of stream
  // 0, 30 of stream 1. Each stream must itself be in time order.
  std::vector<size_t> cursor(Streams.size(), 0);
  for (;;) {
    int pick = -1;
    int64_t best = 0;
    for (size_t s = 0; s < Streams.size(); ++s) {
      const auto& tel = Streams[s]->Telemetry;
      if (cursor[s] >= tel.size()) continue;
      const int64_t t = tel[cursor[s]].Time;
      // The cursor does not move past such a record, so it ends its stream for this walk.
      if (t >= TrajectoryTimeLimit) continue;
      if (pick < 0 || t < best) {
        pick = static_cast<int>(s);
        best = t;
      }
    }
    if (pick < 0) return;
    visit(Streams[static_cast<size_t>(pick)]->Telemetry[cursor[static_cast<size_t>(pick)]++]);
  }
}

const TXYZArray& TFVideoFile::GetTrajectory() {
  if (TrajectoryValid) return Trajectory;
  // A read-only file shows the trajectory it was saved with; a writable one computes it anew, so
  // that it follows the current corrections.
  if (!CanWrite) {
    if (const auto* d = FileSections.Data(fvsections::Traectory)) {
      Trajectory = PointsFromFloatBytes(*d);
      if (const auto* d64 = FileSections.Data(fvsections::Traectory64)) {
        TXYZArray exact = PointsFromDoubleBytes(*d64);
        // The exact points are used only if they narrow to the same floats as the main section.
        if (exact.size() == Trajectory.size() && PointsToFloatBytes(exact) == PointsToFloatBytes(Trajectory))
          Trajectory = std::move(exact);
      }
      TrajectoryValid = true;
      return Trajectory;
    }
  }
  const TCorrectionSet anchors = CorrectionAnchors();
  TXYZArray points;
  double h0 = 0, s0 = 0;
  bool any = false;
  TXYZ firstPicked, lastPicked;
  ForEachRecordInTimeOrder([&](const TTelemetryRec& raw) {
    TTelemetryRec r = raw;
    anchors.Apply(r);
    lastPicked = {r.X, r.Y, 0};
    if (!any) firstPicked = lastPicked;
    any = true;
    // Estimates the sideways departure from the last kept point: the path run since then times the
    // sine of the heading change. 50 m at a change of 0.03 rad gives 1.5. Straight stretches thus
    // add no points and bends add many.
    if (std::fabs(std::sin(r.Heading - h0) * (r.Path - s0)) > TrajectoryDrift) {
      points.push_back({r.X, r.Y, 0});
      h0 = r.Heading;
      s0 = r.Path;
    }
  });
  if (!points.empty()) {
    // The list ends with its last point twice, which anything counting points or segments must
    // allow for.
    points.push_back(points.back());
  } else if (any) {
    // No record drifted a metre sideways: the run is straight from its first record to its last.
    points = {firstPicked, lastPicked};
  }
  Trajectory = std::move(points);
  // A read-only file takes its trajectory from the section only when the file brought one.
  if (CanWrite) {
    FileSections.Set(fvsections::Traectory, PointsToFloatBytes(Trajectory));
    FileSections.Set(fvsections::Traectory64, PointsToDoubleBytes(Trajectory));
  }
  TrajectoryValid = true;
  return Trajectory;
}

const TXYZArray& TFVideoFile::GetSlopeMarks() {
  if (SlopeMarksValid) return SlopeMarks;
  const TCorrectionSet anchors = CorrectionAnchors();
  TXYZArray marks;
  double s0 = 0, z0 = 0;
  bool havePrevious = false;
  TXYZ q;
  ForEachRecordInTimeOrder([&](const TTelemetryRec& raw) {
    // Path is measured from the last accepted record, so marks are more than SlopeMarkStep apart
    // and the division below has a positive divisor.
    if (!(raw.Path - s0 > SlopeMarkStep)) return;
    TTelemetryRec r = raw;
    anchors.Apply(r);
    const TXYZ p{r.X, r.Y, 0};
    // Heights are the recorded ones: a pair of corrections flattens the corrected Z to 0.
    if (havePrevious) {
      // A rise of 0.5 m over 25 m gives 0.02, which is scaled to the length of the mark drawn
      // across the run at p.
      const double slope = (raw.Z - z0) / (raw.Path - s0);
      const TXYZ m = p + SetVecLength(Rotate90(p - q, 1), slope * SlopeMarkScale);
      // Points come in threes: the previous place, this place and the tip of the mark. The first
      // accepted record gives none, having no predecessor.
      marks.insert(marks.end(), {q, p, m});
    }
    q = p;
    s0 = raw.Path;
    z0 = raw.Z;
    havePrevious = true;
  });
  SlopeMarks = std::move(marks);
  SlopeMarksValid = true;
  return SlopeMarks;
}

// ---- searches ----

TFVideoFile::TStreamFrame TFVideoFile::FindNearestStreamFrame(const TXYZ& p) const {
  TStreamFrame best;
  double bestDistance = 0;
  const TCorrectionSet anchors = CorrectionAnchors();
  for (const auto& st : Streams) {
    const std::vector<TXYZ> pos = st->CorrectedPositions(anchors);
    // The limit is close to the largest float, so in practice any distance is accepted.
    const int i = NearestSegment(pos, p, false, 3.4e38);
    if (i < 0) continue;
    // Streams are compared by the distance to the frame that starts the segment, not by the
    // distance to the segment itself.
    const double d = Distance(p, pos[static_cast<size_t>(i)]);
    if (best.Stream < 0 || d < bestDistance) {
      best = {st->StreamIndex, i};
      bestDistance = d;
    }
  }
  return best;
}

// ---- writing ----

uint64_t TFVideoFile::DataEnd() const {
  // The end of everything except the section lists: header, stream records, indexes, telemetry and
  // inline frames. Flush rewrites a list in place only from here on.
  auto end = [](int64_t pos, int64_t size) { return static_cast<uint64_t>(pos) + static_cast<uint64_t>(size); };
  uint64_t e = end(FVideoHeaderSize, int64_t(Streams.size()) * int64_t(FVideoStreamRecSize));
  for (const auto& st : Streams) {
    e = std::max({e, end(st->Rec.IndexPos, st->Rec.IndexSize), end(st->Rec.TelemetryPos, st->Rec.TelemetrySize)});
    if (!Frames) {
      // Frames inline: none of their blocks may be written over.
      for (const auto& f :
           ParseFrameIndex(ReadPiece(*Storage, st->Rec.IndexPos, st->Rec.IndexSize, FlushWriter, "frame index")))
        if (f.Offset >= 0 && f.Size > 0) e = std::max(e, end(f.Offset, f.Size));
    }
  }
  return e;
}

void TFVideoFile::Flush() {
  if (!CanWrite) return;
  // One section list ready for writing, with pointers to its saved bytes and to the position and
  // size fields that describe it, so the file's list and the streams' lists share one loop.
  struct TList {
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t>* Stored;
    int64_t* Pos;
    int32_t* Size;
  };
  std::vector<TList> lists;
  lists.push_back({FileSections.SaveToBytes(), &StoredSections, &Head.SectionsPos, &Head.SectionsSize});
  for (auto& st : Streams)
    lists.push_back({st->OwnSections.SaveToBytes(), &st->StoredSections, &st->Rec.SectionsPos, &st->Rec.SectionsSize});

  bool anyChanged = false;
  // All sizes are checked before the first write, so this error leaves the file untouched.
  for (const TList& l : lists) {
    if (l.Bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw EUlitsaError(std::string(FlushWriter) + ": a section list is larger than 2 GB");
    anyChanged = anyChanged || l.Bytes != *l.Stored;
  }
  if (anyChanged) {
    // Computed only when a list changed, since with inline frames it reads and parses every frame
    // index.
    const uint64_t dataEnd = DataEnd();
    for (size_t i = 0; i < lists.size(); ++i) {
      TList& l = lists[i];
      if (l.Bytes == *l.Stored) continue;
      // In place only into a slot of its own that the list still fits, past every other structure.
      bool inPlace = *l.Size > 0 && static_cast<int64_t>(l.Bytes.size()) <= *l.Size && *l.Pos >= 0 &&
                     static_cast<uint64_t>(*l.Pos) >= dataEnd;
      for (size_t k = 0; inPlace && k < lists.size(); ++k)
        if (k != i && Overlap(*l.Pos, *l.Size, *lists[k].Pos, *lists[k].Size)) inPlace = false;
      // A 180-byte list goes into its 200-byte slot, whose size then becomes 180; a list of 240
      // bytes is appended at the end of the file and the old bytes stay where they were.
      const int64_t pos = inPlace ? *l.Pos : static_cast<int64_t>(Storage->Size());
      Storage->WriteAt(static_cast<uint64_t>(pos), l.Bytes.data(), l.Bytes.size());
      *l.Pos = pos;
      *l.Size = static_cast<int32_t>(l.Bytes.size());
      *l.Stored = std::move(l.Bytes);
    }
    // The lists must be on disk before the records that point to them. If writing stops before
    // this, the old records still lead to the old copies of the appended lists.
    Storage->Sync();
  }
  bool recordsWritten = false;
  for (auto& st : Streams) {
    // A list rewritten in place at the same size leaves its record equal, and nothing is written
    // for it here.
    if (st->Rec == st->StoredRec) continue;
    TWriteStream w;
    WriteFVideoStreamRec(w, st->Rec);
    Storage->WriteAt(st->RecOffset, w.Bytes().data(), w.Bytes().size());
    st->StoredRec = st->Rec;
    recordsWritten = true;
  }
  if (recordsWritten) Storage->Sync();
  // The header goes last because it holds the position of the file's own section list; StoredHead
  // follows only after the sync, so a failed write is tried again by the next Flush.
  if (!(Head == StoredHead)) {
    TWriteStream w;
    WriteFVideoHeader(w, Head);
    Storage->WriteAt(0, w.Bytes().data(), w.Bytes().size());
    Storage->Sync();
    StoredHead = Head;
  }
}

}  // namespace ulitsa
