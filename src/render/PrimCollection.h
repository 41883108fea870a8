#pragma once
// The renderer's primitive batches. A batch keeps one record per primitive (its owner, drawing classes,
// centre, Manhattan radius and vertices) and draws every frame:
//   1. compacts the deleted records once they are a tenth of the batch;
//   2. re-culls when the view has moved or changed radius by 20 m in sum since the last culling: a record is
//      visible when Distance(cull centre, record centre) - radius - 20 < cull radius, so nothing inside the
//      view is missing between re-cullings (a grid of the record centres spares a zoomed-in view the
//      records far away);
//   3. copies the vertices of the visible records whose drawing classes are empty or meet the batch's mask
//      into one buffer (kept while nothing it depends on changes);
//   4. draws the buffer in chunks of 3000 vertices (a multiple of 2 and 3: no primitive is split), with the
//      batch's texture bound when it has one.
//
// Level of detail: in a plan seen from above at LodMinPixel metres a pixel or more, an untextured line
// batch fills its buffer with its chains (the lines of one item joined end to end in one colour, in the
// order added) thinned to within an eighth of a pixel (SimplifiedIndices: well inside the half pixel that
// would still look the same, and few rasterised pixels move), keeping the ends of every chain and
// every point that two chains of the batch share; for a renderer that draws tiny draws as pixels
// (TdxRenderer::TinyDrawsAsPixels), a thinned line shorter than TinyLinePixels along its major axis on the
// screen is drawn as the pixels the backends' line rule lights for it (ForEachLinePixel), one point each. The thinning
// is redone only when the pixel size passes a power of two; below LodMinPixel every primitive is drawn as added. A
// triangle batch in such a view draws each triangle whose extent on the screen is within TinyPixels as the pixels whose
// centres it covers (one point a pixel with the colour and the texture coordinates of the last triangle covering it
// there), and the others as they are; this is redone when the zoom or the turn of the view changes, not when it only
// moves (the points keep their places in the street and each still lights one pixel).
//
// Precision: records keep their vertices as 32-bit offsets from a batch origin taken at the first
// primitive (whole metres), their centres in double; drawing sets the renderer's vertex origin to the batch
// origin, so survey coordinates do not jitter.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/PrimBatch.h"
#include "render/Renderer.h"

namespace ulitsa {

// Points counted over the frames since the last Reset: the frame-rate report shows them.
struct TDxFrameCounters {
  uint64_t TotalPoints = 0;  // vertices of every record of every drawn batch
  uint64_t DrawnPoints = 0;  // vertices handed to the renderer
  void Reset() { TotalPoints = DrawnPoints = 0; }
};

class TDxPrimCollection : public IPrimBatch {
 public:
  // The view margin of the cull test and the movement that makes a batch cull again, in metres.
  static constexpr double CullMargin = 20;
  // Vertices per draw call.
  static constexpr size_t ChunkVertices = 3000;
  // Metres a pixel from which line batches draw thinned chains and triangle batches tiny triangles as pixels.
  static constexpr double LodMinPixel = 0.05;
  // The most pixels a triangle spans across and down to be drawn as the pixels it covers.
  static constexpr double TinyPixels = 2;
  // Lines shorter than this along their major axis, in pixels, are drawn as the pixels they light.
  static constexpr double TinyLinePixels = 2;

  // Empty, LocalMatrix identity, no texture, an empty mask, opaque black. Counters (optional) receive
  // the frame's point counts.
  explicit TDxPrimCollection(std::shared_ptr<TDxFrameCounters> counters = nullptr);
  ~TDxPrimCollection() override;
  TDxPrimCollection(const TDxPrimCollection&) = delete;
  TDxPrimCollection& operator=(const TDxPrimCollection&) = delete;

  // The base batch draws nothing: 0 vertices per primitive, point list.
  int VertsPerPrim() const override { return 0; }
  virtual TPrimitiveKind PrimKind() const { return TPrimitiveKind::PointList; }

  // ---- IPrimBatch ----
  void AddPrimitive(TAbstractItem* item, const TXYZ* verts) override;
  void AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) override;
  void ForgetRecent() override { Recent_.clear(); }
  // Replaces the list's contents with the records added since the last ForgetRecent.
  void TakeRecent(TPrimList& list) override { list = Recent_; }
  // Marks the list's records deleted (each counted once) and empties the list; they are freed when the
  // deleted records reach a tenth of the batch. The records must be this batch's.
  void MarkDeleted(TPrimList& list) override;
  void RemoveItem(const TAbstractItem* item) override;
  void SetMask(uint32_t mask) override;
  void SetColor(uint32_t argb) override { Color_ = argb; }
  void Draw(const TDxDrawParams& params) override;
  void ClearAll() override;
  TTextureSurface* OwnTexture() override;
  void UseTexture(const TTextureSurface* t) override;
  void LoadTexture(const std::filesystem::path& path) override;
  const TTextureSurface* Texture() const override { return Texture_.Get(); }

  uint32_t Mask() const { return Mask_; }
  uint32_t Color() const { return Color_; }
  // Off: lines are drawn as added at every zoom (the full drawing, which the thinned one is compared with).
  bool Thinning = true;
  bool OwnsTexture() const { return Texture_.Owned(); }

  // ---- state, for the frame report and tests ----
  size_t RecordCount() const { return All_.size(); }
  size_t VisibleCount() const { return Visible_.size(); }
  size_t DeletedCount() const { return DeletedCount_; }
  // Vertex positions are relative to it; set by the first primitive after creation or ClearAll.
  const TXYZ& Origin() const { return Origin_; }

 private:
  struct TRecord;  // a record's header, followed by its VertsPerPrim() vertices
  class TPool;
  // A record with what culling reads, kept in insertion order so that culling scans memory in sequence.
  struct TEntry {
    TRecord* Rec;
    double X, Y;  // the centre (Z = 0)
    float Radius;
  };
  // Culling index: the records by the square (CellSize metres, counted from the origin) of their
  // centre, with the largest radius among them; each cell lists its records' positions in All_ in order.
  struct TCell {
    int32_t IX, IY;
    float MaxRadius;
    std::vector<uint32_t> Items;
  };
  static constexpr double CellSize = 64;

  static TDxVertex* Verts(TRecord* r);
  TRecord* NewRecord();
  bool PassesCull(const TEntry& e) const;
  bool CellInReach(const TCell& c) const;
  void AddToCell(uint32_t index);
  // Frees the records that pred picks and takes them out of every list and cell.
  template <class Pred>
  void Purge(Pred pred);
  void Recull(const TXYZ& center, double radius);
  // The thinning level of a frame: -1 for none, else the tolerance is LodMinPixel x 2^level / 8, no more
  // than an eighth of the smallest pixel of the view.
  int LodLevel(const TdxRenderer& r) const;
  void FillBuffer(int level);
  void FillThinnedLines(int level);
  void FillTinyTriangles();
  // A thinned line short enough on the screen goes into Points_ as the pixels it lights: true; false for
  // a line to draw as it is.
  bool AddTinyLine(const TDxVertex& a, const TDxVertex& b);
  // Lights the pixel whose centre is (px, py): a new point, or the last one there takes the colour.
  void LightPixel(double px, double py, TColor color, float u, float v);
  void DrawBuffer(TdxRenderer& r, TPrimitiveKind kind, const std::vector<TDxVertex>& buffer, size_t count);

  // Batch offsets to pixels in the view of a frame: x' = A x + B y + C, y' = D x + E y + F.
  struct TPixelMap {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    // The same scale and turn: only the position may differ.
    bool SameShape(const TPixelMap& o) const { return A == o.A && B == o.B && D == o.D && E == o.E; }
  };
  TPixelMap PixelMap_, BufferMap_;
  std::vector<TDxVertex> Points_;                 // the pixels of tiny triangles and lines
  std::unordered_map<uint64_t, size_t> PixelAt_;  // pixel -> its point in Points_

  std::shared_ptr<TDxFrameCounters> Counters_;
  std::unique_ptr<TPool> Pool_;    // where the records live
  std::vector<TEntry> All_;        // insertion order
  std::vector<TRecord*> Visible_;  // insertion order
  TPrimList Recent_;
  std::vector<TCell> Cells_;
  std::unordered_map<uint64_t, uint32_t> CellIndex_;  // cell key -> index in Cells_
  float MaxRadius_ = 0;                               // the largest radius of any cell
  size_t LastCell_ = SIZE_MAX;                        // the cell of the last primitive added, when it still exists
  std::vector<uint32_t> Scratch_;
  size_t DeletedCount_ = 0;
  bool HasOrigin_ = false;
  TXYZ Origin_;
  uint32_t Mask_ = 0;
  uint32_t Color_ = OpaqueBlack;
  TXYZ CullCenter_;
  double CullRadius_ = 0;
  TBatchTexture Texture_;
  // The draw buffer: the vertices of the drawn records, valid while BufferValid_ and drawn under BufferMask_.
  std::vector<TDxVertex> Buffer_;
  size_t BufferVertices_ = 0;
  uint32_t BufferMask_ = 0;
  int BufferLevel_ = -1;
  bool TinyLines_ = false;  // the buffer's short thinned lines are pixels
  bool BufferValid_ = false;
};

class TDxLineCollection : public TDxPrimCollection {
 public:
  static constexpr int kVertsPerPrim = 2;
  static constexpr TPrimitiveKind kPrimKind = TPrimitiveKind::LineList;
  using TDxPrimCollection::TDxPrimCollection;
  int VertsPerPrim() const override { return kVertsPerPrim; }
  TPrimitiveKind PrimKind() const override { return kPrimKind; }
};

class TDxTriangleCollection : public TDxPrimCollection {
 public:
  static constexpr int kVertsPerPrim = 3;
  static constexpr TPrimitiveKind kPrimKind = TPrimitiveKind::TriangleList;
  using TDxPrimCollection::TDxPrimCollection;
  int VertsPerPrim() const override { return kVertsPerPrim; }
  TPrimitiveKind PrimKind() const override { return kPrimKind; }
};

using TDxPrimCollections = std::vector<std::unique_ptr<TDxPrimCollection>>;

// Makes the renderer's batches for streets; every batch it makes counts its points in Counters.
class TDxBatchFactory : public IBatchFactory {
 public:
  std::unique_ptr<IPrimBatch> CreateLineBatch() override {
    auto b = std::make_unique<TDxLineCollection>(Counters);
    b->Thinning = Thinning;
    return b;
  }
  std::unique_ptr<IPrimBatch> CreateTriangleBatch() override {
    return std::make_unique<TDxTriangleCollection>(Counters);
  }
  std::shared_ptr<TDxFrameCounters> Counters = std::make_shared<TDxFrameCounters>();
  // Given to every line batch made.
  bool Thinning = true;
};

}  // namespace ulitsa
