/*
 * Answers questions about drives and volumes with one Win32 call each; the output structures are
 * reset first, so a failure leaves them zero or empty.
 */
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {

unsigned Win32Volumes::GetDriveType(const std::string& root) {
    // Returns a DRIVE_ code, with DRIVE_NO_ROOT_DIR for a root that is not a valid volume path.
    return ::GetDriveTypeA(root.c_str());
}

long Win32Volumes::GetDiskFreeSpaceEx(const std::string& root, DiskFreeEx* out) {
    *out = {};
    // Looked up at run time: the first Windows 95 did not have it.
    using Function = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    auto function = kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                                 ::GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
                           : nullptr;
    // A missing export is reported as ERROR_PROC_NOT_FOUND, with out still all zero.
    if (!function) return ERROR_PROC_NOT_FOUND;
    ULARGE_INTEGER available, total, free;
    ::SetLastError(0);
    if (!function(root.c_str(), &available, &total, &free)) return LastErrorOr();
    // availableToCaller can be below totalFree when quotas limit the calling user.
    out->availableToCaller = available.QuadPart;
    out->totalBytes = total.QuadPart;
    out->totalFree = free.QuadPart;
    return ERROR_SUCCESS;
}

long Win32Volumes::GetDiskFreeSpace(const std::string& root, DiskFree* out) {
    *out = {};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    ::SetLastError(0);
    if (!::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                             &totalClusters))
        return LastErrorOr();
    // Free bytes are freeClusters × sectorsPerCluster × bytesPerSector, e.g. 1000 × 8 × 512 =
    // 4,096,000.
    out->sectorsPerCluster = sectorsPerCluster;
    out->bytesPerSector = bytesPerSector;
    out->freeClusters = freeClusters;
    out->totalClusters = totalClusters;
    return ERROR_SUCCESS;
}

long Win32Volumes::GetVolumeInformation(const std::string& root, std::string* volumeName,
                                        std::string* fileSystemName) {
    char name[256] = {}, system[256] = {};
    // The serial number, maximum component length and flags are fetched and then discarded.
    DWORD serial = 0, maxComponent = 0, flags = 0;
    volumeName->clear();
    fileSystemName->clear();
    ::SetLastError(0);
    if (!::GetVolumeInformationA(root.c_str(), name, sizeof name, &serial, &maxComponent, &flags,
                                 system, sizeof system))
        return LastErrorOr();
    *volumeName = name;
    *fileSystemName = system;
    return ERROR_SUCCESS;
}

std::uint32_t Win32Volumes::GetLogicalDrives() { return ::GetLogicalDrives(); }

}  // namespace platform::win32
