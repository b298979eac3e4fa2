// Drive type and free space of the drive that holds a path (the answers stay in the
// shared members until the next call), and whether a drive can be reached at all.
#include "winservices/drives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/files.h"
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

void Services::GetDriveInfo(const std::string& path) {
    const std::string root = DriveRoot(path);

    switch (os_.volumes.GetDriveType(root)) {
        case platform::kDriveNoRootDir:
            DriveType = DriveKind::Unavailable;
            break;
        case platform::kDriveRemovable:
            DriveType = DriveKind::Removable;
            break;
        case platform::kDriveFixed:
            DriveType = DriveKind::Local;
            break;
        case platform::kDriveRemote:
            DriveType = DriveKind::Network;
            break;
        case platform::kDriveCdRom:
            DriveType = DriveKind::CdRom;
            break;
        case platform::kDriveRamDisk:
            DriveType = DriveKind::RamDisk;
            break;
        default:
            break;  // not determined: the last answer stands
    }

    FreeKB = 0;
    platform::DiskFreeEx ex;
    const long exStatus = os_.volumes.GetDiskFreeSpaceEx(root, &ex);
    if (exStatus != platform::kErrorProcNotFound) {
        ReadFileSystemName(path);
        // FAT volumes are counted by clusters below.
        if (FileSystemName != "FAT" && exStatus == platform::kErrorSuccess) {
            FreeBytes = ex.totalFree;
            FreeKB = std::nearbyint(static_cast<double>(FreeBytes) / 1024);
            return;
        }
    }

    platform::DiskFree df;
    if (os_.volumes.GetDiskFreeSpace(root, &df) == platform::kErrorSuccess) {
        ReadFileSystemName(path);
        FreeBytes = std::uint64_t{df.sectorsPerCluster} * df.bytesPerSector * df.freeClusters;
        FreeKB = static_cast<double>(FreeBytes) / 1024;
    }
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

bool DriveReach::NetworkDriveUnavailable(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    const std::string drive = path.substr(0, 2);
    const int letter = std::tolower(static_cast<unsigned char>(path[0])) - 'a';
    const bool isLetter = letter >= 0 && letter < 26;
    // A drive of this computer found there once in the run is not asked again for every
    // missing file of it: a run over thousands of deleted files would pay a volume query
    // for each (a network drive is asked each time: its share may go while the run goes).
    if (isLetter && local_[letter]) return false;
    services_.GetDriveInfo(drive);
    // A mapped drive whose share went away: Windows may still type it as a network
    // drive, whose root then lists nothing at all; Wine (and Windows once the mapping
    // itself is gone) answers that the letter has no root. Either way none of the
    // drive's files can be reached, and one entry says so for all of them.
    if (services_.DriveType == DriveKind::Unavailable) return true;
    if (services_.DriveType != DriveKind::Network) {
        if (isLetter) local_[letter] = true;
        return false;
    }
    std::vector<platform::FindData> found;
    return platform::Find(services_.os().files, drive + "\\*.*",
                          platform::FindFilter::FilesAndFolders, &found) != platform::kErrorSuccess;
}

void DriveReach::Forget() {
    for (bool& known : local_) known = false;
}

}  // namespace winservices
