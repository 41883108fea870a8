#include "plan/Cursors.h"

namespace ulitsa {

namespace {
constexpr int kMid = kCursorSize / 2;
using S = TCursorShape;
}  // namespace

const std::vector<TCursorDef>& CursorDefs() {
  static const std::vector<TCursorDef> defs = {
      {10, S::Hand, kMid, kMid, ""},     // plan shift
      {11, S::Cross, kMid, kMid, "M"},   // point move, correction move
      {12, S::Cross, kMid, kMid, "-"},   // point delete
      {13, S::Cross, kMid, kMid, "+"},   // point add
      {14, S::Cross, kMid, kMid, "C"},   // point connect
      {15, S::Arrow, 0, 0, "1"},         // selection from one chosen kind
      {16, S::Arrow, 0, 0, "L"},         // selection of lines
      {17, S::Arrow, 0, 0, "P"},         // selection of point objects
      {18, S::Arrow, 0, 0, "S"},         // selection of areas
      {20, S::Cross, kMid, kMid, "A"},   // item move
      {24, S::Rotate, kMid, kMid, "E"},  // edge rotate
      {25, S::Rotate, kMid, kMid, "A"},  // item rotate
      {27, S::Cross, kMid, kMid, "0"},   // coordinate zero
      {29, S::Cross, kMid, kMid, "/"},   // item divide
      {31, S::Magnifier, 12, 12, ""},    // zoom: the centre of the lens
      {32, S::Frame, 4, 4, ""},          // visible area: the frame's first corner
      {33, S::Rotate, kMid, kMid, ""},   // plan rotate
      {35, S::Arrow, 0, 0, "K"},         // contour of the coordinate system
      {36, S::Cross, kMid, kMid, "V"},   // vehicle position
      {37, S::Cross, kMid, kMid, "H"},   // height measure
      {39, S::Arrow, 0, 0, "*"},         // selection from the visible kinds
  };
  return defs;
}

}  // namespace ulitsa
