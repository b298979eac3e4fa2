#pragma once
// In-memory drives, folders and files with Windows' rules: names compared without
// regard to case and kept in their case, attributes, last-write times kept by copies (to
// the steps of the drive's file system: 2 seconds on FAT, 10 ms on exFAT, rounded up),
// 8.3 short names, wildcard searches with "." and "..", files held open by another
// program, network drives that can be unplugged, free space per drive, and writes that
// fail on demand. One object serves as both the file system and the volumes.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/volumes.h"

namespace fakes {

class FakeClock;

struct DriveSetup {
    unsigned type = platform::kDriveFixed;
    std::string fileSystem = "NTFS";
    std::string label;
    std::uint64_t totalBytes = 100ull << 30;
    std::uint64_t freeBytes = 50ull << 30;
};

class FakeFileSystem : public platform::FileSystem, public platform::Volumes {
public:
    // New files and writes take their last-write time from the clock (a fixed time
    // when there is none).
    explicit FakeFileSystem(FakeClock* clock = nullptr);
    ~FakeFileSystem() override;

    // --- Drives ---
    void AddDrive(char letter, const DriveSetup& setup = {});
    void AddNetworkDrive(char letter, const std::string& label = "share");
    void RemoveDrive(char letter);
    // The name the volume query gives; the files written, copied or dated on the drive
    // from now on keep their times to its steps. On "ReFS" the files' 64-bit indexes are
    // not unique: their identities differ in the high half alone.
    void SetFileSystem(char letter, const std::string& fileSystem);
    // A removable or CD drive without its medium: the letter keeps its type, every
    // other call answers "not ready" (21).
    void SetMediumPresent(char letter, bool present);
    // An unplugged network drive: its letter answers "no root folder" and every call
    // on it fails with "path not found" until it is plugged in again; its files stay.
    void SetConnected(char letter, bool connected);
    void SetFreeSpace(char letter, std::uint64_t freeBytes);
    void SetTotalSpace(char letter, std::uint64_t totalBytes);
    // Bytes available to the caller when a quota makes them differ from the free bytes.
    void SetAvailableToCaller(char letter, std::uint64_t bytes);
    void SetClusterSize(char letter, std::uint32_t sectorsPerCluster, std::uint32_t bytesPerSector);
    // When on, writes use up the drive's free bytes, and a write that does not fit
    // fails with disk full (112), leaving the target empty (or unchanged when appending).
    void SetTrackFreeSpace(char letter, bool track);
    // A system without GetDiskFreeSpaceExA / without imagehlp: the calls answer 127.
    void SetFreeSpaceExAvailable(bool available) { freeSpaceExAvailable_ = available; }
    void SetMakeSureAvailable(bool available) { makeSureAvailable_ = available; }

    // --- Content (set-up and inspection; parents are created as needed) ---
    void AddFolder(const std::string& path, std::uint32_t extraAttributes = 0);
    // A file with its content; time 0 takes the clock's now. Attributes default to archive.
    void AddFile(const std::string& path, const std::string& content = "",
                 platform::FileTime lastWrite = {},
                 std::uint32_t attributes = platform::kAttrArchive);
    // A symbolic link (or junction) at `link` to the folder `target`: it is listed as a
    // folder with the reparse-point attribute, and paths through it lead into the target.
    // Unmarked, it is a link no attribute gives away (a bind mount seen through Wine):
    // only the target's identity tells it.
    void AddFolderLink(const std::string& link, const std::string& target, bool marked = true);
    // A file in `folder` whose name the ANSI code page cannot hold (Chinese letters on a
    // Western system). Searches list it as `shownName` (the name with "?" in place of each
    // such letter) with nameLost set; no path reaches it, as none does on Windows.
    void AddFileNamedOutsideCodePage(const std::string& folder, const std::string& shownName,
                                     const std::string& content = "");
    // The same for a folder in `parentFolder`: listed, and entered by no path.
    void AddFolderNamedOutsideCodePage(const std::string& parentFolder,
                                       const std::string& shownName);
    bool Exists(const std::string& path) const;
    bool IsFolder(const std::string& path) const;
    std::string Content(const std::string& path) const;  // empty when missing
    platform::FileTime LastWrite(const std::string& path) const;
    std::uint32_t Attributes(const std::string& path) const;  // 0 when missing
    // Names in a folder (no "." or ".."), in the order a search gives them.
    std::vector<std::string> List(const std::string& folder) const;

    // A file that reports `size` bytes whatever it holds (a copy takes the size along):
    // for files too large to keep in memory.
    void SetReportedSize(const std::string& path, std::uint64_t size);

    // A file held open by another program without sharing: opening, reading, writing,
    // copying, moving and deleting it answer a sharing violation (32); searches,
    // attributes, sizes and times still work.
    void Lock(const std::string& path);
    void Unlock(const std::string& path);

    // The next `times` writes (creating or changing a file's content or making a
    // folder: WriteFile, the target of CopyFile and MoveFile, CreateDirectory,
    // MakeSureDirectoryPathExists) whose target lies at or under `pathOrDrive`
    // ("E:" is the whole drive) fail with `error`. times < 0: until cleared.
    void FailWrites(const std::string& pathOrDrive, long error, int times = 1);
    void ClearFailures() { failures_.clear(); }
    // The next `times` copies onto a target at or under `pathOrDrive` fail part-way with
    // `error`, as a copy does when the disk fills or the source is locked half-way: what
    // the target held before is gone and the target is left holding the first half of
    // the source.
    void FailCopiesPartway(const std::string& pathOrDrive, long error, int times = 1);
    // Copies from `source` take this long before they begin, without holding up the
    // other calls: a copy still in flight while the caller goes on.
    void SlowCopiesFrom(const std::string& source, int milliseconds);
    // A folder whose permissions leave the user out: searches in it answer access denied
    // (5); it is still listed in its parent, and its attributes can be read.
    void DenyListing(const std::string& folder);
    // How many times FlushFile succeeded for a path.
    int FlushCount(const std::string& path) const;
    // How many times GetFileInfo was asked, whatever it answered.
    int InfoQueries() const { return infoQueries_.load(); }
    // How many times a drive's type or volume information was asked.
    int VolumeQueries() const { return volumeQueries_.load(); }
    // Copies begun and not yet ended, on any thread.
    int CopiesUnderWay() const { return copiesUnderWay_.load(); }

    // --- platform::FileSystem ---
    long OpenForRead(const std::string& path) override;
    long ReadFile(const std::string& path, std::string* bytes) override;
    long WriteFile(const std::string& path, const std::string& bytes, bool append) override;
    long CopyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    // A slow copy (SlowCopiesFrom) looks at the flag while it waits, as Windows does
    // between chunks; given up, it leaves no target.
    long CopyFileCancellable(const std::string& from, const std::string& to, bool failIfExists,
                             const std::atomic<bool>& cancel) override;
    long MoveFile(const std::string& from, const std::string& to) override;
    long DeleteFile(const std::string& path) override;
    long GetAttributes(const std::string& path, std::uint32_t* attributes) override;
    long SetAttributes(const std::string& path, std::uint32_t attributes) override;
    long FindAll(const std::string& pattern, std::vector<platform::FindData>* found) override;
    long CreateDirectory(const std::string& path) override;
    long RemoveDirectory(const std::string& path) override;
    long GetLastWriteTime(const std::string& path, platform::FileTime* time) override;
    long SetLastWriteTime(const std::string& path, platform::FileTime time) override;
    long SetLastAccessTime(const std::string& path, platform::FileTime time) override;
    long GetFileSize(const std::string& path, std::uint64_t* size) override;
    long GetFileInfo(const std::string& path, platform::FileInfo* info) override;
    long GetFileIdentity(const std::string& path, platform::FileIdentity* identity) override;
    long FlushFile(const std::string& path) override;
    long GetShortPathName(const std::string& path, std::string* shortPath) override;
    long MakeSureDirectoryPathExists(const std::string& path) override;

    // --- platform::Volumes ---
    unsigned GetDriveType(const std::string& root) override;
    long GetDiskFreeSpaceEx(const std::string& root, platform::DiskFreeEx* out) override;
    long GetDiskFreeSpace(const std::string& root, platform::DiskFree* out) override;
    long GetVolumeInformation(const std::string& root, std::string* volumeName,
                              std::string* fileSystemName) override;
    std::uint32_t GetLogicalDrives() override;

    // Windows' wildcard match of one name ("*", "?", and "*.*" taking names without a dot).
    static bool WildcardMatch(const std::string& pattern, const std::string& name);

    struct Node;
    struct Drive;

private:
    struct Located;  // the result of walking a path
    struct Failure {
        std::string prefix;  // lower case, no trailing backslash
        long error;
        int times;
        bool partway = false;
    };

    Drive* FindDrive(char letter) const;
    long Locate(const std::string& path, Located* where) const;
    long LocateDrive(const std::string& path, Drive** drive) const;
    Node* Walk(const std::string& path) const;
    Node* Resolve(Node* node) const;
    long TakeFailure(const std::string& path, bool copying = false, bool* partway = nullptr);
    long Charge(Drive& drive, std::uint64_t oldSize, std::uint64_t newSize);
    Node* MakeChild(Node& parent, const std::string& name, bool folder);
    void AddNamedOutsideCodePage(const std::string& folder, const std::string& shownName,
                                 bool isFolder, const std::string& content);
    platform::FileTime Now() const;

    // One lock for every call: the copy workers of a run call in from their threads.
    mutable std::recursive_mutex mutex_;
    std::atomic<int> infoQueries_{0};
    std::atomic<int> copiesUnderWay_{0};
    std::atomic<int> volumeQueries_{0};
    FakeClock* clock_;
    std::map<char, std::unique_ptr<Drive>> drives_;
    std::vector<Failure> failures_;
    bool freeSpaceExAvailable_ = true;
    bool makeSureAvailable_ = true;
    std::map<std::string, int> flushes_;
    std::map<std::string, int> slowCopies_;
    std::set<std::string> deniedListings_;  // NormalizedPrefix of each folder
    std::uint64_t lostNames_ = 0;
};

}  // namespace fakes
