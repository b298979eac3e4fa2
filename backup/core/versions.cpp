/*
 * Names, finds and removes kept versions of mirror copies under the program folder's Versions
 * tree. A file becomes a version through Keep (a move) or KeepCopyOf (a copy). Both read the
 * file's last-write time, ask PlaceFor for an unused name in the folder that FolderOf derives from
 * the mirror path, and then record the kept moment as the last-access time through MarkKept. Of
 * lists one file's versions by matching names with IsVersionName, while All walks the whole tree.
 * The two Remove methods choose from All by kept time, delete, and hand what went to
 * RemoveEmptiedFolders. All file and time work goes through the FileSystem and Clock given to the
 * constructor.
 */
#include "backup/core/versions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace tolvane {

namespace {

// File-time ticks in a day: 86,400 seconds times 10,000,000 ticks a second.
constexpr std::uint64_t kTicksADay = 864000000000ull;

std::string Lower(std::string text) {
    // Each byte goes through unsigned char so that bytes above 127 never reach tolower as negative
    // values; the comparisons below use this for case-insensitive matching.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The name up to its extension's dot, and the extension with its dot ("" when none).
std::pair<std::string, std::string> SplitExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // rfind takes the last dot, so "archive.tar.gz" splits as "archive.tar" and ".gz"; a dot at
    // position 0 (".profile") belongs to the name, which then has no extension.
    if (dot == std::string::npos || dot == 0) return {fileName, ""};
    return {fileName.substr(0, dot), fileName.substr(dot)};
}

std::string FileNameOf(const std::string& path) {
    // Only backslashes count as separators; a path without one is its own file name.
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    // Empty when there is no backslash, which FolderOf reads as a file standing directly in the
    // program folder.
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// "2026-12-13 17.02.00": the shape of the time in a version's name.
bool IsStamp(const std::string& text) {
    static const char kShape[] = "dddd-dd-dd dd.dd.dd";
    // The shape is 19 characters, and sizeof counts its terminating null, hence the minus one;
    // each 'd' needs a digit and every other character must match exactly.
    if (text.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    return true;
}

// Removes a file whatever its attributes.
long RemoveFile(platform::FileSystem& files, const std::string& path) {
    long status = files.DeleteFile(path);
    // A read-only file, for one, refuses deletion with access denied; the attributes are reset to
    // normal and the delete is tried once more, and the second status is returned.
    if (status == platform::kErrorAccessDenied) {
        files.SetAttributes(path, platform::kAttrNormal);
        status = files.DeleteFile(path);
    }
    return status;
}

}  // namespace

std::string VersionName(const std::string& fileName, const platform::DateTime& lastWrite,
                        int number) {
    char stamp[48];
    // For four-digit fields the stamp is 22 characters: " (", the 19 of IsStamp's shape, and ")";
    // the 48-byte buffer leaves room for wider values, which snprintf would truncate rather than
    // overrun.
    std::snprintf(stamp, sizeof stamp, " (%04d-%02d-%02d %02d.%02d.%02d)", lastWrite.year,
                  lastWrite.month, lastWrite.day, lastWrite.hour, lastWrite.minute,
                  lastWrite.second);
    const auto [stem, extension] = SplitExtension(fileName);
    std::string name = stem + stamp;
    // Number 1 adds nothing, so the first version carries only the time; number 3 of "report.docx"
    // gives "report (2026-12-13 17.02.00) (3).docx".
    if (number > 1) name += " (" + std::to_string(number) + ")";
    return name + extension;
}

bool IsVersionName(const std::string& name, const std::string& fileName) {
    const auto [stem, extension] = SplitExtension(Lower(fileName));
    const std::string text = Lower(name);
    // Both names are lowered, so matching ignores case; fixed is the shortest possible match
    // (stem, " (", 19-character stamp, ")", extension), and for "report.docx" that is 6 + 2 + 19 +
    // 1 + 5 = 33.
    const std::size_t fixed = stem.size() + 2 + 19 + 1 + extension.size();
    if (text.size() < fixed || text.compare(0, stem.size(), stem) != 0 ||
        text.compare(text.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    // at starts just past the stem; the stamp sits at at+2, its closing parenthesis at at+21, and
    // a number or the extension begins at at+22.
    std::size_t at = stem.size();
    if (text.compare(at, 2, " (") != 0 || !IsStamp(text.substr(at + 2, 19)) ||
        text[at + 21] != ')')
        return false;
    at += 22;
    // The span between the stamp and the extension; the length check against fixed keeps its
    // length from going below zero.
    const std::string rest = text.substr(at, text.size() - extension.size() - at);
    if (rest.empty()) return true;
    // " (2)" and on.
    if (rest.size() < 4 || rest.compare(0, 2, " (") != 0 || rest.back() != ')') return false;
    // The characters between the parentheses must be digits without a leading zero, so "(0)" and
    // "(02)" never match, as VersionName writes numbers from 2 with no padding.
    const std::string number = rest.substr(2, rest.size() - 3);
    return !number.empty() && number[0] != '0' &&
           std::all_of(number.begin(), number.end(),
                       [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
}

int VersionDays(const SettingsStore& settings) {
    std::string text = settings.Read(setting::kVersionDays);
    // Only spaces are trimmed, so " 90 " reads as 90, while a tab leaves the text failing the
    // digit check.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // Five digits at most keeps std::stoi well inside int (99999 fits), and the digit check turns
    // "-1", "1.5" or "7x" into the default.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }))
        return kDefaultVersionDays;
    const int days = std::stoi(text);
    // Values above kMostVersionDays, such as 36501, fall back to the default rather than being
    // clamped.
    return days <= kMostVersionDays ? days : kDefaultVersionDays;
}

Versions::Versions(platform::FileSystem& files, platform::Clock& clock, std::string programFolder)
    : files_(files), clock_(clock), programFolder_(std::move(programFolder)) {
    if (!programFolder_.empty() && programFolder_.back() == '\\') programFolder_.pop_back();
}

std::string Versions::Root() const { return programFolder_ + "\\" + kVersionsFolderName; }

std::string Versions::FolderOf(const std::string& mirror) const {
    const std::string base = programFolder_ + "\\";
    // The mirror must be strictly longer than the program folder plus its backslash and must start
    // with it, ignoring case; the empty result becomes a bad-pathname status in PlaceFor and no
    // versions in Of.
    if (mirror.size() <= base.size() || Lower(mirror.substr(0, base.size())) != Lower(base))
        return "";
    // The mirror's folder, relative to the program folder, maps onto the same folder under Root:
    // E:\Tolvane\C\Docs\report.docx gives Root\C\Docs, and a file directly in the program folder
    // maps to Root itself.
    const std::string folder = FolderOfPath(mirror.substr(base.size()));
    return folder.empty() ? Root() : Root() + "\\" + folder;
}

long Versions::PlaceFor(const std::string& mirror, platform::FileTime lastWrite,
                        std::string* place) {
    // Cleared first so that every failure return leaves place empty.
    place->clear();
    const std::string folder = FolderOf(mirror);
    if (folder.empty()) return platform::kErrorBadPathname;
    const platform::DateTime local = clock_.LocalFileTime(lastWrite);
    const std::string fileName = FileNameOf(mirror);
    // One question a name when the folder is there (most often, in a run that keeps many
    // versions: each is a call more to every replaced copy); the folder is made when the
    // first name's answer says it is not.
    bool folderMade = false;
    // Numbers run from 1 to 9999; after the last one is taken, the file-exists status is returned
    // with place still empty.
    for (int number = 1; number < 10000; ++number) {
        const std::string candidate = folder + "\\" + VersionName(fileName, local, number);
        std::uint32_t attributes = 0;
        // Any status other than success, file-not-found or another error alike, takes the
        // candidate as free; only an existing name moves on to the next number.
        const long status = files_.GetAttributes(candidate, &attributes);
        // folderMade limits this to one attempt: a second path-not-found after the folder was made
        // takes the candidate as free rather than looping.
        if (status == platform::kErrorPathNotFound && !folderMade) {
            if (long made = MakeFolder(folder)) return made;
            folderMade = true;
            // Undoing the increment retries the same number once the folder exists, so the first
            // version is still number 1.
            --number;
            continue;
        }
        if (status != platform::kErrorSuccess) {
            *place = candidate;
            return platform::kErrorSuccess;
        }
    }
    return platform::kErrorFileExists;
}

long Versions::MakeFolder(const std::string& folder) {
    // Most versions go into a folder one level down from one that is there.
    long status = files_.CreateDirectory(folder);
    // A path-not-found means parent folders are missing too; the trailing backslash makes the
    // whole path, last folder included, count as folders to make.
    if (status == platform::kErrorPathNotFound)
        status = files_.MakeSureDirectoryPathExists(folder + "\\");
    if (status == platform::kErrorSuccess || status == platform::kErrorAlreadyExists)
        return platform::kErrorSuccess;
    std::uint32_t attributes = 0;
    // On any other error the folder is checked once more: a directory standing there counts as
    // made, but a file of that name does not.
    if (files_.GetAttributes(folder, &attributes) == platform::kErrorSuccess &&
        (attributes & platform::kAttrDirectory))
        return platform::kErrorSuccess;
    return status;
}

void Versions::MarkKept(const std::string& place) {
    // The last-access time holds the kept moment; All reads it back as KeptVersion::kept, which
    // both Remove methods go by.
    files_.SetLastAccessTime(place, clock_.FileTimeNow());
}

long Versions::Keep(const std::string& mirror, const std::string& path, std::string* keptAs) {
    platform::FileTime lastWrite;
    // The last-write time is read from the file before it moves, so the name carries its content's
    // time; any failure up to and including the move leaves the file where it was.
    if (long status = files_.GetLastWriteTime(path, &lastWrite)) return status;
    std::string place;
    if (long status = PlaceFor(mirror, lastWrite, &place)) return status;
    if (long status = files_.MoveFile(path, place)) return status;
    // MarkKept runs only after a successful move, and its outcome does not change the returned
    // status.
    MarkKept(place);
    if (keptAs) *keptAs = place;
    return platform::kErrorSuccess;
}

long Versions::KeepCopyOf(const std::string& mirror, const std::string& source,
                          std::string* keptAs) {
    platform::FileTime lastWrite;
    if (long status = files_.GetLastWriteTime(source, &lastWrite)) return status;
    std::string place;
    if (long status = PlaceFor(mirror, lastWrite, &place)) return status;
    // If the copy fails, whatever reached place is removed, with that removal's own status set
    // aside, and the copy's status is returned.
    if (long status = files_.CopyFile(source, place, true)) {
        // A copy cut short is not a version.
        RemoveFile(files_, place);
        return status;
    }
    MarkKept(place);
    if (keptAs) *keptAs = place;
    return platform::kErrorSuccess;
}

std::vector<KeptVersion> Versions::Of(const std::string& mirror) {
    std::vector<KeptVersion> found;
    // Only this one folder is listed, not its sub folders; the name check keeps the versions of
    // report.docx apart from those of "report (2026-12-13 17.02.00).docx" in the same folder.
    const std::string folder = FolderOf(mirror);
    if (folder.empty()) return found;
    std::vector<platform::FindData> entries;
    files_.FindAll(folder + "\\*", &entries);
    const std::string fileName = FileNameOf(mirror);
    for (const platform::FindData& entry : entries) {
        if ((entry.attributes & platform::kAttrDirectory) || entry.nameLost ||
            !IsVersionName(entry.name, fileName))
            continue;
        found.push_back({folder + "\\" + entry.name, entry.lastWrite, entry.lastAccess, entry.size});
    }
    std::sort(found.begin(), found.end(), [](const KeptVersion& a, const KeptVersion& b) {
        // Newest content first; versions with the same content time go by kept time, newest first,
        // so a "(2)" kept later comes before the first.
        if (a.lastWrite.ticks != b.lastWrite.ticks) return a.lastWrite.ticks > b.lastWrite.ticks;
        return a.kept.ticks > b.kept.ticks;
    });
    return found;
}

std::vector<KeptVersion> Versions::All() {
    std::vector<KeptVersion> found;
    // Our own tree: no link is followed, since nothing of ours makes one.
    std::vector<std::string> folders{Root()};
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        std::vector<platform::FindData> entries;
        // A folder that cannot be listed, Root included when it is absent, is passed over, so a
        // missing tree gives an empty list.
        if (files_.FindAll(folder + "\\*", &entries) != platform::kErrorSuccess) continue;
        for (const platform::FindData& entry : entries) {
            // "." and ".." would lead back to the folder itself or its parent.
            if (entry.name == "." || entry.name == ".." || entry.nameLost) continue;
            const std::string path = folder + "\\" + entry.name;
            if (entry.attributes & platform::kAttrDirectory) {
                if (!(entry.attributes & platform::kAttrReparsePoint)) folders.push_back(path);
            } else {
                // Every file counts here, whatever its name, unlike in Of.
                found.push_back({path, entry.lastWrite, entry.lastAccess, entry.size});
            }
        }
    }
    return found;
}

VersionTally Versions::Count() {
    VersionTally tally;
    for (const KeptVersion& version : All()) tally += {1, version.size};
    return tally;
}

void Versions::RemoveEmptiedFolders(const std::vector<KeptVersion>& removed) {
    // Root is lowered once for the prefix checks; each removed version contributes its folder,
    // repeats included.
    const std::string root = Lower(Root());
    std::vector<std::string> folders;
    for (const KeptVersion& version : removed) folders.push_back(FolderOfPath(version.path));
    // The deepest first, so that a folder is tried once its sub folders are gone.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // std::unique drops equal paths that the sort has left next to each other.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (std::string folder : folders) {
        // The climb goes on while the folder is Root or inside it and its removal succeeds; a
        // folder that still holds anything stops it, and the program folder, shorter than root, is
        // never tried. Removing the last version in Root\C\Docs removes Docs, then C, then
        // Versions.
        while (Lower(folder).size() >= root.size() && Lower(folder).compare(0, root.size(), root) == 0 &&
               files_.RemoveDirectory(folder) == platform::kErrorSuccess)
            folder = FolderOfPath(folder);
    }
}

VersionTally Versions::RemoveOlderThan(int days) {
    VersionTally removed;
    const std::uint64_t now = clock_.FileTimeNow().ticks;
    // Negative days count as 0; 30 days is 25,920,000,000,000 ticks.
    const std::uint64_t age = static_cast<std::uint64_t>(days < 0 ? 0 : days) * kTicksADay;
    std::vector<KeptVersion> gone;
    for (const KeptVersion& version : All()) {
        // An age must be strictly greater than age, so a version kept exactly 30 days ago stays at
        // 30 days; now > kept keeps the unsigned subtraction from wrapping for a kept time in the
        // future, which keeps that version; 0 days or fewer removes every version.
        const bool old = days <= 0 || (now > version.kept.ticks && now - version.kept.ticks > age);
        // A version that fails to delete is neither counted nor passed on for its folder.
        if (!old || RemoveFile(files_, version.path) != platform::kErrorSuccess) continue;
        removed += {1, version.size};
        gone.push_back(version);
    }
    RemoveEmptiedFolders(gone);
    return removed;
}

VersionTally Versions::RemoveOldestFor(std::uint64_t bytes) {
    VersionTally removed;
    std::vector<KeptVersion> all = All();
    // Earliest kept first across the whole tree, whichever file each version belongs to.
    std::sort(all.begin(), all.end(), [](const KeptVersion& a, const KeptVersion& b) {
        return a.kept.ticks < b.kept.ticks;
    });
    std::vector<KeptVersion> gone;
    for (const KeptVersion& version : all) {
        // The check comes before each removal, so a goal of 0 removes nothing, and the last
        // removal may overshoot: for 150 bytes of 100-byte versions, the first brings 100, the
        // second 200, and then the loop stops.
        if (removed.bytes >= bytes) break;
        // A version that will not delete is skipped, and the next oldest is tried.
        if (RemoveFile(files_, version.path) != platform::kErrorSuccess) continue;
        removed += {1, version.size};
        gone.push_back(version);
    }
    RemoveEmptiedFolders(gone);
    return removed;
}

}  // namespace tolvane
