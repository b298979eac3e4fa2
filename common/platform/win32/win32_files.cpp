#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/long_path.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {
namespace {

FileTime FromFiletime(const FILETIME& ft) {
    return FileTime{(std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime};
}

FILETIME ToFiletime(FileTime time) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(time.ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(time.ticks >> 32);
    return ft;
}

long Status(BOOL ok) { return ok ? ERROR_SUCCESS : LastErrorOr(); }

// Every call below takes a path of kLongPathFrom characters or more through the wide
// call and the path's \\?\ form, and a shorter one through the ANSI call as given.
// Wine takes long paths in the ANSI calls too, so its tests show that the long form
// works, not that it is needed.

ScopedFile Open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags) {
    ::SetLastError(0);
    if (IsLongPath(path))
        return ScopedFile(::CreateFileW(LongForm(path).c_str(), access, share, nullptr, disposition,
                                        flags, nullptr));
    return ScopedFile(
        ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

ScopedFile OpenExisting(const std::string& path) {
    return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                FILE_FLAG_SEQUENTIAL_SCAN);
}

long Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
    ::SetLastError(0);
    if (IsLongPath(path))
        return Status(::GetFileAttributesExW(LongForm(path).c_str(), GetFileExInfoStandard, data));
    return Status(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, data));
}

// The wide form of a search pattern: only its folder is normalised, for the mask is
// Windows' to read ("*." takes names without a dot, which normalising would drop).
std::wstring LongPattern(const std::string& pattern) {
    const std::size_t cut = pattern.find_last_of("\\/");
    if (cut == std::string::npos) return LongForm(pattern);
    std::wstring folder = LongForm(pattern.substr(0, cut + 1));
    if (folder.empty()) return folder;
    if (folder.back() != L'\\') folder += L'\\';
    return folder + Widen(pattern.substr(cut + 1));
}

template <typename Data>
FindData Entry(const Data& data, std::string name) {
    FindData entry;
    entry.name = std::move(name);
    entry.attributes = data.dwFileAttributes;
    entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    entry.lastWrite = FromFiletime(data.ftLastWriteTime);
    entry.lastAccess = FromFiletime(data.ftLastAccessTime);
    return entry;
}

long NoEntries(long fallback) {
    const long error = LastErrorOr(fallback);
    return error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error;
}

}  // namespace

long Win32FileSystem::OpenForRead(const std::string& path) {
    ScopedFile file = OpenExisting(path);
    return file ? ERROR_SUCCESS : LastErrorOr();
}

long Win32FileSystem::ReadFile(const std::string& path, std::string* bytes) {
    bytes->clear();
    ScopedFile file = OpenExisting(path);
    if (!file) return LastErrorOr();
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return LastErrorOr();
        if (got == 0) return ERROR_SUCCESS;
        bytes->append(buffer, got);
    }
}

long Win32FileSystem::WriteFile(const std::string& path, const std::string& bytes, bool append) {
    ScopedFile file = Open(path, GENERIC_WRITE, FILE_SHARE_READ,
                           append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) return LastErrorOr();
    if (append && ::SetFilePointer(file.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        ::GetLastError() != NO_ERROR)
        return LastErrorOr();
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        ::SetLastError(0);
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            return LastErrorOr(ERROR_DISK_FULL);
        done += wrote;
    }
    return ERROR_SUCCESS;
}

long Win32FileSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    ::SetLastError(0);
    if (IsLongPath(from) || IsLongPath(to))
        return Status(::CopyFileW(LongForm(from).c_str(), LongForm(to).c_str(), failIfExists));
    return Status(::CopyFileA(from.c_str(), to.c_str(), failIfExists));
}

namespace {

// Asked between the chunks of a CopyFileEx: the copy is given up (and its partial target
// deleted by Windows) once the flag is set.
DWORD CALLBACK CancelWhenAsked(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                               DWORD, HANDLE, HANDLE, LPVOID data) {
    return static_cast<const std::atomic<bool>*>(data)->load() ? PROGRESS_CANCEL
                                                               : PROGRESS_CONTINUE;
}

// Wine 8's CopyFileEx never calls its progress routine, so a copy there cannot be given up
// once started: a long one is copied here by hand instead, looking at the flag between
// chunks. Windows' own CopyFileEx is used everywhere else.
bool CopyFileExIgnoresCancel() {
    static const bool wine =
        ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Files this long are copied by hand where CopyFileEx ignores the flag: long enough that
// waiting for one would hold up the program's end.
constexpr std::uint64_t kCopyByHandFrom = 8ull << 20;

// The source's bytes, last-write time and attributes, as CopyFile keeps them, in chunks of
// 1 MB with the flag looked at between them. A copy that fails or is given up leaves no
// target.
long CopyByHand(Win32FileSystem& files, const std::string& from, const std::string& to,
                bool failIfExists, const std::atomic<bool>& cancel) {
    ScopedFile source = Open(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN);
    if (!source) return LastErrorOr();
    BY_HANDLE_FILE_INFORMATION info;
    ::SetLastError(0);
    if (!::GetFileInformationByHandle(source.get(), &info)) return LastErrorOr();
    const DWORD attributes = info.dwFileAttributes & ~FILE_ATTRIBUTE_DIRECTORY;
    ScopedFile target = Open(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                             attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    if (!target) return LastErrorOr();
    long status = ERROR_SUCCESS;
    std::vector<char> chunk(1u << 20);
    for (;;) {
        if (cancel.load()) {
            status = ERROR_REQUEST_ABORTED;
            break;
        }
        DWORD read = 0;
        ::SetLastError(0);
        if (!::ReadFile(source.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read,
                        nullptr)) {
            status = LastErrorOr();
            break;
        }
        if (read == 0) break;
        DWORD wrote = 0;
        ::SetLastError(0);
        if (!::WriteFile(target.get(), chunk.data(), read, &wrote, nullptr) || wrote != read) {
            status = LastErrorOr(ERROR_DISK_FULL);
            break;
        }
    }
    if (status == ERROR_SUCCESS) {
        ::SetLastError(0);
        if (!::SetFileTime(target.get(), nullptr, nullptr, &info.ftLastWriteTime))
            status = LastErrorOr();
    }
    target.reset();
    if (status != ERROR_SUCCESS) {
        // Made here, so removed here, whatever its attributes.
        files.SetAttributes(to, FILE_ATTRIBUTE_NORMAL);
        files.DeleteFile(to);
    }
    return status;
}

}  // namespace

long Win32FileSystem::CopyFileCancellable(const std::string& from, const std::string& to,
                                          bool failIfExists, const std::atomic<bool>& cancel) {
    if (cancel.load()) return ERROR_REQUEST_ABORTED;
    if (CopyFileExIgnoresCancel()) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (Attributes(from, &data) == ERROR_SUCCESS &&
            ((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow) >= kCopyByHandFrom)
            return CopyByHand(*this, from, to, failIfExists, cancel);
    }
    const DWORD flags = failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0;
    LPVOID data = const_cast<std::atomic<bool>*>(&cancel);
    ::SetLastError(0);
    if (IsLongPath(from) || IsLongPath(to))
        return Status(::CopyFileExW(LongForm(from).c_str(), LongForm(to).c_str(), CancelWhenAsked,
                                    data, nullptr, flags));
    return Status(::CopyFileExA(from.c_str(), to.c_str(), CancelWhenAsked, data, nullptr, flags));
}

long Win32FileSystem::MoveFile(const std::string& from, const std::string& to) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    ::SetLastError(0);
    if (IsLongPath(from) || IsLongPath(to))
        return Status(::MoveFileExW(LongForm(from).c_str(), LongForm(to).c_str(), flags));
    return Status(::MoveFileExA(from.c_str(), to.c_str(), flags));
}

long Win32FileSystem::DeleteFile(const std::string& path) {
    ::SetLastError(0);
    if (IsLongPath(path)) return Status(::DeleteFileW(LongForm(path).c_str()));
    return Status(::DeleteFileA(path.c_str()));
}

long Win32FileSystem::GetAttributes(const std::string& path, std::uint32_t* attributes) {
    ::SetLastError(0);
    const DWORD value = IsLongPath(path) ? ::GetFileAttributesW(LongForm(path).c_str())
                                         : ::GetFileAttributesA(path.c_str());
    *attributes = value;
    return value == INVALID_FILE_ATTRIBUTES ? LastErrorOr() : ERROR_SUCCESS;
}

long Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    ::SetLastError(0);
    if (IsLongPath(path)) return Status(::SetFileAttributesW(LongForm(path).c_str(), attributes));
    return Status(::SetFileAttributesA(path.c_str(), attributes));
}

long Win32FileSystem::FindAll(const std::string& pattern, std::vector<FindData>* found) {
    found->clear();
    // The wide search, so that a name the ANSI code page cannot hold is known as such:
    // FindFirstFileA would hand it back with "?" or, worse, best-fit letters that name
    // another file.
    const std::wstring wide = IsLongPath(pattern) ? LongPattern(pattern) : Widen(pattern);
    // No short names (no entry uses them), fetched in large batches: the same entries,
    // a good deal faster over a big folder on Windows and under Wine alike.
    WIN32_FIND_DATAW data;
    ::SetLastError(0);
    ScopedFind find(::FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return NoEntries(ERROR_FILE_NOT_FOUND);
    do {
        bool lost = false;
        found->push_back(Entry(data, ToAnsiExact(data.cFileName, &lost)));
        found->back().nameLost = lost;
    } while (::FindNextFileW(find.get(), &data));
    // A listing cut short by an error is that error, never a folder of fewer files.
    const DWORD ended = ::GetLastError();
    if (ended != ERROR_NO_MORE_FILES) {
        found->clear();
        return ended != ERROR_SUCCESS ? static_cast<long>(ended) : ERROR_READ_FAULT;
    }
    return ERROR_SUCCESS;
}

long Win32FileSystem::CreateDirectory(const std::string& path) {
    ::SetLastError(0);
    if (IsLongPath(path)) return Status(::CreateDirectoryW(LongForm(path).c_str(), nullptr));
    return Status(::CreateDirectoryA(path.c_str(), nullptr));
}

long Win32FileSystem::RemoveDirectory(const std::string& path) {
    ::SetLastError(0);
    if (IsLongPath(path)) return Status(::RemoveDirectoryW(LongForm(path).c_str()));
    return Status(::RemoveDirectoryA(path.c_str()));
}

long Win32FileSystem::GetLastWriteTime(const std::string& path, FileTime* time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    *time = FileTime{};
    if (long status = Attributes(path, &data)) return status;
    *time = FromFiletime(data.ftLastWriteTime);
    return ERROR_SUCCESS;
}

namespace {

// Sets one of a file's times, writing attributes only: a file another program holds open
// can still be touched. Which time: `lastAccess` or else the last-write time.
long SetOneTime(const std::string& path, FileTime time, bool lastAccess) {
    ScopedFile file =
        Open(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!file) return LastErrorOr();
    const FILETIME ft = ToFiletime(time);
    ::SetLastError(0);
    return Status(::SetFileTime(file.get(), nullptr, lastAccess ? &ft : nullptr,
                                lastAccess ? nullptr : &ft));
}

}  // namespace

long Win32FileSystem::SetLastWriteTime(const std::string& path, FileTime time) {
    return SetOneTime(path, time, false);
}

long Win32FileSystem::SetLastAccessTime(const std::string& path, FileTime time) {
    return SetOneTime(path, time, true);
}

long Win32FileSystem::GetFileSize(const std::string& path, std::uint64_t* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    *size = 0;
    if (long status = Attributes(path, &data)) return status;
    *size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return ERROR_SUCCESS;
}

long Win32FileSystem::GetFileInfo(const std::string& path, FileInfo* info) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    *info = FileInfo{};
    if (long status = Attributes(path, &data)) return status;
    info->attributes = data.dwFileAttributes;
    info->size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    info->lastWrite = FromFiletime(data.ftLastWriteTime);
    return ERROR_SUCCESS;
}

long Win32FileSystem::GetFileIdentity(const std::string& path, FileIdentity* identity) {
    *identity = FileIdentity{};
    ScopedFile file =
        Open(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!file) return LastErrorOr();
    // The 128-bit id first: on ReFS and a Dev Drive the 64-bit index is not unique. A volume
    // that does not give it (a network share or a file system whose driver lacks the
    // class) refuses it, for all its files alike; the 64-bit index is all there is then.
    // Wine 8 answers it with what GetFileInformationByHandle gives: the same volume
    // number and the Unix inode in the low half, the high half 0.
    FILE_ID_INFO wide;
    ::SetLastError(0);
    if (::GetFileInformationByHandleEx(file.get(), FileIdInfo, &wide, sizeof wide)) {
        static_assert(sizeof wide.FileId.Identifier == 16, "a 128-bit file id");
        std::memcpy(&identity->fileIdLow, wide.FileId.Identifier, 8);
        std::memcpy(&identity->fileIdHigh, wide.FileId.Identifier + 8, 8);
        identity->volumeSerial = wide.VolumeSerialNumber;
        return ERROR_SUCCESS;
    }
    BY_HANDLE_FILE_INFORMATION info;
    ::SetLastError(0);
    if (!::GetFileInformationByHandle(file.get(), &info)) return LastErrorOr();
    identity->volumeSerial = info.dwVolumeSerialNumber;
    identity->fileIdLow = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return ERROR_SUCCESS;
}

long Win32FileSystem::FlushFile(const std::string& path) {
    ScopedFile file =
        Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!file) return LastErrorOr();
    ::SetLastError(0);
    return Status(::FlushFileBuffers(file.get()));
}

long Win32FileSystem::FlushAndMoveFile(const std::string& from, const std::string& to) {
    ScopedFile file = Open(from, GENERIC_WRITE | DELETE, FILE_SHARE_READ, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL);
    if (!file) return LastErrorOr();
    ::SetLastError(0);
    if (!::FlushFileBuffers(file.get())) return LastErrorOr();
    // The rename by handle takes the target as the native calls do: "\??\" before the
    // full path (a path as the ANSI calls take it is refused on Windows).
    std::wstring target = LongForm(to);
    if (target.size() < 4) return ERROR_PATH_NOT_FOUND;
    target[1] = L'?';  // \\?\C:\... -> \??\C:\...
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    ::SetLastError(0);
    return Status(::SetFileInformationByHandle(file.get(), FileRenameInfo, info,
                                               static_cast<DWORD>(buffer.size())));
}

long Win32FileSystem::GetShortPathName(const std::string& path, std::string* shortPath) {
    shortPath->clear();
    std::string buffer(300, '\0');
    for (;;) {
        ::SetLastError(0);
        const DWORD length =
            ::GetShortPathNameA(path.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0) return LastErrorOr();
        if (length < buffer.size()) {
            shortPath->assign(buffer, 0, length);
            return ERROR_SUCCESS;
        }
        buffer.assign(length + 1, '\0');
    }
}

long Win32FileSystem::MakeSureDirectoryPathExists(const std::string& path) {
    // imagehlp's call is ANSI only: a long path is made here, one folder at a time, as
    // it would, answering its first failure (a folder already there is not one).
    if (IsLongPath(path)) {
        for (std::size_t end = path.find('\\', RootEnd(path)); end != std::string::npos;
             end = path.find('\\', end + 1)) {
            const std::string folder = path.substr(0, end);
            const long status = CreateDirectory(folder);
            if (status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS) continue;
            std::uint32_t attributes = 0;
            if (GetAttributes(folder, &attributes) == ERROR_SUCCESS &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;  // there, but refused to be made again (no rights to its parent)
            return status;
        }
        return ERROR_SUCCESS;
    }
    using Function = BOOL(WINAPI*)(PCSTR);
    ScopedLibrary imagehlp(::LoadLibraryA("imagehlp.dll"));
    if (!imagehlp) return ERROR_PROC_NOT_FOUND;
    auto function = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(imagehlp.get(), "MakeSureDirectoryPathExists")));
    if (!function) return ERROR_PROC_NOT_FOUND;
    ::SetLastError(0);
    return Status(function(path.c_str()));
}

}  // namespace platform::win32
