#include "backup/core/run_log.h"

#include <cstdio>

namespace tolvane {

namespace {

std::string IsoText(const platform::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

const char* TriggerText(RunTrigger trigger) {
    switch (trigger) {
        case RunTrigger::Scheduled:
            return "scheduled";
        case RunTrigger::FolderAdd:
            return "folder add";
        case RunTrigger::UpdateNow:
            break;
    }
    return "Update now";
}

}  // namespace

std::string RunLogLines(const RunStats& stats, const platform::DateTime& end, RunEnding ending) {
    std::string lines = IsoText(stats.start) + " to " + IsoText(end) + ", " +
                        TriggerText(stats.trigger) +
                        (ending == RunEnding::Stopped ? " (stopped before its end)" : "") + ": " +
                        std::to_string(stats.checked) + " files checked, " +
                        std::to_string(stats.copied) + " copied, " +
                        std::to_string(stats.bytesCopied) + " bytes copied, " +
                        std::to_string(stats.notBackedUp.size()) + " not backed up\r\n";
    for (const auto& file : stats.notBackedUp) lines += "  " + file.path + ": " + file.reason + "\r\n";
    return lines;
}

long AppendRunLog(platform::FileSystem& files, const std::string& folder,
                  const std::string& lines) {
    const std::string log = folder + "\\" + kRunLogName;
    std::uint64_t size = 0;
    if (files.GetFileSize(log, &size) == platform::kErrorSuccess && size >= kRunLogLimit) {
        // The move replaces the old log in one step. When it cannot be made (the old log
        // is locked), the append below still goes to the full log: better a large log
        // than a lost run.
        files.MoveFile(log, folder + "\\" + kOldRunLogName);
    }
    return files.WriteFile(log, lines, true);
}

}  // namespace tolvane
