#pragma once
// The main window's commands that a run holds off from its start to its one end: those
// that change the list or the copies. Each keeps the state the program last gave it and
// shows it again when the run is over, so whatever happened meanwhile (a list emptied,
// the folder picker opened, a restore or delete begun) leaves them as it would have
// without the run.
#include <vector>

#include "ui/control.h"
#include "ui/menu.h"

namespace tolvane {

class HeldCommands {
public:
    // Takes the command's present state as its own.
    void Add(ui::Control& command);
    void Add(ui::MenuItem& command);
    // The program's own enabling of a command: shown at once unless held, and kept for
    // the end of the hold. A command that was never added is simply set.
    void SetEnabled(ui::Control& command, bool enabled);
    // On: every command is disabled. Off: each shows its own state again.
    void Hold(bool held);
    bool Held() const { return held_; }

private:
    struct Button {
        ui::Control* command;
        bool enabled;
    };
    struct Item {
        ui::MenuItem* command;
        bool enabled;
    };
    std::vector<Button> buttons_;
    std::vector<Item> items_;
    bool held_ = false;
};

}  // namespace tolvane
