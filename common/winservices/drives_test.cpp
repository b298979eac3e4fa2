#include "winservices/drives.h"

#include <cstdint>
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
        // Windows may still type a mapped drive whose share went away as a network drive.
        if (root == stillMapped) return platform::kDriveRemote;
        return FakeFileSystem::GetDriveType(root);
    }
    std::string stillMapped;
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
        services.GetDriveInfo(path);
        EXPECT_EQ(services.DriveType, DriveKind::Local) << path;
        EXPECT_EQ(services.FileSystemName, "NTFS") << path;
        ASSERT_FALSE(volumes.roots.empty());
        for (const auto& root : volumes.roots) EXPECT_EQ(root, "C:\\") << path;
    }
    // A share without a drive letter gives a root no drive answers to.
    services.GetDriveInfo("\\\\server\\share\\a.txt");
    EXPECT_EQ(volumes.roots.back(), "\\\\s");
    EXPECT_EQ(services.DriveType, DriveKind::Unavailable);
}

TEST_F(ServicesDrives, DriveKinds) {
    fakes::DriveSetup setup;
    setup.type = platform::kDriveRemovable;
    volumes.AddDrive('A', setup);
    setup.type = platform::kDriveCdRom;
    volumes.AddDrive('D', setup);
    setup.type = platform::kDriveRamDisk;
    volumes.AddDrive('R', setup);
    setup.type = platform::kDriveUnknown;
    volumes.AddDrive('U', setup);

    EXPECT_EQ(services.DriveType, DriveKind::NotKnown) << "before the first call";
    struct Case {
        std::string drive;
        DriveKind type;
    };
    const Case cases[] = {
        {"A:", DriveKind::Removable},   {"C:", DriveKind::Local},   {"D:", DriveKind::CdRom},
        {"N:", DriveKind::Network},     {"R:", DriveKind::RamDisk}, {"Z:", DriveKind::Unavailable},
        {"U:", DriveKind::Unavailable},  // type not determined: the last answer stands
        {"C:", DriveKind::Local},       {"U:", DriveKind::Local},
    };
    for (const Case& c : cases) {
        services.GetDriveInfo(c.drive);
        EXPECT_EQ(services.DriveType, c.type) << c.drive;
    }
}

TEST_F(ServicesDrives, FreeSpaceIsTheVolumesTotalFreeSpace) {
    volumes.SetAvailableToCaller('C', 1'000'000);  // a quota: not what is counted
    services.GetDriveInfo("C:\\Docs\\a.txt");
    EXPECT_EQ(services.FreeBytes, 5'000'001'200u);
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
    const std::uint64_t clusterBytes = 30517ull * 32768;

    services.GetDriveInfo("F:\\");
    EXPECT_EQ(services.FileSystemName, "FAT");
    EXPECT_EQ(services.FreeBytes, clusterBytes);
    EXPECT_EQ(services.FreeKB, static_cast<double>(clusterBytes) / 1024);

    volumes.SetFreeSpaceExAvailable(false);
    volumes.SetClusterSize('C', 8, 512);
    services.GetDriveInfo("C");
    EXPECT_EQ(services.FreeBytes, 1220703ull * 4096);
    EXPECT_EQ(services.FileSystemName, "NTFS") << "read after the cluster count";
}

TEST_F(ServicesDrives, AFailedQueryKeepsFreeBytesButNotFreeKB) {
    services.GetDriveInfo("C:");
    ASSERT_EQ(services.FreeBytes, 5'000'001'200u);

    volumes.SetConnected('N', false);
    services.GetDriveInfo("N:\\Share\\file.doc");
    EXPECT_EQ(services.DriveType, DriveKind::Unavailable);
    EXPECT_EQ(services.FreeBytes, 5'000'001'200u);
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

// A missing file's drive is unreachable when its letter has no root or it is a network
// drive whose root lists nothing; a drive of this computer is asked once until Forget, a
// network drive every time (its share may go while a run goes).
TEST_F(ServicesDrives, AMissingFilesDriveIsAskedWhetherItCanBeReached) {
    volumes.AddNetworkDrive('M');
    volumes.AddFile("M:\\Shared\\here.txt", "x");
    volumes.SetConnected('N', false);
    volumes.stillMapped = "N:\\";
    DriveReach reach(services);
    struct Case {
        const char* path;
        bool unreachable;
        bool asked;
    } cases[] = {
        {"C:\\Docs\\gone.txt", false, true},
        {"c:\\Other\\gone.txt", false, false},  // found there already, in any case
        {"M:\\Shared\\gone.txt", false, true},
        {"M:\\Shared\\gone2.txt", false, true},
        {"N:\\Shared\\gone.txt", true, true},  // typed a network drive, lists nothing
        {"Z:\\gone.txt", true, true},          // no root
        {"\\\\server\\share\\gone.txt", false, false},
        {"gone.txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        volumes.roots.clear();
        EXPECT_EQ(reach.NetworkDriveUnavailable(c.path), c.unreachable);
        EXPECT_EQ(!volumes.roots.empty(), c.asked);
    }
    reach.Forget();
    volumes.roots.clear();
    EXPECT_FALSE(reach.NetworkDriveUnavailable("C:\\gone.txt"));
    EXPECT_FALSE(volumes.roots.empty()) << "asked again after Forget";
}

}  // namespace
}  // namespace winservices
