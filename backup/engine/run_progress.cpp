/*
 * Builds the progress texts for the status line and the tray tip, with counts grouped by the
 * caller's separator and the path cut to its file name. It also throttles drawing by remembering
 * whether anything was shown yet and the tick of the last update drawn.
 */
#include "backup/engine/run_progress.h"

namespace tolvane {

std::string GroupedNumber(long long value, const std::string& separator) {
    const bool negative = value < 0;
    // Negating after the cast to unsigned keeps the most negative long long from overflowing, as
    // its positive value does not fit a long long.
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value));
    std::string out;
    // The first group takes the leftover digits: 1234567 has seven, so lead is 1 and the rest
    // follow in threes as 234 and 567, giving 1,234,567.
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out = digits.substr(0, lead);
    for (size_t at = lead; at < digits.size(); at += 3) out += separator + digits.substr(at, 3);
    return negative ? "-" + out : out;
}

std::string ProgressStatusText(long long done, long long total, const std::string& path,
                               const std::string& separator) {
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return "Backing up " + GroupedNumber(done, separator) + " of " +
           GroupedNumber(total, separator) + ": " + name;
}

std::string ProgressTipText(long long done, long long total, const std::string& separator) {
    return "Tolvane - backing up " + GroupedNumber(done, separator) + " of " +
           GroupedNumber(total, separator);
}

bool ProgressThrottle::Due(std::uint64_t now) {
    // A tick count that went backwards (it wraps after 49 days) starts the interval anew.
    if (shown_ && now >= last_ && now - last_ < kInterval) return false;
    shown_ = true;
    last_ = now;
    return true;
}

}  // namespace tolvane
