/*
 * Turns a purpose, or the relative name of a data file, into a path on disk. A purpose's folder
 * comes from the settings store; with nothing stored there it is a default under the data tree or
 * the user's data folder. GetDirectory looks the folder up without checking it, while
 * RequireDirectory also makes sure that it exists and, given a user interface, lets the user
 * choose another once before it throws.
 */
#include "session/Directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Error.h"
#include "session/Settings.h"

#ifndef ULITSA_DATA_INSTALL_DIR
#define ULITSA_DATA_INSTALL_DIR "/usr/local/share/ulitsa"
#endif

namespace ulitsa {
namespace fs = std::filesystem;

namespace {

constexpr char kDataFiles[] = "DataFiles";
constexpr char kDefaultDirs[] = "DefaultDirs";

// With the error_code overload a missing or unreachable path answers false instead of throwing.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

const std::vector<std::string>& BuiltInPurposes() {
  static const std::vector<std::string> purposes = {kDictionariesPurpose, kSignLibraryPurpose, kPassportOutputPurpose};
  return purposes;
}

bool IsWrittenPurpose(const std::string& purpose) { return purpose == kPassportOutputPurpose; }

std::string ProgramDirectory() {
  // The running program does not move: read its link once (drawing asks for data files on every frame).
  static const std::string dir = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the current directory stands in, and being static it stays the
    // answer for the rest of the run.
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
  }();
  return dir;
}

std::string DataFilesDirectory() {
  std::string env = Environment("ULITSA_DATA");
  if (!env.empty()) {
    // A set ULITSA_DATA ends the search: its value is taken as the data tree itself when it holds
    // no DataFiles folder, even if it does not exist.
    std::string inside = JoinPath(env, kDataFiles);
    return IsDirectory(inside) ? inside : env;
  }
  std::string beside = JoinPath(ProgramDirectory(), kDataFiles);
  if (IsDirectory(beside)) return beside;
  // An installed program's tree wherever it was installed (a package's /usr): <prefix>/bin/ulitsa and
  // <prefix>/share/ulitsa/DataFiles.
  std::string relative = JoinPath(JoinPath(ProgramDirectory(), "../share/ulitsa"), kDataFiles);
  // Normalizing removes the step up: "/usr/bin/../share/ulitsa/DataFiles" becomes
  // "/usr/share/ulitsa/DataFiles".
  if (IsDirectory(relative)) return fs::path(relative).lexically_normal().string();
  std::string installed = JoinPath(ULITSA_DATA_INSTALL_DIR, kDataFiles);
  if (IsDirectory(installed)) return installed;
  return beside;
}

std::string DataFilePath(std::string_view relative) {
  std::string rel(relative);
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  // Leading separators go before the prefix is compared, since the prefix has none:
  // "\DataFiles\Hatch.bmp" becomes "DataFiles/Hatch.bmp" and then "Hatch.bmp". A text of nothing
  // but separators ends up empty and names the data tree itself.
  size_t start = rel.find_first_not_of('/');
  rel.erase(0, start == std::string::npos ? rel.size() : start);
  const std::string prefix = std::string(kDataFiles) + "/";
  if (rel.starts_with(prefix)) rel.erase(0, prefix.size());
  return JoinPath(DataFilesDirectory(), rel);
}

std::string UserDataDirectory() {
  std::string base = Environment("XDG_DATA_HOME");
  if (base.empty() || base.front() != '/') {  // a relative value is to be ignored
    std::string home = Environment("HOME");
    if (home.empty()) {
      // Without HOME the user's entry in the password database gives the home folder; /tmp is the
      // last resort.
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    base = JoinPath(home.empty() ? "/tmp" : home, ".local/share");
  }
  return JoinPath(base, "Ulitsa");
}

std::string DefaultDirectory(const std::string& purpose) {
  if (IsWrittenPurpose(purpose)) return JoinPath(UserDataDirectory(), purpose);
  return JoinPath(JoinPath(DataFilesDirectory(), kDefaultDirs), purpose);
}

std::string GetDirectory(const std::string& purpose) {
  RegAddRecent(regkeys::DirectoryNames, regkeys::List, purpose, regkeys::DirectoryNamesLimit);
  std::string folder = RegReadString(regkeys::DirectoryDirs, purpose);
  // An empty stored text counts as never chosen, so SetDirectory with an empty folder brings the
  // default back.
  return folder.empty() ? DefaultDirectory(purpose) : folder;
}

void SetDirectory(const std::string& purpose, const std::string& folder) {
  RegWriteString(regkeys::DirectoryDirs, purpose, folder);
}

namespace {

// Whether the folder is there, creating the default folder of a written purpose on first use.
bool Available(const std::string& purpose, const std::string& folder) {
  if (IsDirectory(folder)) return true;
  // A missing folder that differs from the default is not created: it was chosen by the user, who
  // has to hear that it is gone.
  if (IsWrittenPurpose(purpose) && folder == DefaultDirectory(purpose)) {
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    return IsDirectory(folder);
  }
  return false;
}

std::string RequireDirectoryWith(const std::string& purpose, IDirectoryUi* ui) {
  std::string folder = GetDirectory(purpose);
  if (Available(purpose, folder)) return folder;
  if (ui) {
    ui->ShowMessage(purpose + " : каталог недоступен" + "\n" + "(" + folder + ")");
    ui->ChooseDirectory(purpose);
    // The dialog answers through the settings store, so the folder is read again. If nothing new
    // was chosen, the same folder comes back, fails the second check and ends in the exception.
    folder = GetDirectory(purpose);
    if (Available(purpose, folder)) return folder;
  }
  throw EUlitsaError(purpose + " : указанный каталог недоступен" + "\n" + "(" + folder + ")");
}

}  // namespace

std::string RequireDirectory(const std::string& purpose, IDirectoryUi& ui) {
  return RequireDirectoryWith(purpose, &ui);
}

std::string RequireDirectory(const std::string& purpose) { return RequireDirectoryWith(purpose, nullptr); }

std::string ChooseDirectory(const std::string& purpose, IDirectoryUi& ui) {
  ui.ChooseDirectory(purpose);
  return GetDirectory(purpose);
}

std::vector<std::string> DirectoryPurposes() {
  std::vector<std::string> purposes;
  RegReadStrings(regkeys::DirectoryNames, regkeys::List, purposes);
  for (const std::string& builtIn : BuiltInPurposes()) {
    bool present = false;
    for (const std::string& p : purposes) present = present || p == builtIn;
    if (!present) purposes.push_back(builtIn);
  }
  return purposes;
}

}  // namespace ulitsa
