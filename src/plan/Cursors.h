#pragma once
// The program's own mouse cursors, by number (10 and up; mouse modes name them in their Cursor). Each has its
// own hot spot: a cursor that picks a point has it where the point is drawn, not at the image's corner.
// The window draws the 32 x 32 images from the shape and badge given here.
#include <vector>

namespace ulitsa {

enum class TCursorShape {
  Arrow,      // an arrow, hot spot at its tip; the badge says what is picked
  Cross,      // cross hairs, hot spot at their crossing; the badge says what is done to the point
  Hand,       // dragging the plan
  Magnifier,  // zooming
  Frame,      // a rectangle from corner to corner
  Rotate,     // a turning arrow around the hot spot
};

struct TCursorDef {
  int Number = 0;
  TCursorShape Shape = TCursorShape::Arrow;
  int HotX = 0, HotY = 0;
  const char* Badge = "";  // a short ASCII mark beside the shape
};

inline constexpr int kCursorSize = 32;
inline constexpr int kFirstCursorNumber = 10;

// Every cursor the program defines, by ascending number.
const std::vector<TCursorDef>& CursorDefs();

}  // namespace ulitsa
