#include "render/PrimCollection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Texture.h"

namespace ulitsa {

struct TDxPrimCollection::TRecord : TPrimRecord {
  float Radius = 0;  // the largest |x - cx| + |y - cy| over the vertices
  TXYZ Centre;       // the vertices' mean X and Y, Z = 0
  TDxVertex V[3];    // VertsPerPrim() of them, positions relative to the batch origin
};

namespace {

bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

}  // namespace

// Keeps the batch told when the shared texture it draws with goes away.
class TDxPrimCollection::TTextureWatch : public ITextureListener {
 public:
  explicit TTextureWatch(TDxPrimCollection& owner) : Owner(owner) { TTextureSurface::AddListener(this); }
  ~TTextureWatch() override { TTextureSurface::RemoveListener(this); }
  void TextureDestroyed(const TTextureSurface* t) override {
    if (Owner.Texture_ == t) Owner.Texture_ = nullptr;
  }

 private:
  TDxPrimCollection& Owner;
};

TDxPrimCollection::TDxPrimCollection(std::shared_ptr<TDxFrameCounters> counters) : Counters_(std::move(counters)) {}

TDxPrimCollection::~TDxPrimCollection() {
  Watch_.reset();
  for (TRecord* r : All_) delete r;
}

// ---- adding ----

void TDxPrimCollection::AddPrimitive(TAbstractItem* item, const TXYZ* verts) {
  const int n = VertsPerPrim();
  if (n <= 0 || n > 3) return;
  TPrimVertex v[3];
  for (int i = 0; i < n; ++i) v[i].P = verts[i];
  AddTexturedPrimitive(item, v);
}

void TDxPrimCollection::AddTexturedPrimitive(TAbstractItem* item, const TPrimVertex* verts) {
  const int n = VertsPerPrim();
  if (n <= 0 || n > 3) return;
  TXYZ p[3];
  double cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = verts[i].P;
    LocalMatrix.TransformPoint(p[i]);
    // Degenerate geometry upstream: such a primitive could never be culled or drawn sensibly.
    if (!Finite(p[i])) return;
    cx += p[i].X;
    cy += p[i].Y;
  }
  cx /= n;
  cy /= n;
  double radius = 0;
  for (int i = 0; i < n; ++i) radius = std::max(radius, std::fabs(p[i].X - cx) + std::fabs(p[i].Y - cy));
  if (!HasOrigin_) {
    Origin_ = {std::nearbyint(p[0].X), std::nearbyint(p[0].Y), std::nearbyint(p[0].Z)};
    HasOrigin_ = true;
  }
  auto* r = new TRecord;
  r->Owner = item;
  r->Mask = Mask_;
  r->Centre = {cx, cy, 0};
  r->Radius = static_cast<float>(radius);
  for (int i = 0; i < n; ++i)
    r->V[i] = TDxVertex{static_cast<float>(p[i].X - Origin_.X),
                        static_cast<float>(p[i].Y - Origin_.Y),
                        static_cast<float>(p[i].Z - Origin_.Z),
                        Color_,
                        static_cast<float>(verts[i].U),
                        static_cast<float>(verts[i].V)};
  All_.push_back(r);
  Recent_.push_back(r);
  if (PassesCull(*r)) {
    Visible_.push_back(r);
    BufferValid_ = false;
  }
}

// ---- the item protocol ----

void TDxPrimCollection::MarkDeleted(TPrimList& list) {
  for (TPrimRecord* r : list)
    if (!r->Deleted) {
      r->Deleted = true;
      ++DeletedCount_;
      BufferValid_ = false;
    }
  list.clear();
}

void TDxPrimCollection::RemoveItem(const TAbstractItem* item) {
  const auto owned = [&](const TPrimRecord* r) { return r->Owner == item; };
  std::erase_if(Recent_, owned);
  if (std::erase_if(Visible_, owned) > 0) BufferValid_ = false;
  std::erase_if(All_, [&](TRecord* r) {
    if (r->Owner != item) return false;
    if (r->Deleted) --DeletedCount_;
    delete r;
    return true;
  });
}

void TDxPrimCollection::Compact() {
  const auto deleted = [](const TPrimRecord* r) { return r->Deleted; };
  std::erase_if(Recent_, deleted);
  std::erase_if(Visible_, deleted);
  std::erase_if(All_, [](TRecord* r) {
    if (!r->Deleted) return false;
    delete r;
    return true;
  });
  DeletedCount_ = 0;
  BufferValid_ = false;
}

void TDxPrimCollection::ClearAll() {
  Recent_.clear();
  Visible_.clear();
  for (TRecord* r : All_) delete r;
  All_.clear();
  DeletedCount_ = 0;
  HasOrigin_ = false;
  Origin_ = {};
  LocalMatrix.LoadIdentity();
  BufferValid_ = false;
}

void TDxPrimCollection::SetMask(uint32_t mask) { Mask_ = mask; }

// ---- texture ----

TTextureSurface* TDxPrimCollection::OwnTexture() {
  Watch_.reset();
  OwnedTexture_ = std::make_unique<TTextureSurface>();
  Texture_ = OwnedTexture_.get();
  return OwnedTexture_.get();
}

void TDxPrimCollection::UseTexture(const TTextureSurface* t) {
  OwnedTexture_.reset();
  Texture_ = t;
  if (t && !Watch_) Watch_ = std::make_unique<TTextureWatch>(*this);
  if (!t) Watch_.reset();
}

void TDxPrimCollection::LoadTexture(const std::filesystem::path& path) { OwnTexture()->LoadFromFile(path); }

// ---- culling and drawing ----

bool TDxPrimCollection::PassesCull(const TRecord& r) const {
  return !r.Deleted && Distance(CullCenter_, r.Centre) - r.Radius - CullMargin < CullRadius_;
}

void TDxPrimCollection::Recull(const TXYZ& center, double radius) {
  CullCenter_ = center;
  CullRadius_ = radius;
  Visible_.clear();
  for (TRecord* r : All_)
    if (PassesCull(*r)) Visible_.push_back(r);
  BufferValid_ = false;
}

void TDxPrimCollection::FillBuffer() {
  const size_t n = static_cast<size_t>(VertsPerPrim());
  if (Buffer_.size() < Visible_.size() * n) Buffer_.resize(Visible_.size() * n);
  TDxVertex* out = Buffer_.data();
  for (const TRecord* r : Visible_) {
    if (r->Deleted || (r->Mask != 0 && (r->Mask & Mask_) == 0)) continue;
    std::memcpy(out, r->V, n * sizeof(TDxVertex));
    out += n;
  }
  BufferVertices_ = static_cast<size_t>(out - Buffer_.data());
  BufferMask_ = Mask_;
  BufferValid_ = true;
}

void TDxPrimCollection::Draw(const TDxDrawParams& params) {
  if (DeletedCount_ > 0 && DeletedCount_ >= All_.size() / 10) Compact();
  if (All_.empty()) return;
  const size_t n = static_cast<size_t>(VertsPerPrim());
  if (Counters_) Counters_->TotalPoints += n * All_.size();
  if (std::fabs(params.ViewRadius - CullRadius_) + Distance(params.Center, CullCenter_) >= CullMargin)
    Recull(params.Center, params.ViewRadius);
  if (Visible_.empty()) return;
  if (!BufferValid_ || BufferMask_ != Mask_) FillBuffer();
  if (Counters_) Counters_->DrawnPoints += BufferVertices_;
  if (!params.Renderer || BufferVertices_ == 0) return;

  TdxRenderer& r = *params.Renderer;
  TVertexOriginScope origin(r, Origin_);
  struct TUnbind {
    TdxRenderer* R;
    ~TUnbind() {
      if (R) R->SetTexture(nullptr);
    }
  } unbind{Texture_ ? &r : nullptr};
  if (Texture_) Texture_->Bind(r);
  const TPrimitiveKind kind = PrimKind();
  size_t at = 0;
  for (; BufferVertices_ - at > ChunkVertices; at += ChunkVertices)
    r.DrawVertices(kind, PrimitivesForVertices(kind, ChunkVertices), &Buffer_[at]);
  r.DrawVertices(kind, PrimitivesForVertices(kind, BufferVertices_ - at), &Buffer_[at]);
}

}  // namespace ulitsa
