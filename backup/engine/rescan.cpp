#include "backup/engine/rescan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "backup/core/file_errors.h"
#include "backup/engine/backup_engine.h"
#include "backup/list/backup_list.h"
#include "backup/list/failure_record.h"
#include "backup/list/folder_slots.h"
#include "backup/list/list_file.h"
#include "backup/list/put_check.h"
#include "platform/uihooks.h"
#include "winservices/entered_folders.h"
#include "winservices/folder_walk.h"

namespace tolvane {

using platform::kErrorSuccess;

namespace {

// A listing that failed because the folder or its drive is not there (rather than, say,
// because it may not be read).
bool FolderNotThere(long status) {
    const int number = MapFileError(status).number;
    // The drive or its share cannot be reached, no medium, or a file took the folder's
    // name.
    return number == kErrPathNotFound || number == kErrDeviceUnavailable ||
           number == kErrDiskNotReady || status == platform::kErrorDirectory;
}

}  // namespace

void FolderRescan::Run() {
    if (engine_.StopRequested()) return;
    // Told even when the re-scan goes no further: the user chose these folders just now.
    for (const auto& [folder, reason] : engine_.NotWatched())
        engine_.TellFailure(FailureRecord::Unable(folder, reason));
    if (engine_.StopBackup) return;
    engine_.AskAfresh();
    BackupEngine::CopyBatch batch(engine_);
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
            engine_.TellFailure(FailureRecord::NotFound(folder));
        else
            engine_.TellFailure(FailureRecord::Unable(folder, MapFileError(status).description));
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
                engine_.RecordUnwritableName(folder + "\\" + entry.name);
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
            if (ReadListedUnder(files, listPath, listed.under, &listed.lines) != kErrorSuccess) {
                fail(candidates.front());
                return false;
            }
            listed.read = true;
        }

        // The folder's new files are appended in one write (one open of the list file
        // per folder, not one per file), before any of them is backed up, as each would
        // be appended before its own backup.
        std::vector<std::string> fresh;
        for (const auto& path : candidates)
            if (listed.lines.insert(LowerPath(path)).second) fresh.push_back(path);
        if (fresh.empty()) return true;
        if (AppendListLines(files, listPath, fresh) != kErrorSuccess) {
            fail(fresh.front());
            return false;
        }
        view_.BeginRowUpdate();
        const int freshCount = static_cast<int>(fresh.size());
        int freshDone = 0;
        for (const auto& path : fresh) {
            // The list is told of its new rows each time events run, so what they draw is
            // whole.
            if (!engine_.StopRequested()) {
                view_.EndRowUpdate();
                app_.toolkit.DoEvents();
                view_.BeginRowUpdate();
            }
            // Once the program is ending the rest are only made rows, as the list file
            // has them already: the list saved at exit keeps them.
            view_.ShowProgress(++freshDone, freshCount, path);
            engine_.Back_Up(path, true);
            view_.AddRow(path);
        }
        view_.EndRowUpdate();
        return !engine_.StopRequested();
    };

    // The slots in one pass over the section, not one registry read for each of them.
    std::unordered_map<std::string, std::string> slots;
    for (auto& [name, value] : app_.settings.ReadSection(setting::kFoldersSection))
        slots[name] = std::move(value);
    for (int slot = 1; slot <= setting::kFolderSlots; ++slot) {
        app_.toolkit.DoEvents();
        if (engine_.StopRequested()) return;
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
            files, app_.os.locale, app_.toolkit, watched.folder,
            [this] { return engine_.StopRequested(); },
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
                for (const std::string& lost : at.unreachable) engine_.RecordUnwritableName(lost);
                if (!taken.Enter(at.folder, at.identity)) return WalkOn::Below;
                ended = !takeNewFiles(at.folder, at.entries, listed);
                return ended ? WalkOn::End : WalkOn::Below;
            });
        if (ended || engine_.StopRequested()) return;
    }
    // The check marks tell which files have their copy: every copy has ended first.
    engine_.WaitForCopies();
    PutCheck(view_, exclusions_, app_.toolkit, true);
}

void BackupEngine::RescanFolders() { FolderRescan(app_, view_, exclusions_, *this).Run(); }

}  // namespace tolvane
