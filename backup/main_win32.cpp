// Tolvane.exe: the real platform and window toolkit, and the program started on them.
#include <cstdlib>
#include <string>

#include "backup/startup/startup.h"
#include "platform/win32/win32_os.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/services.h"

namespace {

// The arguments as one text, without blanks around it.
std::string CommandLine(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

int main(int argc, char** argv) {
    platform::win32::Win32Os os;
    ui::Win32Toolkit toolkit(os.files, os.locale);
    winservices::Services services(os.platform(), toolkit, winservices::Program::Backup);
    const std::string folder = tolvane::ProgramFolderOf(os.system.GetModuleFileName());
    return tolvane::RunTolvane(os.platform(), toolkit, services, CommandLine(argc, argv), folder,
                               [&toolkit](tolvane::TolvaneProgram& program) {
                                   // The end-to-end tests shorten the one-minute tick;
                                   // what a tick does stays the same.
                                   if (const char* ms = std::getenv("TOLVANE_TEST_TICK_MS")) {
                                       const int interval = std::atoi(ms);
                                       if (interval > 0) program.form1.Timer1.SetInterval(interval);
                                   }
                                   toolkit.OnActivateRequest = [&program] { program.form1.Show(); };
                                   toolkit.OnTaskbarCreated = [&program] {
                                       program.form1.TaskbarCreated();
                                   };
                               });
}
