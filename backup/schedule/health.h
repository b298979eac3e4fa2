#pragma once
// The backup's state at a glance, for the tray icon and its tip: running while a run
// copies; attention when the last backup held back copies because most files changed at
// once, left files behind, is older than the schedule
// promises, or was never made while files are listed; good otherwise. Worked out from
// the settings alone (no file is looked at), so it costs nothing at a tick.
#include <string>

#include "backup/core/app_context.h"
#include "backup/core/last_run.h"
#include "platform/types.h"

namespace tolvane {

enum class TrayState { Good, Attention, Running };

// Why the state is attention.
// MassChange: most files changed at once, and the last run replaced none of their copies.
enum class AttentionCause { None, FilesNotBackedUp, Overdue, NeverBackedUp, MassChange };

struct HealthInputs {
    int mode = 3;               // the update mode (Settings/Option); 3: by hand only
    long hours = 0;             // the every-N-hours mode's N
    bool filesListed = false;   // Backup.list names at least one file
    bool running = false;       // a run copies now
    LastBackup last;            // the last run that really ran
    platform::DateTime now;
};

struct Health {
    TrayState state = TrayState::Good;
    AttentionCause cause = AttentionCause::None;
    std::string line;  // the tip's second line, in plain words
    // The tip: "Tolvane", then the line.
    std::string Tip() const;
    // The balloon's one sentence for an attention state.
    std::string BalloonText() const;
};

// The icons of the three states, by resource name, and the window property that tells
// the state to whoever looks from outside (1 good, 2 attention, 3 running).
const char* TrayIconName(TrayState state);
inline constexpr char kTrayStateProperty[] = "TolvaneTrayState";

// How old the last backup may grow before the state turns to attention, in seconds.
long long AllowedAgeSeconds(int mode, long hours);

// `timeText` is the locale's time of the last backup, as the good state's line tells it.
Health WorkOutHealth(const HealthInputs& in, const std::string& dateText,
                     const std::string& timeText);

// The locale's time of day without its seconds ("5:02 PM"): the tip tells minutes.
std::string TimeWithoutSeconds(platform::Locale& locale, const platform::DateTime& time);

// The state as the settings tell it now: the update mode the timer acts on (none: by hand
// only), its hours, and the last run that really ran.
Health ReadHealth(AppContext& app, int activeMode, bool filesListed, bool running);

// One balloon per cause: asked after every state worked out, it answers true once when
// an unattended run turned the state to attention, and not again for the same cause
// until the state has been good (or its cause changed) in between.
class BalloonGate {
public:
    bool ShouldShow(const Health& health, bool afterUnattendedRun);

private:
    AttentionCause told_ = AttentionCause::None;
};

}  // namespace tolvane
