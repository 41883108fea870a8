#pragma once
// Folders by purpose and the data files Ulitsa ships.
//
// A purpose is a display text naming what a folder is for ("Каталог словарей"). The folder of a purpose is
// what the user chose in the directory dialog ("Directory\Dirs", value = purpose); a purpose never chosen
// has a default: purposes Ulitsa only reads from lie in the data tree, DataFiles/DefaultDirs/<purpose>;
// purposes Ulitsa writes to lie in the user's data folder, <user data>/Ulitsa/<purpose>, since the data
// tree of an installed program is read-only.
//
// The data tree ("DataFiles") is looked for, in this order: where $ULITSA_DATA points (the folder holding
// DataFiles, or DataFiles itself), beside the program, in share/ulitsa/DataFiles beside the program's folder
// (an installed tree, wherever its prefix is), in the installed data folder (<prefix>/share/ulitsa/DataFiles).
#include <string>
#include <string_view>
#include <vector>

namespace ulitsa {

inline constexpr char kDictionariesPurpose[] = "Каталог словарей";
inline constexpr char kSignLibraryPurpose[] = "Каталог библиотеки метафайлов";
inline constexpr char kPassportOutputPurpose[] = "Каталог для вывода данных паспорта";
// The three purposes above, in this order.
const std::vector<std::string>& BuiltInPurposes();
// Purposes whose folder Ulitsa writes to (the passport data output).
bool IsWrittenPurpose(const std::string& purpose);

// What the directory facility asks of the user; whoever needs a folder hands one to RequireDirectory and
// ChooseDirectory: the application its dialogs, tests a script.
class IDirectoryUi {
 public:
  virtual ~IDirectoryUi() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // Opens the directory dialog on `purpose`; the user's choice, if any, is stored with SetDirectory.
  virtual void ChooseDirectory(const std::string& purpose) = 0;
};
// The folder of the running program (from /proc/self/exe).
std::string ProgramDirectory();
// The data tree, found as said above; when it is nowhere, the place beside the program.
std::string DataFilesDirectory();
// A file of the data tree by its relative path; "\" separators count as "/" and a leading "\DataFiles\"
// is allowed ("Текстуры\Hatch.bmp" and "\DataFiles\Текстуры\Hatch.bmp" name the same file).
std::string DataFilePath(std::string_view relative);
// $XDG_DATA_HOME/Ulitsa, or ~/.local/share/Ulitsa.
std::string UserDataDirectory();

// The folder a purpose has when the user never chose one.
std::string DefaultDirectory(const std::string& purpose);
// Puts the purpose first in "Directory\Names" and answers its folder (stored, or the default).
std::string GetDirectory(const std::string& purpose);
void SetDirectory(const std::string& purpose, const std::string& folder);
// GetDirectory, making sure the folder exists. A missing default folder of a written purpose is created.
// Otherwise, when it is missing: shows purpose + " : каталог недоступен" + "\n" + "(" + folder + ")", opens
// the directory dialog on the purpose and asks again; when the folder is still missing, throws EUlitsaError
// purpose + " : указанный каталог недоступен" + "\n" + "(" + folder + ")".
std::string RequireDirectory(const std::string& purpose, IDirectoryUi& ui);
// As above with nobody to ask: a missing folder throws at once.
std::string RequireDirectory(const std::string& purpose);
// Opens the directory dialog on the purpose and answers GetDirectory afterwards.
std::string ChooseDirectory(const std::string& purpose, IDirectoryUi& ui);

// The purposes of the directory dialog: "Directory\Names" newest first, then the built-in purposes not
// among them.
std::vector<std::string> DirectoryPurposes();

}  // namespace ulitsa
