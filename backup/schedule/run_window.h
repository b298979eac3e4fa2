#pragma once
// The main window as the run control sees it: the settings as the window shows them
// now (saved or not), the status line, and the ways the program ends. Form1 implements
// it. (What a run disables follows the run itself: ListView::ShowRunUnderWay.)
#include <string>

namespace tolvane {

class RunWindow {
public:
    virtual ~RunWindow() = default;

    // --- The settings frame ---
    virtual bool PromptBeforeRun() const = 0;   // "Prompt me before backing up"
    virtual bool CloseAfterRun() const = 0;     // "Close Tolvane after backing up"
    virtual bool ShutDownAfterRun() const = 0;  // "Shut down computer after backing up"
    virtual std::string HoursText() const = 0;  // the hours between backups
    virtual std::string WaitText() const = 0;   // the seconds of the countdown
    virtual std::string AmPmText() const = 0;   // AM or PM of the daily time

    // --- Around a run ---
    virtual void ClearStatusLine() = 0;

    // --- The end of the program ---
    virtual bool IsExiting() const = 0;
    // The exit path: the list is saved and the program ends.
    virtual void CloseProgram() = 0;
    // The exit path that shuts Windows down once the list is saved.
    virtual void CloseAndShutDown() = 0;
};

}  // namespace tolvane
