#pragma once
// Textures made from vector pictures (sign plates), kept by the drawing context that draws them.
//
// The core turns a picture into SVG text (Metafile.h); drawing that text into pixels is a service of the
// windowing side, registered once at start-up (SetPictureRasterizer). Without one, pictures draw as
// nothing.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Texture.h"

namespace ulitsa {

class IPictureRasterizer {
 public:
  virtual ~IPictureRasterizer() = default;
  // The SVG drawn into width x height pixels over a transparent background; an empty image when the text
  // is no picture.
  virtual TRgbaImage RasterizeSvg(const std::string& svg, int width, int height) = 0;
};
// The rasteriser of the run (not owned); nullptr removes it.
void SetPictureRasterizer(IPictureRasterizer* rasterizer);
IPictureRasterizer* PictureRasterizer();

// The side of a picture's texture for a picture side of `units`: 256 up to 1000, 512 up to 3000, else 1024.
int PictureTextureSide(int units);
// A picture's pixels as its texture holds them: the picture stretched into the texture less a one-pixel
// transparent border (so that clamped sampling never smears its edge). Empty without a rasteriser or when
// the picture cannot be drawn.
TRgbaImage RasterizePicture(const std::vector<uint8_t>& bytes);

// Textures by picture content: one texture per distinct byte stream; past the limit the texture used
// longest ago goes. Textures handed out stay good until the next Texture call that makes a new one.
class TPictureTextureCache {
 public:
  // Pictures that many plates in one view show (a hundred distinct signs are common) fit without textures
  // being made anew every frame.
  static constexpr size_t kDefaultLimit = 128;
  explicit TPictureTextureCache(size_t limit = kDefaultLimit) : Limit_(limit < 1 ? 1 : limit) {}
  // The texture of the picture: found by content or made now (linear filtering, clamped addressing, the
  // picture's own transparency). nullptr for an empty picture.
  const TTextureSurface* Texture(const std::vector<uint8_t>& bytes);
  // The same for a shared picture: found by the picture itself first (no bytes compared), which the cache
  // keeps alive while its texture is kept.
  const TTextureSurface* Texture(const std::shared_ptr<const std::vector<uint8_t>>& picture);
  size_t Count() const { return Entries_.size(); }
  // Whether a texture of these bytes is kept (a lookup that does not count as a use).
  bool Holds(const std::vector<uint8_t>& bytes) const;
  void Clear();

 private:
  struct TEntry {
    std::vector<uint8_t> Bytes;
    std::unique_ptr<TTextureSurface> Surface;
    std::vector<std::shared_ptr<const std::vector<uint8_t>>> Holders;  // the shared pictures found as this
  };
  using TList = std::list<TEntry>;  // most recently used first
  TList::const_iterator Find(const std::vector<uint8_t>& bytes, uint64_t hash) const;
  size_t Limit_;
  TList Entries_;
  std::unordered_multimap<uint64_t, TList::iterator> ByHash_;
  std::unordered_map<const std::vector<uint8_t>*, TList::iterator> ByPicture_;
};

// A content hash of a byte stream (FNV-1a, 64 bits).
uint64_t PictureHash(const std::vector<uint8_t>& bytes);

}  // namespace ulitsa
