#include "backup/report/help.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/files.h"
#include "platform/uihooks.h"

namespace tolvane {

namespace {

const char kTitle[] = "Tolvane";
const char kBrokenAssociation[] =
    "Unable to locate your browser. Then .html key points to invalid keys or files.";
constexpr int kHkcr = 1;  // root code of HKEY_CLASSES_ROOT
constexpr int kNormalWithFocus = 1;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A search for the file by its exact name: a name with wildcards matches other files,
// which is not the file the association names.
bool FoundByName(platform::FileSystem& files, const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    std::vector<platform::FindData> found;
    if (platform::Find(files, path, platform::FindFilter::Files, &found) != platform::kErrorSuccess)
        return false;
    return std::any_of(found.begin(), found.end(), [&](const platform::FindData& entry) {
        return Lower(entry.name) == Lower(name);
    });
}

// A path given to another program as one argument: quoted when a blank would split it.
std::string Argument(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

std::string FindBrowser(winservices::Services& services) {
    platform::UiHooks& ui = services.ui();
    platform::FileSystem& files = services.os().files;

    const std::string htmlClass = services.ReadValue(".html", "", kHkcr);
    std::string command = services.ReadValue(htmlClass + "\\Shell\\open\\command", "", kHkcr);
    if (!command.empty() && command[0] == '"') command.erase(0, 1);

    // Only the first ".exe" counts: the program's path ends there, options follow it.
    const std::size_t exe = Lower(command).find(".exe");
    if (exe != std::string::npos) {
        const std::string candidate = command.substr(0, exe + 4);
        if (FoundByName(files, candidate)) return candidate;
        ui.MessageBox("The information stored at " + htmlClass +
                          "\\Shell\\open\\command is not valid it points to " + candidate,
                      platform::kMbOk, kTitle);
        return "";
    }

    const std::string explorer =
        services.SpecialFolder("programfiles") + "\\Internet Explorer\\Iexplore.exe";
    if (FoundByName(files, explorer)) return explorer;
    ui.MessageBox(kBrokenAssociation, platform::kMbOk, kTitle);
    return "";
}

void ShowHelp(winservices::Services& services, const SettingsStore& settings,
              const std::string& programFolder) {
    platform::UiHooks& ui = services.ui();
    std::string browser = FindBrowser(services);
    const std::string chosen = settings.Read(setting::kHelp);
    if (!chosen.empty()) browser = chosen;

    const std::string page = programFolder + "\\" + kHelpPageName;
    if (!services.FileExists(page)) {
        ui.MessageBox("The file Tolvane.htm cannot be found.", platform::kMbOk, kTitle);
        return;
    }
    if (browser.empty() || !services.FileExists(browser)) {
        ui.MessageBox("Unable to locate your browser " + browser, platform::kMbOk, kTitle);
        return;
    }
    // The browser's path is quoted: unquoted, a path with a blank in it starts another
    // program (C:\Program.exe) or none.
    std::string pagePath = services.ShortPath(page);
    if (pagePath.empty()) pagePath = page;
    std::uint32_t processId = 0;
    if (services.os().system.StartProcess("\"" + browser + "\" " + Argument(pagePath),
                                          kNormalWithFocus, &processId) != platform::kErrorSuccess)
        ui.MessageBox("Unable to start your browser " + browser, platform::kMbOk, kTitle);
}

}  // namespace tolvane
