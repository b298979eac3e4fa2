/*
 * Turns an update mode into the set of fields it enables and applies that set to the frame's
 * controls. The other handlers keep the after-run boxes and the delete boxes consistent. The panel
 * keeps no state beyond references to the controls, so each handler reads the boxes as they stand.
 */
#include "backup/schedule/settings_panel.h"

#include "winservices/wait_seconds.h"

namespace tolvane {

// The brace list is positional and follows ModeFields' declaration order. Mode 1 gives hours,
// prompt and wait. A number outside 0 to 3 matches no mode and enables only prompt and wait.
ModeFields FieldsOfMode(int mode) {
    const bool daily = mode == 0, everyHours = mode == 1, firstBoot = mode == 2;
    const bool byHand = mode == 3;
    return {everyHours, daily, !byHand, daily || firstBoot, !byHand};
}

void SettingsPanel::Enable(ui::Control& field, bool enabled) {
    field.SetEnabled(enabled);
    // A disabled field takes the window's background so it looks greyed.
    field.SetColors(field.ForeColor(), enabled ? ui::kSysWindow : window_.BackColor);
}

// Text fields and the combo go through Enable so they also take the greyed colour; the check boxes
// and caption are only enabled or disabled.
void SettingsPanel::ChooseMode(int mode) {
    const ModeFields on = FieldsOfMode(mode);
    Enable(f_.hours, on.hours);
    Enable(f_.time, on.time);
    Enable(f_.amPm, on.time);
    f_.prompt.SetEnabled(on.prompt);
    f_.close.SetEnabled(on.afterRun);
    f_.shutDown.SetEnabled(on.afterRun);
    if (!on.afterRun) f_.shutDown.SetValue(0);
    f_.waitCaption.SetEnabled(on.wait);
    Enable(f_.wait, on.wait);
}

void SettingsPanel::HoursChanged() {
    // Only the exact text "1" gives "hour"; "01" or an empty box gives "hours".
    f_.hoursCaption.SetCaption(f_.hours.Text() == "1" ? "hour" : "hours");
}

void SettingsPanel::CloseClicked() {
    // A wait of zero seconds, as in AutostartClicked, lets pending window events run before
    // Value() is read.
    winservices::WaitSeconds(services_, 0);
    if (f_.close.Value() == 1) f_.shutDown.SetValue(0);
}

void SettingsPanel::ShutDownClicked() {
    winservices::WaitSeconds(services_, 0);
    if (f_.shutDown.Value() == 1) f_.close.SetValue(0);
}

void SettingsPanel::DeleteOriginalClicked() {
    winservices::WaitSeconds(services_, 0);
    if (f_.deleteOriginal.Value() == 1) {
        f_.noPrompt.SetVisible(true);
    } else {
        // The box is cleared as well as hidden, so it cannot stay checked while out of view.
        f_.noPrompt.SetVisible(false);
        f_.noPrompt.SetValue(0);
    }
}

}  // namespace tolvane
