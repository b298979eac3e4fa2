#pragma once
// Tolvane.log in the program folder: one line a run (its start and end, what started
// it, and its counts), then one line for each file it did not back up, with the reason.
// Written at the end of a run in one append; at 1 MB it becomes Tolvane.log.1 (replacing
// the one before) and a new log begins, or, when the old one cannot be replaced, the log
// keeps only its newest half: it stays bounded either way. A log that cannot be written is
// passed over in silence: it never holds up or fails a run, and the next run simply tries
// again.
#include <cstdint>
#include <string>

#include "backup/core/run_stats.h"
#include "platform/files.h"

namespace tolvane {

inline constexpr char kRunLogName[] = "Tolvane.log";
inline constexpr char kOldRunLogName[] = "Tolvane.log.1";
inline constexpr std::uint64_t kRunLogLimit = 1024 * 1024;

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

}  // namespace tolvane
