#include "backup/engine/backup_engine.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "backup/core/file_errors.h"
#include "backup/core/safe_copy.h"
#include "backup/core/time_match.h"
#include "backup/list/backup_list.h"
#include "platform/uihooks.h"

namespace tolvane {

using platform::FileInfo;
using platform::kErrorSuccess;

namespace {

// A file (not a folder) answered by one attribute query.
bool IsFile(long status, const FileInfo& info) {
    return status == kErrorSuccess && !info.IsFolder();
}

bool SameDrive(const std::string& a, const std::string& b) {
    return a.size() >= 2 && b.size() >= 2 && SamePath(a.substr(0, 2), b.substr(0, 2));
}

// The failure list's words for the files a lack of space left behind.
constexpr char kNoRoomReason[] = "Not enough space on the backup drive";
constexpr char kStoppedReason[] = "Not backed up: the backup stopped for lack of space";
// The log's reason for each file of a network drive found unplugged.
constexpr char kNetworkReason[] = "Network Drive unavailable";

bool TemporaryNamed(const std::string& path) {
    static const std::size_t length = TemporaryCopyName("").size();
    return path.size() >= length &&
           LowerPath(path.substr(path.size() - length)) == TemporaryCopyName("");
}

std::string TemporaryKey(const std::string& path) { return LowerPath(ResolvedPath(path)); }

}  // namespace

BackupEngine::BackupEngine(AppContext& app, ListView& view, Exclusions& exclusions, bool& failed)
    : Log(app.os.files, app.settings.registry(), app.settings.appName()),
      app_(app),
      view_(view),
      exclusions_(exclusions),
      failed_(failed),
      drives_(app.services),
      mirrorFolders_(app.os.files, app.programFolder),
      copies_(app.os.files, app.toolkit, stopRequested_, [this](CopyOutcome& o) { Apply(o); }),
      freeSpace_(app.services, app.os.clock, app.programFolder, copies_),
      listings_(app.os.files),
      versions_(app.os.files, app.os.clock, app.programFolder) {
    // A copy that does not fit takes the room of the oldest versions before the run stops.
    freeSpace_.MakeRoom = [this](std::uint64_t bytes) {
        const VersionTally removed = versions_.RemoveOldestFor(bytes);
        Stats.removedForSpace += removed;
        return removed.bytes;
    };
}

int BackupEngine::VersionDaysNow() {
    if (!versionDays_) versionDays_ = VersionDays(app_.settings);
    return *versionDays_;
}

Versions* BackupEngine::VersionsForReplaced() {
    return keepVersions_ && VersionDaysNow() > 0 ? &versions_ : nullptr;
}

void BackupEngine::EndVersions() {
    Stats.removedByAge += versions_.RemoveOlderThan(VersionDaysNow());
    Stats.versionsKept = versions_.Count();
    Stats.versionsCounted = true;
}

BackupEngine::RunScope::RunScope(BackupEngine& engine, RunTrigger trigger) : engine_(engine) {
    if (engine_.runDepth_++ > 0) return;
    engine_.Stats.Begin(trigger, engine_.app_.os.clock.Now());
    engine_.view_.ShowRunUnderWay(true);
}

BackupEngine::RunScope::~RunScope() {
    if (--engine_.runDepth_ > 0) return;
    engine_.notWatched_.clear();
    engine_.view_.ShowRunUnderWay(false);
    if (engine_.stopRequested_ && engine_.AfterStoppedRun) engine_.AfterStoppedRun();
}

void BackupEngine::RemovePlaceholder() {
    if (ShowsPlaceholder(view_)) view_.ClearRows();
}

// --- The failure list and the outcomes in their turn ---

void BackupEngine::TellFailure(FailureRecord failure) {
    if (copies_.Deferred()) {
        // Copies of earlier files are in flight: the failure takes its place behind theirs.
        CopyOutcome waiting;
        waiting.failure = std::move(failure);
        copies_.Wait(std::move(waiting));
        return;
    }
    ApplyFailure(failure);
}

void BackupEngine::ApplyFailure(const FailureRecord& failure) {
    failed_ = true;
    failure.ShowIn(view_);
    if (failure.Counted()) CountNotBackedUp(failure.path, failure.LogReason());
}

void BackupEngine::CountNotBackedUp(const std::string& path, const std::string& reason) {
    if (copies_.Deferred()) {
        CopyOutcome waiting;
        waiting.source = path;
        waiting.countOnly = reason;
        copies_.Wait(std::move(waiting));
        return;
    }
    Stats.notBackedUp.push_back({path, reason});
}

void BackupEngine::Apply(CopyOutcome& outcome) {
    if (outcome.ticket != 0)
        FinishCopy(outcome);
    else if (outcome.failure)
        ApplyFailure(*outcome.failure);
    else
        CountNotBackedUp(outcome.source, outcome.countOnly);
}

void BackupEngine::RecordError(const std::string& sFile, long status) {
    // Every error is told, a folder of the path that went away included.
    TellFailure(FailureRecord::Unable(sFile, MapFileError(status).description));
}

void BackupEngine::RecordUnwritableName(const std::string& path) {
    TellFailure(FailureRecord::Unable(path, kUnwritableNameReason));
}

// --- Passes and their copies ---

std::string BackupEngine::RowFolder(const std::string& source) {
    return source.substr(0, source.rfind('\\') + 1);
}

bool BackupEngine::WorthListing(const std::string& source) const {
    if (rowsInFolder_.empty()) return false;
    const auto rows = rowsInFolder_.find(RowFolder(source));
    return rows != rowsInFolder_.end() && rows->second >= FolderListings::kListFrom;
}

int BackupEngine::DefaultCopyWorkers() {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors + 1, 3, 4);
}

BackupEngine::CopyBatch::CopyBatch(BackupEngine& engine)
    : engine_(engine), unwinding_(std::uncaught_exceptions()) {
    if (engine_.batchDepth_++ > 0) return;
    // What a listing showed is not taken over from before the pass.
    engine_.listings_.Clear();
    engine_.temporaryNamedRows_.clear();
    for (int row = 0; row < engine_.view_.RowCount(); ++row)
        if (TemporaryNamed(engine_.view_.Row(row)))
            engine_.temporaryNamedRows_.insert(TemporaryKey(engine_.view_.Row(row)));
    engine_.copies_.Begin(engine_.copyWorkers_);
}

BackupEngine::CopyBatch::~CopyBatch() noexcept(false) {
    if (--engine_.batchDepth_ > 0) return;
    engine_.listings_.Clear();
    engine_.copies_.End(std::uncaught_exceptions() > unwinding_);
}

Leftover BackupEngine::LeftoverOf(const std::string& source) const {
    const std::string key = TemporaryKey(TemporaryCopyName(source));
    if (batchDepth_ > 0) return temporaryNamedRows_.count(key) ? Leftover::Keep : Leftover::Remove;
    for (int row = 0; row < view_.RowCount(); ++row)
        if (TemporaryNamed(view_.Row(row)) && TemporaryKey(view_.Row(row)) == key)
            return Leftover::Keep;
    return Leftover::Remove;
}

std::string BackupEngine::RemakeMirrorFolder(const std::string& folder) {
    mirrorFolders_.Forget(folder);
    return mirrorFolders_.Ensure(folder, PassListings());
}

void BackupEngine::FinishCopy(CopyOutcome& outcome) {
    long status = outcome.status;
    if (status == platform::kErrorRequestAborted && stopRequested_) {
        // Given up for the program's end, as a file the run never reached: its old copy
        // is as it was.
        return;
    }
    if (status == platform::kErrorPathNotFound && !outcome.backupExists) {
        // The mirror folder went away during the run: make it again once.
        const std::string folderProblem = RemakeMirrorFolder(outcome.mirrorFolder);
        if (!folderProblem.empty()) {
            TellFailure(FailureRecord::Unable(outcome.source, folderProblem));
            return;
        }
        status = CopyIntoPlace(
            app_.os.files, outcome.source, outcome.mirror, false,
            {CopyAttributes::ArchiveOnly, outcome.sourceAttributes, nullptr, outcome.leftover});
    }
    if (status != kErrorSuccess) {
        RecordError(outcome.source, status);
        return;
    }
    ++Stats.copied;
    Stats.bytesCopied += outcome.bytes;
}

// --- One file ---

void BackupEngine::Back_Up(const std::string& sFile, bool AutoBackup) {
    if (stopRequested_) return;
    if (StopBackup) {
        // Nothing more is copied once the drive is full, yet every file left behind is
        // told: no file of a run ends neither backed up nor listed.
        if (AutoBackup && SpaceRanOut) TellLeftBehind(sFile);
        return;
    }
    RemovePlaceholder();
    // A row the re-scan adds during the pass may name a file whose copy has a temporary
    // copy's name.
    if (batchDepth_ > 0 && TemporaryNamed(sFile)) temporaryNamedRows_.insert(TemporaryKey(sFile));
    if (AutoBackup)
        BackUpAutomatic(sFile);
    else if (SingleFileMode)
        SingleFileMode(sFile);
}

std::string BackupEngine::DateTimeText(platform::FileTime time) {
    const platform::DateTime local = app_.os.clock.LocalFileTime(time);
    return app_.os.locale.FormatShortDate(local) + " " + app_.os.locale.FormatTime(local);
}

std::string BackupEngine::CountedMirror(const std::string& sFile) {
    ++Stats.checked;
    const std::string mirror = MirrorPath(app_.programFolder, sFile);
    // The line stays in the list as the user wrote it; it is told, never copied.
    if (mirror.empty()) TellFailure(FailureRecord::Unable(sFile, NoMirrorReason(sFile)));
    return mirror;
}

void BackupEngine::TellLeftBehind(const std::string& sFile) {
    if (exclusions_.IsExcluded(sFile)) return;
    const std::string mirror = CountedMirror(sFile);
    if (mirror.empty()) return;
    if (!UnavailableDrive.empty() && SameDrive(sFile, UnavailableDrive)) {
        CountNotBackedUp(sFile, kNetworkReason);
        return;
    }
    FileInfo source, backup;
    if (!IsFile(app_.os.files.GetFileInfo(sFile, &source), source)) {
        TellFailure(FailureRecord::NotFound(sFile));
        return;
    }
    if (IsFile(app_.os.files.GetFileInfo(mirror, &backup), backup) &&
        MatchCopyTime(CopiesFileSystem(), source.lastWrite, backup.lastWrite) == TimeMatch::Same)
        return;  // up to date all the same
    TellFailure(FailureRecord::Unable(sFile, kStoppedReason));
}

const std::string& BackupEngine::CopiesFileSystem() {
    // The program folder stays on its drive for the run: one volume query, not one a file.
    if (!copiesFileSystemKnown_) {
        app_.services.ReadFileSystemName(app_.programFolder);
        copiesFileSystem_ = app_.services.FileSystemName;
        copiesFileSystemKnown_ = true;
    }
    return copiesFileSystem_;
}

void BackupEngine::BackUpAutomatic(const std::string& sFile) {
    if (exclusions_.IsExcluded(sFile)) return;
    const std::string mirror = CountedMirror(sFile);
    if (mirror.empty()) return;
    const std::string mirrorFolder = mirror.substr(0, mirror.rfind('\\'));
    // A file listed twice (or under two spellings of one path) is decided the second
    // time once its first copy has ended, as one at a time: a copy half made is neither
    // there nor up to date, and two copies onto one target would meet at its temporary
    // file.
    const std::string targetKey = LowerPath(mirror);
    if (copies_.Pooled() && copies_.InFlightTo(targetKey)) WaitForCopies();

    if (!UnavailableDrive.empty() && SameDrive(sFile, UnavailableDrive)) {
        CountNotBackedUp(sFile, kNetworkReason);
        return;
    }

    // The source is asked about itself, at its turn: a folder's listing taken at its
    // first row would answer for minutes on a long run, and holds the folder's own
    // record of each file, which NTFS brings up to date only once the writing program
    // closes it (a log or mail store open all day keeps its old date there).
    FileInfo source;
    if (!IsFile(app_.os.files.GetFileInfo(sFile, &source), source)) {
        if (drives_.NetworkDriveUnavailable(sFile)) {
            UnavailableDrive = sFile.substr(0, 2);
            TellFailure(FailureRecord::NetworkDrive(UnavailableDrive + "\\"));
            CountNotBackedUp(sFile, kNetworkReason);
        } else {
            TellFailure(FailureRecord::NotFound(sFile));
        }
        return;
    }

    // The copies are this program's own: a listing of their folder may answer for them.
    // When a copy is there its folder is too (told to the folders known once the copy is
    // found out of date: a run with nothing to copy spares the work).
    FileInfo backup;
    const bool backupExists =
        IsFile(listings_.GetFileInfo(mirror, &backup, WorthListing(sFile)), backup);
    if (backupExists) {
        const TimeMatch match =
            MatchCopyTime(CopiesFileSystem(), source.lastWrite, backup.lastWrite);
        if (match == TimeMatch::Same) return;  // up to date
        if (ReplaceNoCopy) {
            TellFailure(FailureRecord::NotReplaced(sFile));
            return;
        }
        mirrorFolders_.Known(mirrorFolder);
        if (view_.AskBeforeReplacingNewer() && match == TimeMatch::CopyNewer) {
            const int answer = app_.services.ui().MessageBox(
                "Do you want to overwrite the backup file " + sFile + " dated " +
                    DateTimeText(backup.lastWrite) + " with the current file dated " +
                    DateTimeText(source.lastWrite) + "?",
                platform::kMbYesNo | platform::kMbDefaultButton2, kProductName);
            if (answer != platform::kIdYes) {
                TellFailure(FailureRecord::NewerCopyKept(sFile));
                return;
            }
        }
    } else {
        const std::string folderProblem = mirrorFolders_.Ensure(mirrorFolder, PassListings());
        if (!folderProblem.empty()) {
            TellFailure(FailureRecord::Unable(sFile, folderProblem));
            return;
        }
    }
    if (!freeSpace_.Reserve(source.size, mirror)) {
        NoSpace = true;
        SpaceRanOut = true;
        StopBackup = true;
        TellFailure(FailureRecord::Unable(sFile, kNoRoomReason));
        return;
    }

    CopyOutcome copy;
    copy.source = sFile;
    copy.mirror = mirror;
    copy.mirrorFolder = mirrorFolder;
    copy.targetKey = targetKey;
    copy.backupExists = backupExists;
    copy.sourceAttributes = source.attributes;
    copy.leftover = LeftoverOf(sFile);
    copy.bytes = source.size;
    if (backupExists) {
        copy.versions = VersionsForReplaced();
        copy.backupLastWrite = backup.lastWrite;
    }
    listings_.Writing(mirror);
    if (copies_.Pooled()) {
        copies_.HandOver(std::move(copy));
        return;
    }
    CopyOptions options{CopyAttributes::ArchiveOnly, source.attributes, nullptr, copy.leftover};
    options.versions = copy.versions;
    options.targetLastWrite = copy.backupLastWrite;
    copy.status = CopyIntoPlace(app_.os.files, sFile, mirror, backupExists, options);
    app_.toolkit.DoEvents();
    FinishCopy(copy);
}

// --- The whole list ---

void BackupEngine::ClearRunFlags() {
    // A stop left by the re-scan of the run before would otherwise make this whole run
    // (or a single file added after it) copy nothing and still end as a success.
    StopBackup = false;
    SpaceRanOut = false;
    // A run that fits says "Backup complete" again, however full the drive was before.
    NoSpace = false;
    UnavailableDrive.clear();
    ReplaceNoCopy = false;
    drives_.Forget();
    AskAfresh();
    copiesFileSystemKnown_ = false;
    versionDays_.reset();
}

void BackupEngine::BackUpAll(const MassChangeAnswer& onMassChange) {
    view_.ClearFailures();
    // The pass looks at every row afresh: files a folder add handled just before are
    // checked again and their failures told again, so they are counted once, here. What
    // was copied before stays copied.
    Stats.checked = 0;
    Stats.notBackedUp.clear();
    Stats.massChanged = Stats.massCopies = 0;
    app_.toolkit.DoEvents();
    ClearRunFlags();
    exclusions_.Reload();
    // A folder with many rows is listed once for them all, in its turn (and its mirror
    // folder with it). What a listing shows is forgotten when the pass ends, however it
    // ends: the next pass, and the re-scan after this one, ask afresh.
    struct ForgetListings {
        BackupEngine& engine;
        ~ForgetListings() {
            engine.listings_.Clear();
            engine.rowsInFolder_.clear();
        }
    } forgetListings{*this};
    if (listingsOn_) {
        for (int row = 0; row < view_.RowCount(); ++row) ++rowsInFolder_[RowFolder(view_.Row(row))];
    }
    CopyBatch batch(*this);
    if (onMassChange) {
        // Counted on the pass's own listings: the copies' folders listed here are the
        // ones the pass asks next.
        const MassChange change = CountMassChange(
            {view_, exclusions_, app_.programFolder, CopiesFileSystem(), listings_,
             [this](const std::string& source) { return WorthListing(source); }, listingsOn_});
        if (change.IsMass() && !onMassChange(change)) {
            ReplaceNoCopy = true;
            Stats.massChanged = change.replaced;
            Stats.massCopies = change.copies;
        }
    }
    const int rows = view_.RowCount();
    for (int row = 0; row < rows; ++row) {
        app_.toolkit.DoEvents();
        if (stopRequested_) return;
        // Rows can go while events run (the list is changed by nothing during a run,
        // but a row past the end is never read).
        if (row >= view_.RowCount()) break;
        const std::string text = view_.Row(row);
        view_.ShowProgress(row + 1, rows, text);
        Back_Up(text, true);
    }
    WaitForCopies();
}

}  // namespace tolvane
