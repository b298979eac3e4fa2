#pragma once
// "Save Settings": the countdown, the hours and the time are checked in that order (the
// first that fails says so and nothing is stored); then every setting is stored, the
// autostart entry is written again, the schedule is set up and the timer started.
#include <array>
#include <string>

#include "backup/schedule/schedule.h"
#include "backup/core/app_context.h"
#include "ui/control.h"

namespace tolvane {

inline constexpr char kBadWaitMessage[] =
    "The wait time before starting the backup is not valid, select a wait time of 2 to 99";
inline constexpr char kBadHoursMessage[] =
    "The number of hours between backups is not valid, select a wait time of 1 to 24";
inline constexpr char kBadTimeMessage[] =
    "The time to backup is not valid, select a valid time such as 8:30 PM ";

// The settings frame's controls that "Save Settings" reads (and, for a trailing blank of
// the time, writes).
struct SettingsControls {
    std::array<ui::OptionButton, 4>& Option1;
    ui::TextBox& Text1;    // hours between backups
    ui::TextBox& Text2;    // seconds of the countdown
    ui::TextBox& Text3;    // time of the daily backup
    ui::ComboBox& Combo1;  // AM or PM
    ui::CheckBox& Check1;  // prompt
    ui::CheckBox& Check2;  // close after backing up
    ui::CheckBox& Check3;  // shut down after backing up
    ui::CheckBox& Check6;  // ask before replacing a newer copy
    ui::CheckBox& Check7;  // starts with Windows
    ui::Timer& Timer1;
};

// True when the settings were stored; false after one of the three messages.
bool SaveSettings(AppContext& app, Schedule& schedule, const SettingsControls& controls);

// The time box's form: "h:mm" or "hh:mm" with a first digit 1 to 9 (hours and minutes
// are not checked for their range here).
bool TimeDigitsValid(const std::string& text);

}  // namespace tolvane
