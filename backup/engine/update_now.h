#pragma once
// "Update now": the run the user starts by hand. Every row is backed up, the watched
// folders are re-scanned, the day is recorded, and the user is told how it went. A run
// that would replace most copies at once asks first; on No it replaces none.
#include <functional>

#include "backup/engine/backup_engine.h"
#include "backup/list/list_file.h"

namespace tolvane {

// Runs "Update now". `scheduleAfterRun` is the schedule's set-up after a run without
// failures (it may ask the user whether this run replaces the next scheduled one).
void UpdateNow(AppContext& app, ListView& view, const BackupListFile& listFile,
               BackupEngine& engine, Exclusions& exclusions, bool& failed,
               const std::function<void()>& scheduleAfterRun);

// The question before a run replaces most copies at once (see mass_change.h), with Yes
// and No; No is the default, as replacing them may lose the last good copies.
std::string MassChangeQuestion(const MassChange& change);

// "Last backup was " with today's date and the time of day, for the status panel.
std::string LastBackupText(platform::Clock& clock, platform::Locale& locale);

}  // namespace tolvane
