#include "geom/Tesselator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <memory_resource>
#include <optional>
#include <queue>
#include <set>
#include <utility>

#include "base/Error.h"

namespace ulitsa {

namespace {

// Inputs of up to this many vertices are tried with the simple sweep first.
constexpr size_t kSimpleVertices = 2048;

// The points and vertices first reserved for.
constexpr size_t kFirstRoom = 32;

// Coordinates beyond this cannot be multiplied without overflow in the orientation tests.
constexpr double kMaxCoordinate = 1e100;

// ---- exact orientation ----
// Shewchuk's error bound for the floating-point orientation determinant: beyond it the sign is certain,
// below it the determinant is summed exactly.
constexpr double kEpsilon = 1.1102230246251565e-16;  // 2^-53
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;

inline void TwoSum(double a, double b, double& sum, double& err) {
  sum = a + b;
  const double bv = sum - a;
  const double av = sum - bv;
  err = (a - av) + (b - bv);
}

// e (n components, increasing magnitude, non-overlapping) plus b into h; the number of components of h.
int GrowExpansion(int n, const double* e, double b, double* h) {
  double q = b;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    double sum, err;
    TwoSum(q, e[i], sum, err);
    q = sum;
    if (err != 0) h[k++] = err;
  }
  if (q != 0 || k == 0) h[k++] = q;
  return k;
}

double OrientExact(const TXYZ& a, const TXYZ& b, const TXYZ& c) {
  // a.X b.Y - a.X c.Y - a.Y b.X + a.Y c.X + b.X c.Y - b.Y c.X, each product split exactly in two.
  const double f[6][2] = {{a.X, b.Y}, {-a.X, c.Y}, {-a.Y, b.X}, {a.Y, c.X}, {b.X, c.Y}, {-b.Y, c.X}};
  double e[16], h[16];
  int n = 0;
  for (const auto& pr : f) {
    const double prod = pr[0] * pr[1];
    const double err = std::fma(pr[0], pr[1], -prod);
    n = GrowExpansion(n, e, err, h);
    std::copy(h, h + n, e);
    n = GrowExpansion(n, e, prod, h);
    std::copy(h, h + n, e);
  }
  // The most significant component carries the sign.
  return e[n - 1];
}

// Positive when a, b, c turn counter-clockwise (c left of a->b), negative when clockwise, 0 only when the
// three points are exactly in line.
inline double Orient(const TXYZ& a, const TXYZ& b, const TXYZ& c) {
  const double ax = a.X - c.X, by = b.Y - c.Y, ay = a.Y - c.Y, bx = b.X - c.X;
  const double l = ax * by;
  const double r = ay * bx;
  const double det = l - r;
  const double bound = kOrientBound * (std::fabs(l) + std::fabs(r));
  if (det > bound || -det > bound) return det;
  // A difference of two doubles is zero only when they are equal, and a rounded difference keeps the sign
  // of the exact one: when one product has an exact zero factor (points along the axes, as building
  // outlines have), the other product alone gives the sign. Its rounded value keeps that sign unless it
  // underflows.
  if ((ax == 0 || by == 0) && det != 0) return det;
  if ((ay == 0 || bx == 0) && (l != 0 || (ax == 0 || by == 0))) return det;
  return OrientExact(a, b, c);
}

// Sweep order: X, then Y.
inline bool LexLess(const TXYZ& a, const TXYZ& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

struct TEdge;

// Orders the edges cut by the sweep line from bottom (smaller Y) to top; also compares edges with points.
struct TEdgeLess {
  using is_transparent = void;
  const TXYZArray* P;
  bool operator()(const TEdge* a, const TEdge* b) const;
  bool operator()(const TEdge* a, const TXYZ& p) const;  // the edge passes below the point
};
using TActive = std::pmr::set<TEdge*, TEdgeLess>;

// An edge between two sweep nodes, Lo before Hi in sweep order.
struct TEdge {
  int32_t Lo, Hi;         // point indices
  int32_t Wind;           // +1 for each contour running from Lo to Hi, -1 for each running back
  int32_t WindAbove = 0;  // winding number of the region just above the edge
  int32_t Piece = -1;     // the monotone piece above, when the edge bounds a filled region from below
  bool Alive = true;
  bool InSet = false;
  TEdge* NextStart = nullptr;  // edges starting at the same node
  TEdge* NextEnd = nullptr;    // edges ending at the same node
  TActive::iterator Pos;
};

// Where p lies against the edge: positive above it, negative below, 0 on its line.
inline double Side(const TXYZArray& P, const TEdge& e, const TXYZ& p) { return Orient(P[e.Lo], P[e.Hi], p); }

bool TEdgeLess::operator()(const TEdge* a, const TEdge* b) const {
  if (a == b) return false;
  const TXYZArray& p = *P;
  const TXYZ &al = p[a->Lo], &ah = p[a->Hi], &bl = p[b->Lo], &bh = p[b->Hi];
  if (SameXY(al, bl)) return Orient(al, ah, bh) > 0;
  // The edge that starts later is placed by its start against the other one.
  if (LexLess(bl, al)) {
    double s = Orient(bl, bh, al);
    if (s == 0) s = Orient(bl, bh, ah);
    return s < 0;
  }
  double s = Orient(al, ah, bl);
  if (s == 0) s = Orient(al, ah, bh);
  return s > 0;
}
bool TEdgeLess::operator()(const TEdge* a, const TXYZ& pt) const { return Side(*P, *a, pt) > 0; }

// A pending crossing of two neighbouring edges, A below B.
struct TCross {
  TXYZ C;
  int32_t Reuse;  // an existing point at exactly C, or -1 for a new crossing point
  TEdge* A;
  TEdge* B;
};
struct TCrossLater {
  bool operator()(const TCross& a, const TCross& b) const { return LexLess(b.C, a.C); }
};

// One entry of a monotone piece's chain of untriangulated vertices.
struct TStackEntry {
  int32_t Pt;
  int8_t Side;  // +1 on the upper boundary, -1 on the lower, 0 the piece's first vertex
};
using TStack = std::pmr::vector<TStackEntry>;

// A monotone piece being triangulated as the sweep passes. Stack is its reflex chain (the standard
// monotone-polygon stack). After a merge vertex the piece has two funnels meeting at that vertex: Upper
// (from the piece that was above) and Stack (from the piece below), until the next vertex joins them.
struct TPiece {
  TStack Stack, Upper;
  bool Merging = false;
};

}  // namespace

class TDxTesselator3::TSweep {
 public:
  explicit TSweep(TDxTesselator3& t)
      : Tess(t), P(t.Pts), Mem(t.Verts.size() <= kArenaVertices ? static_cast<std::pmr::memory_resource*>(&Small)
                                                                : std::pmr::new_delete_resource()),
        Active(TEdgeLess{&t.Pts}, Mem), Crossings(TCrossLater{}, TCrossQueue(Mem)) {}

  void Run() {
    Build();
    const uint64_t n = Tess.Verts.size();
    const uint64_t bound = 2 * n * n + 16;
    uint64_t steps = 0;
    size_t ni = 0;
    // Every node processed counts against the bound: the input's own and the crossings.
    auto step = [&] {
      if (++steps > bound) throw EUlitsaError("TDxTesselator3.Proceed: more more points...");
    };
    while (ni < Order.size() || !Crossings.empty()) {
      if (ni < Order.size() && (Crossings.empty() || !LexLess(Crossings.top().C, P[Order[ni]]))) {
        step();
        const int32_t p = Order[ni++];
        Seeds.clear();
        for (TEdge* e = EndHead[p]; e; e = e->NextEnd)
          if (e->Alive && e->InSet) Seeds.push_back(e);
        ProcessNode(p);
        continue;
      }
      const TCross ev = Crossings.top();
      Crossings.pop();
      if (!ev.A->Alive || !ev.B->Alive || !ev.A->InSet || !ev.B->InSet || std::next(ev.A->Pos) != ev.B->Pos)
        continue;  // stale: the edges were split or are no longer neighbours
      step();
      Seeds.assign({ev.A, ev.B});
      ProcessNode(ev.Reuse >= 0 ? ev.Reuse : AddPoint(ev.C));
    }
    if (!Active.empty()) throw EUlitsaError("TDxTesselator3.Proceed: edges left after the sweep.");
  }

  // The same sweep for a simple input: no two vertices at one place, no vertex on another edge, no edges
  // crossing or touching. The edges cut by the sweep line are few and kept in a sorted array; there are no
  // crossings to queue and no edges to split. False (with part of the triangles emitted) as soon as the
  // input turns out not to be simple: then the full sweep must do it.
  bool RunSimple() {
    if (!Build()) return false;
    Line.reserve(Tess.Verts.size());
    Pieces.reserve(8);  // a street's rings have few pieces open at once
    FreePieces.reserve(8);
    for (const int32_t p : Order)
      if (!SimpleNode(p)) return false;
    return Line.empty();
  }

 private:
  using TCrossQueue = std::pmr::vector<TCross>;

  TDxTesselator3& Tess;
  TXYZArray& P;
  const bool EvenOdd = Tess.Rule == TFillRule::EvenOdd;
  // A small input's nodes, edges and chains come from one arena, released as a whole at the end, so that
  // it needs almost no allocation of its own. A large one allocates as usual: freed nodes are reused and
  // its memory stays compact.
  static constexpr size_t kArenaVertices = 2048;
  std::array<std::byte, 16384> FirstBlock;
  std::pmr::monotonic_buffer_resource Small{FirstBlock.data(), FirstBlock.size()};
  std::pmr::memory_resource* const Mem;
  TActive Active;
  // The input's edges, reserved at their number, then the edges made while sweeping (whose addresses a
  // deque keeps; made with the first of them, as the simple sweep makes none).
  std::pmr::vector<TEdge> InputEdges{Mem};
  std::optional<std::pmr::deque<TEdge>> Edges;
  std::pmr::vector<TEdge*> StartHead{Mem}, EndHead{Mem};  // by point index
  std::pmr::vector<int32_t> Order{Mem};                   // sweep nodes of the input, in sweep order
  std::priority_queue<TCross, TCrossQueue, TCrossLater> Crossings;
  std::pmr::vector<TPiece> Pieces{Mem};  // no reference to a piece is held while another is made
  std::pmr::vector<int32_t> FreePieces{Mem};
  // The node being processed.
  int32_t CurIdx = -1;
  TXYZ Cur;
  // Work lists reused from node to node.
  std::pmr::vector<TEdge*> Seeds{Mem}, Group{Mem}, Starting{Mem}, Kept{Mem};
  // The simple sweep's line: the edges it cuts, bottom to top.
  std::pmr::vector<TEdge*> Line{Mem};

  bool Inside(int32_t w) const { return EvenOdd ? (w & 1) != 0 : w != 0; }
  bool IsBoundary(const TEdge* e) const { return Inside(e->WindAbove) != Inside(e->WindAbove - e->Wind); }

  int32_t AddPoint(const TXYZ& c) {
    P.push_back(c);
    StartHead.push_back(nullptr);
    EndHead.push_back(nullptr);
    return static_cast<int32_t>(P.size() - 1);
  }

  TEdge* NewEdge(int32_t lo, int32_t hi, int32_t wind) {
    if (InputEdges.size() == InputEdges.capacity() && !Edges) Edges.emplace(Mem);
    TEdge& e = InputEdges.size() < InputEdges.capacity() ? InputEdges.emplace_back() : Edges->emplace_back();
    e.Lo = lo;
    e.Hi = hi;
    e.Wind = wind;
    e.NextEnd = EndHead[hi];
    EndHead[hi] = &e;
    return &e;
  }
  void AddStart(TEdge* e) {
    e->NextStart = StartHead[e->Lo];
    StartHead[e->Lo] = e;
  }

  struct TKey {
    double X, Y;
    int32_t V;
  };
  static constexpr auto KeyLess = [](const TKey& a, const TKey& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); };

  // Sorts the vertices (given contour by contour in ring order) into sweep order. Rings along a line, like
  // roadway sections, or round ones, like lawns, are a few long runs forwards or backwards in that order:
  // the runs are found and merged. Rings of many short runs are sorted as a whole. False, with the keys in
  // no particular order, when merged runs put two vertices at one place: then std::sort must sort them as
  // given, so that coincident vertices come in the order they always came in (the first of them names the
  // node, and so the corner).
  bool SortRuns(std::pmr::vector<TKey>& keys) {
    const size_t n = keys.size();
    // Turns between forwards and backwards, within a limit.
    const size_t limit = n / 16;
    size_t turns = n < 64 ? limit + 1 : 0;
    for (size_t i = 2; i < n && turns <= limit; ++i)
      turns += KeyLess(keys[i], keys[i - 1]) != KeyLess(keys[i - 1], keys[i - 2]);
    if (turns > limit) {
      std::sort(keys.begin(), keys.end(), KeyLess);
      return true;
    }
    std::pmr::vector<uint32_t> runs(Mem);
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      if (j < n && KeyLess(keys[j], keys[j - 1])) {
        while (j < n && KeyLess(keys[j], keys[j - 1])) ++j;
        std::reverse(keys.begin() + static_cast<ptrdiff_t>(i), keys.begin() + static_cast<ptrdiff_t>(j));
      } else {
        while (j < n && !KeyLess(keys[j], keys[j - 1])) ++j;
      }
      runs.push_back(static_cast<uint32_t>(i));
      i = j;
    }
    runs.push_back(static_cast<uint32_t>(n));
    std::pmr::vector<TKey> other(n, Mem);
    std::pmr::vector<uint32_t> merged(Mem);
    while (runs.size() > 2) {
      merged.clear();
      for (size_t r = 0; r + 1 < runs.size(); r += 2) {
        const auto a = keys.begin() + runs[r], b = keys.begin() + runs[r + 1];
        const auto c = r + 2 < runs.size() ? keys.begin() + runs[r + 2] : b;
        std::merge(a, b, b, c, other.begin() + runs[r], KeyLess);
        merged.push_back(runs[r]);
      }
      merged.push_back(static_cast<uint32_t>(n));
      keys.swap(other);
      runs.swap(merged);
    }
    for (size_t i = 1; i < n; ++i)
      if (!KeyLess(keys[i - 1], keys[i])) return false;
    return true;
  }

  // Classifies the vertices, merges coincident ones into one sweep node and makes the edges, each
  // registered at the node where it starts. False when two vertices are at one place.
  bool Build() {
    auto& verts = Tess.Verts;
    const size_t n = verts.size();
    StartHead.assign(P.size(), nullptr);
    EndHead.assign(P.size(), nullptr);
    InputEdges.reserve(n);
    std::pmr::vector<TKey> byPos(n, Mem);
    const auto fill = [&] {
      for (size_t v = 0; v < n; ++v) {
        const TXYZ& pt = P[verts[v].Point];
        byPos[v] = {pt.X, pt.Y, static_cast<int32_t>(v)};
      }
    };
    fill();
    if (!SortRuns(byPos)) {
      fill();
      std::sort(byPos.begin(), byPos.end(), KeyLess);
    }
    // Each vertex's node, and the node's place in sweep order (coincident vertices share both).
    std::pmr::vector<int32_t> nodeRank(2 * n, Mem);
    int32_t* const node = nodeRank.data();
    int32_t* const rank = node + n;
    Order.reserve(n);
    bool apart = true;
    for (size_t k = 0; k < n; ++k) {
      const int32_t v = byPos[k].V;
      if (k > 0 && byPos[k].X == byPos[k - 1].X && byPos[k].Y == byPos[k - 1].Y) {
        node[v] = Order.back();
        apart = false;
      } else {
        node[v] = verts[v].Point;
        Order.push_back(verts[v].Point);
      }
      rank[v] = static_cast<int32_t>(Order.size());
    }
    for (size_t v = 0; v < n; ++v) {
      TVertex& x = verts[v];
      const int32_t r = rank[v], rp = rank[x.Prev], rn = rank[x.Next];
      const int a = (rp > r) - (rp < r), b = (rn > r) - (rn < r);
      if (a == 0 || b == 0) throw EUlitsaError("TDxTesselator3.ClassifyVertexes: can not compare.");
      x.Class = static_cast<TVertexClass>(std::max(b, 0) + 2 * std::max(a, 0));
      if (x.Class & vcSlopeForw) AddStart(NewEdge(node[v], node[x.Next], +1));
      if (x.Class & vcSlopeBack) AddStart(NewEdge(node[v], node[x.Prev], -1));
    }
    return apart;
  }

  // ---- monotone pieces ----

  int32_t NewPiece(int32_t pt) {
    int32_t id;
    if (!FreePieces.empty()) {
      id = FreePieces.back();
      FreePieces.pop_back();
    } else {
      id = static_cast<int32_t>(Pieces.size());
      Pieces.push_back(TPiece{TStack(Mem), TStack(Mem)});
      Pieces.back().Stack.reserve(8);  // most chains stay short
    }
    TPiece& pc = Pieces[id];
    pc.Stack.assign(1, TStackEntry{pt, 0});
    pc.Upper.clear();
    pc.Merging = false;
    return id;
  }
  void FreePiece(int32_t id) {
    Pieces[id].Stack.clear();
    Pieces[id].Upper.clear();
    FreePieces.push_back(id);
  }

  // A triangle already counter-clockwise.
  void EmitTurning(int32_t a, int32_t b, int32_t c) {
    std::vector<int32_t>& out = Tess.Indices;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
  }
  void Emit(int32_t a, int32_t b, int32_t c) {
    const double o = Orient(P[a], P[b], P[c]);
    if (o == 0) return;
    if (o < 0) std::swap(b, c);
    EmitTurning(a, b, c);
  }

  // The next vertex v of a piece's boundary on the given side.
  void Push(TStack& s, int32_t v, int8_t side) {
    if (SameXY(P[s.back().Pt], P[v])) return;
    if (s.back().Side != side) {
      // v sees the whole chain: fan it, and the chain restarts at the old top.
      for (size_t i = 0; i + 1 < s.size(); ++i) Emit(v, s[i].Pt, s[i + 1].Pt);
      const TStackEntry top = s.back();
      s.clear();
      s.push_back(top);
      s.push_back({v, side});
      return;
    }
    TStackEntry last = s.back();
    s.pop_back();
    while (!s.empty()) {
      const double o = Orient(P[s.back().Pt], P[v], P[last.Pt]);
      if (side > 0 ? o <= 0 : o >= 0) break;  // last is reflex: keep it
      // The orientation is exact, so (top, last, v) turns the other way from (top, v, last).
      if (o > 0)
        EmitTurning(s.back().Pt, v, last.Pt);
      else
        EmitTurning(s.back().Pt, last.Pt, v);
      last = s.back();
      s.pop_back();
    }
    s.push_back(last);
    s.push_back({v, side});
  }

  // v closes the chain: fan it over what is left.
  void Finish(TStack& s, int32_t v) {
    size_t n = s.size();
    if (n > 0 && SameXY(P[s[n - 1].Pt], P[v])) --n;
    for (size_t i = 0; i + 1 < n; ++i) Emit(v, s[i].Pt, s[i + 1].Pt);
    s.clear();
  }

  void AddVertex(int32_t id, int32_t v, int8_t side) {
    TPiece& pc = Pieces[id];
    if (pc.Merging) {
      // The diagonal from the merge vertex to v closes one funnel; the other goes on.
      pc.Merging = false;
      if (side > 0) {
        Finish(pc.Upper, v);
      } else {
        Finish(pc.Stack, v);
        std::swap(pc.Stack, pc.Upper);
      }
      pc.Upper.clear();
    }
    Push(pc.Stack, v, side);
  }

  void FinishPiece(int32_t id, int32_t v) {
    TPiece& pc = Pieces[id];
    if (pc.Merging) Finish(pc.Upper, v);
    Finish(pc.Stack, v);
    FreePiece(id);
  }

  // Two pieces meet at v and go on as one (the lower piece's id).
  int32_t MergePieces(int32_t lower, int32_t upper, int32_t v) {
    AddVertex(lower, v, +1);
    AddVertex(upper, v, -1);
    TPiece& lo = Pieces[lower];
    lo.Upper.swap(Pieces[upper].Stack);
    lo.Merging = true;
    FreePiece(upper);
    return lower;
  }

  // v starts a hole or a gap inside the piece: the diagonal to the piece's last vertex splits it in two.
  // Returns the lower and the upper piece.
  std::pair<int32_t, int32_t> SplitPiece(int32_t id, int32_t v) {
    if (Pieces[id].Merging) {
      const int32_t up = NewPiece(v);
      TPiece& pc = Pieces[id];
      TPiece& pu = Pieces[up];
      pu.Stack.swap(pc.Upper);
      pc.Upper.clear();
      pc.Merging = false;
      Push(pc.Stack, v, +1);
      Push(pu.Stack, v, -1);
      return {id, up};
    }
    const TStackEntry top = Pieces[id].Stack.back();
    const int32_t other = NewPiece(v);
    // The piece on the side of the last vertex's chain keeps the chain; the other starts with the diagonal.
    const int8_t otherSide = top.Side < 0 ? +1 : -1;
    if (!SameXY(P[top.Pt], P[v])) Pieces[other].Stack = {top, TStackEntry{v, otherSide}};
    if (top.Side < 0) {
      Push(Pieces[id].Stack, v, -1);
      return {other, id};
    }
    Push(Pieces[id].Stack, v, +1);
    return {id, other};
  }

  // ---- the sweep ----

  // The pieces around node p, where m boundaries of the group end and q of the new edges start; pl and pu
  // are the pieces just below and above the node, lowB the boundary below it. Gives the new boundary edges
  // (bottom to top) their pieces.
  void JoinPieces(int32_t p, int m, int q, int32_t pl, int32_t pu, TEdge* lowB, std::span<TEdge* const> kept) {
    int32_t s0 = pl, sq = -1;
    if (m >= 1) {
      if (q >= 1) {
        if (pl >= 0) AddVertex(pl, p, +1);
        if (pu >= 0) AddVertex(pu, p, -1);
        sq = pu;
      } else if (pl >= 0 && pu >= 0) {
        s0 = MergePieces(pl, pu, p);
      }
    } else if (q >= 1 && pl >= 0) {
      std::tie(s0, sq) = SplitPiece(pl, p);
    }
    if (lowB) lowB->Piece = s0;
    int j = 0;
    for (TEdge* e : kept) {
      if (!IsBoundary(e)) continue;
      ++j;
      if (Inside(e->WindAbove)) e->Piece = (j == q && sq >= 0) ? sq : NewPiece(p);
    }
  }

  TEdge* BoundaryBelow(TEdge* e) {
    TActive::iterator it = e->Pos;
    while (true) {
      if (IsBoundary(*it)) return *it;
      if (it == Active.begin()) return nullptr;
      --it;
    }
  }

  // Widens [first, last) over every edge through the current node and every neighbour that the node does
  // not lie strictly beyond (rounded crossings leave such edges within rounding of the node: they are
  // made to pass through it).
  void Expand(TActive::iterator& first, TActive::iterator& last) {
    while (first != Active.begin()) {
      const auto q = std::prev(first);
      if (Side(P, **q, Cur) > 0) break;
      first = q;
    }
    while (last != Active.end() && Side(P, **last, Cur) >= 0) ++last;
  }

  // The edges cut by the sweep at the current node, bottom to top, into Group; returns [first, last).
  std::pair<TActive::iterator, TActive::iterator> FindGroup() {
    TActive::iterator first, last;
    if (!Seeds.empty()) {
      first = Seeds.front()->Pos;
      last = std::next(first);
    } else {
      first = last = Active.lower_bound(Cur);
    }
    Expand(first, last);
    // Every seed must be in the group; a seed outside it (left by rounding) widens it.
    for (TEdge* s : Seeds) {
      bool in = false;
      for (auto it = first; it != last && !in; ++it) in = *it == s;
      if (in) continue;
      auto lo = first, hi = last;
      while (true) {
        if (lo == Active.begin() && hi == Active.end()) throw EUlitsaError("TDxTesselator3.Proceed: an edge is lost.");
        if (lo != Active.begin() && *--lo == s) {
          first = lo;
          break;
        }
        if (hi != Active.end() && *hi++ == s) {
          last = hi;
          break;
        }
      }
      Expand(first, last);
    }
    Group.assign(first, last);
    return {first, last};
  }

  // Schedules the crossing of neighbours a (below) and b, when they cross ahead of the sweep.
  void CheckCrossing(TEdge* a, TEdge* b) {
    const TXYZ &al = P[a->Lo], &ah = P[a->Hi], &bl = P[b->Lo], &bh = P[b->Hi];
    if (SameXY(ah, bh)) return;
    const double o1 = Orient(bl, bh, al), o2 = Orient(bl, bh, ah);
    if (!((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0))) return;
    const double o3 = Orient(al, ah, bl), o4 = Orient(al, ah, bh);
    if (!((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return;
    // The signed areas change linearly along a and have opposite signs at its ends.
    const double t = o1 / (o1 - o2);
    TCross ev{LerpXYZ(al, ah, t), -1, a, b};
    const int32_t upper = LexLess(ah, bh) ? a->Hi : b->Hi;
    if (!LexLess(Cur, ev.C)) {
      ev.C = Cur;
      ev.Reuse = CurIdx;
    } else if (!LexLess(ev.C, P[upper])) {
      ev.C = P[upper];
      ev.Reuse = upper;
    }
    Crossings.push(ev);
  }

  void ProcessNode(int32_t p) {
    CurIdx = p;
    Cur = P[p];
    auto [first, last] = FindGroup();
    TEdge* const lowE = first != Active.begin() ? *std::prev(first) : nullptr;
    TEdge* const highE = last != Active.end() ? *last : nullptr;
    const int32_t wBelow = lowE ? lowE->WindAbove : 0;
    const bool in0 = Inside(wBelow);
    TEdge* lowB = nullptr;
    int32_t pl = -1;  // the piece just below the node
    if (in0) {
      lowB = BoundaryBelow(lowE);
      if (!lowB || lowB->Piece < 0) throw EUlitsaError("TDxTesselator3.Proceed: no piece below a node.");
      pl = lowB->Piece;
    }

    // Regions left of the node: those between boundary edges of the group end here.
    int m = 0;
    int32_t pu = -1;  // the piece just above the node
    int32_t w = wBelow;
    for (TEdge* g : Group) {
      w += g->Wind;
      if (!(Inside(w) != Inside(w - g->Wind))) continue;
      if (m > 0 && pu >= 0) FinishPiece(pu, p);
      ++m;
      pu = Inside(w) ? g->Piece : -1;
      if (Inside(w) && pu < 0) throw EUlitsaError("TDxTesselator3.Proceed: a filled region without a piece.");
    }
    const bool insideTop = Inside(w);

    // Take the group off the sweep line; edges through the node go on from it.
    Starting.clear();
    for (TEdge* g : Group) {
      Active.erase(g->Pos);
      g->InSet = false;
      if (SameXY(P[g->Hi], Cur)) {
        g->Alive = false;
      } else if (SameXY(P[g->Lo], Cur)) {
        Starting.push_back(g);
      } else {
        g->Alive = false;
        if (LexLess(Cur, P[g->Hi])) Starting.push_back(NewEdge(p, g->Hi, g->Wind));
      }
    }
    for (TEdge* e = StartHead[p]; e; e = e->NextStart)
      if (e->Alive) Starting.push_back(e);
    StartHead[p] = nullptr;

    // New edges bottom to top; edges in line share their common part.
    const TXYZ cur = Cur;
    std::sort(Starting.begin(), Starting.end(), [&](const TEdge* a, const TEdge* b) {
      const double o = Orient(cur, P[a->Hi], P[b->Hi]);
      if (o != 0) return o > 0;
      return LexLess(P[a->Hi], P[b->Hi]);
    });
    Kept.clear();
    for (TEdge* e : Starting) {
      if (!Kept.empty() && Orient(cur, P[Kept.back()->Hi], P[e->Hi]) == 0) {
        TEdge* s = Kept.back();
        if (!SameXY(P[s->Hi], P[e->Hi])) AddStart(NewEdge(s->Hi, e->Hi, e->Wind));
        s->Wind += e->Wind;
        e->Alive = false;
        continue;
      }
      Kept.push_back(e);
    }
    // An edge whose contours cancel (or, even-odd, come in pairs) changes no region: drop it.
    std::erase_if(Kept, [&](TEdge* e) {
      const bool drop = EvenOdd ? (e->Wind & 1) == 0 : e->Wind == 0;
      if (drop) e->Alive = false;
      return drop;
    });

    w = wBelow;
    int q = 0;
    for (TEdge* e : Kept) {
      w += e->Wind;
      e->WindAbove = w;
      e->Piece = -1;
      if (IsBoundary(e)) ++q;
    }
    if (Inside(w) != insideTop) throw EUlitsaError("TDxTesselator3.Proceed: windings disagree at a node.");

    JoinPieces(p, m, q, pl, pu, lowB, Kept);

    for (TEdge* e : Kept) {
      e->Pos = Active.insert(last, e);
      if (*e->Pos != e) throw EUlitsaError("TDxTesselator3.Proceed: an edge is out of order.");
      e->InSet = true;
    }
    if (!Kept.empty()) {
      if (lowE) CheckCrossing(lowE, Kept.front());
      if (highE) CheckCrossing(Kept.back(), highE);
    } else if (lowE && highE) {
      CheckCrossing(lowE, highE);
    }
  }

  // ---- the simple sweep ----

  // Whether neighbours a (below) and b on the sweep line meet anywhere but at a vertex they share, or may
  // (edges along one line are taken as meeting).
  bool Meet(const TEdge* a, const TEdge* b) const {
    if (!a || !b) return false;
    const TXYZ &al = P[a->Lo], &ah = P[a->Hi], &bl = P[b->Lo], &bh = P[b->Hi];
    // Apart in Y (both are cut by the sweep line, so they overlap in X).
    if (std::max(al.Y, ah.Y) < std::min(bl.Y, bh.Y) || std::max(bl.Y, bh.Y) < std::min(al.Y, ah.Y)) return false;
    if (a->Lo == b->Lo || a->Hi == b->Hi) return Orient(al, ah, a->Lo == b->Lo ? bh : bl) == 0;
    const double o1 = Orient(al, ah, bl), o2 = Orient(al, ah, bh);
    if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) return false;
    const double o3 = Orient(bl, bh, al), o4 = Orient(bl, bh, ah);
    return !((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0));
  }

  bool SimpleNode(int32_t p) {
    CurIdx = p;
    Cur = P[p];
    int ending = 0;
    for (const TEdge* e = EndHead[p]; e; e = e->NextEnd) ++ending;
    // The first edge that does not pass below the node; the edges ending at it follow, and the node lies
    // on no other edge.
    size_t first = 0, hi = Line.size();
    while (first < hi) {
      const size_t mid = (first + hi) / 2;
      if (Side(P, *Line[mid], Cur) > 0)
        first = mid + 1;
      else
        hi = mid;
    }
    size_t last = first;
    while (last < Line.size() && Line[last]->Hi == p) ++last;
    if (static_cast<int>(last - first) != ending) return false;
    if (last < Line.size() && !(Side(P, *Line[last], Cur) < 0)) return false;

    TEdge* const lowE = first > 0 ? Line[first - 1] : nullptr;
    const int32_t wBelow = lowE ? lowE->WindAbove : 0;
    TEdge* lowB = nullptr;
    int32_t pl = -1;
    if (Inside(wBelow)) {
      for (size_t i = first; i-- > 0;)
        if (IsBoundary(Line[i])) {
          lowB = Line[i];
          break;
        }
      if (!lowB || lowB->Piece < 0) return false;
      pl = lowB->Piece;
    }

    int m = 0;
    int32_t pu = -1;
    int32_t w = wBelow;
    for (size_t i = first; i < last; ++i) {
      const TEdge* g = Line[i];
      w += g->Wind;
      if (!(Inside(w) != Inside(w - g->Wind))) continue;
      if (m > 0 && pu >= 0) FinishPiece(pu, p);
      ++m;
      pu = Inside(w) ? g->Piece : -1;
      if (Inside(w) && pu < 0) return false;
    }
    const bool insideTop = Inside(w);

    // The edges starting here, bottom to top: at most two, never in line.
    TEdge* kept[2];
    int k = 0;
    for (TEdge* e = StartHead[p]; e; e = e->NextStart) {
      if (k == 2) return false;
      kept[k++] = e;
    }
    StartHead[p] = nullptr;
    if (k == 2) {
      const double o = Orient(Cur, P[kept[0]->Hi], P[kept[1]->Hi]);
      if (o == 0) return false;
      if (o < 0) std::swap(kept[0], kept[1]);
    }
    w = wBelow;
    int q = 0;
    for (int i = 0; i < k; ++i) {
      w += kept[i]->Wind;
      kept[i]->WindAbove = w;
      kept[i]->Piece = -1;
      if (IsBoundary(kept[i])) ++q;
    }
    if (Inside(w) != insideTop) return false;

    JoinPieces(p, m, q, pl, pu, lowB, std::span<TEdge* const>(kept, static_cast<size_t>(k)));

    // The group leaves the line and the new edges take its place.
    const size_t ended = last - first;
    if (ended > static_cast<size_t>(k)) {
      Line.erase(Line.begin() + static_cast<ptrdiff_t>(first + k), Line.begin() + static_cast<ptrdiff_t>(last));
    } else if (ended < static_cast<size_t>(k)) {
      Line.insert(Line.begin() + static_cast<ptrdiff_t>(last), static_cast<size_t>(k) - ended, nullptr);
    }
    for (int i = 0; i < k; ++i) Line[first + i] = kept[i];
    TEdge* const highE = first + k < Line.size() ? Line[first + k] : nullptr;
    if (k > 0) return !Meet(lowE, kept[0]) && !Meet(kept[k - 1], highE);
    return !Meet(lowE, highE);
  }
};

// ---- the tesselator ----

TDxTesselator3::TDxTesselator3(TFillRule rule) : Rule(rule) {}
TDxTesselator3::~TDxTesselator3() = default;

void TDxTesselator3::AddContour(std::span<const TXYZ> p) {
  const int32_t base = static_cast<int32_t>(Pts.size());
  // Room for a few more small contours (holes), so that they do not move the points again.
  if (Pts.capacity() < Pts.size() + p.size())
    Pts.reserve(std::max({Pts.size() + p.size(), 2 * Pts.capacity(), kFirstRoom}));
  Pts.insert(Pts.end(), p.begin(), p.end());
  InputCount = static_cast<int>(Pts.size());
  size_t n = p.size();
  if (n >= 2 && SameXY(p[n - 1], p[0])) --n;
  if (n < 3) return;

  // A ring of the points; a point equal to its successor, or in line with its two neighbours, goes.
  // Small rings link their points on the stack.
  std::array<int32_t, 3 * 512> small;
  std::vector<int32_t> large(n <= 512 ? 0 : 3 * n);
  int32_t* const prev = n <= 512 ? small.data() : large.data();
  int32_t* const next = prev + n;
  int32_t* const slot = next + n;
  for (size_t i = 0; i < n; ++i) {
    prev[i] = static_cast<int32_t>(i) - 1;
    next[i] = static_cast<int32_t>(i) + 1;
  }
  prev[0] = static_cast<int32_t>(n - 1);
  next[n - 1] = 0;
  size_t count = n, calm = 0;
  int32_t cur = 0;
  while (count >= 3 && calm < count) {
    const int32_t q = next[cur], r = next[q];
    if (Orient(p[cur], p[q], p[r]) == 0) {
      next[cur] = r;
      prev[r] = cur;
      --count;
      calm = 0;
      cur = prev[cur];  // its own neighbours may be in line now
    } else {
      cur = q;
      ++calm;
    }
  }
  if (count < 3) return;

  const int32_t first = static_cast<int32_t>(Verts.size());
  if (Verts.capacity() < Verts.size() + count)
    Verts.reserve(std::max({Verts.size() + count, 2 * Verts.capacity(), kFirstRoom}));
  if (count == n) {
    // Nothing went: the ring as given (the walk above came back to its first point).
    const int32_t last = first + static_cast<int32_t>(n) - 1;
    for (int32_t k = 0; k < static_cast<int32_t>(n); ++k)
      Verts.push_back(TVertex{base + k, k == 0 ? last : first + k - 1, first + k == last ? first : first + k + 1});
  } else {
    int32_t v = cur;
    for (size_t k = 0; k < count; ++k, v = next[v]) slot[v] = first + static_cast<int32_t>(k);
    for (size_t k = 0; k < count; ++k, v = next[v]) Verts.push_back(TVertex{base + v, slot[prev[v]], slot[next[v]]});
  }
  ++Contours;
}

bool TDxTesselator3::Proceed() {
  if (Done) return Result;
  Done = true;
  for (const TVertex& v : Verts) {
    const TXYZ& pt = Pts[v.Point];
    if (!(std::fabs(pt.X) <= kMaxCoordinate && std::fabs(pt.Y) <= kMaxCoordinate)) return Result = false;
  }
  if (Verts.size() <= 2) return Result = true;
  // n - 2 triangles for each ring, two more for each hole's join; crossings add their own.
  Indices.reserve(Indices.size() + 3 * (Verts.size() + 2 * static_cast<size_t>(Contours)));
  try {
    // A small simple input takes the simple sweep; when it turns out not to be simple, the full sweep
    // starts over.
    if (TrySimple && Verts.size() <= kSimpleVertices) {
      const size_t mark = Indices.size();
      TSweep simple(*this);
      if (simple.RunSimple()) return TookSimple = Result = true;
      Indices.resize(mark);
    }
    TSweep sweep(*this);
    sweep.Run();
    Result = true;
  } catch (const std::exception&) {
    Result = false;
  }
  return Result;
}

void TDxTesselator3::GetTriangles(TXYZArray& out) const {
  out.resize(Indices.size());
  for (size_t i = 0; i < Indices.size(); ++i) out[i] = Pts[Indices[i]];
}

TXYZArray TDxTesselator3::GetTriangles() const {
  TXYZArray out;
  GetTriangles(out);
  return out;
}

bool TDxTesselator3::Tesselate(std::span<const TXYZ> p, TXYZArray& out, TFillRule rule) {
  TDxTesselator3 t(rule);
  t.AddContour(p);
  const bool ok = t.Proceed();
  t.GetTriangles(out);
  return ok;
}

}  // namespace ulitsa
