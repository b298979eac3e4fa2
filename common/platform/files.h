#pragma once
// Files and folders, shaped like the kernel32 calls the program makes. Paths are ANSI
// text and are compared by Windows without regard to letter case. Every call opens
// and closes what it needs; nothing stays open between calls.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

enum : std::uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrNormal = 0x80,
    // A symbolic link, a junction or another reparse point: the attribute is the link's
    // own (as a search and GetFileAttributesA give it), not its target's.
    kAttrReparsePoint = 0x400,
};

// What one attribute query (GetFileAttributesExA) tells of a file or folder.
struct FileInfo {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime lastWrite;
    bool IsFolder() const { return (attributes & kAttrDirectory) != 0; }
};

struct FindData {
    std::string name;  // the entry's name, without its folder
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime lastWrite;
    // When the file was last read or marked (SetLastAccessTime). Windows may leave it
    // unchanged on a read, or bring it up to date up to an hour late.
    FileTime lastAccess;
    // The name holds characters the ANSI code page has no place for: `name` has "?" in
    // their place and reaches no file (a "?" is never part of a Windows name).
    bool nameLost = false;
};

// What names a file or folder whatever path led to it: a link or junction to a folder and
// the folder itself give the same identity. The file id is 128 bits wide where the volume
// gives it (FILE_ID_INFO): on ReFS and a Dev Drive the 64-bit file index of
// GetFileInformationByHandle is not unique, and two folders could pass for one. Where only
// the 64-bit index is had, the high half is 0.
struct FileIdentity {
    std::uint64_t volumeSerial = 0;
    std::uint64_t fileIdLow = 0;
    std::uint64_t fileIdHigh = 0;
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.volumeSerial == b.volumeSerial && a.fileIdLow == b.fileIdLow &&
               a.fileIdHigh == b.fileIdHigh;
    }
    friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
        if (a.volumeSerial != b.volumeSerial) return a.volumeSerial < b.volumeSerial;
        if (a.fileIdHigh != b.fileIdHigh) return a.fileIdHigh < b.fileIdHigh;
        return a.fileIdLow < b.fileIdLow;
    }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens the file for sequential reading and closes it again at once.
    virtual long OpenForRead(const std::string& path) = 0;
    // Reads the whole file.
    virtual long ReadFile(const std::string& path, std::string* bytes) = 0;
    // Creates or truncates the file and writes `bytes`; with append, adds at its end
    // (creating it when missing).
    virtual long WriteFile(const std::string& path, const std::string& bytes, bool append) = 0;
    // CopyFileA: the copy keeps the source's last-modified date-time and attributes.
    virtual long CopyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    // CopyFileExA whose progress routine reads `cancel` while the copy runs: once it is
    // set, the copy stops, its partial target is removed and the answer is
    // kErrorRequestAborted. (Wine 8's CopyFileEx never calls the routine: there a copy of
    // 8 MB or more is made by hand in chunks, looking at the flag between them.)
    virtual long CopyFileCancellable(const std::string& from, const std::string& to,
                                     bool failIfExists, const std::atomic<bool>& cancel) {
        if (cancel.load()) return kErrorRequestAborted;
        return CopyFile(from, to, failIfExists);
    }
    // MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
    virtual long MoveFile(const std::string& from, const std::string& to) = 0;
    virtual long DeleteFile(const std::string& path) = 0;
    virtual long GetAttributes(const std::string& path, std::uint32_t* attributes) = 0;
    virtual long SetAttributes(const std::string& path, std::uint32_t attributes) = 0;
    // FindFirstFileA/FindNextFileA over a pattern such as C:\x\*.* or C:\x\a.txt: every
    // entry, hidden and system ones and a folder's "." and ".." included. A search that
    // finds nothing answers kErrorFileNotFound (or kErrorPathNotFound) with no entries.
    // An entry whose name the ANSI code page cannot hold comes with nameLost set.
    virtual long FindAll(const std::string& pattern, std::vector<FindData>* found) = 0;
    virtual long CreateDirectory(const std::string& path) = 0;
    virtual long RemoveDirectory(const std::string& path) = 0;
    virtual long GetLastWriteTime(const std::string& path, FileTime* time) = 0;
    virtual long SetLastWriteTime(const std::string& path, FileTime time) = 0;
    virtual long SetLastAccessTime(const std::string& path, FileTime time) = 0;
    virtual long GetFileSize(const std::string& path, std::uint64_t* size) = 0;
    // GetFileAttributesExA: attributes, size and last-modified date-time in one query.
    virtual long GetFileInfo(const std::string& path, FileInfo* info) = 0;
    // CreateFileA with FILE_FLAG_BACKUP_SEMANTICS (a folder opens too; links are followed
    // to their target) and GetFileInformationByHandleEx(FileIdInfo), or where the volume
    // or system does not answer that, GetFileInformationByHandle: the volume and file id.
    virtual long GetFileIdentity(const std::string& path, FileIdentity* identity) = 0;
    // Opens the file for writing and FlushFileBuffers: its data is on the disk when this
    // answers 0.
    virtual long FlushFile(const std::string& path) = 0;
    // A whole file takes its place: opens `from`, flushes it to the disk and renames it
    // over `to` (replacing a file there) through the same handle (FlushFileBuffers and
    // SetFileInformationByHandle with FileRenameInfo): the calls of FlushFile and MoveFile
    // in one open of the file. The status of the step that failed, or 0.
    virtual long FlushAndMoveFile(const std::string& from, const std::string& to) {
        const long flushed = FlushFile(from);
        return flushed != kErrorSuccess ? flushed : MoveFile(from, to);
    }
    // GetShortPathNameA: the short form of an existing path.
    virtual long GetShortPathName(const std::string& path, std::string* shortPath) = 0;
    // MakeSureDirectoryPathExists of imagehlp: creates every folder named before a
    // backslash. kErrorProcNotFound when the library or the function cannot be had.
    virtual long MakeSureDirectoryPathExists(const std::string& path) = 0;
};

// What a plain search sees, the way Windows' Dir() filters do.
enum class FindFilter {
    Files,            // files without the hidden or system attribute, no folders
    FilesAndFolders,  // the same plus folders ("." and ".." included)
    Everything,       // hidden and system files too
};

// FindAll narrowed by the filter; the error of the search, or kErrorFileNotFound when
// the filter leaves nothing.
long Find(FileSystem& fs, const std::string& pattern, FindFilter filter,
          std::vector<FindData>* found);

}  // namespace platform
