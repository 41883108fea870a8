#pragma once
// What items see of the drawing engine: per-kind batches of primitives. An item adds its lines and
// triangles to its kind's batches once, when its geometry changed; the batches cull and draw every frame.
// The model never draws itself: the renderer's batches (TDxPrimCollection, PrimCollection.h) implement this
// interface, and a street without a renderer uses plain recording batches.
//
// The protocol between an item and its kind's batches: on a rebuild the item calls MarkDeleted with its
// previous records of every batch, ForgetRecent on every batch, adds its primitives, then TakeRecent into
// its own per-batch record list; when it is destroyed it calls MarkDeleted with its records. The street
// draws a kind by setting each batch's mask to the drawer's drawing-class set and calling Draw.
//
// Every adder works in street coordinates (doubles) and passes each position through LocalMatrix. The
// geometric adders are helpers over AddPrimitive / AddTexturedPrimitive, so every batch offers them; line
// adders do nothing on a triangle batch and triangle adders nothing on a line batch.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "geom/MatrixShell.h"
#include "geom/VectorMath.h"
#include "render/Texture.h"

namespace ulitsa {

class TAbstractItem;
class TdxRenderer;

// What every drawing routine receives: the renderer, the point of interest (the plan view's centre or the
// camera position) and the radius in metres beyond which items need not be drawn.
struct TDxDrawParams {
  TdxRenderer* Renderer = nullptr;
  TXYZ Center;
  double ViewRadius = 0;
};

// Drawing classes: bit 0 ordinary, bit 1 technical detail. A primitive with an empty set is always drawn.
inline constexpr uint32_t DrawClassOrdinary = 1;
inline constexpr uint32_t DrawClassTechnical = 2;

// What a batch keeps of every primitive; each batch kind extends it with its own data.
struct TPrimRecord {
  TAbstractItem* Owner = nullptr;
  uint32_t Mask = 0;  // drawing classes stamped when added
  bool Deleted = false;
};
using TPrimList = std::vector<TPrimRecord*>;  // what one item added to one batch

// A vertex as adders hand it in: a street point and its texture coordinates.
struct TPrimVertex {
  TXYZ P;
  double U = 0, V = 0;
};

// The band width is w = |OffsetA - OffsetB|. Each interior point of the path whose corner is not nearly
// straight (|sin| of the turn at least 0.3) becomes three points: one on the incoming segment at a share
// min(w / its length, 0.3) from the corner, the corner, one on the outgoing segment at min(w / its
// length, 0.3). The ends and nearly straight points are copied.
TXYZArray BevelMarkingCorners(std::span<const TXYZ> p, double width);

// A batch's texture: one of its own, or a shared one (a font texture) that it does not own and forgets
// when it is destroyed.
class TBatchTexture : private ITextureListener {
 public:
  TBatchTexture() = default;
  ~TBatchTexture() override;
  TBatchTexture(const TBatchTexture&) = delete;
  TBatchTexture& operator=(const TBatchTexture&) = delete;
  // Frees an owned texture and makes a new empty one.
  TTextureSurface& Own();
  // Frees an owned texture and refers to t (nullptr: none).
  void Use(const TTextureSurface* t);
  const TTextureSurface* Get() const { return Ref; }
  bool Owned() const { return OwnedTexture != nullptr; }

 private:
  void TextureDestroyed(const TTextureSurface* t) override;
  void Listen(bool on);
  std::unique_ptr<TTextureSurface> OwnedTexture;
  const TTextureSurface* Ref = nullptr;
  bool Listening = false;
};

class IPrimBatch {
 public:
  virtual ~IPrimBatch() = default;
  // The most vertices a primitive has (a triangle).
  static constexpr int kMaxVerts = 3;
  // 2 for line batches, 3 for triangle batches.
  virtual int VertsPerPrim() const = 0;
  // One primitive of VertsPerPrim() vertices, in the batch's current colour, U = V = 0.
  virtual void AddPrimitive(TAbstractItem* item, const TXYZ* verts) = 0;
  // The same with texture coordinates. Batches that keep none drop them (the default).
  virtual void AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts);
  // Recording protocol: ForgetRecent, add, TakeRecent into the item's list; MarkDeleted on the next rebuild
  // (it empties the list: its records are the batch's to free from then on).
  virtual void ForgetRecent() = 0;
  virtual void TakeRecent(TPrimList& list) = 0;
  virtual void MarkDeleted(TPrimList& list) = 0;
  // Removes and frees at once every record of the item (its record lists must not be used afterwards).
  virtual void RemoveItem(const TAbstractItem* item) = 0;
  // Drawing-class set used by the next Draw and stamped into new primitives (bit 0 ordinary, bit 1 technical).
  virtual void SetMask(uint32_t mask) = 0;
  virtual void SetColor(uint32_t argb) = 0;
  virtual void Draw(const TDxDrawParams& params) = 0;
  // Frees every record and empties every list; LocalMatrix becomes the identity.
  virtual void ClearAll() {}

  // ---- texture ----
  // Frees a texture the batch owns and makes a new empty one of its own (returned for setting up), or
  // nullptr for a batch that keeps no texture.
  virtual TTextureSurface* OwnTexture() { return nullptr; }
  // Frees a texture the batch owns and draws with t, which it does not own (a shared font texture); nullptr
  // draws untextured.
  virtual void UseTexture(const TTextureSurface* /*t*/) {}
  // OwnTexture, then the bitmap file is read into it; a file that cannot be read raises EUlitsaError naming
  // it (the batch keeps its empty texture).
  virtual void LoadTexture(const std::filesystem::path& /*path*/) {}
  virtual const TTextureSurface* Texture() const { return nullptr; }

  // Every added position passes through it; identity unless an adder sets it.
  TMatrixShell LocalMatrix;

  // ---- adders ----
  // count consecutive primitives of VertsPerPrim() points each.
  void AddPrimitives(TAbstractItem* item, const TXYZ* verts, size_t count);

  // Line batches. Lines P[2k] -> P[2k+1].
  void AddSegments(TAbstractItem* item, std::span<const TXYZ> p);
  // Lines P[k] -> P[k+1] for k = first .. last - 1 (k outside the array is skipped).
  void AddPolylineRange(TAbstractItem* item, std::span<const TXYZ> p, int last, int first);
  // Lines P[k] -> P[k+1] for every k; nothing for fewer than two points.
  void AddPolyline(TAbstractItem* item, std::span<const TXYZ> p);
  // AddPolyline and the line from the last point back to the first.
  void AddClosedPolyline(TAbstractItem* item, std::span<const TXYZ> p);

  // Triangle batches. One triangle per complete triple, U = V = 0.
  void AddTriangleList(TAbstractItem* item, std::span<const TXYZ> p);
  // For each complete group p0..p3: triangles (p0, p1, p3) and (p2, p3, p0).
  void AddQuads(TAbstractItem* item, std::span<const TXYZ> p);
  // Triangles as AddTriangleList, textured in the plan: U = X / periodX, V = Y / periodY, a period that is
  // zero, negative or not finite counting as 1. U and V are shifted by whole periods towards 0, which the
  // wrapping texture does not show, so that they keep their precision at survey coordinates.
  void AddPlanarTextured(TAbstractItem* item, std::span<const TXYZ> p, double periodX, double periodY);
  // A band along the points first..last between the offsets a and b (positive to the left of the direction
  // of travel), square at both ends and mitred at every interior point, as two triangles per segment. With
  // a period other than 0 the band is textured: U is the centre-line length travelled divided by the
  // period, V is va on side a and vb on side b; with period 0 (or not finite) U = V = 0. Nothing unless the
  // path has two points and 0 <= first < last < its length.
  void AddRibbon(TAbstractItem* item, std::span<const TXYZ> p, int first, int last, double offsetA, double offsetB,
                 double period, double va, double vb);
  // A ribbon over the whole path; textured ones first bevel the path's sharp corners (BevelMarkingCorners).
  void AddMarkingRibbon(TAbstractItem* item, std::span<const TXYZ> p, double offsetA, double offsetB, double period,
                        double va, double vb);

 protected:
  // AddTexturedPrimitive with U = V = 0: an AddPrimitive for batches that keep texture coordinates.
  void AddUntextured(TAbstractItem* item, const TXYZ* verts);
};

// Makes the batches of a street: the renderer's, or recording batches without one.
class IBatchFactory {
 public:
  virtual ~IBatchFactory() = default;
  virtual std::unique_ptr<IPrimBatch> CreateLineBatch() = 0;
  virtual std::unique_ptr<IPrimBatch> CreateTriangleBatch() = 0;
};

// What a recording batch keeps of a primitive: positions after LocalMatrix, texture coordinates, colour.
struct TRecordedPrim : TPrimRecord {
  uint32_t Color = 0;
  std::vector<TPrimVertex> Verts;
};

// A batch that only keeps what was added: streets without a renderer (the command-line tool, tests).
class TRecordingBatch : public IPrimBatch {
 public:
  explicit TRecordingBatch(int vertsPerPrim);
  ~TRecordingBatch() override;
  int VertsPerPrim() const override { return Verts; }
  void AddPrimitive(TAbstractItem* item, const TXYZ* verts) override;
  void AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) override;
  void ForgetRecent() override { Recent.clear(); }
  void TakeRecent(TPrimList& list) override { list = Recent; }
  void MarkDeleted(TPrimList& list) override;
  void RemoveItem(const TAbstractItem* item) override;
  void SetMask(uint32_t mask) override { Mask = mask; }
  void SetColor(uint32_t argb) override { Color = argb; }
  void Draw(const TDxDrawParams&) override { ++Draws; }
  void ClearAll() override;
  // The texture is kept as plain data; LoadTexture only notes the file (nothing is read).
  TTextureSurface* OwnTexture() override;
  void UseTexture(const TTextureSurface* t) override;
  void LoadTexture(const std::filesystem::path& path) override;
  const TTextureSurface* Texture() const override { return Tex.Get(); }

  // Live (not deleted) primitives of an item, or of every item when nil, in the order they were added.
  int LiveCount(const TAbstractItem* item = nullptr) const;
  std::vector<const TRecordedPrim*> LivePrimitives(const TAbstractItem* item = nullptr) const;
  int Draws = 0;
  std::filesystem::path LoadedTexture;  // the file of the last LoadTexture

 private:
  int Verts;
  uint32_t Mask = 1, Color = 0xFF000000;
  std::vector<std::unique_ptr<TRecordedPrim>> All;
  // Deleted records that compaction took out, for the next primitives added.
  std::vector<std::unique_ptr<TRecordedPrim>> Spare;
  TPrimList Recent;
  size_t DeletedCount = 0;
  TBatchTexture Tex;
};

class TRecordingBatchFactory : public IBatchFactory {
 public:
  std::unique_ptr<IPrimBatch> CreateLineBatch() override { return std::make_unique<TRecordingBatch>(2); }
  std::unique_ptr<IPrimBatch> CreateTriangleBatch() override { return std::make_unique<TRecordingBatch>(3); }
};

}  // namespace ulitsa
