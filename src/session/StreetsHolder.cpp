/*
 * Keeps the open streets in a vector of entries, each holding a street, its name and whether that
 * name is a real file, with CurrentIndex pointing into the vector or being -1 when it is empty.
 * Opening reads into a street outside the vector and appends it only when the job succeeded;
 * saving updates an entry only after its file was written. CloseStreet and CloseAll both release a
 * street through the closing handlers first. The recent files and the autosave interval live in
 * the settings store, and the functions at the end turn the recent list into a menu tree.
 */
#include "session/StreetsHolder.h"

#include "model/Undo.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <system_error>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "base/Text.h"
#include "session/DesignLibrary.h"
#include "session/Settings.h"

namespace ulitsa {

namespace fs = std::filesystem;

namespace {

// The file a path names, with ".", ".." and links resolved as far as the path exists; paths are compared
// case-sensitively, as the file system does.
fs::path SameFileKey(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) abs = path;
  fs::path canonical = fs::weakly_canonical(abs, ec);
  // When the links cannot be resolved, the key falls back to a purely textual clean-up of "." and
  // "..", so a comparison still gets an answer instead of an exception.
  return ec ? abs.lexically_normal() : canonical;
}

// The last part of a path; "/" and "\" both separate.
std::string_view NameWithoutFolder(std::string_view path) {
  // The answer is a view into the argument, so callers that keep it copy it into a string. A path
  // that ends with a separator gives an empty name.
  size_t i = path.find_last_of("/\\");
  return i == std::string_view::npos ? path : path.substr(i + 1);
}

// A pristine street never counts as unsaved work, even when its Modified flag is set, so blank new
// streets are neither saved nor asked about in CheckUnsaved.
bool IsModifiedWork(const TStreetStructure& s) { return s.Modified && !s.IsPristine(); }

void AddRecentFile(const std::string& path) {
  RegAddRecent(regkeys::StreetsHolderModule, regkeys::RecentFiles, path, regkeys::RecentFilesLimit);
}

}  // namespace

TStreetsHolderModule::TStreetsHolderModule(IHolderUi& ui, IBatchFactory* batches, TMarkingTableSource defaultMarking)
    : Ui(ui), Batches(batches), DefaultMarking(std::move(defaultMarking)) {
  // Reading through the setter clamps a stored value that is out of range: 0 in the settings
  // becomes one minute.
  SetAutoSaveIntervalMinutes(
      RegReadInteger(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval, kDefaultAutoSaveMinutes));
}

TStreetsHolderModule::~TStreetsHolderModule() {
  // Writes the clamped interval in minutes, the same unit that the constructor reads.
  RegWriteInteger(regkeys::StreetsHolderModule, regkeys::AutoSaveTimerInterval, AutoSaveIntervalMinutes());
  Streets.clear();
}

// ---- the open streets ----

void TStreetsHolderModule::CheckIndex(int i) const {
  if (i < 0 || i >= Count())
    throw EUlitsaError("TStreetsHolderModule: street index " + std::to_string(i) + " out of range");
}

TStreetStructure& TStreetsHolderModule::CurrentStreet() {
  if (CurrentIndex < 0) NewStreet();
  // The street lives on the heap behind its entry, so this reference stays valid while the vector
  // grows or shifts, until that street itself is closed.
  return *Streets[static_cast<size_t>(CurrentIndex)].Street;
}

void TStreetsHolderModule::SetCurrent(int i) {
  if (i >= 0 && i < Count()) CurrentIndex = i;
}

TStreetStructure& TStreetsHolderModule::StreetAt(int i) const {
  CheckIndex(i);
  return *Streets[static_cast<size_t>(i)].Street;
}

const std::string& TStreetsHolderModule::FileNameAt(int i) const {
  CheckIndex(i);
  return Streets[static_cast<size_t>(i)].FileName;
}

bool TStreetsHolderModule::HasFile(int i) const {
  CheckIndex(i);
  return Streets[static_cast<size_t>(i)].HasFile;
}

std::string TStreetsHolderModule::CurrentFileName() const {
  return CurrentIndex < 0 ? std::string() : FileNameAt(CurrentIndex);
}

std::vector<std::string> TStreetsHolderModule::FileNames() const {
  std::vector<std::string> names;
  for (const TEntry& e : Streets) names.emplace_back(NameWithoutFolder(e.FileName));
  return names;
}

int TStreetsHolderModule::TabImageIndex(int i) const {
  const TStreetStructure& s = StreetAt(i);
  // Pristine is tested first, so a blank street shows image 0 whatever its Modified flag says.
  if (s.IsPristine()) return 0;
  return s.Modified ? 2 : 1;
}

int TStreetsHolderModule::IndexOfFile(const std::string& path) const {
  fs::path key = SameFileKey(path);
  for (int i = 0; i < Count(); ++i) {
    const TEntry& e = Streets[static_cast<size_t>(i)];
    // Entries without a file are skipped: the name "Street.pdr" of a new street is only a caption
    // and must not match a real file of that name in the working folder.
    if (e.HasFile && SameFileKey(e.FileName) == key) return i;
  }
  return -1;
}

// Changes only the name and the HasFile flag. Modified stays as it is, so a street with changes is
// still written by a later Save.
bool TStreetsHolderModule::AdoptFile(int i, const std::string& path) {
  CheckIndex(i);
  const int other = IndexOfFile(path);
  if (other >= 0 && other != i) return false;
  TEntry& e = Streets[static_cast<size_t>(i)];
  e.FileName = path;
  e.HasFile = true;
  return true;
}

// ---- new, open ----

int TStreetsHolderModule::NewStreet() {
  auto taken = [this](const std::string& name) {
    for (const TEntry& e : Streets)
      if (SameText(NameWithoutFolder(e.FileName), name)) return true;
    return false;
  };
  std::string name = holdertexts::NewStreetName;
  // Names of opened files count as well: with "/maps/street.pdr" open the new street is
  // "Street1.pdr", and with that taken too, "Street2.pdr".
  for (int n = 1; taken(name); ++n) name = "Street" + std::to_string(n) + ".pdr";
  Streets.push_back({name, false, std::make_unique<TStreetStructure>(Batches, DefaultMarking)});
  LoadDefaultDesignLibrary(*Streets.back().Street);
  CurrentIndex = Count() - 1;
  return CurrentIndex;
}

int TStreetsHolderModule::OpenFile(const std::string& name) {
  // Looked up before anything is read, so that one file never ends up in two entries that would
  // overwrite each other's saves.
  int open = IndexOfFile(name);
  if (open >= 0) {
    Ui.ShowMessage(holdertexts::AlreadyLoaded);
    CurrentIndex = open;
    return open;
  }
  std::error_code ec;
  fs::path abs = fs::absolute(name, ec);
  // The absolute path is stored, so the entry and the recent list still name the same file if the
  // working folder changes later.
  std::string path = ec ? name : abs.string();
  auto street = std::make_unique<TStreetStructure>(Batches, DefaultMarking);
  try {
    // A folder or a device is no street file (and a folder's "size" is no byte count).
    if (!fs::is_regular_file(path, ec)) throw EUlitsaError("Не удается открыть файл " + path);
    // The new street is nobody else's until the job ended: it may be read on another thread.
    Jobs().Run(holdertexts::OpeningJob + std::string(NameWithoutFolder(path)), [&](TJob& job) {
      TReadStream s = TReadStream::FromFile(path);
      job.CheckCancelled();
      TJobStreamProgress progress(job);
      s.SetProgress(&progress);
      street->LoadFromStream(s);
      // The progress object is destroyed before the stream, as it was declared after it, so the
      // stream lets go of it first.
      s.SetProgress(nullptr);
    });
  } catch (const EJobCancelled&) {
    return -1;
  } catch (const std::exception& e) {
    Ui.ShowMessage(e.what());
    return -1;
  }
  Streets.push_back({path, true, std::move(street)});
  CurrentIndex = Count() - 1;
  AddRecentFile(path);
  LastOpenedFile = path;
  return CurrentIndex;
}

int TStreetsHolderModule::OpenFiles(const std::vector<std::string>& names) {
  int last = -1;
  for (const std::string& name : names) {
    int i = OpenFile(name);
    // Files already opened before the failure stay open. One that was open already answers its
    // index, so it does not stop the loop.
    if (i < 0) break;
    last = i;
  }
  if (last >= 0) CurrentIndex = last;
  return last;
}

int TStreetsHolderModule::OpenWithDialog(const std::optional<std::string>& fileName) {
  // A given name replaces the remembered one at once, and stays the next starting name even when
  // the dialog is cancelled.
  if (fileName) LastOpenedFile = *fileName;
  std::vector<std::string> names = Ui.AskOpenFileNames(LastOpenedFile);
  return names.empty() ? -1 : OpenFiles(names);
}

void TStreetsHolderModule::DropPristine() {
  // Remembers the street by address, since closing others shifts the indexes. The address is only
  // compared afterwards, never followed, because that street may be gone.
  const TStreetStructure* current =
      CurrentIndex >= 0 ? Streets[static_cast<size_t>(CurrentIndex)].Street.get() : nullptr;
  // Going backwards keeps the indexes still to be visited valid. The count is tested on each step,
  // so when all the streets are blank the first one survives.
  for (int i = Count() - 1; i >= 0 && Count() > 1; --i)
    if (Streets[static_cast<size_t>(i)].Street->IsPristine()) CloseStreet(i, true);
  CurrentIndex = Streets.empty() ? -1 : 0;
  for (int i = 0; i < Count(); ++i)
    if (Streets[static_cast<size_t>(i)].Street.get() == current) CurrentIndex = i;
}

// ---- save ----

bool TStreetsHolderModule::WriteStreet(int i, const std::string& path) {
  const TStreetStructure* street = Streets[static_cast<size_t>(i)].Street.get();
  try {
    // The street is passed along with the job so that JobStreet can report it as in use while it
    // is being serialised.
    Jobs().Run(
        holdertexts::SavingJob + std::string(NameWithoutFolder(path)),
        [&](TJob& job) {
          TWriteStream w;
          // Writing the file is the last tenth; once it began the save is no longer stopped: the file is
          // written to a temporary and renamed over the old one whole.
          TJobStreamProgress progress(job, 0, 0.9);
          w.SetProgress(&progress);
          street->SaveToStream(w);
          w.SetProgress(nullptr);
          // The last point where cancelling works: nothing has touched the target file yet.
          job.CheckCancelled();
          WriteFileAtomic(path, w.Bytes());
        },
        street);
  } catch (const EJobCancelled&) {
    return false;
  } catch (const std::exception& ex) {
    Ui.ShowMessage(ex.what());
    return false;
  }
  // Reached only after a successful write. The Modified flag and the undo history's saved mark are
  // set together, so both describe the state now on disk.
  TEntry& e = Streets[static_cast<size_t>(i)];
  e.FileName = path;
  e.HasFile = true;
  e.Street->Modified = false;
  e.Street->History().MarkSaved();
  return true;
}

bool TStreetsHolderModule::SaveWithDialog(int i) {
  std::optional<std::string> chosen = Ui.AskSaveFileName(FileNameAt(i));
  if (!chosen || chosen->empty()) return false;
  int other = IndexOfFile(*chosen);
  // Choosing the street's own file again is allowed; only a file held by another entry is refused,
  // since two streets would then save over each other.
  if (other >= 0 && other != i) {
    Ui.ShowMessage(holdertexts::FileOfOtherStreet);
    return false;
  }
  std::error_code ec;
  fs::path abs = fs::absolute(*chosen, ec);
  std::string path = ec ? *chosen : abs.string();
  if (!WriteStreet(i, path)) return false;
  AddRecentFile(path);
  return true;
}

bool TStreetsHolderModule::Save(int i) {
  CheckIndex(i);
  const TEntry& e = Streets[static_cast<size_t>(i)];
  if (!IsModifiedWork(*e.Street)) return false;
  std::error_code ec;
  // A file that was deleted, or whose existence cannot be checked, leads to the dialog instead of
  // being silently created again at the old place.
  if (e.HasFile && fs::exists(e.FileName, ec)) return WriteStreet(i, e.FileName);
  return SaveWithDialog(i);
}

bool TStreetsHolderModule::SaveAs(int i) {
  CheckIndex(i);
  return SaveWithDialog(i);
}

void TStreetsHolderModule::SaveAll() {
  for (int i = 0; i < Count(); ++i) Save(i);
}

bool TStreetsHolderModule::AnyUnsaved() const {
  return std::any_of(Streets.begin(), Streets.end(), [](const TEntry& e) { return IsModifiedWork(*e.Street); });
}

// ---- close ----

void TStreetsHolderModule::ReleaseStreet(TEntry& entry) {
  // A handler may register or remove handlers while it runs.
  std::vector<THandler> handlers = ClosingHandlers;
  // The handlers run while the street is still alive, so they can drop what they hold of it; only
  // then is it freed. The entry stays behind without a street, and the caller must remove it.
  for (const THandler& h : handlers) h.Handler(*entry.Street);
  entry.Street.reset();
}

bool TStreetsHolderModule::CloseStreet(int i, bool force) {
  CheckIndex(i);
  if (!force && Streets[static_cast<size_t>(i)].Street->Modified) {
    switch (Ui.AskYesNoCancel(holdertexts::AskSaveStreet)) {
      case THolderAnswer::Cancel: return false;
      case THolderAnswer::Yes:
        Save(i);
        // Save may have been cancelled or have failed, so the flag is checked again before the
        // street is given up.
        if (Streets[static_cast<size_t>(i)].Street->Modified) return false;
        break;
      case THolderAnswer::No: break;
    }
  }
  ReleaseStreet(Streets[static_cast<size_t>(i)]);
  Streets.erase(Streets.begin() + i);
  if (Streets.empty())
    CurrentIndex = -1;
  else if (CurrentIndex >= i)
    CurrentIndex = std::max(CurrentIndex - 1, 0);
  return true;
}

bool TStreetsHolderModule::CheckUnsaved() {
  if (!AnyUnsaved()) return true;
  switch (Ui.AskYesNoCancel(holdertexts::AskSaveAll)) {
    case THolderAnswer::No: return true;
    case THolderAnswer::Yes: SaveAll(); break;
    case THolderAnswer::Cancel: break;
  }
  // After Yes some saves may have failed or been cancelled, so the streets are looked at again.
  // After Cancel the unsaved work is still there and the answer is false.
  return !AnyUnsaved();
}

void TStreetsHolderModule::CloseAll() {
  for (TEntry& e : Streets) ReleaseStreet(e);
  Streets.clear();
  CurrentIndex = -1;
}

// ---- merge ----

void TStreetsHolderModule::MergeAll() {
  if (CurrentIndex < 0) return;
  TStreetStructure* target = Streets[static_cast<size_t>(CurrentIndex)].Street.get();
  // The target is held by pointer because closing streets before it moves its index; CloseStreet
  // keeps CurrentIndex in step. Counting down means an erase never shifts a street still to be
  // merged.
  for (int i = Count() - 1; i >= 0; --i) {
    TStreetStructure* s = Streets[static_cast<size_t>(i)].Street.get();
    if (s == target) continue;
    target->AppendStreet(*s);
    // Forced, so nobody is asked to save a street whose content was just appended to the target.
    // The closing handlers still run for it.
    CloseStreet(i, true);
  }
}

// ---- street-closing handlers ----

void TStreetsHolderModule::AddStreetClosingHandler(const void* owner, TStreetClosingHandler handler) {
  ClosingHandlers.push_back({owner, std::move(handler)});
}

void TStreetsHolderModule::RemoveStreetClosingHandlers(const void* owner) {
  // Removes every handler registered with this owner; an unknown owner changes nothing.
  std::erase_if(ClosingHandlers, [owner](const THandler& h) { return h.Owner == owner; });
}

// ---- working time ----

bool TStreetsHolderModule::NoteActivity() {
  // Further activity while the timer runs is ignored, so a minute is counted once however many
  // notices arrive in it. Without new activity the timer stays off and no time is added.
  if (WorkingTimerOn) return false;
  WorkingTimerOn = true;
  return true;
}

void TStreetsHolderModule::WorkingTimerFired() {
  if (!WorkingTimerOn) return;
  WorkingTimerOn = false;
  // The minute goes to the street that is current when the timer fires, not the one that was
  // current when it was started.
  if (CurrentIndex >= 0) ++Streets[static_cast<size_t>(CurrentIndex)].Street->WorkTime;
}

// ---- autosave ----

void TStreetsHolderModule::SetAutoSaveIntervalMinutes(int minutes) {
  constexpr int kMaxMinutes = INT_MAX / 60000;
  // The upper limit keeps the product within int: 35791 minutes give 2147460000 ms, just below
  // INT_MAX.
  AutoSaveInterval = std::clamp(minutes, 1, kMaxMinutes) * 60000;
}

// ---- the recent-files menu ----

bool IsRemovableMediaPath(std::string_view path) {
  // Normalising first means "/mnt/../home/a.pdr" is judged as "/home/a.pdr". Only absolute paths
  // can match; the first part after the root decides, and "run" also needs "media" as the second.
  fs::path p = fs::path(path).lexically_normal();
  auto it = p.begin();
  if (it == p.end() || *it != "/") return false;
  if (++it == p.end()) return false;
  const std::string first = it->string();
  if (first == "media" || first == "mnt" || first.starts_with("cdrom")) return true;
  return first == "run" && ++it != p.end() && *it == "media";
}

std::vector<TRecentFolder> BuildRecentTree(const std::vector<std::string>& recent) {
  constexpr size_t kMaxFolders = 10;
  std::vector<std::string> entries, folders;
  for (const std::string& f : recent) {
    if (f.empty() || IsRemovableMediaPath(f)) continue;
    entries.push_back(f);
    std::string folder = DirectoryOf(f);
    bool seen = std::any_of(folders.begin(), folders.end(), [&](const std::string& d) { return SameText(d, folder); });
    // The limit is applied before the existence checks below, so a folder that is gone still takes
    // one of the ten places.
    if (!seen && folders.size() < kMaxFolders) folders.push_back(folder);
  }
  std::vector<TRecentFolder> tree;
  std::error_code ec;
  for (const std::string& folder : folders) {
    // A bare file name has an empty folder and gets no submenu.
    if (folder.empty() || !fs::is_directory(folder, ec)) continue;
    TRecentFolder node{folder, {}};
    for (const std::string& f : entries)
      if (DirectoryOf(f) == folder && fs::exists(f, ec)) node.Files.push_back({std::string(NameWithoutFolder(f)), f});
    tree.push_back(std::move(node));
  }
  return tree;
}

std::vector<TRecentFolder> BuildRecentTree() {
  std::vector<std::string> recent;
  // A missing value leaves the list empty, which gives an empty menu.
  RegReadStrings(regkeys::StreetsHolderModule, regkeys::RecentFiles, recent);
  return BuildRecentTree(recent);
}

}  // namespace ulitsa
