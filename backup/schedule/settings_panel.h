#pragma once
// The settings frame's own rules: which fields an update mode enables, the two after-run
// boxes that are never checked together, and the delete box that brings its no-prompt
// box with it. What the settings hold is written by Save Settings, not here.
#include "ui/control.h"
#include "ui/form.h"
#include "winservices/services.h"

namespace tolvane {

// What an update mode (0 daily at a time, 1 every N hours, 2 first boot of the day, 3 by
// hand only) enables of the frame.
struct ModeFields {
    bool hours;     // the every-N-hours mode's N
    bool time;      // the daily mode's time and AM/PM
    bool prompt;    // "Prompt me before backing up"
    bool afterRun;  // close, or shut down, after backing up
    bool wait;      // the seconds before a run starts, with its caption
};
ModeFields FieldsOfMode(int mode);

// The frame's controls, as the main window names them.
struct SettingsFields {
    ui::TextBox& hours;            // Text1
    ui::Label& hoursCaption;       // Label1
    ui::TextBox& time;             // Text3
    ui::ComboBox& amPm;            // Combo1
    ui::CheckBox& prompt;          // Check1
    ui::CheckBox& close;           // Check2
    ui::CheckBox& shutDown;        // Check3
    ui::Label& waitCaption;        // Label3
    ui::TextBox& wait;             // Text2
    ui::CheckBox& deleteOriginal;  // Check4
    ui::CheckBox& noPrompt;        // Check5
};

class SettingsPanel {
public:
    // `window` is the frame's form: a disabled field takes its background.
    SettingsPanel(winservices::Services& services, const ui::Form& window, SettingsFields fields)
        : services_(services), window_(window), f_(fields) {}

    // An update mode was chosen (not yet saved): its fields are enabled, the others
    // greyed. A mode that cannot close after a run cannot shut down after one either,
    // so that box is cleared; the close box keeps its mark.
    void ChooseMode(int mode);
    // The every-N-hours mode's N was typed: its caption says "hour" for one.
    void HoursChanged();
    // The close and shut-down boxes: checking one clears the other.
    void CloseClicked();
    void ShutDownClicked();
    // "Delete original file": while checked, "Do not prompt me" is offered; unchecked,
    // it goes and is cleared.
    void DeleteOriginalClicked();

private:
    void Enable(ui::Control& field, bool enabled);

    winservices::Services& services_;
    const ui::Form& window_;
    SettingsFields f_;
};

}  // namespace tolvane
