/*
 * Keeps unsaved streets on disk so that they survive a run that ended without a clean close.
 * SaveUnsaved brings this run's files and index in line with the holder's present state, and
 * CleanClose removes them. At a later start OfferRestore takes the ended runs from LeftRuns, opens
 * the streets the user accepts and deletes the run folders that need not be kept. Within a run
 * Files_ ties a street to its file by address; between runs the index does so by file name.
 */
#include "session/Recovery.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "base/Text.h"
#include "model/StreetStructure.h"
#include "session/Directories.h"
#include "session/StreetsHolder.h"

namespace fs = std::filesystem;

namespace ulitsa {

namespace {

// Index lines: "pid=<n>", then one "street=<file>\t<name>\t<original>" per street.
std::vector<std::string> ReadIndex(const fs::path& folder) {
  std::ifstream in(folder / TStreetRecovery::kIndexName, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return SplitLines(ss.str());
}

std::vector<std::string> SplitTabs(const std::string& s) {
  // Starting with one empty field keeps empty fields in place: a line ending in a tab, as written
  // for a street without a file of its own, still gives an empty last field.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Tabs and line breaks cannot occur in the index's fields.
std::string Clean(std::string s) {
  // A street named "A", tab, "B" would otherwise be read back as "A" with "B" as its original
  // file.
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// Signal 0 reaches nobody and just tests whether the process exists; EPERM means that it does but
// belongs to another user. Zero and negative numbers are kept out because kill takes them for
// groups of processes.
bool ProcessRunning(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

fs::path TStreetRecovery::DefaultFolder() { return fs::path(UserDataDirectory()) / "Recovery"; }

TStreetRecovery::TStreetRecovery(fs::path folder) : Folder_(std::move(folder)) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  static int runs = 0;  // two recoveries of one process started in the same millisecond
  RunFolder_ = Folder_ / ("run-" + std::to_string(getpid()) + "-" +
                          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
                          std::to_string(++runs));
}

void TStreetRecovery::WriteIndex(const std::vector<TEntry>& entries) const {
  std::string text = "pid=" + std::to_string(getpid()) + "\n";
  for (const TEntry& e : entries)
    text += "street=" + Clean(e.File.filename().string()) + "\t" + Clean(e.Name) + "\t" + Clean(e.Original) + "\n";
  WriteFileAtomic(RunFolder_ / kIndexName, std::vector<uint8_t>(text.begin(), text.end()));
}

int TStreetRecovery::SaveUnsaved(TStreetsHolderModule& holder) {
  std::vector<TEntry> entries;
  std::map<const TStreetStructure*, fs::path> kept;
  const std::vector<std::string> names = holder.FileNames();
  for (int i = 0; i < holder.Count(); ++i) {
    TStreetStructure& s = holder.StreetAt(i);
    if (!s.Modified) continue;
    // The folder is made just before the first file, so a run without unsaved changes leaves none
    // behind.
    if (entries.empty()) fs::create_directories(RunFolder_);
    // A street written before keeps its file, so repeated saves overwrite one file instead of
    // adding more.
    auto found = Files_.find(&s);
    const fs::path file =
        found != Files_.end() ? found->second : RunFolder_ / ("street-" + std::to_string(NextFile_++) + ".pdr");
    WriteFileAtomic(file, s.SaveToBytes());
    kept[&s] = file;
    entries.push_back({file, names[static_cast<size_t>(i)], holder.HasFile(i) ? holder.FileNameAt(i) : std::string()});
  }
  std::error_code ec;
  // What remains in Files_ but not in kept was saved or closed since the last call. The street may
  // no longer exist, so its pointer serves as a key and must not be followed.
  for (const auto& [street, file] : Files_)
    if (!kept.count(street)) fs::remove(file, ec);
  Files_ = std::move(kept);
  if (!entries.empty() || fs::exists(RunFolder_, ec)) {
    // With nothing unsaved the whole folder goes, index included, so that the next start has
    // nothing to offer.
    if (entries.empty())
      fs::remove_all(RunFolder_, ec);
    else
      WriteIndex(entries);
  }
  return static_cast<int>(entries.size());
}

std::vector<TStreetRecovery::TLeftRun> TStreetRecovery::LeftRuns() const {
  std::vector<TLeftRun> runs;
  std::error_code ec;
  if (!fs::is_directory(Folder_, ec)) return runs;
  std::vector<fs::path> folders;
  for (const fs::directory_entry& d : fs::directory_iterator(Folder_, ec))
    if (d.is_directory(ec) && d.path() != RunFolder_) folders.push_back(d.path());
  // Directory iteration has no set order; sorting makes the order of the questions repeatable.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    TLeftRun run{folder, {}};
    long pid = 0;
    for (const std::string& line : ReadIndex(folder)) {
      if (line.rfind("pid=", 0) == 0) {
        pid = std::atol(line.c_str() + 4);
      } else if (line.rfind("street=", 0) == 0) {
        std::vector<std::string> f = SplitTabs(line.substr(7));
        // A line with fewer fields is filled up with empty ones, so f[1] and f[2] can be read
        // below.
        f.resize(3);
        // Only a plain file name inside the run's folder.
        if (f[0].empty() || f[0].find('/') != std::string::npos || f[0] == "." || f[0] == "..") continue;
        // The index may name a file that is gone, since SaveUnsaved removes files before it
        // rewrites the index.
        if (fs::is_regular_file(folder / f[0], ec)) run.Entries.push_back({folder / f[0], f[1], f[2]});
      }
    }
    // An ended run may have had the id this process has now. ProcessRunning would then find this
    // very process, so an equal id is let through. A folder without a pid line counts as ended
    // too.
    if (pid != getpid() && ProcessRunning(pid)) continue;  // another copy of the program, still running
    runs.push_back(std::move(run));
  }
  return runs;
}

std::string TStreetRecovery::RestoreQuestion(const TEntry& e) {
  std::string text = "Программа была закрыта без сохранения улицы " + e.Name;
  if (!e.Original.empty()) text += " (" + e.Original + ")";
  return text + ". Восстановить?";
}

int TStreetRecovery::OfferRestore(TStreetsHolderModule& holder, IHolderUi& ui) {
  int restored = 0;
  std::error_code ec;
  for (const TLeftRun& run : LeftRuns()) {
    bool keep = false;
    for (const TEntry& e : run.Entries) {
      const THolderAnswer a = ui.AskYesNoCancel(RestoreQuestion(e));
      // Cancel ends the questions about this run; the other left runs are still asked about.
      if (a == THolderAnswer::Cancel) {
        keep = true;
        break;
      }
      if (a != THolderAnswer::Yes) continue;
      try {
        // The file is opened before the street is made, so a failure to open it adds no empty
        // street to the holder.
        TReadStream in = TReadStream::FromFile(e.File);
        const int i = holder.NewStreet();
        TStreetStructure& s = holder.StreetAt(i);
        s.LoadFromStream(in);
        // The old file may be deleted below. Marked as modified, the street is written to this
        // run's own folder by the next SaveUnsaved.
        s.SetModified();
        // It is the street of its own file again (unless that file is open already), so that saving
        // writes there.
        if (!e.Original.empty()) holder.AdoptFile(i, e.Original);
        ++restored;
      } catch (const std::exception& ex) {
        ui.ShowMessage(ex.what());
        keep = true;  // a file that cannot be read now stays for a later look
      }
    }
    if (!keep) fs::remove_all(run.Folder, ec);
  }
  return restored;
}

void TStreetRecovery::CleanClose() {
  std::error_code ec;
  fs::remove_all(RunFolder_, ec);
  // The remembered paths lie in the removed folder; forgetting them lets a later SaveUnsaved start
  // with new files.
  Files_.clear();
  // An emptied recovery folder goes too.
  if (fs::is_empty(Folder_, ec)) fs::remove(Folder_, ec);
}

}  // namespace ulitsa
