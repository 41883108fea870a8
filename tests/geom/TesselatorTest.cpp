/*
 * Measures the triangles made by TDxTesselator3 against the contours they came from, instead of
 * against stored triangle lists. Contours go in by AddContour, Proceed does the work, and
 * ExpectSound then compares the triangles with winding numbers taken straight from the input
 * edges, at random points and along random vertical lines. The outcome it returns is handed on for
 * comparison with GLU or with the tesselator's own full sweep. Many figures run twice, at the
 * origin and moved by kCity, where large coordinates leave fewer digits for small differences.
 * Random input comes from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geom/GluOracle.h"
#include "geom/TessShapes.h"
#include "geom/Tesselator.h"
#include "geom/VectorMath.h"

using namespace ulitsa;
using namespace ulitsa::test;

namespace {

using TContours = std::vector<TXYZArray>;

// Starts inside out, with the low sides at +infinity and the high sides at -infinity, so the first
// Add sets all four. Until then the box is empty and Extent gives -infinity, which callers have to
// guard against.
struct TBox {
  double X0 = INFINITY, Y0 = INFINITY, X1 = -INFINITY, Y1 = -INFINITY;
  void Add(const TXYZ& p) {
    X0 = std::min(X0, p.X);
    Y0 = std::min(Y0, p.Y);
    X1 = std::max(X1, p.X);
    Y1 = std::max(Y1, p.Y);
  }
  double Extent() const { return std::max(X1 - X0, Y1 - Y0); }
};

TBox BoxOf(const TContours& cs) {
  TBox b;
  for (const auto& c : cs)
    for (const auto& p : c) b.Add(p);
  return b;
}

// Input edges in horizontal strips: winding numbers by a ray to +X, and edges near a point.
class TEdgeIndex {
 public:
  // Points are copied into Edges, so the contours need not outlive the index. The last point of
  // each contour is joined back to its first by the modulo.
  TEdgeIndex(const TContours& cs, double pad) : Box(BoxOf(cs)), Pad(pad) {
    for (const auto& c : cs)
      for (size_t i = 0; i < c.size(); ++i) Edges.push_back({c[i], c[(i + 1) % c.size()]});
    // Aims at about four edges per strip: 300 edges give 75 strips, 100000 edges stop at the limit
    // of 4096, and fewer than four still give one. Row reads Strips, so it has to be set before
    // the loop that fills the rows.
    Strips = std::max<size_t>(1, std::min<size_t>(4096, Edges.size() / 4));
    Rows.resize(Strips);
    for (size_t e = 0; e < Edges.size(); ++e) {
      const auto [lo, hi] = std::minmax(Edges[e].first.Y, Edges[e].second.Y);
      // An edge goes into each strip its height range touches, widened by Pad on both sides. A
      // query therefore needs just the one strip of its point, even when the edge passes slightly
      // above or below that strip.
      for (size_t r = Row(lo - Pad); r <= Row(hi + Pad); ++r) Rows[r].push_back(e);
    }
  }
  // Sums the signed crossings of the edges lying to the right of p. A point inside one
  // counterclockwise ring gets 1, inside two nested ones 2, and inside a clockwise one -1.
  int Winding(const TXYZ& p) const {
    int w = 0;
    for (size_t e : Rows[Row(p.Y)]) {
      const TXYZ &a = Edges[e].first, &b = Edges[e].second;
      // The lower end of an edge counts and the upper end does not, so a ray through a vertex
      // where two rising edges meet counts one crossing, not two or none. Horizontal edges satisfy
      // neither test and drop out.
      const bool up = a.Y <= p.Y && b.Y > p.Y, down = b.Y <= p.Y && a.Y > p.Y;
      if (!up && !down) continue;
      // A rising edge with p on its left, or a falling one with p on its right, is an edge the ray
      // to +X meets. Edges behind p fail the sign test and add nothing.
      const double side = TriArea(a, b, p);  // > 0: p left of a->b
      if (up && side > 0) ++w;
      if (down && side < 0) --w;
    }
    return w;
  }
  // Whether at least two input edges (as segments) pass within tol of p.
  bool OnTwoEdges(const TXYZ& p, double tol) const {
    // Reading a single strip is enough only while tol is not larger than the Pad given to the
    // constructor; ExpectSound uses 1e-7 and 1e-6 of the extent.
    int n = 0;
    for (size_t e : Rows[Row(p.Y)]) {
      const TXYZ &a = Edges[e].first, &b = Edges[e].second;
      if (p.X < std::min(a.X, b.X) - tol || p.X > std::max(a.X, b.X) + tol) continue;
      const TLineProjection pr = ProjectOnLine(p, a, b);
      // The projection may fall beyond the segment, so this is how far past the nearer end it
      // lies, and 0 for t between 0 and 1. With t = 1.2 on an edge of length 10 it is 2, which
      // hypot joins with the distance from the line.
      const double along = std::max({0.0, -pr.t, pr.t - 1}) * Distance(a, b);
      if (std::hypot(along, pr.d) <= tol && ++n == 2) return true;
    }
    return false;
  }

 private:
  size_t Row(double y) const {
    // The floor of 1e-300 avoids dividing by zero when all points have the same Y.
    const double f = (y - Box.Y0) / std::max(Box.Y1 - Box.Y0, 1e-300) * static_cast<double>(Strips);
    // Clamping puts the top side of the box, where f equals Strips, into the last strip, and lets
    // padded values outside the box fall into the first or last one.
    return static_cast<size_t>(std::clamp(f, 0.0, static_cast<double>(Strips - 1)));
  }
  TBox Box;
  double Pad;
  std::vector<std::pair<TXYZ, TXYZ>> Edges;
  size_t Strips;
  // Each strip lists indices into Edges. An edge can stand in several strips but only once in
  // each, so a query never counts it twice.
  std::vector<std::vector<size_t>> Rows;
};

// Triangles in a grid of cells: how many contain a point.
class TTriangleIndex {
 public:
  TTriangleIndex(const TXYZArray& tri, const TBox& box) : Tri(tri), Box(box) {
    // There are three corners to a triangle, so size / 12 is a quarter of the triangle count and a
    // cell gets about four triangles if they are spread evenly. 1200 corners make 400 triangles
    // and a 10 by 10 grid.
    Cells = std::clamp<size_t>(static_cast<size_t>(std::sqrt(tri.size() / 12.0)), 1, 64);
    Grid.resize(Cells * Cells);
    for (size_t k = 0; k + 2 < tri.size(); k += 3) {
      TBox b;
      for (size_t i = 0; i < 3; ++i) b.Add(tri[k + i]);
      // The triangle is entered in every cell its bounding box meets, so Cover can look at the
      // single cell holding the point and still find all triangles that contain it.
      for (size_t y = Cell(b.Y0, Box.Y0, Box.Y1); y <= Cell(b.Y1, Box.Y0, Box.Y1); ++y)
        for (size_t x = Cell(b.X0, Box.X0, Box.X1); x <= Cell(b.X1, Box.X0, Box.X1); ++x)
          Grid[y * Cells + x].push_back(k);
    }
  }
  int Cover(const TXYZ& p) const {
    int n = 0;
    // The count is kept rather than a yes or no, because 2 reveals an overlap just as 0 inside the
    // filled region reveals a gap.
    for (size_t k : Grid[Cell(p.Y, Box.Y0, Box.Y1) * Cells + Cell(p.X, Box.X0, Box.X1)])
      if (PointInTriangle(p, Tri[k], Tri[k + 1], Tri[k + 2])) ++n;
    return n;
  }

 private:
  size_t Cell(double v, double lo, double hi) const {
    const double f = (v - lo) / std::max(hi - lo, 1e-300) * static_cast<double>(Cells);
    return static_cast<size_t>(std::clamp(f, 0.0, static_cast<double>(Cells - 1)));
  }
  // Held by reference, so the triangle array must outlive the index; a temporary must not be
  // passed here.
  const TXYZArray& Tri;
  TBox Box;
  size_t Cells;
  // Cells are stored row by row as y * Cells + x, and each entry is the position in Tri of a
  // triangle's first corner.
  std::vector<std::vector<size_t>> Grid;
};

std::string PointText(const TXYZ& p) {
  std::ostringstream os;
  // 17 significant digits are enough to give a double back exactly, so a reported point can be
  // pasted into a new test unchanged.
  os.precision(17);
  os << "(" << p.X << ", " << p.Y << ")";
  return os.str();
}

// A winding of 2 is empty by the even-odd rule and filled by the non-zero one. Testing the low bit
// also works for negative windings: -1 is odd and counts as filled.
bool Filled(int winding, TFillRule rule) { return rule == TFillRule::EvenOdd ? (winding & 1) != 0 : winding != 0; }

// The box must hold at least one point, since the distributions need a lower bound that is not
// above the upper one. The same seed gives the same points on each run.
TXYZArray RandomSamples(const TBox& b, int n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> ux(b.X0, b.X1), uy(b.Y0, b.Y1);
  TXYZArray s;
  for (int i = 0; i < n; ++i) s.push_back(MakeXYZ(ux(rng), uy(rng)));
  return s;
}

// Gives the true area only for a ring that does not cross itself, because the signed parts of a
// crossing ring can cancel. The direction does not matter, and an empty ring gives 0.
double ShoelaceArea(const TXYZArray& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TXYZ &a = p[i], &b = p[(i + 1) % p.size()];
    // Coordinates are taken relative to the first point, so large survey values do not swamp the
    // small products. The 2 by 1 rectangle sums to 0 + 2 + 2 + 0 = 4, halved to 2.
    twice += (a.X - p[0].X) * (b.Y - p[0].Y) - (b.X - p[0].X) * (a.Y - p[0].Y);
  }
  return std::fabs(twice) / 2;
}

// The length of the vertical line at x where the triangles' cover differs from the fill (a gap, an overlap,
// or a triangle outside the filled region).
double WrongLengthOnLine(const TContours& cs, const TXYZArray& tri, TFillRule rule, double x) {
  // Each edge takes in its left end and leaves out its right one, so a vertex on the line is not
  // counted twice, and upright edges are skipped. Going up past an edge that runs to the right
  // raises the winding by 1.
  std::vector<std::pair<double, int>> fill;  // y, winding change going up
  for (const auto& c : cs)
    for (size_t i = 0; i < c.size(); ++i) {
      const TXYZ &a = c[i], &b = c[(i + 1) % c.size()];
      if ((a.X <= x && x < b.X) || (b.X <= x && x < a.X))
        fill.push_back({a.Y + (b.Y - a.Y) * ((x - a.X) / (b.X - a.X)), a.X < b.X ? 1 : -1});
    }
  std::vector<std::pair<double, int>> cover;  // y, cover change going up
  for (size_t k = 0; k + 2 < tri.size(); k += 3) {
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < 3; ++i) {
      const TXYZ &a = tri[k + i], &b = tri[k + (i + 1) % 3];
      // Here both ends count, unlike for the fill: only the lowest and highest hits are kept, so
      // meeting a corner twice does no harm. An upright side is skipped, as its ends are reached
      // through the other two sides.
      if ((a.X <= x && x <= b.X && a.X < b.X) || (b.X <= x && x <= a.X && b.X < a.X)) {
        const double y = a.Y + (b.Y - a.Y) * ((x - a.X) / (b.X - a.X));
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
    }
    // A triangle that the line misses keeps lo at +infinity, and one touched in a single point has
    // lo equal to hi; both are left out.
    if (lo < hi) cover.insert(cover.end(), {{lo, 1}, {hi, -1}});
  }
  std::sort(fill.begin(), fill.end());
  std::sort(cover.begin(), cover.end());
  double wrong = 0, y = -INFINITY;
  int w = 0, c = 0;
  size_t i = 0, j = 0;
  // Merges the two sorted lists going up. If a square fills 0 to 2 and triangles cover 0 to 1.5,
  // the events are 0, 0, 1.5 and 2, and only the last stretch disagrees, giving 0.5.
  while (i < fill.size() || j < cover.size()) {
    const bool takeFill = j == cover.size() || (i < fill.size() && fill[i].first <= cover[j].first);
    const double next = takeFill ? fill[i].first : cover[j].first;
    // The stretch just passed is judged with the counts from before this event. At the first event
    // both counts are 0 and agree, so the starting -infinity never enters the sum. Events at equal
    // heights add a length of zero, whatever their order.
    if (c != (Filled(w, rule) ? 1 : 0)) wrong += next - y;
    y = next;
    if (takeFill)
      w += fill[i++].second;
    else
      c += cover[j++].second;
  }
  return wrong;
}

// Sum of the overlaps of every pair of different triangles.
double PairwiseOverlap(const TXYZArray& tri) {
  // The work grows with the square of the triangle count: 400 triangles already make 79800 pairs,
  // which is why ExpectSound sets a limit.
  double sum = 0;
  for (size_t i = 0; i + 2 < tri.size(); i += 3)
    for (size_t j = i + 3; j + 2 < tri.size(); j += 3)
      sum += TriangleOverlapArea(tri[i], tri[i + 1], tri[i + 2], tri[j], tri[j + 1], tri[j + 2]);
  return sum;
}

struct TTessOutcome {
  bool Ok = false;
  TXYZArray Triangles;
  double Area = 0;
};

// Tesselates and checks what must hold for any input: success, corners that are input points or crossings
// lying on two input edges, every sampled point covered exactly once inside the filled region and not at
// all outside it, sampled vertical lines covered exactly where filled (the lengths of gaps and overlaps on
// them are ~0), and, for small outputs, no overlapping pair of triangles. With expectedArea the sum of
// the triangle areas must match it.
TTessOutcome ExpectSound(const TContours& cs, TFillRule rule, const std::string& what,
                         std::optional<double> expectedArea = std::nullopt, int samples = 3000, int lines = 50) {
  SCOPED_TRACE(what);
  TDxTesselator3 t(rule);
  for (const auto& c : cs) t.AddContour(c);
  TTessOutcome r;
  r.Ok = t.Proceed();
  EXPECT_TRUE(r.Ok);
  r.Triangles = t.GetTriangles();
  r.Area = TrianglesArea(r.Triangles);
  const TBox box = BoxOf(cs);
  // Keeps the tolerances above zero when the contours have no size or no points.
  const double extent = std::max(box.Extent(), 1e-300);
  // The pad is ten times the tolerance given to OnTwoEdges below, as its search of a single strip
  // requires.
  const TEdgeIndex edges(cs, 1e-6 * extent);

  const auto& idx = t.TriangleIndices();
  EXPECT_EQ(idx.size(), r.Triangles.size());
  int strayCorners = 0;
  std::string stray;
  std::vector<bool> seen(t.Points().size());
  for (int32_t i : idx) {
    EXPECT_LT(i, static_cast<int32_t>(t.Points().size()));
    // Points below InputPointCount are input points and need no check. The range test comes before
    // seen[i] because EXPECT_LT does not stop the function, and a wrong index would otherwise be
    // read out of bounds.
    if (i < t.InputPointCount() || i >= static_cast<int32_t>(seen.size()) || seen[i]) continue;
    seen[i] = true;
    if (!edges.OnTwoEdges(t.Points()[i], 1e-7 * extent) && strayCorners++ == 0) stray = PointText(t.Points()[i]);
  }
  EXPECT_EQ(strayCorners, 0) << "corners that are neither input points nor crossings, first " << stray;

  if (expectedArea) {
    // The tolerance follows the size of the figure and not just its area, so an expected area of
    // 0, as for the same square given twice, can still be met.
    EXPECT_NEAR(r.Area, *expectedArea, 1e-9 * std::max(*expectedArea, extent * extent));
  }

  const TTriangleIndex tris(r.Triangles, box);
  int wrong = 0;
  std::string first;
  for (const TXYZ& s : RandomSamples(box, samples, 12345)) {
    const int want = Filled(edges.Winding(s), rule) ? 1 : 0;
    const int got = tris.Cover(s);
    if (got != want && wrong++ == 0)
      first = "at " + PointText(s) + " covered " + std::to_string(got) + " times, filled " + std::to_string(want);
  }
  EXPECT_EQ(wrong, 0) << first;
  // The lines find slivers that random points would hardly ever hit: a gap along a long edge may
  // have almost no area and still show as length on a line.
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> ux(box.X0, box.X1);
  double worst = 0, worstX = 0;
  for (int k = 0; k < lines; ++k) {
    const double x = ux(rng), e = WrongLengthOnLine(cs, r.Triangles, rule, x);
    if (e > worst) worst = e, worstX = x;
  }
  EXPECT_LT(worst, 1e-7 * extent) << "cover differs from the fill along x = " << worstX;
  // Larger outputs rely on the sampled points and lines alone.
  if (r.Triangles.size() <= 3 * 400) {
    EXPECT_LT(PairwiseOverlap(r.Triangles), 1e-9 * extent * extent);
  }
  return r;
}

TContours ShiftedAll(const TContours& cs, const TXYZ& origin) {
  TContours out;
  for (const auto& c : cs) out.push_back(Shifted(c, origin));
  return out;
}

// Our output and GLU's cover the same sampled points and the same area. GLU loses the low digits far from
// the origin, so it is given the contours moved back by `origin`, and so is our output.
void ExpectSameAsGlu(const TContours& cs, const TXYZ& origin, TFillRule rule, const std::string& what,
                     const TTessOutcome& ours) {
  SCOPED_TRACE(what + " against GLU");
  // Moving both results back by the same amount keeps them comparable. The area needs no move, as
  // shifting does not change it.
  const TXYZ back = MakeXYZ(-origin.X, -origin.Y);
  const TContours local = ShiftedAll(cs, back);
  const TGluResult glu = GluTesselate(local, rule == TFillRule::EvenOdd ? TGluRule::Odd : TGluRule::NonZero);
  // ASSERT returns from the function, which must therefore return void, and nothing below runs on
  // a failed GLU result.
  ASSERT_FALSE(glu.Error);
  const TBox box = BoxOf(local);
  EXPECT_NEAR(ours.Area, TrianglesArea(glu.Triangles), 1e-7 * std::max(ours.Area, 1.0));
  // Kept in a named variable because the index below refers to it instead of copying it.
  const TXYZArray mine = Shifted(ours.Triangles, back);
  const TTriangleIndex a(mine, box), b(glu.Triangles, box);
  int differ = 0;
  // Compares only covered or not covered, since the two may cut the region into different
  // triangles; ExpectSound has already checked the exact count for ours.
  for (const TXYZ& s : RandomSamples(box, 2000, 777)) differ += (a.Cover(s) > 0) != (b.Cover(s) > 0);
  EXPECT_EQ(differ, 0);
}

// Runs counterclockwise when x0 < x1 and y0 < y1, so it adds 1 to the winding, and Reversed turns
// that into -1. The expected areas under the non-zero rule depend on this.
TXYZArray Rect(double x0, double y0, double x1, double y1) {
  return {MakeXYZ(x0, y0), MakeXYZ(x1, y0), MakeXYZ(x1, y1), MakeXYZ(x0, y1)};
}
TXYZArray Reversed(TXYZArray p) {
  std::reverse(p.begin(), p.end());
  return p;
}

}  // namespace

// ---- contours ----

TEST(TesselatorContour, DropsClosingRepeatedAndInLinePoints) {
  TDxTesselator3 t;
  t.AddContour(TXYZArray{MakeXYZ(0, 0), MakeXYZ(1, 0), MakeXYZ(1, 1), MakeXYZ(0, 1), MakeXYZ(0, 0)});
  EXPECT_EQ(t.VertexCount(), 4);
  // (3, 0) lies in line and the second (4, 0) is a repeat, so three corners remain: a right
  // triangle with legs of 2 and area 2.
  t.AddContour(TXYZArray{MakeXYZ(2, 0), MakeXYZ(3, 0), MakeXYZ(4, 0), MakeXYZ(4, 0), MakeXYZ(4, 2)});
  EXPECT_EQ(t.VertexCount(), 4 + 3);
  // A contour folding back on itself encloses nothing.
  t.AddContour(TXYZArray{MakeXYZ(0, 5), MakeXYZ(3, 5), MakeXYZ(1, 5)});
  EXPECT_EQ(t.ContourCount(), 2);
  // Counts points as they were given, dropped ones and the folded contour included, while
  // VertexCount counts only those kept.
  EXPECT_EQ(t.InputPointCount(), 5 + 5 + 3);
  ASSERT_TRUE(t.Proceed());
  EXPECT_NEAR(TrianglesArea(t.GetTriangles()), 1 + 2, 1e-12);
}

TEST(TesselatorContour, FewerThanThreeDistinctPointsGiveNothing) {
  for (const TXYZArray& p :
       {TXYZArray{}, TXYZArray{MakeXYZ(1, 1)}, TXYZArray{MakeXYZ(0, 0), MakeXYZ(1, 1), MakeXYZ(0, 0)},
        TXYZArray{MakeXYZ(0, 0), MakeXYZ(1, 1), MakeXYZ(2, 2)}}) {
    // Starts with a point in it to show that the output is replaced, not appended to. Having
    // nothing to fill counts as success.
    TXYZArray out = {MakeXYZ(9, 9)};
    EXPECT_TRUE(TDxTesselator3::Tesselate(p, out));
    EXPECT_TRUE(out.empty());
  }
}

// ---- small figures, exact areas ----

TEST(TesselatorFigures, FigureEightIsSplitAtItsCrossing) {
  // The two diagonals cross at (1, 1), leaving a triangle of area 1 on the left and one on the
  // right. The crossing is stored after the four input points, hence index 4.
  const TXYZArray eight = {MakeXYZ(0, 0), MakeXYZ(2, 2), MakeXYZ(2, 0), MakeXYZ(0, 2)};
  TDxTesselator3 t;
  t.AddContour(eight);
  ASSERT_TRUE(t.Proceed());
  ASSERT_EQ(t.Points().size(), 5u);  // one crossing point
  EXPECT_NEAR(t.Points()[4].X, 1, 1e-12);
  EXPECT_NEAR(t.Points()[4].Y, 1, 1e-12);
  EXPECT_EQ(t.TriangleIndices().size(), 6u);
  EXPECT_NEAR(TrianglesArea(t.GetTriangles()), 2, 1e-12);
}

TEST(TesselatorFigures, ProceedRunsOnce) {
  TDxTesselator3 t;
  t.AddContour(Rect(0, 0, 2, 1));
  ASSERT_TRUE(t.Proceed());
  // A second call must report success again without adding the triangles once more.
  const size_t n = t.TriangleIndices().size();
  EXPECT_TRUE(t.Proceed());
  EXPECT_EQ(t.TriangleIndices().size(), n);
}

struct TFigure {
  const char* Name;
  TContours Contours;
  TFillRule Rule;
  double Area;
};

// Holes, nesting, touching, shared and overlapping edges, folds: each at the origin and at survey
// coordinates.
TEST(TesselatorFigures, TouchingNestedAndOverlappingContours) {
  const TXYZArray tri1 = {MakeXYZ(0, 0), MakeXYZ(2, 0), MakeXYZ(1, 1)};
  std::vector<TXYZArray> flower;
  for (int k = 0; k < 8; ++k) {
    // Petals start every 45 degrees and are 36 wide, so they share the centre but leave gaps of 9
    // degrees and never overlap.
    const double a = kTwoPi * k / 8, b = a + kTwoPi / 10;
    flower.push_back(
        {MakeXYZ(0, 0), MakeXYZ(3 * std::cos(a), 3 * std::sin(a)), MakeXYZ(3 * std::cos(b), 3 * std::sin(b))});
  }
  const double petal = 0.5 * 9 * std::sin(kTwoPi / 10);
  // Areas follow from the windings. Nested squares of 100, 36 and 4... wound alike have windings
  // 1, 2 and 3: even-odd gives 100 - 36 + 4 = 68, non-zero 100; with the middle one reversed they
  // are 1, 0 and 1, so 68 again. Two 2 by 2 squares overlapping by 1 give 4 + 4 - 2 = 6 by
  // even-odd and 4 + 4 - 1 = 7 by non-zero.
  const std::vector<TFigure> figures = {
      {"square with a square hole", {Rect(0, 0, 10, 10), Reversed(Rect(3, 3, 7, 7))}, TFillRule::EvenOdd, 84},
      {"hole given the same way round", {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)}, TFillRule::EvenOdd, 84},
      {"three nested squares", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8), Rect(4, 4, 6, 6)}, TFillRule::EvenOdd, 68},
      {"three nested squares, non-zero",
       {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8), Rect(4, 4, 6, 6)},
       TFillRule::NonZero,
       100},
      {"nested, inner ones reversed, non-zero",
       {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8)), Rect(4, 4, 6, 6)},
       TFillRule::NonZero,
       68},
      {"squares sharing a corner", {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}, TFillRule::EvenOdd, 2},
      {"squares sharing an edge", {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)}, TFillRule::EvenOdd, 2},
      {"rectangles sharing part of an upright edge", {Rect(0, 0, 1, 2), Rect(1, 1, 2, 3)}, TFillRule::EvenOdd, 4},
      {"hole touching the outer corner",
       {Rect(0, 0, 4, 4), {MakeXYZ(0, 0), MakeXYZ(1, 2), MakeXYZ(2, 1)}},
       TFillRule::EvenOdd,
       14.5},
      {"hole touching the outer edge",
       {Rect(0, 0, 4, 4), {MakeXYZ(2, 0), MakeXYZ(3, 1), MakeXYZ(1, 1)}},
       TFillRule::EvenOdd,
       15},
      {"hole on the outer edge",
       {Rect(0, 0, 4, 4), {MakeXYZ(1, 0), MakeXYZ(3, 0), MakeXYZ(2, 1)}},
       TFillRule::EvenOdd,
       15},
      {"ring touching itself",
       {{MakeXYZ(0, 0), MakeXYZ(2, 0), MakeXYZ(1, 1), MakeXYZ(2, 2), MakeXYZ(0, 2), MakeXYZ(1, 1)}},
       TFillRule::EvenOdd,
       2},
      {"zero-width spike",
       {{MakeXYZ(0, 0), MakeXYZ(2, 0), MakeXYZ(2, 1), MakeXYZ(5, 1), MakeXYZ(2, 1), MakeXYZ(2, 2), MakeXYZ(0, 2)}},
       TFillRule::EvenOdd,
       4},
      {"the same square twice", {Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, TFillRule::EvenOdd, 0},
      {"the same square twice, non-zero", {Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, TFillRule::NonZero, 1},
      {"overlapping squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, TFillRule::EvenOdd, 6},
      {"overlapping squares, non-zero", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, TFillRule::NonZero, 7},
      {"opposite overlapping squares, non-zero", {Rect(0, 0, 2, 2), Reversed(Rect(1, 1, 3, 3))}, TFillRule::NonZero, 6},
      {"triangles meeting at one point", flower, TFillRule::EvenOdd, 8 * petal},
      {"triangle and its mirror image", {tri1, {MakeXYZ(0, 2), MakeXYZ(2, 2), MakeXYZ(1, 1)}}, TFillRule::EvenOdd, 2},
  };
  for (const TFigure& f : figures) {
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const std::string what = std::string(f.Name) + (origin.X != 0 ? " at survey coordinates" : "");
      const TContours cs = ShiftedAll(f.Contours, origin);
      const TTessOutcome r = ExpectSound(cs, f.Rule, what, f.Area);
      ExpectSameAsGlu(cs, origin, f.Rule, what, r);
    }
  }
}

// A strip a millimetre wide and a hundred metres long, far from the origin: single precision or a sweep
// that loses the low digits would fill it wrongly.
TEST(TesselatorFigures, NarrowStripAtSurveyCoordinates) {
  // Both long sides bend by the same 0.0004, so the strip is 0.001 high throughout and its area is
  // 100 * 0.001 = 0.1.
  const TXYZArray strip = Shifted({MakeXYZ(0, 0), MakeXYZ(50, 0.0004), MakeXYZ(100, 0), MakeXYZ(100, 0.001),
                                   MakeXYZ(50, 0.0014), MakeXYZ(0, 0.001)},
                                  kCity);
  TXYZArray out;
  ASSERT_TRUE(TDxTesselator3::Tesselate(strip, out));
  EXPECT_NEAR(TrianglesArea(out), ShoelaceArea(strip), 1e-12);
  // Looser than the line above, because moving the strip rounds its coordinates: the shoelace area
  // sees the rounded points, while 0.1 belongs to the unrounded ones.
  EXPECT_NEAR(TrianglesArea(out), 0.1, 1e-7);
}

// ---- seeded random shapes ----

TEST(TesselatorRandom, SimpleRingsMatchTheirShoelaceArea) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const std::string at = " seed " + std::to_string(seed) + (origin.X != 0 ? " at survey coordinates" : "");
      for (const auto& [name, ring] : std::vector<std::pair<std::string, TXYZArray>>{
               {"star", RandomStar(300, seed, 100, origin)},
               {"comb", Comb(60, seed, origin)},
               {"spiral", Spiral(4 + static_cast<double>(seed), 37, 0.4, origin)}}) {
        // These rings do not cross themselves, so the shoelace formula gives the area to expect.
        const TTessOutcome r = ExpectSound({ring}, TFillRule::EvenOdd, name + at, ShoelaceArea(ring));
        if (seed <= 2) ExpectSameAsGlu({ring}, origin, TFillRule::EvenOdd, name + at, r);
      }
    }
  }
}

TEST(TesselatorRandom, SelfCrossingRingsMatchSamplingAndGlu) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const std::string at = " seed " + std::to_string(seed) + (origin.X != 0 ? " at survey coordinates" : "");
      for (const auto& [name, ring] : std::vector<std::pair<std::string, TXYZArray>>{
               {"crossing star", CrossingStar(400, seed, 100, origin)},
               {"random ring", RandomRing(8 + 5 * static_cast<int>(seed), seed, 100, origin)}}) {
        for (TFillRule rule : {TFillRule::EvenOdd, TFillRule::NonZero}) {
          const std::string what = name + at + (rule == TFillRule::NonZero ? " non-zero" : "");
          // No area is passed, since the shoelace sum of a crossing ring is not its filled area;
          // sampling and GLU judge it instead.
          const TTessOutcome r = ExpectSound({ring}, rule, what);
          ExpectSameAsGlu({ring}, origin, rule, what, r);
        }
      }
    }
  }
}

// Thousands of crossings in a small space.
TEST(TesselatorRandom, DenseRandomRing) {
  for (const TXYZ& origin : {TXYZ{}, kCity}) {
    const TContours cs = {RandomRing(150, 5, 100, origin)};
    const std::string what = origin.X != 0 ? "at survey coordinates" : "at the origin";
    // Takes 200 lines instead of the usual 50, as an output of more than 400 triangles gets no
    // pairwise overlap check.
    const TTessOutcome r = ExpectSound(cs, TFillRule::EvenOdd, what, std::nullopt, 3000, 200);
    ExpectSameAsGlu(cs, origin, TFillRule::EvenOdd, what, r);
  }
}

TEST(TesselatorRandom, StarsWithHolesAndCrossingRings) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const std::string what = "seed " + std::to_string(seed) + (origin.X != 0 ? " at survey coordinates" : "");
      TContours cs = {RandomStar(200, seed, 100, origin), RandomStar(100, seed + 100, 25, origin + MakeXYZ(-40, 0)),
                      RandomStar(100, seed + 200, 25, origin + MakeXYZ(40, 0)),
                      RandomRing(12, seed, 60, origin + MakeXYZ(-30, -30))};
      // The last ring is not a plain hole and may cut across the others, so the same contours are
      // judged under both rules and without an expected area.
      for (TFillRule rule : {TFillRule::EvenOdd, TFillRule::NonZero}) {
        const TTessOutcome r = ExpectSound(cs, rule, what);
        ExpectSameAsGlu(cs, origin, rule, what, r);
      }
    }
  }
}

// Rings on a small integer grid: coincident vertices, edges through vertices, overlapping collinear edges.
// Only the exact winding judges these: GLU itself mis-fills some of them.
TEST(TesselatorRandom, GridRingsFullOfCoincidences) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    std::mt19937_64 rng(seed);
    // Up to 30 points are drawn from just 36 grid positions, so repeats and shared lines are
    // common. The seed also sets the number of contours, from one to three.
    std::uniform_int_distribution<int> u(0, 5), len(4, 30);
    TContours cs(1 + seed % 3);
    for (auto& c : cs) {
      const int n = len(rng);
      for (int i = 0; i < n; ++i) c.push_back(MakeXYZ(u(rng), u(rng)));
    }
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const TContours shifted = ShiftedAll(cs, origin);
      for (TFillRule rule : {TFillRule::EvenOdd, TFillRule::NonZero}) {
        const std::string what = "grid seed " + std::to_string(seed) + (origin.X != 0 ? " at survey coordinates" : "") +
                                 (rule == TFillRule::NonZero ? " non-zero" : "");
        ExpectSound(shifted, rule, what);
      }
    }
  }
}

// Regular star polygons: many edges cross near the same points, some exactly at one point (the centre).
TEST(TesselatorRandom, RegularStarPolygons) {
  // Each ring joins every k-th of n points on a circle; 5/2 visits 0, 2, 4, 1, 3. As 50 and 24
  // share the factor 2, that ring runs twice round the same 25 points, so its windings are even
  // and the even-odd rule fills nothing.
  for (const auto& [n, k] : std::vector<std::pair<int, int>>{{5, 2}, {7, 3}, {12, 5}, {30, 13}, {50, 24}, {64, 31}}) {
    TXYZArray star;
    for (int i = 0; i < n; ++i) {
      // The remainder is taken before the angle is computed, so a point visited twice gets exactly
      // equal coordinates and not merely close ones.
      const double a = kTwoPi * ((i * k) % n) / n;
      star.push_back(MakeXYZ(50 * std::cos(a), 50 * std::sin(a)));
    }
    for (const TXYZ& origin : {TXYZ{}, kCity})
      for (TFillRule rule : {TFillRule::EvenOdd, TFillRule::NonZero}) {
        std::string what = "star polygon ";
        what += std::to_string(n) + "/" + std::to_string(k);
        if (origin.X != 0) what += " at survey coordinates";
        if (rule == TFillRule::NonZero) what += " non-zero";
        const TContours cs = {Shifted(star, origin)};
        const TTessOutcome r = ExpectSound(cs, rule, what);
        ExpectSameAsGlu(cs, origin, rule, what, r);
      }
  }
}

// Rings of a hundred thousand vertices far from the origin: area, sampled cover (no gaps, no overlaps),
// mostly along sampled lines.
TEST(TesselatorRandom, HundredThousandVertexRings) {
  const TXYZArray star = RandomStar(100000, 42, 500, kCity);
  // Fewer samples than usual, and no comparison with GLU; the known area of the star and of the
  // spiral makes up for part of that.
  ExpectSound({star}, TFillRule::EvenOdd, "star", ShoelaceArea(star), 300, 60);
  ExpectSound({CrossingStar(100000, 43, 500, kCity)}, TFillRule::EvenOdd, "crossing star", std::nullopt, 300, 60);
  const TXYZArray spiral = Spiral(200, 500, 0.4, kCity);
  ExpectSound({spiral}, TFillRule::EvenOdd, "spiral", ShoelaceArea(spiral), 300, 60);
}

// ---- failures ----

TEST(TesselatorFailure, CoordinatesBeyondRepairAreReported) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // 1e200 is finite, but the product of two such values exceeds the range of a double. One bad
  // point must fail the whole input, even beside a good square.
  for (const TXYZ& bad : {MakeXYZ(nan, 1), MakeXYZ(1, nan), MakeXYZ(inf, 1), MakeXYZ(1, -inf), MakeXYZ(1e200, 1)}) {
    TDxTesselator3 t;
    t.AddContour(Rect(0, 0, 1, 1));
    t.AddContour(TXYZArray{MakeXYZ(5, 5), bad, MakeXYZ(6, 7)});
    EXPECT_FALSE(t.Proceed());
    TXYZArray out;
    EXPECT_FALSE(TDxTesselator3::Tesselate(TXYZArray{MakeXYZ(0, 0), MakeXYZ(1, 0), bad, MakeXYZ(0, 1)}, out));
  }
}

// ---- the short sweep for simple inputs ----

namespace {

// An Area below zero means it is not known. Only the test of rings that are not simple allows for
// that; the test of simple rings passes the value straight on as the area to expect.
struct TSimpleCase {
  std::string Name;
  TContours Contours;
  TFillRule Rule;
  double Area;  // exact
};

// Gives the reference for ExpectSameTriangles. The short sweep has to be switched off before
// Proceed, and success is left to the caller to check through Ok.
TTessOutcome FullSweep(const TContours& cs, TFillRule rule) {
  TDxTesselator3 t(rule);
  t.AllowSimpleSweep(false);
  for (const auto& c : cs) t.AddContour(c);
  TTessOutcome r;
  r.Ok = t.Proceed();
  EXPECT_FALSE(t.TookSimpleSweep());
  r.Triangles = t.GetTriangles();
  r.Area = TrianglesArea(r.Triangles);
  return r;
}

// The same triangles, corner by corner, in the same order: what is drawn and written stays as it was.
void ExpectSameTriangles(const TTessOutcome& a, const TTessOutcome& b) {
  // Stops on different sizes, so the loop below cannot read past the end of b.
  ASSERT_EQ(a.Triangles.size(), b.Triangles.size());
  for (size_t i = 0; i < a.Triangles.size(); ++i) EXPECT_TRUE(SameXY(a.Triangles[i], b.Triangles[i])) << "corner " << i;
}

// Runs a tesselator of its own, because the outcome of ExpectSound does not say which sweep was
// used.
bool TakesSimpleSweep(const TContours& cs, TFillRule rule) {
  TDxTesselator3 t(rule);
  for (const auto& c : cs) t.AddContour(c);
  EXPECT_TRUE(t.Proceed());
  return t.TookSimpleSweep();
}

// Runs check(case, its contours, its name) at the origin and at survey coordinates.
template <class TCheck>
void ForEachAtBothOrigins(const std::vector<TSimpleCase>& cases, TCheck check) {
  for (const TSimpleCase& c : cases) {
    for (const TXYZ& origin : {TXYZ{}, kCity}) {
      const std::string what = c.Name + (origin.X != 0 ? " at survey coordinates" : "");
      SCOPED_TRACE(what);
      check(c, ShiftedAll(c.Contours, origin), what);
    }
  }
}

// Expects the outer ring first and the hole second, with the hole wholly inside; otherwise the
// difference is not the filled area.
double LawnArea(const TContours& lawn) { return ShoelaceArea(lawn[0]) - ShoelaceArea(lawn[1]); }

}  // namespace

// What a street is made of takes the short sweep and gives the full sweep's very triangles, the exact area
// of the rings, and every sampled point covered once inside and not at all outside.
TEST(TesselatorSimpleSweep, SimpleRingsTakeItAndFillAsTheFullSweep) {
  std::vector<TSimpleCase> cases;
  for (int n : {10, 30, 100, 500}) {
    const std::string at = " of " + std::to_string(n);
    const TXYZArray building = BuildingOutline(n, 3), roadway = RoadwaySection(n, 5);
    const TContours lawn = LawnWithHole(n, 7);
    cases.push_back({"building" + at, {building}, TFillRule::EvenOdd, ShoelaceArea(building)});
    cases.push_back({"roadway section" + at, {roadway}, TFillRule::EvenOdd, ShoelaceArea(roadway)});
    cases.push_back({"lawn with a hole" + at, lawn, TFillRule::EvenOdd, LawnArea(lawn)});
  }
  const TXYZArray star = RandomStar(300, 4), comb = Comb(40, 4), spiral = Spiral(5, 37);
  cases.push_back({"star", {star}, TFillRule::EvenOdd, ShoelaceArea(star)});
  cases.push_back({"comb", {comb}, TFillRule::EvenOdd, ShoelaceArea(comb)});
  cases.push_back({"spiral", {spiral}, TFillRule::EvenOdd, ShoelaceArea(spiral)});
  cases.push_back({"square with a hole given the same way round, non-zero",
                   {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)},
                   TFillRule::NonZero,
                   100});
  cases.push_back({"square with a reversed hole, non-zero",
                   {Rect(0, 0, 10, 10), Reversed(Rect(3, 3, 7, 7))},
                   TFillRule::NonZero,
                   84});
  // Two islands of 16 each lose a hole of 2 each, leaving 28. One hole runs the same way as its
  // island and one the other way, which makes no difference by the even-odd rule.
  cases.push_back({"two islands and a hole in each",
                   {Rect(0, 0, 4, 4), Rect(1, 1, 2, 3), Rect(5, 0, 9, 4), Reversed(Rect(6, 1, 8, 2))},
                   TFillRule::EvenOdd,
                   2 * 16 - 2 - 2});
  ForEachAtBothOrigins(cases, [](const TSimpleCase& c, const TContours& cs, const std::string& what) {
    EXPECT_TRUE(TakesSimpleSweep(cs, c.Rule));
    const TTessOutcome ours = ExpectSound(cs, c.Rule, what, c.Area, 1500, 30);
    const TTessOutcome full = FullSweep(cs, c.Rule);
    // Leaves only this lambda, so the remaining cases still run.
    ASSERT_TRUE(full.Ok);
    ExpectSameTriangles(ours, full);
  });
}

// Inputs that are not simple go to the full sweep, also when that shows only late in the sweep, and are
// filled as before: no triangle of the abandoned short sweep is left. (The touching and overlapping
// figures above go there too.)
TEST(TesselatorSimpleSweep, RingsThatAreNotSimpleTakeTheFullSweep) {
  TXYZArray lateCrossing = RoadwaySection(200, 5);
  // The ring now goes from point 94 to 96, back to 95 and on to 97, so a sweep along the road
  // finds nothing wrong until it is well under way.
  std::swap(lateCrossing[95], lateCrossing[96]);  // the upper edge crosses itself near its far end
  // In the ring passing (2, 2) twice, the square of 16 loses a notch of 4 at the top and the loop
  // of 1, leaving 11. The ring with a vertex on its own edge falls into two triangles of 4 each.
  const std::vector<TSimpleCase> cases = {
      {"figure eight", {{MakeXYZ(0, 0), MakeXYZ(2, 2), MakeXYZ(2, 0), MakeXYZ(0, 2)}}, TFillRule::EvenOdd, 2},
      {"crossing edges between a strip and a square",
       {Rect(-1, -3, 6, -2),
        {MakeXYZ(0, 0), MakeXYZ(4, 1), MakeXYZ(3, 3), MakeXYZ(5, 0.5), MakeXYZ(1, 4)},
        Rect(-1, 6, 6, 7)},
       TFillRule::EvenOdd,
       -1},
      {"a vertex on the ring's own edge",
       {{MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(4, 4), MakeXYZ(2, 0.0), MakeXYZ(0, 4)}},
       TFillRule::EvenOdd,
       8},
      {"hole starting on the outer edge",
       {Rect(0, 0, 4, 4), {MakeXYZ(1, 0), MakeXYZ(3, 1), MakeXYZ(2, 2)}},
       TFillRule::EvenOdd,
       14.5},
      // A loop hanging inside from the point the ring passes twice: a hole by the even-odd rule.
      {"the same point twice in a ring",
       {{MakeXYZ(0, 0), MakeXYZ(4, 0), MakeXYZ(4, 4), MakeXYZ(2, 2), MakeXYZ(3, 1), MakeXYZ(1, 1), MakeXYZ(2, 2),
         MakeXYZ(0, 4)}},
       TFillRule::EvenOdd,
       11},
      {"a roadway crossing itself near its end", {lateCrossing}, TFillRule::EvenOdd, -1},
  };
  ForEachAtBothOrigins(cases, [](const TSimpleCase& c, const TContours& cs, const std::string& what) {
    EXPECT_FALSE(TakesSimpleSweep(cs, c.Rule));
    // Turns the negative mark into no expected area, so ExpectSound skips that check and relies on
    // sampling.
    const TTessOutcome ours = ExpectSound(cs, c.Rule, what, c.Area >= 0 ? std::optional(c.Area) : std::nullopt);
    // Triangles left over from the abandoned short sweep would show here as a different count or
    // order.
    ExpectSameTriangles(ours, FullSweep(cs, c.Rule));
  });
}
