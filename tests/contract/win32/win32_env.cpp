// The contract tests' environment under Wine or Windows: the real Win32 side, a
// scratch folder in the temporary folder, the drives tests/wine/setup-prefix.sh maps,
// and contract_child.exe built beside this program.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/win32/win32_os.h"
#include "tests/contract/contract_env.h"

namespace contract {
namespace {

class Win32Env : public Env {
public:
    ~Win32Env() override {
        for (const auto& held : held_) _close(held.second);
    }
    platform::Platform Os() override { return os_.platform(); }
    std::string ScratchFolder() override {
        std::string temp = std::filesystem::temp_directory_path().string();
        while (!temp.empty() && temp.back() == '\\') temp.pop_back();
        for (int attempt = 0;; ++attempt) {
            const std::string folder = temp + "\\tolvane-contract-" +
                                       std::to_string(os_.clock.TickCount()) + "-" +
                                       std::to_string(attempt);
            if (os_.files.CreateDirectory(folder) == platform::kErrorSuccess) return folder;
        }
    }
    char NetworkDrive() override { return 'N'; }
    char UnusedDrive() override { return 'Q'; }
    std::string ChildCommand(unsigned milliseconds, unsigned exitCode) override {
        std::string self = os_.system.GetModuleFileName();
        self.erase(self.find_last_of('\\'));
        return "\"" + self + "\\contract_child.exe\" " + std::to_string(milliseconds) + " " +
               std::to_string(exitCode);
    }
    void HoldOpen(const std::string& path) override {
        int fd = -1;
        // _SH_DENYRW opens with no sharing at all, as an editor holding the file would.
        if (_sopen_s(&fd, path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE) == 0)
            held_[path] = fd;
        else
            ADD_FAILURE() << "cannot hold " << path << " open";
    }
    bool ReadOnlyEnforced() override {
        // Under Wine as root a read-only file takes writes.
        return Refused(platform::kAttrReadOnly, true);
    }
    bool HiddenTargetsProtected() override { return Refused(platform::kAttrHidden, false); }
    void Release(const std::string& path) override {
        auto it = held_.find(path);
        if (it == held_.end()) return;
        _close(it->second);
        held_.erase(it);
    }

private:
    // Whether a write to a file of our own with these attributes is refused.
    bool Refused(std::uint32_t attributes, bool append) {
        const std::string probe = ScratchFolder();
        const std::string file = probe + "\\probe.txt";
        os_.files.WriteFile(file, "x", false);
        os_.files.SetAttributes(file, attributes);
        const bool refused = os_.files.WriteFile(file, "y", append) != platform::kErrorSuccess;
        RemoveTree(os_.files, probe);
        return refused;
    }

    platform::win32::Win32Os os_;
    std::map<std::string, int> held_;
};

}  // namespace

std::unique_ptr<Env> MakeEnv() { return std::make_unique<Win32Env>(); }

}  // namespace contract
