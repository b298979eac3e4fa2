// Tolvane.exe: the real platform and window toolkit, and the program started on them.
#include <cstdlib>
#include <string>

#include "backup/startup/startup.h"
#include "platform/win32/win32_os.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/command_line.h"
#include "winservices/services.h"

int main(int argc, char** argv) {
    platform::win32::Win32Os os;
    ui::Win32Toolkit toolkit(os.files, os.locale);
    winservices::Services services(os.platform(), toolkit, winservices::Program::Backup);
    const std::string folder = tolvane::ProgramFolderOf(os.system.GetModuleFileName());
    return tolvane::RunTolvane(
        os.platform(), toolkit, services, winservices::JoinedArguments(argc, argv), folder,
        [&toolkit](tolvane::TolvaneProgram& program) {
            // The end-to-end tests shorten the one-minute tick;
            // what a tick does stays the same.
            if (const char* ms = std::getenv("TOLVANE_TEST_TICK_MS")) {
                const int interval = std::atoi(ms);
                if (interval > 0) program.form1.Timer1.SetInterval(interval);
            }
            toolkit.OnActivateRequest = [&program] { program.form1.Show(); };
            toolkit.OnTaskbarCreated = [&program] { program.form1.TaskbarCreated(); };
        });
}
