// Picture textures: rasterising through the registered service and the content-keyed cache.
#include "render/PictureTextures.h"

#include <algorithm>
#include <atomic>

#include "render/Metafile.h"

namespace ulitsa {

namespace {
std::atomic<IPictureRasterizer*> Rasterizer{nullptr};
}

void SetPictureRasterizer(IPictureRasterizer* rasterizer) { Rasterizer = rasterizer; }
IPictureRasterizer* PictureRasterizer() { return Rasterizer; }

int PictureTextureSide(int units) { return units <= 1000 ? 256 : units <= 3000 ? 512 : 1024; }

TRgbaImage RasterizePicture(const std::vector<uint8_t>& bytes) {
  // Read once, so that the check and the call below use the same pointer even if another thread
  // registers a new one in between.
  IPictureRasterizer* r = PictureRasterizer();
  const auto [w, h] = PictureSize(bytes);
  if (!r || w <= 0 || h <= 0) return {};
  // Each side is sized by itself: 900 x 2000 units give a 256 x 512 texture, with the picture
  // drawn at 254 x 510 and copied in from (1, 1).
  const int tw = PictureTextureSide(w), th = PictureTextureSide(h);
  const std::string svg = PictureToSvg(bytes, tw - 2, th - 2);
  if (svg.empty()) return {};
  const TRgbaImage inner = r->RasterizeSvg(svg, tw - 2, th - 2);
  // The row copies below rely on exactly this size.
  if (inner.Width != tw - 2 || inner.Height != th - 2) return {};
  TRgbaImage out(tw, th);
  for (int y = 0; y < inner.Height; ++y)
    std::copy_n(inner.Pixel(0, y), static_cast<size_t>(inner.Width) * 4, out.Pixel(1, y + 1));
  return out;
}

uint64_t PictureHash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

TPictureTextureCache::TList::const_iterator TPictureTextureCache::Find(const std::vector<uint8_t>& bytes,
                                                                       uint64_t hash) const {
  const auto [from, to] = ByHash_.equal_range(hash);
  // Equal hashes may belong to different pictures, so the bytes decide.
  for (auto it = from; it != to; ++it)
    if (it->second->Bytes == bytes) return it->second;
  return Entries_.end();
}

bool TPictureTextureCache::Holds(const std::vector<uint8_t>& bytes) const {
  return Find(bytes, PictureHash(bytes)) != Entries_.end();
}

const TTextureSurface* TPictureTextureCache::Texture(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  const uint64_t hash = PictureHash(bytes);
  if (auto found = Find(bytes, hash); found != Entries_.end()) {
    Entries_.splice(Entries_.begin(), Entries_, found);  // iterators stay good
    return Entries_.front().Surface.get();
  }
  // Limit_ is at least 1, so this leaves room for the new entry. The maps hold iterators into the
  // list, so an entry's map records go before the entry itself; comparing iterators spares another
  // picture with the same hash.
  while (Entries_.size() >= Limit_) {
    auto last = std::prev(Entries_.end());
    const uint64_t lastHash = PictureHash(last->Bytes);
    const auto [from, to] = ByHash_.equal_range(lastHash);
    for (auto it = from; it != to; ++it)
      if (it->second == last) {
        ByHash_.erase(it);
        break;
      }
    for (const auto& h : last->Holders) ByPicture_.erase(h.get());
    Entries_.erase(last);
  }
  auto surface = std::make_unique<TTextureSurface>();
  surface->MinFilter = surface->MagFilter = TTextureSurface::FilterLinear;
  surface->AddressU = surface->AddressV = TTextureSurface::AddressClamp;
  surface->SetNoColorKey();
  // An empty image is kept like any other, so a picture that could not be drawn is not tried again
  // until its entry is evicted or the cache cleared.
  surface->Assign(RasterizePicture(bytes));
  Entries_.push_front(TEntry{bytes, std::move(surface), {}});
  ByHash_.emplace(hash, Entries_.begin());
  return Entries_.front().Surface.get();
}

const TTextureSurface* TPictureTextureCache::Texture(const std::shared_ptr<const std::vector<uint8_t>>& picture) {
  if (!picture || picture->empty()) return nullptr;
  if (auto found = ByPicture_.find(picture.get()); found != ByPicture_.end()) {
    Entries_.splice(Entries_.begin(), Entries_, found->second);
    return Entries_.front().Surface.get();
  }
  const TTextureSurface* t = Texture(*picture);
  // The entry just used is the first one.
  Entries_.front().Holders.push_back(picture);
  // Holding the shared pointer keeps its address from being reused by another picture while it is
  // a key here. Shared pictures of equal content use one entry, each with its own key.
  ByPicture_.emplace(picture.get(), Entries_.begin());
  return t;
}

void TPictureTextureCache::Clear() {
  ByPicture_.clear();
  ByHash_.clear();
  Entries_.clear();
}

}  // namespace ulitsa
