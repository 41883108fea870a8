/*
 * Keeps window rectangles in the settings store and brings them back onto the screen. SaveFormPos
 * writes the values ReadFormPos reads, and LoadFormPos passes the result through FitToWorkArea, so
 * that a position saved on a larger screen still lands inside the present one. For a window of
 * fixed size the caller's rect must already hold the size, because fitting uses it.
 */
#include "session/FormPos.h"

#include <algorithm>
#include <optional>

#include "session/Settings.h"

namespace ulitsa {

std::string FormPosSection(const std::string& formName) { return formName + "\\" + regkeys::Pos; }

void SaveFormPos(const std::string& formName, const TFormRect& rect, bool sizeable) {
  std::string section = FormPosSection(formName);
  RegWriteInteger(section, regkeys::Left, rect.Left);
  RegWriteInteger(section, regkeys::Top, rect.Top);
  if (sizeable) {
    RegWriteInteger(section, regkeys::Width, rect.Width);
    RegWriteInteger(section, regkeys::Height, rect.Height);
  }
}

bool ReadFormPos(const std::string& formName, TFormRect& rect, bool sizeable) {
  std::string section = FormPosSection(formName);
  if (!RegSectionExists(section)) return false;
  // The store is asked directly because RegReadInteger would put a default in place of a missing
  // value.
  const ISettingsStore& store = SettingsStore();
  struct TField {
    const char* Name;
    int TFormRect::*Member;
  };
  // The position must stay ahead of the size: a window of fixed size reads just the first two
  // entries.
  const TField fields[] = {{regkeys::Left, &TFormRect::Left},
                           {regkeys::Top, &TFormRect::Top},
                           {regkeys::Width, &TFormRect::Width},
                           {regkeys::Height, &TFormRect::Height}};
  for (int i = 0; i < (sizeable ? 4 : 2); ++i) {
    std::optional<int32_t> v = store.ReadInteger(section, fields[i].Name);
    if (!v) break;
    rect.*fields[i].Member = *v;
  }
  return true;
}

bool LoadFormPos(const std::string& formName, TFormRect& rect, bool sizeable, const TFormRect& workArea) {
  if (!ReadFormPos(formName, rect, sizeable)) return false;
  rect = FitToWorkArea(rect, workArea);
  return true;
}

TFormRect FitToWorkArea(TFormRect r, const TFormRect& wa) {
  // 64-bit sums: stored values may be anything a file holds.
  auto right = [](const TFormRect& x) { return static_cast<int64_t>(x.Left) + x.Width; };
  auto bottom = [](const TFormRect& x) { return static_cast<int64_t>(x.Top) + x.Height; };
  // A negative size (a damaged value) counts as none.
  r.Width = std::max(0, std::min(r.Width, wa.Width));
  r.Height = std::max(0, std::min(r.Height, wa.Height));
  // In a work area from 0 to 1000, a window at 900 with width 300 ends at 1200 and moves to 700.
  if (right(r) > right(wa)) r.Left = static_cast<int>(right(wa) - r.Width);
  if (bottom(r) > bottom(wa)) r.Top = static_cast<int>(bottom(wa) - r.Height);
  if (r.Left < wa.Left) r.Left = wa.Left;
  if (r.Top < wa.Top) r.Top = wa.Top;
  return r;
}

}  // namespace ulitsa
