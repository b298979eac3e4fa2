#pragma once
// One of each fake, wired together, set up as a plain Windows 10 machine:
//  - drive C: (fixed, NTFS, label "System") with C:\Windows, C:\Windows\system32 holding
//    imagehlp.dll and dbghelp.dll, C:\Windows\regedit.exe, and the program at
//    C:\Tolvane\Tolvane.exe;
//  - the registry's ProgramFilesDir, CommonFilesDir and the user's AppData shell folder.
// The test changes what it needs from there.
#include "platform/platform.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_filesystem.h"
#include "tests/fakes/fake_locale.h"
#include "tests/fakes/fake_registry.h"
#include "tests/fakes/fake_system.h"

namespace fakes {

class FakeOs {
public:
    FakeOs();
    FakeOs(const FakeOs&) = delete;
    FakeOs& operator=(const FakeOs&) = delete;

    platform::Platform platform() {
        return platform::Platform{registry, files, files, system, clock, locale};
    }

    FakeClock clock;
    FakeFileSystem files{&clock};
    FakeRegistry registry;
    FakeSystem system{clock, files};
    FakeLocale locale;
};

}  // namespace fakes
