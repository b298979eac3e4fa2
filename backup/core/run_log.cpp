#include "backup/core/run_log.h"

#include <cstdio>

#include "backup/core/replace_file.h"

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

// Moves the full log over the old one. A read-only mark does not keep the old log: it is
// the program's own file, replaced by design, and the mark most often came with it (a
// copy brought back from a CD, or a read-only log that the move before carried over).
bool MoveAside(platform::FileSystem& files, const std::string& log, const std::string& old) {
    if (files.MoveFile(log, old) == platform::kErrorSuccess) return true;
    std::uint32_t attributes = 0;
    if (files.GetAttributes(old, &attributes) != platform::kErrorSuccess ||
        (attributes & platform::kAttrDirectory) || !(attributes & platform::kAttrReadOnly))
        return false;
    if (files.SetAttributes(old, attributes & ~platform::kAttrReadOnly) != platform::kErrorSuccess)
        return false;
    if (files.MoveFile(log, old) == platform::kErrorSuccess) return true;
    files.SetAttributes(old, attributes);  // held open as well: left as it was found
    return false;
}

// The end of the log, at most `keep` bytes, from the first line of a run in it (a run's
// files not backed up are indented below it and are not kept without it); from the first
// whole line when no run begins there.
std::string NewestRuns(const std::string& text, std::size_t keep) {
    if (text.size() <= keep) return text;
    std::size_t firstLine = std::string::npos;
    for (std::size_t end = text.find('\n', text.size() - keep - 1);
         end != std::string::npos && end + 1 < text.size(); end = text.find('\n', end + 1)) {
        if (text[end + 1] != ' ') return text.substr(end + 1);
        if (firstLine == std::string::npos) firstLine = end + 1;
    }
    return firstLine == std::string::npos ? std::string() : text.substr(firstLine);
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
    if (stats.massChanged > 0) {
        // Said once, before the files it held back: each of them is listed below with it.
        lines += "  Most files changed at once (" + std::to_string(stats.massChanged) + " of " +
                 std::to_string(stats.massCopies) + " backed-up files): no backup copy was replaced" +
                 (stats.trigger == RunTrigger::Scheduled ? "; the backup waits for Update now"
                                                         : ", as the user answered No") +
                 "\r\n";
    }
    const VersionTally removed = [&] {
        VersionTally both = stats.removedByAge;
        return both += stats.removedForSpace;
    }();
    // Told only once there are versions to tell of.
    if ((stats.versionsCounted && stats.versionsKept.count > 0) || removed.count > 0) {
        lines += "  Previous versions: ";
        lines += stats.versionsCounted ? std::to_string(stats.versionsKept.count) + " kept, " +
                                             std::to_string(stats.versionsKept.bytes) + " bytes"
                                       : std::string("not counted");
        lines += "; removed " + std::to_string(stats.removedByAge.count) + " by age (" +
                 std::to_string(stats.removedByAge.bytes) + " bytes), " +
                 std::to_string(stats.removedForSpace.count) + " for space (" +
                 std::to_string(stats.removedForSpace.bytes) + " bytes)\r\n";
    }
    for (const auto& file : stats.notBackedUp) lines += "  " + file.path + ": " + file.reason + "\r\n";
    return lines;
}

long AppendRunLog(platform::FileSystem& files, const std::string& folder,
                  const std::string& lines) {
    const std::string log = folder + "\\" + kRunLogName;
    std::uint64_t size = 0;
    if (files.GetFileSize(log, &size) == platform::kErrorSuccess && size >= kRunLogLimit &&
        !MoveAside(files, log, folder + "\\" + kOldRunLogName)) {
        // The old log cannot be replaced (a folder by its name, or held open): this log keeps
        // its newest runs instead. Half of it, so that this rewrite comes once in half a log's
        // worth of runs, not at every run; through the safe rewrite, as a cut short rewrite
        // must not cost the runs the log had.
        std::string text;
        if (files.ReadFile(log, &text) == platform::kErrorSuccess &&
            ReplaceFile(files, log,
                        NewestRuns(text, static_cast<std::size_t>(kRunLogLimit / 2)) + lines) ==
                platform::kErrorSuccess)
            return platform::kErrorSuccess;
        // No room for the rewrite: the run's lines still go to the log, a large log rather
        // than a lost run.
    }
    return files.WriteFile(log, lines, true);
}

namespace {

constexpr char kKeptSection[] = "Kept";
constexpr char kKeptValue[] = "Lines";

}  // namespace

RunLog::RunLog(platform::FileSystem& files, platform::Registry& registry,
               const std::string& appName)
    : files_(files), store_(registry, appName + " run log") {}

const std::string& RunLog::Kept() {
    if (!loaded_) kept_ = store_.Read(kKeptSection, kKeptValue);
    loaded_ = true;
    return kept_;
}

long RunLog::Write(const std::string& folder, const std::string& lines) {
    const long status = AppendRunLog(files_, folder, Kept() + lines);
    if (status != platform::kErrorSuccess) {
        Keep(lines);
    } else if (!kept_.empty()) {
        kept_.clear();
        store_.Delete(kKeptSection, kKeptValue);
    }
    return status;
}

void RunLog::Keep(const std::string& lines) {
    const std::size_t firstEnd = lines.find("\r\n");
    if (firstEnd == std::string::npos) return;
    std::string marked = lines.substr(0, firstEnd) + kWrittenLate + "\r\n";
    // Past the limit the run keeps its first line, and says how many files it left out.
    const std::size_t room =
        kKeptRunLinesLimit > kept_.size() ? kKeptRunLinesLimit - kept_.size() : 0;
    long left = 0;
    for (std::size_t at = firstEnd + 2, end; (end = lines.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        if (left == 0 && marked.size() + end + 2 - at <= room)
            marked.append(lines, at, end + 2 - at);
        else
            ++left;
    }
    if (left > 0)
        marked += "  and " + std::to_string(left) +
                  " more not backed up, too many to keep until the log could be written\r\n";
    kept_ += marked;
    store_.Write(kKeptSection, kKeptValue, kept_);
}

}  // namespace tolvane
