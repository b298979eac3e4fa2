#pragma once
// Where a run is, for the status line and the tray tip: "Backing up 1,234 of 10,000:
// report.docx". A run of many small files hands over a file every fraction of a
// millisecond, and drawing each would cost more than the copies, so what is shown is
// throttled to a few updates a second.
#include <cstdint>
#include <string>

namespace tolvane {

// Whole numbers with the thousands grouped, as the user's locale writes them.
std::string GroupedNumber(long long value, const std::string& separator = ",");

// "Backing up 1,234 of 10,000: report.docx" (the file's name without its folder).
std::string ProgressStatusText(long long done, long long total, const std::string& path,
                               const std::string& separator = ",");
// The tray tip's short form: "Tolvane - backing up 1,234 of 10,000".
std::string ProgressTipText(long long done, long long total, const std::string& separator = ",");

class ProgressThrottle {
public:
    // At most one update in this many milliseconds.
    static constexpr std::uint64_t kInterval = 100;

    // True when an update at `now` (milliseconds) should be drawn: the first of a run
    // always is, the others once kInterval has passed since the last one drawn.
    bool Due(std::uint64_t now);
    // The run ended: the next update is a new run's first.
    void Reset() { shown_ = false; }
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
    std::uint64_t last_ = 0;
};

}  // namespace tolvane
