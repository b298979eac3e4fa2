// Shutdown.exe: the real platform and window toolkit, and the program started on them.
#include <string>

#include "platform/win32/win32_os.h"
#include "shutdown/form1.h"
#include "shutdown/schedule.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/command_line.h"
#include "winservices/services.h"

int main(int argc, char** argv) {
    platform::win32::Win32Os os;
    ui::Win32Toolkit toolkit(os.files, os.locale);
    winservices::Services services(os.platform(), toolkit, winservices::Program::Shutdown);
    return shutdown::RunShutdown(toolkit, services, winservices::JoinedArguments(argc, argv),
                                 shutdown::ProgramFolderOf(os.system.GetModuleFileName()));
}
