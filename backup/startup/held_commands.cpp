/*
 * Keeps each added command's own enabled state apart from what it shows, so a hold can disable
 * them all and its release give each its kept state back.
 */
#include "backup/startup/held_commands.h"

namespace tolvane {

void HeldCommands::Add(ui::Control& command) {
    // The command's state now becomes its kept state; added during a hold, it is disabled at once.
    buttons_.push_back({&command, command.Enabled()});
    if (held_) command.SetEnabled(false);
}

void HeldCommands::Add(ui::MenuItem& command) {
    items_.push_back({&command, command.Enabled});
    if (held_) command.Enabled = false;
}

void HeldCommands::SetEnabled(ui::Control& command, bool enabled) {
    for (Button& button : buttons_) {
        if (button.command != &command) continue;
        button.enabled = enabled;
        command.SetEnabled(enabled && !held_);
        return;
    }
    command.SetEnabled(enabled);
}

void HeldCommands::Hold(bool held) {
    held_ = held;
    for (Button& button : buttons_) button.command->SetEnabled(button.enabled && !held);
    for (Item& item : items_) item.command->Enabled = item.enabled && !held;
}

}  // namespace tolvane
