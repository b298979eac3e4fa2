#include "tests/fakes/fake_filesystem.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_text.h"

namespace fakes {

using platform::FileTime;
using platform::kAttrArchive;
using platform::kAttrDirectory;
using platform::kAttrHidden;
using platform::kAttrNormal;
using platform::kAttrReadOnly;
using platform::kAttrSystem;

namespace {

constexpr std::size_t kLongestPath = 32767;  // the \\?\ form's limit
// Only these bits are stored on a node; the directory and reparse-point bits come from what the
// node is.
constexpr std::uint32_t kKeptAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Decides whether FindAll looks up one exact name or matches a pattern.
bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Bytes of 0x80 and above count as allowed, so a name in another code page can still be its own
// short name; space, dot and "+,;=[]" are not allowed.
bool IsShortNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

// A name that is already its own short name.
bool IsValid83(const std::string& name) {
    const auto dot = name.find('.');
    // More than one dot, or a dot first, rules the name out: "a.b.c" and ".x" both fail.
    // Lower-case letters pass, so "readme.txt" keeps itself as its short name.
    if (dot != name.rfind('.') || dot == 0) return false;
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), IsShortNameChar) &&
           std::all_of(ext.begin(), ext.end(), IsShortNameChar);
}

// Drops spaces and dots, turns "+,;=[]" into underscores, upper-cases the allowed rest and drops
// anything else: "my file+1" becomes "MYFILE_1".
std::string CleanForShortName(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '.') continue;
        if (std::string("+,;=[]").find(c) != std::string::npos)
            out += '_';
        else if (IsShortNameChar(c))
            out += UpperChar(c);
    }
    return out;
}

// Windows drops trailing dots and blanks from a name.
std::string CleanName(const std::string& part) {
    // "." and ".." are kept as they are, so that Locate still sees them as steps.
    if (part == "." || part == "..") return part;
    std::string s = part;
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    return s;
}

// Case-sensitive, so callers lower both sides first. A "*" tries every rest of the name in turn,
// backtracking: "a*c" against "abbc" fails at "bbc" and "bc" and matches at "c". A "?" takes
// exactly one character.
bool GlobMatch(const char* p, const char* n) {
    for (; *p; ++p) {
        if (*p == '*') {
            for (const char* rest = n;; ++rest) {
                if (GlobMatch(p + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*n) return false;
        if (*p != '?' && *p != *n) return false;
        ++n;
    }
    return *n == 0;
}

// Gives the key for failures, flushes and denied listings: "C:\Out\" and "c:/out" both become
// "c:\out", and "C:\" becomes "c:".
std::string NormalizedPrefix(const std::string& path) {
    std::string s = Lower(path);
    std::replace(s.begin(), s.end(), '/', '\\');
    while (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

}  // namespace

// One file, folder or folder link; a folder owns its children, and each child points back to its
// parent.
struct FakeFileSystem::Node {
    std::string name;
    std::string shortName;
    bool folder = false;
    std::uint32_t attributes = 0;  // without the directory bit
    std::string content;
    FileTime lastWrite;
    FileTime lastAccess;
    bool locked = false;
    std::uint64_t reportedSize = 0;  // 0: the content's size
    Node* parent = nullptr;
    std::map<std::string, std::unique_ptr<Node>> children;  // by lower-case name
    std::string linkTarget;  // a link: the folder it leads to
    bool linkMarked = true;  // a link that shows the reparse-point attribute
    bool nameLost = false;   // the name is shown with "?" and reached by no path
    // Taken when the node is made; a moved node is made again and so gets a new index.
    // GetFileIdentity reports it.
    std::uint64_t index = NextIndex();

    // One counter shared by every FakeFileSystem in the process, starting at 1, so no two nodes
    // share an index.
    static std::uint64_t NextIndex() {
        static std::uint64_t next = 0;
        return ++next;
    }

    // The long name by its lower-case key first, then a linear search of the short names, so
    // "PROGRA~1" finds "Program Files".
    Node* Child(const std::string& name) const {
        auto it = children.find(Lower(name));
        if (it != children.end()) return it->second.get();
        for (const auto& entry : children)
            if (EqualNoCase(entry.second->shortName, name)) return entry.second.get();
        return nullptr;
    }
    // A reported size lets a test claim a big file without holding its bytes; folders are always
    // 0.
    std::uint64_t Size() const {
        if (folder) return 0;
        return reportedSize ? reportedSize : content.size();
    }
    // A marked link shows both the directory and reparse-point bits; an unmarked one is a folder
    // node and shows only the directory bit. A file with no bits left reports the normal
    // attribute, which Windows gives only on its own.
    std::uint32_t ReportedAttributes() const {
        if (!linkTarget.empty() && linkMarked)
            return attributes | kAttrDirectory | platform::kAttrReparsePoint;
        if (folder) return attributes | kAttrDirectory;
        return attributes == 0 ? kAttrNormal : attributes;
    }
    // Walks up from other through the parents, so a node contains itself and everything below it;
    // MoveFile uses this to keep a folder out of its own subtree.
    bool Contains(const Node* other) const {
        for (; other; other = other->parent)
            if (other == this) return true;
        return false;
    }
};

// availableToCaller counts only once quota is set; a disconnected network drive looks absent, a
// drive without its medium is not ready, and track makes writes charge freeBytes. The default
// cluster is 8 * 512 = 4096 bytes.
struct FakeFileSystem::Drive {
    DriveSetup setup;
    std::uint64_t availableToCaller = 0;
    bool quota = false;
    bool network = false;
    bool connected = true;
    bool present = true;
    bool track = false;
    std::uint32_t sectorsPerCluster = 8, bytesPerSector = 512;
    Node root;
};

// Locate's result: parent and leaf describe where a missing last part would be made.
struct FakeFileSystem::Located {
    Drive* drive = nullptr;
    Node* parent = nullptr;  // null for the root itself
    Node* node = nullptr;    // null when the last part is missing
    std::string leaf;
};

// The clock may be null; Now then gives a fixed moment.
FakeFileSystem::FakeFileSystem(FakeClock* clock) : clock_(clock) {}
FakeFileSystem::~FakeFileSystem() = default;

// Misused set-up throws rather than returning an error code, so a wrong test fails at once.
static FakeFileSystem::Drive& Need(FakeFileSystem::Drive* drive) {
    if (!drive) throw std::logic_error("FakeFileSystem: no such drive");
    return *drive;
}

// The time a file on `drive` keeps: Windows rounds it up to the next 2 seconds on FAT
// and the next 10 ms on exFAT; NTFS and the others keep every 100 ns.
static FileTime Kept(const FakeFileSystem::Drive& drive, FileTime time) {
    // On FAT, a time of 10,000,001 ticks becomes 20,000,000 and 20,000,000 stays; with a step of 1
    // the time is unchanged.
    const std::string name = Upper(drive.setup.fileSystem);
    std::uint64_t step = 1;
    if (name == "FAT" || name == "FAT12" || name == "FAT16" || name == "FAT32") step = 20'000'000;
    if (name == "EXFAT") step = 100'000;
    return FileTime{(time.ticks + step - 1) / step * step};
}

// Without a clock, the same moment a FakeClock starts at, so tests without one still get a steady
// time.
FileTime FakeFileSystem::Now() const {
    return clock_ ? clock_->NowAsFileTime() : ToFileTime({2024, 1, 15, 9, 30, 0});
}

// --- Drives ---

FakeFileSystem::Drive* FakeFileSystem::FindDrive(char letter) const {
    // Letters are kept upper-case, so 'c' and 'C' name one drive. It takes no lock; callers hold
    // the mutex.
    auto it = drives_.find(UpperChar(letter));
    return it == drives_.end() ? nullptr : it->second.get();
}

// A second call for a letter replaces the drive with a new, empty one. A drive is a network drive
// when its type is remote.
void FakeFileSystem::AddDrive(char letter, const DriveSetup& setup) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    auto drive = std::make_unique<Drive>();
    drive->setup = setup;
    drive->network = setup.type == platform::kDriveRemote;
    drive->root.folder = true;
    drive->root.lastWrite = Now();
    drives_[UpperChar(letter)] = std::move(drive);
}

void FakeFileSystem::SetFileSystem(char letter, const std::string& fileSystem) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).setup.fileSystem = fileSystem;
}

// AddDrive takes the same mutex again, which the recursive mutex allows.
void FakeFileSystem::AddNetworkDrive(char letter, const std::string& label) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    DriveSetup setup;
    setup.type = platform::kDriveRemote;
    setup.label = label;
    AddDrive(letter, setup);
}

// The whole tree of the drive goes with it.
void FakeFileSystem::RemoveDrive(char letter) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    drives_.erase(UpperChar(letter));
}

void FakeFileSystem::SetMediumPresent(char letter, bool present) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).present = present;
}
void FakeFileSystem::SetConnected(char letter, bool connected) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).connected = connected;
}
void FakeFileSystem::SetFreeSpace(char letter, std::uint64_t freeBytes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).setup.freeBytes = freeBytes;
}
void FakeFileSystem::SetTotalSpace(char letter, std::uint64_t totalBytes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).setup.totalBytes = totalBytes;
}
// Once set, the quota stays on; GetDiskFreeSpaceEx then reports these bytes to the caller instead
// of the free bytes.
void FakeFileSystem::SetAvailableToCaller(char letter, std::uint64_t bytes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Drive& d = Need(FindDrive(letter));
    d.quota = true;
    d.availableToCaller = bytes;
}
void FakeFileSystem::SetClusterSize(char letter, std::uint32_t sectorsPerCluster,
                                    std::uint32_t bytesPerSector) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Drive& d = Need(FindDrive(letter));
    d.sectorsPerCluster = sectorsPerCluster;
    d.bytesPerSector = bytesPerSector;
}
// Only while this is on does Charge move the drive's free bytes as files grow and shrink.
void FakeFileSystem::SetTrackFreeSpace(char letter, bool track) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Need(FindDrive(letter)).track = track;
}

// The path must start with "X:"; a missing or disconnected network drive gives path not found, a
// drive without its medium not ready.
long FakeFileSystem::LocateDrive(const std::string& path, Drive** drive) const {
    *drive = nullptr;
    if (path.size() < 2 || path[1] != ':') return platform::kErrorPathNotFound;
    Drive* d = FindDrive(path[0]);
    if (!d || (d->network && !d->connected)) return platform::kErrorPathNotFound;
    if (!d->present) return platform::kErrorNotReady;
    *drive = d;
    return platform::kErrorSuccess;
}

// Walks every part but the last, which may be missing.
long FakeFileSystem::Locate(const std::string& path, Located* where) const {
    *where = Located{};
    // The length is checked before anything else, so a too-long path fails even on a missing
    // drive.
    if (path.size() > kLongestPath) return platform::kErrorFilenameExcedRange;
    if (long status = LocateDrive(path, &where->drive)) return status;
    std::vector<std::string> parts;
    // Each part loses its trailing dots and blanks; empty parts (as in doubled backslashes) and
    // "." are skipped, and ".." drops the last part without going above the root. "C:\a\b\..\c."
    // gives the parts a and c.
    for (const auto& raw : SplitPath(path.substr(2))) {
        const std::string part = CleanName(raw);
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        // Checked after cleaning, so a path with "*" or "?" never locates; FindAll cuts its mask
        // off first.
        if (part.find_first_of("<>:\"|?*") != std::string::npos) return platform::kErrorInvalidName;
        parts.push_back(part);
    }
    Node* node = &where->drive->root;
    // "C:" or "C:\" yields the root with a null parent, which the writing calls use to refuse the
    // root.
    if (parts.empty()) {
        where->node = node;
        return platform::kErrorSuccess;
    }
    // Links in the middle of a path are followed, and a missing or file part there gives path not
    // found. The last part is not resolved, so a link named last comes back as the link node
    // itself.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        node = Resolve(node->Child(parts[i]));
        if (!node || !node->folder) return platform::kErrorPathNotFound;
    }
    where->parent = node;
    where->leaf = parts.back();
    where->node = node->Child(parts.back());
    return platform::kErrorSuccess;
}

// Null on any error as well as on a missing last part.
FakeFileSystem::Node* FakeFileSystem::Walk(const std::string& path) const {
    Located where;
    if (Locate(path, &where) != platform::kErrorSuccess) return nullptr;
    return where.node;
}

// A link's target (a few links deep at most, as Windows gives up on a chain); any other
// node as it is. Null when the target is gone.
FakeFileSystem::Node* FakeFileSystem::Resolve(Node* node) const {
    for (int hops = 0; node && !node->linkTarget.empty(); ++hops) {
        // After eight hops the chain counts as broken, so two links leading to each other end in
        // null.
        if (hops == 8) return nullptr;
        const std::string target = node->linkTarget;
        node = Walk(target);
    }
    return node;
}

// Any entry with the same lower-case name in the folder is replaced. A new file gets the archive
// bit, a new folder no bits.
FakeFileSystem::Node* FakeFileSystem::MakeChild(Node& parent, const std::string& name,
                                                bool folder) {
    auto node = std::make_unique<Node>();
    node->name = name;
    node->folder = folder;
    node->parent = &parent;
    node->lastWrite = Now();
    node->attributes = folder ? 0u : std::uint32_t{kAttrArchive};
    // "Program Files" has no extension and becomes "PROGRA~1", or "PROGRA~2" if that is taken.
    // From ~10 on the base is cut to five characters: "PROGR~10".
    if (IsValid83(name)) {
        node->shortName = name;
    } else {
        // BASE~N.EXT, the lowest N not taken in the folder.
        const auto dot = name.rfind('.');
        // A dot first is not an extension: ".profile" gives the base "PROFILE" and the short name
        // "PROFIL~1".
        const bool hasExt = dot != std::string::npos && dot > 0;
        std::string base = CleanForShortName(hasExt ? name.substr(0, dot) : name);
        const std::string ext = hasExt ? CleanForShortName(name.substr(dot + 1)).substr(0, 3) : "";
        // A name made only of dropped characters gets "_" as its base.
        if (base.empty()) base = "_";
        for (int n = 1;; ++n) {
            const std::string tail = "~" + std::to_string(n);
            std::string candidate = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) candidate += "." + ext;
            if (!parent.Child(candidate)) {
                node->shortName = candidate;
                break;
            }
        }
    }
    Node* raw = node.get();
    parent.children[Lower(name)] = std::move(node);
    return raw;
}

// --- Set-up and inspection ---

void FakeFileSystem::AddFolder(const std::string& path, std::uint32_t extraAttributes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Walks the path by hand, not through Locate, so parts are not cleaned; the drive must already
    // exist. Existing links on the way are followed.
    Drive& drive = Need(FindDrive(path.empty() ? '?' : path[0]));
    Node* node = &drive.root;
    for (const auto& part : SplitPath(path.substr(2))) {
        Node* child = Resolve(node->Child(part));
        if (!child) child = MakeChild(*node, part, true);
        if (!child->folder) throw std::logic_error("FakeFileSystem: a file is in the way: " + path);
        node = child;
    }
    // The extra bits go on the last folder only, masked to the kept ones.
    node->attributes |= extraAttributes & kKeptAttributes;
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content,
                             FileTime lastWrite, std::uint32_t attributes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    const auto cut = path.find_last_of("\\/");
    // cut < 2 means no folder part after "C:"; "C:\x" has its cut at 2 and passes.
    if (cut == std::string::npos || cut < 2)
        throw std::logic_error("FakeFileSystem: bad path " + path);
    AddFolder(path.substr(0, cut));
    Node* parent = Walk(path.substr(0, cut));
    const std::string name = path.substr(cut + 1);
    Node* node = parent->Child(name);
    if (!node) node = MakeChild(*parent, name, false);
    node->content = content;
    // A zero time means now; either way it is rounded to the drive's file system.
    node->lastWrite = Kept(*FindDrive(path[0]), lastWrite.ticks ? lastWrite : Now());
    // The normal attribute is stored as no bits; other values keep only the kept bits.
    node->attributes = attributes == kAttrNormal ? 0 : (attributes & kKeptAttributes);
}

void FakeFileSystem::AddFolderLink(const std::string& link, const std::string& target,
                                   bool marked) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Only a backslash separates here. The target is not checked now; a missing one makes Resolve
    // give null later.
    const auto cut = link.find_last_of('\\');
    if (cut == std::string::npos || cut < 2)
        throw std::logic_error("FakeFileSystem: bad path " + link);
    AddFolder(link.substr(0, cut));
    Node* parent = Resolve(Walk(link.substr(0, cut)));
    const std::string name = link.substr(cut + 1);
    if (parent->Child(name)) throw std::logic_error("FakeFileSystem: already there: " + link);
    Node* node = MakeChild(*parent, name, true);
    node->linkTarget = target;
    node->linkMarked = marked;
}

void FakeFileSystem::AddFileNamedOutsideCodePage(const std::string& folder,
                                                 const std::string& shownName,
                                                 const std::string& content) {
    AddNamedOutsideCodePage(folder, shownName, false, content);
}

void FakeFileSystem::AddFolderNamedOutsideCodePage(const std::string& parentFolder,
                                                   const std::string& shownName) {
    AddNamedOutsideCodePage(parentFolder, shownName, true, "");
}

void FakeFileSystem::AddNamedOutsideCodePage(const std::string& folder,
                                             const std::string& shownName, bool isFolder,
                                             const std::string& content) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    AddFolder(folder);
    // The parent folder is made first if needed, and a link as the folder is followed.
    Node* parent = Resolve(Walk(folder));
    auto node = std::make_unique<Node>();
    node->name = shownName;
    node->shortName = shownName;
    // The shown name is also the short name, and Locate rejects "?" in a part, so no path reaches
    // such an entry.
    node->nameLost = true;
    node->folder = isFolder;
    node->parent = parent;
    node->content = content;
    node->lastWrite = Kept(*FindDrive(folder[0]), Now());
    node->attributes = isFolder ? 0u : static_cast<std::uint32_t>(kAttrArchive);
    // Kept under a key no name can have ("<" is not allowed in one), so that two such
    // names shown alike stay two files.
    parent->children["<lost " + std::to_string(++lostNames_) + ">"] = std::move(node);
}

// The last part is not resolved, so a link whose target is gone still exists.
bool FakeFileSystem::Exists(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return Walk(path) != nullptr;
}

// A link node is a folder node, so it counts as a folder whatever its target.
bool FakeFileSystem::IsFolder(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    return node && node->folder;
}

// A missing path and a folder both give empty content, the same as an empty file.
std::string FakeFileSystem::Content(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    return node ? node->content : std::string();
}

FileTime FakeFileSystem::LastWrite(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    return node ? node->lastWrite : FileTime{};
}

std::uint32_t FakeFileSystem::Attributes(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    return node ? node->ReportedAttributes() : 0;
}

// A link is listed as its target's content; names come in the order of their lower-case keys, and
// a missing folder gives no names.
std::vector<std::string> FakeFileSystem::List(const std::string& folder) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    std::vector<std::string> names;
    if (Node* node = Resolve(Walk(folder)))
        for (const auto& entry : node->children) names.push_back(entry.second->name);
    return names;
}

// A size of 0 goes back to the content's own size.
void FakeFileSystem::SetReportedSize(const std::string& path, std::uint64_t size) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    if (!node || node->folder) throw std::logic_error("FakeFileSystem: no such file: " + path);
    node->reportedSize = size;
}

// While locked, reads, writes, copies, moves, deletes and flushes of the file fail with a sharing
// violation; it stays locked until Unlock.
void FakeFileSystem::Lock(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Node* node = Walk(path);
    if (!node || node->folder) throw std::logic_error("FakeFileSystem: no file to lock: " + path);
    node->locked = true;
}

void FakeFileSystem::Unlock(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (Node* node = Walk(path)) node->locked = false;
}

void FakeFileSystem::FailWrites(const std::string& pathOrDrive, long error, int times) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    failures_.push_back({NormalizedPrefix(pathOrDrive), error, times});
}

// Only copies take such a failure; other writes pass it by.
void FakeFileSystem::FailCopiesPartway(const std::string& pathOrDrive, long error, int times) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    failures_.push_back({NormalizedPrefix(pathOrDrive), error, times, true});
}

// Counted by the normalized path, so case and slash form do not matter.
int FakeFileSystem::FlushCount(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    auto it = flushes_.find(NormalizedPrefix(path));
    return it == flushes_.end() ? 0 : it->second;
}

// The first matching entry in the order added wins. A path matches when it is the prefix or lies
// below it at a backslash: "c:\out" matches "c:\out\a.txt" but not "c:\output", and "C:" matches
// the whole drive. A count above zero is used up and removed at zero; a count of zero or less
// fails every time.
long FakeFileSystem::TakeFailure(const std::string& path, bool copying, bool* partway) {
    const std::string target = NormalizedPrefix(path);
    if (partway) *partway = false;
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->partway && !copying) continue;
        const bool under =
            target == it->prefix || (target.size() > it->prefix.size() &&
                                     target.compare(0, it->prefix.size(), it->prefix) == 0 &&
                                     target[it->prefix.size()] == '\\');
        if (!under) continue;
        const long error = it->error;
        if (partway) *partway = it->partway;
        if (it->times > 0 && --it->times == 0) failures_.erase(it);
        return error;
    }
    return platform::kErrorSuccess;
}

// Growth beyond the free bytes fails with disk full and charges nothing: with 100 free, going from
// 30 to 150 bytes needs 120 and fails. Shrinking gives the space back.
long FakeFileSystem::Charge(Drive& drive, std::uint64_t oldSize, std::uint64_t newSize) {
    if (!drive.track) return platform::kErrorSuccess;
    if (newSize > oldSize) {
        if (newSize - oldSize > drive.setup.freeBytes) return platform::kErrorDiskFull;
        drive.setup.freeBytes -= newSize - oldSize;
    } else {
        drive.setup.freeBytes += oldSize - newSize;
    }
    return platform::kErrorSuccess;
}

// --- platform::FileSystem ---

long FakeFileSystem::OpenForRead(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    std::string ignored;
    return ReadFile(path, &ignored);
}

long FakeFileSystem::ReadFile(const std::string& path, std::string* bytes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Cleared first, so a failed read leaves the buffer empty.
    bytes->clear();
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    if (at.node->folder) return platform::kErrorAccessDenied;
    if (at.node->locked) return platform::kErrorSharingViolation;
    *bytes = at.node->content;
    return platform::kErrorSuccess;
}

long FakeFileSystem::WriteFile(const std::string& path, const std::string& bytes, bool append) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    // A null parent means the path is the drive's root.
    if (!at.parent) return platform::kErrorAccessDenied;
    if (Node* node = at.node) {
        if (node->folder) return platform::kErrorAccessDenied;
        if (node->locked) return platform::kErrorSharingViolation;
        if (node->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
        // Replacing a hidden or system file with a plain one is refused (CREATE_ALWAYS).
        if (!append && (node->attributes & (kAttrHidden | kAttrSystem)))
            return platform::kErrorAccessDenied;
    }
    // Queued failures come after the attribute checks and before a new file is made, so a failed
    // write leaves no new file behind.
    if (long error = TakeFailure(path)) return error;
    Node* node = at.node ? at.node : MakeChild(*at.parent, at.leaf, false);
    const std::uint64_t oldSize = node->content.size();
    // Replacing frees the old content's space and sets the archive bit; appending keeps the
    // attributes.
    if (!append) {
        Charge(*at.drive, oldSize, 0);
        node->content.clear();
        node->attributes |= kAttrArchive;
    }
    node->lastWrite = Kept(*at.drive, Now());
    // On disk full nothing of bytes is added.
    if (long status = Charge(*at.drive, node->content.size(), node->content.size() + bytes.size()))
        return status;
    node->content += bytes;
    return platform::kErrorSuccess;
}

void FakeFileSystem::SlowCopiesFrom(const std::string& source, int milliseconds) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // The key is the source path lower-cased but not otherwise normalized, so the copy's source
    // must be spelled the same way.
    slowCopies_[Lower(source)] = milliseconds;
}

void FakeFileSystem::DenyListing(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Only FindAll looks at denied listings, and only for the folder path as the pattern spells
    // it.
    deniedListings_.insert(NormalizedPrefix(folder));
}

long FakeFileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    // A flag nobody sets, so the copy is never cancelled.
    const std::atomic<bool> never{false};
    return CopyFileCancellable(from, to, failIfExists, never);
}

long FakeFileSystem::CopyFileCancellable(const std::string& from, const std::string& to,
                                         bool failIfExists, const std::atomic<bool>& cancel) {
    // Counts the copies under way; the destructor runs on every return, so the count goes down
    // whatever the result.
    struct UnderWay {
        std::atomic<int>& count;
        explicit UnderWay(std::atomic<int>& c) : count(c) { ++count; }
        ~UnderWay() { --count; }
    } underWay{copiesUnderWay_};
    int delay = 0;
    // A long copy onto a new target has that target there from its start, holding what is
    // written so far (the first half of the source), as Windows makes it.
    Node* started = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        const auto slow = slowCopies_.find(Lower(from));
        if (slow != slowCopies_.end()) delay = slow->second;
        Located src, dst;
        // The half-written target is made only when the copy is slow, the source is a readable
        // file and the target is new.
        if (delay > 0 && !Locate(from, &src) && src.node && !src.node->folder &&
            !src.node->locked && !Locate(to, &dst) && dst.parent && !dst.node) {
            started = MakeChild(*dst.parent, dst.leaf, false);
            started->content = src.node->content.substr(0, src.node->content.size() / 2);
            started->lastWrite = Kept(*dst.drive, Now());
        }
    }
    // The partial target of a copy given up is removed, as CopyFileEx removes it.
    auto dropStarted = [&] {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        Located at;
        if (started && !Locate(to, &at) && at.node == started)
            at.parent->children.erase(Lower(started->name));
    };
    // Other calls go on meanwhile, as they do beside a long copy.
    for (int waited = 0;; waited += 5) {
        // Checked before the delay, so a cancel already set aborts even a copy with no delay. The
        // mutex is not held while waiting, so other calls go on.
        if (cancel.load()) {
            dropStarted();
            return platform::kErrorRequestAborted;
        }
        if (waited >= delay) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Every check is done again after the wait, as the tree may have changed meanwhile.
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located src, dst;
    long status = Locate(from, &src);
    if (!status && !src.node) status = platform::kErrorFileNotFound;
    if (!status && src.node->folder) status = platform::kErrorAccessDenied;
    if (!status && src.node->locked) status = platform::kErrorSharingViolation;
    if (!status) status = Locate(to, &dst);
    if (!status && !dst.parent) status = platform::kErrorAccessDenied;
    if (status) {
        dropStarted();
        return status;
    }
    // The copy's own half-written target is taken away first, so it counts as no existing file and
    // failIfExists does not trip on it.
    if (started && dst.node == started) dst.node = nullptr, dst.parent->children.erase(Lower(started->name));
    if (Node* old = dst.node) {
        // Copying a file onto itself is refused.
        if (old == src.node) return platform::kErrorSharingViolation;
        if (old->folder) return platform::kErrorAccessDenied;
        if (failIfExists) return platform::kErrorFileExists;
        if (old->locked) return platform::kErrorSharingViolation;
        if (old->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
        // A target with hidden or system bits the source lacks is refused: a hidden target and a
        // source with only the archive bit give access denied.
        const std::uint32_t missing = old->attributes & ~src.node->attributes;
        if (missing & (kAttrHidden | kAttrSystem)) return platform::kErrorAccessDenied;
    }
    bool partway = false;
    // A partway failure writes half the source over the target, losing its old content, and still
    // returns the error.
    if (long error = TakeFailure(to, true, &partway)) {
        if (partway) {
            // Half the data written over what was there: the old content is lost.
            Node* node = dst.node ? dst.node : MakeChild(*dst.parent, dst.leaf, false);
            node->content = src.node->content.substr(0, src.node->content.size() / 2);
            node->attributes = src.node->attributes;
            node->lastWrite = Kept(*dst.drive, Now());
        }
        return error;
    }
    const std::uint64_t oldSize = dst.node ? dst.node->content.size() : 0;
    // Only the difference between the old target and the source is charged.
    if (long status = Charge(*dst.drive, oldSize, src.node->content.size())) return status;
    Node* node = dst.node ? dst.node : MakeChild(*dst.parent, dst.leaf, false);
    node->content = src.node->content;
    node->reportedSize = src.node->reportedSize;
    node->attributes = src.node->attributes;
    // The source's time is kept, rounded for the target's file system: an NTFS time copied to FAT
    // goes up to the next 2 seconds.
    node->lastWrite = Kept(*dst.drive, src.node->lastWrite);
    return platform::kErrorSuccess;
}

long FakeFileSystem::MoveFile(const std::string& from, const std::string& to) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located src, dst;
    if (long status = Locate(from, &src)) return status;
    if (!src.node) return platform::kErrorFileNotFound;
    // The root cannot be moved.
    if (!src.parent) return platform::kErrorAccessDenied;
    if (src.node->locked) return platform::kErrorSharingViolation;
    if (long status = Locate(to, &dst)) return status;
    if (!dst.parent) return platform::kErrorAccessDenied;
    // Moves between drives fail; there is no copy-and-delete.
    if (src.drive != dst.drive) return platform::kErrorNotSameDevice;
    // A folder cannot go into itself or below itself.
    if (src.node->Contains(dst.parent)) return platform::kErrorAccessDenied;
    // Moving onto the same node, as when "a.txt" becomes "A.TXT", replaces nothing; the node is
    // then made again under the new spelling.
    Node* old = dst.node == src.node ? nullptr : dst.node;
    if (old) {
        // Only a file may replace a file.
        if (old->folder || src.node->folder) return platform::kErrorAccessDenied;
        if (old->locked) return platform::kErrorSharingViolation;
        if (old->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
    }
    // A queued failure comes before any change, so a failed move leaves both places as they were.
    if (long error = TakeFailure(to)) return error;
    if (old) {
        Charge(*dst.drive, old->content.size(), 0);
        dst.parent->children.erase(Lower(old->name));
    }
    // The node leaves the source folder; only the fields below go to the new node.
    std::unique_ptr<Node> moving = std::move(src.parent->children[Lower(src.node->name)]);
    src.parent->children.erase(Lower(src.node->name));
    // Made again under its new name, so that its short name fits the new folder.
    Node* placed = MakeChild(*dst.parent, dst.leaf, moving->folder);
    placed->attributes = moving->attributes;
    placed->content = std::move(moving->content);
    placed->reportedSize = moving->reportedSize;
    placed->lastWrite = moving->lastWrite;
    placed->lastAccess = moving->lastAccess;
    placed->children = std::move(moving->children);
    // The children are handed over, so their parent pointers must follow.
    for (auto& child : placed->children) child.second->parent = placed;
    return platform::kErrorSuccess;
}

long FakeFileSystem::DeleteFile(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    // Checked in the order folder, read-only, locked, so a locked read-only file reports access
    // denied.
    if (at.node->folder) return platform::kErrorAccessDenied;
    if (at.node->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
    if (at.node->locked) return platform::kErrorSharingViolation;
    Charge(*at.drive, at.node->content.size(), 0);
    at.parent->children.erase(Lower(at.node->name));
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetAttributes(const std::string& path, std::uint32_t* attributes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *attributes = 0xFFFFFFFFu;  // INVALID_FILE_ATTRIBUTES
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    *attributes = at.node->ReportedAttributes();
    return platform::kErrorSuccess;
}

long FakeFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    // Every stored bit is replaced, read-only included; the normal attribute is masked to no bits,
    // which reads back as normal.
    at.node->attributes = attributes & kKeptAttributes;
    return platform::kErrorSuccess;
}

long FakeFileSystem::FindAll(const std::string& pattern, std::vector<platform::FindData>* found) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    found->clear();
    // Splits at the last separator: the folder before it, the mask after.
    const auto cut = pattern.find_last_of("\\/");
    if (cut == std::string::npos) return platform::kErrorPathNotFound;
    const std::string mask = pattern.substr(cut + 1);
    // A pattern that ends in a backslash names nothing.
    if (mask.empty()) return platform::kErrorFileNotFound;
    Located at;
    // The folder part keeps its trailing backslash, which Locate skips; "C:\*" locates the root.
    if (long status = Locate(pattern.substr(0, cut + 1), &at)) return status;
    // Listing a link lists its target.
    Node* folder = Resolve(at.node);
    if (!folder || !folder->folder) return platform::kErrorPathNotFound;
    if (deniedListings_.count(NormalizedPrefix(pattern.substr(0, cut))))
        return platform::kErrorAccessDenied;
    auto entry = [](const std::string& name, const Node& node) {
        platform::FindData data;
        data.name = name;
        data.nameLost = node.nameLost;
        data.attributes = node.ReportedAttributes();
        data.size = node.Size();
        data.lastWrite = node.lastWrite;
        // A file whose access time was never set reports its write time.
        data.lastAccess = node.lastAccess.ticks ? node.lastAccess : node.lastWrite;
        return data;
    };
    if (!HasWildcard(mask)) {
        // An exact name (long or short) finds that one entry, under its long name.
        if (Node* node = folder->Child(CleanName(mask))) found->push_back(entry(node->name, *node));
    } else {
        // The root has no "." and ".." entries; other folders have them when the mask matches, so
        // "*" gives them and "*.txt" does not.
        if (folder != &at.drive->root) {
            for (const char* dots : {".", ".."}) {
                platform::FindData data;
                data.name = dots;
                data.attributes = kAttrDirectory;
                data.lastWrite = folder->lastWrite;
                if (WildcardMatch(mask, dots)) found->push_back(data);
            }
        }
        // Only long names are matched; Windows also tries a wildcard on the short names.
        for (const auto& child : folder->children)
            if (WildcardMatch(mask, child.second->name))
                found->push_back(entry(child.second->name, *child.second));
    }
    // Nothing found is file not found, not an empty success.
    return found->empty() ? platform::kErrorFileNotFound : platform::kErrorSuccess;
}

bool FakeFileSystem::WildcardMatch(const std::string& pattern, const std::string& name) {
    // Case-insensitive: both sides are lowered before matching.
    const std::string p = Lower(pattern), n = Lower(name);
    // "*.*" becomes "*" and takes every name; "name.*" takes "name" here and "name.txt" through
    // the plain match below.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 &&
        GlobMatch(p.substr(0, p.size() - 2).c_str(), n.c_str()))
        return true;  // "*.*" and "name.*" take names without a dot
    // "*." takes "readme" but not "a.txt".
    if (!p.empty() && p.back() == '.' && p != "." && p != "..") {
        // "*." takes names without an extension
        return n.find('.') == std::string::npos &&
               GlobMatch(p.substr(0, p.size() - 1).c_str(), n.c_str());
    }
    return GlobMatch(p.c_str(), n.c_str());
}

long FakeFileSystem::CreateDirectory(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    // The root and any existing file or folder at the path both give already exists; a missing
    // parent gives path not found from Locate.
    if (!at.parent || at.node) return platform::kErrorAlreadyExists;
    if (long error = TakeFailure(path)) return error;
    MakeChild(*at.parent, at.leaf, true);
    return platform::kErrorSuccess;
}

long FakeFileSystem::RemoveDirectory(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    if (!at.parent) return platform::kErrorAccessDenied;
    // Checked in the order missing, root, not a folder, not empty, read-only. A link is a folder
    // node without children, so the link goes and its target stays.
    if (!at.node->folder) return platform::kErrorDirectory;
    if (!at.node->children.empty()) return platform::kErrorDirNotEmpty;
    if (at.node->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
    at.parent->children.erase(Lower(at.node->name));
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetLastWriteTime(const std::string& path, FileTime* time) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *time = FileTime{};
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    *time = at.node->lastWrite;
    return platform::kErrorSuccess;
}

long FakeFileSystem::SetLastWriteTime(const std::string& path, FileTime time) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    if (at.node->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
    // Rounded as a write would be, and refused on a read-only file.
    at.node->lastWrite = Kept(*at.drive, time);
    return platform::kErrorSuccess;
}

long FakeFileSystem::SetLastAccessTime(const std::string& path, FileTime time) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    // Neither rounded nor refused on a read-only file.
    at.node->lastAccess = time;
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetFileSize(const std::string& path, std::uint64_t* size) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *size = 0;
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    *size = at.node->Size();
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetFileInfo(const std::string& path, platform::FileInfo* info) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Counted before the lookup, so failed queries count too.
    ++infoQueries_;
    *info = platform::FileInfo{};
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    info->attributes = at.node->ReportedAttributes();
    info->size = at.node->Size();
    info->lastWrite = at.node->lastWrite;
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetFileIdentity(const std::string& path, platform::FileIdentity* identity) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *identity = platform::FileIdentity{};
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    // A link is answered with its target's identity; a link whose target is gone gives file not
    // found.
    Node* node = Resolve(at.node);
    // Asking for attributes alone is not refused by a program holding the file open.
    if (!node) return platform::kErrorFileNotFound;
    // The letter with bit 0x20 cleared is upper case, so 'c' and 'C' both give 0x1043.
    identity->volumeSerial = 0x1000u + static_cast<unsigned char>(path[0] & ~0x20);
    // ReFS: the 64-bit index is not unique there. Here every file of such a drive has the
    // same low half, so that only the whole 128-bit id tells them apart.
    const bool refs = EqualNoCase(at.drive->setup.fileSystem, "ReFS");
    identity->fileIdLow = refs ? 1 : node->index;
    identity->fileIdHigh = refs ? node->index : 0;
    return platform::kErrorSuccess;
}

long FakeFileSystem::FlushFile(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    if (at.node->folder) return platform::kErrorAccessDenied;
    if (at.node->locked) return platform::kErrorSharingViolation;
    if (at.node->attributes & kAttrReadOnly) return platform::kErrorAccessDenied;
    // Counted per normalized path, for FlushCount; refused on the same grounds as a write, but
    // queued failures do not apply.
    ++flushes_[NormalizedPrefix(path)];
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetShortPathName(const std::string& path, std::string* shortPath) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    shortPath->clear();
    Located at;
    if (long status = Locate(path, &at)) return status;
    if (!at.node) return platform::kErrorFileNotFound;
    // Each part the caller gave in 8.3 form is kept as given; a long one becomes the
    // entry's short name.
    std::string out = path.substr(0, 2);
    Node* node = &at.drive->root;
    for (const auto& raw : SplitPath(path.substr(2))) {
        const std::string part = CleanName(raw);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." goes up a level, staying at the root, and is written as ".." too.
            node = node->parent ? node->parent : node;
            out += "\\..";
            continue;
        }
        node = node->Child(part);
        out += "\\" + (IsValid83(part) ? part : node->shortName);
    }
    // A trailing separator in the request is kept in the answer.
    if (path.size() > 2 && (path.back() == '\\' || path.back() == '/')) out += "\\";
    *shortPath = out;
    return platform::kErrorSuccess;
}

long FakeFileSystem::MakeSureDirectoryPathExists(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // Off, the call acts as though the function were not there.
    if (!makeSureAvailable_) return platform::kErrorProcNotFound;
    // Every folder named before a backslash, past the drive's root.
    std::size_t pos = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    while (pos < path.size() && path[pos] == '\\') ++pos;
    // Only parts followed by a backslash are made: "C:\a\b\file.txt" makes a and b, and "C:\a\b"
    // makes only a. Existing folders are fine, and queued failures apply through CreateDirectory.
    for (pos = path.find('\\', pos); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
        const long status = CreateDirectory(path.substr(0, pos + 1));
        if (status != platform::kErrorSuccess && status != platform::kErrorAlreadyExists)
            return status;
    }
    return platform::kErrorSuccess;
}

// --- platform::Volumes ---

unsigned FakeFileSystem::GetDriveType(const std::string& root) {
    ++volumeQueries_;
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // A missing or disconnected drive has no root directory.
    if (root.size() < 2 || root[1] != ':') return platform::kDriveNoRootDir;
    Drive* drive = FindDrive(root[0]);
    if (!drive || (drive->network && !drive->connected)) return platform::kDriveNoRootDir;
    return drive->setup.type;
}

long FakeFileSystem::GetDiskFreeSpaceEx(const std::string& root, platform::DiskFreeEx* out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *out = {};
    // Off, the call acts as though the function were not there.
    if (!freeSpaceExAvailable_) return platform::kErrorProcNotFound;
    Drive* drive;
    if (long status = LocateDrive(root, &drive)) return status;
    // Under a quota the caller sees its own share; otherwise all the free bytes.
    out->availableToCaller = drive->quota ? drive->availableToCaller : drive->setup.freeBytes;
    out->totalBytes = drive->setup.totalBytes;
    out->totalFree = drive->setup.freeBytes;
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetDiskFreeSpace(const std::string& root, platform::DiskFree* out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *out = {};
    Drive* drive;
    if (long status = LocateDrive(root, &drive)) return status;
    const std::uint64_t cluster = std::uint64_t{drive->sectorsPerCluster} * drive->bytesPerSector;
    auto clusters = [&](std::uint64_t bytes) {
        // Capped at the 32-bit limit: with 4096-byte clusters, 10,000,000,000 free bytes give
        // 2,441,406 clusters, while 20 TB would be over the cap and report 0xFFFFFFFF.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / cluster, 0xFFFFFFFFu));
    };
    out->sectorsPerCluster = drive->sectorsPerCluster;
    out->bytesPerSector = drive->bytesPerSector;
    out->freeClusters = clusters(drive->setup.freeBytes);
    out->totalClusters = clusters(drive->setup.totalBytes);
    return platform::kErrorSuccess;
}

long FakeFileSystem::GetVolumeInformation(const std::string& root, std::string* volumeName,
                                          std::string* fileSystemName) {
    ++volumeQueries_;
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    volumeName->clear();
    fileSystemName->clear();
    Drive* drive;
    // A missing, disconnected or not-ready drive fails with the names left empty.
    if (long status = LocateDrive(root, &drive)) return status;
    *volumeName = drive->setup.label;
    *fileSystemName = drive->setup.fileSystem;
    return platform::kErrorSuccess;
}

std::uint32_t FakeFileSystem::GetLogicalDrives() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    std::uint32_t mask = 0;
    for (const auto& entry : drives_) {
        // Disconnected network drives are left out; bit 0 stands for A, and any key outside A to Z
        // sets no bit.
        if (entry.second->network && !entry.second->connected) continue;
        const char letter = entry.first;
        if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
    }
    return mask;
}

}  // namespace fakes
