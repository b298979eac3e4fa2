#include <algorithm>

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

ScopedFile OpenExisting(const std::string& path) {
    ::SetLastError(0);
    return ScopedFile(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

long Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
    ::SetLastError(0);
    return Status(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, data));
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
    ::SetLastError(0);
    ScopedFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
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
    return Status(::CopyFileA(from.c_str(), to.c_str(), failIfExists));
}

long Win32FileSystem::MoveFile(const std::string& from, const std::string& to) {
    ::SetLastError(0);
    return Status(::MoveFileExA(from.c_str(), to.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

long Win32FileSystem::DeleteFile(const std::string& path) {
    ::SetLastError(0);
    return Status(::DeleteFileA(path.c_str()));
}

long Win32FileSystem::GetAttributes(const std::string& path, std::uint32_t* attributes) {
    ::SetLastError(0);
    const DWORD value = ::GetFileAttributesA(path.c_str());
    *attributes = value;
    return value == INVALID_FILE_ATTRIBUTES ? LastErrorOr() : ERROR_SUCCESS;
}

long Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    ::SetLastError(0);
    return Status(::SetFileAttributesA(path.c_str(), attributes));
}

long Win32FileSystem::FindAll(const std::string& pattern, std::vector<FindData>* found) {
    found->clear();
    WIN32_FIND_DATAA data;
    ::SetLastError(0);
    ScopedFind find(::FindFirstFileA(pattern.c_str(), &data));
    if (!find) {
        const long error = LastErrorOr(ERROR_FILE_NOT_FOUND);
        return error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error;
    }
    do {
        FindData entry;
        entry.name = data.cFileName;
        entry.attributes = data.dwFileAttributes;
        entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        entry.lastWrite = FromFiletime(data.ftLastWriteTime);
        found->push_back(std::move(entry));
    } while (::FindNextFileA(find.get(), &data));
    return ERROR_SUCCESS;
}

long Win32FileSystem::CreateDirectory(const std::string& path) {
    ::SetLastError(0);
    return Status(::CreateDirectoryA(path.c_str(), nullptr));
}

long Win32FileSystem::RemoveDirectory(const std::string& path) {
    ::SetLastError(0);
    return Status(::RemoveDirectoryA(path.c_str()));
}

long Win32FileSystem::GetLastWriteTime(const std::string& path, FileTime* time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    *time = FileTime{};
    if (long status = Attributes(path, &data)) return status;
    *time = FromFiletime(data.ftLastWriteTime);
    return ERROR_SUCCESS;
}

long Win32FileSystem::SetLastWriteTime(const std::string& path, FileTime time) {
    // Writing attributes only: a file another program holds open can still be touched.
    ::SetLastError(0);
    ScopedFile file(::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return LastErrorOr();
    const FILETIME ft = ToFiletime(time);
    ::SetLastError(0);
    return Status(::SetFileTime(file.get(), nullptr, nullptr, &ft));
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

long Win32FileSystem::FlushFile(const std::string& path) {
    ::SetLastError(0);
    ScopedFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastErrorOr();
    ::SetLastError(0);
    return Status(::FlushFileBuffers(file.get()));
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
