#include "reports/TableLayout.h"

#include "session/Settings.h"

namespace ulitsa {

namespace {
std::string ColumnValue(size_t n) { return "ColW" + std::to_string(n); }

// A stored value other than 0 replaces `v`; sizes must be positive.
void ReadNonZero(const std::string& section, const char* name, int& v, bool size) {
  const int32_t stored = RegReadInteger(section, name, 0);
  if (stored != 0 && (!size || stored > 0)) v = stored;
}
}  // namespace

std::string TableLayoutSection(const std::string& title) {
  return std::string(kTablePreviewFormName) + "\\" + RegKeyPart(title);
}

void LoadTableLayout(const std::string& title, TTableLayout& layout) {
  const std::string section = TableLayoutSection(title);
  ReadNonZero(section, regkeys::Left, layout.Rect.Left, false);
  ReadNonZero(section, regkeys::Top, layout.Rect.Top, false);
  ReadNonZero(section, regkeys::Width, layout.Rect.Width, true);
  ReadNonZero(section, regkeys::Height, layout.Rect.Height, true);
  for (size_t n = 0; n < layout.ColumnWidths.size(); ++n) {
    const int32_t w = RegReadInteger(section, ColumnValue(n), 0);
    if (w > 0) layout.ColumnWidths[n] = w;
  }
}

void SaveTableLayout(const std::string& title, const TTableLayout& layout) {
  const std::string section = TableLayoutSection(title);
  RegWriteInteger(section, regkeys::Left, layout.Rect.Left);
  RegWriteInteger(section, regkeys::Top, layout.Rect.Top);
  RegWriteInteger(section, regkeys::Width, layout.Rect.Width);
  RegWriteInteger(section, regkeys::Height, layout.Rect.Height);
  for (size_t n = 0; n < layout.ColumnWidths.size(); ++n)
    RegWriteInteger(section, ColumnValue(n), layout.ColumnWidths[n]);
}

std::string SaveTableFolder() { return RegReadString(kTablePreviewFormName, kSaveTableDir); }

void RememberSaveTableFolder(const std::string& savedFile) {
  RegWriteString(kTablePreviewFormName, kSaveTableDir, DirectoryOf(savedFile));
}

}  // namespace ulitsa
