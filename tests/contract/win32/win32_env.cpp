// The contract tests' environment under Wine or Windows: the real Win32 side, a
// scratch folder in the temporary folder, the drives tests/wine/setup-prefix.sh maps,
// and contract_child.exe built beside this program.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

#include "platform/win32/win32_os.h"
#include "platform/win32/windows_api.h"
#include "tests/contract/contract_env.h"

namespace contract {
namespace {

class Win32Env : public Env {
public:
    ~Win32Env() override {
        for (const auto& held : held_) _close(held.second);
        RemoveMadeEntries();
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
    std::string ScratchFolderOn(const std::string& fileSystem) override {
        // Only the temporary folder's drive. Under Wine it is a folder of the Linux side
        // (ext4 here), which Wine names NTFS; no FAT or exFAT volume is at hand.
        const std::string folder = ScratchFolder();
        std::string label, name;
        if (os_.volumes.GetVolumeInformation(folder.substr(0, 3), &label, &name) ==
                platform::kErrorSuccess &&
            _stricmp(name.c_str(), fileSystem.c_str()) == 0)
            return folder;
        os_.files.RemoveDirectory(folder);
        return {};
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

    bool MakeFolderLink(const std::string& link, const std::string& target) override {
        const std::wstring wideLink = Wide(link);
        // Windows makes one unprivileged in developer mode (flag 2); Wine 8 answers
        // success and makes nothing.
        ::CreateSymbolicLinkW(wideLink.c_str(), Wide(target).c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2);
        if (!IsLink(link)) {
            // Under Wine a Unix symbolic link is the link: Wine starts Unix programs too.
            const std::string unixLink = UnixName(link), unixTarget = UnixName(target);
            if (unixLink.empty() || unixTarget.empty()) return false;
            Run("Z:\\bin\\ln -s " + unixTarget + " " + unixLink);
            for (int wait = 0; wait < 100 && !IsLink(link); ++wait) ::Sleep(50);
            if (!IsLink(link)) return false;
        }
        made_.push_back(link);
        return true;
    }
    std::string MakeFileNamedOutsideCodePage(const std::string& folder) override {
        // A Chinese letter, and a Latin one that best fit would turn into "a".
        const wchar_t name[] = L"\u4E2D\u0101.txt";
        BOOL lost = FALSE;
        char ansi[32];
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, ansi, sizeof ansi, "?",
                              &lost);
        if (!lost) return {};
        const std::wstring wide = Wide(folder) + L"\\" + name;
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        DWORD wrote = 0;
        ::WriteFile(file, "x", 1, &wrote, nullptr);
        ::CloseHandle(file);
        madeWide_.push_back(wide);
        return ansi;
    }
    void RemoveMadeEntries() override {
        for (const auto& wide : madeWide_) ::DeleteFileW(wide.c_str());
        madeWide_.clear();
        for (const auto& link : made_) {
            if (::RemoveDirectoryA(link.c_str())) continue;
            // Wine takes a Unix link away neither way.
            const std::string unixLink = UnixName(link);
            if (unixLink.empty()) continue;
            Run("Z:\\bin\\rm -f " + unixLink);
            for (int wait = 0; wait < 100 && IsLink(link); ++wait) ::Sleep(50);
        }
        made_.clear();
    }

private:
    static std::wstring Wide(const std::string& text) {
        std::wstring wide(text.size() + 1, L'\0');
        const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0],
                                            static_cast<int>(wide.size()));
        wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
        return wide;
    }
    static bool IsLink(const std::string& path) {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    // The Unix path of a Windows path under Wine; empty on Windows.
    static std::string UnixName(const std::string& path) {
        using Function = char*(__cdecl*)(const WCHAR*);
        auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
        if (!function) return {};
        char* name = function(Wide(path).c_str());
        if (!name) return {};
        std::string unixName = name;
        ::HeapFree(::GetProcessHeap(), 0, name);
        return unixName;
    }
    static void Run(std::string command) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, 5000);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }

    std::vector<std::string> made_;
    std::vector<std::wstring> madeWide_;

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
