#pragma once
// Window positions kept in the settings store: section form name + "\Pos", values "Left", "Top" and, for
// windows the user can resize, "Width" and "Height".
#include <string>

namespace ulitsa {

// A window's outer rectangle in screen pixels.
struct TFormRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TFormRect&) const = default;
};

std::string FormPosSection(const std::string& formName);

void SaveFormPos(const std::string& formName, const TFormRect& rect, bool sizeable);
// Only when the form's section exists: reads "Left", "Top" (and "Width", "Height" when sizeable) into
// `rect`; a missing value ends the reading and keeps what `rect` held from there on. Answers whether the
// section existed.
bool ReadFormPos(const std::string& formName, TFormRect& rect, bool sizeable);
// ReadFormPos, then FitToWorkArea when the section existed.
bool LoadFormPos(const std::string& formName, TFormRect& rect, bool sizeable, const TFormRect& workArea);

// Brings a window inside the work area: its width is cut to the work area's width and its height to the
// work area's height; then it is moved left so that its right edge is inside, up so that its bottom edge
// is inside, right so that its left edge is inside and down so that its top edge is inside, in that order.
TFormRect FitToWorkArea(TFormRect rect, const TFormRect& workArea);

}  // namespace ulitsa
