#pragma once
// One entry of the failure list as a run decides it (its group, its path and why), which
// the failure window shows as rows and the run log writes as a line: neither reads the
// other's words back.
#include <string>

#include "backup/list/list_view.h"

namespace tolvane {

// The headings of the failure list's groups.
inline constexpr char kNewerHeading[] = "Backup file is newer then current file :";
inline constexpr char kNetworkHeading[] = "Network Drive unavailable:";
inline constexpr char kNotFoundHeading[] = "File Not found :";
inline constexpr char kUnableHeading[] = "Unable to backup :";
inline constexpr char kNotReplacedHeading[] = "Not replaced, most files changed at once :";
// The row under the path of a copy not replaced.
inline constexpr char kNotReplacedRow[] = "Backup copy kept. Update now asks before replacing it";

struct FailureRecord {
    enum class Group {
        Newer,     // the copy is newer and the user kept it
        Network,   // a network drive is unplugged: names the drive, counts no file
        NotFound,  // the file (or a watched folder) is not there
        Unable,    // anything else, with why
        // most copies would have been replaced at once, and this one was kept as it was
        NotReplaced,
    };

    static FailureRecord NewerCopyKept(const std::string& path) { return {Group::Newer, path, ""}; }
    // `root` is the drive's root folder ("N:\").
    static FailureRecord NetworkDrive(const std::string& root) {
        return {Group::Network, root, ""};
    }
    static FailureRecord NotFound(const std::string& path) { return {Group::NotFound, path, ""}; }
    static FailureRecord Unable(const std::string& path, const std::string& why) {
        return {Group::Unable, path, why};
    }
    static FailureRecord NotReplaced(const std::string& path) {
        return {Group::NotReplaced, path, ""};
    }

    // Its rows: the heading, the path, a row of why where the group has one, and an
    // empty row that ends the group.
    void ShowIn(FailureList& list) const;
    // Whether the run counts it as a file not backed up: the network group does not (the
    // drive's files are counted one by one where the run passes them over).
    bool Counted() const { return group != Group::Network; }
    // Why, in the run log's words: the reason of "Unable to backup :", elsewhere the
    // heading without its colon.
    std::string LogReason() const;

    Group group;
    std::string path;
    std::string why;  // "Unable to backup :" only
};

}  // namespace tolvane
