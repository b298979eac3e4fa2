#pragma once
// Drives and volumes, shaped like the kernel32 calls the program makes. Roots are
// given as "C:\".
#include <cstdint>
#include <string>

namespace platform {

enum : unsigned {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

struct DiskFreeEx {
    std::uint64_t availableToCaller = 0, totalBytes = 0, totalFree = 0;
};

struct DiskFree {
    std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
};

class Volumes {
public:
    virtual ~Volumes() = default;
    virtual unsigned GetDriveType(const std::string& root) = 0;  // GetDriveTypeA
    // GetDiskFreeSpaceExA; kErrorProcNotFound when the system lacks the call.
    virtual long GetDiskFreeSpaceEx(const std::string& root, DiskFreeEx* out) = 0;
    virtual long GetDiskFreeSpace(const std::string& root, DiskFree* out) = 0;  // GetDiskFreeSpaceA
    // GetVolumeInformationA: the volume's label and its file-system name.
    virtual long GetVolumeInformation(const std::string& root, std::string* volumeName,
                                      std::string* fileSystemName) = 0;
    virtual std::uint32_t GetLogicalDrives() = 0;  // bit 0 = A:
};

}  // namespace platform
