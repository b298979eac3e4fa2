/*
 * Builds the default machine by filling the fake file system and registry. The registry values
 * name the Common Files and AppData folders created above, so a test that follows them finds those
 * folders.
 */
#include "tests/fakes/fake_os.h"

namespace fakes {

FakeOs::FakeOs() {
    DriveSetup c;
    c.label = "System";
    files.AddDrive('C', c);
    files.AddFile("C:\\Windows\\regedit.exe", "MZ");
    files.AddFile("C:\\Windows\\system32\\imagehlp.dll", "MZ");
    files.AddFile("C:\\Windows\\system32\\dbghelp.dll", "MZ");
    files.AddFile("C:\\Tolvane\\Tolvane.exe", "MZ");
    files.AddFolder("C:\\Program Files\\Common Files");
    files.AddFolder("C:\\Users\\user\\AppData\\Roaming");

    // Both machine-wide folder values sit under this one key.
    const char* currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    registry.PutString(platform::kHKeyLocalMachine, currentVersion, "ProgramFilesDir",
                       "C:\\Program Files");
    registry.PutString(platform::kHKeyLocalMachine, currentVersion, "CommonFilesDir",
                       "C:\\Program Files\\Common Files");
    registry.PutString(platform::kHKeyCurrentUser,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       "AppData", "C:\\Users\\user\\AppData\\Roaming");
}

}  // namespace fakes
