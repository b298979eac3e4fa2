// File and folder tests, creating a whole folder path, and short paths.
#include "platform/files.h"

#include <vector>

#include "winservices/end_program.h"
#include "winservices/services.h"

namespace winservices {

namespace {

const char kSystemFilesAddress[] = "https://tolvane.example.org/systemfiles";

bool Found(platform::FileSystem& fs, const std::string& pattern, platform::FindFilter filter) {
    std::vector<platform::FindData> found;
    return platform::Find(fs, pattern, filter, &found) == platform::kErrorSuccess;
}

}  // namespace

bool Services::FileExists(const std::string& path) {
    std::string file = path;
    if (!file.empty() && file.back() == '\\') file.pop_back();
    if (os_.files.OpenForRead(file) == platform::kErrorSuccess) return true;
    // The shutdown program counts only files it can open.
    if (program_ == Program::Shutdown) return false;
    // A file another program holds open is still listed by a search.
    return Found(os_.files, file, platform::FindFilter::Files);
}

bool Services::FolderExists(const std::string& path) {
    std::string folder = path;
    for (int i = 0; i < 4 && !folder.empty() && folder.back() == ' '; ++i) folder.pop_back();
    // A folder is there when a search of its entries finds anything; every folder but a
    // root holds its "." entry. A path ending in a backslash is searched the same way.
    if (folder.empty() || folder.back() != '\\') folder += "\\";
    return Found(os_.files, folder + "*.*", platform::FindFilter::FilesAndFolders);
}

bool Services::CreatePath(const std::string& folder) {
    const std::string path = folder.empty() || folder.back() != '\\' ? folder + "\\" : folder;
    if (FolderExists(path)) return true;
    if (!SystemFilesFound) CheckImagehlpFiles();

    const long made = os_.files.MakeSureDirectoryPathExists(path);
    if (made != platform::kErrorProcNotFound) return made == platform::kErrorSuccess;

    // Without imagehlp: make the folders one by one. The first folder that can be made
    // comes after "C:\", or on a share (\\server\share\) after the share's own name.
    std::size_t start = 3;
    if (path.compare(0, 2, "\\\\") == 0) {
        std::size_t slashes = 0;
        start = path.size();
        for (std::size_t pos = 0; pos < path.size(); ++pos) {
            if (path[pos] == '\\' && ++slashes == 4) {
                start = pos + 1;
                break;
            }
        }
    }
    for (std::size_t pos = start; pos < path.size(); ++pos) {
        if (path[pos] != '\\') continue;
        const std::string folder = path.substr(0, pos);
        if (!FolderExists(folder)) os_.files.CreateDirectory(folder);
    }
    if (FolderExists(path)) return true;
    ui_.MessageBox("Unable to create " + path, platform::kMbOk, "Tolvane");
    return false;
}

void Services::CheckImagehlpFiles() {
    if (FileExists(SystemDir + "\\Imagehlp.dll") && FileExists(SystemDir + "\\Dbghelp.dll")) {
        SystemFilesFound = true;
        return;
    }
    ui_.MessageBox("The required files Imagehlp.dll and/or Dbghelp.dll where not found in " +
                       SystemDir +
                       ". Please install these files, if you are unable to locate these files "
                       "you can download them from " +
                       kSystemFilesAddress,
                   platform::kMbOk | platform::kMbIconCritical, "ABORTING");
    if (WinVersion != "4.00")
        ui_.MessageBox(
            "These files are part of Windows and can be found in the Windows installation files.",
            platform::kMbOk, "Tolvane");
    EndProgram(os_.system);
}

std::string Services::ShortPath(const std::string& path) {
    std::string shortPath;
    if (os_.files.GetShortPathName(path, &shortPath) != platform::kErrorSuccess) return "";
    // The answer must fit the room of 300 characters (with its NUL) to be taken.
    if (shortPath.size() >= 300) return "";
    return shortPath;
}

}  // namespace winservices
