#pragma once
// The backup list file (Backup.list in the program folder: one source path per line,
// CR LF after each) and the mirror paths of the backup copies.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files.h"

namespace tolvane {

// The single row an empty list shows; a list whose row 0 is this counts as empty.
inline constexpr char kNoFilesToList[] = "No files to list";

inline constexpr char kBackupListName[] = "Backup.list";
inline constexpr char kBackupListBakName[] = "Backup.list.bak";

// Splits the file's text into lines. CR LF ends a line (a lone LF too, for files
// edited elsewhere); a last line without an ending is a line; an empty line is an
// empty entry. Nothing is trimmed.
std::vector<std::string> SplitListLines(const std::string& text);

// Reads the list file into lines. A missing or unreadable file gives no lines and its
// Win32 status.
long ReadListFile(platform::FileSystem& files, const std::string& path,
                  std::vector<std::string>* lines);

// The file text for `rows`: each row followed by CR LF; with skipEmpty, empty rows are
// left out (the rewrite at exit).
std::string ListFileText(const std::vector<std::string>& rows, bool skipEmpty);

// Rewrites the list file from `rows` without ever leaving it truncated: the new text
// goes to Backup.list.tmp first and replaces the old file only when complete.
long WriteListFile(platform::FileSystem& files, const std::string& path,
                   const std::vector<std::string>& rows, bool skipEmpty);

// Why `source` can have no backup copy inside the program folder's mirror tree, in
// plain words; empty when it can. Backup.list is a text file a user may edit, and the
// copy's path is made from the line: a line that is not a full path ("C:name" is relative
// to the drive's current folder), or that holds "." or ".." folders, a colon past the
// drive or a device name (NUL, COM1 ...), would name a file outside the tree, the source
// itself, or a device. Such a line is never copied, restored or deleted.
std::string NoMirrorReason(const std::string& source);

// The path of the backup copy of `source` inside `programFolder`: the folder, a
// backslash, the source's drive letter and the source from its third character on
// (C:\Docs\a.doc -> <folder>\C\Docs\a.doc). A program folder given with a trailing
// backslash (a drive root) gets no second one. The path is given as Windows reads it
// (see ResolvedPath): "C:\Docs/a.doc" and "C:\Docs\\a.doc" have the copy of C:\Docs\a.doc. A UNC source \\server\share\x goes under
// the folder "UNC" (<folder>\UNC\server\share\x). A source with a NoMirrorReason has no
// backup copy: the answer is empty.
std::string MirrorPath(const std::string& programFolder, const std::string& source);

// MirrorPath without its last backslash and what follows; empty when there is none.
std::string MirrorFolder(const std::string& programFolder, const std::string& source);

// The path as Windows reads it: "/" as "\", and a run of backslashes as one (past the
// two that begin a share's path). "C:\Docs\\a.txt" and "C:/Docs/a.txt" are one file.
std::string ResolvedPath(const std::string& path);

// Paths are compared the way the list compares them: both sides in lower case
// (ANSI letters of the Western code page included).
std::string LowerPath(const std::string& path);
bool SamePath(const std::string& a, const std::string& b);
// The lines of a list file's text that lie under `folder` (compared in lower case), each
// in lower case: what a re-scan of that folder needs for its duplicate test. Lines of
// other folders are passed over without being copied.
std::unordered_set<std::string> ListedUnder(const std::string& text, const std::string& folder);
// The duplicate rule: `path` is already among `entries` when one equals it in lower case.
bool ContainsPath(const std::vector<std::string>& entries, const std::string& path);

}  // namespace tolvane
