/*
 * Builds and writes the two-file package that lets another computer shut itself down daily:
 * Shutdown.dat holds the chosen time and Uninstall.reg blanks the Run entry. WriteShutdownPackage
 * first writes both texts to ".tmp" files and then moves each over its target, so a failure leaves
 * the remaining files untouched. It deletes Shutdown.txt only after both moves succeed.
 * PackageCreatedMessage builds the text the user is shown afterwards.
 */
#include "backup/report/network_shutdown.h"

#include <algorithm>
#include <cctype>

#include "platform/files.h"

namespace tolvane {

// No check is made on either part; "17:00" with an empty amPm gives "17:00 \r\n".
std::string ShutdownDatText(const std::string& time, const std::string& amPm) {
    return time + " " + amPm + "\r\n";
}

std::string UninstallRegText() {
    return "REGEDIT4\r\n"
           "\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
           "\"Shutdown\"=\"\"\r\n"
           "\r\n";
}

// On failure the returned path is the final name, never the ".tmp" one, so the caller can name the
// file the user knows.
std::string WriteShutdownPackage(winservices::Services& services, const std::string& programFolder,
                                 const std::string& time, const std::string& amPm) {
    platform::FileSystem& files = services.os().files;
    struct Target {
        std::string path, temp, bytes;
    };
    const std::string folder = programFolder + "\\";
    Target targets[] = {
        {folder + kShutdownDatName, "", ShutdownDatText(time, amPm)},
        {folder + kUninstallRegName, "", UninstallRegText()},
    };
    // Each temporary file sits beside its target, so the later move stays within one folder.
    for (Target& t : targets) t.temp = t.path + ".tmp";
    // Also runs after a failed move, when some temporaries are already gone; deleting those is
    // harmless to the result.
    auto discardTemps = [&] {
        for (const Target& t : targets) files.DeleteFile(t.temp);
    };

    // Both new files are written beside the old ones first, so a full disk or a
    // read-only folder leaves the package as it was, with no half-written file.
    for (const Target& t : targets) {
        // A failed write stops before any move, so both old files stay as they were.
        if (files.WriteFile(t.temp, t.bytes, false) != platform::kErrorSuccess) {
            discardTemps();
            return t.path;
        }
    }
    // Moves run in array order; if Uninstall.reg cannot be replaced, Shutdown.dat has already been
    // replaced by then.
    for (const Target& t : targets) {
        if (files.MoveFile(t.temp, t.path) != platform::kErrorSuccess) {
            discardTemps();
            return t.path;
        }
    }
    // Only Shutdown.dat is to be handed on; the other computer would read it first anyway.
    const std::string txt = folder + kShutdownTxtName;
    // Reached only when both files were replaced; after any failure Shutdown.txt stays with the
    // old files.
    if (services.FileExists(txt)) files.DeleteFile(txt);
    return "";
}

std::string PackageCreatedMessage(const std::string& programFolder, const std::string& time,
                                  const std::string& amPm) {
    std::string folder = programFolder;
    // Folder is lowercased byte by byte, so "C:\Program Files\Backup" is shown as "c:\program
    // files\backup"; the cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "The shutdown files have been created. Copy the files \r" + folder +
           "\\Shutdown.exe and Shutdown.dat and Uninstall.reg \rto the Windows Folder of the "
           "network computers you want to shutdown automatically. Then double click on "
           "Shutdown.exe, this will set those computers to shutdown everyday at " +
           time + " " + amPm;
}

}  // namespace tolvane
