// The lens-correction mesh: identity grids for the frame's aspect, the fine grid rebuilt from the control
// grid, stored grids of the right size only, and the mesh the view draws.
#include <gtest/gtest.h>

#include "video/TexCorrector.h"

namespace ulitsa {
namespace {

TEST(LensGrid, IdentityFollowsTheFramesAspect) {
  struct Case {
    int w, h;
    float top;  // y of the top row
  } cases[] = {{640, 480, 0.75f}, {1280, 720, 0.5625f}, {128, 96, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const TLensGrid g = TLensGrid::Identity({c.w, c.h, c.w, c.h});
    EXPECT_EQ(g.At(0, 0), (TGridNode{0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(g.At(16, 12), (TGridNode{1, 1, 1, c.top}));
    EXPECT_EQ(g.At(-16, -12), (TGridNode{0, 0, -1, -c.top}));
    EXPECT_FLOAT_EQ(g.At(8, -6).X, 0.5f);
    EXPECT_FLOAT_EQ(g.At(8, -6).Y, -c.top / 2);
    // Stored column by column, 25 nodes a column.
    EXPECT_EQ(g.Nodes()[25], g.At(-15, -12));
  }
  // A picture smaller than its texture uses only its part of it.
  const TLensGrid part = TLensGrid::Identity({640, 480, 1024, 512});
  EXPECT_FLOAT_EQ(part.At(16, 12).U, 0.625f);
  EXPECT_FLOAT_EQ(part.At(16, 12).V, 0.9375f);
}

TEST(LensGrid, FineGridFollowsAMovedControlNode) {
  const TGridFrame f{640, 480, 640, 480};
  const TLensGrid identity = TLensGrid::Identity(f);
  TControlGrid control = TControlGrid::Identity(f);
  // The identity control grid refines to the identity grid.
  const TLensGrid same = control.Refine(f);
  for (int c = -16; c <= 16; ++c)
    for (int r = -12; r <= 12; ++r) {
      EXPECT_FLOAT_EQ(same.At(c, r).X, identity.At(c, r).X);
      EXPECT_FLOAT_EQ(same.At(c, r).Y, identity.At(c, r).Y);
    }
  control.At(2, 1).X += 0.08f;
  control.At(2, 1).Y -= 0.04f;
  const TLensGrid fine = control.Refine(f);
  EXPECT_FLOAT_EQ(fine.At(4, 2).X, control.At(2, 1).X) << "the node itself";
  EXPECT_FLOAT_EQ(fine.At(4, 2).Y, control.At(2, 1).Y);
  EXPECT_FLOAT_EQ(fine.At(5, 2).X, identity.At(5, 2).X + 0.04f) << "half way to the next control node";
  EXPECT_FLOAT_EQ(fine.At(4, 3).Y, identity.At(4, 3).Y - 0.02f);
  // The centre of a cell with the moved node at one corner moves a quarter.
  EXPECT_FLOAT_EQ(fine.At(5, 3).X, identity.At(5, 3).X + 0.02f);
  EXPECT_FLOAT_EQ(fine.At(3, 1).X, identity.At(3, 1).X + 0.02f);
  EXPECT_EQ(fine.At(7, 2), identity.At(7, 2)) << "beyond the neighbouring cells nothing moves";
  EXPECT_EQ(fine.At(4, 2).U, identity.At(4, 2).U) << "texture coordinates stay the identity ones";
}

TEST(TexCorrector, StoredGridOfTheWrongSizeIsIgnored) {
  TTexSphereCorrector3 mesh;
  TLensGrid moved = TLensGrid::Identity({640, 480, 640, 480});
  moved.At(3, 4).X = 0.3f;
  const std::vector<uint8_t> bytes = moved.ToBytes();
  ASSERT_EQ(bytes.size(), 13200u);
  EXPECT_FALSE(mesh.LoadGrid(std::span(bytes).first(bytes.size() - 1)));
  EXPECT_NE(mesh.Grid().At(3, 4), moved.At(3, 4));
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(mesh.LoadGrid(longer));
  EXPECT_TRUE(mesh.LoadGrid(bytes));
  EXPECT_EQ(mesh.Grid().ToBytes(), bytes);
  // A loaded grid survives frames of another size; the identity grid follows them.
  TTexSphereCorrector3 fresh;
  fresh.LoadBitmap(TFrameImage(1280, 720, 0xFF808080u));
  EXPECT_FLOAT_EQ(fresh.Grid().At(0, 12).Y, 0.5625f);
  mesh.LoadBitmap(TFrameImage(1280, 720, 0xFF808080u));
  EXPECT_EQ(mesh.Grid().ToBytes(), bytes);
}

TEST(TexCorrector, MeshCoversTheFrameWithTheTextureUpright) {
  TTexSphereCorrector3 mesh;
  TFrameImage frame(64, 48, 0xFF000000u);
  frame.At(0, 0) = 0xFFFF0000u;  // top-left red
  mesh.LoadBitmap(frame);
  EXPECT_EQ(mesh.Texture().TextureWidth(), 64);
  EXPECT_EQ(mesh.Texture().TextureHeight(), 48);
  const std::vector<TGridNode> v = mesh.MeshVertices();
  ASSERT_EQ(v.size(), 4608u);
  // The top-left corner of the frame (x = -1, y = 0.75) samples the top-left of the texture, where the
  // renderer's v is 0.
  bool found = false;
  for (const TGridNode& n : v)
    if (n.X == -1 && n.Y == 0.75f) {
      found = true;
      EXPECT_FLOAT_EQ(n.U, 0);
      EXPECT_FLOAT_EQ(n.V, 0);
    }
  EXPECT_TRUE(found);
  // Black pixels of the picture stay opaque.
  EXPECT_EQ(mesh.Texture().UploadImage().Pixel(5, 5)[3], 255);
}

}  // namespace
}  // namespace ulitsa
