// A bystander for the end-to-end tests: a program with a window of its own that writes
// "session ended" into the file named on its command line when Windows tells its
// windows that the session is ending. It sees what every other program of the session
// sees, so a test learns that a program really asked Windows to end the session.
#include <string>

#include "platform/win32/win32_os.h"
#include "ui/form.h"
#include "ui/win32/win32_toolkit.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string note = argv[1];
    platform::win32::Win32Os os;
    ui::Win32Toolkit toolkit(os.files, os.locale);
    ui::Form window(toolkit, "Witness");
    window.Caption = "Session witness";
    window.Width = 3000;
    window.Height = 1200;
    toolkit.OnSessionEnd = [&] {
        return os.files.WriteFile(note, "session ended", false) == platform::kErrorSuccess;
    };
    window.Load();
    os.files.WriteFile(note, "waiting", false);
    return toolkit.Run();
}
