#pragma once
// What one run did, counted as it goes: the engine fills it file by file, and the end
// of the run hands it to the run log.
#include <cstdint>
#include <string>
#include <vector>

#include "backup/core/versions.h"
#include "platform/types.h"

namespace tolvane {

// What started a run.
enum class RunTrigger { UpdateNow, Scheduled, FolderAdd };

struct NotBackedUp {
    std::string path;
    std::string reason;  // the failure window's words
};

struct RunStats {
    bool open = false;  // a run is counting into it and its end has not been logged
    RunTrigger trigger = RunTrigger::UpdateNow;
    platform::DateTime start;
    long checked = 0;  // files the run looked at (excluded ones are not)
    long copied = 0;
    std::uint64_t bytesCopied = 0;
    std::vector<NotBackedUp> notBackedUp;
    // The previous versions: those let go for room during the run and by their age at its
    // end, and those kept once it ended (counted only at an end that looked).
    VersionTally removedForSpace;
    VersionTally removedByAge;
    bool versionsCounted = false;
    VersionTally versionsKept;
    // Most copies would have been replaced at once and the run replaced none: how many
    // had changed, of how many copies. 0: the run replaced copies as usual.
    long massChanged = 0;
    long massCopies = 0;

    // Starts counting a new run.
    void Begin(RunTrigger why, const platform::DateTime& now) {
        *this = RunStats();
        open = true;
        trigger = why;
        start = now;
    }
};

}  // namespace tolvane
