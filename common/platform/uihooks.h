#pragma once
// The two things the services layer needs from the window toolkit: a message box and
// letting pending window events run. The toolkit implements them.
#include <string>

namespace platform {

// Message box styles and answers, with Windows' values.
enum : unsigned {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconCritical = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
    kMbDefaultButton1 = 0x0,
    kMbDefaultButton2 = 0x100,
    kMbDefaultButton3 = 0x200,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // Shows a message box and answers the button pressed (kIdOk ...).
    virtual int MessageBox(const std::string& text, unsigned style, const std::string& title) = 0;
    // Lets pending window events run, then returns.
    virtual void DoEvents() = 0;
};

}  // namespace platform
