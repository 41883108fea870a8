/*
 * Edits one of a street's three style libraries directly in the street, so a change is live as
 * soon as a method returns. The kind given to the constructor decides which vector each operation
 * works on, and index checks go through At, which raises for an index that is out of range. The
 * constructor serializes the chosen library before any edit; Reject loads that snapshot back,
 * while Accept keeps the edits and tells the street about them.
 */
#include "editors/StyleLibraryModel.h"

#include <fstream>
#include <iterator>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "render/Texture.h"

namespace ulitsa {

namespace {

// Turns a failed read into an exception, so callers hold the complete bytes before they touch a
// style.
std::vector<uint8_t> ReadStyleFile(const std::filesystem::path& file) {
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
  if (!bytes) throw EUlitsaError(file.string() + ": the file cannot be opened");
  return std::move(*bytes);
}

// Calls f with the library's style vector, whatever its kind.
template <class F>
decltype(auto) WithStyles(TStreetStructure& s, TStyleLibraryKind kind, F&& f) {
  // The return type is deduced from all the returns together, so f must give the same type for
  // each of the three vectors, though their elements differ. Fills leaves the switch and takes the
  // last return, which also gives the function a result after the switch.
  switch (kind) {
    case TStyleLibraryKind::Blocks: return f(s.BlockDefs.Styles);
    case TStyleLibraryKind::Lines: return f(s.LineDefs.Styles);
    case TStyleLibraryKind::Fills: break;
  }
  return f(s.FigDefs.Styles);
}

// The negative test has to come before the cast, which would turn -1 into a huge index. With three
// styles 0 to 2 pass, and 3 raises "no style 3".
template <class V>
auto& At(V& styles, int i) {
  if (i < 0 || static_cast<size_t>(i) >= styles.size()) throw EUlitsaError("no style " + std::to_string(i));
  return styles[static_cast<size_t>(i)];
}

}  // namespace

// Save() reads Street_ and Kind_, so Snapshot_ must stay declared after them in the class: members
// are initialised in declaration order.
TStyleLibraryModel::TStyleLibraryModel(TStreetStructure& street, TStyleLibraryKind kind)
    : Street_(street), Kind_(kind), Snapshot_(Save()) {}

std::vector<uint8_t> TStyleLibraryModel::Save() const {
  TWriteStream w;
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: Street_.BlockDefs.SaveToStream(w); break;
    case TStyleLibraryKind::Lines: Street_.LineDefs.SaveToStream(w); break;
    case TStyleLibraryKind::Fills: Street_.FigDefs.SaveToStream(w); break;
  }
  return w.TakeBytes();
}

std::string TStyleLibraryModel::Title() const {
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: return "Оформительские блоки";
    case TStyleLibraryKind::Lines: return "Стили линий";
    case TStyleLibraryKind::Fills: break;
  }
  return "Стили заполнения";
}

std::string TStyleLibraryModel::StyleFileFilter() const {
  return Kind_ == TStyleLibraryKind::Blocks ? "*.PdrBlock" : "*.PdrLnDef";
}

int TStyleLibraryModel::Count() const {
  return WithStyles(Street_, Kind_, [](auto& v) { return static_cast<int>(v.size()); });
}

std::string TStyleLibraryModel::Name(int i) const {
  // The lambda returns the name by value, so the result stays valid when the vector later grows or
  // shrinks.
  return WithStyles(Street_, Kind_, [i](auto& v) { return At(v, i).Name; });
}

void TStyleLibraryModel::Rename(int i, const std::string& name) {
  WithStyles(Street_, Kind_, [&](auto& v) { At(v, i).Name = name; });
}

int TStyleLibraryModel::New() {
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: Street_.BlockDefs.Styles.push_back(NewBlockStyle()); break;
    case TStyleLibraryKind::Lines: Street_.LineDefs.Styles.push_back(NewLineStyle()); break;
    case TStyleLibraryKind::Fills: Street_.FigDefs.Styles.push_back(NewFigStyle()); break;
  }
  // The new style is at the end: with four styles before the call, Count() is now 5 and the answer
  // is 4.
  return Count() - 1;
}

void TStyleLibraryModel::Delete(int i) {
  WithStyles(Street_, Kind_, [i](auto& v) {
    // Called for its range check alone, since erase on an iterator outside the vector is
    // undefined. Styles behind the deleted one move down: after Delete(1) the former style 2 is
    // style 1.
    At(v, i);
    v.erase(v.begin() + i);
  });
}

std::vector<std::string> TStyleLibraryModel::FieldCaptions() const {
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: return {"Ширина", "Высота"};
    case TStyleLibraryKind::Lines: return {"Ширина", "Период", "Смещение"};
    case TStyleLibraryKind::Fills: break;
  }
  return {"Период X", "Период Y"};
}

// The field number follows the order of FieldCaptions. A number that is not tested for falls to
// the last field of the kind, so for lines both 2 and 7 read Disp.
double TStyleLibraryModel::Field(int i, int field) const {
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: {
      const TDsnBlockDef& d = At(Street_.BlockDefs.Styles, i);
      return field == 0 ? d.Width : d.Height;
    }
    case TStyleLibraryKind::Lines: {
      const TDsnLineDef& d = At(Street_.LineDefs.Styles, i);
      return field == 0 ? d.Width : field == 1 ? d.Period : d.Disp;
    }
    case TStyleLibraryKind::Fills: break;
  }
  const TDsnFigDef& d = At(Street_.FigDefs.Styles, i);
  return field == 0 ? d.PeriodX : d.PeriodY;
}

void TStyleLibraryModel::SetField(int i, int field, double value) {
  // The styles hold floats, so Field can answer a slightly different number from the one set: 0.1
  // comes back as about 0.1000000015.
  const auto v = static_cast<float>(value);
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: {
      TDsnBlockDef& d = At(Street_.BlockDefs.Styles, i);
      (field == 0 ? d.Width : d.Height) = v;
      return;
    }
    case TStyleLibraryKind::Lines: {
      TDsnLineDef& d = At(Street_.LineDefs.Styles, i);
      (field == 0 ? d.Width : field == 1 ? d.Period : d.Disp) = v;
      return;
    }
    case TStyleLibraryKind::Fills: break;
  }
  TDsnFigDef& d = At(Street_.FigDefs.Styles, i);
  (field == 0 ? d.PeriodX : d.PeriodY) = v;
}

const TBitmapImage& TStyleLibraryModel::Picture(int i) const {
  // The explicit return type is needed: a plain lambda would return a copy, and Picture would then
  // hand out a reference to a dead temporary. The reference stays good until the style vector
  // changes.
  return WithStyles(Street_, Kind_, [i](auto& v) -> const TBitmapImage& { return At(v, i).Picture; });
}

void TStyleLibraryModel::LoadPicture(int i, const std::filesystem::path& file) {
  TBitmapImage bytes = ReadStyleFile(file);
  ReadBmp(bytes.data(), bytes.size(), file.string());  // raises for what is no bitmap
  TReadStream s(bytes.data(), bytes.size(), file.string());
  TBitmapImage image = ReadBitmapImage(s);  // the file image as its header frames it
  // The style is touched last, after the steps that can refuse the file. A bad index is noticed
  // here too, when the file has already been read.
  WithStyles(Street_, Kind_, [&](auto& v) { At(v, i).Picture = std::move(image); });
}

void TStyleLibraryModel::SavePicture(int i, const std::filesystem::path& file) const {
  WriteFileAtomic(file, Picture(i));
}

std::pair<int32_t, int32_t> TStyleLibraryModel::Anchor(int i) const {
  // For lines and fills the answer is (0, 0) whatever the index, without a range check.
  if (Kind_ != TStyleLibraryKind::Blocks) return {0, 0};
  const TDsnBlockDef& d = At(Street_.BlockDefs.Styles, i);
  return {d.AnchorX, d.AnchorY};
}

void TStyleLibraryModel::SetAnchor(int i, int32_t x, int32_t y) {
  if (Kind_ != TStyleLibraryKind::Blocks) return;
  TDsnBlockDef& d = At(Street_.BlockDefs.Styles, i);
  d.AnchorX = x;
  d.AnchorY = y;
}

int TStyleLibraryModel::LoadStyleFile(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadStyleFile(file);
  TReadStream s(bytes.data(), bytes.size(), file.string());
  // The style is loaded completely before push_back runs, so a load that raises leaves the vector
  // as it was.
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: Street_.BlockDefs.Styles.push_back(LoadBlockStyle(s)); break;
    case TStyleLibraryKind::Lines: Street_.LineDefs.Styles.push_back(LoadLineStyle(s)); break;
    case TStyleLibraryKind::Fills: Street_.FigDefs.Styles.push_back(LoadFigStyle(s)); break;
  }
  return Count() - 1;
}

void TStyleLibraryModel::SaveStyleFile(int i, const std::filesystem::path& file) const {
  TWriteStream w;
  // The record is built in memory first; a bad index raises before the target file is touched.
  switch (Kind_) {
    case TStyleLibraryKind::Blocks: SaveBlockStyle(w, At(Street_.BlockDefs.Styles, i)); break;
    case TStyleLibraryKind::Lines: SaveLineStyle(w, At(Street_.LineDefs.Styles, i)); break;
    case TStyleLibraryKind::Fills: SaveFigStyle(w, At(Street_.FigDefs.Styles, i)); break;
  }
  WriteFileAtomic(file, w.TakeBytes());
}

void TStyleLibraryModel::Accept() {
  // Blocks have no binding to renew, so the modified flag is enough for them.
  if (Kind_ == TStyleLibraryKind::Blocks)
    Street_.SetModified();
  else
    BindStyles(Street_);
}

void TStyleLibraryModel::Reject() {
  TReadStream s(Snapshot_.data(), Snapshot_.size(), "snapshot");
  // The edited styles are cleared before the load, so none can remain beside the restored ones.
  // Blocks return at once, because the rebinding below concerns lines and fills.
  switch (Kind_) {
    case TStyleLibraryKind::Blocks:
      Street_.BlockDefs.Styles.clear();
      Street_.BlockDefs.LoadFromStream(s);
      return;
    case TStyleLibraryKind::Lines:
      Street_.LineDefs.Styles.clear();
      Street_.LineDefs.LoadFromStream(s);
      break;
    case TStyleLibraryKind::Fills:
      Street_.FigDefs.Styles.clear();
      Street_.FigDefs.LoadFromStream(s);
      break;
  }
  // The batches follow the library as it is again; nothing was changed for the street.
  const bool modified = Street_.Modified;
  BindStyles(Street_);
  // Puts back the earlier value, not false: a street with unsaved changes from before the dialog
  // must still count as modified.
  Street_.Modified = modified;
}

}  // namespace ulitsa
