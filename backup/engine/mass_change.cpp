#include "backup/engine/mass_change.h"

#include "backup/core/time_match.h"
#include "backup/list/backup_list.h"

namespace tolvane {

namespace {

bool IsFile(long status, const platform::FileInfo& info) {
    return status == platform::kErrorSuccess && !info.IsFolder();
}

}  // namespace

MassChange CountMassChange(const MassChangeInputs& in) {
    MassChange change;
    const int rows = in.rows.RowCount();
    for (int row = 0; row < rows; ++row) {
        // Each row left adds at most one to what would be replaced, and so one to twice
        // the replaced less the copies: once that cannot pass 0, or the replaced cannot
        // reach the least, the answer is known. A run with nothing to copy stops half way.
        const long left = rows - row;
        if (change.replaced * 2 - change.copies + left <= 0 ||
            change.replaced + left < kMassChangeLeast)
            break;
        const std::string& source = in.rows.Row(row);
        if (in.exclusions.IsExcluded(source)) continue;
        const std::string mirror = MirrorPath(in.programFolder, source);
        if (mirror.empty()) continue;
        // The copy first: without one, the source need not be asked at all.
        platform::FileInfo copy;
        if (!IsFile(in.listings.GetFileInfo(mirror, &copy, in.listCopies), copy)) continue;
        ++change.copies;
        platform::FileInfo file;
        if (!IsFile(in.listings.GetFileInfo(source, &file, in.listSource(source)), file))
            continue;  // a missing source replaces nothing
        if (MatchCopyTime(in.copiesFileSystem, file.lastWrite, copy.lastWrite) != TimeMatch::Same)
            ++change.replaced;
    }
    return change;
}

}  // namespace tolvane
