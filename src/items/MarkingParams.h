#pragma once
// The street's table of line-marking types (one TLnParam per type, in table order) and its template files
// ("*.LnRazmet"): INI text, one section per entry named by the entry's Name, in table order, with the keys
// "TextureFile", "Period", "Disp1", "Disp2", "Description", "SqCoeff", "FullPeriods", "Yellow", "Plastic"
// and "CountItems". Templates are read in Windows-1251 or UTF-8 (with or without a byte order mark) and
// written in Windows-1251 with CR LF line ends.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/StreetStructure.h"

namespace ulitsa {

using TLnParamArray = std::vector<TLnParam>;

// The marking folder of the data tree and the files in it.
inline constexpr char kMarkingFolder[] = "Разметка";
inline constexpr char kDefaultLnRazmetFile[] = "Разметка\\Default.LnRazmet";
inline constexpr char kEmptyTextureFile[] = "Разметка\\EmptyTex.bmp";
inline constexpr char kLnRazmetExtension[] = "LnRazmet";

// The picture of an entry's TextureFile in the marking folder of the data tree.
std::string MarkingTexturePath(const std::string& textureFile);

// ---- INI text ----

// One section of an INI text: its name and its name=value lines in file order (names and values trimmed,
// a value in double quotes loses them).
struct TIniSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;
  // The value of the first line whose name equals `key` without regard to letter case.
  const std::string* Find(std::string_view key) const;
};
// Sections in file order; a section name that comes again (letter case ignored) adds its lines to the first
// section of that name. Lines before the first section, comments (";", "#") and lines without "=" are skipped.
std::vector<TIniSection> ParseIni(std::string_view utf8);

// ---- templates ----

// An entry from its section: missing keys give 0, an empty text or false; a number that cannot be read,
// or one a 32-bit float cannot hold, gives 0 (a decimal comma is read like the point); a boolean is any
// whole number other than 0.
TLnParam LnParamFromSection(const TIniSection& section);
// A template's entries, one per section in file order; a text without sections gives an empty table. A
// name is kept as its record holds it (cut to 255 bytes, without the blanks the cut may leave at its end),
// and sections whose names are then the same make one entry, as sections of the same name do. A text with a
// byte order mark is UTF-8, one that is no UTF-8 is Windows-1251; one that is both is Windows-1251 when it is
// exactly what WriteLnRazmetText makes of it read so (a template this program wrote), UTF-8 otherwise.
TLnParamArray ReadLnRazmetText(std::string_view bytes);
// Raises EUlitsaError naming the file when it cannot be read.
TLnParamArray ReadLnRazmetFile(const std::filesystem::path& path);
// The template text (Windows-1251 bytes). Floats are written in their shortest form that reads back as the
// same 32-bit float, booleans as "1" and "0"; line breaks inside texts become blanks, and a text that begins
// or ends with a blank, or is in double quotes, is written in double quotes so that it reads back the same.
std::string WriteLnRazmetText(const TLnParamArray& table);
// Written beside the target and renamed over it; raises EUlitsaError naming the file on failure.
void WriteLnRazmetFile(const std::filesystem::path& path, const TLnParamArray& table);

// The data tree's Default.LnRazmet, read anew at each call (a file that cannot be read gives an empty
// table): the default table the programs give the streets they make (TMarkingTableSource).
TLnParamArray DefaultMarkingTable();

// ---- the street's table ----

// The street's table; a street without one takes the default template's the first time it is asked.
const TLnParamArray& ParamTable(TStreetStructure& street);
// Replaces the street's table by a copy: the batches of the marking kind are made anew for the new table,
// every marking line finds its type again by name and is redrawn.
void SetParamTable(TStreetStructure& street, const TLnParamArray& table);
// The two tables hold the same entries, field for field, in the same order.
bool SameParamTable(const TLnParamArray& a, const TLnParamArray& b);
// The index of the first entry whose Name equals `name` exactly; -1 when there is none.
int FindParam(const TLnParamArray& table, const std::string& name);

// "Краска белая", "Пластик белый", "Краска желтая", "Пластик желтый": index Yellow * 2 + Plastic.
const std::vector<std::string>& PaintKindNames();
const std::string& PaintKindName(const TLnParam& entry);

}  // namespace ulitsa
