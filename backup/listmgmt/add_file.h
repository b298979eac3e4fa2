#pragma once
// "Select file to backup": one file chosen in the file-open dialog is appended to
// Backup.list and backed up at once, in the single-file mode of Back_Up.
#include <string>

#include "backup/listmgmt/list_context.h"

namespace tolvane {

void AddFile(ListContext& c);

// The single-file mode of Back_Up, once the engine's first steps allow it: the file is
// copied as it is (its attributes as the copy makes them) and gets its row in lower case,
// or a message says why not. A file that could not be copied gets its row too, so that
// "Update now" tries again.
void BackUpChosenFile(ListContext& c, const std::string& sFile);

// The folder of a file's path: the path less its name and the backslash before it
// ("C:" for a file in a drive's root folder).
std::string FolderOfFile(const std::string& path);

// After an add: "LastTime" gets the time of day when it is empty, so the every-N-hours
// schedule has a start, and the one-minute timer runs once the settings were saved.
void StartScheduleAfterAdd(ListContext& c);

// Removes the placeholder row "No files to list" when the list shows it.
void RemovePlaceholder(ListRows& view);

}  // namespace tolvane
