/*
 * Chooses the settings section of a file dialog, the name it starts with, and the value that the
 * confirmed name is kept in, so that a confirmed file becomes the starting file next time.
 */
#include "session/StoredFileDialogs.h"

#include "session/Settings.h"

namespace ulitsa {

std::string StoredDialogSection(const std::string& regKeyName, const std::string& ownerName,
                                const std::string& dialogName) {
  return regKeyName.empty() ? ownerName + "." + dialogName : regKeyName;
}

std::string StoredOpenInitialFile(const std::string& section, const std::string& fileName) {
  return fileName.empty() ? RegReadString(section, regkeys::FileName) : fileName;
}

std::string StoredSaveInitialFile(const std::string& section, const std::string& fileName) {
  if (fileName.empty()) return RegReadString(section, regkeys::FileName);
  if (!DirectoryOf(fileName).empty()) return fileName;
  // With "/maps/a.pdr" remembered, "b.pdr" becomes "/maps/b.pdr". With nothing remembered the
  // folder is empty and the bare name comes back.
  return JoinPath(DirectoryOf(RegReadString(section, regkeys::FileName)), fileName);
}

void StoredDialogRemember(const std::string& section, const std::string& fileName) {
  RegWriteString(section, regkeys::FileName, fileName);
}

}  // namespace ulitsa
