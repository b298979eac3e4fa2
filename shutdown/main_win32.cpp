// Shutdown.exe: the real platform and window toolkit, and the program started on them.
#include <string>

#include "platform/win32/win32_os.h"
#include "shutdown/form1.h"
#include "shutdown/schedule.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/services.h"

namespace {

// The arguments as one text, without blanks around it: "12/24/2003,10:30 PM" arrives
// as two arguments when it is not quoted.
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
    winservices::Services services(os.platform(), toolkit, winservices::Program::Shutdown);
    return shutdown::RunShutdown(toolkit, services, CommandLine(argc, argv),
                                 shutdown::ProgramFolderOf(os.system.GetModuleFileName()));
}
