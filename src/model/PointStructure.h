#pragma once
// Shared points and contours. A street keeps every point once, in its point store; a contour is an ordered
// list of references into the store, so that touching items share their corner points and moving a point
// moves every item that uses it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/BinaryStream.h"
#include "geom/VectorMath.h"
#include "model/TagSet.h"
#include "render/PrimBatch.h"

namespace ulitsa {

class TPointList;
class TPointStructure;
struct TPointRecord;
class TAbstractItem;
class TPolylineLocator;

// What a contour needs of the item that owns it. Items implement it; tests may use a small fake.
class IContourOwner {
 public:
  virtual ~IContourOwner() = default;
  virtual int KindTag() const = 0;
  virtual std::string KindName() const = 0;
  virtual bool IsClosed() const = 0;
  virtual bool IsPointLike() const = 0;
  virtual int MinPointCount() const = 0;
  virtual bool IsActive() const = 0;
  virtual std::string GetComment() const = 0;
  // The contour was marked changed (the item's own notification).
  virtual void ContourChanged() = 0;
  // The item's primitives must be rebuilt before the next drawing: its kind's list queues it.
  virtual void MarkKindDirty() = 0;
  virtual void MarkStreetModified() = 0;
  // The contour is about to change (undo notes the item's state).
  virtual void BeforeContourChange() {}
};

// What the point store needs of its street.
class IStreetLink {
 public:
  virtual ~IStreetLink() = default;
  virtual void SetModified() = 0;
  // A point of the store was moved from `old`, or added (undo notes them).
  virtual void PointMovedFrom(TPointRecord*, const TXYZ&) {}
  virtual void PointAdded(TPointRecord*) {}
};

// Tag of the curve kind: edges whose two points are neighbours on a curve follow the curve.
constexpr int kCurveTag = TagOf(TKind::ArcCoords);

// The contours that reference a point, in the order they took it. Most points have one to three owners
// (a corner of three touching areas), which are kept without a heap block of their own.
class TOwnerList {
 public:
  TOwnerList() = default;
  ~TOwnerList() {
    if (Cap > kInline) delete[] Heap;
  }
  TOwnerList(const TOwnerList&) = delete;
  TOwnerList& operator=(const TOwnerList&) = delete;

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  TPointList* operator[](size_t i) const { return Data()[i]; }
  TPointList* const* begin() const { return Data(); }
  TPointList* const* end() const { return Data() + Count; }
  void push_back(TPointList* c) {
    if (Count == Cap) Grow();
    Data()[Count++] = c;
  }
  // Removes the entry at i, keeping the order of the others.
  void erase_at(size_t i) {
    TPointList** d = Data();
    for (size_t k = i + 1; k < Count; ++k) d[k - 1] = d[k];
    --Count;
  }
  void clear() { Count = 0; }

 private:
  static constexpr uint32_t kInline = 3;
  TPointList* const* Data() const { return Cap > kInline ? Heap : Inline; }
  TPointList** Data() { return Cap > kInline ? Heap : Inline; }
  void Grow() {
    auto* h = new TPointList*[Cap * 2];
    for (uint32_t k = 0; k < Count; ++k) h[k] = Data()[k];
    if (Cap > kInline) delete[] Heap;
    Heap = h;
    Cap *= 2;
  }
  uint32_t Count = 0, Cap = kInline;
  union {
    TPointList* Inline[kInline];
    TPointList** Heap;
  };
};

// 64 bytes: a record found by its Id is one cache line in a block laid out on huge pages.
struct TPointRecord {
  TXYZ P;
  int32_t Id = 0;
  // Every contour that references this point, once per reference.
  TOwnerList Owners;
};
static_assert(sizeof(TPointRecord) == 64, "a point record fills one cache line");

class TPointStructure {
 public:
  TPointStructure();
  ~TPointStructure();
  TPointStructure(const TPointStructure&) = delete;
  TPointStructure& operator=(const TPointStructure&) = delete;

  // Appends a zeroed record with the given Id; the store stays sorted only when Ids keep growing.
  TPointRecord* NewPoint(int32_t id = 0);
  // A new point with the next free Id.
  int32_t AddPoint(const TXYZ& p) { return AddPointRecord(p)->Id; }
  TPointRecord* AddPointRecord(const TXYZ& p);

  int Count() const { return static_cast<int>(Points.size()); }
  TPointRecord* Point(int i) const { return Points[static_cast<size_t>(i)]; }
  const std::vector<TPointRecord*>& All() const { return Points; }
  int32_t LastId() const { return LastIdValue; }

  TPointRecord* FindById(int32_t id);
  // Asks the processor for the record of `id` ahead of FindById (contours resolve their Ids in runs).
  void PrefetchId(int32_t id) const {
    const uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(id) - DenseFirst);
    if (k < DenseCount) __builtin_prefetch(DenseBase + k);
  }
  // The nearest point whose active owners' kinds meet `tags`; its position is written into `p`.
  // nullopt when no point qualifies. A later record wins a tie.
  std::optional<int32_t> FindNearest(TXYZ& p, const TTagSet& tags);
  // Appends the positions of every qualifying point within `radius` of `p`.
  void PointsNear(const TXYZ& p, const TTagSet& tags, double radius, TXYZArray& out);
  // Tags of the kinds of the active items among the point's owners.
  static TTagSet OwnerTags(const TPointRecord& r);

  struct TBounds {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  };
  TBounds GetBounds();
  void DropBounds() { BoundsValid = false; }

  // Undo: a record with its Id and position put back, and records without owners taken out.
  TPointRecord* RestorePoint(int32_t id, const TXYZ& p);
  void RemovePoints(const std::vector<TPointRecord*>& records);
  void SetLastId(int32_t id) { LastIdValue = id; }

  // Moves every record of `other` to the end of this store, renumbered above LastId.
  void AppendFrom(TPointStructure& other);
  void Renumber(int32_t first);
  // Frees every record. Contours must have been freed before.
  void Clear();
  void SetStreet(IStreetLink* street);
  IStreetLink* Street() const { return StreetLink; }
  // Marks the store as possibly out of Id order (after reading a self-contained block).
  void SetUnsorted() { Sorted = false; }

  // The store and contours tell it of every point move, so that caches stay right.
  void PointMoved(TPointRecord* r, const TXYZ& old);

  // Joins records closer than `tolerance` (0.05 m by default): every contour of a merged record takes the
  // base record instead. Answers the number of merges and the contours that lost points.
  struct TMergeResult {
    int Merges = 0;
    std::vector<TPointList*> Changed;  // contours that took or lost a reference, each once
  };
  TMergeResult MergeEqualPoints(double tolerance = 0.05);

  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;

  // While the whole street is being torn down, contours detach silently.
  bool TearingDown = false;
  // While a whole street is being read, a contour that reads its points marks only itself; its neighbours
  // are marked by the street once everything is read (TStreetStructure::LoadFromStream).
  bool HoldBackPropagation = false;

 private:
  struct TGrid;
  TPointRecord* Allocate();
  void SortById();
  void DropGrid();
  TGrid& Grid();

  std::vector<TPointRecord*> Points;  // ascending Id order when Sorted
  // Blocks of records; a large block is laid out on huge pages where the system offers them, so that
  // reaching a record by its Id costs no page-table walk.
  struct TChunkDeleter {
    size_t Count = 0;
    void operator()(TPointRecord* p) const;
  };
  using TChunk = std::unique_ptr<TPointRecord[], TChunkDeleter>;
  static TChunk MakeChunk(size_t n);
  std::vector<TChunk> Chunks;
  size_t ChunkUsed = 0, ChunkSize = 0;
  // The records read by the last LoadFromStream lie in one chunk in file order; an Id is looked up there
  // first at DenseBase[Id - DenseFirst] (no index between). Dropped when records leave or are renumbered.
  TPointRecord* DenseBase = nullptr;
  int64_t DenseFirst = 0;
  uint64_t DenseCount = 0;
  IStreetLink* StreetLink = nullptr;
  bool Sorted = true;
  bool BoundsValid = false;
  TBounds Bounds;
  int32_t LastIdValue = 0;
  std::unique_ptr<TGrid> NearGrid;
};

class TPointList {
 public:
  TPointList(IContourOwner* item, TPointStructure* store);
  ~TPointList();
  TPointList(const TPointList&) = delete;
  TPointList& operator=(const TPointList&) = delete;

  IContourOwner* Item() const { return Owner; }
  TPointStructure* Store() const { return PointStore; }
  // Rebinding to another street's store (items moved between streets).
  void SetStore(TPointStructure* store) { PointStore = store; }

  int Count() const { return static_cast<int>(Refs.size()); }
  bool Empty() const { return Refs.empty(); }
  const TXYZ& GetPoint(int i) const { return Refs[static_cast<size_t>(i)]->P; }
  TPointRecord* Record(int i) const { return Refs[static_cast<size_t>(i)]; }
  const std::vector<TPointRecord*>& Records() const { return Refs; }
  void SetPoint(int i, const TXYZ& p);
  int32_t PointId(int i) const { return Refs[static_cast<size_t>(i)]->Id; }
  int IndexOfId(int32_t id) const;
  int IndexOf(const TPointRecord* r) const;
  // Refused (false) for nil or for a point exactly equal to a neighbour; `i` = Count appends.
  bool InsertPoint(int i, TPointRecord* r);
  bool InsertPointById(int i, int32_t id);
  bool InsertNewPoint(int i, const TXYZ& p);
  void DeletePoint(int i);
  // Replaces the reference at i by another record (merging, connecting points).
  void ReplaceRecord(int i, TPointRecord* r);
  TXYZArray GetPoints() const;
  void Reverse();
  void Clear();
  // Takes exactly these records, in this order (undo puts a contour back as it was).
  void AssignRecords(const std::vector<TPointRecord*>& records);

  void MarkChanged(bool flag);
  void PointChanged(int i);

  // Primitives must be rebuilt (cleared when the item has rebuilt them).
  bool Changed = false;
  bool Spline = false;
  int SelectedIndex = -1;

  void LoadFromStream(TReadStream& s);
  void SaveToStream(TWriteStream& s) const;

  // ---- contour geometry (ContourGeometry.cpp): the dense polyline and what is built on it ----
  bool PolylineValid = false;
  TXYZArray Polyline;         // straight edges, edges that follow a curve, or a spline through the points
  TIntegerDynAr VertexStart;  // index in Polyline of each point, and of the closing point
  TSingleDynAr Chainage;      // running length along Polyline
  TXYZArray Normals;          // left miter vector of unit offset at each Polyline point
  TXYZArray Snapshot;
  void InvalidatePolyline() {
    PolylineValid = false;
    Locator.reset();
  }

  // Rebuilds the caches when they are out of date. Curve items, and contours whose Spline takes effect
  // (CanSpline), are a smooth spline through their points; other edges are straight or follow a curve item
  // on which both their points are neighbours. Fewer than 2 points: empty, and looked at again next time.
  void UpdatePolyline();
  double Length();
  // Edge i runs from point i to the next (the next of the last point is point 0, whatever the kind);
  // invalid indexes give 0.
  double EdgeLength(int i) const;
  double EdgeDirection(int i) const;  // radians, 0..2*pi
  // Move the edge's second point (through SetPoint); a zero-length edge is lengthened towards the east.
  void SetEdgeLength(int i, double len);
  void SetEdgeDirection(int i, double a);
  // Snaps edge directions to multiples of 2*pi/n, keeping their length-weighted mean deviation. An open
  // line has no closing edge; a contour of zero length, or n <= 0, is left unchanged.
  void Orthogonalize(int n);
  // Snapshot[i] := point i - origin; moving, turning and scaling then set point i from Snapshot[i]
  // (through SetPoint, so that neighbours are told), for the points that have one.
  void TakeSnapshot(const TXYZ& origin);
  void MoveSnapshot(const TXYZ& v);
  void RotateSnapshot(const TXYZ& v, double a);
  void ScaleSnapshot(const TXYZ& v, double k);
  void ClearSnapshot() { Snapshot.clear(); }

  // Stationing: a parameter is a Polyline segment index plus a fraction; outside 0..High it extrapolates
  // along the end segments. Without a polyline: points (0, 0, 0), chainages, directions and parameters 0.
  struct TLocation {
    double T = 0;         // parameter
    double Offset = 0;    // signed distance, positive on the left
    double Chainage = 0;  // distance along the polyline
  };
  // The segment in whose zone (between its end miter lines) p lies at the smallest offset; outside every
  // zone the better of the first and last segments. nullopt without a polyline. A long polyline's segments
  // are indexed by the first LocatePoint or ParamOfPoint after it was built, for every later one until it
  // is rebuilt; the answers are those of comparing p with every segment (LocateByScan, PolylineLocator.h).
  std::optional<TLocation> LocatePoint(const TXYZ& p);
  // As LocatePoint, but outside every zone only the first segment for a point before the start and the
  // last for a point beyond the end; nullopt otherwise, and without a polyline.
  std::optional<double> ParamOfPoint(const TXYZ& p);
  TXYZ PointAtParam(double t);
  double ChainageAtParam(double t);
  double DirectionAtParam(double t);
  double ParamAtChainage(double s);
  TXYZ OffsetPointAtParam(double d, double t);
  struct TCrossing {
    double T = 0;  // parameter on the polyline
    double U = 0;  // parameter on the segment a-b
  };
  // The first crossing of the segment a-b with the polyline beyond `after`.
  std::optional<TCrossing> SegmentCrossing(const TXYZ& a, const TXYZ& b, double after = 0);
  // The contour edge whose stretch of the polyline holds the parameter (clamped to the polyline).
  int EdgeAtParam(double t);
  // Polyline[k] + d * Normals[k].
  TXYZArray OffsetPolyline(double d);

  // Other contours that have point i and its next as neighbours, once per occurrence; empty for an invalid
  // index and for the closing edge of an open kind.
  struct TEdgeDef {
    TPointList* Other = nullptr;
    int32_t First = 0;   // position in Other of this edge's first point
    int32_t Second = 0;  // ... and of its second point
  };
  std::vector<TEdgeDef> SharedEdges(int i) const;
  // Kind names of the items of `tags` sharing the first edge, "/"-separated; items commented "Вне границ"
  // (in any letter case) are left out.
  std::string NeighbourKinds(const TTagSet& tags) const;
  // Neither point-like nor closed, and no inner point shared with another contour except point-like ones.
  bool CanSpline() const;
  // Sets Spline and marks the contour changed (the polyline is dropped in any case).
  void SetSpline(bool flag);
  // The SVG path attribute of the contour offset by d, transformed by m: d=" M x y l ... c ... z" with
  // "%3.2f" numbers. Edges that follow a curve, and the spans of a splined contour, are cubic segments.
  // Empty for fewer than 2 points.
  std::string SvgPath(const TMatrix4& m, double d);
  // X0, Y0, X1, Y1, ... of the polyline; empty when there is none.
  std::vector<double> PolylineToVariant();
  // Outline of an area: the edges not shared with another item of the same kind, along the polyline
  // (nothing for a polyline of fewer than 3 points).
  void AddOutline(IPrimBatch& batch, TAbstractItem* owner);
  // Every edge as one straight line between its points (closing edge of closed kinds included), after
  // removing the owner's earlier lines from the batch.
  void AddStraightOutline(IPrimBatch& batch, TAbstractItem* owner);

 private:
  bool EqualsNeighbourAt(int i, const TXYZ& p) const;
  void BeforeChange() {
    if (Owner) Owner->BeforeContourChange();
  }
  void Detach();
  // Lets go of every record, the last first, telling the contours that share them.
  void ReleaseRefs();
  void InvalidateOwnersOf(const TPointRecord* r);
  void InvalidateCurveFollowers();
  void MarkSelf(bool notify);
  // The segment grid of LocatePoint and ParamOfPoint, made on demand; nullptr for a short polyline.
  TPolylineLocator* PolylineLocator();

  // Made by the first locating after the polyline was built, dropped when it is rebuilt or invalidated.
  struct TLocatorDeleter {
    void operator()(TPolylineLocator* l) const;
  };
  std::unique_ptr<TPolylineLocator, TLocatorDeleter> Locator;

  IContourOwner* Owner;
  TPointStructure* PointStore;
  std::vector<TPointRecord*> Refs;
};

}  // namespace ulitsa
