#pragma once
// What items see of the drawing engine: per-kind batches of primitives. An item adds its lines and
// triangles to its kind's batches once, when its geometry changed; the batches cull and draw every frame.
// The model never draws itself: the renderer's batches implement this interface, and a street without a
// renderer uses plain recording batches.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/VectorMath.h"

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

struct TPrimRecord;                         // a batch's own record of one primitive
using TPrimList = std::vector<TPrimRecord*>;  // what one item added to one batch

class IPrimBatch {
 public:
  virtual ~IPrimBatch() = default;
  // 2 for line batches, 3 for triangle batches.
  virtual int VertsPerPrim() const = 0;
  // One primitive of VertsPerPrim() vertices, in the batch's current colour.
  virtual void AddPrimitive(TAbstractItem* item, const TXYZ* verts) = 0;
  // Recording protocol: ForgetRecent, add, TakeRecent into the item's list; MarkDeleted on the next rebuild.
  virtual void ForgetRecent() = 0;
  virtual void TakeRecent(TPrimList& list) = 0;
  virtual void MarkDeleted(TPrimList& list) = 0;
  virtual void RemoveItem(const TAbstractItem* item) = 0;
  // Drawing-class set used by the next Draw and stamped into new primitives (bit 0 ordinary, bit 1 technical).
  virtual void SetMask(uint32_t mask) = 0;
  virtual void SetColor(uint32_t argb) = 0;
  virtual void Draw(const TDxDrawParams& params) = 0;

  // Lines P[k] -> P[k+1] for k = first .. last - 1 (a line batch).
  void AddPolylineRange(TAbstractItem* item, const TXYZArray& p, int last, int first) {
    for (int k = first; k < last && k + 1 < static_cast<int>(p.size()); ++k) {
      if (k < 0) continue;
      TXYZ seg[2] = {p[static_cast<size_t>(k)], p[static_cast<size_t>(k) + 1]};
      AddPrimitive(item, seg);
    }
  }
  void AddPolyline(TAbstractItem* item, const TXYZArray& p) {
    AddPolylineRange(item, p, static_cast<int>(p.size()) - 1, 0);
  }
  void AddTriangleList(TAbstractItem* item, const TXYZArray& p) {
    for (size_t k = 0; k + 2 < p.size(); k += 3) AddPrimitive(item, &p[k]);
  }
};

// Makes the batches of a street: the renderer's, or recording batches without one.
class IBatchFactory {
 public:
  virtual ~IBatchFactory() = default;
  virtual std::unique_ptr<IPrimBatch> CreateLineBatch() = 0;
  virtual std::unique_ptr<IPrimBatch> CreateTriangleBatch() = 0;
};

// A batch that only keeps what was added: streets without a renderer (the command-line tool, tests).
class TRecordingBatch : public IPrimBatch {
 public:
  explicit TRecordingBatch(int vertsPerPrim);
  ~TRecordingBatch() override;
  int VertsPerPrim() const override { return Verts; }
  void AddPrimitive(TAbstractItem* item, const TXYZ* verts) override;
  void ForgetRecent() override { Recent.clear(); }
  void TakeRecent(TPrimList& list) override { list = Recent; }
  void MarkDeleted(TPrimList& list) override;
  void RemoveItem(const TAbstractItem* item) override;
  void SetMask(uint32_t mask) override { Mask = mask; }
  void SetColor(uint32_t argb) override { Color = argb; }
  void Draw(const TDxDrawParams&) override { ++Draws; }

  // Live (not deleted) primitives of an item, or of every item when nil.
  int LiveCount(const TAbstractItem* item = nullptr) const;
  int Draws = 0;

 private:
  int Verts;
  uint32_t Mask = 1, Color = 0xFF000000;
  std::vector<std::unique_ptr<TPrimRecord>> All;
  TPrimList Recent;
  size_t DeletedCount = 0;
};

class TRecordingBatchFactory : public IBatchFactory {
 public:
  std::unique_ptr<IPrimBatch> CreateLineBatch() override { return std::make_unique<TRecordingBatch>(2); }
  std::unique_ptr<IPrimBatch> CreateTriangleBatch() override { return std::make_unique<TRecordingBatch>(3); }
};

}  // namespace ulitsa
