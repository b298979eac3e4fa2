/*
 * Implements the system half of the fakes on top of a shared FakeClock and an injected file
 * system, both held by reference. INI calls read and rewrite whole files through that file system.
 * Processes come only from the registered-program table; whether one is running, ended or still
 * openable is worked out from its start tick against the clock's current tick, so Sleep, which
 * advances the clock, is what ends them. Process and token handles share one map and counter. The
 * privilege calls need a fixed order to let ExitWindowsEx pass on platform 2: OpenProcessToken
 * with the adjust-privileges access bit, then AdjustTokenPrivileges enabling privilege 19.
 */
#include "tests/fakes/fake_system.h"

#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_text.h"

namespace fakes {

using platform::Handle;

namespace {


// Acts like a caller's buffer of bufferSize chars with one kept for the NUL: at most bufferSize -
// 1 chars survive, e.g. "quoted" with 4 gives "quo", and a size of 0 gives an empty string.
std::string Fit(const std::string& text, std::uint32_t bufferSize) {
    if (bufferSize == 0) return {};
    return text.substr(0, bufferSize - 1);
}

// Lower-case digits without leading zeros; the do-while makes 0 come out as "0x0". Example: 40
// gives digits 8, then 2, so "0x28".
std::string Hex(std::uint32_t value) {
    const char* digits = "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[value % 16]);
        value /= 16;
    } while (value);
    return "0x" + s;
}

// Splits on LF and drops one CR before it, so CRLF and LF files read alike. A blank line in the
// middle stays as "", but the empty piece after a final newline is dropped: "a\r\n\r\nb\r\n" gives
// {"a", "", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The section named by a "[name]" line, or false when the line is not a header.
bool SectionHeader(const std::string& line, std::string* name) {
    // A header is any trimmed line starting with '['; the name runs to the first ']', or to the
    // end of the line when there is none. Example: "[ Last ]" gives "Last".
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    const auto close = t.find(']');
    *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Only the first '=' splits, so a value may hold more of them; both sides are trimmed, e.g. "x =
// \"quoted\" " gives key "x" and value "\"quoted\"".
bool KeyLine(const std::string& line, std::string* key, std::string* value) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(line.substr(0, eq));
    *value = Trim(line.substr(eq + 1));
    return true;
}

// The privileges the fake knows, with the identifiers Windows gives them.
const std::map<std::string, std::uint64_t>& Privileges() {
    // Keys are lower case so LookupPrivilegeValue matches names whatever their case; 19 is the one
    // ExitWindowsEx checks.
    static const std::map<std::string, std::uint64_t> table = {
        {"seshutdownprivilege", 19}, {"seremoteshutdownprivilege", 24}, {"sebackupprivilege", 17},
        {"serestoreprivilege", 18},  {"sedebugprivilege", 20},
    };
    return table;
}

// The mixed-case names used in the call log; an identifier not in the table is logged as its
// decimal number.
std::string PrivilegeName(std::uint64_t luid) {
    static const std::map<std::uint64_t, std::string> names = {
        {19, "SeShutdownPrivilege"}, {24, "SeRemoteShutdownPrivilege"}, {17, "SeBackupPrivilege"},
        {18, "SeRestorePrivilege"},  {20, "SeDebugPrivilege"},
    };
    auto it = names.find(luid);
    return it == names.end() ? std::to_string(luid) : it->second;
}

}  // namespace

// Both are kept by reference, so the clock and file system must outlive this fake.
FakeSystem::FakeSystem(FakeClock& clock, platform::FileSystem& files)
    : clock_(clock), files_(files) {}

// Platform 1 is the family for which ExitWindowsEx asks for no privilege; the service-pack text
// keeps its spaces as given.
platform::VersionInfo FakeSystem::Windows98() {
    platform::VersionInfo v;
    v.majorVersion = 4;
    v.minorVersion = 10;
    v.buildNumber = 2222;
    v.platformId = 1;
    v.csdVersion = " A ";
    return v;
}

platform::VersionInfo FakeSystem::WindowsXp() {
    platform::VersionInfo v;
    v.majorVersion = 5;
    v.minorVersion = 1;
    v.buildNumber = 2600;
    v.platformId = 2;
    v.csdVersion = "Service Pack 3";
    return v;
}

// No service-pack text is set here, so it keeps the VersionInfo default.
platform::VersionInfo FakeSystem::Windows10() {
    platform::VersionInfo v;
    v.majorVersion = 10;
    v.minorVersion = 0;
    v.buildNumber = 19045;
    v.platformId = 2;
    return v;
}

// --- Folders and version ---

std::string FakeSystem::GetWindowsDirectory(std::uint32_t bufferSize) {
    // The folder is returned only when it fits with its NUL, otherwise an empty string:
    // "C:\Windows" has 10 chars, so bufferSize must be at least 11.
    return windowsDir_.size() < bufferSize ? windowsDir_ : std::string();
}

std::string FakeSystem::GetSystemDirectory(std::uint32_t bufferSize) {
    return systemDir_.size() < bufferSize ? systemDir_ : std::string();
}

// Always succeeds with a copy of whatever SetVersion last stored, Windows 10 by default.
bool FakeSystem::GetVersionEx(platform::VersionInfo* info) {
    *info = version_;
    return true;
}

// --- INI files ---

// A name without a folder lives in the Windows folder, as Windows puts it.
std::string FakeSystem::IniPath(const std::string& file) const {
    // Any backslash or slash counts as a folder; "syc.ini" becomes "C:\Windows\syc.ini" with the
    // default Windows folder.
    if (file.find_first_of("\\/") == std::string::npos) return windowsDir_ + "\\" + file;
    return file;
}

std::string FakeSystem::GetPrivateProfileString(const std::string& section, const std::string& key,
                                                const std::string& defaultValue,
                                                std::uint32_t bufferSize, const std::string& file) {
    // Only trailing spaces are cut from the default, not tabs, and not leading spaces: "dflt  "
    // gives "dflt".
    std::string fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    std::string text;
    // Whatever the read error was, last error is set to file-not-found and the default is
    // returned; a missing key, by contrast, leaves last error untouched.
    if (files_.ReadFile(IniPath(file), &text) != platform::kErrorSuccess) {
        lastError_ = platform::kErrorFileNotFound;
        return Fit(fallback, bufferSize);
    }
    bool inSection = false;
    // Each header resets inSection, so every section of the requested name is searched and the
    // first matching key in file order wins.
    for (const auto& line : Lines(text)) {
        std::string name, value;
        if (SectionHeader(line, &name)) {
            inSection = EqualNoCase(name, Trim(section));
        } else if (inSection && KeyLine(line, &name, &value) && EqualNoCase(name, Trim(key))) {
            // Quotes are stripped only when the same quote char is at both ends and at least two
            // chars remain, so a lone '"' stays as it is.
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            return Fit(value, bufferSize);
        }
    }
    return Fit(fallback, bufferSize);
}

bool FakeSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& value, const std::string& file) {
    const std::string path = IniPath(file);
    std::string text;
    // A missing file is read as empty and gets created on write; any other read error fails before
    // anything is written.
    const long read = files_.ReadFile(path, &text);
    if (read != platform::kErrorSuccess && read != platform::kErrorFileNotFound) {
        lastError_ = static_cast<std::uint32_t>(read);
        return false;
    }
    std::vector<std::string> lines = Lines(text);
    // Find the section, the key in it, and the last non-blank line of it.
    std::size_t sectionLine = lines.size(), keyLine = lines.size(), lastLine = lines.size();
    std::string keyText;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, current;
        if (SectionHeader(lines[i], &name)) {
            // Stops at the header after the first matching section, so writes touch only that
            // section even where reads would also search later ones.
            if (inSection) break;
            inSection = EqualNoCase(name, Trim(section));
            // lastLine starts at the header, so a key added to an empty section goes straight
            // below it.
            if (inSection) sectionLine = lastLine = i;
        } else if (inSection) {
            // Blank lines do not move lastLine, so a new key lands before the blank lines that end
            // the section: "Day=7", then "month=3", then "".
            if (!Trim(lines[i]).empty()) lastLine = i;
            // Only the first matching key is taken; its spelling is kept in keyText so that
            // writing "DAY" yields "Day=8".
            if (keyLine == lines.size() && KeyLine(lines[i], &name, &current) &&
                EqualNoCase(name, Trim(key))) {
                keyLine = i;
                keyText = name;
            }
        }
    }
    if (keyLine < lines.size()) {
        // The line is rebuilt as key=value, which drops any spaces the file had around '='.
        lines[keyLine] = keyText + "=" + value;
    } else if (sectionLine < lines.size()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastLine) + 1, key + "=" + value);
    } else {
        // A section not found is appended at the end of the file, spelled as the caller gave it.
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + value);
    }
    std::string out;
    // Every line is written back with CRLF, so an LF file becomes CRLF and a file without a final
    // newline gains one.
    for (const auto& line : lines) out += line + "\r\n";
    const long status = files_.WriteFile(path, out, false);
    if (status != platform::kErrorSuccess) {
        lastError_ = static_cast<std::uint32_t>(status);
        return false;
    }
    return true;
}

// --- Processes ---

void FakeSystem::RegisterProgram(const std::string& commandLine,
                                 const ProgramBehaviour& behaviour) {
    // Trimmed and lower-cased, so lookups ignore case and outer spaces; registering the same line
    // again replaces its behaviour.
    programs_[Lower(Trim(commandLine))] = behaviour;
}

long FakeSystem::StartProcess(const std::string& commandLine, int showStyle,
                              std::uint32_t* processId) {
    *processId = 0;
    auto it = programs_.find(Lower(Trim(commandLine)));
    if (it == programs_.end()) {
        lastError_ = platform::kErrorFileNotFound;
        return platform::kErrorFileNotFound;
    }
    // Recorded as the caller wrote it, not in its lower-case form.
    started_.push_back({commandLine, showStyle});
    // Ids run 1000, 1004, 1008, and so on, from a counter shared with ShellExecuteEx.
    const std::uint32_t id = nextProcessId_;
    nextProcessId_ += 4;
    processes_[id] = Process{clock_.TickCount(), it->second};
    *processId = id;
    // The hook runs after the process is recorded and its id handed back.
    if (it->second.onStart) it->second.onStart();
    return platform::kErrorSuccess;
}

long FakeSystem::ShellExecuteEx(const std::string& file, const std::string& parameters,
                                int showStyle) {
    // A pending failure is used up by this one call before any lookup, even for a program that is
    // not registered.
    if (const long error = shellError_) {
        shellError_ = 0;
        lastError_ = static_cast<std::uint32_t>(error);
        return error;
    }
    const std::string tail = parameters.empty() ? std::string() : " " + parameters;
    // The quoted form is tried first: file "C:\a.exe" with "/x" tries "\"c:\a.exe\" /x", then
    // "c:\a.exe /x".
    for (const std::string& commandLine : {"\"" + file + "\"" + tail, file + tail}) {
        auto it = programs_.find(Lower(Trim(commandLine)));
        if (it == programs_.end()) continue;
        shellStarted_.push_back({file, parameters, showStyle});
        // The process takes an id like any other but the id is not returned, and it is listed in
        // ShellStarted only, never in Started.
        processes_[nextProcessId_] = Process{clock_.TickCount(), it->second};
        nextProcessId_ += 4;
        if (it->second.onStart) it->second.onStart();
        return platform::kErrorSuccess;
    }
    lastError_ = platform::kErrorFileNotFound;
    return platform::kErrorFileNotFound;
}

bool FakeSystem::ProcessOpenable(std::uint32_t processId) const {
    auto it = processes_.find(processId);
    if (it == processes_.end()) return false;
    // Openable while elapsed < runMs + lingerMs. With runMs 1500 and no linger, after Sleep(1500)
    // the elapsed time is 1500, which is not below 1500, so only an open handle keeps it openable.
    const std::uint64_t elapsed = clock_.TickCount() - it->second.startTick;
    if (elapsed < it->second.behaviour.runMs + it->second.behaviour.lingerMs) return true;
    // An ended process stays while someone still holds a handle to it.
    for (const auto& h : handles_)
        if (!h.second.token && h.second.processId == processId) return true;
    return false;
}

Handle FakeSystem::NewHandle(bool token, std::uint32_t value) {
    // Handles run 0x100, 0x104, and so on and are never reused; value is the process id or the
    // token's access.
    const Handle handle = nextHandle_;
    nextHandle_ += 4;
    handles_[handle] = OpenHandle{token, value};
    return handle;
}

// The requested access is ignored; any process that can be opened is opened.
Handle FakeSystem::OpenProcess(std::uint32_t /*access*/, std::uint32_t processId) {
    if (!ProcessOpenable(processId)) {
        lastError_ = platform::kErrorInvalidParameter;
        return 0;
    }
    return NewHandle(false, processId);
}

bool FakeSystem::GetExitCodeProcess(Handle process, std::uint32_t* exitCode) {
    auto it = handles_.find(process);
    if (it == handles_.end() || it->second.token) {
        lastError_ = platform::kErrorInvalidHandle;
        return false;
    }
    // Process entries are never removed, so at() finds the process behind any process handle.
    const Process& p = processes_.at(it->second.processId);
    // Linger time is not counted here, so a lingering process already reports its exit code.
    const bool running = clock_.TickCount() - p.startTick < p.behaviour.runMs;
    *exitCode = running ? platform::kStillActive : p.behaviour.exitCode;
    return true;
}

bool FakeSystem::CloseHandle(Handle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        lastError_ = platform::kErrorInvalidHandle;
        return false;
    }
    // Only token closes go to the call log; closing a process handle is not logged.
    if (it->second.token) log_.push_back("CloseHandle(token)");
    handles_.erase(it);
    return true;
}

// Advancing the shared clock is what ends running processes; the total is kept for SleptMs.
void FakeSystem::Sleep(std::uint32_t milliseconds) {
    sleptMs_ += milliseconds;
    clock_.Advance(milliseconds);
}

// --- Privileges and the session ---

void FakeSystem::SetLastError(std::uint32_t error) {
    log_.push_back("SetLastError(" + std::to_string(error) + ")");
    lastError_ = error;
}

// Logged before the check, so a refused call still shows in the log.
bool FakeSystem::OpenProcessToken(Handle process, std::uint32_t access, Handle* token) {
    log_.push_back("OpenProcessToken(" + Hex(access) + ")");
    *token = 0;
    // Only the current-process pseudo-handle is accepted; the access is stored in the token so
    // AdjustTokenPrivileges can check it.
    if (process != kCurrentProcess) {
        lastError_ = platform::kErrorInvalidHandle;
        return false;
    }
    *token = NewHandle(true, access);
    return true;
}

bool FakeSystem::LookupPrivilegeValue(const std::string& systemName, const std::string& name,
                                      std::uint64_t* luid) {
    log_.push_back("LookupPrivilegeValue(" + systemName + "," + name + ")");
    // systemName is only logged; the name matches whatever its case, and on failure luid is left
    // as it was.
    auto it = Privileges().find(Lower(name));
    if (it == Privileges().end()) {
        lastError_ = platform::kErrorNoSuchPrivilege;
        return false;
    }
    *luid = it->second;
    return true;
}

bool FakeSystem::AdjustTokenPrivileges(Handle token, bool disableAll,
                                       const platform::PrivilegeEntry& entry,
                                       std::uint32_t bufferLength) {
    // Logged before any check, so rejected calls show in the log too.
    log_.push_back("AdjustTokenPrivileges(" + std::to_string(disableAll ? 1 : 0) + "," +
                   PrivilegeName(entry.luid) + "," + std::to_string(entry.attributes) + "," +
                   std::to_string(bufferLength) + ")");
    auto it = handles_.find(token);
    if (it == handles_.end() || !it->second.token) {
        lastError_ = platform::kErrorInvalidHandle;
        return false;
    }
    // The access given to OpenProcessToken must have included the adjust-privileges bit.
    if ((it->second.processId & platform::kTokenAdjustPrivileges) == 0) {
        lastError_ = platform::kErrorAccessDenied;
        return false;
    }
    // Disabling all clears every enabled privilege even when the privilege is not held, and the
    // entry is ignored.
    if (disableAll) {
        enabledPrivileges_.clear();
    } else if (!privilegeHeld_) {
        lastError_ = platform::kErrorNotAllAssigned;  // succeeds, but nothing was enabled
        // When the privilege is not held, nothing changes, the call returns true, and last error
        // is ERROR_NOT_ALL_ASSIGNED (1300).
        return true;
    } else if (entry.attributes & platform::kSePrivilegeEnabled) {
        enabledPrivileges_.insert(entry.luid);
    } else {
        enabledPrivileges_.erase(entry.luid);
    }
    // A real change clears last error to 0, which callers read to tell this case from the 1300
    // case.
    lastError_ = platform::kErrorSuccess;
    return true;
}

bool FakeSystem::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
    log_.push_back("ExitWindowsEx(" + std::to_string(flags) + "," + std::to_string(reserved) + ")");
    // The whole flags value is compared, so only the bare logoff value skips the check on platform
    // 2; on platform 1 nothing is checked.
    const bool needsPrivilege = version_.platformId == 2 && flags != platform::kEwxLogoff;
    if (needsPrivilege && !enabledPrivileges_.count(19)) {
        lastError_ = platform::kErrorPrivilegeNotHeld;
        return false;
    }
    // Only records the request; nothing else in the fake ends.
    sessionEnd_ = true;
    sessionEndFlags_ = flags;
    return true;
}

void FakeSystem::ExitProcess(std::uint32_t exitCode) {
    // Logged before the throw so tests can still see the call after catching ProcessExited.
    log_.push_back("ExitProcess(" + std::to_string(exitCode) + ")");
    throw ProcessExited{exitCode};
}

bool FakeSystem::ClaimInstance(const std::string& name) {
    // Names are compared exactly, case included, and stay claimed until EndInstances; the
    // other-instance switch refuses every name.
    if (otherInstance_ || !claimed_.insert(name).second) {
        lastError_ = platform::kErrorAlreadyExists;
        return false;
    }
    return true;
}

}  // namespace fakes
