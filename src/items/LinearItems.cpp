/*
 * Stores and draws items laid along a line of points: curbs, road barriers, tram tracks and
 * curves. CreateKindCollections first fills the batch list of a kind; RebuildPrimitives then
 * brings the polyline up to date and adds lines and textured ribbons to those batches by index.
 * Curbs also measure themselves, taking their width from a text dictionary that is shared by the
 * whole program, read on first use and guarded by a mutex.
 */
#include "items/LinearItems.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "base/Cp1251.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "items/KindDrawing.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "session/Directories.h"

namespace ulitsa {

namespace {

std::mutex DictionaryMutex;
std::unique_ptr<TCurbWidthDictionary> RunDictionary;

// Leaves the field as it was when the identifier is absent, which is how a string that
// WriteNonEmptyString skipped comes back.
void ReadOptionalString(TReadStream& s, const char* ident, std::string& field) {
  if (s.PeekIdent(ident)) field = s.ReadString();
}

void WriteNonEmptyString(TWriteStream& s, const char* ident, const std::string& value) {
  if (value.empty()) return;
  s.WriteIdent(ident);
  s.WriteString(value);
}

}  // namespace

// ---- the curb width dictionary ----

TCurbWidthDictionary TCurbWidthDictionary::FromText(std::string_view bytes) {
  TCurbWidthDictionary d;
  for (const std::string& line : SplitLines(TextFileToUtf8(bytes))) {
    // Splits at the first equals sign, so "A=B=C" gives mark "A" and value "B=C". Lines without a
    // sign or with nothing before it are dropped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    d.Lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return d;
}

TCurbWidthDictionary TCurbWidthDictionary::FromFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened gives an empty dictionary, in which every lookup finds nothing.
  if (!f) return {};
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return FromText(bytes);
}

std::optional<double> TCurbWidthDictionary::Width(std::string_view mark) const {
  // The first matching line wins, so a later duplicate of a mark has no effect.
  auto it = std::find_if(Lines.begin(), Lines.end(), [&](const auto& l) { return SameText(l.first, mark); });
  if (it == Lines.end()) return std::nullopt;
  std::string v = it->second;
  // Values may be written with a decimal comma: "0,15" becomes "0.15" before parsing.
  std::replace(v.begin(), v.end(), ',', '.');
  return ParseFloat(v);
}

// The lock covers creation and lookup of the object, not later use of the reference, which is
// valid until SetCurbWidthDictionary replaces the dictionary.
const TCurbWidthDictionary& CurbWidthDictionary() {
  std::lock_guard lock(DictionaryMutex);
  if (!RunDictionary) {
    auto d = std::make_unique<TCurbWidthDictionary>();
    try {
      *d = TCurbWidthDictionary::FromFile(std::filesystem::path(GetDirectory(kDictionariesPurpose)) /
                                          TCurbWidthDictionary::kFileName);
    } catch (const std::exception&) {
      // No dictionary folder: every width is 0.
    }
    // Stored even when loading failed, so the empty dictionary stays in use and the folder is not
    // tried again on each call.
    RunDictionary = std::move(d);
  }
  return *RunDictionary;
}

// Takes ownership. Passing null makes the next CurbWidthDictionary call read the file again.
void SetCurbWidthDictionary(std::unique_ptr<TCurbWidthDictionary> dict) {
  std::lock_guard lock(DictionaryMutex);
  RunDictionary = std::move(dict);
}

// ---- curbs ----

void TBortItem::CreateKindCollections(TStreetStructure& street) {
  // The order matters: RebuildPrimitives expects lines at index 0 and triangles at index 1.
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  for (auto& batch : b) batch->SetColor(kDefaultColor);
}

void TBortItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TBortItem.LoadFromStream");
  // The fields are looked for in the order SaveToStream writes them, and one that is absent keeps
  // its current value.
  ReadOptionalString(s, "BORTKIND", BortKind);
  ReadOptionalString(s, "BORTGOST", BortGost);
  if (s.PeekIdent("BORTWIDT")) DrawWidth = s.ReadFloat();
  if (s.PeekIdent("BORTCOLR")) Color = s.ReadUInt32();
}

void TBortItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  WriteNonEmptyString(s, "BORTKIND", BortKind);
  WriteNonEmptyString(s, "BORTGOST", BortGost);
  s.WriteIdent("BORTWIDT");
  s.WriteFloat(DrawWidth);
  s.WriteIdent("BORTCOLR");
  s.WriteUInt32(Color);
}

void TBortItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& b = KindBatches();
  if (Points.Polyline.size() < 2 || b.size() < 2) return;
  for (auto& batch : b) {
    batch->SetMask(DrawClassOrdinary);
    batch->SetColor(Color);
  }
  b[0]->AddPolyline(this, Points.Polyline);
  // The ribbon is centred on the polyline: a DrawWidth of 0.3 gives offsets 0.15 and -0.15. This
  // is the drawn width only; Area uses the dictionary's.
  const double half = static_cast<double>(DrawWidth) / 2;
  b[1]->AddMarkingRibbon(this, Points.Polyline, half, -half, kTextureLength, 0, 1);
}

double TBortItem::CurbWidth() const { return CurbWidthDictionary().Width(BortGost).value_or(0.0); }

double TBortItem::Length() { return Points.Length(); }

// A mark without a dictionary width gives area 0. With width 0.15 and length 40 the area is 6.
double TBortItem::Area() { return Points.Count() < 2 ? 0.0 : CurbWidth() * Length(); }

// The flag is kept in the item's comment text, so editing that comment changes the answer.
bool TBortItem::IsOutOfBounds() const { return SameText(Comment(), "Вне границ"); }

// ---- road barriers ----

const std::vector<std::string>& TRoadWallItem::WallKindNames() {
  static const std::vector<std::string> names{"Двойное", "Правое", "Левое"};
  return names;
}

void TRoadWallItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(kLineColor);
  b.push_back(TexturedTriangleBatch(street, DataFilePath(kRoadWallTexture), true));
}

void TRoadWallItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TRoadWallItem.LoadFromStream");
  if (s.PeekIdent("RWALLKND")) WallKind = s.ReadInt32();
}

void TRoadWallItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  s.WriteIdent("RWALLKND");
  s.WriteInt32(WallKind);
}

void TRoadWallItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& b = KindBatches();
  if (Points.Polyline.size() < 2 || b.size() < 2) return;
  for (auto& batch : b) batch->SetMask(DrawClassOrdinary);
  b[0]->SetColor(kLineColor);
  b[0]->AddPolyline(this, Points.Polyline);
  struct TSide {
    double Left, Right, VLeft, VRight;
  };
  // Offsets from the polyline and texture coordinates across the ribbon, indexed by WallKind. Each
  // ribbon is 1.2 wide: kind 0 is centred, kinds 1 and 2 are shifted by 0.3 to opposite sides.
  // Kind 2 runs its texture coordinate backwards, from 1.0 to 0.5, mirroring kind 1.
  static constexpr TSide kSides[] = {{0.6, -0.6, 0, 0.5}, {0.9, -0.3, 0.5, 1.0}, {0.3, -0.9, 1.0, 0.5}};
  // WallKind comes from the stream unchecked, so it is tested before it indexes the table. An
  // unknown kind still shows its line, added above, but no ribbon.
  if (WallKind < 0 || WallKind > 2) return;
  const TSide& side = kSides[WallKind];
  b[1]->AddMarkingRibbon(this, Points.Polyline, side.Left, side.Right, kTextureLength, side.VLeft, side.VRight);
}

// ---- tram lines ----

void TTramWayItem::CreateKindCollections(TStreetStructure& street) {
  street.KindBatches(kTag).push_back(TexturedTriangleBatch(street, DataFilePath(kTramwayTexture), false));
}

void TTramWayItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& b = KindBatches();
  if (Points.Polyline.size() < 2 || b.empty()) return;
  b[0]->SetMask(DrawClassOrdinary);
  // The width is fixed for the kind, and the full texture, 0 to 1, is stretched across it.
  b[0]->AddMarkingRibbon(this, Points.Polyline, kHalfWidth, -kHalfWidth, kTextureLength, 0, 1);
}

// ---- curves ----

void TArcCoordsItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(kLineColor);
}

void TArcCoordsItem::RebuildPrimitives() {
  Points.UpdatePolyline();
  auto& b = KindBatches();
  if (Points.Count() < 2 || b.empty()) return;
  b[0]->SetMask(DrawClassTechnical);
  b[0]->SetColor(kLineColor);
  // Two lines go into the same batch: the straight chain through the item's own points and the
  // polyline computed from them, so the curve can be compared with its points.
  TXYZArray straight;
  for (int i = 0; i < Points.Count(); ++i) straight.push_back(Points.GetPoint(i));
  b[0]->AddPolyline(this, straight);
  b[0]->AddPolyline(this, Points.Polyline);
}

}  // namespace ulitsa
