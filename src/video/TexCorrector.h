#pragma once
// The lens correction of the video view: the frame picture is drawn as a textured mesh whose nodes can be
// displaced, so that a picture taken through a real lens lines up with the plan drawn through an ideal
// pinhole.
//
// The grid has 33 columns x 25 rows of nodes, stored column by column (node (c, r), c = -16..16 and
// r = -12..12 from the centre, is element (c + 16) * 25 + (r + 12)); each node is four 32-bit floats u, v,
// x, y: the texture coordinate (v = 0 at the bottom of the picture) and the position in frame units
// (x = -1 .. 1 spans the displayed frame width, y upwards in the same unit). The stored form (a stream's
// "TextureGrid" section and ".TexGrid" files) is exactly those 13200 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/Texture.h"
#include "video/FrameImage.h"

namespace ulitsa {

class TdxRenderer;

struct TGridNode {
  float U = 0, V = 0, X = 0, Y = 0;
  bool operator==(const TGridNode&) const = default;
};

inline constexpr int kGridHalfColumns = 16, kGridHalfRows = 12;
inline constexpr int kGridColumns = 2 * kGridHalfColumns + 1, kGridRows = 2 * kGridHalfRows + 1;
inline constexpr int kGridNodes = kGridColumns * kGridRows;
inline constexpr size_t kGridBytes = kGridNodes * sizeof(TGridNode);
static_assert(kGridBytes == 13200);
// The control grid from which the fine one is rebuilt: 17 x 13 nodes, c = -8..8, r = -6..6.
inline constexpr int kControlHalfColumns = 8, kControlHalfRows = 6;
inline constexpr int kControlColumns = 2 * kControlHalfColumns + 1, kControlRows = 2 * kControlHalfRows + 1;

// The picture's size and the texture's: the texture coordinates of a grid span bw / tw and bh / th.
struct TGridFrame {
  int BitmapWidth = 640, BitmapHeight = 480;
  int TextureWidth = 640, TextureHeight = 480;
};

class TLensGrid {
 public:
  TLensGrid() : Nodes_(kGridNodes) {}
  TGridNode& At(int c, int r) { return Nodes_[size_t((c + kGridHalfColumns) * kGridRows + r + kGridHalfRows)]; }
  const TGridNode& At(int c, int r) const {
    return Nodes_[size_t((c + kGridHalfColumns) * kGridRows + r + kGridHalfRows)];
  }
  const std::vector<TGridNode>& Nodes() const { return Nodes_; }

  // No correction: the picture fills the frame undistorted (y spans the frame's own aspect).
  static TLensGrid Identity(const TGridFrame& f);
  // The stored bytes; FromBytes gives nullopt unless they are exactly kGridBytes.
  std::vector<uint8_t> ToBytes() const;
  static std::optional<TLensGrid> FromBytes(std::span<const uint8_t> bytes);

 private:
  std::vector<TGridNode> Nodes_;
};

class TControlGrid {
 public:
  TControlGrid() : Nodes_(size_t(kControlColumns * kControlRows)) {}
  TGridNode& At(int c, int r) {
    return Nodes_[size_t((c + kControlHalfColumns) * kControlRows + r + kControlHalfRows)];
  }
  const TGridNode& At(int c, int r) const {
    return Nodes_[size_t((c + kControlHalfColumns) * kControlRows + r + kControlHalfRows)];
  }
  static TControlGrid Identity(const TGridFrame& f);
  // The fine grid: node positions interpolated cell by cell (corners, edge midpoints and the centre of
  // each control cell), every texture coordinate the identity one.
  TLensGrid Refine(const TGridFrame& f) const;

 private:
  std::vector<TGridNode> Nodes_;
};

// The mesh of one video view: its texture, sized to the frame, and its grid.
class TTexSphereCorrector3 {
 public:
  // A texture of at least width x height (0: the picture's size) and the identity grid of a 640 x 480 frame.
  TTexSphereCorrector3(int textureWidth = 0, int textureHeight = 0);

  // Uploads the frame. The texture follows the frame's size; a frame of another size than the last one
  // resets an identity grid to the new aspect (a grid loaded from a stream is kept).
  void LoadBitmap(const TFrameImage& frame);
  int BitmapWidth() const { return Frame_.BitmapWidth; }
  int BitmapHeight() const { return Frame_.BitmapHeight; }
  const TTextureSurface& Texture() const { return Texture_; }

  TLensGrid& Grid() { return Grid_; }
  const TLensGrid& Grid() const { return Grid_; }
  // Takes the grid from stored bytes when they are exactly the grid's size; false (grid kept) otherwise.
  bool LoadGrid(std::span<const uint8_t> bytes);
  void ResetGrid() {
    Grid_ = TLensGrid::Identity(Frame_);
    IdentityGrid_ = true;
  }

  // Draws the mesh over the frame rectangle of width frameRectWidth in a box of the renderer's viewport:
  // all matrices pushed, the projection a scale so that frame units are half the frame rectangle's width.
  void Draw(TdxRenderer& renderer, int frameRectWidth) const;
  // The 4608 vertices Draw emits (two triangles per cell), texture coordinates with v = 0 at the top of
  // the picture as the renderer samples them.
  std::vector<TGridNode> MeshVertices() const;

 private:
  TGridFrame Frame_;
  int ForcedWidth_, ForcedHeight_;
  TTextureSurface Texture_;
  TLensGrid Grid_;
  bool IdentityGrid_ = true;
};

}  // namespace ulitsa
