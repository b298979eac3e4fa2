#pragma once
// Tolvane.log in the program folder: one line a run (its start and end, what started
// it, and its counts), then one line for each file it did not back up, with the reason,
// after a line that says so when most files had changed at once and no copy was replaced.
// Written at the end of a run in one append; at 1 MB it becomes Tolvane.log.1 (replacing
// the one before) and a new log begins, or, when the old one cannot be replaced, the log
// keeps only its newest half: it stays bounded either way. A log that cannot be written is
// passed over in silence: it never holds up or fails a run. The run's lines are kept and
// go first into the log at the next run whose lines it takes, marked as written late.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backup/core/run_stats.h"
#include "backup/core/settings_store.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace tolvane {

inline constexpr char kRunLogName[] = "Tolvane.log";
inline constexpr char kOldRunLogName[] = "Tolvane.log.1";
inline constexpr std::uint64_t kRunLogLimit = 1024 * 1024;
// What is kept of runs the log could not take, at most: a registry value, not a log.
inline constexpr std::size_t kKeptRunLinesLimit = 64 * 1024;
// Ends the first line of a run that is written at a later run's end.
inline constexpr char kWrittenLate[] =
    " (written late: the log could not be written at the end of this run)";

// How a run ended, as the log tells it.
enum class RunEnding { Ended, Stopped };

// The run's lines, CR LF after each. Times are ISO 8601 (year-month-day hours:minutes:
// seconds, local time), the same on every machine and in the order they sort.
std::string RunLogLines(const RunStats& stats, const platform::DateTime& end, RunEnding ending);

// Appends the lines to the log in `folder`, first moving a log of kRunLogLimit bytes or
// more aside (over a read-only old log too), or cutting it to its newest runs when the
// old log cannot be replaced. Answers the error of the append (0 when written); callers
// ignore it.
long AppendRunLog(platform::FileSystem& files, const std::string& folder, const std::string& lines);

// The log as the runs of a session write it. The log lives in the program folder, most
// often on the backup drive, so it fails when that drive fills, which is when a run
// leaves files behind. Such a run's lines are kept, and go before the lines of the next
// run the log takes, each kept run's first line marked kWrittenLate.
// They are kept in the registry as well: a run that shuts the computer down, or a drive
// that stays full for days, would otherwise end the session holding them. The value sits
// in a key beside the settings' ("<app> run log"), not among them: Backupkey.reg holds
// every setting, and would bring back lines written long since, and its format has no
// room for line breaks in a text.
class RunLog {
public:
    RunLog(platform::FileSystem& files, platform::Registry& registry, const std::string& appName);

    // Writes the kept lines and then `lines` to the log in `folder` (AppendRunLog), and
    // forgets the kept ones once written. When the log cannot take them, `lines` join the
    // kept ones, shortened to the first line and the files that fit in kKeptRunLinesLimit.
    // The error of the append, or 0.
    long Write(const std::string& folder, const std::string& lines);
    // The lines waiting for the log, as they will be written.
    const std::string& Kept();

private:
    void Keep(const std::string& lines);

    platform::FileSystem& files_;
    SettingsStore store_;
    bool loaded_ = false;  // the registry's kept lines were read, at the first write
    std::string kept_;
};

}  // namespace tolvane
