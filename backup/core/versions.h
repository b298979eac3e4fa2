#pragma once
// Previous versions: what a copy held before it was replaced or deleted, and what a
// restore wrote over, kept in the program folder's own Versions tree under the file's
// name and its last-write time, and let go after a number of days or when the copies'
// drive runs short of room.
//
// <program folder>\Versions mirrors the copies' tree: the versions of the file whose copy
// is <program folder>\C\Docs\report.docx are "report (2026-12-13 17.02.00).docx" and the
// like, in <program folder>\Versions\C\Docs. No copy can ever stand there: the
// copies' tree starts with a drive letter or "UNC".
//
// A version keeps its content's last-write time and attributes. When it was kept (its
// age, for the number of days) is marked as its last-access time, which a rename leaves
// alone and which says nothing the user relies on; a version read later may have it
// moved on by Windows, which only keeps that version longer.
#include <cstdint>
#include <string>
#include <vector>

#include "backup/core/settings_store.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace tolvane {

inline constexpr char kVersionsFolderName[] = "Versions";

struct KeptVersion {
    std::string path;
    platform::FileTime lastWrite;  // its content's time, as its name shows it
    platform::FileTime kept;       // when it became a version: its age counts from here
    std::uint64_t size = 0;
};

// How many versions, and their bytes.
struct VersionTally {
    long count = 0;
    std::uint64_t bytes = 0;
    VersionTally& operator+=(const VersionTally& other) {
        count += other.count;
        bytes += other.bytes;
        return *this;
    }
};

// "report (2026-12-13 17.02.00).docx" for "report.docx" last written at that local time;
// a number from 2 on tells apart versions of the same second: "report (2026-12-13
// 17.02.00) (2).docx". A name without an extension gets none; only the last dot starts
// one ("archive.tar (…).gz").
std::string VersionName(const std::string& fileName, const platform::DateTime& lastWrite,
                        int number = 1);
// Whether `name` is a version of `fileName` (VersionName of it, with any time and number).
bool IsVersionName(const std::string& name, const std::string& fileName);

// How many days versions are kept, as the setting "VersionDays" says: 0 keeps none (a copy
// is replaced or deleted as it is, and the versions there are go at the next run's end);
// a value that is not a whole number from 0 to kMostVersionDays reads as the default, 30.
inline constexpr int kDefaultVersionDays = 30;
inline constexpr int kMostVersionDays = 36500;
int VersionDays(const SettingsStore& settings);

class Versions {
public:
    Versions(platform::FileSystem& files, platform::Clock& clock, std::string programFolder);

    // <program folder>\Versions
    std::string Root() const;
    // The folder of the versions of the file whose copy is `mirror`; empty when `mirror`
    // is not in the program folder.
    std::string FolderOf(const std::string& mirror) const;

    // A name no file has yet for a version of the copy `mirror` whose content was last
    // written at `lastWrite`, with its folder made: the status of making the folder.
    long PlaceFor(const std::string& mirror, platform::FileTime lastWrite, std::string* place);
    // Marks the file just moved to `place` as kept now.
    void MarkKept(const std::string& place);
    // Keeps the file at `path` (on the program folder's drive: a copy) as a version of
    // `mirror`'s file: a rename, no byte copied. Kept under `*keptAs` on success.
    long Keep(const std::string& mirror, const std::string& path, std::string* keptAs = nullptr);
    // Keeps a copy of `source` (a file on any drive, which stays where it is) as a version
    // of `mirror`'s file.
    long KeepCopyOf(const std::string& mirror, const std::string& source,
                    std::string* keptAs = nullptr);

    // The versions of `mirror`'s file, newest content first.
    std::vector<KeptVersion> Of(const std::string& mirror);
    // Every version there is, in no order.
    std::vector<KeptVersion> All();
    VersionTally Count();

    // Removes the versions kept more than `days` days ago (all of them for 0), and the
    // folders that leaves empty.
    VersionTally RemoveOlderThan(int days);
    // Removes the versions kept longest ago until `bytes` are freed or none is left.
    VersionTally RemoveOldestFor(std::uint64_t bytes);

private:
    void RemoveEmptiedFolders(const std::vector<KeptVersion>& removed);
    // Makes the versions' folder `folder`: the status, 0 when it is there.
    long MakeFolder(const std::string& folder);
    platform::FileSystem& files_;
    platform::Clock& clock_;
    std::string programFolder_;  // without a trailing backslash
};

}  // namespace tolvane
