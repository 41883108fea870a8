#pragma once
// The GLU polygon tesselator (Mesa's libGLU) as an independent oracle for our own: same contours in, a
// triangle list out. Header-only, so that the benchmarks can use it too.
#include <GL/glu.h>

#include <deque>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa::test {

enum class TGluRule { Odd, NonZero };

struct TGluResult {
  TXYZArray Triangles;  // three corners per triangle
  bool Error = false;   // GLU reported an error
};

namespace glu_detail {

struct TState {
  std::deque<TXYZ> Points;  // input and combined vertices; a deque keeps their addresses
  TXYZArray* Out = nullptr;
  bool Error = false;
};

inline void GLAPIENTRY OnBegin(GLenum, void*) {}
inline void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}  // asking for edge flags makes GLU emit plain triangles
inline void GLAPIENTRY OnVertex(void* vertex, void* data) {
  static_cast<TState*>(data)->Out->push_back(*static_cast<const TXYZ*>(vertex));
}
inline void GLAPIENTRY OnEnd(void*) {}
inline void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
  auto* st = static_cast<TState*>(data);
  st->Points.push_back(TXYZ{coords[0], coords[1], coords[2]});
  *out = &st->Points.back();
}
inline void GLAPIENTRY OnError(GLenum, void* data) { static_cast<TState*>(data)->Error = true; }

}  // namespace glu_detail

inline TGluResult GluTesselate(const std::vector<TXYZArray>& contours, TGluRule rule = TGluRule::Odd) {
  using namespace glu_detail;
  TGluResult result;
  TState st;
  st.Out = &result.Triangles;
  GLUtesselator* tess = gluNewTess();
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule == TGluRule::Odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &st);
  for (const TXYZArray& c : contours) {
    gluTessBeginContour(tess);
    for (const TXYZ& p : c) {
      st.Points.push_back(p);
      TXYZ& q = st.Points.back();
      GLdouble xyz[3] = {q.X, q.Y, q.Z};
      gluTessVertex(tess, xyz, &q);
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  result.Error = st.Error;
  return result;
}

}  // namespace ulitsa::test
