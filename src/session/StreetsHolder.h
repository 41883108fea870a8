#pragma once
// The open streets: which one is current, new streets, opening and saving street files, the questions
// before unsaved work is lost, merging every open street into one, the minutes of work on each street, and
// the recent-files menu.
//
// Everything that needs a window goes through IHolderUi (message boxes, Yes/No/Cancel questions, the file
// dialogs); the main window implements it, tests script it. Windows that must close together with a street
// (report tables showing its items) register a street-closing handler.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/StreetStructure.h"
#include "session/BackgroundJob.h"

namespace ulitsa {

enum class THolderAnswer { Yes, No, Cancel };

class IHolderUi {
 public:
  virtual ~IHolderUi() = default;
  // A message box with one button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A warning with Yes, No and Cancel.
  virtual THolderAnswer AskYesNoCancel(const std::string& text) = 0;
  // The save dialog (filter "Ulitsa|*.pdr", default extension "pdr") starting with `proposed`;
  // nullopt when cancelled.
  virtual std::optional<std::string> AskSaveFileName(const std::string& proposed) = 0;
  // The open dialog (filter "Ulitsa|*.pdr", several files may be chosen) starting with `fileName`; the
  // chosen files in the dialog's order, none when cancelled.
  virtual std::vector<std::string> AskOpenFileNames(const std::string& fileName) = 0;
};

// The program's texts of the holder.
namespace holdertexts {
inline constexpr char AlreadyLoaded[] = "Файл уже загружен.";
inline constexpr char AskSaveStreet[] = "Улица не сохранена.Сохранять?";
inline constexpr char AskSaveAll[] = "Есть несохраненные улицы. Сохранять?";
inline constexpr char FileOfOtherStreet[] = "Этот файл открыт как другая улица. Выберите другое имя файла.";
inline constexpr char NewStreetName[] = "Street.pdr";
// The progress window's captions while a street file is read or written (the file name follows).
inline constexpr char OpeningJob[] = "Открытие ";
inline constexpr char SavingJob[] = "Сохранение ";
}  // namespace holdertexts

class TStreetsHolderModule {
 public:
  static constexpr int kWorkingTimerIntervalMs = 60000;
  static constexpr int kMinAutoSaveIntervalMs = 60000;
  // Minutes of the autosave interval when the setting is missing.
  static constexpr int kDefaultAutoSaveMinutes = 10;

  // `batches` makes the primitive batches of every street the holder creates (nullptr: the street's own);
  // `defaultMarking` is where those streets take their default line-marking table from (unset: none).
  // Reads "AutoSaveTimer.Interval" from the settings store.
  explicit TStreetsHolderModule(IHolderUi& ui, IBatchFactory* batches = nullptr,
                                TMarkingTableSource defaultMarking = {});
  // Writes "AutoSaveTimer.Interval" back and frees every street (street-closing handlers are not called).
  ~TStreetsHolderModule();
  TStreetsHolderModule(const TStreetsHolderModule&) = delete;
  TStreetsHolderModule& operator=(const TStreetsHolderModule&) = delete;

  // ---- the open streets ----
  // The current street; when no street is open, a new one is made first and becomes current.
  TStreetStructure& CurrentStreet();
  int Count() const { return static_cast<int>(Streets.size()); }
  // Index of the current street; -1 when no street is open.
  int Current() const { return CurrentIndex; }
  // Makes street i current (a tab was selected); an index out of range is ignored.
  void SetCurrent(int i);
  // Raise EUlitsaError for an index out of range.
  TStreetStructure& StreetAt(int i) const;
  // The full path of an opened or saved file, or the name of a new street ("Street.pdr", "Street2.pdr").
  const std::string& FileNameAt(int i) const;
  // False for a street that was never read from or written to a file.
  bool HasFile(int i) const;
  // The current street's file name; "" when no street is open.
  std::string CurrentFileName() const;
  // The open streets' file names without folders, in order (the tab captions).
  std::vector<std::string> FileNames() const;
  // The tab image of street i: 0 pristine, 2 unsaved changes, 1 otherwise.
  int TabImageIndex(int i) const;
  // Index of the open street whose file is `path` (same file after resolving "..", "." and links); -1.
  int IndexOfFile(const std::string& path) const;
  // The street takes `path` as its own file (a street brought back from a recovery file), without reading
  // or writing it; refused (false) when another open street has that file.
  bool AdoptFile(int i, const std::string& path);

  // ---- background work ----
  // Where street files are read and written (nullptr: where they are asked for, the holder's own inline
  // runner). A file is read into a new street that joins the open streets only once it is whole; a
  // cancelled or failed open changes nothing. A street is written while the runner's job holds it
  // (JobStreet); a cancelled save leaves the file as it was and the street unsaved.
  void SetJobRunner(IJobRunner* runner) { Runner = runner ? runner : &InlineRunner; }
  IJobRunner& Jobs() { return *Runner; }
  // The street a running job reads (a save); nullptr when none does. It must not be edited meanwhile.
  const TStreetStructure* JobStreet() const { return Runner->StreetInUse(); }

  // ---- new, open ----
  // Appends a new empty street named "Street.pdr", else "Street" + N + ".pdr" with the smallest free N >= 1
  // (names compared without folder and letter case), makes it current and answers its index.
  int NewStreet();
  // Opens a street file and makes it current; answers its index. A file that is open already is not read
  // again: the message "Файл уже загружен." is shown and that street becomes current. A reading error shows
  // its message, adds nothing and answers -1; so does a cancelled reading, without a message. A file opened puts its
  // path first in the recent files.
  int OpenFile(const std::string& name);
  // Opens the files in order, stopping at the first that fails; answers the index of the last street
  // opened (current), or -1 when none was.
  int OpenFiles(const std::vector<std::string>& names);
  // Runs the open dialog (starting with `fileName` when given, else with the last file opened) and opens the
  // chosen files with OpenFiles.
  int OpenWithDialog(const std::optional<std::string>& fileName = std::nullopt);
  // The file name the open dialog starts with: the last file opened.
  const std::string& OpenDialogFileName() const { return LastOpenedFile; }
  // While more than one street is open, closes every blank untouched street (from the last to the first)
  // and makes current again the street that was current (index 0 when it is gone).
  void DropPristine();

  // ---- save ----
  // Nothing unless street i is Modified and not pristine. A street with a file that still exists is written
  // in place; otherwise the save dialog asks for a name. Answers true when the street was written (false
  // when the save was cancelled).
  bool Save(int i);
  // The save dialog proposes the street's file name; the street is written to the chosen file. The file of
  // another open street is refused with a message. Answers true when the street was written.
  bool SaveAs(int i);
  // Save for every street in order.
  void SaveAll();
  // Some street is Modified and not pristine.
  bool AnyUnsaved() const;

  // ---- close ----
  // Without force, an unsaved street asks "Улица не сохранена.Сохранять?": Cancel keeps it; Yes saves it and
  // keeps it when it could not be saved; No closes it unsaved. Closing calls the street-closing handlers,
  // frees the street and moves Current back when it was at or after i (-1 when no street is left).
  // Answers true when the street was closed.
  bool CloseStreet(int i, bool force = false);
  // Before every street is closed: answers true when nothing unsaved is left after asking
  // "Есть несохраненные улицы. Сохранять?" (Yes saves every street, No gives up the changes, Cancel keeps
  // them). Closes nothing itself.
  bool CheckUnsaved();
  // Frees every street (after the street-closing handlers); Current becomes -1.
  void CloseAll();

  // ---- merge ----
  // Every other street, from the last to the first, is appended into the current one and closed without
  // asking; the current street ends up holding the whole map.
  void MergeAll();

  // ---- street-closing handlers ----
  // Called with a street just before it is freed (report windows showing its items close then). Registered
  // with an owner token and removed by it.
  using TStreetClosingHandler = std::function<void(TStreetStructure&)>;
  void AddStreetClosingHandler(const void* owner, TStreetClosingHandler handler);
  void RemoveStreetClosingHandlers(const void* owner);

  // ---- working time ----
  // The activity notice (every main-window refresh). Switches the one-shot working timer on when it is off;
  // answers true when it did, so that the caller starts its 60-second timer.
  bool NoteActivity();
  bool WorkingTimerEnabled() const { return WorkingTimerOn; }
  // The working timer fired: the current street's WorkTime grows by one minute and the timer is off.
  void WorkingTimerFired();

  // ---- autosave ----
  int AutoSaveIntervalMs() const { return AutoSaveInterval; }
  int AutoSaveIntervalMinutes() const { return AutoSaveInterval / 60000; }
  // Never below one minute.
  void SetAutoSaveIntervalMinutes(int minutes);

 private:
  struct TEntry {
    std::string FileName;
    bool HasFile = false;
    std::unique_ptr<TStreetStructure> Street;
  };
  struct THandler {
    const void* Owner;
    TStreetClosingHandler Handler;
  };

  bool SaveWithDialog(int i);
  bool WriteStreet(int i, const std::string& path);
  void ReleaseStreet(TEntry& entry);
  void CheckIndex(int i) const;

  IHolderUi& Ui;
  TInlineJobRunner InlineRunner;
  IJobRunner* Runner = &InlineRunner;
  IBatchFactory* Batches;
  TMarkingTableSource DefaultMarking;
  std::vector<TEntry> Streets;
  int CurrentIndex = -1;
  std::string LastOpenedFile;
  std::vector<THandler> ClosingHandlers;
  bool WorkingTimerOn = false;
  int AutoSaveInterval = kDefaultAutoSaveMinutes * 60000;
};

// ---- the recent-files menu ----

struct TRecentFile {
  std::string Caption;  // the file name without folder
  std::string Path;     // what to open
};
struct TRecentFolder {
  std::string Folder;  // the submenu's caption
  std::vector<TRecentFile> Files;
};

// Files on removable media, CD-ROMs and mounted drives (/media, /run/media, /mnt, /cdrom...): not offered
// in the recent-files menu.
bool IsRemovableMediaPath(std::string_view path);
// The recent-files menu from the "RecentFiles" list (newest first): the first 10 distinct folders (letter case
// ignored, list order) of the entries not on removable media, each shown only when it exists, with the files
// whose folder is exactly that folder and that exist. A submenu ends with "*.pdr" (JoinPath(Folder, "*.pdr")
// opened with the open dialog), which the menu adds itself.
std::vector<TRecentFolder> BuildRecentTree(const std::vector<std::string>& recent);
// The same from the settings store.
std::vector<TRecentFolder> BuildRecentTree();

}  // namespace ulitsa
