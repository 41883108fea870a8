#pragma once
// Raster underlays: four corner points place a large picture under the plan. The picture is a pyramid of
// 256 x 256 tiles at the levels 1, 2, 4 and 8 (level 1 the finest); only the tiles near the view, at the
// level whose tiles show between about 128 and 256 pixels wide (level 1 from 128 pixels up, level 8 below
// 256 however small), are decoded
// and kept as textures, within a bounded texture memory shared by every underlay (least recently used
// out). A tile that cannot be read leaves a hole; the rest of the picture draws.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/KindDefinition.h"
#include "render/Texture.h"

namespace ulitsa {

inline constexpr int kSubLayerTile = 256;
inline constexpr std::array<int, 4> kSubLayerLevels = {1, 2, 4, 8};

// An underlay picture file opened for reading (made by the layer that knows the file format).
class ISubLayerImage {
 public:
  virtual ~ISubLayerImage() = default;
  // Tile columns and rows of a level (index 0..3 for the levels 1, 2, 4, 8).
  virtual int Columns(int levelIndex) const = 0;
  virtual int Rows(int levelIndex) const = 0;
  // The tile as a 256 x 256 picture; nothing when the level's index lacks it. A tile that cannot be
  // decoded raises EUlitsaError.
  virtual std::optional<TRgbaImage> LoadTile(int levelIndex, int column, int row) = 0;
};

// Opens an underlay file by name; raises EUlitsaError for a file it cannot read. Set once at start-up by
// the exchange layer (RegisterExchange); until then underlays show their outline only.
using TSubLayerOpener = std::function<std::unique_ptr<ISubLayerImage>(const std::string& path)>;
void SetSubLayerOpener(TSubLayerOpener opener);

// What a tile does at a paint: its texture freed, or loaded (kept when it is).
enum class TTileNeed { Free, Show };
// The rule for a tile of `level` whose side is `side` plan metres and whose centre lies `distance` from
// the view's centre, at `pixelSize` metres per pixel: freed beyond the view radius (with the tile's own
// half diagonal, so that a large tile reaching into the view is kept) or below about 128 pixels; shown
// below 256 pixels, or at any size from 128 pixels at level 1, and at level 8 at any size below 256.
TTileNeed TileNeed(int level, double side, double pixelSize, double distance, double viewRadius);

class TSubLayerItem;

// One tile of one level of an underlay.
struct TTexShell {
  TSubLayerItem* Owner = nullptr;
  int LevelIndex = 0;
  int Column = 0, Row = 0;
  bool Valid = false;
  TXYZ A, B, Cc, Dd;  // tile corners, texture coordinates (0,0), (0,1), (1,1), (1,0)
  std::unique_ptr<TTextureSurface> Texture;
  bool Broken = false;  // its block could not be decoded: a hole, not tried again
  std::list<TTexShell*>::iterator InMemory;
};

// The texture memory of every underlay: at most Limit() tiles loaded; loading one more frees the least
// recently used.
class TSubLayerTextures {
 public:
  static TSubLayerTextures& Instance();
  void SetLimit(size_t tiles);
  size_t Limit() const { return LimitValue; }
  size_t Loaded() const { return Lru.size(); }
  // Tiles decoded since the count was last reset (benchmarks and tests).
  uint64_t Decoded = 0;

  void Touch(TTexShell& s);
  void Add(TTexShell& s);
  void Remove(TTexShell& s);

 private:
  size_t LimitValue = 256;
  std::list<TTexShell*> Lru;  // most recently used first
};

class TSubLayerItem : public TAbstractItem {
  ULITSA_KIND(TSubLayerItem, TAbstractItem, TKind::SubLayer)
  // The outline and the tiles are drawn as overlays: no batch.
  static void CreateKindCollections(TStreetStructure&) {}
  ~TSubLayerItem() override;

  const std::string& FileName() const { return File; }
  // Stores the name and opens the file when it exists (a file that cannot be read leaves the item
  // without a picture); makes one shell per tile of every level, their corners computed when drawn.
  void SetImageFile(const std::string& name);
  ISubLayerImage* Image() const { return Picture.get(); }
  // Picture size in pixels (level-1 tiles × 256); 0 without a file.
  int PixelWidth() const;
  int PixelHeight() const;
  const std::vector<TTexShell>& Shells() const { return TexShells; }

  // "PSUBFILE" and the file name after the common record; optional on reading.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void AfterStreetLoaded() override;
  std::optional<double> DistanceTo(const TXYZ& p) override;
  void ContourChanged() override;
  void RebuildPrimitives() override {}
  void DrawOverlay(const TDxDrawParams& params, int mode) override;

  // The tile's corners (computed when not valid).
  void UpdateShell(TTexShell& s);

 private:
  void FreeShells();
  std::string File;
  std::unique_ptr<ISubLayerImage> Picture;
  std::vector<TTexShell> TexShells;
};

}  // namespace ulitsa
