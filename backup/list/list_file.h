#pragma once
// The life of Backup.list in one session: read into the rows at start, rewritten after
// a delete, saved back at exit or when Windows ends the session. A list file that is
// there but cannot be read at start is never rewritten in that session: the rows do not
// hold the user's list then. A rewrite that fails is told to the user the one way.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "backup/core/app_context.h"
#include "backup/list/list_view.h"

namespace tolvane {

// Appends `lines` to the list file at `path` in one write, CR LF after each: 0, or the
// Win32 status of the write.
long AppendListLines(platform::FileSystem& files, const std::string& path,
                     const std::vector<std::string>& lines);
// The lines of the list file at `path` that lie under `folder`, in lower case (see
// ListedUnder): 0, or the Win32 status of the read.
long ReadListedUnder(platform::FileSystem& files, const std::string& path,
                     const std::string& folder, std::unordered_set<std::string>* lines);

class BackupListFile {
public:
    BackupListFile(AppContext& app, ListRows& rows) : app_(app), rows_(rows) {}

    std::string Path() const;

    enum class Loaded {
        Placeholder,  // no file, an empty one or one that cannot be read: "No files to list"
        Rows,         // every line became a row
        Stopped,      // the program ended while it loaded: the rows were left alone
    };
    // The start's load. Events run after every line, as they always have while the list
    // loads; `ended` is asked after each, and after the message about an unreadable file.
    Loaded Load(const std::function<bool()>& ended);

    // False when Backup.list was there at start but could not be read: nothing may
    // rewrite the file in this session.
    bool Writable() const { return !unreadable_; }

    // The save at exit or session end: the rows without empty ones, once. Nothing is
    // written before the load, over an unreadable file, for the placeholder alone or a
    // second time. 0, or the Win32 status of the rewrite that failed (the old file is
    // then kept); the caller decides whether anyone is there to be told.
    long SaveAtEnd();

    // After rows were deleted: the file holds the rows that are left (empty rows too),
    // or is deleted when none are. A failure is told at once.
    void RewriteAfterDelete();

    // "The list of files to back up could not be saved to ...", with the reason.
    void ReportUnsaved(long status);

    // More than 4 bytes: at least one entry ("C:\x" and its line end). Otherwise an
    // "Update now" has nothing to do.
    bool HasEntries() const;
    // A scheduled run has something to do: the file is there, and holds something or
    // the rows do.
    bool ReadyForRun() const;

private:
    std::vector<std::string> RowTexts() const;

    AppContext& app_;
    ListRows& rows_;
    bool loaded_ = false;      // the load filled the rows (rows or placeholder)
    bool saved_ = false;       // the exit or the session end has written it
    bool unreadable_ = false;  // there at start but could not be read
};

}  // namespace tolvane
