#include "backup/engine/backup_engine.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <unordered_map>

#include "backup/list/backup_list.h"
#include "backup/list/folder_slots.h"
#include "backup/core/file_errors.h"
#include "backup/core/safe_copy.h"
#include "backup/core/time_match.h"
#include "backup/list/put_check.h"
#include "platform/uihooks.h"
#include "winservices/entered_folders.h"
#include "winservices/folder_walk.h"

namespace tolvane {

using platform::FileInfo;
using platform::kErrorSuccess;

namespace {

// A file (not a folder) answered by one attribute query.
bool IsFile(long status, const FileInfo& info) {
    return status == kErrorSuccess && !info.IsFolder();
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameDrive(const std::string& a, const std::string& b) {
    return a.size() >= 2 && b.size() >= 2 && SamePath(a.substr(0, 2), b.substr(0, 2));
}

// A listing that failed because the folder or its drive is not there (rather than, say,
// because it may not be read).
bool FolderNotThere(long status) {
    const int number = MapFileError(status).number;
    // The drive or its share cannot be reached, no medium, or a file took the folder's
    // name.
    return number == kErrPathNotFound || number == kErrDeviceUnavailable ||
           number == kErrDiskNotReady || status == platform::kErrorDirectory;
}

// The failure list's words for the files a lack of space left behind.
constexpr char kNoRoomReason[] = "Not enough space on the backup drive";
constexpr char kStoppedReason[] = "Not backed up: the backup stopped for lack of space";
// The log's reason for each file of a network drive found unplugged.
constexpr char kNetworkReason[] = "Network Drive unavailable";

}  // namespace

BackupEngine::BackupEngine(AppContext& app, ListView& view, Exclusions& exclusions, bool& failed)
    : Log(app.os.files, app.settings.registry(), app.settings.appName()),
      app_(app),
      view_(view),
      exclusions_(exclusions),
      failed_(failed),
      listings_(app.os.files) {}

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

void BackupEngine::AddGroup(std::initializer_list<std::string> rows) {
    if (Deferred()) {
        // Copies of earlier files are in flight: the group takes its place behind theirs.
        Outcome waiting;
        waiting.done = true;
        waiting.rows = rows;
        outcomes_.push_back(std::move(waiting));
        return;
    }
    ApplyGroup(std::vector<std::string>(rows));
}

void BackupEngine::ApplyGroup(const std::vector<std::string>& group) {
    failed_ = true;
    for (const auto& row : group) view_.AddFailure(row);
    // A group is a heading, the path, and for some the reason. The network group names
    // the drive: its files are counted one by one where they are passed over.
    if (group.size() < 2 || group[0] == kNetworkHeading) return;
    // "Unable to backup :" says why in its third row; elsewhere the heading says it.
    std::string reason = group[0] == kUnableHeading && group.size() > 3 ? group[2] : group[0];
    if (reason == group[0]) {
        while (!reason.empty() && (reason.back() == ':' || reason.back() == ' ')) reason.pop_back();
    }
    CountNotBackedUp(group[1], reason);
}

void BackupEngine::CountNotBackedUp(const std::string& path, const std::string& reason) {
    if (Deferred()) {
        Outcome waiting;
        waiting.done = true;
        waiting.source = path;
        waiting.countOnly = reason;
        outcomes_.push_back(std::move(waiting));
        return;
    }
    Stats.notBackedUp.push_back({path, reason});
}

// --- Copies on worker threads ---

namespace {
// Files this large gain nothing from company: one at a time on the disk.
constexpr std::uint64_t kLargeFile = 8ull << 20;
}  // namespace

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

namespace {

bool TemporaryNamed(const std::string& path) {
    static const std::size_t length = TemporaryCopyName("").size();
    return path.size() >= length && LowerPath(path.substr(path.size() - length)) == TemporaryCopyName("");
}

std::string TemporaryKey(const std::string& path) { return LowerPath(ResolvedPath(path)); }

}  // namespace

BackupEngine::CopyBatch::CopyBatch(BackupEngine& engine)
    : engine_(engine), unwinding_(std::uncaught_exceptions()) {
    if (engine_.batchDepth_++ > 0) return;
    // What a listing showed is not taken over from before the pass.
    engine_.listings_.Clear();
    engine_.temporaryNamedRows_.clear();
    for (int row = 0; row < engine_.view_.RowCount(); ++row)
        if (TemporaryNamed(engine_.view_.Row(row)))
            engine_.temporaryNamedRows_.insert(TemporaryKey(engine_.view_.Row(row)));
    if (engine_.copyWorkers_ > 0)
        engine_.pool_ = std::make_unique<CopyPool>(engine_.app_.os.files, engine_.copyWorkers_);
}

Leftover BackupEngine::LeftoverOf(const std::string& source) const {
    const std::string key = TemporaryKey(TemporaryCopyName(source));
    if (batchDepth_ > 0) return temporaryNamedRows_.count(key) ? Leftover::Keep : Leftover::Remove;
    for (int row = 0; row < view_.RowCount(); ++row)
        if (TemporaryNamed(view_.Row(row)) && TemporaryKey(view_.Row(row)) == key)
            return Leftover::Keep;
    return Leftover::Remove;
}

BackupEngine::CopyBatch::~CopyBatch() noexcept(false) {
    if (--engine_.batchDepth_ > 0) return;
    engine_.listings_.Clear();
    engine_.EndCopies(std::uncaught_exceptions() > unwinding_);
}

void BackupEngine::EndCopies(bool abandon) {
    if (!pool_) return;
    // Every copy handed over ends before the pass does: no worker outlives its run.
    if (stopRequested_ || abandon) {
        pool_->Cancel();
        DropWaitingCopies();
    }
    pool_->Finish();
    if (!abandon) CollectCopies(false);
    outcomes_.clear();
    inFlight_ = 0;
    inFlightBytes_ = 0;
    largeInFlight_ = 0;
    inFlightTargets_.clear();
    applying_ = false;
    pool_.reset();
}

void BackupEngine::HandOverCopy(Outcome outcome) {
    const bool large = outcome.bytes >= kLargeFile;
    // Large files go one at a time. (A file's own earlier copy has ended before the file
    // was decided: see BackUpAutomatic.)
    if (large && largeInFlight_ > 0) WaitForCopies();
    CollectCopies(true);
    outcome.ticket = pool_->Submit({outcome.source, outcome.mirror, outcome.backupExists,
                                    outcome.sourceAttributes, outcome.leftover, outcome.bytes});
    ++inFlight_;
    inFlightBytes_ += outcome.bytes;
    if (large) ++largeInFlight_;
    inFlightTargets_.insert(outcome.targetKey);
    outcomes_.push_back(std::move(outcome));
}

void BackupEngine::Forget(const Outcome& outcome) {
    --inFlight_;
    inFlightBytes_ -= outcome.bytes;
    if (outcome.bytes >= kLargeFile) --largeInFlight_;
    inFlightTargets_.erase(outcome.targetKey);
}

void BackupEngine::DropWaitingCopies() {
    const std::vector<std::uint64_t> dropped = pool_->DropWaiting();
    for (const std::uint64_t ticket : dropped) {
        for (auto it = outcomes_.begin(); it != outcomes_.end(); ++it) {
            if (it->ticket != ticket) continue;
            // Not reached, as in a run that stopped before its turn: its old copy is as
            // it was.
            Forget(*it);
            outcomes_.erase(it);
            break;
        }
    }
}

void BackupEngine::CollectCopies(bool room) {
    if (!pool_) return;
    for (;;) {
        // The program is ending: the copies not yet started never start, and a long one
        // under way is given up rather than waited for.
        if (stopRequested_) {
            pool_->Cancel();
            DropWaitingCopies();
        }
        TakeEndedCopies();
        while (!outcomes_.empty() && outcomes_.front().done) {
            Outcome front = std::move(outcomes_.front());
            outcomes_.pop_front();
            applying_ = true;
            if (front.ticket != 0)
                FinishCopy(front);
            else if (!front.rows.empty())
                ApplyGroup(front.rows);
            else
                CountNotBackedUp(front.source, front.countOnly);
            applying_ = false;
        }
        if (!room || inFlight_ < kCopiesInFlight) return;
        // Woken once half the copies in flight have ended, not at every one; a long copy
        // does not freeze the window.
        if (!pool_->WaitForDone(kCopiesInFlight / 2, 50)) app_.toolkit.DoEvents();
    }
}

void BackupEngine::TakeEndedCopies() {
    for (const auto& [ticket, status] : pool_->TakeDone()) {
        for (auto& outcome : outcomes_) {
            if (outcome.ticket != ticket) continue;
            outcome.done = true;
            outcome.status = status;
            Forget(outcome);
            break;
        }
    }
}

void BackupEngine::AbandonRun() {
    RequestStop();
    if (!pool_) return;
    // The copies not yet started never start, and those under way are given up; each
    // leaves its copy as it was (the new one is renamed into place only when whole).
    pool_->Cancel();
    DropWaitingCopies();
}

bool BackupEngine::WaitForAbandonedCopies(int milliseconds) {
    if (!pool_) return true;
    return pool_->WaitForDone(std::numeric_limits<std::size_t>::max(), milliseconds);
}

void BackupEngine::WaitForCopies() {
    while (!outcomes_.empty()) {
        CollectCopies(false);
        if (outcomes_.empty()) break;
        // The window stays responsive while the last copies end.
        pool_->WaitForDone(inFlight_, 20);
        app_.toolkit.DoEvents();
    }
}

void BackupEngine::FinishCopy(Outcome& outcome) {
    long status = outcome.status;
    if (status == platform::kErrorRequestAborted && stopRequested_) {
        // Given up for the program's end, as a file the run never reached: its old copy
        // is as it was.
        return;
    }
    if (status == platform::kErrorPathNotFound && !outcome.backupExists) {
        // The mirror folder went away during the run: make it again once.
        knownFolders_.erase(LowerPath(outcome.mirrorFolder));
        const std::string folderProblem = EnsureMirrorFolder(outcome.mirrorFolder);
        if (!folderProblem.empty()) {
            AddGroup({kUnableHeading, outcome.source, folderProblem, ""});
            return;
        }
        status = CopyIntoPlace(app_.os.files, outcome.source, outcome.mirror, false,
                               {CopyAttributes::ArchiveOnly, outcome.sourceAttributes, nullptr,
                                outcome.leftover});
    }
    if (status != kErrorSuccess) {
        RecordError(outcome.source, status);
        return;
    }
    ++Stats.copied;
    Stats.bytesCopied += outcome.bytes;
}

std::string BackupEngine::DateTimeText(platform::FileTime time) {
    const platform::DateTime local = app_.os.clock.LocalFileTime(time);
    return app_.os.locale.FormatShortDate(local) + " " + app_.os.locale.FormatTime(local);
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
    else
        BackUpSingle(sFile);
}

std::string BackupEngine::EnsureMirrorFolder(const std::string& folder) {
    const std::string key = LowerPath(folder);
    if (knownFolders_.count(key)) return "";
    // One call for a folder whose parent is there, as it is when a run makes the mirror
    // tree from the top down (the way down from the drive's root is walked only when a
    // parent is missing): a tree of many small folders pays one call a folder.
    platform::FileSystem& files = app_.os.files;
    long made = files.CreateDirectory(folder);
    if (made == platform::kErrorPathNotFound) {
        const std::size_t slash = folder.rfind('\\');
        std::size_t base = app_.programFolder.size();
        if (base > 0 && app_.programFolder.back() == '\\') --base;
        // The program folder itself is there: the walk up ends below it.
        if (slash != std::string::npos && slash > base) {
            const std::string problem = EnsureMirrorFolder(folder.substr(0, slash));
            if (!problem.empty()) return problem;
            made = files.CreateDirectory(folder);
        }
    }
    bool there = made == kErrorSuccess;
    if (made == platform::kErrorAlreadyExists) {
        // A file of that name answers the same.
        FileInfo info;
        there = files.GetFileInfo(folder, &info) == kErrorSuccess && info.IsFolder();
    }
    if (!there) {
        const std::string problem = MirrorFolderProblem(folder);
        if (!problem.empty()) return problem;
    }
    knownFolders_.insert(key);
    // A folder this pass made holds nothing but what the pass writes into it.
    if (batchDepth_ > 0) listings_.FolderMade(folder, made == kErrorSuccess);
    return "";
}

// CreatePath answers only yes or no: the folders are walked down from the program folder
// to find the one in the way and why. Empty when the walk made them all after all.
std::string BackupEngine::MirrorFolderProblem(const std::string& folder) {
    std::size_t pos = app_.programFolder.size();
    if (pos > 0 && app_.programFolder.back() == '\\') --pos;
    if (folder.size() <= pos || folder[pos] != '\\') pos = folder.find('\\');
    while (pos != std::string::npos) {
        pos = folder.find('\\', pos + 1);
        const std::string part = folder.substr(0, pos);
        FileInfo info;
        if (app_.os.files.GetFileInfo(part, &info) == kErrorSuccess) {
            if (!info.IsFolder())
                return "Its backup folder cannot be made: the file " + part + " is in its place";
            continue;
        }
        const long made = app_.os.files.CreateDirectory(part);
        if (made != kErrorSuccess && made != platform::kErrorAlreadyExists)
            return "Its backup folder " + folder + " cannot be made: " + ReasonText(made);
    }
    return "";
}

bool BackupEngine::NetworkDriveUnavailable(const std::string& sFile) {
    if (sFile.size() < 2 || sFile[1] != ':') return false;
    const std::string drive = sFile.substr(0, 2);
    // A drive of this computer found there once in the run is not asked again for every
    // missing file of it: a run over thousands of deleted files would pay a volume query
    // for each (a network drive is asked each time: its share may go while the run goes).
    if (localDrives_.count(LowerPath(drive))) return false;
    app_.services.GetDriveInfo(drive);
    // A mapped drive whose share went away: Windows may still type it as a network
    // drive, whose root then lists nothing at all; Wine (and Windows once the mapping
    // itself is gone) answers that the letter has no root. Either way none of the
    // drive's files can be reached, and one entry says so for all of them.
    if (app_.services.DriveType == winservices::DriveKind::Unavailable) return true;
    if (app_.services.DriveType != winservices::DriveKind::Network) {
        localDrives_.insert(LowerPath(drive));
        return false;
    }
    std::vector<platform::FindData> found;
    return platform::Find(app_.os.files, drive + "\\*.*", platform::FindFilter::FilesAndFolders,
                          &found) != kErrorSuccess;
}

void BackupEngine::RecordError(const std::string& sFile, long status) {
    // Every error is told, a folder of the path that went away included.
    AddGroup({kUnableHeading, sFile, MapFileError(status).description, ""});
}

std::string BackupEngine::CountedMirror(const std::string& sFile) {
    ++Stats.checked;
    const std::string mirror = MirrorPath(app_.programFolder, sFile);
    // The line stays in the list as the user wrote it; it is told, never copied.
    if (mirror.empty()) AddGroup({kUnableHeading, sFile, NoMirrorReason(sFile), ""});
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
        AddGroup({kNotFoundHeading, sFile, ""});
        return;
    }
    if (IsFile(app_.os.files.GetFileInfo(mirror, &backup), backup) &&
        MatchCopyTime(CopiesFileSystem(), source.lastWrite, backup.lastWrite) == TimeMatch::Same)
        return;  // up to date all the same
    AddGroup({kUnableHeading, sFile, kStoppedReason, ""});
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

void BackupEngine::RecordUnwritableName(const std::string& path) {
    AddGroup({kUnableHeading, path, kUnwritableNameReason, ""});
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
    if (Pooled() && inFlightTargets_.count(targetKey)) WaitForCopies();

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
        if (NetworkDriveUnavailable(sFile)) {
            UnavailableDrive = sFile.substr(0, 2);
            AddGroup({kNetworkHeading, UnavailableDrive + "\\", ""});
            CountNotBackedUp(sFile, kNetworkReason);
        } else {
            AddGroup({kNotFoundHeading, sFile, ""});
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
        knownFolders_.insert(LowerPath(mirrorFolder));
        if (view_.AskBeforeReplacingNewer() && match == TimeMatch::CopyNewer) {
            const int answer = app_.services.ui().MessageBox(
                "Do you want to overwrite the backup file " + sFile + " dated " +
                    DateTimeText(backup.lastWrite) + " with the current file dated " +
                    DateTimeText(source.lastWrite) + "?",
                platform::kMbYesNo | platform::kMbDefaultButton2, kProductName);
            if (answer != platform::kIdYes) {
                AddGroup({kNewerHeading, sFile, "Not backed up", ""});
                return;
            }
        }
    } else {
        const std::string folderProblem = EnsureMirrorFolder(mirrorFolder);
        if (!folderProblem.empty()) {
            AddGroup({kUnableHeading, sFile, folderProblem, ""});
            return;
        }
    }
    if (!FreeSpaceFor(source.size, mirror)) {
        AddGroup({kUnableHeading, sFile, kNoRoomReason, ""});
        return;
    }

    Outcome copy;
    copy.source = sFile;
    copy.mirror = mirror;
    copy.mirrorFolder = mirrorFolder;
    copy.targetKey = targetKey;
    copy.backupExists = backupExists;
    copy.sourceAttributes = source.attributes;
    copy.leftover = LeftoverOf(sFile);
    copy.bytes = source.size;
    listings_.Writing(mirror);
    if (Pooled()) {
        HandOverCopy(std::move(copy));
        return;
    }
    copy.status = CopyIntoPlace(app_.os.files, sFile, mirror, backupExists,
                                {CopyAttributes::ArchiveOnly, source.attributes, nullptr,
                                 copy.leftover});
    app_.toolkit.DoEvents();
    FinishCopy(copy);
}

void BackupEngine::BackUpSingle(const std::string& sFile) {
    platform::UiHooks& ui = app_.services.ui();
    const std::string mirror = MirrorPath(app_.programFolder, sFile);
    if (mirror.empty()) {
        ui.MessageBox(sFile + " cannot be backed up. " + NoMirrorReason(sFile) + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    const std::string folder = MirrorFolder(app_.programFolder, sFile);
    knownFolders_.erase(LowerPath(folder));
    const std::string folderProblem = EnsureMirrorFolder(folder);
    if (!folderProblem.empty()) {
        // Listed, so that "Update now" tries again once the way is clear.
        view_.AddRow(LowerPath(sFile));
        ui.MessageBox(sFile + " cannot be backed up. " + folderProblem + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    FileInfo backup;
    const bool backupExists = IsFile(app_.os.files.GetFileInfo(mirror, &backup), backup);
    const long status = CopyIntoPlace(app_.os.files, sFile, mirror, backupExists,
                                      {CopyAttributes::AsCopied, 0, nullptr, LeftoverOf(sFile)});
    if (status != kErrorSuccess) {
        if (MapFileError(status).number == kErrPathNotFound) return;
        view_.AddRow(LowerPath(sFile));
        ui.MessageBox(sFile +
                          " cannot be backup up. It is currently in use. Close the associated "
                          "program and select Update Now.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    if (app_.services.FileExists(mirror)) {
        view_.ShowStatus(FileNameOf(sFile) + " has been backed up successfully");
        RemovePlaceholder();
        view_.AddRow(LowerPath(sFile));
        return;
    }
    // The copy said it was done, yet there is no copy. Nothing runs after a single-file
    // backup, so neither answer stops anything: stopping here would only make the next
    // run back up nothing from the list.
    ui.MessageBox(FileNameOf(sFile) + " was not backed up!",
                  platform::kMbOkCancel | platform::kMbIconExclamation, kProductName);
}

// --- Free space ---

bool BackupEngine::CheckFreeSpace(const std::string& source, const std::string& backup) {
    std::uint64_t sourceSize = 0, backupSize = 0;
    if (app_.os.files.GetFileSize(source, &sourceSize) != kErrorSuccess) return false;
    // A copy whose size cannot be read is passed over; its size itself no longer counts
    // (the new copy is made whole beside it).
    if (!backup.empty() && app_.os.files.GetFileSize(backup, &backupSize) != kErrorSuccess)
        return false;
    return FreeSpaceFor(sourceSize, backup);
}

bool BackupEngine::FreeSpaceFor(std::uint64_t sourceSize, const std::string& backup) {
    // The old copy stays until the new one is complete beside it, so the whole new file
    // needs room, however small the growth. Whole bytes as 64-bit counts: a file over
    // 2 GB is not a negative size.
    const std::uint64_t needed = sourceSize;
    if (needed == 0) return true;
    // The drive's answer counts the copies in flight as though none of their bytes were
    // written yet, so a run never starts more than fits.
    auto ask = [&] {
        app_.services.GetDriveInfo(app_.programFolder);
        const std::uint64_t free = app_.services.FreeBytes;
        freeBytes_ = free > inFlightBytes_ ? free - inFlightBytes_ : 0;
        freeAskedAt_ = app_.os.clock.TickCount();
        freeKnown_ = true;
    };
    if (!freeKnown_ || app_.os.clock.TickCount() - freeAskedAt_ >= kFreeSpaceAge ||
        freeBytes_ < needed)
        ask();
    if (freeBytes_ < needed && inFlightBytes_ > 0) {
        // Whether it fits is told on the drive as a one-at-a-time run would find it: with
        // the copies before this file in place.
        WaitForCopies();
        ask();
    }
    if (freeBytes_ < needed) {
        app_.services.ui().MessageBox("Not enough space to back up " + backup, platform::kMbOk,
                                      kProductName);
        NoSpace = true;
        SpaceRanOut = true;
        StopBackup = true;
        return false;
    }
    // Counted off, and never given back when the copy ends: whether it freed an old copy's
    // bytes or failed is what the drive tells at the next question. (Given back, they
    // were counted twice whenever that question came between the copy's end and its
    // outcome, and copies started that then failed with the disk full.)
    freeBytes_ -= needed;
    return true;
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
    localDrives_.clear();
    knownFolders_.clear();
    freeKnown_ = false;
    copiesFileSystemKnown_ = false;
}

void BackupEngine::BackUpAll() {
    view_.ClearFailures();
    // The pass looks at every row afresh: files a folder add handled just before are
    // checked again and their failures told again, so they are counted once, here. What
    // was copied before stays copied.
    Stats.checked = 0;
    Stats.notBackedUp.clear();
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

void BackupEngine::TellNotWatched(const std::string& folder, const std::string& reason) {
    notWatched_.emplace_back(folder, reason);
}

void BackupEngine::RescanFolders() {
    if (stopRequested_) return;
    // Told even when the re-scan goes no further: the user chose these folders just now.
    for (const auto& [folder, reason] : notWatched_) AddGroup({kUnableHeading, folder, reason, ""});
    if (StopBackup) return;
    knownFolders_.clear();
    freeKnown_ = false;
    CopyBatch batch(*this);
    platform::FileSystem& files = app_.os.files;
    const std::string listPath = app_.File(kBackupListName);
    // A folder reached twice (in two slots, by two paths, or alone and in a tree) has its
    // files taken once.
    winservices::EnteredFolders taken(files);

    // The message names the file whose handling failed.
    auto fail = [&](const std::string& candidate) {
        app_.services.ui().MessageBox(
            candidate + " could not be backed up. Make sure the file is not in use and try again",
            platform::kMbOk | platform::kMbIconCritical, kProductName);
    };
    // A folder that is gone, or whose drive is not there, is told apart from one that
    // cannot be listed.
    auto tellUnlisted = [&](const std::string& folder, long status) {
        if (FolderNotThere(status))
            AddGroup({kNotFoundHeading, folder, ""});
        else
            AddGroup({kUnableHeading, folder, MapFileError(status).description, ""});
    };

    // The lines of the list file under a watched folder or tree, read when its first
    // candidate comes: once a folder watched alone, once a tree. What this re-scan
    // appends is added, so a later candidate finds it as a re-read would.
    struct Listed {
        std::string under;
        bool read = false;
        std::unordered_set<std::string> lines;
    };
    // Appends and backs up the new files of one folder's listing. False when the re-scan
    // ends here.
    auto takeNewFiles = [&](const std::string& folder, const std::vector<platform::FindData>& found,
                            Listed& listed) {
        std::vector<std::string> candidates;
        for (const auto& entry : found) {
            if (entry.attributes & platform::kAttrDirectory) continue;
            if (entry.nameLost)
                RecordUnwritableName(folder + "\\" + entry.name);
            else
                candidates.push_back(folder + "\\" + entry.name);
        }
        // Candidates in the order of their names, as the folder list shows them.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const std::string& a, const std::string& b) {
                             return app_.os.locale.CompareNoCase(a, b) < 0;
                         });
        if (candidates.empty()) return true;
        app_.toolkit.DoEvents();

        if (!listed.read) {
            std::string text;
            if (files.ReadFile(listPath, &text) != kErrorSuccess) {
                fail(candidates.front());
                return false;
            }
            listed.lines = ListedUnder(text, listed.under);
            listed.read = true;
        }

        // The folder's new files are appended in one write (one open of the list file
        // per folder, not one per file), before any of them is backed up, as each would
        // be appended before its own backup.
        std::vector<std::string> fresh;
        std::string lines;
        for (const auto& path : candidates) {
            if (!listed.lines.insert(LowerPath(path)).second) continue;
            fresh.push_back(path);
            lines += path + "\r\n";
        }
        if (fresh.empty()) return true;
        if (files.WriteFile(listPath, lines, true) != kErrorSuccess) {
            fail(fresh.front());
            return false;
        }
        view_.BeginRowUpdate();
        const int freshCount = static_cast<int>(fresh.size());
        int freshDone = 0;
        for (const auto& path : fresh) {
            // The list is told of its new rows each time events run, so what they draw is
            // whole.
            if (!stopRequested_) {
                view_.EndRowUpdate();
                app_.toolkit.DoEvents();
                view_.BeginRowUpdate();
            }
            // Once the program is ending the rest are only made rows, as the list file
            // has them already: the list saved at exit keeps them.
            view_.ShowProgress(++freshDone, freshCount, path);
            Back_Up(path, true);
            view_.AddRow(path);
        }
        view_.EndRowUpdate();
        return !stopRequested_;
    };

    // The slots in one pass over the section, not one registry read for each of them.
    std::unordered_map<std::string, std::string> slots;
    for (auto& [name, value] : app_.settings.ReadSection(setting::kFoldersSection))
        slots[name] = std::move(value);
    for (int slot = 1; slot <= setting::kFolderSlots; ++slot) {
        app_.toolkit.DoEvents();
        if (stopRequested_) return;
        const auto stored = slots.find(setting::FolderSlotName(slot));
        if (stored == slots.end()) continue;
        // A slot emptied by a delete is passed over: the folders after it are still
        // watched (the next folder added fills the gap).
        if (stored->second.empty()) continue;
        const WatchedFolder watched = ReadFolderSlot(stored->second);
        Listed listed{watched.folder, false, {}};

        if (!watched.tree) {
            const std::string& folder = watched.folder;
            std::vector<platform::FindData> found;
            const long status =
                platform::Find(files, folder + "\\*.*", platform::FindFilter::Everything, &found);
            if (status != kErrorSuccess && status != platform::kErrorFileNotFound) {
                // Told and passed over, and the folders after it are still re-scanned.
                // Its slot stays: the drive may be plugged in again.
                tellUnlisted(folder, status);
                continue;
            }
            if (!taken.Enter(folder)) continue;
            if (!takeNewFiles(folder, found, listed)) return;
            continue;
        }

        // A tree: every folder in it as it is now, a sub folder made since the last run
        // too.
        bool ended = false;
        winservices::WalkFolderTree(
            files, app_.os.locale, app_.toolkit, watched.folder, [this] { return stopRequested_; },
            [&](const winservices::WalkedFolder& at) {
                using winservices::WalkOn;
                // The program folder holds the copies: a tree that held them would back
                // its own copies up, one folder deeper each time.
                if (!at.root && InsideFolder(at.folder, app_.programFolder))
                    return WalkOn::NotBelow;
                if (at.status != kErrorSuccess && at.status != platform::kErrorFileNotFound) {
                    // Its root is told as a folder watched alone is. A sub folder deleted
                    // since its parent was listed is no longer part of the tree; one that
                    // is there but cannot be listed is told.
                    if (at.root || !FolderNotThere(at.status)) tellUnlisted(at.folder, at.status);
                    return WalkOn::Below;
                }
                for (const std::string& lost : at.unreachable) RecordUnwritableName(lost);
                if (!taken.Enter(at.folder, at.identity)) return WalkOn::Below;
                ended = !takeNewFiles(at.folder, at.entries, listed);
                return ended ? WalkOn::End : WalkOn::Below;
            });
        if (ended || stopRequested_) return;
    }
    // The check marks tell which files have their copy: every copy has ended first.
    WaitForCopies();
    PutCheck(view_, exclusions_, app_.toolkit, true);
}

}  // namespace tolvane
