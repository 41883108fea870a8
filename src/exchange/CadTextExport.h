#pragma once
// Writing a street's layers as CAD text files, the form the text import reads: every line or area kind as
// a ".pll" file of polylines, every point kind as a ".pnt" file of blocks, and the text labels as a ".txt"
// file of text records in Windows-1251. Curbs, manholes, grates and labels take the names the automatic
// import looks for, the other kinds their ident.
#include <string>
#include <vector>

namespace ulitsa {

class TStreetStructure;

// The file name (without the folder) that a kind's items go to.
std::string CadTextFileName(int tag);
// Writes the files into `folder` (Windows-1251 names as UTF-8 paths) and answers their names.
std::vector<std::string> ExportCadText(TStreetStructure& street, const std::string& folder);

}  // namespace ulitsa
