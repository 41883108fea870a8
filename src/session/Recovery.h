#pragma once
// Recovery files: every few minutes each street with unsaved changes is written to a file of its own in the
// user's data folder, beside a small index naming the street and the file it came from. A clean close
// removes them; files left behind by a run that ended otherwise are offered back at the next start.
//
// Each run writes into a folder of its own (Recovery/run-<pid>-<start time>), whose index names the process,
// so that a second copy of the program running at the same time never takes the files of the first.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ulitsa {

class IHolderUi;
class TStreetStructure;
class TStreetsHolderModule;

class TStreetRecovery {
 public:
  static constexpr const char* kIndexName = "index.txt";

  // Recovery files under `folder` (default: UserDataDirectory()/"Recovery").
  explicit TStreetRecovery(std::filesystem::path folder = DefaultFolder());
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& Folder() const { return Folder_; }
  // This run's folder (created by the first SaveUnsaved).
  const std::filesystem::path& RunFolder() const { return RunFolder_; }

  // Writes every street with unsaved changes to its recovery file and the index; the files of streets
  // saved or closed since are removed. Answers the streets written.
  int SaveUnsaved(TStreetsHolderModule& holder);

  struct TEntry {
    std::filesystem::path File;  // the recovery file
    std::string Name;            // the street's tab name
    std::string Original;        // the street's own file; empty when it never had one
  };
  struct TLeftRun {
    std::filesystem::path Folder;
    std::vector<TEntry> Entries;
  };
  // The runs that left recovery files and are not running any more (this run excluded).
  std::vector<TLeftRun> LeftRuns() const;

  // Offers each street left by an ended run: Yes opens it with unsaved changes (as the street of its own
  // file again, when it had one and that file is not open), No drops it,
  // Cancel keeps the rest of that run's files for the next start. Answers the streets restored.
  int OfferRestore(TStreetsHolderModule& holder, IHolderUi& ui);
  // The question asked for a left street.
  static std::string RestoreQuestion(const TEntry& e);

  // The program closes normally: this run's files go.
  void CleanClose();

 private:
  void WriteIndex(const std::vector<TEntry>& entries) const;
  std::filesystem::path Folder_, RunFolder_;
  // The recovery file of each street written so far.
  std::map<const TStreetStructure*, std::filesystem::path> Files_;
  int NextFile_ = 1;
};

}  // namespace ulitsa
