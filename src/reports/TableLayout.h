#pragma once
// What a table window keeps per report title in the settings store: its place and size and the width of
// every column, under the section "TTablePreviewForm\" + the title; and the folder of its save dialog.
#include <string>
#include <vector>

#include "session/FormPos.h"

namespace ulitsa {

inline constexpr char kTablePreviewFormName[] = "TTablePreviewForm";
// The folder the save dialog starts in (a value of the window's own section).
inline constexpr char kSaveTableDir[] = "SaveTableDir";

// "TTablePreviewForm\" + the title as one part of the path.
std::string TableLayoutSection(const std::string& title);

struct TTableLayout {
  TFormRect Rect;                 // "Left", "Top", "Width", "Height"
  std::vector<int> ColumnWidths;  // "ColW0", "ColW1", ... in pixels
};

// Reads the stored values into `layout`; a value that is missing or 0 (a size below 1) keeps what
// `layout` held. Only the columns `layout` has are read.
void LoadTableLayout(const std::string& title, TTableLayout& layout);
void SaveTableLayout(const std::string& title, const TTableLayout& layout);

// The save dialog's folder: empty until a table was saved.
std::string SaveTableFolder();
// Keeps the folder of a file the user saved a table to.
void RememberSaveTableFolder(const std::string& savedFile);

}  // namespace ulitsa
