#pragma once
// Polygon tesselator: turns a set of closed contours into triangles.
//
// Contours may nest, overlap, touch and cross themselves and each other. A vertical sweep line moves
// over the vertices in order of X (then Y); the edges it cuts are kept sorted along it, crossings of
// neighbouring edges become crossing vertices where both edges are split, and the regions between
// neighbouring boundary edges are grown as monotone pieces that are triangulated while the sweep passes.
// Small simple inputs (what a street is mostly made of) take a shorter form of the same sweep, with the
// same triangles.
//
// Orientation tests are exact (an error-bounded filter with an exact fallback), so streets at survey
// coordinates tesselate as well as at the origin, and the caller's points are never changed. Only the
// position of a crossing point is rounded.
//
// Use: AddContour for each contour, Proceed, then GetTriangles (corners) or TriangleIndices (indices into
// Points()). Tesselate does all of it for one contour.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

// Which regions are filled. EvenOdd: enclosed an odd number of times (a region enclosed twice is a hole).
// NonZero: with a non-zero winding number (glyph outlines, whose overlapping strokes stay filled).
enum class TFillRule { EvenOdd, NonZero };

class TDxTesselator3 {
 public:
  explicit TDxTesselator3(TFillRule rule = TFillRule::EvenOdd);
  ~TDxTesselator3();
  TDxTesselator3(const TDxTesselator3&) = delete;
  TDxTesselator3& operator=(const TDxTesselator3&) = delete;

  // Adds one closed contour; the points are copied. A last point equal to the first (X and Y) is dropped,
  // repeated points and vertices in line with their neighbours are removed, and a contour with fewer than
  // three vertices left is ignored (its points still take their places in Points()).
  void AddContour(std::span<const TXYZ> p);

  // Triangulates every contour added. True on success. False when the input cannot be tesselated (a
  // coordinate that is not finite or beyond 1e100, or a sweep that cannot go on, or more than 2n^2 + 16
  // sweep steps for n vertices); the triangles made until then are kept. Runs once: later calls return
  // the first result, and contours added after it are not tesselated.
  bool Proceed();

  // The corners of the triangles, three per triangle, each triangle counter-clockwise.
  TXYZArray GetTriangles() const;
  void GetTriangles(TXYZArray& out) const;
  // The same corners as indices into Points().
  const std::vector<int32_t>& TriangleIndices() const { return Indices; }
  // Every point added, contour after contour in the order given, followed by the crossing points made by
  // Proceed.
  const TXYZArray& Points() const { return Pts; }
  int InputPointCount() const { return InputCount; }
  // Contours added with at least three vertices left.
  int ContourCount() const { return Contours; }
  // Vertices left in the contours after the removal of repeated and in-line points.
  int VertexCount() const { return static_cast<int>(Verts.size()); }

  // Inputs of up to 2048 vertices that are simple (no two vertices at one place, no vertex on another
  // edge, no edges crossing or touching) are tesselated by a shorter sweep; anything else by the full one.
  // The short sweep can be turned off (before Proceed) to compare the two.
  void AllowSimpleSweep(bool on) { TrySimple = on; }
  // Whether Proceed tesselated the input with the short sweep.
  bool TookSimpleSweep() const { return TookSimple; }

  // One contour: Proceed and copy the corners into Out. The result of Proceed is returned.
  static bool Tesselate(std::span<const TXYZ> p, TXYZArray& out, TFillRule rule = TFillRule::EvenOdd);

  // Vertex classes by the sweep order (X, then Y) of a vertex's neighbours along its contour.
  enum TVertexClass : uint8_t {
    vcEnd = 0,        // both neighbours come earlier
    vcSlopeForw = 1,  // the next neighbour comes later, the previous earlier
    vcSlopeBack = 2,  // the previous neighbour comes later, the next earlier
    vcStart = 3,      // both neighbours come later
  };

 private:
  struct TVertex {
    int32_t Point;  // index into Pts
    int32_t Prev, Next;
    TVertexClass Class = vcEnd;
  };
  class TSweep;

  TFillRule Rule;
  TXYZArray Pts;
  int InputCount = 0;
  int Contours = 0;
  std::vector<TVertex> Verts;
  std::vector<int32_t> Indices;
  bool Done = false;
  bool Result = false;
  bool TrySimple = true;
  bool TookSimple = false;
};

}  // namespace ulitsa
