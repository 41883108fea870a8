#pragma once
// The open and save dialogs that remember their last file (value "FileName"): the part that needs no
// window. The dialogs themselves are in gui/StoredFileDialogs.h.
#include <string>

namespace ulitsa {

// The dialog's section: regKeyName, or, when that is empty, owner name + "." + dialog name.
std::string StoredDialogSection(const std::string& regKeyName, const std::string& ownerName,
                                const std::string& dialogName);
// The file name an open dialog starts with: the one set, or when none is set the remembered file.
std::string StoredOpenInitialFile(const std::string& section, const std::string& fileName);
// As for an open dialog; a file name set without a folder is put into the remembered file's folder.
std::string StoredSaveInitialFile(const std::string& section, const std::string& fileName);
// Remembers the file the user confirmed.
void StoredDialogRemember(const std::string& section, const std::string& fileName);

}  // namespace ulitsa
