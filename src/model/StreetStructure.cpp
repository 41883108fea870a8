/*
 * Keeps a street's items in one list per kind over a shared point store, with the sets, options
 * and groups that refer to them, and reads and writes it all as one stream. Edits tell the undo
 * history before they change a value and mark the street modified afterwards, so the history still
 * sees the old state. Drawing first rebuilds the visible lists that are dirty, then draws kind by
 * kind. Loading takes the blocks in the order saving writes them and resolves the references
 * between items last, once every item exists.
 */
#include "model/StreetStructure.h"

#include "model/Undo.h"

#include <algorithm>
#include <cstring>

#include "base/Cp1251.h"
#include "base/Numbers.h"
#include "render/Renderer.h"

namespace ulitsa {

// ---- marking-parameter records ----

std::string TLnParam::ShortString(size_t at) const {
  // The byte at `at` is the length and the text follows: 3, 'a', 'b', 'c' reads as "abc", whatever
  // lies behind it in the field.
  size_t n = std::min<size_t>(Raw[at], 255);
  return Cp1251ToUtf8(std::string(reinterpret_cast<const char*>(&Raw[at + 1]), n));
}

// Cut after the conversion, where a character is one byte, so the cut splits none. The length has
// to fit in its single byte.
void TLnParam::SetShortString(size_t at, const std::string& utf8) {
  std::string b = Utf8ToCp1251(utf8);
  if (b.size() > 255) b.resize(255);
  // The whole 256-byte field is zeroed, so no tail of a longer old text reaches the file. The
  // field at 524 ends at 780, exactly where SqCoeff begins.
  std::memset(&Raw[at], 0, 256);
  Raw[at] = static_cast<uint8_t>(b.size());
  std::memcpy(&Raw[at + 1], b.data(), b.size());
}

float TLnParam::Float(size_t at) const {
  float v;
  // Copied as bytes, because a float pointer into a byte array would break the aliasing rules and
  // could be misaligned.
  std::memcpy(&v, &Raw[at], 4);
  return v;
}

void TLnParam::SetFloat(size_t at, float v) { std::memcpy(&Raw[at], &v, 4); }

// ---- the street ----

TStreetStructure::TStreetStructure(IBatchFactory* batches, TMarkingTableSource defaultMarking)
    : Factory(batches), DefaultMarking(std::move(defaultMarking)) {
  // A factory passed in is not owned. Without one the street makes its own, so Factory is not null
  // and BatchFactory can return a reference.
  if (!Factory) {
    OwnFactory = std::make_unique<TRecordingBatchFactory>();
    Factory = OwnFactory.get();
  }
  PointStore.SetStreet(this);
  for (int tag = 0; tag < kKindCount; ++tag) Lists[static_cast<size_t>(tag)] = std::make_unique<TItemList>(*this, tag);
  MainAxisRef = std::make_unique<TConnectedItems>(this, 1);
  UndoHistory = std::make_unique<TUndoHistory>(*this);
}

TStreetStructure::~TStreetStructure() {
  // Released first, so that the teardown is not reported to it; Clear tests for the null pointer.
  UndoHistory.reset();
  Clear();
  // The main axis set goes before the lists it is registered with.
  MainAxisRef.reset();
  for (auto& l : Lists) l.reset();
}

int TStreetStructure::ItemCount() const {
  int n = 0;
  for (const auto& l : Lists) n += l->Count();
  return n;
}

// Clear and a finished load reset Modified but not EverModified, so IsPristine stays false for a
// street that was changed and then cleared.
void TStreetStructure::SetModified() {
  Modified = true;
  EverModified = true;
}

// The history is created last and released first, so points reported outside that span are not
// recorded.
void TStreetStructure::PointMovedFrom(TPointRecord* r, const TXYZ& old) {
  if (UndoHistory) UndoHistory->BeforePointChange(r, old);
}

void TStreetStructure::PointAdded(TPointRecord* r) {
  if (UndoHistory) UndoHistory->PointCreated(r);
}

// The axis is slot 0 of a one-place set, so it is stored and forgotten like any other reference to
// an item.
TAbstractItem* TStreetStructure::MainAxis() const { return MainAxisRef->Items(0); }

void TStreetStructure::SetMainAxis(TAbstractItem* axis) {
  // Must come before Put, while the old axis is still in place.
  if (axis != MainAxis()) UndoHistory->BeforeStreetChange();
  MainAxisRef->Put(0, axis);
  SetModified();
}

void TStreetStructure::ForgetItem(TAbstractItem* item) {
  for (TConnectedItems* set : TConnectedItems::Unbound()) set->RemoveItem(item);
  // Spares a pass over the street's sets for each freed item. An item in one of them must
  // therefore carry the flag, or a pointer to freed memory would stay behind.
  if (item->Referenced)
    for (TConnectedItems* set : Sets) set->RemoveItem(item);
}

void TStreetStructure::Clear() {
  if (UndoHistory) UndoHistory->Clear();
  for (TConnectedItems* set : Sets) {
    set->Clear();
    // Sets holds plain pointers, and a set may live on after this call, so it must not keep an
    // index into the emptied vector.
    set->SlotInList = static_cast<size_t>(-1);
  }
  Sets.clear();
  Selection.Clear();
  PointStore.TearingDown = true;
  for (auto& l : Lists) l->Clear();
  PointStore.TearingDown = false;
  LineDefs.Styles.clear();
  FigDefs.Styles.clear();
  for (auto& b : Batches) b.clear();
  PointStore.Clear();
  // The main axis set was dropped with the others and is registered again. Its slot is the index
  // it is about to take, so the size is read before the push.
  MainAxisRef->SlotInList = Sets.size();
  Sets.push_back(MainAxisRef.get());
  Modified = false;
  TagSetSize = 8;
  Matrix.LoadIdentity();
  GroupTable.clear();
  MarkingParamsValue.clear();
  MarkingDefaultsTried = false;
  ViewDef = TViewDef{};
}

void TStreetStructure::SetArrowBig(uint8_t v) {
  // Only a different value makes an undo step; the arrows are rebuilt in either case.
  if (v != ArrowBig) UndoHistory->BeforeStreetChange();
  ArrowBig = v;
  ItemList(TKind::ArrowRazmet).InvalidateAll();
  SetModified();
}

void TStreetStructure::SetRazmerScale(float v) {
  // The value lives twice, in the field and as a text option, which is the form the file stores.
  // SetOptionText tells the history and marks the street modified, so neither is done here. The
  // next two setters work the same way.
  if (v == RazmerScaleValue) return;
  RazmerScaleValue = v;
  SetOptionFloat("RazmerScale", v);
  ItemList(TKind::Razmer).InvalidateAll();
}

void TStreetStructure::SetRazmerColor(int32_t v) {
  if (v == RazmerColorValue) return;
  RazmerColorValue = v;
  SetOptionInt("RazmerColor", v);
  ItemList(TKind::Razmer).InvalidateAll();
}

void TStreetStructure::SetRazmerRound(double v) {
  if (v == RazmerRoundValue) return;
  RazmerRoundValue = v;
  SetOptionFloat("RazmerRound", v);
  ItemList(TKind::Razmer).InvalidateAll();
}

const std::vector<TLnParam>& TStreetStructure::MarkingParams() {
  // The flag is needed because a source may return an empty table, which looks the same as one
  // never read. Taking the default makes no undo step, but from then on HasOwnMarkingParams is
  // true and a save writes the table.
  if (MarkingParamsValue.empty() && !MarkingDefaultsTried) {
    MarkingDefaultsTried = true;  // the default table is read once, not on every use
    if (DefaultMarking) MarkingParamsValue = DefaultMarking();
  }
  return MarkingParamsValue;
}

void TStreetStructure::SetMarkingParams(const std::vector<TLnParam>& params) {
  UndoHistory->BeforeStreetChange();
  MarkingParamsValue = params;
  ItemList(TKind::LineRazmet).InvalidateAll();
  SetModified();
}

// ---- groups ----

namespace {
// "name=value" split at the first "=".
bool SplitNameValue(const std::string& line, std::string& name, std::string& value) {
  // A value may itself hold "=": "a=b=c" gives "a" and "b=c". Without any "=" the outputs keep
  // what they held.
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  name = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}
}  // namespace

std::optional<std::string> TStreetStructure::GroupValue(const std::string& name) const {
  std::string n, v;
  // The first line with the name wins; a later duplicate is not seen.
  for (const std::string& line : GroupTable)
    if (SplitNameValue(line, n, v) && SameText(n, name)) return v;
  return std::nullopt;
}

void TStreetStructure::ApplyGroups() {
  // Each item is given the name it already has, just to run the setter again after GroupTable has
  // changed.
  for (auto& l : Lists)
    for (TAbstractItem* it : l->All()) it->SetGroupName(it->GroupName());
}

void TStreetStructure::ApplyGroup(const std::string& name) {
  for (auto& l : Lists)
    for (TAbstractItem* it : l->All())
      if (SameText(it->GroupName(), name)) it->SetGroupName(it->GroupName());
}

bool TStreetStructure::RenameGroup(const std::string& oldName, const std::string& newName) {
  // A "=" in the name would move the point where the line is split, and a line break would cut the
  // entry in two when the stored text is read back.
  if (newName.empty() || newName.find_first_of("=\r\n") != std::string::npos) return false;
  UndoHistory->BeforeStreetChange();
  std::string n, v;
  // The table is renamed before the items, so the new name is already there when SetGroupName
  // runs. The value is kept: "a=OFF" becomes "b=OFF". Items are renamed even when no line names
  // the group.
  for (std::string& line : GroupTable)
    if (SplitNameValue(line, n, v) && SameText(n, oldName)) {
      line = newName + "=" + v;
      break;
    }
  // Items whose group differs only in letter case belong to the same group.
  for (auto& l : Lists)
    for (TAbstractItem* it : l->All())
      if (SameText(it->GroupName(), oldName)) it->SetGroupName(newName);
  SetModified();
  return true;
}

// ---- drawing options ----

std::optional<std::string> TStreetStructure::DrawOption(const std::string& name) const {
  std::string n, v;
  for (const std::string& line : DrawOptions)
    if (SplitNameValue(line, n, v) && SameText(n, name)) return v;
  return std::nullopt;
}

double TStreetStructure::GetOptionFloat(const std::string& name) const {
  // Missing or unreadable text gives 0, so a caller cannot tell it from a stored zero.
  return ParseFloat(GetOptionText(name)).value_or(0);
}

int32_t TStreetStructure::GetOptionInt(const std::string& name) const {
  return ParseInt(GetOptionText(name)).value_or(0);
}

void TStreetStructure::SetOptionText(const std::string& name, const std::string& value) {
  std::string n, v;
  // A line that is found keeps its place and the spelling of its name. An equal value makes no
  // undo step and leaves the street unmodified.
  for (std::string& line : DrawOptions)
    if (SplitNameValue(line, n, v) && SameText(n, name)) {
      if (v != value) {
        UndoHistory->BeforeStreetChange();
        line = n + "=" + value;
        SetModified();
      }
      return;
    }
  UndoHistory->BeforeStreetChange();
  DrawOptions.push_back(name + "=" + value);
  SetModified();
}

void TStreetStructure::SetOptionFloat(const std::string& name, double v) { SetOptionText(name, FormatFloat(v)); }

// ---- operations ----

TAbstractItem* TStreetStructure::NearestItem(const TXYZ& p, const TTagSet& tags,
                                             const std::vector<TAbstractItem*>* exclude, double limit) {
  TAbstractItem* best = nullptr;
  double bestD = 0;
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!tags.Has(tag)) continue;
    double d = 0;
    TAbstractItem* it = ItemList(tag).Nearest(p, exclude, &d);
    // Strictly less, so at equal distances the kind with the lower tag wins. The test of `best`
    // admits the first find, as bestD starts at 0.
    if (it && (!best || d < bestD)) {
      best = it;
      bestD = d;
    }
  }
  // The limit is inclusive: with a limit of 5, an item at 5 is answered and one at 5.1 is not.
  return best && bestD <= limit ? best : nullptr;
}

void TStreetStructure::Draw(const TDxDrawParams& params, const TTagSet& tags, uint32_t drawClass) {
  // The street's own transform (a coordinate transform's preview) acts before the view's.
  TdxRenderer* r = params.Renderer;
  if (r) {
    r->World.PushMatrix();
    r->World.MultMatrix(Matrix.GetMatrix(), false);
  }
  // Popping in a destructor keeps the matrix stack balanced even if a rebuild or a batch throws.
  struct TPop {
    TdxRenderer* R;
    ~TPop() {
      if (R) R->World.PopMatrix();
    }
  } pop{r};
  // Hidden kinds stay dirty until a draw that shows them.
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& l = ItemList(tag);
    if (tags.Has(tag) && !l.Empty() && l.Dirty) l.RebuildChanged();
  }
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& l = ItemList(tag);
    if (!tags.Has(tag) || l.Empty()) continue;
    for (auto& b : KindBatches(tag)) {
      b->SetMask(drawClass);
      b->Draw(params);
    }
    l.DrawOverlays(params, static_cast<int>(drawClass));
  }
}

void TStreetStructure::AppendStreet(TStreetStructure& other) {
  if (&other == this) return;
  // The points move first, so they already belong to this street when the items that use them
  // arrive.
  PointStore.AppendFrom(other.PointStore);
  for (int tag = 0; tag < kKindCount; ++tag) ItemList(tag).AppendFrom(other.ItemList(tag));
  // The other street's main axis stays its own; every other set moves with its items.
  std::vector<TConnectedItems*> moving;
  // Collected beforehand, because rebinding moves a set out of other.Sets, which must not change
  // under the loop.
  for (TConnectedItems* set : other.Sets)
    if (set != other.MainAxisRef.get()) moving.push_back(set);
  for (TConnectedItems* set : moving) {
    set->Rebind(this);
    set->ResolveReferences();
  }
  // The axis item now belongs to this street, so the other must stop pointing to it. This street's
  // own main axis is unchanged.
  other.MainAxisRef->Clear();
  SetModified();
}

double TStreetStructure::KindArea(int tag) {
  // The range is tested before KindByTag is asked. Areas are simply added, so where polygons
  // overlap the ground counts more than once.
  if (tag < 0 || tag >= kKindCount || !KindByTag(tag).Closed) return 0;
  double sum = 0;
  for (TAbstractItem* it : ItemList(tag).All())
    if (auto* poly = dynamic_cast<TPolygonItem*>(it)) sum += poly->Area();
  return sum;
}

void TStreetStructure::InvalidateAll() {
  for (auto& l : Lists) l->InvalidateAll();
}

int TStreetStructure::MergeEqualPoints() {
  TPointStructure::TMergeResult r = PointStore.MergeEqualPoints();
  // An item left with fewer points than its kind needs is removed, not kept degenerate.
  std::vector<TAbstractItem*> gone;
  // Items are collected first and deleted afterwards, so the contours in r.Changed still exist
  // while they are read. For a kind that needs 3 points, a contour that fell to 2 is listed; one
  // without an item is passed over.
  for (TPointList* c : r.Changed) {
    auto* item = static_cast<TAbstractItem*>(c->Item());
    if (item && c->Count() < item->MinPointCount()) gone.push_back(item);
  }
  for (TAbstractItem* it : gone) ItemList(it->KindTag()).Delete(it);
  return r.Merges;
}

// ---- the street file ----

void TStreetStructure::ReadDrawOptionsIntoFields() {
  // The fields are set directly, because the setters would write the options back and mark a
  // freshly loaded street as modified. A scale of 0, which also stands for a missing option,
  // becomes 1.
  double scale = GetOptionFloat("RazmerScale");
  RazmerScaleValue = scale == 0 ? 1 : NarrowToFloat(scale);
  RazmerColorValue = GetOptionInt("RazmerColor");
  double round = ParseFloat(GetOptionText("RazmerRound")).value_or(0);
  RazmerRoundValue = round > 0 ? round : 0.05;  // a step of zero or below means 5 cm
}

void TStreetStructure::LoadFromStream(TReadStream& s) {
  // The old content is gone before the first byte is read, so a failed load does not bring it
  // back.
  Clear();
  TReadStream::TScope scope(s, "StreetStructure.LoadFromStream");
  // Assumed until the file says otherwise. It must be settled before any tag set is read.
  TagSetSize = 4;
  if (s.PeekIdent("TAGSSIZE")) {
    TagSetSize = s.ReadInt32();
    if (TagSetSize < 0 || TagSetSize > 64) s.Fail("tag set size " + std::to_string(TagSetSize) + " is out of range");
  }
  s.RequireIdent("STREET  ", "StreetStructure.LoadFromStream: StreamIdent<>siStreet");
  ReadNameBlocks(s);
  if (s.PeekIdent("VIEWDEF ")) {
    ViewDef.CX = s.ReadFloat();
    ViewDef.CY = s.ReadFloat();
    ViewDef.CZ = s.ReadFloat();
    ViewDef.Scale = s.ReadFloat();
    ViewDef.Angle = s.ReadFloat();
    // Zero is replaced by the default scale of TViewDef.
    if (ViewDef.Scale == 0) ViewDef.Scale = 0.01f;
  }
  if (s.PeekIdent("WORKTIME")) WorkTime = s.ReadInt32();
  PointStore.LoadFromStream(s);
  s.ReportProgress();
  ReadStyleBlocks(s);
  {
    // Contours mark only themselves while they are read; once every item is in, each contour that has
    // points is marked changed, which covers every neighbour that a point or a curve ties it to.
    struct THoldBack {
      TPointStructure& Store;
      explicit THoldBack(TPointStructure& st) : Store(st) { Store.HoldBackPropagation = true; }
      // Lowers the flag also when reading an item throws.
      ~THoldBack() { Store.HoldBackPropagation = false; }
    } holdBack(PointStore);
    // A list starts with two idents of 8 bytes, "ITEMLIST" and its kind. The kind is read ahead to
    // choose the list, then the stream steps back so that the list reads its own header: from 100
    // to 108, to 116, and back to 100. The first other block ends the loop.
    while (s.NextIs("ITEMLIST")) {
      s.Seek(s.Position() + 8);
      std::string ident = s.ReadIdent();
      int tag = TagByIdent(ident);
      s.Seek(s.Position() - 16);
      ItemList(tag).LoadFromStream(s);
    }
  }
  for (auto& l : Lists)
    for (TAbstractItem* it : l->All())
      if (!it->Points.Empty()) {
        it->Points.Changed = true;
        it->Points.InvalidatePolyline();
        it->MarkKindDirty();
      }
  // Runs over a copy, so a change to Sets while references are resolved cannot upset the loop.
  for (TConnectedItems* set : std::vector<TConnectedItems*>(Sets)) set->ResolveReferences();
  for (auto& l : Lists)
    for (TAbstractItem* it : l->All()) it->AfterStreetLoaded();
  ReadDrawOptionsIntoFields();
  // Cleared this late because the steps above may have marked the street.
  Modified = false;
  TagSetSize = 8;
  Loaded = true;
}

void TStreetStructure::ReadNameBlocks(TReadStream& s) {
  // Each block is optional and is passed over when its ident is not next, but the order is fixed
  // and must match WriteNameBlocks.
  if (s.PeekIdent("STRNAME ")) StreetName = s.ReadString();
  if (s.PeekIdent("STRSTART")) StreetStart = s.ReadString();
  if (s.PeekIdent("STRFIN  ")) StreetFinish = s.ReadString();
  if (s.PeekIdent("STRCONN ")) MainAxisRef->LoadFromStream(s);
  if (s.PeekIdent("LNPARAMS")) {
    int32_t count = s.ReadInt32();
    int32_t size = s.ReadInt32();
    // The product is taken in 64 bits: 65536 records of 65536 bytes would wrap to 0 in 32 bits and
    // seem to fit. Negative values are refused before the casts.
    if (count < 0 || size <= 0 || static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > s.Remaining())
      s.Fail("marking parameters: " + std::to_string(count) + " records of " + std::to_string(size) +
             " bytes do not fit");
    MarkingParamsValue.assign(static_cast<size_t>(count), TLnParam{});
    for (TLnParam& p : MarkingParamsValue) {
      // A record of another size: as much as both layouts hold, the rest stays zero.
      size_t take = std::min<size_t>(static_cast<size_t>(size), TLnParam::kSize);
      s.ReadBytes(p.Raw.data(), take);
      // Steps over what the record has beyond kSize: for 800 bytes, 788 are read and 12 skipped;
      // for 700, all are read and nothing is skipped.
      s.Seek(s.Position() + static_cast<size_t>(size) - take);
    }
  }
  if (s.PeekIdent("ARROWBIG")) ArrowBig = s.ReadByte();
  if (s.PeekIdent("ARRPLAST")) ArrowPlastic = s.ReadByte();
  if (s.PeekIdent("OSTPLAST")) IslandPlastic = s.ReadByte();
  if (s.PeekIdent("ZEBPLAST")) ZebraPlastic = s.ReadByte();
  if (s.PeekIdent("GRPNAMES")) GroupTable = SplitLines(s.ReadString());
}

void TStreetStructure::ReadStyleBlocks(TReadStream& s) {
  if (s.PeekIdent("BLOCKDEF")) BlockDefs.LoadFromStream(s);
  if (s.PeekIdent("DSNLNDEF")) LineDefs.LoadFromStream(s);
  if (s.PeekIdent("DSNFGDEF")) FigDefs.LoadFromStream(s);
  if (s.PeekIdent("DRAWOPTS")) DrawOptions = SplitLines(s.ReadString());
}

void TStreetStructure::WriteNameBlocks(TWriteStream& s) const {
  s.WriteIdent("STRNAME ");
  s.WriteString(StreetName);
  s.WriteIdent("STRSTART");
  s.WriteString(StreetStart);
  s.WriteIdent("STRFIN  ");
  s.WriteString(StreetFinish);
  s.WriteIdent("STRCONN ");
  MainAxisRef->SaveToStream(s);
  // Tests the field and does not call MarkingParams, so saving does not pull the default table
  // into the file.
  if (!MarkingParamsValue.empty()) {
    s.WriteIdent("LNPARAMS");
    s.WriteInt32(static_cast<int32_t>(MarkingParamsValue.size()));
    // The record size is stored too, which lets a reader with another layout find the next record.
    s.WriteInt32(static_cast<int32_t>(TLnParam::kSize));
    for (const TLnParam& p : MarkingParamsValue) s.WriteBytes(p.Raw.data(), TLnParam::kSize);
  }
  s.WriteIdent("ARROWBIG");
  s.WriteByte(ArrowBig);
  s.WriteIdent("ARRPLAST");
  s.WriteByte(ArrowPlastic);
  s.WriteIdent("OSTPLAST");
  s.WriteByte(IslandPlastic);
  s.WriteIdent("ZEBPLAST");
  s.WriteByte(ZebraPlastic);
  s.WriteIdent("GRPNAMES");
  s.WriteString(JoinLines(GroupTable));
}

void TStreetStructure::WriteStyleBlocks(TWriteStream& s) const {
  s.WriteIdent("BLOCKDEF");
  BlockDefs.SaveToStream(s);
  s.WriteIdent("DSNLNDEF");
  LineDefs.SaveToStream(s);
  s.WriteIdent("DSNFGDEF");
  FigDefs.SaveToStream(s);
  // RazmerScale, RazmerColor and RazmerRound have no blocks of their own; they are stored among
  // these lines.
  s.WriteIdent("DRAWOPTS");
  s.WriteString(JoinLines(DrawOptions));
}

std::vector<uint8_t> TStreetStructure::SaveToBytes() const {
  TWriteStream w;
  SaveToStream(w);
  return w.TakeBytes();
}

void TStreetStructure::SaveToStream(TWriteStream& s) const {
  // Room for the whole file at once (a point takes 28 bytes, an item with its references rarely over 200),
  // so that the buffer is not copied as it grows.
  s.Reserve(s.Position() + static_cast<size_t>(PointStore.Count()) * 28 + static_cast<size_t>(ItemCount()) * 200 +
            (size_t{64} << 10));
  // Must be written, since a reader that does not find it takes tag sets as 4 bytes.
  s.WriteIdent("TAGSSIZE");
  s.WriteInt32(8);
  s.WriteIdent("STREET  ");
  WriteNameBlocks(s);
  s.WriteIdent("VIEWDEF ");
  s.WriteFloat(ViewDef.CX);
  s.WriteFloat(ViewDef.CY);
  s.WriteFloat(ViewDef.CZ);
  s.WriteFloat(ViewDef.Scale);
  s.WriteFloat(ViewDef.Angle);
  s.WriteIdent("WORKTIME");
  s.WriteInt32(WorkTime);
  PointStore.SaveToStream(s);
  s.ReportProgress();
  WriteStyleBlocks(s);
  // Empty lists leave no trace in the file; the reader takes whichever lists it finds, each named
  // by its kind.
  for (const auto& l : Lists)
    if (!l->Empty()) l->SaveToStream(s);
}

}  // namespace ulitsa
