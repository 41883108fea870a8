#pragma once
// Items: everything drawn on a plan. Each of the 36 kinds is a TAbstractItem descendant with a contour and
// fields of its own; the kind registry knows every kind by its tag (0..35), its 8-character file ident and
// its display name.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/BinaryStream.h"
#include "model/Kinds.h"
#include "model/OverlayIndex.h"
#include "model/PointStructure.h"
#include "render/PrimBatch.h"

namespace ulitsa {

class TStreetStructure;
class TConnectedItems;
class TAbstractItem;

// What the registry knows of a kind without an instance: its row of the kind table (Kinds.h) and the
// class-level operations of its class.
struct TKindInfo : TKindTraits {
  int Tag = -1;
  TAbstractItem* (*Create)(TStreetStructure& street) = nullptr;
  // Destroys the item in place and makes a fresh one of the kind at the same address, so that every
  // reference to it stays good (undo puts an item back from its record).
  void (*Reset)(TAbstractItem* item) = nullptr;
  // Creates the kind's primitive batches in the street; runs when the first item of the kind is created.
  void (*CreateKindCollections)(TStreetStructure& street) = nullptr;
};

// The registry, indexed by tag. The kinds enter their class-level operations once at start-up, before the
// first street is made (RegisterAllKinds, items/AllKinds.h, called by the program's and the tools' mains);
// until then KindByTag raises an error.
const TKindInfo& KindByTag(int tag);
// Lets `enter` fill the class-level operations of every kind; raises an error naming a kind left without
// them.
void RegisterKindClasses(const std::function<void(std::array<TKindInfo, kKindCount>&)>& enter);
// The tag of an 8-byte ident; raises "TagByIdent: InvalidIdent " + ident when there is none.
int TagByIdent(std::string_view ident);
std::optional<int> FindTagByIdent(std::string_view ident);
// Requires "ITEM    " at the stream's position, reads the kind ident behind it, restores the position.
int TagFromStream(TReadStream& s);
// The text form of a tag set: each member's display name followed by ";".
std::string TagSetToText(const TTagSet& tags);
TTagSet TextToTagSet(std::string_view text);
// A tag set in an item record: `size` bytes as the street announces them (4 in old files); bytes beyond
// the five a set holds are skipped, missing ones are 0.
TTagSet ReadTagSet(TReadStream& s, int size);
// Written as its 5 bytes and 3 zero bytes.
void WriteTagSet(TWriteStream& s, const TTagSet& tags);

class TAbstractItem : public IContourOwner {
 public:
  // Until a kind draws itself, its items show their contour as a thin line in one line batch (point-like
  // kinds a small cross at every point). Kinds with drawing of their own replace both.
  // The registry gives such kinds their stand-in batch in place of this empty one.
  static void CreateKindCollections(TStreetStructure&) {}

  explicit TAbstractItem(TStreetStructure& street);
  ~TAbstractItem() override;
  TAbstractItem(const TAbstractItem&) = delete;
  TAbstractItem& operator=(const TAbstractItem&) = delete;

  // The registry entry of this item's kind.
  virtual const TKindInfo& Kind() const = 0;

  // ---- the kinds' operations ----
  virtual void RebuildPrimitives();
  virtual void AfterStreetLoaded() {}
  void ContourChanged() override {}
  int KindGroup() const { return Kind().Group; }
  int KindTag() const final { return Kind().Tag; }
  std::string KindName() const final { return Kind().Name; }
  std::string KindIdent() const { return Kind().Ident; }
  // Picking distance; nullopt when the item is never picked there.
  virtual std::optional<double> DistanceTo(const TXYZ& p);
  // The common record; kinds read and write it first, then their own fields.
  virtual void LoadFromStream(TReadStream& s);
  virtual void SaveToStream(TWriteStream& s) const;
  int MinPointCount() const final { return Kind().MinPointCount; }
  int MaxPointCount() const { return Kind().MaxPointCount; }
  bool IsClosed() const final { return Kind().Closed; }
  bool IsPointLike() const final { return Kind().PointLike; }
  virtual void DrawOverlay(const TDxDrawParams& /*params*/, int /*mode*/) {}
  // Where DrawOverlay can draw: boxes such that it draws nothing in a view whose square (Center ±
  // ViewRadius, street X, Y) meets none of them; no boxes when it never draws. False when it may draw
  // anywhere: the item is then drawn in every frame, as every kind without an answer of its own is. Asked
  // again whenever the item is queued for rebuilding or rebuilt, so the answer may rest on anything whose
  // change marks the contour changed.
  virtual bool OverlayExtent(std::vector<TOverlayBox>& /*boxes*/) { return false; }
  virtual void InitNew() {}
  // Appends the item's polyline: an export hook that kinds may leave as it is.
  virtual void ExportHook(std::vector<TXYZArray>& target);
  // Appends the item as SVG elements (design lines and figures write their paths).
  virtual void WriteSvg(std::vector<std::string>& /*lines*/) {}
  // Outline for framing and selection: the contour's points.
  virtual void GetOutline(const TMatrix4& m, TXYZArray& out);

  // ---- IContourOwner ----
  bool IsActive() const override { return Active; }
  std::string GetComment() const override { return CommentText; }
  void MarkKindDirty() override;
  void MarkStreetModified() override;
  void BeforeContourChange() override;

  // ---- common fields ----
  TStreetStructure& Street() const { return *StreetRef; }
  int32_t Id = 0;
  TPointList Points;
  bool Discard = false;
  bool Active = true;
  bool Referenced = false;

  const std::string& Comment() const { return CommentText; }
  const std::string& Comment2() const { return Comment2Text; }
  void SetComment(const std::string& text);
  void SetComment2(const std::string& text);
  // Comment, then "<<" Comment2 ">>" when there is a second comment.
  std::string FullComment() const;
  const std::string& GroupName() const { return Group; }
  void SetGroupName(const std::string& name);

  // The item's own reference axis, else the street's main axis.
  TAbstractItem* ReferenceAxis() const;
  TAbstractItem* OwnReferenceAxis() const;
  void SetReferenceAxis(TAbstractItem* axis);
  std::string ReferenceAxisName() const;
  // The fixed one-slot set behind the reference axis (made on first use).
  TConnectedItems& RefAxis();
  bool HasRefAxisSet() const { return RefAxisSet != nullptr; }

  // Joining two items of one kind into one (the other is freed).
  bool CanLinkWith(const TAbstractItem& other) const;
  void LinkWith(TAbstractItem* other);

  // Rebuilds the primitives when the contour changed (just before the street is drawn).
  void RebuildIfChanged();

  // A host area of a point item: the first item of a closed kind containing point 0 (tag order, list order).
  TAbstractItem* HostArea();

  // Removes what the item added to its kind's batches.
  void ForgetPrimitives();
  // Where the item's kind list keeps it queued for rebuilding.
  bool QueuedForRebuild = false;
  // The item's entry in its kind list's index of overlays; -1 outside one.
  int32_t OverlaySlot = -1;
  // Counts the times the kind list was told of a change (the item queued or rebuilt): what the item keeps
  // from its contour for drawing holds while this stays and the contour is not marked changed.
  uint32_t ChangeStamp = 0;

 protected:
  // The kind's batches in the street.
  std::vector<std::unique_ptr<IPrimBatch>>& KindBatches() const;
  // A batch that is still one of the kind's (the item's records in it may be touched).
  bool IsKindBatch(const IPrimBatch* b) const;

 private:
  friend class TItemList;
  TStreetStructure* StreetRef;
  std::string CommentText, Comment2Text, Group;
  std::unique_ptr<TConnectedItems> RefAxisSet;
  struct TPrimEntry {
    IPrimBatch* Batch = nullptr;
    TPrimList List;
  };
  std::vector<TPrimEntry> PrimLists;
};

// ---- the four intermediate bases ----
// The point counts and the closed and point-like answers of every kind are its row of the kind table
// (Kinds.h). The bases' readers discard a contour of fewer points than they need (a line 2, a polygon 3, a
// point 1), and the kinds' rows ask for at least as many; polygons are the closed kinds.

class TLineItem : public TAbstractItem {
 public:
  using TAbstractItem::TAbstractItem;
  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
};

class TPolygonItem : public TAbstractItem {
 public:
  explicit TPolygonItem(TStreetStructure& street);
  ~TPolygonItem() override;
  // Inside the area: 0; otherwise the distance to the nearest edge of the polyline.
  std::optional<double> DistanceTo(const TXYZ& p) override;
  // After the common record, "POLYCONN" with the measuring-axis link: always written, optional on reading.
  // A contour of fewer than 3 points marks the item to be discarded.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // Area enclosed by the polyline (absolute shoelace).
  virtual double Area();

  // The axis that measures this area when one is linked (the areas' measures otherwise search the
  // "PasspSq" axes).
  TAbstractItem* MeasuringAxisLink();
  // Stores the link (none: no link) and marks the contour changed.
  void SetMeasuringAxis(TAbstractItem* axis);

 private:
  std::unique_ptr<TConnectedItems> MeasuringLink;
};

class TPointItem : public TAbstractItem {
 public:
  explicit TPointItem(TStreetStructure& street);
  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
};

class TOrientPointItem : public TPointItem {
 public:
  using TPointItem::TPointItem;
  // Angle of P1 - P0 (0..2π), 0 with fewer than two points.
  double Direction() const;
  void SetDirection(double a);
};

}  // namespace ulitsa
