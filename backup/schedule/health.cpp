/*
 * Works out the tray's state, its cause and the tip's second line from one set of inputs, and
 * decides when a balloon may tell of it. WorkOutHealth checks in a fixed order and stops at the
 * first check that holds: a run going on, no backup yet, copies held back, files left behind, an
 * age past the mode's allowance, and otherwise a good line naming the day and time. ReadHealth
 * gathers the inputs from the settings, the locale and the clock. BalloonGate keeps the last cause
 * told from one call to the next.
 */
#include "backup/schedule/health.h"

#include <cctype>

#include "backup/schedule/schedule.h"
#include "winservices/calendar.h"

namespace tolvane {

namespace {

constexpr long long kHour = 3600;
constexpr long long kDay = 24 * kHour;
// "A day and a few hours": a daily run may come late by the length of a countdown, a
// postponement or a computer started after its time; four hours covers those.
constexpr long long kDailySlack = 4 * kHour;

// Whole calendar days at 86400 seconds each, plus the difference in time of day, which may be
// negative: from 3/5 17:02 to 3/6 21:02 is 86400 + 75720 − 61320 = 100800 seconds, 28 hours.
long long SecondsBetween(const platform::DateTime& from, const platform::DateTime& to) {
    return winservices::DaysBetween(winservices::DateOnly(from), winservices::DateOnly(to)) * kDay +
           winservices::SecondsOfDay(to) - winservices::SecondsOfDay(from);
}

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Under two days the age is told in whole hours, rounded down, and after that in whole days:
// 100860 seconds gives "28 hours" and 172800 gives "2 days".
std::string AgeLine(long long seconds) {
    if (seconds < 2 * kDay) return "Last backup " + Plural(seconds / kHour, "hour", "hours") + " ago";
    return "Last backup " + Plural(seconds / kDay, "day", "days") + " ago";
}

}  // namespace

const char* TrayIconName(TrayState state) {
    switch (state) {
        case TrayState::Attention:
            return "TRAYATTENTION";
        case TrayState::Running:
            return "TRAYRUNNING";
        case TrayState::Good:
            break;
    }
    return "TRAYGOOD";
}

// Every N hours allows one hour more than N, and an N of zero or less counts as 1: N = 3 allows
// 14400 seconds. Both daily modes allow 100800 seconds, and any other mode allows 604800.
long long AllowedAgeSeconds(int mode, long hours) {
    switch (mode) {
        case kEveryNHours:
            return (hours > 0 ? hours : 1) * kHour + kHour;
        case kDailyAtTime:
        case kFirstBootOfDay:
            return kDay + kDailySlack;
        default:
            return 7 * kDay;
    }
}

Health WorkOutHealth(const HealthInputs& in, const std::string& dateText,
                     const std::string& timeText) {
    Health health;
    if (in.running) {
        health.state = TrayState::Running;
        health.line = "Backing up";
        return health;
    }
    // With nothing listed the state stays good and no cause is set, so no balloon can follow.
    if (!in.last.known) {
        if (!in.filesListed) {
            health.line = "No files chosen to back up";
            return health;
        }
        health.state = TrayState::Attention;
        health.cause = AttentionCause::NeverBackedUp;
        health.line = "No backup has been made yet";
        return health;
    }
    if (in.last.countsKnown && in.last.counts.notReplaced > 0) {
        // Before the files left behind: those are the very files, and the user's answer is
        // what the backup waits for.
        health.state = TrayState::Attention;
        health.cause = AttentionCause::MassChange;
        health.line = "Backup waits: most files changed at once";
        return health;
    }
    const bool leftFiles = !in.last.allBackedUp;
    const long long age = SecondsBetween(in.last.when, in.now);
    if (leftFiles) {
        health.state = TrayState::Attention;
        health.cause = AttentionCause::FilesNotBackedUp;
        const long n = in.last.countsKnown ? in.last.counts.notBackedUp : 0;
        health.line = n > 0 ? (n == 1 ? "1 file was not backed up"
                                      : std::to_string(n) + " files were not backed up")
                            : "Not every file was backed up";
        return health;
    }
    // The comparison is strict, so an age equal to the allowance is still on time; with no files
    // listed, an old backup never turns the state to attention.
    if (in.filesListed && age > AllowedAgeSeconds(in.mode, in.hours)) {
        health.state = TrayState::Attention;
        health.cause = AttentionCause::Overdue;
        health.line = AgeLine(age);
        return health;
    }
    // These are calendar days, not 24-hour spans: 23:30 to 1:30 the next morning counts as 1,
    // "yesterday". A count below zero reads "today", and dateText is used only from two days on.
    const long long days =
        winservices::DaysBetween(winservices::DateOnly(in.last.when), winservices::DateOnly(in.now));
    const std::string day = days <= 0 ? "today" : days == 1 ? "yesterday" : "on " + dateText;
    health.line = "Last backup " + day + " at " + timeText;
    return health;
}

std::string TimeWithoutSeconds(platform::Locale& locale, const platform::DateTime& time) {
    // Where the seconds stand is the locale's business: the two texts for :10 and :59
    // differ only there (both two digits), and the separator before them goes too.
    platform::DateTime at = winservices::TimeOnly(time);
    // Between 10 and 59 both digits differ (1 and 5, 0 and 9), so the run of differing characters
    // covers exactly the two digits of the seconds.
    at.second = 10;
    const std::string zero = locale.FormatTime(at);
    at.second = 59;
    const std::string last = locale.FormatTime(at);
    // When the two texts differ in length their positions cannot be matched, so the text with
    // seconds is returned as it is.
    if (zero.size() != last.size()) return zero;
    size_t from = 0;
    while (from < zero.size() && zero[from] == last[from]) ++from;
    size_t to = from;
    while (to < zero.size() && zero[to] != last[to]) ++to;
    if (from == zero.size()) return zero;
    // The seconds' digits, and the separator just before them.
    while (from > 0 && !std::isdigit(static_cast<unsigned char>(zero[from - 1]))) --from;
    // Traced with "5:02:10 PM" against "5:02:59 PM": from is 5 and to is 7, and stepping back over
    // ':' leaves from at 4, which gives "5:02" + " PM".
    return zero.substr(0, from) + zero.substr(to);
}

Health ReadHealth(AppContext& app, int activeMode, bool filesListed, bool running) {
    HealthInputs in;
    in.mode = activeMode;
    long hours = 0;
    // An hours setting that cannot be parsed counts as 0, which AllowedAgeSeconds then takes as
    // one hour.
    if (!app.os.locale.ParseInteger(app.settings.Read(setting::kHours), &hours)) hours = 0;
    in.hours = hours;
    in.filesListed = filesListed;
    in.running = running;
    in.last = ReadLastBackup(app.settings, app.os.locale);
    in.now = app.os.clock.Now();
    // Neither of these paths reads the date or time text, so empty texts are passed and nothing is
    // formatted.
    if (!in.last.known || running) return WorkOutHealth(in, "", "");
    return WorkOutHealth(in, app.os.locale.FormatShortDate(winservices::DateOnly(in.last.when)),
                         TimeWithoutSeconds(app.os.locale, in.last.when));
}

std::string Health::Tip() const { return line.empty() ? "Tolvane" : "Tolvane\n" + line; }

std::string Health::BalloonText() const {
    switch (cause) {
        case AttentionCause::FilesNotBackedUp:
            return line + " in the last backup.";
        case AttentionCause::Overdue:
            // The Overdue line comes from AgeLine and starts with "Last backup"; swapping its
            // first letter lowercases it inside the sentence: "The backup is late: last backup 4
            // days ago."
            return "The backup is late: l" + line.substr(1) + ".";
        case AttentionCause::NeverBackedUp:
            return "No backup has been made yet of the files in the list.";
        case AttentionCause::MassChange:
            return "Most files changed at once, so their backup copies were not replaced. The "
                   "backup waits for you to choose Update now.";
        case AttentionCause::None:
            break;
    }
    return "";
}

// A running state changes nothing, so a run in between does not count as good. A state seen
// without an unattended run is not recorded, so the next unattended run with that cause still
// shows its balloon.
bool BalloonGate::ShouldShow(const Health& health, bool afterUnattendedRun) {
    if (health.state == TrayState::Running) return false;
    if (health.state == TrayState::Good) {
        told_ = AttentionCause::None;
        return false;
    }
    if (!afterUnattendedRun || health.cause == told_) return false;
    told_ = health.cause;
    return true;
}

}  // namespace tolvane
