// Drive type and free space of the drive that holds a path. The answers stay in the
// shared members until the next call.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/volumes.h"
#include "winservices/services.h"

namespace winservices {

namespace {

// "C" -> "C:\", "C:" -> "C:\", "C:\" as is, "C:\Docs\a.txt" -> "C:\".
std::string DriveRoot(const std::string& path) {
    switch (path.size()) {
        case 0:
            return path;
        case 1:
            return path + ":\\";
        case 2:
            return path + "\\";
        case 3:
            return path;
        default:
            return path.substr(0, 3);
    }
}

}  // namespace

void Services::GetDriveInfo(std::string& path) {
    const std::string kept = path;
    const std::string root = DriveRoot(path);

    switch (os_.volumes.GetDriveType(root)) {
        case platform::kDriveNoRootDir:
            DriveType = "Drive Unavailable";
            break;
        case platform::kDriveRemovable:
            DriveType = "Removeable Drive";
            break;
        case platform::kDriveFixed:
            DriveType = "Local Drive";
            break;
        case platform::kDriveRemote:
            DriveType = "Network Drive";
            break;
        case platform::kDriveCdRom:
            DriveType = "CDRom";
            break;
        case platform::kDriveRamDisk:
            DriveType = "RamDisk";
            break;
        default:
            break;  // not determined: the last answer stands
    }

    FreeKB = 0;
    platform::DiskFreeEx ex;
    const long exStatus = os_.volumes.GetDiskFreeSpaceEx(root, &ex);
    if (exStatus != platform::kErrorProcNotFound) {
        ReadFileSystemName(kept);
        // FAT volumes are counted by clusters below.
        if (FileSystemName != "FAT" && exStatus == platform::kErrorSuccess) {
            FreeBytes = static_cast<double>(ex.totalFree);
            FreeKB = std::nearbyint(FreeBytes / 1024);
            path = kept;
            return;
        }
    }

    platform::DiskFree df;
    if (os_.volumes.GetDiskFreeSpace(root, &df) == platform::kErrorSuccess) {
        ReadFileSystemName(kept);
        FreeBytes = static_cast<double>(df.sectorsPerCluster) * df.bytesPerSector * df.freeClusters;
        FreeKB = FreeBytes / 1024;
    }
    path = kept;
}

void Services::ReadFileSystemName(const std::string& path) {
    const std::string unquoted = !path.empty() && path[0] == '"' ? path.substr(1) : path;
    FileSystemName.clear();
    std::string label;
    std::string name;
    if (os_.volumes.GetVolumeInformation(DriveRoot(unquoted), &label, &name) !=
        platform::kErrorSuccess)
        return;
    name = name.substr(0, std::min<std::size_t>(name.find('\0'), 254));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    FileSystemName = name;
}

}  // namespace winservices
