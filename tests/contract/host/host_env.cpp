// The contract tests' environment on the host: the fakes.
#include <map>

#include "tests/contract/contract_env.h"
#include "tests/fakes/fake_os.h"

namespace contract {
namespace {

class HostEnv : public Env {
public:
    // Sets up the fixed world the tests expect. Drive N is a network drive labelled "SHARE", which
    // the volume test reads back as the label. C:\Temp exists so that scratch folders can be made
    // under it.
    HostEnv() {
        os_.files.AddNetworkDrive('N', "SHARE");
        os_.files.AddFolder("C:\\Temp");
        // Past a whole second, as a real clock mostly is: a write's time shows its drive's
        // rounding.
        os_.clock.Advance(1234);
    }
    platform::Platform Os() override { return os_.platform(); }
    std::string ScratchFolder() override {
        // folders_ is incremented before use, so the first folder is C:\Temp\contract1 and the
        // next contract2. The count is shared with ScratchFolderOn, so no two scratch folders from
        // one HostEnv get the same name.
        const std::string folder = "C:\\Temp\\contract" + std::to_string(++folders_);
        os_.files.AddFolder(folder);
        return folder;
    }
    std::string ScratchFolderOn(const std::string& fileSystem) override {
        // NTFS reuses a C: scratch folder. FAT, FAT32 and exFAT each get their own letter. Any
        // other name gives an empty string, which the volume test skips.
        if (fileSystem == "NTFS") return ScratchFolder();
        // A stick or card for each of the others.
        const std::map<std::string, char> letters{{"FAT", 'F'}, {"FAT32", 'G'}, {"exFAT", 'H'}};
        const auto letter = letters.find(fileSystem);
        if (letter == letters.end()) return {};
        // The removable drive is added only while its letter is not yet a drive. A second call for
        // the same file system therefore reuses it instead of adding it twice.
        if (os_.files.GetDriveType(std::string(1, letter->second) + ":\\") ==
            platform::kDriveNoRootDir) {
            fakes::DriveSetup stick;
            stick.type = platform::kDriveRemovable;
            stick.fileSystem = fileSystem;
            os_.files.AddDrive(letter->second, stick);
        }
        // For example, if the second scratch folder overall is asked for on FAT32, it is
        // G:\contract2.
        const std::string folder =
            std::string(1, letter->second) + ":\\contract" + std::to_string(++folders_);
        os_.files.AddFolder(folder);
        return folder;
    }
    char NetworkDrive() override { return 'N'; }
    char UnusedDrive() override { return 'Q'; }
    // The exact command text is registered with the fake system, with the run time and exit code
    // taken from the arguments. For example, ChildCommand(1500, 7) gives
    // "C:\Tests\contract_child.exe" 1500 7. The quoted path comes first and the two numbers
    // follow, which is the shape the shell test splits apart.
    std::string ChildCommand(unsigned milliseconds, unsigned exitCode) override {
        const std::string command = "\"C:\\Tests\\contract_child.exe\" " +
                                    std::to_string(milliseconds) + " " + std::to_string(exitCode);
        os_.system.RegisterProgram(command, fakes::ProgramBehaviour{milliseconds, exitCode, 0, nullptr});
        return command;
    }
    // Holding a file open and releasing it become Lock and Unlock on the same path in the fake
    // file system.
    void HoldOpen(const std::string& path) override { os_.files.Lock(path); }
    void Release(const std::string& path) override { os_.files.Unlock(path); }
    // These are fixed answers: this environment always reports that read-only files and hidden
    // targets are protected.
    bool ReadOnlyEnforced() override { return true; }
    bool HiddenTargetsProtected() override { return true; }
    bool MakeFolderLink(const std::string& link, const std::string& target) override {
        os_.files.AddFolderLink(link, target);
        return true;
    }
    // The name given to the fake file and the name returned are the same literal, so the caller
    // can find the file by what it gets back.
    std::string MakeFileNamedOutsideCodePage(const std::string& folder) override {
        os_.files.AddFileNamedOutsideCodePage(folder, "??.txt", "x");
        return "??.txt";
    }

private:
    fakes::FakeOs os_;
    int folders_ = 0;
};

}  // namespace

// Each call gives a new HostEnv with its own fake OS and a folder count starting from zero.
std::unique_ptr<Env> MakeEnv() { return std::make_unique<HostEnv>(); }

}  // namespace contract
