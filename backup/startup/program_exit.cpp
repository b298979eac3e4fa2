#include "backup/startup/program_exit.h"

#include "backup/core/settings_store.h"
#include "platform/uihooks.h"

namespace tolvane {

void ProgramExit::Exit() {
    exiting_ = true;
    // Ending here would leave a run going on unseen to its end.
    if (engine_.RunUnderWay()) {
        engine_.RequestStop();
        return;
    }
    window_.Unload();
}

void ProgramExit::ExitAndShutDown() {
    shutDownComputer_ = true;
    Exit();
}

void ProgramExit::Unloading(ui::UnloadMode mode, bool& cancel) {
    if (mode == ui::UnloadMode::SessionEnd) {
        // Windows is ending: never refuse, just keep what must be kept.
        SessionEnding();
        return;
    }
    if (!exiting_) {
        cancel = true;
        window_.Hide();
        return;
    }
    // The list before the icon: the list is what must not be lost, and taking the icon
    // down can take a while (Wine's tray waits seconds for a window manager).
    const long saved = listFile_.SaveAtEnd();
    tray_.TakeDown();
    app_.toolkit.DoEvents();
    // Said once the icon and its window procedure are gone. A shut-down after a run has
    // nobody at the screen to answer it, and the file keeps the list either way.
    if (saved != platform::kErrorSuccess && !shutDownComputer_) listFile_.ReportUnsaved(saved);
    if (shutDownComputer_) app_.services.ShutDownWindows();
    End();
}

void ProgramExit::AfterStoppedRun() {
    if (exiting_ && !ended_) window_.Unload();
}

bool ProgramExit::SessionEnding() {
    ended_ = true;
    // The list first: Windows gives a program only a few seconds now. A run under way
    // then copies no further file and the copies given up end (the run never unwinds:
    // the process ends as soon as this answers).
    const bool kept = listFile_.SaveAtEnd() == platform::kErrorSuccess;
    engine_.AbandonRunAndWait(kSessionEndCopyWait);
    tray_.TakeDown();
    return kept;
}

void ProgramExit::NoTrayIcon() {
    exiting_ = true;
    app_.toolkit.MessageBox("Error initializing program", platform::kMbOk, kProductName);
    window_.Unload();
}

void ProgramExit::End() {
    ended_ = true;
    for (ui::Form* dialog : dialogs_) dialog->Unload();
    app_.toolkit.Quit(0);
}

}  // namespace tolvane
