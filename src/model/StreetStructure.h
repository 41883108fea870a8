#pragma once
// One street: its shared points, the items of all 36 kinds, its sets, style libraries, options, groups and
// saved view, read and written as one street file (*.pdr).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "geom/ContourCoords.h"
#include "geom/MatrixShell.h"
#include "model/AbstractItem.h"
#include "model/ConnectedItems.h"
#include "model/DesignStyles.h"
#include "model/ItemList.h"
#include "model/PointStructure.h"
#include "render/PrimBatch.h"

namespace ulitsa {

// One line-marking type: the 788-byte record that the street file holds raw.
struct TLnParam {
  static constexpr size_t kSize = 788;
  std::array<uint8_t, kSize> Raw{};

  std::string Name() const { return ShortString(0); }
  std::string TextureFile() const { return ShortString(256); }
  std::string Description() const { return ShortString(524); }
  float Period() const { return Float(512); }
  float Disp1() const { return Float(516); }
  float Disp2() const { return Float(520); }
  float SqCoeff() const { return Float(780); }
  bool FullPeriods() const { return Raw[784] != 0; }
  bool Yellow() const { return Raw[785] != 0; }
  bool Plastic() const { return Raw[786] != 0; }
  bool CountItems() const { return Raw[787] != 0; }
  void SetName(const std::string& utf8) { SetShortString(0, utf8); }
  void SetTextureFile(const std::string& utf8) { SetShortString(256, utf8); }
  void SetDescription(const std::string& utf8) { SetShortString(524, utf8); }
  void SetPeriod(float v) { SetFloat(512, v); }
  void SetDisp1(float v) { SetFloat(516, v); }
  void SetDisp2(float v) { SetFloat(520, v); }
  void SetSqCoeff(float v) { SetFloat(780, v); }
  void SetFlags(bool fullPeriods, bool yellow, bool plastic, bool countItems) {
    Raw[784] = fullPeriods;
    Raw[785] = yellow;
    Raw[786] = plastic;
    Raw[787] = countItems;
  }

 private:
  std::string ShortString(size_t at) const;
  void SetShortString(size_t at, const std::string& utf8);
  float Float(size_t at) const;
  void SetFloat(size_t at, float v);
};

class TUndoHistory;

// Where a street without a line-marking table of its own takes one from, the first time it is asked: the
// default table (the line-marking parameter file, read by the code that knows that file). Unset: no table.
using TMarkingTableSource = std::function<std::vector<TLnParam>()>;

class TStreetStructure : public IStreetLink {
 public:
  // defaultMarking: the source of the default line-marking table (see MarkingParams).
  explicit TStreetStructure(IBatchFactory* batches = nullptr, TMarkingTableSource defaultMarking = {});
  ~TStreetStructure() override;
  TStreetStructure(const TStreetStructure&) = delete;
  TStreetStructure& operator=(const TStreetStructure&) = delete;

  TPointStructure PointStore;
  TItemList& ItemList(int tag) { return *Lists[static_cast<size_t>(tag)]; }
  const TItemList& ItemList(int tag) const { return *Lists[static_cast<size_t>(tag)]; }
  TItemList& ItemList(TKind kind) { return ItemList(TagOf(kind)); }
  const TItemList& ItemList(TKind kind) const { return ItemList(TagOf(kind)); }
  int ItemCount() const;

  // ---- state ----
  void SetModified() override;
  void PointMovedFrom(TPointRecord* r, const TXYZ& old) override;
  void PointAdded(TPointRecord* r) override;
  bool Modified = false;
  bool EverModified = false;
  // Grows with every change of the street (SetModified, an item queued for rebuilding): what was drawn
  // from the street at one count stands while the count does.
  uint64_t ChangeCount = 0;
  bool Loaded = false;
  // Neither read from a file nor ever changed: a blank street nobody has touched.
  bool IsPristine() const { return !Loaded && !EverModified; }

  // ---- sets ----
  TAbstractItem* MainAxis() const;
  void SetMainAxis(TAbstractItem* axis);
  TConnectedItems& MainAxisSet() { return *MainAxisRef; }
  TConnectedItems Selection{nullptr};
  const std::vector<TConnectedItems*>& AllSets() const { return Sets; }

  // ---- stored options ----
  std::string StreetName, StreetStart, StreetFinish;
  struct TViewDef {
    float CX = 0, CY = 0, CZ = 0, Scale = 0.01f, Angle = 0;
  } ViewDef;
  int32_t WorkTime = 0;
  uint8_t ArrowBig = 0, ArrowPlastic = 0, IslandPlastic = 0, ZebraPlastic = 0;
  TDsnBlockDefList BlockDefs;
  TDsnLineDefList LineDefs;
  TDsnFigDefList FigDefs;
  // Bytes per tag set in the stream being read (4 in files without "TAGSSIZE"); 8 otherwise.
  int32_t TagSetSize = 8;

  void SetArrowBig(uint8_t v);
  float RazmerScale() const { return RazmerScaleValue; }
  int32_t RazmerColor() const { return RazmerColorValue; }
  double RazmerRound() const { return RazmerRoundValue; }
  void SetRazmerScale(float v);
  void SetRazmerColor(int32_t v);
  void SetRazmerRound(double v);

  // Line-marking types. When the street has none, the first use takes the default table once.
  const std::vector<TLnParam>& MarkingParams();
  void SetMarkingParams(const std::vector<TLnParam>& params);
  bool HasOwnMarkingParams() const { return !MarkingParamsValue.empty(); }
  // Where the default table comes from, as the street was given it.
  const TMarkingTableSource& DefaultMarkingSource() const { return DefaultMarking; }

  // Groups: lines "name=ON" or "name=OFF", names compared without regard to letter case.
  std::vector<std::string> GroupTable;
  // The group's value ("ON"/"OFF") when the table names it.
  std::optional<std::string> GroupValue(const std::string& name) const;
  void ApplyGroups();
  void ApplyGroup(const std::string& name);
  // Refused (false) for an empty name or one holding "=" or a line break.
  bool RenameGroup(const std::string& oldName, const std::string& newName);

  // Drawing options and passport data: name=value lines, in file order.
  std::vector<std::string> DrawOptions;
  std::optional<std::string> DrawOption(const std::string& name) const;
  std::string GetOptionText(const std::string& name) const { return DrawOption(name).value_or(""); }
  bool GetOptionBool(const std::string& name) const { return GetOptionText(name) == "1"; }
  double GetOptionFloat(const std::string& name) const;
  int32_t GetOptionInt(const std::string& name) const;
  void SetOptionText(const std::string& name, const std::string& value);
  void SetOptionBool(const std::string& name, bool v) { SetOptionText(name, v ? "1" : "0"); }
  void SetOptionFloat(const std::string& name, double v);
  void SetOptionInt(const std::string& name, int32_t v) { SetOptionText(name, std::to_string(v)); }

  // ---- operations ----
  void Clear();
  TAbstractItem* NearestItem(const TXYZ& p, const TTagSet& tags, const std::vector<TAbstractItem*>* exclude,
                             double limit);
  // Rebuilds the primitives of changed items of the visible kinds, then draws their batches and overlays.
  void Draw(const TDxDrawParams& params, const TTagSet& tags, uint32_t drawClass);
  // Takes every point, item and set of `other`, which is left empty.
  void AppendStreet(TStreetStructure& other);
  // Sum of the areas of a closed kind's items; 0 for other kinds.
  double KindArea(int tag);
  void InvalidateAll();
  // Joins points closer than 5 cm; items left below their kind's minimum are removed. Answers the merges.
  int MergeEqualPoints();

  // Model transform applied when the street is drawn (a coordinate transform's preview); not stored.
  TMatrixShell Matrix;
  // Takes an item out of every set that may hold it (the item is about to be freed).
  void ForgetItem(TAbstractItem* item);

  // ---- batches ----
  std::vector<std::unique_ptr<IPrimBatch>>& KindBatches(int tag) { return Batches[static_cast<size_t>(tag)]; }
  IBatchFactory& BatchFactory() { return *Factory; }

  // The curvilinear coordinate system of the street (geom/ContourCoords.h); nullptr until first set. Not
  // stored in the street file.
  std::unique_ptr<TContourCoords> ContourCoords;

  // Undo and redo of the commands on this street.
  TUndoHistory& History() { return *UndoHistory; }

  // ---- the street file ----
  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;
  // The street file's bytes.
  std::vector<uint8_t> SaveToBytes() const;

 private:
  friend class TConnectedItems;
  friend class TAbstractItem;
  friend class TUndoHistory;
  // The street-wide blocks of the file: names, main axis, marking table and flags, groups (the first
  // part), and the design styles and drawing options (the second). Undo keeps them the same way.
  void WriteNameBlocks(TWriteStream& s) const;
  void WriteStyleBlocks(TWriteStream& s) const;
  void ReadNameBlocks(TReadStream& s);
  void ReadStyleBlocks(TReadStream& s);
  std::array<std::unique_ptr<TItemList>, kKindCount> Lists;
  std::vector<TConnectedItems*> Sets;
  std::unique_ptr<TConnectedItems> MainAxisRef;
  std::array<std::vector<std::unique_ptr<IPrimBatch>>, kKindCount> Batches;
  IBatchFactory* Factory;
  std::unique_ptr<IBatchFactory> OwnFactory;
  float RazmerScaleValue = 1;
  int32_t RazmerColorValue = 0;
  double RazmerRoundValue = 0.05;
  std::vector<TLnParam> MarkingParamsValue;
  TMarkingTableSource DefaultMarking;
  std::unique_ptr<TUndoHistory> UndoHistory;
  bool MarkingDefaultsTried = false;
  void ReadDrawOptionsIntoFields();
};

}  // namespace ulitsa
