#include <string>
#include <vector>

#include "winservices/services_fixture.h"

namespace winservices {
namespace {

// The fake's volumes, with every root they are asked about written down.
class RecordingVolumes : public fakes::FakeFileSystem {
public:
    unsigned GetDriveType(const std::string& root) override {
        roots.push_back(root);
        return FakeFileSystem::GetDriveType(root);
    }
    long GetDiskFreeSpaceEx(const std::string& root, platform::DiskFreeEx* out) override {
        roots.push_back(root);
        return FakeFileSystem::GetDiskFreeSpaceEx(root, out);
    }
    long GetDiskFreeSpace(const std::string& root, platform::DiskFree* out) override {
        roots.push_back(root);
        return FakeFileSystem::GetDiskFreeSpace(root, out);
    }
    long GetVolumeInformation(const std::string& root, std::string* label,
                              std::string* fileSystem) override {
        roots.push_back(root);
        return FakeFileSystem::GetVolumeInformation(root, label, fileSystem);
    }
    std::vector<std::string> roots;
};

class ServicesDrives : public ::testing::Test {
protected:
    ServicesDrives() {
        fakes::DriveSetup c;
        c.freeBytes = 5'000'001'200ull;  // beyond what 32-bit counts hold
        volumes.AddDrive('C', c);
        volumes.AddNetworkDrive('N');
    }
    fakes::FakeOs os;
    RecordingVolumes volumes;
    fakes::ScriptedUi ui;
    Services services{
        {os.registry, volumes, volumes, os.system, os.clock, os.locale}, ui, Program::Backup};
};

TEST_F(ServicesDrives, EveryFormOfAPathQueriesItsRoot) {
    for (std::string path : {"C", "C:", "C:\\", "C:\\Windows\\System", "C:\\a.txt"}) {
        volumes.roots.clear();
        const std::string given = path;
        services.GetDriveInfo(path);
        EXPECT_EQ(path, given) << "the caller's path comes back unchanged";
        EXPECT_EQ(services.DriveType, "Local Drive") << given;
        EXPECT_EQ(services.FileSystemName, "NTFS") << given;
        ASSERT_FALSE(volumes.roots.empty());
        for (const auto& root : volumes.roots) EXPECT_EQ(root, "C:\\") << given;
    }
    // A share without a drive letter gives a root no drive answers to.
    std::string share = "\\\\server\\share\\a.txt";
    services.GetDriveInfo(share);
    EXPECT_EQ(volumes.roots.back(), "\\\\s");
    EXPECT_EQ(services.DriveType, "Drive Unavailable");
}

TEST_F(ServicesDrives, DriveTypeTexts) {
    fakes::DriveSetup setup;
    setup.type = platform::kDriveRemovable;
    volumes.AddDrive('A', setup);
    setup.type = platform::kDriveCdRom;
    volumes.AddDrive('D', setup);
    setup.type = platform::kDriveRamDisk;
    volumes.AddDrive('R', setup);
    setup.type = platform::kDriveUnknown;
    volumes.AddDrive('U', setup);

    struct Case {
        std::string drive;
        const char* type;
    };
    const Case cases[] = {
        {"A:", "Removeable Drive"},  {"C:", "Local Drive"}, {"D:", "CDRom"},
        {"N:", "Network Drive"},     {"R:", "RamDisk"},     {"Z:", "Drive Unavailable"},
        {"U:", "Drive Unavailable"},  // type not determined: the last answer stands
        {"C:", "Local Drive"},       {"U:", "Local Drive"},
    };
    for (Case c : cases) {
        services.GetDriveInfo(c.drive);
        EXPECT_EQ(services.DriveType, c.type) << c.drive;
    }
}

TEST_F(ServicesDrives, FreeSpaceIsTheVolumesTotalFreeSpace) {
    volumes.SetAvailableToCaller('C', 1'000'000);  // a quota: not what is counted
    std::string path = "C:\\Docs\\a.txt";
    services.GetDriveInfo(path);
    EXPECT_EQ(services.FreeBytes, 5'000'001'200.0);
    EXPECT_EQ(services.FreeKB, 4'882'814.0) << "4882813.67 KB, rounded";
    EXPECT_EQ(volumes.roots, (std::vector<std::string>{"C:\\", "C:\\", "C:\\"}))
        << "type, free space and volume; no cluster count";
}

TEST_F(ServicesDrives, FatVolumesAndSystemsWithoutTheExCallCountClusters) {
    fakes::DriveSetup fat;
    fat.fileSystem = "fat";
    fat.freeBytes = 1'000'000'000ull;
    volumes.AddDrive('F', fat);
    volumes.SetClusterSize('F', 64, 512);  // 32 KB clusters: 30517 of them are free
    const double clusterBytes = 30517.0 * 32768;

    std::string f = "F:\\";
    services.GetDriveInfo(f);
    EXPECT_EQ(services.FileSystemName, "FAT");
    EXPECT_EQ(services.FreeBytes, clusterBytes);
    EXPECT_EQ(services.FreeKB, clusterBytes / 1024);

    volumes.SetFreeSpaceExAvailable(false);
    volumes.SetClusterSize('C', 8, 512);
    std::string c = "C";
    services.GetDriveInfo(c);
    EXPECT_EQ(services.FreeBytes, 1220703.0 * 4096);
    EXPECT_EQ(services.FileSystemName, "NTFS") << "read after the cluster count";
}

TEST_F(ServicesDrives, AFailedQueryKeepsFreeBytesButNotFreeKB) {
    std::string c = "C:";
    services.GetDriveInfo(c);
    ASSERT_EQ(services.FreeBytes, 5'000'001'200.0);

    volumes.SetConnected('N', false);
    std::string n = "N:\\Share\\file.doc";
    services.GetDriveInfo(n);
    EXPECT_EQ(services.DriveType, "Drive Unavailable");
    EXPECT_EQ(services.FreeBytes, 5'000'001'200.0);
    EXPECT_EQ(services.FreeKB, 0.0);
    EXPECT_EQ(services.FileSystemName, "");
}

TEST_F(ServicesDrives, FileSystemNameIsUpperCaseWithoutALeadingQuote) {
    fakes::DriveSetup setup;
    setup.fileSystem = "Fat32";
    volumes.AddDrive('E', setup);
    services.ReadFileSystemName("\"E:\\Program Files\\x.exe\"");
    EXPECT_EQ(services.FileSystemName, "FAT32");
    services.ReadFileSystemName("Z");
    EXPECT_EQ(services.FileSystemName, "");
}

}  // namespace
}  // namespace winservices
