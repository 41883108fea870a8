// Road signs: the library, the sign data, the plates' records, the sign's record and drawing.
#include "items/ZnakItem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "items/KindDrawing.h"
#include "model/StreetStructure.h"
#include "render/Metafile.h"
#include "render/PictureTextures.h"
#include "session/Directories.h"

namespace ulitsa {

// ---- sign numbers ----

std::string SignNumber(std::string_view fileName) {
  // Turns a picture's file name into a sign number: "lib/G2004_3-24_40.emf" loses its folder,
  // extension and prefix, then "3-24_40" is copied up to the underscore as "3.24".
  std::string name(fileName);
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  // The prefix contains an underscore itself, so it has to go before the loop, which stops at the
  // first one.
  if (name.starts_with("G2004_")) name.erase(0, 6);
  std::string out;
  for (char c : name) {
    if (c == '_') break;
    out += c == '-' ? '.' : c;
    // Drops zeros that lead a group: "2-01" passes through "2.0", is cut back to "2." and ends as
    // "2.1", while "2-10" stays "2.10".
    if (out.size() >= 2 && out.ends_with(".0")) out.pop_back();
  }
  // A name with nothing left gives a single space, not an empty string.
  return out.empty() ? " " : out;
}

// ---- sign data ----

namespace {

// A file that cannot be read counts as empty, so a missing table leaves its map empty instead of
// raising an error.
std::string ReadWholeFile(const std::filesystem::path& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string Lookup(const std::map<std::string, std::string>& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

// Guards the run-wide sign data, library, message sink and missing flag below. It is not
// recursive, so a function holding it must not call another that locks it. References and pointers
// handed out are used after the lock is released and last until the matching setter replaces the
// object.
std::mutex SignMutex;
std::unique_ptr<TSignData> RunData;
std::unique_ptr<TNamedMetafileLib> RunLibrary;
std::function<void(const std::string&)> LibraryMessages;
// The library could not be made: readers of street files do not search the disk for it again for every
// sign (SignLibrary, which the sign editor calls, and SetSignLibrary try again).
bool LibraryMissing = false;

}  // namespace

std::map<std::string, std::string> TSignData::ParseNameValues(std::string_view bytes) {
  std::map<std::string, std::string> out;
  for (const std::string& line : SplitLines(TextFileToUtf8(bytes))) {
    const size_t eq = line.find('=');
    // Lines without "=" or with nothing before it are skipped. The first "=" splits, so "a=b=c"
    // gives "a" the value "b=c".
    if (eq == std::string::npos || eq == 0) continue;
    // emplace does not overwrite: of two lines with the same name, the first counts.
    out.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return out;
}

TSignData TSignData::FromDirectory(const std::filesystem::path& dir) {
  TSignData d;
  d.Descriptions = ParseNameValues(ReadWholeFile(dir / kDescriptionsFile));
  d.Areas = ParseNameValues(ReadWholeFile(dir / kAreasFile));
  d.Translations = ParseNameValues(ReadWholeFile(dir / kTranslationFile));
  if (auto bytes = ReadFileBytes(dir / kMissingSignFile); bytes && !bytes->empty())
    d.MissingSign = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
  return d;
}

std::string TSignData::Description(const std::string& number) const { return Lookup(Descriptions, number); }

double TSignData::Area(const std::string& number) const {
  std::string v = Lookup(Areas, number);
  // The table may use a decimal comma: "0,36" is read as 0.36. An unknown number or unreadable
  // value gives 0.
  std::replace(v.begin(), v.end(), ',', '.');
  return ParseFloat(v).value_or(0.0);
}

// Walks the whole map because names are matched with SameText, which the map's exact key order
// cannot serve.
std::string TSignData::Translation(const std::string& oldName) const {
  for (const auto& [k, v] : Translations)
    if (SameText(k, oldName)) return v;
  return {};
}

// Reads the data directory on the first call and keeps the result; after SetSignData with null,
// the next call reads it again.
const TSignData& SignData() {
  std::lock_guard lock(SignMutex);
  if (!RunData) RunData = std::make_unique<TSignData>(TSignData::FromDirectory(DataFilePath("Знаки")));
  return *RunData;
}

void SetSignData(std::unique_ptr<TSignData> data) {
  std::lock_guard lock(SignMutex);
  RunData = std::move(data);
}

// ---- the library ----

std::string TNamedMetafileLib::MissingFolderMessage(const std::string& dir) {
  return "Недоступен каталог \"" + dir + "\" (библиотека метафайлов)";
}

std::string TNamedMetafileLib::NoMetafilesMessage(const std::string& dir) {
  return std::string(12, ' ') + "Предупреждение !!! \rНе найдено ни одного метафайла в каталоге \"" + dir + "\".";
}

// Raises EUlitsaError when the folder is missing, whereas a folder without metafiles gives an
// empty library and a message. Files that cannot be read are left out.
TNamedMetafileLib TNamedMetafileLib::FromDirectory(const std::filesystem::path& dir,
                                                   const std::function<void(const std::string&)>& message) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw EUlitsaError(MissingFolderMessage(dir.string()));
  TNamedMetafileLib lib;
  // All .emf files come before the .wmf files, so the entry order, which LibIndex refers to,
  // depends on this list.
  for (const char* ext : {".emf", ".wmf"}) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.is_regular_file(ec) && SameText(e.path().extension().string(), ext)) files.push_back(e.path());
    // Directory iteration has no defined order; sorting gives the same indexes for the same files.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
      if (auto bytes = ReadFileBytes(f)) lib.Add(f.filename().string(), std::move(*bytes));
  }
  if (lib.Items.empty() && message) message(NoMetafilesMessage(dir.string()));
  return lib;
}

void TNamedMetafileLib::Add(std::string name, std::vector<uint8_t> bytes) {
  // The hash has to be taken before the bytes are moved into the entry.
  const uint64_t hash = PictureHash(bytes);
  Items.push_back(TEntry{std::move(name), std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), hash});
}

// The first entry with a matching name wins; -1 when there is none.
int TNamedMetafileLib::LibIndexOf(std::string_view name) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (SameText(Items[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int TNamedMetafileLib::IndexOfPicture(const std::vector<uint8_t>& bytes) const {
  const uint64_t hash = PictureHash(bytes);
  // Searches from the end, so of identical pictures the last one is found. The hash rules out most
  // entries cheaply, and the byte comparison keeps two pictures with equal hashes apart.
  for (size_t i = Items.size(); i-- > 0;)
    if (Items[i].Hash == hash && *Items[i].Picture == bytes) return static_cast<int>(i);
  return -1;
}

// Loads the library on first use. If loading raises, nothing is stored and the next call tries
// again. The message sink runs while SignMutex is held, so it must not call back into the
// functions that lock it.
TNamedMetafileLib& SignLibrary() {
  std::lock_guard lock(SignMutex);
  if (!RunLibrary)
    RunLibrary = std::make_unique<TNamedMetafileLib>(
        TNamedMetafileLib::FromDirectory(GetDirectory(kSignLibraryPurpose), LibraryMessages));
  return *RunLibrary;
}

TNamedMetafileLib* SignLibraryIfAvailable() {
  {
    // The inner block releases the mutex before SignLibrary locks it again; holding it across that
    // call would deadlock.
    std::lock_guard lock(SignMutex);
    if (RunLibrary) return RunLibrary.get();
    if (LibraryMissing) return nullptr;
  }
  try {
    return &SignLibrary();
  } catch (const std::exception&) {
    std::lock_guard lock(SignMutex);
    LibraryMissing = true;
    return nullptr;
  }
}

// Null drops the library, so that the next request loads it from disk; clearing the flag lets
// SignLibraryIfAvailable try as well.
void SetSignLibrary(std::unique_ptr<TNamedMetafileLib> lib) {
  std::lock_guard lock(SignMutex);
  RunLibrary = std::move(lib);
  LibraryMissing = false;
}

void SetSignLibraryMessageSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(SignMutex);
  LibraryMessages = std::move(sink);
}

// ---- plates ----

std::string TEmfSubItem::PlateNumber() const {
  // A number typed for the plate takes precedence, then the one in the library name, then the one
  // in the file name.
  if (!NumberText.empty()) return NumberText;
  return SignNumber(LibName.empty() ? FileName : LibName);
}

std::string TEmfSubItem::PlateDescription() const { return SignData().Description(PlateNumber()); }
double TEmfSubItem::StandardArea() const { return SignData().Area(PlateNumber()); }
// A custom area of 0 means that none is set.
double TEmfSubItem::PlateArea() const { return CustomArea != 0 ? CustomArea : StandardArea(); }

std::pair<int, int> TEmfSubItem::PictureSize() const {
  // The qualifier is needed because the member function hides the free function of the same name.
  return Picture ? ulitsa::PictureSize(*Picture) : std::pair<int, int>{0, 0};
}

// Bytes that match a library entry are replaced by that entry's shared picture and name, so Save
// writes a name instead of the bytes. Other pictures, or a null library, leave the plate with its
// own copy and no name.
void TEmfSubItem::SetPicture(std::vector<uint8_t> bytes, TNamedMetafileLib* lib) {
  const int at = lib ? lib->IndexOfPicture(bytes) : -1;
  if (at >= 0) {
    LibIndex = at;
    LibName = lib->Entries()[static_cast<size_t>(at)].Name;
    Picture = lib->Entries()[static_cast<size_t>(at)].Picture;
    return;
  }
  LibIndex = -1;
  LibName.clear();
  Picture = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// Looks for the name as given, then for its translation from an old name. On success LibName takes
// the library's spelling, so a translated plate is saved under its current name.
void TEmfSubItem::SetLibName(const std::string& name, TNamedMetafileLib* lib) {
  LibName = name;
  int at = lib ? lib->LibIndexOf(name) : -1;
  if (at < 0 && lib) {
    const std::string current = SignData().Translation(name);
    if (!current.empty()) at = lib->LibIndexOf(current);
  }
  if (at < 0) {
    // LibName still holds the requested name here, and Save writes it back, so the plate can be
    // resolved later by a library that has it. The picture is only a placeholder and may be null.
    LibIndex = -1;
    Picture = SignData().MissingSign;
    return;
  }
  LibIndex = at;
  LibName = lib->Entries()[static_cast<size_t>(at)].Name;
  Picture = lib->Entries()[static_cast<size_t>(at)].Picture;
}

void TEmfSubItem::StepOrientation() {
  int32_t o = Orientation % 360;
  if (o < 0) o += 360;
  o += 90;
  if (o >= 360) o -= 360;
  // Integer division rounds down to a quarter turn, so odd angles snap: 100 becomes 190, then 180;
  // 350 becomes 80, then 0.
  Orientation = o / 90 * 90;
}

// Goes round the plate: below (1), right (3), above (7), left (5) and below again. Any other value
// starts over at 1.
void TEmfSubItem::StepTextAlign() {
  switch (TextAlign) {
    case 1: TextAlign = 3; break;
    case 3: TextAlign = 7; break;
    case 7: TextAlign = 5; break;
    default: TextAlign = 1; break;
  }
}

namespace {

void ReadXYZ(TReadStream& s, TXYZ& v) {
  v.X = s.ReadFloat();
  v.Y = s.ReadFloat();
  v.Z = s.ReadFloat();
}

}  // namespace

// Each test looks at the next identifier in the stream, so the order of these lines is the order
// of the format and must match Save. A field whose identifier is absent keeps the value it had.
void TEmfSubItem::Load(TReadStream& s, TNamedMetafileLib* lib) {
  if (s.PeekIdent("ZNSUBEM2")) {
    const int32_t n = s.ReadCount(1);
    const std::string raw = s.ReadRaw(static_cast<size_t>(n));
    SetPicture(std::vector<uint8_t>(raw.begin(), raw.end()), lib);
  } else if (s.PeekIdent("ZNSUBEMF")) {
    // An older record: the stream is framed by its own header's byte count.
    const auto header = EmfHeaderOf(s.Data() + s.Position(), s.Remaining());
    if (!header) s.Fail("the plate's picture is not an enhanced metafile");
    const std::string raw = s.ReadRaw(header->Bytes);
    SetPicture(std::vector<uint8_t>(raw.begin(), raw.end()), lib);
  }
  // Comes after the picture because a name, when present, replaces the picture just read.
  if (s.PeekIdent("ZNSLIBNM")) SetLibName(s.ReadString(), lib);
  if (s.PeekIdent("ZNSUBSC ")) Scale = s.ReadFloat();
  if (s.PeekIdent("ZNSUBTXT")) NumberText = s.ReadString();
  if (s.PeekIdent("ZNSUBORG")) ReadXYZ(s, Origin);
  if (s.PeekIdent("ZNSUBALG")) TextAlign = s.ReadByte();
  if (s.PeekIdent("ZNSUBORT")) Orientation = s.ReadInt32();
  if (s.PeekIdent("ZNSUBFIL")) FileName = s.ReadString();
  // Passes over these two records in any order and number; their values are read merely to advance
  // the stream.
  for (bool skipped = true; skipped;) {
    skipped = s.PeekIdent("ZNARCIDX") || s.PeekIdent("ZNNODIDX");
    if (skipped) s.ReadInt32();
  }
  if (s.PeekIdent("ZNOBJKND")) ObjKind = s.ReadString();
  if (s.PeekIdent("ZNSTEXT ")) PlateText = s.ReadString();
  if (s.PeekIdent("ZNMAINID")) MainIndex = s.ReadInt32();
  if (s.PeekIdent("ZNANCHEI")) AnchorHeight = s.ReadFloat();
  if (s.PeekIdent("ZNCUSTSQ")) CustomArea = s.ReadFloat();
  if (s.PeekIdent("ZNSTATUS")) Status = s.ReadString();
  // A stored number equal to the derived one is dropped, so it goes on following the name: with
  // the library name "3-24.emf", the text "3.24" is cleared and PlateNumber still answers "3.24".
  if (!LibName.empty() && NumberText == SignNumber(LibName)) NumberText.clear();
  if (!FileName.empty() && NumberText == SignNumber(FileName)) NumberText.clear();
}

void TEmfSubItem::Save(TWriteStream& s) const {
  // A plate whose library name is unknown keeps the name (not the placeholder it shows).
  if (LibIndex >= 0 || UnresolvedName()) {
    s.WriteIdent("ZNSLIBNM");
    s.WriteString(LibName);
  } else {
    s.WriteIdent("ZNSUBEM2");
    // A plate without a picture is written with a length of 0 and no bytes.
    const size_t n = Picture ? Picture->size() : 0;
    s.WriteInt32(static_cast<int32_t>(n));
    if (n) s.WriteBytes(Picture->data(), n);
  }
  s.WriteIdent("ZNSUBSC ");
  s.WriteFloat(Scale);
  s.WriteIdent("ZNSUBTXT");
  s.WriteString(NumberText);
  s.WriteIdent("ZNSUBORG");
  s.WriteFloat(static_cast<float>(Origin.X));
  s.WriteFloat(static_cast<float>(Origin.Y));
  s.WriteFloat(static_cast<float>(Origin.Z));
  s.WriteIdent("ZNSUBALG");
  s.WriteByte(TextAlign);
  s.WriteIdent("ZNSUBORT");
  s.WriteInt32(Orientation);
  // Empty texts are left out, as are the zero numbers below. Shorter identifiers are padded to
  // eight characters, and Load has to test for the same padding.
  auto text = [&](const char* ident, const std::string& v) {
    if (v.empty()) return;
    s.WriteIdent(ident);
    s.WriteString(v);
  };
  text("ZNSUBFIL", FileName);
  text("ZNOBJKND", ObjKind);
  text("ZNSTEXT ", PlateText);
  if (MainIndex != 0) {
    s.WriteIdent("ZNMAINID");
    s.WriteInt32(MainIndex);
  }
  if (AnchorHeight != 0) {
    s.WriteIdent("ZNANCHEI");
    s.WriteFloat(AnchorHeight);
  }
  if (CustomArea != 0) {
    s.WriteIdent("ZNCUSTSQ");
    s.WriteFloat(CustomArea);
  }
  text("ZNSTATUS", Status);
}

// ---- signs ----

void TZnakItem::CreateKindCollections(TStreetStructure& street) {
  // RebuildPrimitives picks these batches by position: 0 the post's triangles, 1 the leader lines,
  // 2 the label text.
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  b.back()->SetColor(kLineColor);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(kLineColor);
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  b.back()->SetColor(OpaqueBlack);
}

// The direction from point 1 to point 2, in radians; 0 until the sign has three points.
double TZnakItem::SignAngle() const {
  if (Points.Count() < 3) return 0;
  return VecAngle(Points.GetPoint(2) - Points.GetPoint(1));
}

double TZnakItem::AbsAngle(int plate) const {
  double a = SignAngle() + Plates[static_cast<size_t>(plate)]->Orientation * std::numbers::pi / 180;
  // Takes off a single turn: 3π/2 for the sign and 180 degrees for the plate give 5π/2, which
  // becomes π/2.
  if (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
  return a;
}

// The plate's origin is an offset in the sign's own frame, so it turns with the sign about point
// 2. PlateTransform places the drawn plate by the same rule; change both together.
TXYZ TZnakItem::PlatePosition(int plate) const {
  return Points.GetPoint(2) + RotateXY(Plates[static_cast<size_t>(plate)]->Origin, SignAngle());
}

TEmfSubItem* TZnakItem::Current() {
  if (CurrentPlate < 0 || CurrentPlate >= TotalPlates()) return nullptr;
  return Plates[static_cast<size_t>(CurrentPlate)].get();
}

// Answers -1 without plates or without point 2, which the positions hang on. On a tie the lower
// index wins.
int TZnakItem::NearestPlate(const TXYZ& p) const {
  if (Points.Count() < 3 || Plates.empty()) return -1;
  int best = 0;
  double d = Distance(p, PlatePosition(0));
  for (int i = 1; i < TotalPlates(); ++i)
    if (const double di = Distance(p, PlatePosition(i)); di < d) {
      d = di;
      best = i;
    }
  return best;
}

TEmfSubItem& TZnakItem::AddPlate() {
  Plates.push_back(std::make_unique<TEmfSubItem>());
  Points.MarkChanged(true);
  MarkStreetModified();
  // The plate lives on the heap, so this reference survives later growth of the list, until the
  // plate is deleted.
  return *Plates.back();
}

void TZnakItem::DeletePlate(int index) {
  if (index < 0 || index >= TotalPlates()) return;
  Plates.erase(Plates.begin() + index);
  // Keeps the current index inside the list: with three plates and the last one current, deleting
  // it makes 1 current, and deleting a sole plate gives -1, for which Current answers null.
  if (CurrentPlate >= TotalPlates()) CurrentPlate = TotalPlates() - 1;
  Points.MarkChanged(true);
  MarkStreetModified();
}

double TZnakItem::PictureScale() const {
  const int32_t percent = Street().GetOptionInt("ZnakScale");
  // At 100 percent, 150 picture units make one plan unit; 200 percent gives 2/150. An option of 0
  // counts as 100 percent.
  return percent == 0 ? 1.0 / 150 : percent / 100.0 / 150;
}

// The calls run from the outside in: a picture point is scaled first, then turned by the plate's
// orientation, moved to its origin, turned with the sign and finally moved to point 2. The plate's
// own Scale is not applied here; DrawOverlay and RebuildPrimitives each add it.
void TZnakItem::PlateTransform(TMatrixShell& m, int plate) const {
  const TEmfSubItem& p = *Plates[static_cast<size_t>(plate)];
  const TXYZ at = Points.GetPoint(2);
  const double f = PictureScale();
  m.Translate(false, at.X, at.Y, at.Z);
  m.RotateZ(false, -SignAngle());
  m.Translate(false, p.Origin.X, p.Origin.Y, p.Origin.Z);
  m.RotateZ(false, -p.Orientation * std::numbers::pi / 180);
  m.Scale(false, f, f, f);
}

// The nearest of the first three points counts, not the leader between them; nothing without
// points.
std::optional<double> TZnakItem::DistanceTo(const TXYZ& p) {
  if (Points.Empty()) return std::nullopt;
  double d = Distance(p, Points.GetPoint(0));
  for (int i = 1; i < std::min(Points.Count(), 3); ++i) d = std::min(d, Distance(p, Points.GetPoint(i)));
  return d;
}

void TZnakItem::LoadFromStream(TReadStream& s) {
  TPointItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TZnakItem.LoadFromStream");
  SupportKind = s.PeekIdent("ZNANCKND") ? s.ReadString() : std::string();
  // A bare marker without a value: its presence says that the points follow the current layout.
  // AfterStreetLoaded converts signs that lack it.
  NewLayout = s.PeekIdent("ZNNEWPNT");
  Plates.clear();
  if (s.PeekIdent("ZNSUBCNT")) {
    const int32_t n = s.ReadCount(1);
    // Fetched once for all plates. It may be null, in which case plates stored by name keep the
    // name and take the missing-sign picture.
    TNamedMetafileLib* lib = SignLibraryIfAvailable();
    for (int32_t i = 0; i < n; ++i) {
      Plates.push_back(std::make_unique<TEmfSubItem>());
      Plates.back()->Load(s, lib);
    }
  }
}

void TZnakItem::SaveToStream(TWriteStream& s) const {
  TPointItem::SaveToStream(s);
  if (!SupportKind.empty()) {
    s.WriteIdent("ZNANCKND");
    s.WriteString(SupportKind);
  }
  // Written unconditionally; without it the next load would shift the points of a three-point sign
  // again.
  s.WriteIdent("ZNNEWPNT");
  s.WriteIdent("ZNSUBCNT");
  s.WriteInt32(static_cast<int32_t>(Plates.size()));
  for (const auto& p : Plates) p->Save(s);
}

void TZnakItem::AfterStreetLoaded() {
  // A sign with two points gets its third one unit right of and above point 1, and without the
  // marker it then goes through the conversion below as well.
  if (Points.Count() == 2) Points.InsertNewPoint(2, Points.GetPoint(1) + TXYZ{1, 1, 0});
  if (!NewLayout && Points.Count() == 3) {
    const TXYZ p1 = Points.GetPoint(1), p2 = Points.GetPoint(2);
    TXYZ d = p2 - p1;
    const double len = VecLength(d);
    if (len > 0) {
      // Makes the old point 1 the plates' point and sets the new point 1 three units behind it,
      // keeping the direction: (10,0) and (14,0) become (7,0) and (10,0). Coinciding points have
      // no direction and stay as they are.
      d = d * (3 / len);
      Points.SetPoint(1, p1 - d);
      Points.SetPoint(2, p1);
    }
  }
  // The conversion must not run twice on the same sign.
  NewLayout = true;
}

void TZnakItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.size() < 3 || Points.Count() != 3) return;
  IPrimBatch& post = *batches[0];
  IPrimBatch& lines = *batches[1];
  IPrimBatch& text = *batches[2];
  post.SetMask(DrawClassOrdinary);
  lines.SetMask(DrawClassOrdinary);
  text.SetMask(DrawClassOrdinary);
  const TXYZ p0 = Points.GetPoint(0), p1 = Points.GetPoint(1), p2 = Points.GetPoint(2);
  // Two separate segments given as pairs of ends, hence p1 twice.
  const TXYZ leader[4] = {p0, p1, p1, p2};
  lines.AddSegments(this, leader);
  // The post's symbol is drawn when point 0 has a single owner; a foot shared with another item
  // goes without it.
  if (Points.Record(0)->Owners.size() == 1) {
    // The matrix belongs to the batch, so the push and pop keep this sign's placement from
    // carrying over to what is added next.
    post.LocalMatrix.PushMatrix();
    post.LocalMatrix.Translate(false, p0.X, p0.Y, p0.Z);
    post.LocalMatrix.RotateZ(false, -SignAngle());
    // Two triangles forming a 1 by 0.3 rectangle that runs backwards from the foot along the
    // sign's direction.
    const TXYZ quad[6] = {{0, 0, 0}, {-1, 0, 0}, {0, -0.3, 0}, {-1, 0, 0}, {-1, -0.3, 0}, {0, -0.3, 0}};
    post.AddPrimitives(this, quad, 2);
    post.LocalMatrix.PopMatrix();
  }
  // Just the text "0" turns the labels off; an empty option leaves them on. The post and leader
  // are already added by now.
  if (Street().GetOptionText("ZnakTxtLabels") == "0") return;
  for (int i = 0; i < TotalPlates(); ++i) {
    const TEmfSubItem& plate = *Plates[static_cast<size_t>(i)];
    const auto size = plate.PictureSize();
    const double w = size.first, h = size.second;  // plain names: lambdas cannot capture structured bindings in clang
    // The label placement divides by this value, so 0 and non-finite scales are replaced by 1.
    const double scale = plate.Scale == 0 || !std::isfinite(plate.Scale) ? 1.0 : plate.Scale;
    const TLabelLayout line1 = LayOutLabel(plate.PlateNumber());
    const TLabelLayout line2 = plate.Status.empty() ? TLabelLayout{} : LayOutLabel("(" + plate.Status + ")");
    const double width = std::max(line1.Width, line2.Width);
    // The side of the plate the label stands on: sx is 1 for right and -1 for left, sy is 1 for
    // above and -1 for below, where unlisted values go too.
    const double sx = plate.TextAlign == 3 ? 1 : plate.TextAlign == 5 ? -1 : 0;
    const double sy = plate.TextAlign == 7 ? 1 : (plate.TextAlign == 3 || plate.TextAlign == 5) ? 0 : -1;
    // Shared by both label lines, so that they move as one block: out to the picture's edge, one
    // text unit further as a gap, then by the block's own size.
    auto place = [&](TMatrixShell& m) {
      PlateTransform(m, i);
      m.Scale(false, scale, scale, scale);
      m.Translate(false, sx * w / 2, sy * h / 2, 0);
      // Dividing by the plate's scale cancels it, so labels keep their size on enlarged plates: at
      // 100 percent a text unit is 12/150 = 0.08 wide and 15/150 = 0.1 high.
      m.Scale(false, 12 / scale, 15 / scale, 12 / scale);
      m.Translate(false, sx, sy, 0);
      // The boundary between the two lines when the block is centred on the plate's height. With
      // heights 1.0 and 0.8 it is 0.8 - 0.9 = -0.1, so the lines together reach from -0.9 to 0.9.
      const double mid = line2.Height + (-line1.Height - line2.Height) / 2;
      if (sy < 0)
        m.Translate(false, 0, -line1.Height, 0);
      else if (sx > 0)
        m.Translate(false, width / 2, mid, 0);
      else if (sx < 0)
        m.Translate(false, -width / 2, mid, 0);
      else
        m.Translate(false, 0, line2.Height, 0);
    };
    AddLabelText(text, this, line1, [&](TMatrixShell& m, double w1, double) {
      place(m);
      m.Translate(false, -w1 / 2, 0, 0);
    });
    if (!plate.Status.empty())
      AddLabelText(text, this, line2, [&](TMatrixShell& m, double w2, double h2) {
        place(m);
        // The status line hangs below the shared boundary by its own height, centred on its own
        // width.
        m.Translate(false, -w2 / 2, -h2, 0);
      });
  }
}

// The two boxes stand for the same two points that DrawOverlay tests against the view radius; a
// change to one needs the other.
bool TZnakItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  if (Points.Count() != 3) return false;
  // Drawn while the post's foot or the plates' point is within the view's radius.
  boxes.push_back(PointBox(Points.GetPoint(0)));
  boxes.push_back(PointBox(Points.GetPoint(2)));
  return true;
}

void TZnakItem::DrawOverlay(const TDxDrawParams& params, int /*mode*/) {
  if (!params.Renderer || Points.Count() != 3 || Plates.empty()) return;
  const double r = params.ViewRadius;
  if (Distance(Points.GetPoint(0), params.Center) > r && Distance(Points.GetPoint(2), params.Center) > r) return;
  TdxRenderer& renderer = *params.Renderer;
  // Put back after the loop, since each plate binds its own texture.
  const TTextureSurface* saved = renderer.Texture();
  for (int i = 0; i < TotalPlates(); ++i) {
    const TEmfSubItem& plate = *Plates[static_cast<size_t>(i)];
    const auto [w, h] = plate.PictureSize();
    // A plate without a picture or with zero width is passed over here, though its label is still
    // built.
    if (w == 0 || !plate.Picture) continue;
    const TTextureSurface* texture = renderer.PictureTextures().Texture(plate.Picture);
    if (!texture) continue;
    TMatrixShell m;
    PlateTransform(m, i);
    // Plan y runs upwards and picture y downwards, hence the negative factor. A 150 by 150 picture
    // at scale 1 and 100 percent has its corner (0,0) at (-0.5, 0.5) in the plate's frame, with
    // the plate's origin at its middle.
    m.Scale(false, plate.Scale, -plate.Scale, plate.Scale);
    m.Translate(false, -w / 2.0, -h / 2.0, 0);
    TXYZ c[4] = {{0, 0, 0},
                 {static_cast<double>(w), 0, 0},
                 {static_cast<double>(w), static_cast<double>(h), 0},
                 {0, static_cast<double>(h), 0}};
    for (TXYZ& p : c) m.TransformPoint(p);
    const TXYZ origin = c[0];
    // Has to exist before the vertices are made, and it lasts to the end of the loop body, so it
    // covers the draw call too.
    TVertexOriginScope scope(renderer, origin);
    // Metafile y runs downwards: the texture's top row is the picture's y = 0.
    const TDxVertex v[6] = {renderer.MakeVertex(c[0], OpaqueWhite, 0, 0), renderer.MakeVertex(c[1], OpaqueWhite, 1, 0),
                            renderer.MakeVertex(c[2], OpaqueWhite, 1, 1), renderer.MakeVertex(c[0], OpaqueWhite, 0, 0),
                            renderer.MakeVertex(c[2], OpaqueWhite, 1, 1), renderer.MakeVertex(c[3], OpaqueWhite, 0, 1)};
    renderer.SetTexture(texture);
    renderer.DrawVertexTriangles(v, 6);
  }
  renderer.SetTexture(saved);
}

}  // namespace ulitsa
