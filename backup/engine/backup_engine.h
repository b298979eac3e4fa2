#pragma once
// Backing up: the decision about each file and its copy (Back_Up, in the automatic mode
// of a run; the single-file mode belongs to "Select file to backup"), the pass over the
// whole list, and the run-wide flags and the failure list they fill. The copies in
// flight (copy_batch), the free space (free_space), the copies' folders (mirror_folders)
// and the re-scan of the watched folders (rescan) each have a room of their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backup/core/app_context.h"
#include "backup/core/last_run.h"
#include "backup/core/run_log.h"
#include "backup/core/run_stats.h"
#include "backup/core/versions.h"
#include "backup/engine/copy_batch.h"
#include "backup/engine/folder_listings.h"
#include "backup/engine/free_space.h"
#include "backup/engine/mass_change.h"
#include "backup/engine/mirror_folders.h"
#include "backup/list/exclusions.h"
#include "backup/list/failure_record.h"
#include "backup/list/list_view.h"
#include "platform/files.h"
#include "winservices/drives.h"

namespace tolvane {

// Why a file whose name the list file cannot hold is not backed up.
inline constexpr char kUnwritableNameReason[] =
    "Its name has characters that cannot be written in the backup list's code page";

class BackupEngine {
public:
    // `failed` is the main window's public flag Failed.
    BackupEngine(AppContext& app, ListView& view, Exclusions& exclusions, bool& failed);

    // Backs up one source file into its mirror path. The outcome is told through Failed,
    // the failure list, StopBackup, the status panel and the rows. The single-file mode
    // (not AutoBackup) goes on in SingleFileMode once the engine's own first steps allow.
    void Back_Up(const std::string& sFile, bool AutoBackup);
    // The single-file mode of "Select file to backup" (BackUpChosenFile, beside the
    // adding of files), which the list's commands set: their floor is above the engine's.
    std::function<void(const std::string& sFile)> SingleFileMode;
    // Every row of the list through Back_Up, after clearing the failure list and the
    // flags of the run before. With `onMassChange`, the rows are counted first, and a
    // run that would replace most copies at once (see mass_change.h) asks it whether to;
    // one it answers false replaces none (ReplaceNoCopy).
    void BackUpAll(const MassChangeAnswer& onMassChange = nullptr);
    // Forgets what the run or action before left behind (a stop for lack of space, an
    // unplugged drive): each run and each single-file backup starts from here.
    void ClearRunFlags();
    // Appends and backs up the new files of the folders in section "Folders": a
    // FolderRescan, whose room (rescan.cpp) defines this.
    void RescanFolders();
    // A folder the user chose to have watched that no slot could take: the re-scans of
    // the run under way, or else of the next one, list it under "Unable to backup :"
    // with `reason`, after the pass over the list has cleared the failure list. Forgotten
    // when the run ends.
    void TellNotWatched(const std::string& folder, const std::string& reason) {
        notWatched_.emplace_back(folder, reason);
    }
    const std::vector<std::pair<std::string, std::string>>& NotWatched() const {
        return notWatched_;
    }
    // A file whose name the ANSI code page cannot hold (a search marked it lost): never
    // stored, since the list would hold "?" in its place and name no file; listed under
    // "Unable to backup :" with the reason.
    void RecordUnwritableName(const std::string& path);
    // A failure, told in the failure list and counted for the run log in its file's turn:
    // after the outcomes of the copies before it.
    void TellFailure(FailureRecord failure);
    // What the run knows of the copies' folders and the drive's free space is asked
    // afresh (a re-scan finds the disk as it is after the pass over the list).
    void AskAfresh() {
        mirrorFolders_.Clear();
        freeSpace_.Forget();
    }
    // Makes the mirror folder of a copy, asking about it afresh however often it was
    // found there before: empty when it is there now, otherwise why it could not be made.
    std::string RemakeMirrorFolder(const std::string& folder);
    // Whether a temporary file beside the copy of `source` is a leftover of ours: unless
    // a listed file has its own copy under that name.
    Leftover LeftoverOf(const std::string& source) const;
    // --- Previous versions ---
    // Where a copy about to be replaced is kept: the Versions tree, or none when the
    // setting "VersionDays" is 0 (read once a run or action, see ClearRunFlags).
    Versions* VersionsForReplaced();
    // The number of days of "VersionDays", as this run reads it.
    int VersionDaysNow();
    Versions& KeptVersions() { return versions_; }
    // For the benchmark: false replaces each copy's content as a copy did before versions
    // were kept (the temporary file moved over it).
    void SetKeepVersions(bool on) { keepVersions_ = on; }
    // The run's end lets go of the versions older than the days and counts those left.
    void EndVersions();

    // The run is over: the view drops its progress.
    void EndProgress() const { view_.EndProgress(); }

    // --- Copying on worker threads ---
    // How many copies of a pass run at once on worker threads. 0: each file is copied on
    // the window thread before the next is looked at (the outcomes are the same).
    // By default one more than there are processors, three to four: a small copy spends
    // much of its time waiting on the disk (and under Wine on its server), so one worker
    // more than processors keeps them all busy, while many more only take turns
    // (measured under Wine on two processors, through the window: three workers took
    // about 0.69 of a bare one-thread copy loop, two about 0.77, four about 0.77).
    static int DefaultCopyWorkers();
    void SetCopyWorkers(int workers) { copyWorkers_ = workers < 0 ? 0 : workers; }
    // Whether the pass over the list asks a folder with many listed files for all of
    // them at once (FolderListings) rather than each file; on by default.
    void SetFolderListings(bool on) { listingsOn_ = on; }
    int CopyWorkers() const { return copyWorkers_; }
    // Marks a pass over many files (the list, the re-scan, a folder add): within it the
    // copies go to the workers while every decision stays here, in list order, and the
    // outcomes are applied in list order. It ends once the last copy's outcome is applied.
    class CopyBatch {
    public:
        explicit CopyBatch(BackupEngine& engine);
        // Waits for the copies still in flight (without letting events run: a pass that
        // ends normally waits for them with WaitForCopies first) and applies their
        // outcomes; when an error is unwinding the run, only waits.
        ~CopyBatch() noexcept(false);
        CopyBatch(const CopyBatch&) = delete;
        CopyBatch& operator=(const CopyBatch&) = delete;

    private:
        BackupEngine& engine_;
        int unwinding_;
    };
    // Waits, letting window events run, until every copy handed over has ended and its
    // outcome is applied.
    void WaitForCopies() { copies_.WaitAll(); }

    // --- Stopping a run for good ---
    // Marks a run (Update now, a scheduled run, the files of a folder add) from its first
    // file to its end. Runs may nest (a folder add ends with Update now): the outermost
    // one starts the run's counts and names what started it, and the view shows the run
    // under way from its start to its end.
    class RunScope {
    public:
        explicit RunScope(BackupEngine& engine, RunTrigger trigger = RunTrigger::UpdateNow);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        BackupEngine& engine_;
    };
    bool RunUnderWay() const { return runDepth_ > 0; }
    // The program is ending: no further file is backed up, the passes return at their
    // next file, and the run ends without a word. Never cleared.
    void RequestStop() { stopRequested_ = true; }
    // Windows is ending the session, and the process ends as soon as the window answers,
    // with the run still on the stack: it stops, the copies not started never start and
    // those under way are given up. WaitForAbandonedCopies then waits for the workers, at
    // most `milliseconds`, so that the end of the process cuts no copy off (true when
    // every one has ended). A copy cut off all the same has only its temporary file to
    // lose, which the next run that copies the file removes.
    void AbandonRun() {
        RequestStop();
        copies_.Abandon();
    }
    bool WaitForAbandonedCopies(int milliseconds) { return copies_.WaitForAbandoned(milliseconds); }
    // Both at once, as the program's exit asks when Windows ends the session.
    bool AbandonRunAndWait(int milliseconds) {
        AbandonRun();
        return WaitForAbandonedCopies(milliseconds);
    }
    bool StopRequested() const { return stopRequested_; }
    // Called once the outermost run asked to stop has unwound: the exit goes on there.
    std::function<void()> AfterStoppedRun;

    // --- Run-wide flags ---
    bool StopBackup = false;       // back up no further files until a run clears it
    bool NoSpace = false;          // a file of the last run did not fit: no "Backup complete"
    bool SpaceRanOut = false;      // a file of this run did not fit: it is not complete
    std::string UnavailableDrive;  // "N:" once a network drive was found unplugged
    // Most copies would have been replaced at once and the run was told not to: a file
    // whose copy is out of date is listed as not replaced instead of copied, and a file
    // without a copy is copied as ever.
    bool ReplaceNoCopy = false;

    // What the run under way (or the last one) did, for the run log.
    RunStats Stats;
    // The run log, with the lines of runs it could not take yet.
    RunLog Log;
    // The same, in the counts the record of the last backup keeps for the tray's state.
    RunCounts Counts() const {
        RunCounts counts;
        counts.checked = Stats.checked;
        counts.copied = Stats.copied;
        counts.notBackedUp = static_cast<long>(Stats.notBackedUp.size());
        counts.notReplaced = Stats.massChanged;
        return counts;
    }

private:
    void BackUpAutomatic(const std::string& sFile);
    // An outcome's turn has come: a copy's, a failure's or a file's count.
    void Apply(CopyOutcome& outcome);
    void ApplyFailure(const FailureRecord& failure);
    void CountNotBackedUp(const std::string& path, const std::string& reason);
    void RecordError(const std::string& sFile, long status);
    // Counts the file as checked and answers its copy's path; a line with no place in
    // the mirror tree is told in the failure list and answered empty.
    std::string CountedMirror(const std::string& sFile);
    // A file a run reaches after it stopped for lack of space: listed unless excluded or
    // up to date.
    void TellLeftBehind(const std::string& sFile);
    std::string DateTimeText(platform::FileTime time);
    // The file system of the copies' drive, which decides how closely a copy's time can
    // match its source's (TimeMatch): asked once a run.
    const std::string& CopiesFileSystem();
    void RemovePlaceholder();
    void FinishCopy(CopyOutcome& outcome);
    FolderListings* PassListings() { return batchDepth_ > 0 ? &listings_ : nullptr; }

    int runDepth_ = 0;
    bool stopRequested_ = false;

    AppContext& app_;
    ListView& view_;
    Exclusions& exclusions_;
    bool& failed_;
    // The drives of this computer found there in this run.
    winservices::DriveReach drives_;
    MirrorFolders mirrorFolders_;
    CopyQueue copies_;
    FreeSpace freeSpace_;
    bool copiesFileSystemKnown_ = false;
    std::string copiesFileSystem_;

    int copyWorkers_ = DefaultCopyWorkers();
    // The pass over the list: how many rows each source folder holds, and the listings.
    bool listingsOn_ = true;
    std::unordered_map<std::string, int> rowsInFolder_;
    FolderListings listings_;
    // The key of a row's folder in rowsInFolder_: the path up to its last backslash.
    static std::string RowFolder(const std::string& source);
    bool WorthListing(const std::string& source) const;
    int batchDepth_ = 0;
    // The listed files whose names end as a temporary copy's does, as LeftoverOf keys
    // them: known once a pass, since a row never changes during a run.
    std::unordered_set<std::string> temporaryNamedRows_;
    // Folders told by TellNotWatched, with why.
    std::vector<std::pair<std::string, std::string>> notWatched_;
    Versions versions_;
    bool keepVersions_ = true;
    std::optional<int> versionDays_;
};

}  // namespace tolvane
