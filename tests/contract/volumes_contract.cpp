// Drives: types (a mapped network drive and a letter not in use among them), free
// space by both calls, volume information.
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

class VolumesContract : public ContractTest {
protected:
    std::string Root(char letter) { return std::string(1, letter) + ":\\"; }
    std::string Fixed() { return dir.substr(0, 3); }
};

TEST_F(VolumesContract, DriveTypes) {
    Volumes& v = Os().volumes;
    EXPECT_EQ(kDriveFixed, v.GetDriveType(Fixed()));
    EXPECT_EQ(kDriveRemote, v.GetDriveType(Root(env->NetworkDrive())));
    EXPECT_EQ(kDriveNoRootDir, v.GetDriveType(Root(env->UnusedDrive())));
    // A share without a drive letter, cut to its first three characters.
    EXPECT_EQ(kDriveNoRootDir, v.GetDriveType("\\\\s"));
    const std::uint32_t drives = v.GetLogicalDrives();
    EXPECT_TRUE(drives & (1u << (Fixed()[0] - 'A')));
    EXPECT_TRUE(drives & (1u << (env->NetworkDrive() - 'A')));
    EXPECT_FALSE(drives & (1u << (env->UnusedDrive() - 'A')));
}

TEST_F(VolumesContract, FreeSpaceFromBothCalls) {
    Volumes& v = Os().volumes;
    for (const std::string& root : {Fixed(), Root(env->NetworkDrive())}) {
        DiskFreeEx ex;
        DiskFree old;
        ASSERT_EQ(kErrorSuccess, v.GetDiskFreeSpaceEx(root, &ex)) << root;
        ASSERT_EQ(kErrorSuccess, v.GetDiskFreeSpace(root, &old)) << root;
        EXPECT_GT(ex.totalBytes, 0u) << root;
        EXPECT_GE(ex.totalBytes, ex.totalFree) << root;
        EXPECT_LE(ex.availableToCaller, ex.totalFree) << root;
        EXPECT_GT(old.sectorsPerCluster * old.bytesPerSector, 0u) << root;
        // The cluster counts tell the same free space (others may write in between).
        const double fromClusters =
            double(old.sectorsPerCluster) * old.bytesPerSector * old.freeClusters;
        if (ex.totalFree < 0xFFFFFFFFull * old.sectorsPerCluster * old.bytesPerSector) {
            EXPECT_NEAR(double(ex.totalFree), fromClusters, double(ex.totalBytes) / 100 + 1e6)
                << root;
        }
    }
    DiskFreeEx ex;
    DiskFree old;
    EXPECT_NE(kErrorSuccess, v.GetDiskFreeSpaceEx(Root(env->UnusedDrive()), &ex));
    EXPECT_NE(kErrorSuccess, v.GetDiskFreeSpace(Root(env->UnusedDrive()), &old));
}

TEST_F(VolumesContract, VolumeInformation) {
    Volumes& v = Os().volumes;
    std::string label, system;
    ASSERT_EQ(kErrorSuccess, v.GetVolumeInformation(Fixed(), &label, &system));
    EXPECT_FALSE(system.empty());
    ASSERT_EQ(kErrorSuccess, v.GetVolumeInformation(Root(env->NetworkDrive()), &label, &system));
    EXPECT_FALSE(system.empty());
    EXPECT_EQ("SHARE", label) << system;
    EXPECT_NE(kErrorSuccess, v.GetVolumeInformation(Root(env->UnusedDrive()), &label, &system));
    EXPECT_TRUE(system.empty());

    // The names the copies' time rule goes by, spelled as Windows spells them. Under Wine
    // the drives are folders of the Linux side and only NTFS is at hand.
    for (const char* name : {"NTFS", "FAT", "FAT32", "exFAT"}) {
        const std::string folder = ScratchFolderOn(name);
        if (folder.empty()) continue;
        ASSERT_EQ(kErrorSuccess, v.GetVolumeInformation(folder.substr(0, 3), &label, &system));
        EXPECT_EQ(name, system);
    }
}

}  // namespace
}  // namespace contract
